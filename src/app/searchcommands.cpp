// The document control's text and condition searches and replacements, which
// the find, filter and replace dialogs drive.

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <QApplication>
#include <QSet>
#include <QTabWidget>

#include "app/treelocalcontrol.h"
#include "app/waitcursor.h"
#include "formats/choicefield.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/conditional.h"
#include "model/mathrecalc.h"
#include "model/textsearch.h"
#include "model/treestructure.h"
#include "model/treewalk.h"
#include "model/undo.h"
#include "views/dataeditview.h"
#include "views/outputview.h"
#include "views/titlelistview.h"
#include "views/treefilterview.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Steps through the filter list when one is shown, else through the tree.
class SearchSteps
{
public:
    // The filter view is read once here, so one search keeps to the same source of spots to its
    // end. A null start means that there is no current spot.
    SearchSteps(TreeWindow *window, TreeSpot *root, TreeSpot *start, bool forward)
        : m_filter(window->treeFilterView)
        , m_spot(start)
        , m_forward(forward)
        , m_walk(root, start, forward)
    {}

    TreeSpot *next()
    {
        if (!m_filter)
            return m_walk.next();
        // Without a start the list is entered at the end that suits the direction: row 0 going
        // forward, the last row going backward. An empty list gives null, which callers take as
        // the end of the search.
        if (!m_spot) {
            const int count = m_filter->count();
            if (count == 0)
                return nullptr;
            auto *item
                = static_cast<TreeFilterViewItem *>(m_filter->item(m_forward ? 0 : count - 1));
            m_spot = item->spot;
            return m_spot;
        }
        m_spot = m_filter->nextPrevSpot(m_spot, m_forward);
        return m_spot;
    }

private:
    TreeFilterView *m_filter;
    TreeSpot *m_spot;
    bool m_forward;
    TreeWalk m_walk;
};

} // namespace

// Gives null without an active window, and may still give null after events have run, so callers
// must cope with that.
QWidget *TreeLocalControl::shownRightView()
{
    if (!m_activeWindow)
        return nullptr;
    QWidget *view = m_activeWindow->rightParentView();
    if (!view) {
        // the pane appears with the new selection
        QCoreApplication::processEvents();
        view = m_activeWindow->rightParentView();
    }
    return view;
}

// Selects the next spot that satisfies the test and reports whether there was one. The current
// spot itself is not tested: with B current among A, B and C, a forward search that wraps tries C,
// then A, and stops on reaching B.
bool TreeLocalControl::findNextMatch(const std::function<bool(TreeSpot *)> &matches,
                                     bool forward,
                                     const std::function<void(QWidget *)> &highlight)
{
    if (!m_activeWindow)
        return false;
    TreeSelection *selection = m_activeWindow->treeView->treeSelection();
    TreeSpot *current = selection->currentSpot();
    // A current spot that is no longer valid cannot serve as a starting point, so the search runs
    // as if nothing were selected.
    if (current && !current->isValid())
        current = nullptr;
    SearchSteps steps(m_activeWindow, m_structure->structSpot(), current, forward);
    // without a current spot the walk ends where it began, after one cycle
    TreeSpot *first = nullptr;
    for (;;) {
        TreeSpot *spot = steps.next();
        if (!spot || spot == current || spot == first)
            return false;
        if (!first)
            first = spot;
        if (matches(spot)) {
            // Selecting comes before highlighting, because the right-hand view to be marked
            // belongs to the new selection.
            selection->selectSpots({spot}, true, true);
            if (highlight)
                highlight(shownRightView());
            return true;
        }
    }
}

bool TreeLocalControl::findNodesByWords(const QStringList &words, bool titlesOnly, bool forward)
{
    // The lambdas capture by reference, which works because findNextMatch calls them before it
    // returns. A null view fails the three casts and nothing is highlighted.
    return findNextMatch(
        [&](TreeSpot *spot) { return spot->nodeRef->wordSearch(words, titlesOnly, spot); }, forward,
        [&](QWidget *view) {
            if (auto *data = qobject_cast<DataEditView *>(view))
                data->highlightSearch(words, {});
            else if (auto *output = qobject_cast<OutputView *>(view))
                output->highlightSearch(words, {});
            else if (auto *titles = qobject_cast<TitleListView *>(view))
                titles->highlightSearch(words, {});
            QCoreApplication::processEvents();
        });
}

bool TreeLocalControl::findNodesByRegExp(const QList<QRegularExpression> &expressions,
                                         bool titlesOnly,
                                         bool forward)
{
    return findNextMatch(
        [&](TreeSpot *spot) { return spot->nodeRef->regExpSearch(expressions, titlesOnly, spot); },
        forward,
        [&](QWidget *view) {
            if (auto *data = qobject_cast<DataEditView *>(view))
                data->highlightSearch({}, expressions);
            else if (auto *output = qobject_cast<OutputView *>(view))
                output->highlightSearch({}, expressions);
            else if (auto *titles = qobject_cast<TitleListView *>(view))
                titles->highlightSearch({}, expressions);
        });
}

bool TreeLocalControl::findNodesByCondition(const Conditional &conditional, bool forward)
{
    // A condition has no search text to mark, so an empty function is passed and findNextMatch
    // skips the highlighting.
    return findNextMatch([&](TreeSpot *spot) { return conditional.evaluate(*spot->nodeRef); },
                         forward, {});
}

// Steps from match to match, also within one node, unlike findNextMatch, which goes from spot to
// spot. findReplaceSpotRef carries the position between calls: the spot and the number of the
// match in it, counted from 1, or null and 0 when there is none.
bool TreeLocalControl::findNodesForReplace(const ReplaceCriteria &criteria,
                                           const QString &typeName,
                                           const QString &fieldName,
                                           bool forward)
{
    if (!m_activeWindow)
        return false;
    TreeSelection *selection = m_activeWindow->treeView->treeSelection();
    TreeSpot *current = selection->currentSpot();
    if (current && !current->isValid())
        current = nullptr;
    // This is a copy of the pair, so lastCount keeps its value when the member is reset below.
    const auto [lastSpot, lastCount] = findReplaceSpotRef;
    // Going forward, the number of the last match is also how many to pass over: after the second
    // match, skipping 2 finds the third. If the selection has moved to another spot, its count
    // does not apply and the search starts from the node's beginning.
    int skip = lastSpot && lastSpot == current ? lastCount : 0;
    if (!forward) {
        // from the n-th match back to the one before: skip n - 2; from the
        // first, past the whole node; from none, take the node's last
        if (skip == 0)
            skip = -1;
        else if (skip == 1)
            skip = std::numeric_limits<int>::max();
        else
            skip -= 2;
    }
    const QRegularExpression *regExp = criteria.expression();
    auto search = [&](TreeSpot *spot, int skipMatches) {
        return spot->nodeRef->searchReplace(criteria.searchText, regExp, skipMatches, typeName,
                                            fieldName);
    };
    SearchSteps steps(m_activeWindow, m_structure->structSpot(), current, forward);
    TreeSpot *spot = current;
    // The current spot is searched before stepping, since it may hold further matches. Without
    // one, the empty result sends control straight into the loop.
    ReplaceResult found = current ? search(current, skip) : ReplaceResult();
    TreeSpot *first = nullptr;
    bool backAtStart = false;
    while (found.fieldName.isEmpty()) {
        TreeSpot *next = steps.next();
        bool cycled = !next;
        // With lastCount 0 the first search already covered the whole node, so coming back ends
        // the search. Otherwise it passed over some matches, and the node is searched once more in
        // full; a second return ends it.
        if (next && current && next == current) {
            // back at the start: its earlier matches count, once
            cycled = lastCount == 0 || backAtStart;
            backAtStart = true;
        } else if (next && !current) {
            // Without a current spot, the first spot visited marks where the cycle closes.
            cycled = next == first;
            if (!first)
                first = next;
        }
        if (cycled) {
            // Forgetting the position lets the next call begin without skipping matches.
            findReplaceSpotRef = {nullptr, 0};
            return false;
        }
        spot = next;
        // A newly entered node is searched from its first match going forward and from its last
        // going backward.
        found = search(spot, forward ? 0 : -1);
    }
    TreeSelection *shown = m_activeWindow->treeView->treeSelection();
    shown->selectSpots({spot}, true, true);
    // The tab is switched before the view is fetched, and the match is marked when that view turns
    // out to be a DataEditView.
    m_activeWindow->rightTabs->setCurrentIndex(1);
    if (auto *data = qobject_cast<DataEditView *>(shownRightView())) {
        const auto &fields = spot->nodeRef->formatRef->fields();
        // Turns the field name into its position in the format's field list; if no name fits, the
        // position equals the number of fields.
        int fieldPos = 0;
        while (fieldPos < int(fields.size())
               && fields[std::size_t(fieldPos)]->name != found.fieldName)
            ++fieldPos;
        data->highlightMatch(criteria.searchText, regExp ? *regExp : QRegularExpression(), fieldPos,
                             found.fieldCount - 1);
    }
    // The next find continues from this position, and replaceInCurrentNode uses it to pick the
    // match to replace.
    findReplaceSpotRef = {spot, found.matchCount};
    return true;
}

// Replaces one match in the current node: the one the last find stopped at, or the first if that
// find ended on another spot. Returns false, with no undo entry left, when nothing was replaced.
bool TreeLocalControl::replaceInCurrentNode(const ReplaceCriteria &criteria,
                                            const QString &typeName,
                                            const QString &fieldName,
                                            const QString &replaceText)
{
    if (!m_activeWindow)
        return false;
    TreeSpot *spot = m_activeWindow->treeView->treeSelection()->currentSpot();
    if (!spot)
        return false;
    TreeNode *node = spot->nodeRef;
    // The number of the match less one is how many precede it, so for the third match 2 are
    // skipped. The lower bound keeps a count of 0 from becoming -1, which would mean the last
    // match.
    int skip = findReplaceSpotRef.first == spot ? std::max(findReplaceSpotRef.second - 1, 0) : 0;
    // The old data must be recorded before searchReplace changes the node; if nothing is replaced,
    // the entry is withdrawn below.
    UndoBase *entry = DataUndo::record(*m_structure->undoList, {node});
    const ReplaceResult replaced = node->searchReplace(criteria.searchText, criteria.expression(),
                                                       skip, typeName, fieldName, replaceText);
    // When the new text itself matches, it still counts among the node's matches. After replacing
    // the third, 3 is stored so that the next forward search passes it; otherwise 2 is stored,
    // because the former fourth match is now the third.
    if (replacementRepeatsMatch(criteria, replaceText))
        ++skip;
    findReplaceSpotRef = {spot, skip};
    if (replaced.fieldName.isEmpty()) {
        m_structure->undoList->removeLastUndo(entry);
        return false;
    }
    updateTreeNode(node);
    updateRightViews();
    return true;
}

// Works in three stages: collect the nodes in tree order, replace in them on one or more threads,
// then join the results and record a single undo entry. Returns the number of replacements,
// counting a cloned node once.
int TreeLocalControl::replaceAll(const ReplaceCriteria &criteria,
                                 const QString &typeName,
                                 const QString &fieldName,
                                 const QString &replaceText)
{
    const WaitCursor wait;
    // in tree order; a clone once
    std::vector<TreeNode *> nodes;
    // combination fields keep a separator of their own that storing a value
    // changes, so their types are replaced by one thread
    bool sharedFieldState = false;
    {
        std::unordered_set<const TreeNode *> clonesSeen;
        std::unordered_set<const NodeFormat *> typesSeen;
        // Children are pushed in reverse so that they are popped in their own order: A and B go on
        // as B, A, and A comes off first. The explicit stack also keeps deep trees from using up
        // the call stack.
        std::vector<TreeNode *> stack(m_structure->childList.rbegin(),
                                      m_structure->childList.rend());
        while (!stack.empty()) {
            TreeNode *node = stack.back();
            stack.pop_back();
            // Nodes with a single spot cannot be met twice, so just the others are remembered.
            // Skipping a repeated clone skips its children with it.
            if (node->spotRefs.size() > 1 && !clonesSeen.insert(node).second)
                continue;
            // This comes before the type test, because a node of another type may have descendants
            // of the wanted one.
            stack.insert(stack.end(), node->childList.rbegin(), node->childList.rend());
            if (!typeName.isEmpty() && node->formatRef->name != typeName)
                continue;
            nodes.push_back(node);
            // Each format's fields are examined once, however many nodes use it.
            if (typesSeen.insert(node->formatRef).second) {
                for (const auto &field : node->formatRef->fields()) {
                    if ((fieldName.isEmpty() || field->name == fieldName)
                        && dynamic_cast<const CombinationField *>(field.get()))
                        sharedFieldState = true;
                }
            }
        }
    }

    // Each node's fields are replaced on their own, so the work is shared
    // among threads in runs of nodes; each thread keeps its own caches and
    // the values it changed, which are joined in tree order.
    struct Run
    {
        // only the nodes that change are kept for undoing, whatever the document's size
        std::vector<std::pair<TreeNode *, NodeData>> before;
        int total = 0;
        // the fields whose values changed, found by their place only
        std::unordered_set<const TextField *> changedFields;
    };
    // Runs on several threads at once, so it may write to its own Run and to the nodes between
    // from and to, which no other run covers; what it shares with other runs must stay read-only.
    const auto replaceRun = [&](std::size_t from, std::size_t to, Run &run) {
        const QRegularExpression *shared = criteria.expression();
        // A plain copy of a QRegularExpression would share its internal data between threads, so a
        // separate one is built from the pattern and options.
        const std::optional<QRegularExpression> ownExpression
            = shared ? std::optional<QRegularExpression>(
                  QRegularExpression(shared->pattern(), shared->patternOptions()))
                     : std::nullopt;
        const QRegularExpression *regExp = ownExpression ? &*ownExpression : nullptr;
        // The fields to search depend on the type, so they are worked out once per type and run
        // instead of once per node.
        std::unordered_map<const NodeFormat *, std::vector<SearchField>> fieldsByType;
        // room for every node of the run: pages that stay unused cost nothing
        run.before.reserve(to - from);
        // Only the searched fields are written; a value left alone still
        // shares its text with the previous one.
        const auto noteChanged = [&run](const std::vector<SearchField> &fields, const NodeData &now,
                                        const NodeData &then) {
            for (const SearchField &field : fields) {
                const QString *value = now.find(field.field->name);
                const QString *other = then.find(field.field->name);
                // Two null pointers mean that the field is absent before and after, which is no
                // change; a single null is one. Otherwise the shared storage is checked, which
                // avoids comparing the text.
                if (value != other && (!value || !other || !other->isSharedWith(*value)))
                    run.changedFields.insert(field.field);
            }
        };
        for (std::size_t i = from; i < to; ++i) {
            TreeNode *node = nodes[i];
            auto fields = fieldsByType.find(node->formatRef);
            if (fields == fieldsByType.end())
                fields
                    = fieldsByType
                          .emplace(node->formatRef, searchFields(*node->formatRef, fieldName, true))
                          .first;
            std::optional<NodeData> previous;
            const ReplaceResult replaced
                = searchReplaceFields(*node, fields->second, criteria.searchText, regExp, 0,
                                      replaceText, true, &previous);
            // No previous data means that the node was left unchanged, so it needs neither
            // counting nor undoing.
            if (!previous)
                continue;
            run.total += replaced.matchCount;
            // Must precede the next line, which moves the previous data away.
            noteChanged(fields->second, node->data, *previous);
            run.before.emplace_back(node, std::move(*previous));
        }
    };
    constexpr std::size_t minRun = 20000;
    // There are at most 8 threads and one for each full 20000 nodes: 50000 nodes allow 2, and
    // 15000 give 0, raised to 1. hardware_concurrency may return 0 when the number is unknown, and
    // the lower bound covers that too.
    const std::size_t threadCount
        = sharedFieldState ? 1
                           : std::clamp<std::size_t>(
                               std::min<std::size_t>(std::thread::hardware_concurrency(), 8), 1,
                               std::max<std::size_t>(nodes.size() / minRun, 1));
    // Sized before the threads start and not resized while they run, because each holds a
    // reference to its element.
    std::vector<Run> runs(threadCount);
    {
        std::vector<std::thread> threads;
        // Rounded up so that no node is left over: 50001 nodes on 2 threads give a step of 25001,
        // and the ranges 0 to 25001 and 25001 to 50001, with the upper end excluded.
        const std::size_t step = (nodes.size() + threadCount - 1) / threadCount;
        for (std::size_t t = 1; t < threadCount; ++t) {
            threads.emplace_back(replaceRun, std::min(t * step, nodes.size()),
                                 std::min((t + 1) * step, nodes.size()), std::ref(runs[t]));
        }
        // The calling thread takes the first run itself, so a single run starts no thread.
        replaceRun(0, std::min(step, nodes.size()), runs[0]);
        // The joins must come before the results are read below, and before the local variables
        // that the threads refer to go away.
        for (std::thread &thread : threads)
            thread.join();
    }
    // Assigning a new vector frees the memory, which clear would keep, before the undo data is
    // joined.
    nodes = std::vector<TreeNode *>();

    int total = 0;
    std::vector<std::pair<TreeNode *, NodeData>> before;
    QSet<QString> changedKeys;
    // The runs cover consecutive ranges, so joining them by index keeps the tree order.
    for (Run &run : runs) {
        total += run.total;
        // Fields of different types may have the same name; the set keeps each name once for the
        // math check.
        for (const TextField *field : run.changedFields)
            changedKeys.insert(field->name);
        // The first data is taken over as a whole, and later runs are moved in behind it and then
        // released.
        if (before.empty())
            before = std::move(run.before);
        else
            std::move(run.before.begin(), run.before.end(), std::back_inserter(before));
        run.before = {};
    }
    // values no equation reads leave every math result as it was
    const TreeFormats &formats = *m_structure->treeFormats;
    const bool mathAffected
        = std::any_of(changedKeys.cbegin(), changedKeys.cend(), [&](const QString &key) {
              return MathRecalc::fieldAffectsMath(formats, key);
          });
    // Stored match numbers no longer fit the changed text, so the next find starts afresh.
    findReplaceSpotRef = {nullptr, 0};
    // If nothing changed, there is no undo entry and no refresh. Recording can wait until after
    // the replacement because each run kept the old data of the nodes it changed.
    if (!before.empty()) {
        DataUndo::recordPrevious(*m_structure->undoList, std::move(before), mathAffected);
        updateAll(true, mathAffected);
    }
    return total;
}

/*
 * Extends Qt's selection model to work in spots and nodes, and keeps a back and forward history of
 * selections. Lookup by id, title search and the history steps go through selectSpots(), which can
 * open collapsed parents, turns spots into ranges and makes the first spot current. addToHistory()
 * learns of a new selection through selectionChanged, or directly from selectSpots() when signals
 * are blocked. The restore methods set m_restoreFlag around their call so that the step itself is
 * not recorded as new.
 */
#include "views/treeselection.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalBlocker>

#include "model/treespotlist.h"
#include "model/treestructure.h"
#include "views/treemodel.h"
#include "views/treeview.h"

namespace {
constexpr std::size_t historyLength = 10;
}

TreeSelection::TreeSelection(TreeModel *model, TreeView *view, QObject *parent)
    : QItemSelectionModel(model, parent)
    , m_model(model)
    , m_view(view)
{
    // Does not run while signals are blocked, which is why selectSpots() records by itself in that
    // case.
    connect(this, &QItemSelectionModel::selectionChanged, this,
            [this] { addToHistory(selectedSpots()); });
}

int TreeSelection::selectedCount() const
{
    // The model has one column, so each selected spot has one index.
    return int(selectedIndexes().size());
}

std::vector<TreeSpot *> TreeSelection::selectedSpots() const
{
    const QModelIndexList indexes = selectedIndexes();
    std::vector<TreeSpot *> spots;
    spots.reserve(std::size_t(indexes.size()));
    for (const QModelIndex &index : indexes)
        spots.push_back(TreeModel::spotOf(index));
    return TreeSpotList(std::move(spots));
}

std::vector<TreeSpot *> TreeSelection::selectedBranchSpots() const
{
    return TreeSpotList(selectedSpots(), false).branchSpots();
}

std::vector<TreeNode *> TreeSelection::selectedNodes() const
{
    return TreeSpotList(selectedSpots(), false).relatedNodes();
}

std::vector<TreeNode *> TreeSelection::selectedBranches() const
{
    return TreeSpotList(selectedBranchSpots(), false).relatedNodes();
}

TreeSpot *TreeSelection::currentSpot() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? TreeModel::spotOf(index) : nullptr;
}

TreeNode *TreeSelection::currentNode() const
{
    TreeSpot *spot = currentSpot();
    return spot ? spot->nodeRef : nullptr;
}

// Replaces the selection with the given spots; an empty list clears it. Without signalUpdate
// nobody connected to this object hears of the change.
void TreeSelection::selectSpots(const std::vector<TreeSpot *> &spots,
                                bool signalUpdate,
                                bool expandParents)
{
    if (expandParents && m_view) {
        // Closes what the previous call had to open. Spots that were already expanded never
        // entered this list, so they stay open.
        for (TreeSpot *spot : m_tempExpandedSpots) {
            if (spot->isValid())
                m_view->collapseSpot(spot);
        }
        m_tempExpandedSpots.clear();
        for (TreeSpot *spot : spots) {
            std::vector<TreeSpot *> chain;
            // Stops below the structure's spot, which has no parent and no row to expand.
            for (TreeSpot *up = spot->parentSpot; up && up->parentSpot; up = up->parentSpot)
                chain.push_back(up);
            // The chain was gathered from the inside out; walking it backwards opens the outermost
            // parent first.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                if (!m_view->isSpotExpanded(*it)) {
                    m_view->expandSpot(*it);
                    m_tempExpandedSpots.push_back(*it);
                }
            }
        }
    }
    // Runs of neighbouring rows become one range each: the selection model
    // compares old and new ranges pairwise, so many siblings must stay few ranges.
    ChildPositions positions;
    // Keeps the parents in the order they were first met, which the unordered map does not.
    std::vector<TreeSpot *> parents;
    std::unordered_map<TreeSpot *, std::vector<int>> rows;
    for (TreeSpot *spot : spots) {
        if (!spot || !spot->parentSpot)
            continue;
        std::vector<int> &parentRows = rows[spot->parentSpot];
        if (parentRows.empty())
            parents.push_back(spot->parentSpot);
        parentRows.push_back(positions.row(spot));
    }
    QItemSelection selection;
    for (TreeSpot *parentSpot : parents) {
        std::vector<int> &parentRows = rows[parentSpot];
        std::sort(parentRows.begin(), parentRows.end());
        // A spot given twice would break a run, as 3 does not follow 3: rows 2, 3, 3, 4 must first
        // become 2, 3, 4.
        parentRows.erase(std::unique(parentRows.begin(), parentRows.end()), parentRows.end());
        const QModelIndex parent = m_model->indexOf(parentSpot, positions);
        // Rows 2, 3, 4 and 7 give the ranges 2 to 4 and 7 to 7. For top-level rows the parent is
        // the invalid index.
        for (std::size_t i = 0; i < parentRows.size();) {
            std::size_t end = i + 1;
            while (end < parentRows.size() && parentRows[end] == parentRows[end - 1] + 1)
                ++end;
            const QModelIndex first = m_model->index(parentRows[i], 0, parent);
            const QModelIndex last = m_model->index(parentRows[end - 1], 0, parent);
            if (first.isValid() && last.isValid())
                selection.select(first, last);
            i = end;
        }
    }
    {
        const QSignalBlocker blocker(signalUpdate ? nullptr : this);
        // The blocked selectionChanged cannot do this. It also sees the spots in the caller's
        // order.
        if (!signalUpdate)
            addToHistory(spots);
        select(selection, QItemSelectionModel::ClearAndSelect);
        // Current without a select or clear flag moves the current index and leaves the ranges
        // just selected as they are.
        if (!spots.empty())
            setCurrentIndex(m_model->indexOf(spots.front()), QItemSelectionModel::Current);
    }
}

bool TreeSelection::selectNodeById(const QString &nodeId)
{
    TreeNode *node = m_model->treeStructure()->nodeDict.value(nodeId);
    // A cloned node is selected at its first spot only.
    TreeSpot *spot = node ? node->spotByNumber(0) : nullptr;
    if (!spot)
        return false;
    selectSpots({spot}, true, true);
    return true;
}

void TreeSelection::setCurrentSpot(TreeSpot *spot)
{
    // Silent, and the selection itself stays as it is.
    const QSignalBlocker blocker(this);
    setCurrentIndex(m_model->indexOf(spot), QItemSelectionModel::Current);
}

// Skips empty selections, repeats of the latest entry and selections being restored. The last
// entry of m_prevSpots is therefore the latest recorded selection, not the one before it.
void TreeSelection::addToHistory(const std::vector<TreeSpot *> &spots)
{
    if (spots.empty() || m_restoreFlag || (!m_prevSpots.empty() && m_prevSpots.back() == spots))
        return;
    m_prevSpots.push_back(spots);
    // An eleventh entry pushes out the two oldest, leaving nine.
    if (m_prevSpots.size() > historyLength)
        m_prevSpots.erase(m_prevSpots.begin(), m_prevSpots.begin() + 2);
    // A new selection ends the way forward, as after an edit that follows an undo.
    m_nextSpots.clear();
}

void TreeSelection::validateHistory()
{
    // One table serves both lists, which is sound as the tree does not change in between. Entries
    // lose their removed spots, and those left empty go too, so a step never restores nothing.
    ChildPositions positions;
    for (auto *lists : {&m_prevSpots, &m_nextSpots}) {
        for (auto &entry : *lists)
            entry.erase(
                std::remove_if(entry.begin(), entry.end(),
                               [&positions](TreeSpot *spot) { return !positions.isValid(spot); }),
                entry.end());
        lists->erase(std::remove_if(lists->begin(), lists->end(),
                                    [](const auto &entry) { return entry.empty(); }),
                     lists->end());
    }
}

void TreeSelection::restorePrevSelect()
{
    validateHistory();
    // The last entry is the present selection, so going back takes at least two.
    if (m_prevSpots.size() <= 1)
        return;
    // With A, B, C recorded, C moves to the forward list, and B is selected while staying last in
    // m_prevSpots.
    std::vector<TreeSpot *> present = m_prevSpots.back();
    m_prevSpots.pop_back();
    if (!present.empty() && (m_nextSpots.empty() || m_nextSpots.back() != present))
        m_nextSpots.push_back(present);
    m_restoreFlag = true;
    selectSpots(m_prevSpots.back(), true, true);
    m_restoreFlag = false;
}

void TreeSelection::restoreNextSelect()
{
    validateHistory();
    if (m_nextSpots.empty())
        return;
    // The reverse step: C returns to the end of m_prevSpots and is selected, so another step back
    // finds B again.
    std::vector<TreeSpot *> next = m_nextSpots.back();
    m_nextSpots.pop_back();
    if (!next.empty() && (m_prevSpots.empty() || m_prevSpots.back() != next))
        m_prevSpots.push_back(next);
    m_restoreFlag = true;
    selectSpots(next, true, true);
    m_restoreFlag = false;
}

// Compares in lower case and walks the tree from the current spot, wrapping around. Returning to
// the start without a hit ends the search.
bool TreeSelection::selectTitleMatch(const QString &searchText, bool forward, bool includeCurrent)
{
    const QString text = searchText.toLower();
    TreeSpot *start = currentSpot();
    if (!start) {
        const std::vector<TreeSpot *> top = m_model->treeStructure()->rootSpots();
        if (top.empty())
            return false;
        start = top.front();
        // With no current spot the search starts at the first root, which has not been looked at
        // yet and must be tested too.
        includeCurrent = true;
    }
    TreeSpot *spot = start;
    bool first = true;
    while (true) {
        // On the first pass the start itself is tested if asked for; otherwise the walk moves on
        // before testing, so repeated searches get past the present match.
        if (!(first && includeCurrent)) {
            spot = forward ? spot->nextTreeSpot(true) : spot->prevTreeSpot(true);
            if (!spot || spot == start)
                return false;
        }
        first = false;
        if (spot->nodeRef->title().toLower().contains(text)) {
            selectSpots({spot}, true, true);
            return true;
        }
    }
}

void TreeSelection::copySelectedNodes()
{
    const std::vector<TreeNode *> branches = selectedBranches();
    if (branches.empty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Platforms with a separate mouse selection, such as X11, also get the titles there as plain
    // text.
    if (clipboard->supportsSelection())
        clipboard->setText(clipboardTitleText(branches), QClipboard::Selection);
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("application/json"),
                  clipboardDocument(*m_model->treeStructure(), branches));
    // The clipboard takes ownership of the data.
    clipboard->setMimeData(mime);
}

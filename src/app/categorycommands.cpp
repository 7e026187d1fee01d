// The document control's category and clone commands.

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/documentopen.h"
#include "app/filecontainer.h"
#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/waitcursor.h"
#include "dialogs/fieldselectdialog.h"
#include "dialogs/passworddialog.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// The node and every node below it, each once, parents first.
std::vector<TreeNode *> branchOf(TreeNode *top)
{
    // Uses its own stack instead of recursion, so a very deep tree cannot exhaust the call stack.
    // Children are pushed in reverse and so come off in their order: a node A with the children B
    // and C gives A, B, C.
    std::vector<TreeNode *> nodes;
    std::unordered_set<const TreeNode *> seen;
    std::vector<TreeNode *> stack{top};
    while (!stack.empty()) {
        TreeNode *node = stack.back();
        stack.pop_back();
        // A clone can be waiting on the stack several times, so the test is made when it is taken
        // off, not when it is pushed.
        if (!seen.insert(node).second)
            continue;
        nodes.push_back(node);
        stack.insert(stack.end(), node->childList.rbegin(), node->childList.rend());
    }
    return nodes;
}

// Passwords asked for one file at a time.
class PromptPasswords final : public PasswordSource
{
public:
    explicit PromptPasswords(QWidget *parent)
        : m_parent(parent)
    {}
    std::optional<QString> password(const QString &path) override
    {
        // The dialog needs the normal cursor. Exactly one override cursor is taken off and one put
        // back, so the caller is expected to have its wait cursor in place and finds it there
        // again.
        QApplication::restoreOverrideCursor();
        PasswordDialog dialog(false, QFileInfo(path).fileName(), m_parent);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!accepted)
            return std::nullopt;
        return dialog.password();
    }
    void rejected(const QString &) override {}

private:
    QWidget *m_parent;
};

} // namespace

// Removes the category level below each selected branch. The undo record is made before the first
// change and includes the types, because flattening can alter them as well as the nodes.
void TreeLocalControl::dataFlatCategory()
{
    TreeSelection *selection = currentSelectionModel();
    if (!selection)
        return;
    const std::vector<TreeNode *> nodes = selection->selectedBranches();
    if (nodes.empty())
        return;
    const WaitCursor wait;
    UndoBase *entry = ChildDataUndo::record(*m_structure->undoList, nodes, true,
                                            m_structure->treeFormats.get());
    Q_UNUSED(entry)
    // the types as they were, for the category fields to copy down
    const std::unique_ptr<TreeFormats> before = m_structure->treeFormats->clone();
    // All the nodes get the same snapshot of the types, so fields added for one node do not change
    // what the next one sees.
    for (TreeNode *node : nodes)
        node->flatChildCategory(*before, m_structure.get());
    emit typesChanged();
    updateAll();
}

// Offers the fields that the children of all selected branches have in common. Nothing has been
// changed or recorded when the user cancels or there are no such fields.
void TreeLocalControl::dataAddCategory()
{
    TreeSelection *selection = currentSelectionModel();
    if (!selection)
        return;
    const std::vector<TreeNode *> nodes = selection->selectedBranches();
    std::vector<TreeNode *> children;
    for (TreeNode *node : nodes)
        children.insert(children.end(), node->childList.begin(), node->childList.end());
    const QStringList fields = m_structure->treeFormats->commonFields(children);
    if (fields.isEmpty()) {
        QMessageBox::warning(m_activeWindow, QStringLiteral("Quarrix"),
                             tr("Cannot expand without common fields"));
        return;
    }
    FieldSelectDialog dialog(tr("Category Fields"), tr("Select fields for new level"), fields,
                             m_activeWindow);
    if (dialog.exec() != QDialog::Accepted)
        return;
    addCategoryLevel(dialog.selectedFields);
}

// The part of the command without a dialog. It reads the selection again and does nothing for an
// empty list of fields.
void TreeLocalControl::addCategoryLevel(const QStringList &fieldNames)
{
    TreeSelection *selection = currentSelectionModel();
    if (!selection || fieldNames.isEmpty())
        return;
    const std::vector<TreeNode *> nodes = selection->selectedBranches();
    const WaitCursor wait;
    // Recorded with the types, since the new level can bring a new type that an undo has to take
    // away again.
    ChildDataUndo::record(*m_structure->undoList, nodes, true, m_structure->treeFormats.get());
    for (TreeNode *node : nodes)
        node->addChildCategory(fieldNames, m_structure.get());
    m_structure->treeFormats->updateDerivedRefs();
    emit typesChanged();
    updateAll();
}

// Exchanges the two levels below each selected node. If A holds U1 with L1 and L2, and U2 with L1,
// then A ends up holding L1 with U1 and U2, and L2 with U1. The work is done in two passes: the
// first puts the upper nodes under the lower ones, the second takes the upper nodes out of the
// ancestor and puts the lower ones there. In between the child lists contain loops, so the passes
// must not be separated by anything that walks the tree.
void TreeLocalControl::dataSwapCategory()
{
    TreeSelection *selection = currentSelectionModel();
    if (!selection)
        return;
    const std::vector<TreeNode *> ancestors = selection->selectedBranches();
    // a lower node that is also an upper one, or above the ancestor, would
    // end up inside itself
    for (TreeNode *ancestor : ancestors) {
        // The check covers all the ancestors before anything is recorded or moved, so a refusal
        // leaves the tree as it was.
        const std::vector<TreeNode *> above = ancestor->ancestors();
        for (TreeNode *upper : ancestor->childList) {
            for (TreeNode *lower : upper->childList) {
                const bool loops
                    = lower == ancestor
                      || std::find(ancestor->childList.begin(), ancestor->childList.end(), lower)
                             != ancestor->childList.end()
                      || std::find(above.begin(), above.end(), lower) != above.end();
                if (loops) {
                    QMessageBox::warning(m_activeWindow, QStringLiteral("Quarrix"),
                                         tr("Cannot swap these levels: a node would hold "
                                            "itself"));
                    return;
                }
            }
        }
    }
    const WaitCursor wait;
    ChildListUndo::record(*m_structure->undoList, ancestors, true);
    // each lower node first takes the upper nodes that hold it as children
    std::unordered_set<const TreeNode *> done;
    for (TreeNode *ancestor : ancestors) {
        for (TreeNode *upper : std::vector<TreeNode *>(ancestor->childList)) {
            for (TreeNode *lower : std::vector<TreeNode *>(upper->childList)) {
                // A lower node cloned under several upper ones is met once for each of them;
                // handling it again would insert its holders twice.
                if (!done.insert(lower).second)
                    continue;
                std::vector<TreeNode *> holders;
                // The spots still describe the tree as it was, since this pass changes only child
                // lists. A parent that appears in several places has several spots but is to be
                // listed once.
                for (TreeSpot *spot : lower->spotRefs) {
                    TreeNode *parent = spot->parentSpot ? spot->parentSpot->nodeRef : nullptr;
                    if (parent
                        && std::find(holders.begin(), holders.end(), parent) == holders.end())
                        holders.push_back(parent);
                }
                // Puts the holders in the order of their first spots' sort keys, not in the order
                // the spots happen to be stored.
                std::sort(holders.begin(), holders.end(), [](const TreeNode *a, const TreeNode *b) {
                    return a->spotByNumber(0)->sortKey() < b->spotByNumber(0)->sortKey();
                });
                lower->childList.insert(lower->childList.begin(), holders.begin(), holders.end());
            }
        }
    }
    for (TreeNode *ancestor : ancestors) {
        int position = 0;
        done.clear();
        // The loops run over copies because the body erases from the ancestor's list and clears
        // the lists of the upper nodes.
        for (TreeNode *upper : std::vector<TreeNode *>(ancestor->childList)) {
            for (TreeNode *lower : std::vector<TreeNode *>(upper->childList)) {
                if (!done.insert(lower).second)
                    continue;
                // the holders were put in front of the lower node's children
                for (TreeNode *holder : std::vector<TreeNode *>(lower->childList)) {
                    // A holder still lists the lower node as its child, which tells it apart from
                    // the children the lower node had before. A holder already cleared for another
                    // lower node is skipped here too.
                    if (std::find(holder->childList.begin(), holder->childList.end(), lower)
                        == holder->childList.end())
                        continue;
                    holder->childList.clear();
                    m_structure->noteChildListChange(holder);
                    const auto at
                        = std::find(ancestor->childList.begin(), ancestor->childList.end(), holder);
                    if (at != ancestor->childList.end()) {
                        // The lower node goes where its holder was taken out; further ones follow
                        // behind it. In the example U1 and U2 both leave from index 0, L1 goes to
                        // 0 and L2 to 1.
                        position = int(at - ancestor->childList.begin());
                        ancestor->childList.erase(at);
                    }
                }
                ancestor->childList.insert(ancestor->childList.begin() + position, lower);
                ++position;
                m_structure->noteChildListChange(ancestor);
                // The new place is added before the outdated ones are dropped, so the node still
                // has a spot when they go.
                lower->addSpotRef(ancestor);
                lower->removeInvalidSpotRefs(true, true);
            }
        }
    }
    updateAll();
}

// Turns identical branches into clones and returns how many were merged. It hashes the tree from
// the bottom up, groups nodes that share hash and title, then walks the tree in order and merges
// those that really compare equal. A result of 0 leaves the tree and the undo list as they were.
int TreeLocalControl::cloneMatchedNodes()
{
    TreeSelection *selection = currentSelectionModel();
    // Remembered before the merge, so that the selection can be put back as far as its spots
    // survive.
    const std::vector<TreeSpot *> remembered
        = selection ? selection->selectedSpots() : std::vector<TreeSpot *>();
    const WaitCursor wait;
    // Identical branches share a hash of type, data and their children's
    // hashes; only nodes sharing a hash with another are ever titled or
    // compared. The hashes live in the nodes' scratch storage.
    std::vector<TreeNode *> hashed;
    hashed.reserve(std::size_t(m_structure->nodeDict.size()));
    {
        std::unordered_set<const TreeNode *> clonesDone;
        std::vector<std::pair<TreeNode *, bool>> stack;
        for (auto top = m_structure->childList.rbegin(); top != m_structure->childList.rend();
             ++top)
            stack.emplace_back(*top, false);
        while (!stack.empty()) {
            // Copied out, not referenced, because the next line removes the entry.
            auto [node, childrenDone] = stack.back();
            stack.pop_back();
            const bool clone = node->spotRefs.size() > 1;
            // A clone needs hashing only once; its other parents read the value left in scratch.
            if (clone && clonesDone.count(node))
                continue;
            // On the first visit the node goes back on the stack below its children, so that their
            // hashes are ready when it comes up again.
            if (!childrenDone) {
                stack.emplace_back(node, true);
                for (auto child = node->childList.rbegin(); child != node->childList.rend();
                     ++child)
                    stack.emplace_back(*child, false);
                continue;
            }
            if (clone)
                clonesDone.insert(node);
            // the data's entries in any order make the same hash, as they compare equal
            std::size_t dataHash = 0;
            for (const NodeData::Entry &entry : node->data.entries())
                dataHash += (qHash(entry.first) * 17 + qHash(entry.second)) * 0x9e3779b97f4a7c15ULL;
            std::size_t hash = std::hash<const void *>()(node->formatRef) ^ dataHash;
            // Multiplying at each step makes the order of the children count: starting from 0,
            // child hashes 1 and 2 give 133, while 2 and 1 give 263.
            for (const TreeNode *child : node->childList)
                hash = hash * 131 + child->scratch;
            node->scratch = hash;
            hashed.push_back(node);
        }
    }
    std::vector<std::pair<std::uint64_t, TreeNode *>> byHash;
    byHash.reserve(hashed.size());
    for (TreeNode *node : hashed)
        byHash.emplace_back(node->scratch, node);
    // Sorting puts equal hashes next to each other. For the hashes 5, 5, 9 the first run has two
    // nodes, which become candidates; the run of one is passed over.
    std::sort(byHash.begin(), byHash.end());
    std::map<std::pair<QString, std::uint64_t>, std::vector<TreeNode *>> byTitle;
    std::unordered_set<const TreeNode *> candidates;
    for (std::size_t i = 0; i < byHash.size();) {
        std::size_t end = i + 1;
        while (end < byHash.size() && byHash[end].first == byHash[i].first)
            ++end;
        for (std::size_t k = i; end - i > 1 && k < end; ++k) {
            TreeNode *node = byHash[k].second;
            candidates.insert(node);
            byTitle[{node->title(), node->scratch}].push_back(node);
        }
        i = end;
    }
    byHash = {};
    // Has to build the same key that was used to fill byTitle above, or the groups would not be
    // found again.
    const auto keyOf = [](TreeNode *node) { return std::make_pair(node->title(), node->scratch); };
    UndoBase *entry = nullptr;
    std::unordered_set<const TreeNode *> mergedAway;
    int changes = 0;
    hashed = {};
    // Without candidates the list just emptied serves as the walk, which saves going through the
    // whole tree for nothing.
    const std::vector<TreeNode *> walk = candidates.empty() ? hashed : branchOfTops();
    for (TreeNode *node : walk) {
        // The walk was listed before the first merge, so it can still contain nodes that have been
        // merged away since.
        if (!candidates.count(node) || mergedAway.count(node) || node->spotRefs.isEmpty())
            continue;
        auto &same = byTitle[keyOf(node)];
        if (same.size() < 2)
            continue;
        // A copy, because a merge erases members from the group being looped over.
        for (TreeNode *other : std::vector<TreeNode *>(same)) {
            // The node itself can be the one merged away, when another was kept in its place, so
            // it is tested again each time. Equal hash and title are only a hint; isIdentical
            // decides.
            if (other == node || mergedAway.count(other) || mergedAway.count(node)
                || !node->isIdentical(*other))
                continue;
            // Recorded just before the first real change, so a search without matches leaves no
            // undo step.
            if (!entry)
                entry = ChildListUndo::record(*m_structure->undoList, m_structure->childList, true);
            ++changes;
            // The node with more spots stays, which leaves fewer places to redirect; at a tie it
            // is the one the walk met. With 1 spot against 3, the walked node goes.
            TreeNode *kept = other->spotRefs.size() > node->spotRefs.size() ? other : node;
            TreeNode *gone = kept == node ? other : node;
            // Counted now, before the spots change below.
            const int goneSpots = gone->spotRefs.size();
            for (TreeNode *parent : gone->parents()) {
                for (TreeNode *&child : parent->childList) {
                    if (child == gone)
                        child = kept;
                }
                m_structure->noteChildListChange(parent);
                kept->addSpotRef(parent);
            }
            // what only the merged-away branch held leaves the document
            const std::vector<TreeNode *> branch = branchOf(gone);
            for (TreeNode *member : branch) {
                // Every place of the merged-away node gives its members a spot, so a member with
                // no more spots than that lives nowhere else. If the node had 2, a member with 2
                // is dropped and one with 3 stays. This has to come before the invalid spots are
                // removed, which would change the counts.
                if (member->spotRefs.size() <= goneSpots) {
                    mergedAway.insert(member);
                    if (candidates.count(member)) {
                        auto &titled = byTitle[keyOf(member)];
                        // Taken out of its group, so that it is not offered as a match to a later
                        // node.
                        titled.erase(std::remove(titled.begin(), titled.end(), member),
                                     titled.end());
                    }
                    m_structure->nodeDict.remove(member->uId);
                }
            }
            gone->removeInvalidSpotRefs(true, true);
        }
    }
    if (changes == 0)
        return 0;
    std::vector<TreeSpot *> valid;
    for (TreeSpot *spot : remembered) {
        if (spot->isValid())
            valid.push_back(spot);
    }
    if (selection)
        selection->selectSpots(valid, false);
    updateAll();
    return changes;
}

// Joins the branches of the top nodes in order. Repeats are dropped within one branch only, so a
// node cloned under two top nodes is listed twice and callers have to cope with that.
std::vector<TreeNode *> TreeLocalControl::branchOfTops() const
{
    std::vector<TreeNode *> nodes;
    for (TreeNode *top : m_structure->childList) {
        const std::vector<TreeNode *> branch = branchOf(top);
        nodes.insert(nodes.end(), branch.begin(), branch.end());
    }
    return nodes;
}

void TreeLocalControl::dataCloneMatches()
{
    const int changes = cloneMatchedNodes();
    if (changes > 0)
        QMessageBox::information(m_activeWindow, QStringLiteral("Quarrix"),
                                 tr("Converted {0} branches into clones")
                                     .replace(QLatin1String("{0}"), QString::number(changes)));
    else
        QMessageBox::information(m_activeWindow, QStringLiteral("Quarrix"),
                                 tr("No identical nodes found"));
}

// Gives the selected appearances of clones nodes of their own, going down from the top of each
// selected branch. Say B with the child C is cloned under P and Q: detaching it under P makes a
// copy of B there, and then C, which now has a parent with a single spot, is copied in turn.
void TreeLocalControl::dataDetachClones()
{
    TreeSelection *selection = currentSelectionModel();
    if (!selection)
        return;
    const std::vector<TreeSpot *> tops = selection->selectedBranchSpots();
    const WaitCursor wait;
    std::vector<TreeNode *> parents;
    for (TreeSpot *spot : tops) {
        if (spot->parentSpot)
            parents.push_back(spot->parentSpot->nodeRef);
    }
    UndoBase *entry = ChildListUndo::record(*m_structure->undoList, parents, true);
    bool changed = false;
    for (TreeSpot *top : tops) {
        std::vector<TreeSpot *> stack{top};
        while (!stack.empty()) {
            TreeSpot *spot = stack.back();
            stack.pop_back();
            TreeNode *node = spot->nodeRef;
            TreeNode *parent = spot->parentSpot ? spot->parentSpot->nodeRef : nullptr;
            // Under a parent that is itself a clone the node stays shared, because editing that
            // parent's child list would change all of its appearances. Parents come first on the
            // stack, so a parent detached a step earlier already has a single spot here.
            if (node->spotRefs.size() > 1 && parent && parent->spotRefs.size() == 1) {
                // this appearance becomes a node of its own, sharing the children
                TreeNode *copy = node->arena()->createNode(node->formatRef);
                copy->data = node->data;
                copy->childList = node->childList;
                // Only this one spot moves over to the copy; the other appearances stay with the
                // old node.
                for (int i = 0; i < node->spotRefs.size(); ++i) {
                    if (node->spotRefs[i] == spot) {
                        node->spotRefs.remove(i);
                        break;
                    }
                }
                spot->nodeRef = copy;
                copy->spotRefs.append(spot);
                // Just one entry is exchanged, for the one spot that was moved.
                for (TreeNode *&child : parent->childList) {
                    if (child == node) {
                        child = copy;
                        break;
                    }
                }
                m_structure->nodeDict.insert(copy);
                m_structure->noteChildListChange(parent);
                // the shared children now appear under both: spots for the new parent
                for (TreeNode *child : copy->childList)
                    child->addSpotRef(copy);
                changed = true;
            }
            // Asked for after the detaching, when the spot already leads to the copy.
            const std::vector<TreeSpot *> children = spot->childSpots();
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }
    // The undo step was recorded before it was known whether anything would change, so it is taken
    // back when nothing did.
    if (!changed) {
        m_structure->undoList->removeLastUndo(entry);
        return;
    }
    updateAll();
}

// Adds the types of another document whose names are not used here; a type of the same name is
// left as it is. Returns false, with the own types unchanged, when the file cannot be opened or
// the merged equations would be circular.
bool TreeLocalControl::copyTypesFromFile(const QString &path)
{
    const WaitCursor wait;
    PromptPasswords passwords(m_activeWindow);
    OpenedDocument opened = DocumentOpener::open(path, &passwords);
    // Ends without a message when no password was given.
    if (opened.status == OpenedDocument::Status::NoPassword)
        return false;
    if (opened.status != OpenedDocument::Status::Ok || !opened.content.structure) {
        // The wait cursor is lifted for the message box and put back, since the one set at the
        // start is still in force until the return.
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(m_activeWindow, QStringLiteral("Quarrix"),
                             tr("Error - could not read file {0}")
                                 .replace(QLatin1String("{0}"), QFileInfo(path).fileName()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    }
    TreeFormats &own = *m_structure->treeFormats;
    TreeFormats &other = *opened.content.structure->treeFormats;
    QStringList newNames;
    for (const NodeFormat *format : other.formats()) {
        if (!own.contains(format->name))
            newNames.append(format->name);
    }
    // the merge tried on a copy first: circular equations change nothing
    {
        std::unique_ptr<TreeFormats> trial = own.clone();
        for (const QString &name : qAsConst(newNames)) {
            auto copy = std::make_unique<NodeFormat>(name, trial.get());
            copy->copySettings(*other.formatByName(name));
            trial->addFormat(std::move(copy));
        }
        trial->updateLineParsing();
        // The trial set is thrown away in either case; on failure nothing has been recorded for
        // undo yet.
        if (!trial->updateMathFieldRefs()) {
            QApplication::restoreOverrideCursor();
            QMessageBox::warning(m_activeWindow, QStringLiteral("Quarrix"),
                                 tr("Error - circular reference in math field equations"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return false;
        }
    }
    // Comes after the trial has passed and before the first change to the own types.
    FormatUndo::record(*m_structure->undoList, own, nullptr);
    for (const QString &name : qAsConst(newNames)) {
        // Copied once more from the other document, because the formats made above were built for
        // the trial set and go away with it.
        auto copy = std::make_unique<NodeFormat>(name, &own);
        copy->copySettings(*other.formatByName(name));
        own.addFormat(std::move(copy));
    }
    // The lines are parsed again before the math references are set up, in the same order as in
    // the trial. The result for the math fields needs no test here, as the trial found no circular
    // reference.
    own.updateLineParsing();
    own.updateDerivedRefs();
    own.updateMathFieldRefs();
    emit typesChanged();
    updateAll();
    return true;
}

// The dialog starts in the folder of the current document, or in the default one if it has no file
// yet. Cancelling gives an empty path and changes nothing.
void TreeLocalControl::dataCopyType()
{
    const QString dir = m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).absolutePath();
    const QString path = QFileDialog::getOpenFileName(
        m_activeWindow, tr("Quarrix - Open Configuration File"), dir,
        globalref::fileFilter(QStringLiteral("qrrxopen")) + QStringLiteral(";;")
            + globalref::fileFilter(QStringLiteral("all")));
    if (!path.isEmpty())
        copyTypesFromFile(path);
}

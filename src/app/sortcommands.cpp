// The document control's sorting and numbering commands.

#include <unordered_map>
#include <unordered_set>

#include <QApplication>

#include "app/treelocalcontrol.h"
#include "app/waitcursor.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/mathrecalc.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Each node once, in the order first met.
void addOnce(std::vector<TreeNode *> &nodes,
             std::unordered_set<const TreeNode *> &seen,
             TreeNode *node)
{
    if (seen.insert(node).second)
        nodes.push_back(node);
}

} // namespace

// Gathers the nodes whose child lists will be reordered, records those lists for undo, then sorts
// them one by one and refreshes the views. Without a selection model `selected` stays empty, so
// the three selection scopes sort nothing, though the steps after the switch still run.
void TreeLocalControl::sortNodes(SortWhat what, SortMethod method, bool forward)
{
    TreeSelection *selection = currentSelectionModel();
    const WaitCursor wait;
    std::vector<TreeNode *> parents;
    std::unordered_set<const TreeNode *> seen;
    // Walks each branch with an explicit stack instead of recursion. Children are pushed in
    // reverse so that the first is popped first: for children B and C the stack gets C, then B,
    // and B comes next. Leaves are left out.
    const auto addBranches = [&](const std::vector<TreeSpot *> &tops) {
        for (TreeSpot *top : tops) {
            std::vector<TreeNode *> stack{top->nodeRef};
            while (!stack.empty()) {
                TreeNode *node = stack.back();
                stack.pop_back();
                if (!node->childList.empty()) {
                    addOnce(parents, seen, node);
                    stack.insert(stack.end(), node->childList.rbegin(), node->childList.rend());
                }
            }
        }
    };
    const std::vector<TreeSpot *> selected
        = selection ? selection->selectedSpots() : std::vector<TreeSpot *>();
    switch (what) {
    case SortWhat::EntireTree:
        addBranches({m_structure->structSpot()});
        break;
    case SortWhat::SelectBranches:
        addBranches(selected);
        break;
    case SortWhat::SelectChildren:
        for (TreeSpot *spot : selected)
            addOnce(parents, seen, spot->nodeRef);
        break;
    case SortWhat::SelectSiblings:
        // Sorting siblings means sorting their parent's list, so three selected children of one
        // node add that node once. A spot without a parent is skipped.
        for (TreeSpot *spot : selected) {
            if (spot->parentSpot)
                addOnce(parents, seen, spot->parentSpot->nodeRef);
        }
        break;
    }
    // The old order has to be recorded before the loop below changes the lists.
    ChildListUndo::record(*m_structure->undoList, parents);
    for (TreeNode *parent : parents) {
        if (method == SortMethod::TitleSort)
            parent->sortChildrenByTitle(false, forward);
        else
            parent->sortChildrenByField(false, forward);
        m_structure->noteChildListChange(parent);
    }
    // The sort fields are dropped only after the last parent has been sorted, so the choice does
    // not carry over to a later field sort.
    if (method == SortMethod::FieldSort) {
        for (NodeFormat *format : m_structure->treeFormats->formats())
            format->sortFields.clear();
    }
    updateAll();
}

// Returns false, with nothing recorded or changed, when no format has a numbering field. Otherwise
// the nodes are walked twice: first to copy the data that undo needs, then to assign the numbers.
bool TreeLocalControl::updateNumbering(NumberingScope scope,
                                       bool includeTop,
                                       NumberingNoField noField)
{
    const std::map<QString, QStringList> fieldMap = m_structure->treeFormats->numberingFieldDict();
    if (fieldMap.empty())
        return false;
    const WaitCursor wait;
    bool recalcMath = true;
    TreeSelection *selection = currentSelectionModel();
    std::vector<TreeNode *> starts;
    if (scope != NumberingScope::EntireTree && selection)
        starts = selection->selectedNodes();
    // With nothing selected, a selection scope starts from the same top-level nodes as EntireTree.
    if (starts.empty())
        starts = m_structure->childList;
    // only nodes of a type with a numbering field change: only they are kept for undoing
    {
        std::vector<std::pair<TreeNode *, NodeData>> before;
        // Caches the answer for each format, so the name lookup is not repeated for each node.
        std::unordered_map<const NodeFormat *, bool> numbered;
        std::unordered_set<const TreeNode *> clonesSeen;
        std::vector<TreeNode *> stack(starts.rbegin(), starts.rend());
        while (!stack.empty()) {
            TreeNode *node = stack.back();
            stack.pop_back();
            // A node shown in several places is handled at its first visit; later visits skip it
            // together with its subtree.
            if (node->spotRefs.size() > 1 && !clonesSeen.insert(node).second)
                continue;
            auto type = numbered.find(node->formatRef);
            if (type == numbered.end())
                type = numbered
                           .emplace(node->formatRef,
                                    node->formatRef && fieldMap.count(node->formatRef->name))
                           .first;
            if (type->second)
                before.emplace_back(node, node->data);
            stack.insert(stack.end(), node->childList.rbegin(), node->childList.rend());
        }
        // numbers feed equations only where one reads a numbering field
        bool mathAffected = false;
        for (const auto &entry : fieldMap) {
            for (const QString &field : entry.second)
                mathAffected = mathAffected
                               || MathRecalc::fieldAffectsMath(*m_structure->treeFormats, field);
        }
        DataUndo::recordPrevious(*m_structure->undoList, std::move(before), mathAffected);
        recalcMath = mathAffected;
    }
    const int levelLimit
        = scope == NumberingScope::SelectChildren ? 2 : std::numeric_limits<int>::max();
    std::vector<int> sequence{1};
    std::unordered_set<const TreeNode *> completedClones;
    for (TreeNode *node : starts)
        node->updateNumbering(fieldMap, sequence, levelLimit, completedClones, includeTop,
                              noField == NumberingNoField::ReserveNoField,
                              noField == NumberingNoField::RestartAfterNoField);
    // Even when recalcMath is false, updateAll recomputes the math fields if the structure has
    // noted changes.
    updateAll(true, recalcMath);
    return true;
}

#include "views/treeselection.h"

#include <algorithm>
#include <unordered_set>

#include <QSignalBlocker>

#include "model/treenode.h"
#include "views/treemodel.h"

TreeSelection::TreeSelection(TreeModel *model, QObject *parent)
    : QItemSelectionModel(model, parent)
    , m_model(model)
{}

int TreeSelection::selectedCount() const
{
    return int(selectedIndexes().size());
}

std::vector<TreeSpot *> TreeSelection::selectedSpots() const
{
    const QModelIndexList indexes = selectedIndexes();
    std::vector<std::pair<std::vector<int>, TreeSpot *>> keyed;
    keyed.reserve(std::size_t(indexes.size()));
    for (const QModelIndex &index : indexes) {
        TreeSpot *spot = TreeModel::spotOf(index);
        std::vector<int> key = spot->sortKey();
        keyed.emplace_back(std::move(key), spot);
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<TreeSpot *> spots;
    spots.reserve(keyed.size());
    for (const auto &entry : keyed)
        spots.push_back(entry.second);
    return spots;
}

std::vector<TreeSpot *> TreeSelection::selectedBranchSpots() const
{
    const std::vector<TreeSpot *> spots = selectedSpots();
    const std::unordered_set<const TreeSpot *> selected(spots.begin(), spots.end());
    std::vector<TreeSpot *> branches;
    for (TreeSpot *spot : spots) {
        bool inner = false;
        for (const TreeSpot *up = spot->parentSpot; up && !inner; up = up->parentSpot)
            inner = selected.count(up) > 0;
        if (!inner)
            branches.push_back(spot);
    }
    return branches;
}

std::vector<TreeNode *> TreeSelection::selectedNodes() const
{
    std::vector<TreeNode *> nodes;
    std::unordered_set<const TreeNode *> seen;
    for (TreeSpot *spot : selectedSpots()) {
        if (seen.insert(spot->nodeRef).second)
            nodes.push_back(spot->nodeRef);
    }
    return nodes;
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

void TreeSelection::selectSpots(const std::vector<TreeSpot *> &spots, bool signalUpdate)
{
    QItemSelection selection;
    for (TreeSpot *spot : spots) {
        const QModelIndex index = m_model->indexOf(spot);
        if (index.isValid())
            selection.select(index, index);
    }
    const QSignalBlocker blocker(signalUpdate ? nullptr : this);
    select(selection, QItemSelectionModel::ClearAndSelect);
    if (!spots.empty())
        setCurrentIndex(m_model->indexOf(spots.front()), QItemSelectionModel::Current);
}

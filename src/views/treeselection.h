#pragma once

#include <vector>

#include <QItemSelectionModel>

class TreeModel;
class TreeNode;
class TreeSpot;

// The selection of one tree view, handed to commands as spots or nodes in tree order.
class TreeSelection final : public QItemSelectionModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeSelection)

public:
    explicit TreeSelection(TreeModel *model, QObject *parent = nullptr);

    TreeModel *modelRef() const { return m_model; }
    int selectedCount() const;
    std::vector<TreeSpot *> selectedSpots() const;
    // Selected spots without a selected ancestor spot.
    std::vector<TreeSpot *> selectedBranchSpots() const;
    // Nodes of the selected spots, each once, at its first position.
    std::vector<TreeNode *> selectedNodes() const;
    TreeSpot *currentSpot() const;
    TreeNode *currentNode() const;

    // Replaces the selection; the first spot becomes current.
    void selectSpots(const std::vector<TreeSpot *> &spots, bool signalUpdate = true);

private:
    TreeModel *m_model;
};

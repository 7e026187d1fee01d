#pragma once

#include <vector>

#include <QItemSelectionModel>

class TreeModel;
class TreeNode;
class TreeSpot;
class TreeView;

// The selection of one tree view, handed to commands as spots or nodes in
// tree order, with a back-and-forward history of selections.
class TreeSelection final : public QItemSelectionModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeSelection)

public:
    TreeSelection(TreeModel *model, TreeView *view, QObject *parent = nullptr);

    TreeModel *modelRef() const { return m_model; }
    int selectedCount() const;
    std::vector<TreeSpot *> selectedSpots() const;
    // Selected spots without a selected ancestor spot.
    std::vector<TreeSpot *> selectedBranchSpots() const;
    // Nodes of the selected spots, each once, at its first position.
    std::vector<TreeNode *> selectedNodes() const;
    std::vector<TreeNode *> selectedBranches() const;
    TreeSpot *currentSpot() const;
    TreeNode *currentNode() const;

    // Replaces the selection; the first spot becomes current. Revealing opens
    // the spots' ancestors and closes those opened for the previous reveal.
    void selectSpots(const std::vector<TreeSpot *> &spots,
                     bool signalUpdate = true,
                     bool expandParents = false);
    bool selectNodeById(const QString &nodeId);
    void setCurrentSpot(TreeSpot *spot);
    void restorePrevSelect();
    void restoreNextSelect();
    bool canGoBack() const { return m_prevSpots.size() > 1; }
    bool canGoForward() const { return !m_nextSpots.empty(); }
    bool
    selectTitleMatch(const QString &searchText, bool forward = true, bool includeCurrent = false);
    void copySelectedNodes();

private:
    void addToHistory(const std::vector<TreeSpot *> &spots);
    void validateHistory();

    TreeModel *m_model;
    TreeView *m_view;
    std::vector<TreeSpot *> m_tempExpandedSpots;
    std::vector<std::vector<TreeSpot *>> m_prevSpots;
    std::vector<std::vector<TreeSpot *>> m_nextSpots;
    bool m_restoreFlag = false;
};

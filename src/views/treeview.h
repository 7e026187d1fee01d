#pragma once

#include <QKeySequence>
#include <QTreeView>

#include "settings/commandset.h"

class TreeModel;
class TreeNode;
class TreeSelection;
class TreeSpot;

// The document's tree of titles in one window, with its own selection and
// expansion state over the document's shared model.
class TreeView final : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeView)

public:
    TreeView(TreeModel *model, const commandset::ActionMap &allActions, QWidget *parent = nullptr);

    TreeModel *treeModel() const { return m_model; }
    TreeSelection *treeSelection() const { return m_selection; }
    void resetModel(TreeModel *model);
    void setActions(const commandset::ActionMap &allActions) { m_allActions = allActions; }
    void updateTreeGenOptions();
    void scheduleRelayout() { scheduleDelayedItemsLayout(); }

    bool isSpotExpanded(TreeSpot *spot) const;
    void expandSpot(TreeSpot *spot);
    void collapseSpot(TreeSpot *spot);
    void expandBranch(TreeSpot *spot);
    void collapseBranch(TreeSpot *spot);

signals:
    void skippedMouseSelect(TreeNode *node);
    void shortcutEntered(const QKeySequence &key);

private:
    TreeModel *m_model = nullptr;
    TreeSelection *m_selection = nullptr;
    commandset::ActionMap m_allActions;
};

#pragma once

#include <QKeySequence>
#include <QTableWidget>

#include "settings/commandset.h"

class TreeNode;
class TreeView;

// The field-by-field editor of the selected nodes (upper view) or of the
// selected node's children (lower view). The cells and their editors arrive
// with the field editors; until then the view only keeps its place and settings.
class DataEditView final : public QTableWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataEditView)

public:
    DataEditView(TreeView *treeView,
                 const commandset::ActionMap &allActions,
                 bool isChildView,
                 QWidget *parent = nullptr);

    void updateContents();
    void updateUnselectedCells();

    TreeView *treeView;
    commandset::ActionMap allActions;
    const bool isChildView;
    bool hideChildView;

signals:
    void nodeModified(TreeNode *node);
    void inLinkSelectMode(bool active);
    void internalLinkSelected(TreeNode *node);
    void focusOtherView(bool forward);
    void hoverFocusActive();
    void shortcutEntered(const QKeySequence &key);
};

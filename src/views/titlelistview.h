#pragma once

#include <QKeySequence>
#include <QTextEdit>

class TreeNode;
class TreeView;

// Titles of the selected nodes (upper view) or of the selected node's children
// (lower view), one per line. Editing arrives with the title list work; until
// then the view only keeps its place and settings.
class TitleListView final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleListView)

public:
    TitleListView(TreeView *treeView, bool isChildView, QWidget *parent = nullptr);

    void updateContents();

    TreeView *treeView;
    const bool isChildView;
    bool hideChildView;

signals:
    void nodeModified(TreeNode *node);
    void treeModified();
    void shortcutEntered(const QKeySequence &key);
};

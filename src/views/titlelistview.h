#pragma once

#include <QKeySequence>
#include <QRegularExpression>
#include <QTextEdit>

class QAction;
class TreeNode;
class TreeSpot;
class TreeView;

// Titles of the selected nodes (upper view) or of the selected node's children
// (lower view), one per line. Editing a line renames its node; in the lower
// view adding and deleting lines adds and deletes children.
class TitleListView final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleListView)

public:
    TitleListView(TreeView *treeView, bool isChildView, QWidget *parent = nullptr);

    void updateContents();
    void readChange();
    void selectLineInTree();
    bool hasSelectedText() const;
    void highlightSearch(QStringList wordList = QStringList(),
                         const QList<QRegularExpression> &regExpList = {});

    TreeView *treeView;
    const bool isChildView;
    bool hideChildView;
    QAction *selectInTreeAction = nullptr;

signals:
    void nodeModified(TreeNode *node);
    void treeModified();
    void shortcutEntered(const QKeySequence &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // the spots listed, and the parent of the child view's lines
    std::vector<TreeSpot *> listedSpots(TreeSpot **parent) const;
};

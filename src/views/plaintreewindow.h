#pragma once

#include <QMainWindow>

class QTreeWidget;
class QTreeWidgetItem;
class TreeSpot;
class TreeStructure;

// A simple window that shows the document's tree of titles; children are
// filled in when their parent is first expanded, so huge documents open fast.
class PlainTreeWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainTreeWindow)

public:
    explicit PlainTreeWindow(TreeStructure *structure, QWidget *parent = nullptr);

    void setStructure(TreeStructure *structure);
    void setCaption(const QString &path, bool modified);
    void expandRootNodes(int maxNum = 5);
    void selectRootSpot();
    void activateAndRaise();
    QTreeWidget *treeView() const { return m_tree; }
    static QString captionText(const QString &path, bool modified);

    bool allowCloseFlag = true;

signals:
    void winActivated(PlainTreeWindow *window);
    void winMinimized();
    void winClosing(PlainTreeWindow *window);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillChildren(QTreeWidgetItem *item);
    QTreeWidgetItem *makeItem(TreeSpot *spot);

    TreeStructure *m_structure;
    QTreeWidget *m_tree;
};

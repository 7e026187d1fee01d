#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>

class TreeSpot;
class TreeView;

// One crumb: a spot on the way down to the selected node.
class CrumbItem final : public QTableWidgetItem
{
public:
    static constexpr int crumbType = QTableWidgetItem::UserType + 2;
    CrumbItem(TreeSpot *spot, bool selectedSpot);

    TreeSpot *spot;
    bool selectedSpot;
};

// The path from the top level to the selected node, above the tree: one row
// per appearance of the node, with shared leading crumbs merged.
class BreadcrumbView final : public QTableWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreadcrumbView)

public:
    explicit BreadcrumbView(TreeView *treeView, QWidget *parent = nullptr);

    void updateContents();
    void changeSelection(QTableWidgetItem *item);

    TreeView *treeView;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// Draws a line between rows where the cell above also holds text.
class BreadcrumbDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit BreadcrumbDelegate(QTableWidget *view);
    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QTableWidget *m_view;
};

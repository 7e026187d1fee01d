#pragma once

#include <QTableWidget>

class TreeView;

// The path from the top level to the selected node, above the tree. The
// crumbs arrive with the breadcrumb work; until then the view keeps its place.
class BreadcrumbView final : public QTableWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreadcrumbView)

public:
    explicit BreadcrumbView(TreeView *treeView, QWidget *parent = nullptr);

    void updateContents();

    TreeView *treeView;
};

#include "views/breadcrumbview.h"

#include <QHeaderView>

BreadcrumbView::BreadcrumbView(TreeView *treeView, QWidget *parent)
    : QTableWidget(parent)
    , treeView(treeView)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setFocusPolicy(Qt::NoFocus);
}

void BreadcrumbView::updateContents()
{
    clear();
    setRowCount(0);
    setColumnCount(0);
}

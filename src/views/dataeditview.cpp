#include "views/dataeditview.h"

#include <QHeaderView>

#include "app/globalref.h"
#include "settings/options.h"

DataEditView::DataEditView(TreeView *treeView,
                           const commandset::ActionMap &allActions,
                           bool isChildView,
                           QWidget *parent)
    : QTableWidget(0, 2, parent)
    , treeView(treeView)
    , allActions(allActions)
    , isChildView(isChildView)
    , hideChildView(globalref::genOptions
                    && !globalref::genOptions->boolValue(QStringLiteral("InitShowChildPane")))
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
}

void DataEditView::updateContents()
{
    setRowCount(0);
}

void DataEditView::updateUnselectedCells() {}

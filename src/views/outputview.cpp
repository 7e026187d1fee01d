#include "views/outputview.h"

#include "app/globalref.h"
#include "settings/options.h"

OutputView::OutputView(TreeView *treeView, bool isChildView, QWidget *parent)
    : QTextBrowser(parent)
    , treeView(treeView)
    , isChildView(isChildView)
    , hideChildView(globalref::genOptions
                    && !globalref::genOptions->boolValue(QStringLiteral("InitShowChildPane")))
    , showDescendants(globalref::genOptions
                      && globalref::genOptions->boolValue(QStringLiteral("InitShowDescendants")))
{
    setFocusPolicy(Qt::NoFocus);
}

void OutputView::updateContents()
{
    clear();
}

#include "views/titlelistview.h"

#include "app/globalref.h"
#include "settings/options.h"

TitleListView::TitleListView(TreeView *treeView, bool isChildView, QWidget *parent)
    : QTextEdit(parent)
    , treeView(treeView)
    , isChildView(isChildView)
    , hideChildView(globalref::genOptions
                    && !globalref::genOptions->boolValue(QStringLiteral("InitShowChildPane")))
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
}

void TitleListView::updateContents()
{
    clear();
}

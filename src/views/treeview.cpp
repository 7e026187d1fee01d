#include "views/treeview.h"

#include <QHeaderView>

#include "app/globalref.h"
#include "model/treenode.h"
#include "settings/options.h"
#include "views/treemodel.h"
#include "views/treeselection.h"

TreeView::TreeView(TreeModel *model, const commandset::ActionMap &allActions, QWidget *parent)
    : QTreeView(parent)
    , m_allActions(allActions)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->hide();
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    resetModel(model);
    updateTreeGenOptions();
}

void TreeView::resetModel(TreeModel *model)
{
    m_model = model;
    QItemSelectionModel *old = selectionModel();
    setModel(model);
    m_selection = new TreeSelection(model, this);
    setSelectionModel(m_selection);
    if (old && old != m_selection)
        old->deleteLater();
}

void TreeView::updateTreeGenOptions()
{
    const Options *options = globalref::genOptions;
    if (!options)
        return;
    setIndentation(
        int(options->intValue(QStringLiteral("IndentOffset")) * QFontInfo(font()).pixelSize()));
}

bool TreeView::isSpotExpanded(TreeSpot *spot) const
{
    return isExpanded(m_model->indexOf(spot));
}

void TreeView::expandSpot(TreeSpot *spot)
{
    expand(m_model->indexOf(spot));
}

void TreeView::collapseSpot(TreeSpot *spot)
{
    collapse(m_model->indexOf(spot));
}

void TreeView::expandBranch(TreeSpot *spot)
{
    // collapsing first keeps the view from laying out again at every step
    collapseSpot(spot);
    for (TreeSpot *descendant : spot->spotDescendantOnlyGen()) {
        if (!descendant->nodeRef->childList.empty())
            expandSpot(descendant);
    }
    expandSpot(spot);
}

void TreeView::collapseBranch(TreeSpot *spot)
{
    collapseSpot(spot);
    for (TreeSpot *descendant : spot->spotDescendantOnlyGen()) {
        if (!descendant->nodeRef->childList.empty())
            collapseSpot(descendant);
    }
}

#include "views/treemodel.h"

#include <QIcon>

#include "app/globalref.h"
#include "formats/nodeformat.h"
#include "model/treestructure.h"
#include "settings/iconset.h"
#include "settings/options.h"

TreeModel::TreeModel(TreeStructure *structure, QObject *parent)
    : QAbstractItemModel(parent)
    , m_structure(structure)
{}

TreeSpot *TreeModel::spotOf(const QModelIndex &index)
{
    return static_cast<TreeSpot *>(index.internalPointer());
}

QModelIndex TreeModel::indexOf(TreeSpot *spot) const
{
    if (!spot || !spot->parentSpot)
        return QModelIndex();
    return createIndex(spot->row(), 0, spot);
}

TreeSpot *TreeModel::parentSpotOf(const QModelIndex &parent) const
{
    return parent.isValid() ? spotOf(parent) : m_structure->structSpot();
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    TreeSpot *parentSpot = parentSpotOf(parent);
    if (!parentSpot)
        return QModelIndex();
    const auto &children = parentSpot->nodeRef->childList;
    if (row >= int(children.size()))
        return QModelIndex();
    TreeSpot *spot = children[std::size_t(row)]->matchedSpot(parentSpot);
    return spot ? createIndex(row, 0, spot) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    TreeSpot *parentSpot = spotOf(index)->parentSpot;
    if (!parentSpot || !parentSpot->parentSpot)
        return QModelIndex();
    return createIndex(parentSpot->row(), 0, parentSpot);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    TreeSpot *parentSpot = parentSpotOf(parent);
    return parentSpot ? int(parentSpot->nodeRef->childList.size()) : 0;
}

int TreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    TreeNode *node = spotOf(index)->nodeRef;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->title();
    case Qt::DecorationRole: {
        const Options *options = globalref::genOptions;
        if (!globalref::treeIcons
            || (options && !options->boolValue(QStringLiteral("ShowTreeIcons"))))
            return QVariant();
        const QIcon icon = globalref::treeIcons->getIcon(node->formatRef->iconName, true);
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TreeModel::nodeChanged(TreeNode *node)
{
    for (TreeSpot *spot : node->spotRefs) {
        const QModelIndex index = indexOf(spot);
        if (index.isValid())
            emit dataChanged(index, index);
    }
}

void TreeModel::structureReset()
{
    beginResetModel();
    endResetModel();
}

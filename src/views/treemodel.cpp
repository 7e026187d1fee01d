/*
 * Presents the tree of spots to Qt's views. Row numbers come from the child list of the parent's
 * node, and the child's spot under that parent becomes the internal pointer, from which the other
 * methods get back to the data. The structure's own spot is the hidden root and stands behind the
 * invalid index. Renames and drops record undo before they change the structure; a drag leaves its
 * spots in static members for the drop to pick up. After rows have moved, layoutRefresh() brings
 * the indexes held by views back in line.
 */
#include "views/treemodel.h"

#include <algorithm>
#include <unordered_map>

#include <QIcon>
#include <QMimeData>

#include "app/globalref.h"
#include "formats/nodeformat.h"
#include "model/treespotlist.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "settings/iconset.h"
#include "settings/options.h"

TreeModel::TreeModel(TreeStructure *structure, QObject *parent)
    : QAbstractItemModel(parent)
    , m_structure(structure)
{}

// Holds for this model's indexes alone, as each createIndex() call here passes a spot; an invalid
// index gives null.
TreeSpot *TreeModel::spotOf(const QModelIndex &index)
{
    return static_cast<TreeSpot *>(index.internalPointer());
}

QIcon TreeModel::nodeIcon(const TreeNode &node)
{
    const Options *options = globalref::genOptions;
    // Missing options count as icons switched on.
    if (!globalref::treeIcons || !node.formatRef
        || (options && !options->boolValue(QStringLiteral("ShowTreeIcons"))))
        return QIcon();
    return globalref::treeIcons->getIcon(node.formatRef->iconName, true);
}

QModelIndex TreeModel::indexOf(TreeSpot *spot) const
{
    // A spot without a parent is the root, which Qt expects as the invalid index.
    if (!spot || !spot->parentSpot)
        return QModelIndex();
    return createIndex(spot->row(), 0, spot);
}

QModelIndex TreeModel::indexOf(TreeSpot *spot, ChildPositions &positions) const
{
    if (!spot || !spot->parentSpot)
        return QModelIndex();
    return createIndex(positions.row(spot), 0, spot);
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
    // A cloned node has several spots, so the child is asked for the one that belongs to this
    // parent's spot.
    TreeSpot *spot = children[std::size_t(row)]->matchedSpot(parentSpot);
    return spot ? createIndex(row, 0, spot) : QModelIndex();
}

QModelIndex TreeModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    TreeSpot *parentSpot = spotOf(index)->parentSpot;
    // Top-level spots hang from the structure's spot, which has no index of its own, so their
    // parent is the invalid index.
    if (!parentSpot || !parentSpot->parentSpot)
        return QModelIndex();
    return createIndex(parentSpot->row(), 0, parentSpot);
}

int TreeModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children.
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
        const QIcon icon = nodeIcon(*node);
        // A null icon wrapped in a QVariant would still be a valid value, and views would take it
        // for a decoration.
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
           | Qt::ItemIsDropEnabled;
}

std::vector<TreeSpot *> TreeModel::storedDragSpots;
const TreeModel *TreeModel::storedDragModel = nullptr;

QStringList TreeModel::mimeTypes() const
{
    return {QStringLiteral("application/json")};
}

Qt::DropActions TreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QMimeData *TreeModel::mimeData(const QModelIndexList &indexes) const
{
    std::vector<TreeSpot *> spots;
    for (const QModelIndex &index : indexes)
        spots.push_back(spotOf(index));
    const TreeSpotList branches = TreeSpotList(spots).branchSpots();
    // The JSON describes nodes, but a move must later delete the very spots that were dragged, so
    // these are kept beside it. storedDragModel lets the drop tell whether the drag began in the
    // same model.
    storedDragSpots.assign(branches.begin(), branches.end());
    storedDragModel = this;
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("application/json"),
                  clipboardDocument(*m_structure, branches.relatedNodes()));
    return mime;
}

bool TreeModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    TreeNode *target = parent.isValid() ? spotOf(parent)->nodeRef : m_structure;
    // A move from another model is handled as a copy here, since its spots are not in this
    // structure.
    const bool move = action == Qt::MoveAction && storedDragModel == this;
    std::unique_ptr<TreeStructure> dropped
        = structFromClipboard(data->data(QStringLiteral("application/json")));
    if (!dropped)
        return false;
    // Empty for a copy, so the loops over it below do nothing and undo covers the target alone.
    const std::vector<TreeSpot *> dragged = move ? storedDragSpots : std::vector<TreeSpot *>();
    if (move) {
        // A target found among the dragged nodes would mean moving a branch into itself.
        if (dropped->nodeDict.contains(target->uId) && target != m_structure)
            return false;
        // A negative row is a drop onto the target and not between its children. It is refused if
        // the target already holds one of the dragged top nodes; with a row given, the move may
        // reorder siblings.
        if (row < 0) {
            for (const TreeNode *top : dropped->childList) {
                if (target->hasChild(m_structure->nodeDict.value(top->uId)))
                    return false;
            }
        }
    }
    // Undo needs the target and the old parents, recorded before a child list changes. Sorting by
    // address serves only to bring duplicates together for unique().
    std::vector<TreeNode *> parents{target};
    for (TreeSpot *spot : dragged)
        parents.push_back(spot->parentSpot->nodeRef);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    if (m_structure->undoList)
        ChildListUndo::record(*m_structure->undoList, parents, false,
                              m_structure->treeFormats.get());
    if (move) {
        int removedBefore = 0;
        for (TreeSpot *spot : dragged) {
            if (row >= 0 && spot->parentSpot->nodeRef == target
                && target->childIndex(spot->nodeRef) < row)
                ++removedBefore;
            m_structure->deleteNodeSpot(spot);
        }
        row -= removedBefore;
        // a moved node that is cloned elsewhere stays that same node
        dropped->replaceClonedBranches(m_structure);
    } else {
        dropped->replaceDuplicateIds(m_structure->nodeDict);
    }
    m_structure->addNodesFromStruct(*dropped, target, row);
    // The drag is used up: dropping the same data again would count as a copy.
    storedDragSpots.clear();
    storedDragModel = nullptr;
    return true;
}

bool TreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return QAbstractItemModel::setData(index, value, role);
    if (!index.isValid())
        return false;
    TreeNode *node = spotOf(index)->nodeRef;
    // Recorded before the change so that it holds the old data, and taken back below if the title
    // stays the same. Renaming "Tea" to "Tea" thus leaves no undo step, emits nothing and returns
    // false.
    UndoBase *entry
        = m_structure->undoList ? DataUndo::record(*m_structure->undoList, {node}) : nullptr;
    const QString before = node->title();
    if (node->setTitle(value.toString()) && node->title() != before) {
        emit dataChanged(index, index);
        emit treeModified(true, false);
        return true;
    }
    if (entry)
        m_structure->undoList->removeLastUndo(entry);
    return false;
}

// A cloned node appears in several places, so each of its spots that has an index is reported.
void TreeModel::nodeChanged(TreeNode *node)
{
    for (TreeSpot *spot : node->spotRefs) {
        const QModelIndex index = indexOf(spot);
        if (index.isValid())
            emit dataChanged(index, index);
    }
}

void TreeModel::layoutRefresh()
{
    // Qt requires this order: announce, exchange the persistent indexes, then report the change.
    emit layoutAboutToBeChanged();
    const QModelIndexList old = persistentIndexList();
    // rows and validity are worked out once per parent and spot, so a change
    // among many siblings costs a pass over them and not a search per index
    ChildPositions positions;
    QModelIndexList updated;
    updated.reserve(old.size());
    for (const QModelIndex &index : old) {
        // The old row numbers may be stale, but the internal pointer still names the spot. It is
        // dereferenced even for a removed spot, so spot objects must still exist when this runs.
        TreeSpot *spot = spotOf(index);
        if (!spot->parentSpot || !positions.isValid(spot)) {
            // The two lists are matched by position, so a spot that is gone needs an invalid index
            // in its place and cannot just be skipped.
            updated.append(QModelIndex());
            continue;
        }
        updated.append(
            createIndex(positions.indexOf(spot->parentSpot->nodeRef, spot->nodeRef), 0, spot));
    }
    changePersistentIndexList(old, updated);
    emit layoutChanged();
}

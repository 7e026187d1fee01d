#pragma once

#include <vector>

#include <QAbstractItemModel>
#include <QIcon>

class ChildPositions;
class TreeNode;
class TreeSpot;
class TreeStructure;

// The item model that every tree view of one document shares: one row per
// spot, one column, the spot as each index's internal pointer.
class TreeModel final : public QAbstractItemModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeModel)

public:
    explicit TreeModel(TreeStructure *structure, QObject *parent = nullptr);

    TreeStructure *treeStructure() const { return m_structure; }
    static TreeSpot *spotOf(const QModelIndex &index);
    // the node's type icon, or none when tree icons are off
    static QIcon nodeIcon(const TreeNode &node);
    QModelIndex indexOf(TreeSpot *spot) const;
    // for many spots while the tree does not change
    QModelIndex indexOf(TreeSpot *spot, ChildPositions &positions) const;

    QModelIndex
    index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data,
                      Qt::DropAction action,
                      int row,
                      int column,
                      const QModelIndex &parent) override;

    // the drag in progress, which may end in another window or document
    static std::vector<TreeSpot *> storedDragSpots;
    static const TreeModel *storedDragModel;

    // Tells the views that every spot of the node needs repainting.
    void nodeChanged(TreeNode *node);
    // Rows moved, came or went: every view's indexes follow their spots, so
    // selections and expansion survive the change (removed spots drop out).
    void layoutRefresh();

signals:
    void treeModified(bool setModified, bool otherTrees);

private:
    TreeSpot *parentSpotOf(const QModelIndex &parent) const;

    TreeStructure *m_structure;
};

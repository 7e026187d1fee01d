#pragma once

#include <QAbstractItemModel>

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
    QModelIndex indexOf(TreeSpot *spot) const;

    QModelIndex
    index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Tells the views that every spot of the node needs repainting.
    void nodeChanged(TreeNode *node);
    // The structure changed in ways a view cannot follow row by row.
    void structureReset();

signals:
    void treeModified(bool setModified, bool otherTrees);

private:
    TreeSpot *parentSpotOf(const QModelIndex &parent) const;

    TreeStructure *m_structure;
};

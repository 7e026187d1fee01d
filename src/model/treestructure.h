#pragma once

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "formats/treeformats.h"
#include "model/nodedict.h"
#include "model/treenode.h"

class UndoRedoList;

// The whole document: a node whose children are the top-level nodes, plus the
// node dictionary and the type collection.
class TreeStructure : public TreeNode
{
    Q_DECLARE_TR_FUNCTIONS(treestructure)

public:
    TreeStructure(std::shared_ptr<NodeArena> arena, std::unique_ptr<TreeFormats> formats);
    ~TreeStructure() override;

    static std::unique_ptr<TreeStructure> createDefault(bool addSpots = true);
    static std::unique_ptr<TreeStructure> createEmpty();
    // The given nodes themselves become the top level; their arena is shared.
    static std::unique_ptr<TreeStructure> fromTopNodes(const std::vector<TreeNode *> &topNodes,
                                                       bool addSpots = true);

    NodeDict nodeDict;
    std::unique_ptr<TreeFormats> treeFormats;
    TreeNode *fileInfoNode = nullptr;
    bool mathZeroBlanks = true;
    std::vector<TreeNode *> childRefErrorNodes;
    // made by the document's control, which knows the selection and the modified flag
    std::unique_ptr<UndoRedoList> undoList;
    std::unique_ptr<UndoRedoList> redoList;

    const std::shared_ptr<NodeArena> &sharedArena() const { return m_arena; }

    std::vector<TreeNode *> descendantGen() override;
    void purgeOldFieldData();
    void addNodeDictRef(TreeNode *node);
    void removeNodeDictRef(TreeNode *node);
    void rebuildNodeDict();
    void deleteNodeSpot(TreeSpot *spot);
    // The same as deleting each in turn; none may lie inside another's branch.
    void deleteNodeSpots(const std::vector<TreeSpot *> &spots);
    TreeSpot *structSpot() const;
    std::vector<TreeSpot *> rootSpots() const;
    TreeSpot *spotById(const QString &spotId) const;
    bool usesType(const QString &typeName) const;
    void replaceDuplicateIds(const NodeDict &otherDict);
    void addNodesFromStruct(TreeStructure &other, TreeNode *parent, int position = -1);
    void createFileInfoNode();
    // Recomputes every math field in dependency order; true when a value changed.
    bool updateAllMathFields();
    // Edits note what they touch, so that the next recalculation can stay
    // around the change instead of walking a whole big document.
    void noteChildListChange(TreeNode *parent);
    void noteNodeChange(TreeNode *node);
    void noteAllChanged();
    // Recalculates around the noted changes, or everything when nothing (or
    // everything) was noted, and forgets them; true when a value changed.
    bool updateChangedMathFields();
    bool hasNotedChanges() const
    {
        return m_allChanged || !m_changedParents.empty() || !m_changedNodes.empty()
               || !m_movedNodes.empty();
    }

    // The copy of the type collection that the configuration dialog edits.
    TreeFormats *getConfigDialogFormats(bool forceReset = false);
    // Makes the edited copy the document's types. The undo entry for it comes
    // with the undo lists; returns false when there is no copy, or when the
    // equations now read each other in a circle (then circularMath is set, the
    // types are applied but field renames and cleared math values wait for
    // the next apply).
    bool applyConfigDialogFormats(bool *circularMath = nullptr);
    std::unique_ptr<TreeFormats> configDialogFormats;

private:
    void dropBranchSpots(TreeNode *node);

    std::shared_ptr<NodeArena> m_arena;
    std::vector<TreeNode *> m_changedParents;
    std::vector<TreeNode *> m_changedNodes;
    std::vector<TreeNode *> m_movedNodes;
    bool m_allChanged = false;
};

#pragma once

#include <memory>
#include <vector>

#include <QByteArray>

class TreeNode;
class TreeSpot;
class TreeStructure;
class UndoRedoList;

// The clipboard and drag form of copied branches: a document text holding the
// branches, their types and the generic families those types belong to.
QByteArray clipboardDocument(const TreeStructure &document,
                             const std::vector<TreeNode *> &branches);
// The branches of a clipboard document as a structure without spots; none
// when the text is not a document.
std::unique_ptr<TreeStructure> structFromClipboard(const QByteArray &text);
// Tab-indented titles of the branches, for the selection buffer.
QString clipboardTitleText(const std::vector<TreeNode *> &branches);

// Spots in tree order with the structure-editing operations. Each operation
// records its undo entry before it changes anything.
class TreeSpotList : public std::vector<TreeSpot *>
{
public:
    TreeSpotList() = default;
    explicit TreeSpotList(std::vector<TreeSpot *> spots, bool sort = true);

    std::vector<TreeNode *> relatedNodes() const;
    // The listed spots without a listed ancestor spot.
    TreeSpotList branchSpots() const;

    // Pastes return false, with nothing changed and no undo entry, when the
    // clipboard text is no document or the paste is not allowed.
    bool pasteChild(TreeStructure &structure, UndoRedoList &undo, const QByteArray &clip) const;
    bool pasteSibling(TreeStructure &structure,
                      UndoRedoList &undo,
                      const QByteArray &clip,
                      bool insertBefore = true) const;
    bool
    pasteCloneChild(TreeStructure &structure, UndoRedoList &undo, const QByteArray &clip) const;
    bool pasteCloneSibling(TreeStructure &structure,
                           UndoRedoList &undo,
                           const QByteArray &clip,
                           bool insertBefore = true) const;

    std::vector<TreeSpot *> addChild(TreeStructure &structure, UndoRedoList &undo) const;
    std::vector<TreeSpot *>
    insertSibling(TreeStructure &structure, UndoRedoList &undo, bool insertBefore = true) const;
    // Returns the spot to select afterwards, or none.
    TreeSpot *deleteSpots(TreeStructure &structure, UndoRedoList &undo) const;
    std::vector<TreeSpot *> indent(TreeStructure &structure, UndoRedoList &undo) const;
    std::vector<TreeSpot *> unindent(TreeStructure &structure, UndoRedoList &undo) const;
    std::vector<TreeSpot *>
    move(TreeStructure &structure, UndoRedoList &undo, bool up = true) const;
    std::vector<TreeSpot *>
    moveToEnd(TreeStructure &structure, UndoRedoList &undo, bool first = true) const;
};

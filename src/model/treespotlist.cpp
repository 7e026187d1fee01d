#include "model/treespotlist.h"

#include <algorithm>
#include <unordered_set>

#include <QStringList>

#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "model/undo.h"

namespace {

std::vector<TreeNode *> uniqueNodes(const std::vector<TreeNode *> &nodes)
{
    std::vector<TreeNode *> result;
    std::unordered_set<const TreeNode *> seen;
    for (TreeNode *node : nodes) {
        if (seen.insert(node).second)
            result.push_back(node);
    }
    return result;
}

std::vector<TreeNode *> parentNodes(const std::vector<TreeSpot *> &spots)
{
    std::vector<TreeNode *> parents;
    for (const TreeSpot *spot : spots)
        parents.push_back(spot->parentSpot->nodeRef);
    return uniqueNodes(parents);
}

} // namespace

QByteArray clipboardDocument(const TreeStructure &document, const std::vector<TreeNode *> &branches)
{
    std::unique_ptr<TreeStructure> copy = TreeStructure::fromTopNodes(branches, false);
    TreeFormats &formats = *copy->treeFormats;
    QStringList generics;
    for (const NodeFormat *format : formats.formats()) {
        if (!format->genericType.isEmpty() && !generics.contains(format->genericType))
            generics.append(format->genericType);
    }
    const TreeFormats &own = *document.treeFormats;
    for (const QString &name : qAsConst(generics)) {
        const NodeFormat *generic = own.formatByName(name);
        if (!generic)
            continue;
        std::vector<const NodeFormat *> family{generic};
        family.insert(family.end(), generic->derivedTypes.begin(), generic->derivedTypes.end());
        for (const NodeFormat *format : family) {
            if (formats.contains(format->name))
                continue;
            auto added = std::make_unique<NodeFormat>(format->name, &formats);
            added->copySettings(*format);
            formats.addFormat(std::move(added));
        }
    }
    formats.updateDerivedRefs();
    QByteArray text = DocumentFile::toText(*copy, DocumentExtras(), 0);
    // the copy shares the document's nodes: hand them back untouched
    copy->childList.clear();
    return text;
}

std::unique_ptr<TreeStructure> structFromClipboard(const QByteArray &text)
{
    if (text.isEmpty())
        return nullptr;
    DocumentReadResult result = DocumentFile::readBytes(text, false);
    return std::move(result.structure);
}

QString clipboardTitleText(const std::vector<TreeNode *> &branches)
{
    QStringList lines;
    for (TreeNode *node : branches)
        lines += node->exportTitleText();
    return lines.join(QLatin1Char('\n'));
}

TreeSpotList::TreeSpotList(std::vector<TreeSpot *> spots, bool sort)
    : std::vector<TreeSpot *>(std::move(spots))
{
    if (sort && size() > 1) {
        std::vector<std::pair<std::vector<int>, TreeSpot *>> keyed;
        keyed.reserve(size());
        for (TreeSpot *spot : *this)
            keyed.emplace_back(spot->sortKey(), spot);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            (*this)[i] = keyed[i].second;
    }
}

std::vector<TreeNode *> TreeSpotList::relatedNodes() const
{
    std::vector<TreeNode *> nodes;
    for (const TreeSpot *spot : *this)
        nodes.push_back(spot->nodeRef);
    return uniqueNodes(nodes);
}

TreeSpotList TreeSpotList::branchSpots() const
{
    const std::unordered_set<const TreeSpot *> listed(begin(), end());
    TreeSpotList result;
    for (TreeSpot *spot : *this) {
        bool inner = false;
        for (const TreeSpot *up = spot->parentSpot; up && !inner; up = up->parentSpot)
            inner = listed.count(up) > 0;
        if (!inner)
            result.push_back(spot);
    }
    return result;
}

bool TreeSpotList::pasteChild(TreeStructure &structure,
                              UndoRedoList &undo,
                              const QByteArray &clip) const
{
    std::vector<TreeNode *> targets = relatedNodes();
    if (targets.empty())
        targets.push_back(&structure);
    UndoBase *entry = ChildListUndo::record(undo, targets, false, structure.treeFormats.get());
    for (TreeNode *target : targets) {
        std::unique_ptr<TreeStructure> pasted = structFromClipboard(clip);
        if (!pasted) {
            undo.removeLastUndo(entry);
            return false;
        }
        pasted->replaceDuplicateIds(structure.nodeDict);
        structure.addNodesFromStruct(*pasted, target);
    }
    return true;
}

bool TreeSpotList::pasteSibling(TreeStructure &structure,
                                UndoRedoList &undo,
                                const QByteArray &clip,
                                bool insertBefore) const
{
    UndoBase *entry
        = ChildListUndo::record(undo, parentNodes(*this), false, structure.treeFormats.get());
    for (TreeSpot *spot : *this) {
        std::unique_ptr<TreeStructure> pasted = structFromClipboard(clip);
        if (!pasted) {
            undo.removeLastUndo(entry);
            return false;
        }
        pasted->replaceDuplicateIds(structure.nodeDict);
        TreeNode *parent = spot->parentSpot->nodeRef;
        const int pos = parent->childIndex(spot->nodeRef) + (insertBefore ? 0 : 1);
        structure.addNodesFromStruct(*pasted, parent, pos);
    }
    return true;
}

namespace {

// The document's own nodes named by the clipboard's top nodes, or nothing when
// any of them is not in this document.
std::vector<TreeNode *> cloneSources(const TreeStructure &structure, const QByteArray &clip)
{
    std::unique_ptr<TreeStructure> pasted = structFromClipboard(clip);
    if (!pasted || pasted->childList.empty())
        return {};
    std::vector<TreeNode *> clones;
    for (const TreeNode *top : pasted->childList) {
        TreeNode *own = structure.nodeDict.value(top->uId);
        if (!own)
            return {};
        clones.push_back(own);
    }
    return clones;
}

bool clonesAllowed(const std::vector<TreeNode *> &clones, const std::vector<TreeNode *> &targets)
{
    for (TreeNode *target : targets) {
        const std::vector<TreeNode *> ancestors = target->ancestors();
        for (TreeNode *clone : clones) {
            if (clone == target || target->hasChild(clone)
                || std::find(ancestors.begin(), ancestors.end(), clone) != ancestors.end())
                return false;
        }
    }
    return true;
}

} // namespace

bool TreeSpotList::pasteCloneChild(TreeStructure &structure,
                                   UndoRedoList &undo,
                                   const QByteArray &clip) const
{
    const std::vector<TreeNode *> clones = cloneSources(structure, clip);
    if (clones.empty())
        return false;
    std::vector<TreeNode *> targets = relatedNodes();
    if (targets.empty())
        targets.push_back(&structure);
    if (!clonesAllowed(clones, targets))
        return false;
    ChildListUndo::record(undo, targets);
    for (TreeNode *target : targets) {
        for (TreeNode *clone : clones) {
            target->childList.push_back(clone);
            clone->addSpotRef(target);
        }
    }
    return true;
}

bool TreeSpotList::pasteCloneSibling(TreeStructure &structure,
                                     UndoRedoList &undo,
                                     const QByteArray &clip,
                                     bool insertBefore) const
{
    const std::vector<TreeNode *> clones = cloneSources(structure, clip);
    if (clones.empty() || empty())
        return false;
    const std::vector<TreeNode *> parents = parentNodes(*this);
    if (parents.size() != size() || !clonesAllowed(clones, parents))
        return false;
    ChildListUndo::record(undo, parents);
    for (TreeSpot *spot : *this) {
        TreeNode *parent = spot->parentSpot->nodeRef;
        int pos = parent->childIndex(spot->nodeRef) + (insertBefore ? 0 : 1);
        for (TreeNode *clone : clones)
            parent->childList.insert(parent->childList.begin() + pos++, clone);
        for (TreeNode *clone : clones)
            clone->addSpotRef(parent);
    }
    return true;
}

std::vector<TreeSpot *> TreeSpotList::addChild(TreeStructure &structure, UndoRedoList &undo) const
{
    std::vector<TreeSpot *> targets(begin(), end());
    if (targets.empty())
        targets.push_back(structure.structSpot());
    std::vector<TreeNode *> nodes;
    for (const TreeSpot *spot : targets)
        nodes.push_back(spot->nodeRef);
    ChildListUndo::record(undo, uniqueNodes(nodes));
    std::vector<TreeSpot *> added;
    for (TreeSpot *target : targets) {
        TreeNode *node = target->nodeRef->addNewChild(&structure);
        if (TreeSpot *spot = node->matchedSpot(target))
            added.push_back(spot);
    }
    return added;
}

std::vector<TreeSpot *>
TreeSpotList::insertSibling(TreeStructure &structure, UndoRedoList &undo, bool insertBefore) const
{
    ChildListUndo::record(undo, parentNodes(*this));
    std::vector<TreeSpot *> added;
    for (TreeSpot *spot : *this) {
        TreeNode *node
            = spot->parentSpot->nodeRef->addNewChild(&structure, spot->nodeRef, insertBefore);
        if (TreeSpot *newSpot = node->matchedSpot(spot->parentSpot))
            added.push_back(newSpot);
    }
    return added;
}

TreeSpot *TreeSpotList::deleteSpots(TreeStructure &structure, UndoRedoList &undo) const
{
    const TreeSpotList targets = branchSpots();
    if (targets.empty())
        return nullptr;
    const std::unordered_set<const TreeSpot *> removed(targets.begin(), targets.end());
    auto survives = [&removed, &structure](TreeSpot *spot) {
        if (!spot || spot == structure.structSpot())
            return false;
        for (const TreeSpot *up = spot; up; up = up->parentSpot) {
            if (removed.count(up))
                return false;
        }
        return true;
    };
    TreeSpot *next = nullptr;
    for (TreeSpot *spot : targets) {
        if (survives(spot->nextSiblingSpot())) {
            next = spot->nextSiblingSpot();
            break;
        }
    }
    for (std::size_t i = 0; !next && i < targets.size(); ++i) {
        if (survives(targets[i]->prevSiblingSpot()))
            next = targets[i]->prevSiblingSpot();
    }
    for (std::size_t i = 0; !next && i < targets.size(); ++i) {
        if (survives(targets[i]->parentSpot))
            next = targets[i]->parentSpot;
    }
    ChildListUndo::record(undo, parentNodes(targets));
    for (TreeSpot *spot : targets)
        structure.deleteNodeSpot(spot);
    return next;
}

std::vector<TreeSpot *> TreeSpotList::indent(TreeStructure &, UndoRedoList &undo) const
{
    std::vector<TreeNode *> involved;
    for (const TreeSpot *spot : *this) {
        involved.push_back(spot->parentSpot->nodeRef);
        if (const TreeSpot *prev = spot->prevSiblingSpot())
            involved.push_back(prev->nodeRef);
    }
    ChildListUndo::record(undo, uniqueNodes(involved));
    std::vector<TreeSpot *> moved;
    for (TreeSpot *spot : *this) {
        TreeSpot *prev = spot->prevSiblingSpot();
        // a clone already under the new parent would appear there twice
        if (!prev || prev->nodeRef->hasChild(spot->nodeRef))
            continue;
        spot->nodeRef->changeParent(spot->parentSpot, prev);
        moved.push_back(spot);
    }
    return moved;
}

std::vector<TreeSpot *> TreeSpotList::unindent(TreeStructure &, UndoRedoList &undo) const
{
    std::vector<TreeNode *> involved;
    for (const TreeSpot *spot : *this) {
        involved.push_back(spot->parentSpot->nodeRef);
        if (spot->parentSpot->parentSpot)
            involved.push_back(spot->parentSpot->parentSpot->nodeRef);
    }
    ChildListUndo::record(undo, uniqueNodes(involved));
    std::vector<TreeSpot *> moved;
    for (auto it = rbegin(); it != rend(); ++it) {
        TreeSpot *spot = *it;
        TreeSpot *parent = spot->parentSpot;
        TreeSpot *grand = parent ? parent->parentSpot : nullptr;
        if (!grand || grand->nodeRef->hasChild(spot->nodeRef))
            continue;
        const int pos = grand->nodeRef->childIndex(parent->nodeRef) + 1;
        spot->nodeRef->changeParent(parent, grand, pos);
        moved.push_back(spot);
    }
    std::reverse(moved.begin(), moved.end());
    return moved;
}

std::vector<TreeSpot *> TreeSpotList::move(TreeStructure &, UndoRedoList &undo, bool up) const
{
    ChildListUndo::record(undo, parentNodes(*this));
    auto step = [](TreeSpot *spot, bool upward) {
        auto &siblings = spot->parentSpot->nodeRef->childList;
        const int pos = spot->parentSpot->nodeRef->childIndex(spot->nodeRef);
        const int target = upward ? pos - 1 : pos + 1;
        if (pos < 0 || target < 0 || target >= int(siblings.size()))
            return;
        std::swap(siblings[std::size_t(pos)], siblings[std::size_t(target)]);
    };
    if (up) {
        for (TreeSpot *spot : *this)
            step(spot, true);
    } else {
        for (auto it = rbegin(); it != rend(); ++it)
            step(*it, false);
    }
    return std::vector<TreeSpot *>(begin(), end());
}

std::vector<TreeSpot *>
TreeSpotList::moveToEnd(TreeStructure &, UndoRedoList &undo, bool first) const
{
    ChildListUndo::record(undo, parentNodes(*this));
    auto place = [](TreeSpot *spot, bool front) {
        auto &siblings = spot->parentSpot->nodeRef->childList;
        const int pos = spot->parentSpot->nodeRef->childIndex(spot->nodeRef);
        if (pos < 0)
            return;
        TreeNode *node = siblings[std::size_t(pos)];
        siblings.erase(siblings.begin() + pos);
        if (front)
            siblings.insert(siblings.begin(), node);
        else
            siblings.push_back(node);
    };
    if (first) {
        for (auto it = rbegin(); it != rend(); ++it)
            place(*it, true);
    } else {
        for (TreeSpot *spot : *this)
            place(spot, false);
    }
    return std::vector<TreeSpot *>(begin(), end());
}

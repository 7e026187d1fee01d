/*
 * Edits a tree in which one node can show at several places: a node holds a child list and its
 * spots, and a spot links to its node and to its parent spot. An operation works out which nodes'
 * child lists will change, hands them to ChildListUndo, then edits lists and spot links together.
 * Pastes go through structFromClipboard, and clone pastes use its result just to find nodes
 * already in the document. Indent and unindent work on whole sibling groups when no listed node is
 * cloned, and spot by spot otherwise. Operations on siblings, moves and deletion need spots that
 * have a parent.
 */
#include "model/treespotlist.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <QStringList>

#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "model/undo.h"

namespace {

// The first occurrence of a node fixes its place in the result, so A, B, A gives A, B. The set
// only answers whether a node was seen; its own order is never used.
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

// Needs spots with a parent spot, so the structure's own spot must not be passed. Siblings share a
// parent, which then appears once in the result.
std::vector<TreeNode *> parentNodes(const std::vector<TreeSpot *> &spots)
{
    std::vector<TreeNode *> parents;
    for (const TreeSpot *spot : spots)
        parents.push_back(spot->parentSpot->nodeRef);
    return uniqueNodes(parents);
}

// Counts the steps up to the spot without a parent: that spot has depth 0, its children 1, their
// children 2.
int depthOf(const TreeSpot *spot)
{
    int depth = 0;
    for (; spot->parentSpot; spot = spot->parentSpot)
        ++depth;
    return depth;
}

// Listed spots of one parent spot.
struct SiblingGroup
{
    TreeSpot *parentSpot;
    // Depth of the parent spot itself, one less than that of the listed children.
    int depth;
    // Used for membership tests only; the order of the children comes from the parent's child
    // list.
    std::unordered_set<const TreeNode *> nodes;
};

// The spots by parent spot, deeper parents first, when the node of every spot
// appears once in the whole tree: a node then stands for its spot, and moving
// all of a parent's listed children together does what moving them one by one
// in tree order does. Deeper parents go first because the one-by-one order
// deals with a node's children before later siblings move in under it.
// Empty when some node has clones or is listed twice.
std::vector<SiblingGroup> singleSpotGroups(const std::vector<TreeSpot *> &spots)
{
    // An empty input also gives an empty result. Callers then fall through to their spot-by-spot
    // loop, which has nothing to do.
    std::vector<SiblingGroup> groups;
    std::unordered_map<const TreeSpot *, std::size_t> byParent;
    for (TreeSpot *spot : spots) {
        if (spot->nodeRef->spotRefs.size() != 1 || !spot->parentSpot)
            return {};
        // The size taken here is the index the new group is about to get. When the parent is
        // already known, emplace changes nothing and found gives its existing index. Indexes stay
        // valid while the vector grows, which references would not.
        const auto [found, added] = byParent.emplace(spot->parentSpot, groups.size());
        if (added)
            groups.push_back({spot->parentSpot, depthOf(spot->parentSpot), {}});
        if (!groups[found->second].nodes.insert(spot->nodeRef).second)
            return {};
    }
    // Groups found at depths 1, 3, 2 come out as 3, 2, 1; groups of equal depth keep the order in
    // which they were first met.
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const SiblingGroup &a, const SiblingGroup &b) { return a.depth > b.depth; });
    return groups;
}

// Gives the moved spots back in the order of the caller's list, since the groups were worked
// through by depth instead.
std::vector<TreeSpot *> listedIn(const std::vector<TreeSpot *> &spots,
                                 const std::unordered_set<const TreeSpot *> &chosen)
{
    std::vector<TreeSpot *> result;
    for (TreeSpot *spot : spots) {
        if (chosen.count(spot))
            result.push_back(spot);
    }
    return result;
}

// Each listed child goes under the nearest sibling before it that stays.
std::vector<TreeSpot *> indentGroups(const std::vector<TreeSpot *> &spots,
                                     const std::vector<SiblingGroup> &groups)
{
    std::unordered_set<const TreeSpot *> moved;
    for (const SiblingGroup &group : groups) {
        TreeNode *parent = group.parentSpot->nodeRef;
        std::vector<TreeNode *> kept;
        kept.reserve(parent->childList.size());
        // Starts out null for each parent, because children can only go under a sibling from the
        // same list.
        TreeNode *target = nullptr;
        for (TreeNode *child : parent->childList) {
            // A listed first child has no sibling before it, so it stays and becomes the target
            // itself. With A, B, C, D and B, C listed, A takes B and C and the list becomes A, D;
            // with A and B listed, A stays and takes B.
            if (!target || !group.nodes.count(child)) {
                kept.push_back(child);
                target = child;
                continue;
            }
            // The first spot is the only one here, as singleSpotGroups rejects nodes with more.
            TreeSpot *spot = child->spotRefs[0];
            target->childList.push_back(child);
            // The target was not necessarily listed, so it may have several spots; the one
            // belonging to this parent spot must become the new parent.
            spot->parentSpot = target->matchedSpot(group.parentSpot);
            // a cloned new parent shows the node at each of its places
            if (target->spotRefs.size() > 1)
                child->addSpotRef(target);
            moved.insert(spot);
        }
        // Replaced after the loop, which still walks the old list. The children moved above went
        // into the target's list, not this one.
        parent->childList = std::move(kept);
    }
    return listedIn(spots, moved);
}

// The listed children follow their parent in the grandparent's list, in their
// order. The lists that receive nodes are rebuilt once per depth.
std::vector<TreeSpot *> unindentGroups(const std::vector<TreeSpot *> &spots,
                                       const std::vector<SiblingGroup> &groups)
{
    std::unordered_set<const TreeSpot *> moved;
    for (std::size_t i = 0; i < groups.size();) {
        const int depth = groups[i].depth;
        // Receiving node, then old parent, then the children that left that parent. Keying by old
        // parent lets the merge below place each batch right behind the node it came from.
        std::unordered_map<TreeNode *,
                           std::unordered_map<const TreeNode *, std::vector<TreeNode *>>>
            arrivals;
        std::vector<TreeNode *> receivers;
        // Takes all groups of one depth before any receiving list is rebuilt. A node that rises
        // into a shallower parent is not among that parent's listed nodes, so a later round does
        // not lift it a second time.
        for (; i < groups.size() && groups[i].depth == depth; ++i) {
            const SiblingGroup &group = groups[i];
            TreeSpot *grand = group.parentSpot->parentSpot;
            // The parent is the topmost spot, so its children have nowhere to rise to and stay out
            // of the result.
            if (!grand)
                continue;
            TreeNode *parent = group.parentSpot->nodeRef;
            std::vector<TreeNode *> kept;
            std::vector<TreeNode *> leaving;
            // Splits the list in two while keeping the order within each part.
            for (TreeNode *child : parent->childList)
                (group.nodes.count(child) ? leaving : kept).push_back(child);
            parent->childList = std::move(kept);
            for (TreeNode *node : leaving) {
                node->spotRefs[0]->parentSpot = grand;
                moved.insert(node->spotRefs[0]);
            }
            auto &lists = arrivals[grand->nodeRef];
            // Must be tested before the batch is stored below, or the receiver would never be
            // noted and its new children would be lost from the tree.
            if (lists.empty())
                receivers.push_back(grand->nodeRef);
            lists[parent] = std::move(leaving);
        }
        for (TreeNode *receiver : receivers) {
            const auto &lists = arrivals[receiver];
            std::vector<TreeNode *> merged;
            merged.reserve(receiver->childList.size());
            // With P, Q in the receiver, x and y leaving P and z leaving Q, the merged list is P,
            // x, y, Q, z.
            for (TreeNode *child : receiver->childList) {
                merged.push_back(child);
                const auto found = lists.find(child);
                if (found != lists.end())
                    merged.insert(merged.end(), found->second.begin(), found->second.end());
            }
            receiver->childList = std::move(merged);
        }
    }
    return listedIn(spots, moved);
}

} // namespace

// Builds a temporary structure around the branches, adds the related types from the document, and
// turns it into text. The document's own formats are only read.
QByteArray clipboardDocument(const TreeStructure &document, const std::vector<TreeNode *> &branches)
{
    std::unique_ptr<TreeStructure> copy = TreeStructure::fromTopNodes(branches, false);
    TreeFormats &formats = *copy->treeFormats;
    QStringList generics;
    // The names are gathered first because the loop below adds formats to the very collection
    // walked here.
    for (const NodeFormat *format : formats.formats()) {
        if (!format->genericType.isEmpty() && !generics.contains(format->genericType))
            generics.append(format->genericType);
    }
    const TreeFormats &own = *document.treeFormats;
    for (const QString &name : qAsConst(generics)) {
        const NodeFormat *generic = own.formatByName(name);
        // A generic name that the document does not define adds nothing.
        if (!generic)
            continue;
        std::vector<const NodeFormat *> family{generic};
        family.insert(family.end(), generic->derivedTypes.begin(), generic->derivedTypes.end());
        for (const NodeFormat *format : family) {
            // Types that came with the branches are kept as they are; just the absent members of
            // the family are added.
            if (formats.contains(format->name))
                continue;
            auto added = std::make_unique<NodeFormat>(format->name, &formats);
            added->copySettings(*format);
            formats.addFormat(std::move(added));
        }
    }
    // Run once after the additions, so that the links between generic and derived types can take
    // in the whole families.
    formats.updateDerivedRefs();
    QByteArray text = DocumentFile::toText(*copy, DocumentExtras(), 0);
    // the copy shares the document's nodes: hand them back untouched
    copy->childList.clear();
    return text;
}

// Each call parses the text anew and hands the caller a structure of its own. Callers must test
// for null before using it.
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
    // An unsorted list keeps the given order, and fewer than two spots need no sorting.
    if (!sort || size() < 2)
        return;
    ChildPositions positions;
    // Selections mostly arrive in tree order: checking neighbours, by row alone
    // when they share a parent, costs less than building and sorting keys.
    bool inOrder = true;
    // Comparing neighbours is enough to prove the whole list ordered, and the loop ends at the
    // first pair that is not. Equal neighbours, such as a spot listed twice, count as ordered.
    for (std::size_t i = 1; inOrder && i < size(); ++i) {
        const TreeSpot *before = (*this)[i - 1];
        const TreeSpot *after = (*this)[i];
        if (before->parentSpot && before->parentSpot == after->parentSpot)
            inOrder = positions.row(before) <= positions.row(after);
        else
            inOrder = !(positions.sortKey(after) < positions.sortKey(before));
    }
    if (!inOrder) {
        // Computes each key once instead of in every comparison. Keys compare number by number and
        // a shorter prefix comes first, so {0, 2} precedes {0, 2, 1}, which precedes {1}.
        std::vector<std::pair<std::vector<int>, TreeSpot *>> keyed;
        keyed.reserve(size());
        for (TreeSpot *spot : *this)
            keyed.emplace_back(positions.sortKey(spot), spot);
        // Compares keys alone, so that pointer values never decide the order; equal keys keep
        // their given order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            (*this)[i] = keyed[i].second;
    }
}

// A node listed at several of its spots appears once, in the place of its first listed spot.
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
        // Starts at the parent, so a spot does not count as its own ancestor. With A, its child B
        // and B's child C, listing A and C keeps A alone, even though B is not listed.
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
    // With nothing listed, the branches go to the top level of the structure.
    if (targets.empty())
        targets.push_back(&structure);
    // The entry is kept so that a failed parse can take it back. The formats go into the record
    // too, because a clipboard document carries types of its own.
    UndoBase *entry = ChildListUndo::record(undo, targets, false, structure.treeFormats.get());
    for (TreeNode *target : targets) {
        // Parsed once per target, since each target needs separate nodes. The text is the same
        // each time, so unusable text shows up at the first target, before anything is added.
        std::unique_ptr<TreeStructure> pasted = structFromClipboard(clip);
        if (!pasted) {
            undo.removeLastUndo(entry);
            return false;
        }
        // Must come before the nodes join the structure, where ids identify nodes.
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
        // Looked up for each spot in turn, because earlier pastes may have shifted it. A spot at
        // index 2 gives position 2 for before and 3 for after.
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
    // The parsed nodes serve only for their ids and are dropped on return; the result points at
    // the document's nodes.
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

// A node placed under itself or under one of its descendants would make the tree endless, and one
// already among the target's children would appear there twice. One bad pair refuses the whole
// paste.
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
    // Checked before the undo entry is made, so a refusal leaves nothing to take back.
    if (!clonesAllowed(clones, targets))
        return false;
    ChildListUndo::record(undo, targets);
    for (TreeNode *target : targets) {
        for (TreeNode *clone : clones) {
            // The same node object joins another child list; addSpotRef then gives it its spots
            // under that parent.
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
    // Fewer parents than spots means that two spots share a parent node, which would then receive
    // the same clones twice. Siblings A and B under P give one parent for two spots, so the paste
    // is refused.
    if (parents.size() != size() || !clonesAllowed(clones, parents))
        return false;
    ChildListUndo::record(undo, parents);
    for (TreeSpot *spot : *this) {
        TreeNode *parent = spot->parentSpot->nodeRef;
        // The position advances with each insertion, so clones x, y starting at 1 land at 1 and 2
        // in their own order.
        int pos = parent->childIndex(spot->nodeRef) + (insertBefore ? 0 : 1);
        for (TreeNode *clone : clones)
            parent->childList.insert(parent->childList.begin() + pos++, clone);
        for (TreeNode *clone : clones)
            clone->addSpotRef(parent);
    }
    return true;
}

// Returns the new spots, one under each target. Works by spot, not by node, so a node listed at
// two spots gets two new children, though its undo data is recorded once.
std::vector<TreeSpot *> TreeSpotList::addChild(TreeStructure &structure, UndoRedoList &undo) const
{
    std::vector<TreeSpot *> targets(begin(), end());
    // An empty list stands for the top level, through the structure's own spot.
    if (targets.empty())
        targets.push_back(structure.structSpot());
    std::vector<TreeNode *> nodes;
    for (const TreeSpot *spot : targets)
        nodes.push_back(spot->nodeRef);
    ChildListUndo::record(undo, uniqueNodes(nodes));
    std::vector<TreeSpot *> added;
    for (TreeSpot *target : targets) {
        TreeNode *node = target->nodeRef->addNewChild(&structure);
        // Under a cloned parent the new node can have several spots; the one beneath the listed
        // target is wanted.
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
        // Picks the new node's spot beside the listed one, in case the parent has clones
        // elsewhere.
        if (TreeSpot *newSpot = node->matchedSpot(spot->parentSpot))
            added.push_back(newSpot);
    }
    return added;
}

TreeSpot *TreeSpotList::deleteSpots(TreeStructure &structure, UndoRedoList &undo) const
{
    // A listed spot below another listed one goes with its ancestor, so just the topmost are
    // handled.
    const TreeSpotList targets = branchSpots();
    if (targets.empty())
        return nullptr;
    const std::unordered_set<const TreeSpot *> removed(targets.begin(), targets.end());
    // Tells whether a spot can be selected after the deletion: it must exist, not be the
    // structure's own spot, and neither be removed nor lie below a removed spot.
    auto survives = [&removed, &structure](TreeSpot *spot) {
        if (!spot || spot == structure.structSpot())
            return false;
        for (const TreeSpot *up = spot; up; up = up->parentSpot) {
            if (removed.count(up))
                return false;
        }
        return true;
    };
    ChildPositions positions;
    // Chosen before deleting, while the siblings can still be found. A next sibling of any target
    // wins over a previous one, and that over a parent. Deleting B and C from A, B, C, D skips C
    // as B's successor and selects D; without D it selects A.
    TreeSpot *next = nullptr;
    for (TreeSpot *spot : targets) {
        if (survives(positions.nextSiblingSpot(spot))) {
            next = positions.nextSiblingSpot(spot);
            break;
        }
    }
    for (std::size_t i = 0; !next && i < targets.size(); ++i) {
        if (survives(positions.prevSiblingSpot(targets[i])))
            next = positions.prevSiblingSpot(targets[i]);
    }
    // Last resort. If the remaining parent is the structure's own spot, the result stays null.
    for (std::size_t i = 0; !next && i < targets.size(); ++i) {
        if (survives(targets[i]->parentSpot))
            next = targets[i]->parentSpot;
    }
    ChildListUndo::record(undo, parentNodes(targets));
    structure.deleteNodeSpots(targets);
    return next;
}

std::vector<TreeSpot *> TreeSpotList::indent(TreeStructure &, UndoRedoList &undo) const
{
    ChildPositions positions;
    std::vector<TreeNode *> involved;
    for (const TreeSpot *spot : *this) {
        involved.push_back(spot->parentSpot->nodeRef);
        // In a run of listed siblings, the node that receives them is the one before the run's
        // first spot, so it is recorded here. Later members add nodes whose lists may not change,
        // which does no harm.
        if (const TreeSpot *prev = positions.prevSiblingSpot(spot))
            involved.push_back(prev->nodeRef);
    }
    ChildListUndo::record(undo, uniqueNodes(involved));
    const std::vector<SiblingGroup> groups = singleSpotGroups(*this);
    if (!groups.empty())
        return indentGroups(*this, groups);
    // clones: one by one, as each move may add or remove spots of the others
    std::vector<TreeSpot *> moved;
    for (TreeSpot *spot : *this) {
        // Asked afresh for each spot because the moves change the sibling lists. With A, B, C and
        // B, C listed, B goes under A first, after which C's previous sibling is A as well.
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
        // The grandparent's list gains the node that the parent's list loses, so both are
        // recorded. Top-level spots have no grandparent and will not move.
        if (spot->parentSpot->parentSpot)
            involved.push_back(spot->parentSpot->parentSpot->nodeRef);
    }
    ChildListUndo::record(undo, uniqueNodes(involved));
    const std::vector<SiblingGroup> groups = singleSpotGroups(*this);
    if (!groups.empty())
        return unindentGroups(*this, groups);
    std::vector<TreeSpot *> moved;
    // Runs backwards because each node is inserted directly behind its parent. With x and y under
    // P, y gives P, y and then x gives P, x, y; running forwards would swap them.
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
    // The spots were collected from last to first, so this restores the order of the list.
    std::reverse(moved.begin(), moved.end());
    return moved;
}

std::vector<TreeSpot *> TreeSpotList::move(TreeStructure &, UndoRedoList &undo, bool up) const
{
    ChildListUndo::record(undo, parentNodes(*this));
    ChildPositions positions;
    auto step = [&positions](TreeSpot *spot, bool upward) {
        TreeNode *parent = spot->parentSpot->nodeRef;
        const int pos = positions.indexOf(parent, spot->nodeRef);
        const int target = upward ? pos - 1 : pos + 1;
        // A node at the edge of its list, or not found in it, stays where it is.
        if (pos < 0 || target < 0 || target >= int(parent->childList.size()))
            return;
        positions.swap(parent, pos, target);
    };
    // The leading spot moves first so that a block keeps together. Moving B and C up in A, B, C
    // gives B, A, C and then B, C, A; starting with C would swap the two and then swap them back.
    // Moving down mirrors this.
    if (up) {
        for (TreeSpot *spot : *this)
            step(spot, true);
    } else {
        for (auto it = rbegin(); it != rend(); ++it)
            step(*it, false);
    }
    // Returns the listed spots whether or not they moved, since each still belongs to the same
    // parent.
    return std::vector<TreeSpot *>(begin(), end());
}

std::vector<TreeSpot *>
TreeSpotList::moveToEnd(TreeStructure &, UndoRedoList &undo, bool first) const
{
    ChildListUndo::record(undo, parentNodes(*this));
    // Moving one by one (from the last for the front, from the first for the
    // end) leaves each list as its unmoved nodes with the moved ones before or
    // after them, each where its last move put it; each list is built once.
    ChildPositions positions;
    std::vector<TreeNode *> parents;
    std::unordered_map<TreeNode *, std::vector<TreeNode *>> moves;
    auto note = [&](const TreeSpot *spot) {
        TreeNode *parent = spot->parentSpot->nodeRef;
        // Nodes that are not in the parent's list are left out, so the rebuilt list cannot gain
        // any.
        if (positions.indexOf(parent, spot->nodeRef) < 0)
            return;
        auto &list = moves[parent];
        if (list.empty())
            parents.push_back(parent);
        list.push_back(spot->nodeRef);
    };
    if (first) {
        for (auto it = rbegin(); it != rend(); ++it)
            note(*it);
    } else {
        for (const TreeSpot *spot : *this)
            note(spot);
    }
    for (TreeNode *parent : parents) {
        const std::vector<TreeNode *> &sequence = moves[parent];
        // A node can be noted twice under one parent when that parent is a clone. Overwriting
        // keeps its last index: for x, y, x that is 2 for x and 1 for y, so the moved order
        // becomes y, x.
        std::unordered_map<const TreeNode *, std::size_t> lastMove;
        for (std::size_t i = 0; i < sequence.size(); ++i)
            lastMove[sequence[i]] = i;
        std::vector<TreeNode *> moved;
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            if (lastMove[sequence[i]] == i)
                moved.push_back(sequence[i]);
        }
        std::vector<TreeNode *> list;
        list.reserve(parent->childList.size());
        // For the front, the nodes were noted from last to first, so reversing brings back their
        // order. With A, B, C, D and B, D listed the result is B, D, A, C; for the end it is A, C,
        // B, D.
        if (first)
            list.assign(moved.rbegin(), moved.rend());
        for (TreeNode *child : parent->childList) {
            if (!lastMove.count(child))
                list.push_back(child);
        }
        if (!first)
            list.insert(list.end(), moved.begin(), moved.end());
        // The same nodes stay under the same parent, so the spot links need no change.
        parent->childList = std::move(list);
    }
    return std::vector<TreeSpot *>(begin(), end());
}

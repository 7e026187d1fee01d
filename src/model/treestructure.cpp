/*
 * Builds a document tree and keeps its parts in step: child lists give the shape, nodeDict finds
 * nodes by uId, spots mark each place a node appears, and treeFormats holds the types. An edit to
 * a child list has to be followed by matching spot and dictionary updates, which the deleting and
 * merging methods do themselves. Edits also leave notes of touched nodes, which
 * updateChangedMathFields uses up. Type edits are made on a separate copy and brought back by
 * applyConfigDialogFormats, which then fixes the field names in node data.
 */
#include "model/treestructure.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "model/mathrecalc.h"
#include "model/undo.h"

// Bases are built before members, so arena.get() is read while the parameter still holds the
// arena; the move into m_arena comes after.
TreeStructure::TreeStructure(std::shared_ptr<NodeArena> arena, std::unique_ptr<TreeFormats> formats)
    : TreeNode(arena.get(), nullptr, QString())
    , treeFormats(std::move(formats))
    , m_arena(std::move(arena))
{}

// Defined here because the header only declares UndoRedoList, and destroying the two unique_ptr
// lists needs the full type from undo.h.
TreeStructure::~TreeStructure() = default;

std::unique_ptr<TreeStructure> TreeStructure::createDefault(bool addSpots)
{
    auto structure = std::make_unique<TreeStructure>(std::make_shared<NodeArena>(),
                                                     std::make_unique<TreeFormats>(true));
    NodeFormat *format = structure->treeFormats->formatByName(TreeFormats::defaultTypeName());
    TreeNode *node = structure->m_arena->createNode(format);
    node->setTitle(tr("Main"));
    structure->childList.push_back(node);
    // Being in childList does not enter a node in the dictionary; without this call spotById and
    // usesType would miss it.
    structure->addNodeDictRef(node);
    // Without spots the structure still works as a plain node tree, but structSpot gives null and
    // rootSpots an empty list.
    if (addSpots)
        structure->generateSpots(nullptr);
    structure->createFileInfoNode();
    return structure;
}

std::unique_ptr<TreeStructure> TreeStructure::createEmpty()
{
    auto structure = std::make_unique<TreeStructure>(std::make_shared<NodeArena>(),
                                                     std::make_unique<TreeFormats>(false));
    structure->createFileInfoNode();
    return structure;
}

std::unique_ptr<TreeStructure> TreeStructure::fromTopNodes(const std::vector<TreeNode *> &topNodes,
                                                           bool addSpots)
{
    // The new structure keeps the nodes' arena alive by sharing it. Only the first node is asked,
    // so all top nodes must come from that same arena. With no nodes there is nothing to ask, and
    // a fresh arena is made.
    std::shared_ptr<NodeArena> arena = topNodes.empty()
                                           ? std::make_shared<NodeArena>()
                                           : topNodes.front()->arena()->shared_from_this();
    auto structure = std::make_unique<TreeStructure>(arena, std::make_unique<TreeFormats>(false));
    structure->childList = topNodes;
    std::vector<std::vector<TreeNode *>> branches;
    std::size_t count = 0;
    for (TreeNode *top : topNodes) {
        branches.push_back(top->descendantGen());
        // The branches are gathered first so that the dictionary can be sized before any insert.
        // Clones count once per appearance, so this is an upper bound on the distinct nodes.
        count += branches.back().size();
    }
    structure->nodeDict.reserve(count);
    for (const std::vector<TreeNode *> &branch : branches) {
        for (TreeNode *node : branch) {
            structure->nodeDict.insert(node);
            NodeFormat *format = node->formatRef;
            // Types are matched by name, and the nodes keep pointing at their original type
            // objects; the copies merely make this collection complete.
            if (format && !structure->treeFormats->contains(format->name)) {
                // the scratch collection needs its own copy of the type
                auto copy
                    = std::make_unique<NodeFormat>(format->name, structure->treeFormats.get());
                copy->copySettings(*format);
                structure->treeFormats->addFormat(std::move(copy));
            }
        }
    }
    if (addSpots)
        structure->generateSpots(nullptr);
    structure->createFileInfoNode();
    return structure;
}

void TreeStructure::createFileInfoNode()
{
    // The node goes into neither childList nor nodeDict, so tree walks, id lookups and usesType
    // pass it by.
    fileInfoNode = m_arena->createNode(treeFormats->fileInfoFormat());
}

std::vector<TreeNode *> TreeStructure::descendantGen()
{
    std::vector<TreeNode *> result = TreeNode::descendantGen();
    // The base walk starts with the node itself. The structure is no document node, and
    // rebuildNodeDict would otherwise enter it in its own dictionary.
    result.erase(result.begin());
    return result;
}

void TreeStructure::purgeOldFieldData()
{
    for (TreeNode *node : nodeDict) {
        const NodeFormat *format = node->formatRef;
        auto &entries = node->data.entries();
        // Drops the values whose field the node's type no longer has, in one pass that keeps the
        // order of the rest. With fields A and B, data holding A, C, B becomes A, B.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [format](const NodeData::Entry &entry) {
                                         return !format->hasField(entry.first);
                                     }),
                      entries.end());
    }
}

void TreeStructure::addNodeDictRef(TreeNode *node)
{
    nodeDict.insert(node);
}

void TreeStructure::removeNodeDictRef(TreeNode *node)
{
    // The id may by now belong to another node object, whose entry has to stay; an unknown id is
    // left alone too.
    if (nodeDict.value(node->uId) == node)
        nodeDict.remove(node->uId);
}

void TreeStructure::rebuildNodeDict()
{
    // Needed when child lists were changed without the matching add and remove calls. It walks the
    // whole tree, so single changes are better served by those two.
    nodeDict.clear();
    for (TreeNode *node : descendantGen())
        nodeDict.insert(node);
}

void TreeStructure::deleteNodeSpot(TreeSpot *spot)
{
    // The spot must have a parent spot, so the structure's own spot cannot be deleted this way.
    // Both nodes are read before any spot is dropped.
    TreeNode *node = spot->nodeRef;
    TreeNode *parent = spot->parentSpot->nodeRef;
    const int pos = parent->childIndex(node);
    // The list is changed before dropBranchSpots runs, because which spots are still valid depends
    // on the settled lists. A node already gone from the list still has its branch spots dropped.
    if (pos >= 0)
        parent->childList.erase(parent->childList.begin() + pos);
    dropBranchSpots(node);
}

void TreeStructure::deleteNodeSpots(const std::vector<TreeSpot *> &spots)
{
    // When each node appears once in the tree, no branch holds another listed
    // node, so taking all of them out of their lists first (one pass per list)
    // changes nothing for the others. Clones go one by one.
    std::unordered_map<TreeNode *, std::unordered_set<const TreeNode *>> leaving;
    bool together = true;
    for (const TreeSpot *spot : spots) {
        // Once together is false the short circuit stops filling the map, which is harmless
        // because the map is used only when it stays true. A node listed twice under one parent
        // makes insert report false, so that case also goes one by one. Deleting A and B under P,
        // with one spot each, gives P: {A, B}.
        together = together && spot->nodeRef->spotRefs.size() == 1
                   && leaving[spot->parentSpot->nodeRef].insert(spot->nodeRef).second;
    }
    if (!together) {
        for (TreeSpot *spot : spots)
            deleteNodeSpot(spot);
        return;
    }
    for (auto &[parent, nodes] : leaving) {
        auto &list = parent->childList;
        // The init-capture is needed because a lambda cannot capture a structured binding directly
        // before C++20.
        list.erase(std::remove_if(
                       list.begin(), list.end(),
                       [&nodes = nodes](const TreeNode *child) { return nodes.count(child) > 0; }),
                   list.end());
    }
    for (TreeSpot *spot : spots)
        dropBranchSpots(spot->nodeRef);
}

void TreeStructure::dropBranchSpots(TreeNode *node)
{
    // Pre-order, once per path: a node whose every appearance lay inside the
    // branch is down to one spot by its last visit and leaves the dictionary.
    for (TreeNode *descendant : node->descendantGen()) {
        // Say D lies under both B and C in the branch, and nowhere else. Its first visit finds two
        // spots and prunes the one under B; the second finds one, and D leaves the dictionary. If
        // D has one spot inside and one outside, its single visit prunes the inner one and D
        // stays.
        if (descendant->spotRefs.size() <= 1) {
            removeNodeDictRef(descendant);
            descendant->spotRefs.clear();
        } else {
            descendant->removeInvalidSpotRefs(false);
        }
    }
}

TreeSpot *TreeStructure::structSpot() const
{
    // The structure is the top of the tree and has one spot at most, made by generateSpots; before
    // that there is none.
    return spotRefs.isEmpty() ? nullptr : spotRefs[0];
}

std::vector<TreeSpot *> TreeStructure::rootSpots() const
{
    TreeSpot *root = structSpot();
    return root ? root->childSpots() : std::vector<TreeSpot *>();
}

TreeSpot *TreeStructure::spotById(const QString &spotId) const
{
    // An id such as "abc:2" is split at its first colon into node id "abc" and spot number 2. A
    // missing colon, an unknown node or a tail that is no number gives null.
    const int colon = spotId.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return nullptr;
    TreeNode *node = nodeDict.value(spotId.left(colon));
    if (!node)
        return nullptr;
    bool ok = false;
    const int num = spotId.mid(colon + 1).toInt(&ok);
    if (!ok)
        return nullptr;
    return node->spotByNumber(num);
}

bool TreeStructure::usesType(const QString &typeName) const
{
    for (const TreeNode *node : nodeDict) {
        // Compares names and not pointers, since a node can point at a type object of another
        // collection, as after fromTopNodes.
        if (node->formatRef && node->formatRef->name == typeName)
            return true;
    }
    return false;
}

void TreeStructure::replaceDuplicateIds(const NodeDict &otherDict)
{
    // A big other dictionary answers from memory far away: its slots, and the
    // nodes and ids they point to, are fetched ahead a batch at a time.
    std::vector<TreeNode *> nodes(nodeDict.begin(), nodeDict.end());
    // Clashing nodes are gathered here and renamed after the scan, because the dictionary finds
    // nodes by uId and would be out of step with any id changed earlier.
    std::vector<TreeNode *> renamed;
    constexpr std::size_t batchSize = 32;
    std::uint64_t hashes[batchSize];
    for (std::size_t start = 0; start < nodes.size(); start += batchSize) {
        // The last batch may be short: 70 nodes are handled as 32, 32 and 6.
        const std::size_t count = std::min(batchSize, nodes.size() - start);
        for (std::size_t k = 0; k < count; ++k) {
            const QString &id = nodes[start + k]->uId;
            hashes[k] = NodeDict::hashId(id.constData(), id.size());
            otherDict.prefetchSlot(hashes[k]);
        }
        for (std::size_t k = 0; k < count; ++k) {
            // The candidate is just what the slot holds and may have another id, so it serves the
            // prefetch alone; the contains call below decides.
            if (const TreeNode *candidate = otherDict.candidate(hashes[k]))
                __builtin_prefetch(candidate->uId.constData());
        }
        for (std::size_t k = 0; k < count; ++k) {
            if (otherDict.contains(nodes[start + k]->uId))
                renamed.push_back(nodes[start + k]);
        }
    }
    if (renamed.empty())
        return;
    // new ids move the nodes in the table: one rebuild instead of a move each
    for (TreeNode *node : renamed)
        node->uId = TreeNode::newId();
    // The nodes live in the arena and are listed in the vector, so clearing the dictionary loses
    // none of them.
    nodeDict.clear();
    nodeDict.reserve(nodes.size());
    for (TreeNode *node : nodes)
        nodeDict.insert(node);
}

void TreeStructure::addNodesFromStruct(TreeStructure &other, TreeNode *parent, int position)
{
    // Names are collected first because takeFormat removes types from the collection this loop
    // walks.
    QStringList newNames;
    for (const NodeFormat *format : other.treeFormats->formats()) {
        if (!treeFormats->contains(format->name))
            newNames.append(format->name);
    }
    // existing types win; the other structure's own copies stay with it
    for (const QString &name : qAsConst(newNames))
        treeFormats->addFormat(other.treeFormats->takeFormat(name));
    treeFormats->updateLineParsing();
    treeFormats->updateDerivedRefs();
    // merged types may bring equations; a circle among them only stops full recalculation
    treeFormats->updateMathFieldRefs();
    // a copy of the types being edited no longer holds them all
    if (!newNames.isEmpty() && undoList && undoList->host())
        undoList->host()->undoTypesChanged();
    nodeDict.reserve(std::size_t(nodeDict.size() + other.nodeDict.size()));
    for (TreeNode *node : other.nodeDict) {
        // A node already here, or one whose id is taken, is passed over: no dictionary entry, no
        // new type pointer, no note. Clashing ids should therefore be replaced with
        // replaceDuplicateIds on the other structure before the merge.
        if (nodeDict.contains(node->uId))
            continue;
        // Looked up by name after the types were merged, so the node points at this document's
        // type and no longer into the other structure's collection.
        if (node->formatRef)
            node->formatRef = treeFormats->formatByName(node->formatRef->name);
        nodeDict.insert(node);
        // their math values were worked out elsewhere, maybe by other types
        noteNodeChange(node);
    }
    // A structure made by fromTopNodes from this document's nodes shares its arena, and then there
    // is nothing to take over.
    if (m_arena != other.m_arena)
        m_arena->absorb(*other.m_arena);
    int pos = position;
    for (TreeNode *top : other.childList) {
        // Position 1 in [A, B] with new nodes X and Y gives [A, X, Y, B], as pos moves on after
        // each insert. A negative or too large position appends, still in order.
        if (pos < 0 || pos > int(parent->childList.size())) {
            parent->childList.push_back(top);
        } else {
            parent->childList.insert(parent->childList.begin() + pos, top);
            ++pos;
        }
        // The parent's list already holds the node at this point, as its new spots must match the
        // list.
        top->addSpotRef(parent);
    }
}

TreeFormats *TreeStructure::getConfigDialogFormats(bool forceReset)
{
    // The copy survives between calls, so several dialog steps can add to it. A forced reset
    // destroys it, and pointers returned earlier go with it.
    if (!configDialogFormats || forceReset)
        configDialogFormats = treeFormats->clone();
    return configDialogFormats.get();
}

namespace {
constexpr std::size_t maxNotedChanges = 4000000;
}

void TreeStructure::noteChildListChange(TreeNode *parent)
{
    // the top level holds the root that root references read
    if (parent == this || m_movedNodes.size() >= maxNotedChanges)
        noteAllChanged();
    else if (!m_allChanged) {
        // To be called before the list is edited: the children copied below are those present now,
        // and ones that leave could not be found from the parent afterwards.
        m_changedParents.push_back(parent);
        // children that leave may stay elsewhere in the tree, under other parents
        m_movedNodes.insert(m_movedNodes.end(), parent->childList.begin(), parent->childList.end());
    }
}

void TreeStructure::noteNodeChange(TreeNode *node)
{
    // data edits are recalculated as they happen, so notes can pile up
    // between structural edits; past a bound everything is recalculated
    if (m_changedNodes.size() >= maxNotedChanges)
        noteAllChanged();
    else if (!m_allChanged)
        m_changedNodes.push_back(node);
}

void TreeStructure::noteAllChanged()
{
    // The flag stands in for all single notes, so the lists are emptied and later notes are
    // ignored until a recalculation resets it.
    m_allChanged = true;
    m_changedParents.clear();
    m_changedNodes.clear();
    m_movedNodes.clear();
}

bool TreeStructure::updateChangedMathFields()
{
    // No notes at all also means a full pass. m_movedNodes needs no check, since it is filled only
    // together with m_changedParents.
    const bool all = m_allChanged || (m_changedParents.empty() && m_changedNodes.empty());
    const std::vector<TreeNode *> parents = std::move(m_changedParents);
    const std::vector<TreeNode *> nodes = std::move(m_changedNodes);
    const std::vector<TreeNode *> moved = std::move(m_movedNodes);
    // The members are reset before the recalculation starts, so a note made while it runs would
    // count for the next one. Clearing after the move puts the vectors in a known state.
    m_changedParents.clear();
    m_changedNodes.clear();
    m_movedNodes.clear();
    m_allChanged = false;
    if (all)
        return MathRecalc::updateAllMathFields(*this);
    return MathRecalc::updateMathFieldsAround(*this, parents, nodes, moved);
}

bool TreeStructure::updateAllMathFields()
{
    // Called for its clearing of the lists; the flag is taken back at once because the full pass
    // follows.
    noteAllChanged();
    m_allChanged = false;
    return MathRecalc::updateAllMathFields(*this);
}

bool TreeStructure::applyConfigDialogFormats(bool *circularMath)
{
    if (circularMath)
        *circularMath = false;
    if (!configDialogFormats)
        return false;
    TreeFormats &copy = *configDialogFormats;
    // nodes keep pointing at the same type objects, so renamed types need no change
    treeFormats->copySettings(copy);
    // Derived types and math references are worked out from the settings just copied in, so both
    // updates must come after copySettings.
    treeFormats->updateDerivedRefs();
    // On a circle the rename and emptied dictionaries keep their contents, so a later successful
    // apply of this copy still carries them out.
    if (!treeFormats->updateMathFieldRefs()) {
        if (circularMath)
            *circularMath = true;
        return false;
    }
    if (!copy.fieldRenameDict.empty()) {
        for (TreeNode *node : nodeDict) {
            // The types already have their new names here, so the rename dictionary has to be
            // keyed by the new type name.
            const auto renames = copy.fieldRenameDict.find(node->formatRef->name);
            if (renames == copy.fieldRenameDict.end())
                continue;
            // take every renamed value out first, so that swapped names work
            std::vector<std::pair<QString, QString>> moved;
            for (const auto &rename : renames->second) {
                // To swap A=1 and B=2, both values are lifted out as (B, 1) and (A, 2) and then
                // inserted. Renaming in place would overwrite B before it was read. The value is
                // copied before remove, as the pointer leads into the node's data.
                if (const QString *value = node->data.find(rename.first)) {
                    moved.emplace_back(rename.second, *value);
                    node->data.remove(rename.first);
                }
            }
            for (const auto &value : moved)
                node->data.insert(value.first, value.second);
        }
        // The copy stays in place after the apply, so leftover renames would be carried out a
        // second time by the next one.
        copy.fieldRenameDict.clear();
    }
    // Runs after the renames, so the field names listed here are matched against the renamed data.
    if (!copy.emptiedMathDict.empty()) {
        for (TreeNode *node : nodeDict) {
            const auto emptied = copy.emptiedMathDict.find(node->formatRef->name);
            if (emptied == copy.emptiedMathDict.end())
                continue;
            for (const QString &fieldName : emptied->second)
                node->data.remove(fieldName);
        }
        copy.emptiedMathDict.clear();
    }
    return true;
}

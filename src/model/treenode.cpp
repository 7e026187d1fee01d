/*
 * Implements a document tree in which one node may hang under several parents, with a spot
 * standing for each place where it appears. The child lists say what the tree is, and spots are
 * derived from them: lists are filled or changed first, then generateSpots, addSpotRef or
 * removeInvalidSpotRefs brings the spots into line. The arena creates both kinds of object and
 * enters a new spot in its node's spotRefs, which the validity tests and the walks read. Walks go
 * down by asking each child for its spot under the current one, and up through parentSpot.
 * ChildPositions gives the same row and sibling answers from remembered positions, for as long as
 * the lists hold still. Titles, output and math are handed on to the node's format and to
 * MathRecalc.
 */
#include "model/treenode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <QDateTime>
#include <QRandomGenerator>

#include "formats/nodeformat.h"
#include "model/mathrecalc.h"
#include "model/treestructure.h"

// ---- NodeData ----

namespace {

// Keys are looked up for every field of every node in whole-document walks;
// they are short and often share their text, so they are compared in place.
bool sameKey(const QString &a, const QString &b)
{
    // The size test comes first so that memcmp never reads past the shorter string. Equal pointers
    // settle strings that share one buffer without reading it. The match is exact, by code unit,
    // so case counts.
    return a.size() == b.size()
           && (a.constData() == b.constData()
               || std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar))
                      == 0);
}

} // namespace

// The pointer leads into the vector, so an insert of a new key or a remove may leave it dangling;
// use it before changing the data.
const QString *NodeData::find(const QString &key) const
{
    for (const Entry &entry : m_entries) {
        if (sameKey(entry.first, key))
            return &entry.second;
    }
    return nullptr;
}

bool NodeData::contains(const QString &key) const
{
    return find(key) != nullptr;
}

// A missing key and a stored empty text look alike here; contains() or find() tells them apart.
QString NodeData::value(const QString &key) const
{
    const QString *found = find(key);
    return found ? *found : QString();
}

// A known key keeps its place and only its text changes, while a new key goes to the end, so
// entries() stays in order of first insertion. This search is also what keeps keys unique.
void NodeData::insert(const QString &key, const QString &value)
{
    for (Entry &entry : m_entries) {
        if (sameKey(entry.first, key)) {
            entry.second = value;
            return;
        }
    }
    m_entries.emplace_back(key, value);
}

bool NodeData::remove(const QString &key)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->first == key) {
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

// Order does not matter: {a:1, b:2} equals {b:2, a:1}. Checking one direction is enough because
// the sizes match and keys are unique, so no extra entry can hide in other.
bool NodeData::operator==(const NodeData &other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    for (const Entry &entry : m_entries) {
        const QString *found = other.find(entry.first);
        if (!found || *found != entry.second)
            return false;
    }
    return true;
}

// ---- NodeArena ----

NodeArena::NodeArena() = default;

NodeArena::~NodeArena()
{
    m_nodes.clear();
    m_spots.clear();
}

// A given id is taken as it is, with no check that another node already has it; only an empty one
// is replaced by a fresh id.
TreeNode *NodeArena::createNode(NodeFormat *format, const QString &uId)
{
    return m_nodes.create(this, format, uId.isEmpty() ? TreeNode::newId() : uId);
}

// Entering the spot in spotRefs is what makes it count, since hasSpot() and matchedSpot() look
// nowhere else. A null parentSpot makes a root spot. Nothing here stops a second spot under the
// same parent, so callers must know there is none, as addSpotRef does by asking matchedSpot first.
TreeSpot *NodeArena::createSpot(TreeNode *node, TreeSpot *parentSpot)
{
    TreeSpot *spot = m_spots.create(node, parentSpot);
    node->spotRefs.append(spot);
    return spot;
}

void NodeArena::absorb(NodeArena &other)
{
    if (&other == this)
        return;
    // Nodes are redirected while the other pool still holds them, so that spots they create later
    // come from this arena. Spots have no arena pointer and need only be moved.
    other.m_nodes.forEach([this](TreeNode *node) { node->setArena(this); });
    m_nodes.absorb(other.m_nodes);
    m_spots.absorb(other.m_spots);
}

// ---- TreeSpot ----

int TreeSpot::row() const
{
    if (!parentSpot)
        return 0;
    const int pos = parentSpot->nodeRef->childIndex(nodeRef);
    // A node its parent no longer lists also gives row 0, so 0 alone does not prove that the spot
    // is the first child.
    return pos < 0 ? 0 : pos;
}

// Rows from the top level down to this spot, without the root, whose own key is empty. The second
// child of the fourth top-level node gets {3, 1}. Compared element by element, such keys follow
// tree order, and a parent's {3} sorts before its child's {3, 1}.
std::vector<int> TreeSpot::sortKey() const
{
    std::vector<int> key;
    for (const TreeSpot *spot = this; spot->parentSpot; spot = spot->parentSpot)
        key.push_back(spot->row());
    std::reverse(key.begin(), key.end());
    return key;
}

// The index among the node's spots in tree order, so it can change when any branch holding a clone
// moves. A spot its node no longer lists gives 0.
int TreeSpot::instanceNumber(ChildPositions *positions) const
{
    if (nodeRef->spotRefs.size() == 1)
        return 0;
    const std::vector<TreeSpot *> spots = nodeRef->sortedSpots(positions);
    const auto it = std::find(spots.begin(), spots.end(), this);
    return it == spots.end() ? 0 : int(it - spots.begin());
}

QString TreeSpot::spotId() const
{
    return nodeRef->uId + QLatin1Char(':') + QString::number(instanceNumber());
}

// Each link up to the root is tested both ways: the node must still own the spot, and the parent
// must still list the node. Cutting a branch high up therefore invalidates the spots below it even
// where their own links are untouched.
bool TreeSpot::isValid() const
{
    const TreeSpot *spot = this;
    while (spot->parentSpot) {
        if (!spot->nodeRef->hasSpot(spot) || !spot->parentSpot->nodeRef->hasChild(spot->nodeRef))
            return false;
        spot = spot->parentSpot;
    }
    return spot->nodeRef->hasSpot(spot);
}

std::vector<TreeSpot *> TreeSpot::spotDescendantGen()
{
    std::vector<TreeSpot *> result;
    std::vector<TreeSpot *> stack{this};
    while (!stack.empty()) {
        TreeSpot *spot = stack.back();
        stack.pop_back();
        result.push_back(spot);
        const std::vector<TreeSpot *> children = spot->childSpots();
        // Children are pushed last to first so that the first one is popped next. That gives
        // parent before children and siblings in order: A with children B and C comes out as A, B,
        // C.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return result;
}

std::vector<TreeSpot *> TreeSpot::spotDescendantOnlyGen()
{
    std::vector<TreeSpot *> result = spotDescendantGen();
    // The walk puts this spot first, so the result is never empty and its first entry is the one
    // to drop.
    result.erase(result.begin());
    return result;
}

std::vector<TreeSpot *>
TreeSpot::expandedSpotDescendantGen(const std::function<bool(const TreeSpot *)> &isExpanded)
{
    std::vector<TreeSpot *> result;
    std::vector<TreeSpot *> stack;
    const std::vector<TreeSpot *> top = childSpots();
    stack.insert(stack.end(), top.rbegin(), top.rend());
    while (!stack.empty()) {
        TreeSpot *spot = stack.back();
        stack.pop_back();
        // A collapsed spot is left out together with its whole branch, not just its children. The
        // starting spot is neither tested nor listed.
        if (!isExpanded(spot))
            continue;
        result.push_back(spot);
        const std::vector<TreeSpot *> children = spot->childSpots();
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return result;
}

// Pairs each spot with its level, parents first. maxLevel is an exclusive bound, and a negative
// one means no limit: with initLevel 0 and maxLevel 2 the levels 0 and 1 are listed. A root that
// is included is listed whatever the bound.
std::vector<std::pair<TreeSpot *, int>>
TreeSpot::levelSpotDescendantGen(const std::function<bool(const TreeSpot *)> &isExpanded,
                                 bool includeRoot,
                                 int maxLevel,
                                 bool openOnly,
                                 int initLevel)
{
    std::vector<std::pair<TreeSpot *, int>> result;
    std::vector<std::pair<TreeSpot *, int>> stack;
    auto pushChildren = [&](TreeSpot *spot, int childLevel) {
        if (maxLevel >= 0 && childLevel >= maxLevel)
            return;
        // A closed spot is itself listed and only its children are held back. isExpanded is called
        // only under openOnly, so it may be an empty function otherwise.
        if (openOnly && !isExpanded(spot))
            return;
        const std::vector<TreeSpot *> children = spot->childSpots();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, childLevel);
    };
    // Without the root its children take initLevel themselves, so the same maxLevel reaches one
    // generation deeper.
    if (includeRoot)
        stack.emplace_back(this, initLevel);
    else
        pushChildren(this, initLevel);
    while (!stack.empty()) {
        const auto [spot, level] = stack.back();
        stack.pop_back();
        result.emplace_back(spot, level);
        pushChildren(spot, level + 1);
    }
    return result;
}

// A child without a spot under this one, as before its spots are generated, is skipped. The result
// can then be shorter than childList, so its indexes need not equal rows.
std::vector<TreeSpot *> TreeSpot::childSpots() const
{
    std::vector<TreeSpot *> result;
    result.reserve(nodeRef->childList.size());
    for (TreeNode *child : nodeRef->childList) {
        if (TreeSpot *spot = child->matchedSpot(this))
            result.push_back(spot);
    }
    return result;
}

TreeSpot *TreeSpot::prevSiblingSpot() const
{
    if (!parentSpot)
        return nullptr;
    const int pos = parentSpot->nodeRef->childIndex(nodeRef);
    if (pos <= 0)
        return nullptr;
    return parentSpot->nodeRef->childList[pos - 1]->matchedSpot(parentSpot);
}

TreeSpot *TreeSpot::nextSiblingSpot() const
{
    if (!parentSpot)
        return nullptr;
    const auto &siblings = parentSpot->nodeRef->childList;
    const int pos = parentSpot->nodeRef->childIndex(nodeRef);
    // The test for a negative position matters: -1 + 1 would otherwise pick the first child as the
    // sibling of a node that is not in the list.
    if (pos < 0 || pos + 1 >= int(siblings.size()))
        return nullptr;
    return siblings[pos + 1]->matchedSpot(parentSpot);
}

// One step back in tree order: the deepest last descendant of the previous sibling, or else the
// parent.
TreeSpot *TreeSpot::prevTreeSpot(bool loop) const
{
    if (TreeSpot *sibling = prevSiblingSpot())
        return sibling->lastDescendantSpot();
    // The parent is returned only if it has a parent of its own, which keeps the root out of the
    // steps; from the first top-level spot the walk ends, or with loop wraps to the end of the
    // tree.
    if (parentSpot && parentSpot->parentSpot)
        return parentSpot;
    if (loop && parentSpot) {
        TreeSpot *root = const_cast<TreeSpot *>(this);
        while (root->parentSpot)
            root = root->parentSpot;
        return root->lastDescendantSpot();
    }
    return nullptr;
}

// One step forward in tree order: the first child, or else the next sibling of the nearest spot on
// the way up that has one. With top-level A, holding B, and C, the step from B finds no sibling,
// climbs to A and returns C.
TreeSpot *TreeSpot::nextTreeSpot(bool loop) const
{
    if (!nodeRef->childList.empty()) {
        if (TreeSpot *child = nodeRef->childList.front()->matchedSpot(this))
            return child;
    }
    for (const TreeSpot *spot = this; spot; spot = spot->parentSpot) {
        if (TreeSpot *sibling = spot->nextSiblingSpot())
            return sibling;
    }
    if (loop && parentSpot) {
        const TreeSpot *root = this;
        while (root->parentSpot)
            root = root->parentSpot;
        const auto &top = root->nodeRef->childList;
        if (!top.empty())
            return top.front()->matchedSpot(root);
    }
    return nullptr;
}

// Returns the spot itself for a leaf, and stops early at a last child that has no spot on this
// path.
TreeSpot *TreeSpot::lastDescendantSpot()
{
    TreeSpot *spot = this;
    while (!spot->nodeRef->childList.empty()) {
        TreeSpot *child = spot->nodeRef->childList.back()->matchedSpot(spot);
        if (!child)
            break;
        spot = child;
    }
    return spot;
}

// Runs from the top-level ancestor down to this spot; the root is left out, so the root's own
// chain is empty.
std::vector<TreeSpot *> TreeSpot::spotChain()
{
    std::vector<TreeSpot *> chain;
    for (TreeSpot *spot = this; spot->parentSpot; spot = spot->parentSpot)
        chain.push_back(spot);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Ancestors nearest first, the reverse of spotChain's order, with neither this spot nor the root.
std::vector<TreeSpot *> TreeSpot::parentSpotSet() const
{
    std::vector<TreeSpot *> result;
    for (TreeSpot *spot = parentSpot; spot && spot->parentSpot; spot = spot->parentSpot)
        result.push_back(spot);
    return result;
}

TreeSpot *TreeSpot::rootSpot()
{
    TreeSpot *spot = this;
    while (spot->parentSpot)
        spot = spot->parentSpot;
    return spot;
}

// ---- ChildPositions ----

namespace {
// below this, a search of the list is cheaper than building a map of it
constexpr std::size_t shortList = 32;
} // namespace

// The table has a power-of-two size, so a mask can replace a division, and at least twice as many
// slots as children. The empty slots that leaves are what ends the probing in slotOf. A list of 40
// needs 80 slots and gets 128, with mask 127.
ChildPositions::Positions::Positions(const std::vector<TreeNode *> &list)
{
    std::size_t size = 16;
    while (size < list.size() * 2)
        size *= 2;
    m_slots.assign(size, {nullptr, -1});
    m_mask = size - 1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto &slot = m_slots[slotOf(list[i])];
        // a list holds a node once; should it not, the first place counts as in childIndex
        if (!slot.first)
            slot = {list[i], int(i)};
    }
}

std::size_t ChildPositions::Positions::slotOf(const TreeNode *child) const
{
    // Aligned pointers have zero low bits, and multiplying leaves those bits zero, so higher bits
    // are folded down into the part the mask keeps. Collisions step to the next slot. The result
    // is the child's slot or the empty one where it would go, and as entries are never erased, no
    // probe sequence is broken.
    auto hash = std::uintptr_t(child) * std::uintptr_t(0x9E3779B97F4A7C15ULL);
    std::size_t slot = std::size_t(hash ^ (hash >> 29)) & m_mask;
    while (m_slots[slot].first && m_slots[slot].first != child)
        slot = (slot + 1) & m_mask;
    return slot;
}

int ChildPositions::Positions::find(const TreeNode *child) const
{
    // Empty slots hold -1, so an absent child needs no separate test.
    return m_slots[slotOf(child)].second;
}

// Meant for children already in the table: it never grows, and new ones would use up the empty
// slots that end a probe.
void ChildPositions::Positions::set(const TreeNode *child, int position)
{
    m_slots[slotOf(child)] = {child, position};
}

// Null means that the list is short and the caller should search it directly. A returned pointer
// stays good while maps for other parents are added, since unordered_map does not move its
// elements.
ChildPositions::Positions *ChildPositions::positions(const TreeNode *parent)
{
    if (parent->childList.size() < shortList)
        return nullptr;
    auto found = m_lists.find(parent);
    if (found == m_lists.end())
        found = m_lists.emplace(parent, Positions(parent->childList)).first;
    return &found->second;
}

int ChildPositions::indexOf(const TreeNode *parent, const TreeNode *child)
{
    const Positions *map = positions(parent);
    return map ? map->find(child) : parent->childIndex(child);
}

int ChildPositions::row(const TreeSpot *spot)
{
    if (!spot->parentSpot)
        return 0;
    const int pos = indexOf(spot->parentSpot->nodeRef, spot->nodeRef);
    return pos < 0 ? 0 : pos;
}

TreeSpot *ChildPositions::prevSiblingSpot(const TreeSpot *spot)
{
    if (!spot->parentSpot)
        return nullptr;
    const int pos = indexOf(spot->parentSpot->nodeRef, spot->nodeRef);
    if (pos <= 0)
        return nullptr;
    return spot->parentSpot->nodeRef->childList[std::size_t(pos) - 1]->matchedSpot(
        spot->parentSpot);
}

TreeSpot *ChildPositions::nextSiblingSpot(const TreeSpot *spot)
{
    if (!spot->parentSpot)
        return nullptr;
    const auto &siblings = spot->parentSpot->nodeRef->childList;
    const int pos = indexOf(spot->parentSpot->nodeRef, spot->nodeRef);
    if (pos < 0 || pos + 1 >= int(siblings.size()))
        return nullptr;
    return siblings[std::size_t(pos) + 1]->matchedSpot(spot->parentSpot);
}

std::vector<int> ChildPositions::sortKey(const TreeSpot *spot)
{
    std::vector<int> key;
    for (; spot->parentSpot; spot = spot->parentSpot)
        key.push_back(row(spot));
    std::reverse(key.begin(), key.end());
    return key;
}

// Gives TreeSpot::isValid's answer but remembers it for each spot on the way up, so spots of one
// branch share the walk to the root. The answers are never dropped, so the object must not outlive
// a change to spotRefs or to who is listed where; swap() changes only order and does no harm.
bool ChildPositions::isValid(const TreeSpot *spot)
{
    // the chain up to the first spot already judged, then judged root first
    std::vector<const TreeSpot *> chain;
    bool valid = true;
    for (const TreeSpot *up = spot; up; up = up->parentSpot) {
        const auto known = m_valid.find(up);
        if (known != m_valid.end()) {
            valid = known->second;
            break;
        }
        chain.push_back(up);
    }
    // Root first, because each verdict includes its parent's: once one spot fails, those below it
    // fail without a further lookup.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const TreeSpot *up = *it;
        valid = valid && up->nodeRef->hasSpot(up)
                && (!up->parentSpot || hasChild(up->parentSpot->nodeRef, up->nodeRef));
        m_valid.emplace(up, valid);
    }
    return valid;
}

void ChildPositions::swap(TreeNode *parent, int first, int second)
{
    auto &list = parent->childList;
    std::swap(list[std::size_t(first)], list[std::size_t(second)]);
    // Only a map already built needs mending. A short list is searched directly, and one not yet
    // asked about will be read in its new order. The exchange has been made by now, so each index
    // is paired with the node it holds at this point.
    const auto found = m_lists.find(parent);
    if (found != m_lists.end()) {
        found->second.set(list[std::size_t(first)], first);
        found->second.set(list[std::size_t(second)], second);
    }
}

// ---- TreeNode ----

TreeNode::TreeNode(NodeArena *arena, NodeFormat *format, const QString &uId)
    : formatRef(format)
    , uId(uId)
    , m_arena(arena)
{}

TreeNode::~TreeNode() = default;

QString TreeNode::newId()
{
    // Version 1 UUID: 60-bit time in 100 ns steps since 1582-10-15, a random clock
    // sequence and a random node number with the multicast bit set (no MAC address).
    static std::uint64_t lastTime = 0;
    static std::uint16_t clockSeq = 0;
    static std::uint64_t nodeNum = 0;
    // Zero can stand for "not drawn yet" because the multicast bit keeps a drawn number from being
    // zero. Clock sequence and node number then stay the same for the whole run.
    if (nodeNum == 0) {
        QRandomGenerator *rng = QRandomGenerator::system();
        clockSeq = std::uint16_t(rng->generate() & 0x3fff);
        nodeNum = (rng->generate64() & 0xffffffffffffULL) | 0x010000000000ULL;
    }
    // Milliseconds become 100 ns steps, and the constant moves the start from 1970 back to 1582.
    std::uint64_t time
        = std::uint64_t(QDateTime::currentMSecsSinceEpoch()) * 10000ULL + 0x01B21DD213814000ULL;
    // The clock moves in whole milliseconds, so ids made in quick succession would share a time.
    // Each then takes the last time plus one, which also keeps ids apart if the clock is set back.
    if (time <= lastTime)
        time = lastTime + 1;
    lastTime = time;
    const std::uint32_t timeLow = std::uint32_t(time & 0xffffffffULL);
    const std::uint16_t timeMid = std::uint16_t((time >> 32) & 0xffff);
    // The top four bits carry the version, 1; in seq below, the top bits 10 mark the standard UUID
    // variant.
    const std::uint16_t timeHi = std::uint16_t(((time >> 48) & 0x0fff) | 0x1000);
    const std::uint16_t seq = std::uint16_t(clockSeq | 0x8000);
    // 8 + 4 + 4 + 4 + 12 hex digits make 32 characters without hyphens, plus the terminating zero.
    char buf[33];
    std::snprintf(buf, sizeof buf, "%08x%04x%04x%04x%012llx", unsigned(timeLow), unsigned(timeMid),
                  unsigned(timeHi), unsigned(seq), static_cast<unsigned long long>(nodeNum));
    return QString::fromLatin1(buf, 32);
}

// Creates spots for this node and everything below it without looking for existing ones, so it
// suits a branch that has none under parentSpot yet; a second run would double them. A node listed
// by two parents is reached twice and gets a spot for each path, as do its descendants. The child
// lists must be complete and free of cycles, or the walk does not end.
void TreeNode::generateSpots(TreeSpot *parentSpot)
{
    std::vector<std::pair<TreeNode *, TreeSpot *>> stack{{this, parentSpot}};
    while (!stack.empty()) {
        auto [node, parent] = stack.back();
        stack.pop_back();
        TreeSpot *spot = m_arena->createSpot(node, parent);
        for (auto it = node->childList.rbegin(); it != node->childList.rend(); ++it)
            stack.emplace_back(*it, spot);
    }
}

// Gives this node the spots it lacks after parentNode has come to list it, one under each of the
// parent's spots. If the parent appears in three places and the node is known in one, two are
// added.
void TreeNode::addSpotRef(TreeNode *parentNode, bool includeChildren)
{
    std::vector<std::pair<TreeNode *, TreeNode *>> work{{this, parentNode}};
    while (!work.empty()) {
        auto [node, parent] = work.back();
        work.pop_back();
        bool added = false;
        for (TreeSpot *parentSpot : qAsConst(parent->spotRefs)) {
            if (!node->matchedSpot(parentSpot)) {
                m_arena->createSpot(node, parentSpot);
                added = true;
            }
        }
        // The children need new spots only where this node got one, so a branch already complete
        // is not walked again.
        if (added && includeChildren) {
            for (TreeNode *child : node->childList)
                work.emplace_back(child, node);
        }
    }
}

// Drops from spotRefs the spots that no longer match the child lists, going from parent to child.
// The spots themselves stay alive in the arena. Call it after the child list has been changed.
void TreeNode::removeInvalidSpotRefs(bool includeChildren, bool force, ChildPositions *positions)
{
    // (node, the parent whose child list is being walked, force)
    struct Item
    {
        TreeNode *node;
        // The node was reached through this parent's child list, so it is known to be listed there
        // and the search can be saved.
        const TreeNode *knownParent;
        // Goes down to the children even if this node lost nothing. It is set only for the
        // starting node, never for those below.
        bool force;
    };
    std::vector<Item> work{{this, nullptr, force}};
    while (!work.empty()) {
        const Item item = work.back();
        work.pop_back();
        TreeNode *node = item.node;
        const int oldSize = node->spotRefs.size();
        QVarLengthArray<TreeSpot *, 1> kept;
        for (TreeSpot *spot : qAsConst(node->spotRefs)) {
            TreeSpot *parentSpot = spot->parentSpot;
            if (!parentSpot) {
                kept.append(spot);
                continue;
            }
            TreeNode *parent = parentSpot->nodeRef;
            const bool listed
                = parent == item.knownParent
                  || (positions ? positions->hasChild(parent, node) : parent->hasChild(node));
            // The second test carries a removal downwards. When B is cut from A, B's spot goes
            // because A no longer lists B; its child C is still listed by B, but C's spot goes
            // because B has given up the parent spot.
            if (listed && parent->hasSpot(parentSpot))
                kept.append(spot);
        }
        node->spotRefs = kept;
        if ((kept.size() < oldSize || item.force) && includeChildren) {
            for (TreeNode *child : node->childList)
                work.push_back({child, node, false});
        }
    }
}

bool TreeNode::hasSpot(const TreeSpot *spot) const
{
    return std::find(spotRefs.begin(), spotRefs.end(), spot) != spotRefs.end();
}

void TreeNode::removeSpot(TreeSpot *spot)
{
    auto it = std::find(spotRefs.begin(), spotRefs.end(), spot);
    if (it != spotRefs.end())
        spotRefs.erase(it);
}

std::vector<TreeSpot *> TreeNode::sortedSpots(ChildPositions *positions) const
{
    std::vector<TreeSpot *> spots(spotRefs.begin(), spotRefs.end());
    if (spots.size() > 1) {
        // Each key takes a walk to the root, so keys are worked out once per spot and not in every
        // comparison. Spots with equal keys keep their order in spotRefs.
        std::vector<std::pair<std::vector<int>, TreeSpot *>> keyed;
        keyed.reserve(spots.size());
        for (TreeSpot *spot : spots)
            keyed.emplace_back(positions ? positions->sortKey(spot) : spot->sortKey(), spot);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            spots[i] = keyed[i].second;
    }
    return spots;
}

// The inverse of TreeSpot::instanceNumber: the spot at that index in tree order, or null when the
// number is out of range.
TreeSpot *TreeNode::spotByNumber(int num, ChildPositions *positions) const
{
    if (num < 0 || num >= spotRefs.size())
        return nullptr;
    if (spotRefs.size() == 1)
        return spotRefs[0];
    return sortedSpots(positions)[std::size_t(num)];
}

// Turns a child node into its spot on a given path, which the spot walks depend on. A null
// parentSpot finds the node's root spot.
TreeSpot *TreeNode::matchedSpot(const TreeSpot *parentSpot) const
{
    for (TreeSpot *spot : spotRefs) {
        if (spot->parentSpot == parentSpot)
            return spot;
    }
    return nullptr;
}

// A parent that is itself cloned is met through several spots but listed once. The order is that
// of spotRefs, not tree order.
std::vector<TreeNode *> TreeNode::parents() const
{
    std::vector<TreeNode *> result;
    for (const TreeSpot *spot : spotRefs) {
        if (spot->parentSpot
            && std::find(result.begin(), result.end(), spot->parentSpot->nodeRef) == result.end())
            result.push_back(spot->parentSpot->nodeRef);
    }
    return result;
}

int TreeNode::childIndex(const TreeNode *child) const
{
    const auto it = std::find(childList.begin(), childList.end(), child);
    return it == childList.end() ? -1 : int(it - childList.begin());
}

// Follows child lists and not spots, so it works before spots exist; a node reachable by two paths
// is listed once for each.
std::vector<TreeNode *> TreeNode::descendantGen()
{
    std::vector<TreeNode *> result;
    std::vector<TreeNode *> stack{this};
    while (!stack.empty()) {
        TreeNode *node = stack.back();
        stack.pop_back();
        result.push_back(node);
        stack.insert(stack.end(), node->childList.rbegin(), node->childList.rend());
    }
    return result;
}

// The climb starts at the node's own spots, so the node itself is in the result, while the root is
// not.
std::vector<TreeNode *> TreeNode::ancestors() const
{
    std::vector<TreeNode *> result;
    for (const TreeSpot *spot : spotRefs) {
        for (const TreeSpot *s = spot; s && s->parentSpot; s = s->parentSpot) {
            if (std::find(result.begin(), result.end(), s->nodeRef) == result.end())
                result.push_back(s->nodeRef);
        }
    }
    return result;
}

// Climbs from the first spot only, relying on all spots of a node leading to the same root. Null
// when the node has no spot or the root node is not a TreeStructure.
TreeStructure *TreeNode::treeStructureRef() const
{
    if (spotRefs.isEmpty())
        return nullptr;
    const TreeSpot *spot = spotRefs[0];
    while (spot->parentSpot)
        spot = spot->parentSpot;
    return dynamic_cast<TreeStructure *>(spot->nodeRef);
}

QString TreeNode::title(TreeSpot *spot) const
{
    return formatRef ? formatRef->formatTitle(*this, spot) : QString();
}

QStringList TreeNode::output(bool plainText, bool keepBlanks, TreeSpot *spot) const
{
    return formatRef ? formatRef->formatOutput(*this, plainText, keepBlanks, spot) : QStringList();
}

// False covers a missing format and an unchanged title as well as a text the format could not take
// apart, so it does not by itself mean failure.
bool TreeNode::setTitle(const QString &text)
{
    if (!formatRef || text == title())
        return false;
    return formatRef->extractTitleData(text, data);
}

// The old title has to be read before the format is switched, as it is made by the old format.
// Defaults are filled in without overwriting, and the old title is used only if the new type would
// show an empty one. format must not be null, since an empty title leads straight to a call on it.
void TreeNode::changeDataType(NodeFormat *format)
{
    const QString oldTitle = title();
    formatRef = format;
    setInitDefaultData(false);
    if (title().isEmpty())
        formatRef->extractTitleData(oldTitle, data);
}

// The data changes even when the result is false: the return value tells whether the text was
// accepted, not whether something was stored.
bool TreeNode::setData(TextField *field, const QString &editorText)
{
    const FieldResult stored = field->storedResult(editorText);
    // a refused value keeps what the refusal carries, else the typed text, so
    // nothing the user wrote is lost
    data.insert(field->name, stored.text.value_or(stored.carried.value_or(editorText)));
    return !stored.isRefused();
}

void TreeNode::setInitDefaultData(bool overwrite)
{
    if (formatRef)
        formatRef->setInitDefaultData(data, overwrite);
}

namespace {

// The setting belongs to the structure at the root; a node that is not attached to one counts
// blanks as zero.
bool blanksAreZero(const TreeNode &node)
{
    const TreeStructure *structure = node.spotRefs.isEmpty() ? nullptr : node.treeStructureRef();
    return structure ? structure->mathZeroBlanks : true;
}

} // namespace

bool TreeNode::updateNodeMathFields(const TreeFormats &treeFormats)
{
    return MathRecalc::updateNodeMathFields(*this, treeFormats, blanksAreZero(*this));
}

bool TreeNode::recalcMathField(const QString &eqnFieldName, const TreeFormats &treeFormats)
{
    return MathRecalc::recalcMathField(*this, eqnFieldName, treeFormats, blanksAreZero(*this));
}

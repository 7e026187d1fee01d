/*
 * A hash table with linear probing over a power-of-two number of slots, so a mask picks the home
 * slot. insert() keeps the table at most half full, and the empty slots that remain end the probe
 * loops. Lookup by id, insertion and removal share findSlot(), which gives the matching slot or
 * the empty one where the search stopped. Each slot keeps its hash, so rehashing and closing gaps
 * need not read the nodes.
 */
#include "model/nodedict.h"

#include <cstring>

#include "model/treenode.h"

namespace {

bool sameId(const TreeNode *node, const QChar *id, int length)
{
    return node->uId.size() == length
           && std::memcmp(node->uId.constData(), id, std::size_t(length) * sizeof(QChar)) == 0;
}

} // namespace

std::uint64_t NodeDict::hashId(const QChar *id, int length)
{
    // FNV-1a over the code units, then a final mix so linear probing spreads well
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (int i = 0; i < length; ++i) {
        hash ^= id[i].unicode();
        hash *= 0x100000001b3ULL;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return hash;
}

void NodeDict::clear()
{
    m_slots.clear();
    m_count = 0;
}

void NodeDict::reserve(std::size_t count)
{
    // Takes the smallest power of two, from 16 up, that is at least twice the count: 100 nodes get
    // 256 slots. The table never shrinks here.
    std::size_t wanted = 16;
    while (wanted < count * 2)
        wanted *= 2;
    if (wanted <= m_slots.size())
        return;
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.resize(wanted);
    m_count = 0;
    for (const Slot &slot : old) {
        if (slot.node) {
            std::size_t pos = slot.hash & (m_slots.size() - 1);
            while (m_slots[pos].node)
                pos = (pos + 1) & (m_slots.size() - 1);
            m_slots[pos] = slot;
            ++m_count;
        }
    }
}

void NodeDict::grow()
{
    reserve(m_slots.empty() ? 8 : m_slots.size());
}

// Needs an allocated table: with no slots the mask would wrap around, so callers check m_count or
// grow first.
std::size_t NodeDict::findSlot(const QChar *id, int length, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t pos = hash & mask;
    while (m_slots[pos].node) {
        if (m_slots[pos].hash == hash && sameId(m_slots[pos].node, id, length))
            return pos;
        pos = (pos + 1) & mask;
    }
    return pos;
}

// Compares hashes only and leaves the node unread, so the result may be a node with another id.
TreeNode *NodeDict::candidate(std::uint64_t hash) const
{
    if (m_count == 0)
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t pos = hash & mask; m_slots[pos].node; pos = (pos + 1) & mask) {
        if (m_slots[pos].hash == hash)
            return m_slots[pos].node;
    }
    return nullptr;
}

TreeNode *NodeDict::value(const QChar *id, int length) const
{
    if (m_count == 0)
        return nullptr;
    return m_slots[findSlot(id, length, hashId(id, length))].node;
}

TreeNode *NodeDict::value(const QString &id) const
{
    return value(id.constData(), id.size());
}

TreeNode *NodeDict::insert(TreeNode *node)
{
    // keep the table at most half full so probe runs stay short
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    // The slot is looked up only after any growth, which moves the entries. An id already present
    // has its node replaced and the count stays.
    const std::uint64_t hash = hashId(node->uId.constData(), node->uId.size());
    Slot &slot = m_slots[findSlot(node->uId.constData(), node->uId.size(), hash)];
    TreeNode *previous = slot.node;
    if (!previous)
        ++m_count;
    slot.node = node;
    slot.hash = hash;
    return previous;
}

TreeNode *NodeDict::remove(const QString &id)
{
    if (m_count == 0)
        return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t pos = findSlot(id.constData(), id.size(), hashId(id.constData(), id.size()));
    TreeNode *removed = m_slots[pos].node;
    if (!removed)
        return nullptr;
    --m_count;
    // backward-shift deletion keeps every probe run unbroken without tombstones
    std::size_t hole = pos;
    std::size_t next = (pos + 1) & mask;
    while (m_slots[next].node) {
        const std::size_t home = m_slots[next].hash & mask;
        // An entry may move only if its home does not lie after the hole, counted cyclically. With
        // 16 slots, the hole at 14 and next at 1, home 14 moves, while homes 15 and 0 stay.
        const bool movable
            = hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
        if (movable) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
        next = (next + 1) & mask;
    }
    // Clears the final hole, not pos, since each move shifts it along.
    m_slots[hole] = Slot();
    return removed;
}

#pragma once

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include <QString>

class TreeNode;

// The document's map from node id to node. An open-addressing table of node
// pointers keyed by the nodes' own ids: no key copies, one allocation, and
// lookups and walks that stay within a few cache lines, which matters with a
// million nodes. A node's id must not change while it is in the table.
class NodeDict
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TreeNode *;
        using difference_type = std::ptrdiff_t;
        using pointer = TreeNode *const *;
        using reference = TreeNode *const &;

        const_iterator(const NodeDict *dict, std::size_t pos)
            : m_dict(dict)
            , m_pos(pos)
        {
            skipEmpty();
        }
        TreeNode *operator*() const { return m_dict->m_slots[m_pos].node; }
        const_iterator &operator++()
        {
            ++m_pos;
            skipEmpty();
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_pos == other.m_pos; }
        bool operator!=(const const_iterator &other) const { return m_pos != other.m_pos; }

    private:
        void skipEmpty()
        {
            while (m_pos < m_dict->m_slots.size() && !m_dict->m_slots[m_pos].node)
                ++m_pos;
        }
        const NodeDict *m_dict;
        std::size_t m_pos;
    };

    NodeDict() = default;
    NodeDict(const NodeDict &) = default;
    NodeDict &operator=(const NodeDict &) = default;
    NodeDict(NodeDict &&other) noexcept
        : m_slots(std::move(other.m_slots))
        , m_count(other.m_count)
    {
        other.clear();
    }
    NodeDict &operator=(NodeDict &&other) noexcept
    {
        m_slots = std::move(other.m_slots);
        m_count = other.m_count;
        other.clear();
        return *this;
    }

    int size() const { return int(m_count); }
    bool isEmpty() const { return m_count == 0; }
    void clear();
    void reserve(std::size_t count);

    TreeNode *value(const QString &id) const;
    TreeNode *value(const QChar *id, int length) const;
    bool contains(const QString &id) const { return value(id) != nullptr; }
    // Adds the node under its id; returns the node that had that id before, if any.
    TreeNode *insert(TreeNode *node);
    // Removes the entry for this id; returns the removed node, if any.
    TreeNode *remove(const QString &id);

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_slots.size()); }

    static std::uint64_t hashId(const QChar *id, int length);

    // For batched lookups: a million random lookups wait on memory, so callers
    // first touch the slot, then the node a slot holds, then look up for real.
    void prefetchSlot(std::uint64_t hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    }
    TreeNode *candidate(std::uint64_t hash) const;

private:
    struct Slot
    {
        TreeNode *node = nullptr;
        std::uint64_t hash = 0;
    };
    std::size_t findSlot(const QChar *id, int length, std::uint64_t hash) const;
    void grow();

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

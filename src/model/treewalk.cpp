/*
 * Walks a spot tree by keeping the path from below the root to the current spot, each step with
 * its child index. Calls to next change that path and return its last spot; an empty path stands
 * outside either end. The indexes stay right only while the child lists are unchanged.
 */
#include "model/treewalk.h"

#include <algorithm>

#include "model/treenode.h"

TreeWalk::TreeWalk(TreeSpot *root, TreeSpot *spot, bool forward)
    : m_root(root)
    , m_forward(forward)
{
    // the positions from the top down, found once
    for (TreeSpot *step = spot; step && step != root && step->parentSpot; step = step->parentSpot) {
        // A node not found in its parent's list counts as position 0.
        const int index = step->parentSpot->nodeRef->childIndex(step->nodeRef);
        m_path.emplace_back(step, std::max(index, 0));
    }
    std::reverse(m_path.begin(), m_path.end());
}

TreeSpot *TreeWalk::childAt(TreeSpot *parent, int index) const
{
    const auto &children = parent->nodeRef->childList;
    if (index < 0 || index >= int(children.size()))
        return nullptr;
    // A cloned node has several spots; the one under this parent is needed.
    return children[std::size_t(index)]->matchedSpot(parent);
}

void TreeWalk::descendToLast()
{
    for (;;) {
        TreeSpot *parent = m_path.empty() ? m_root : m_path.back().first;
        // Without children last is -1, childAt gives null and the descent ends.
        const int last = int(parent->nodeRef->childList.size()) - 1;
        TreeSpot *child = childAt(parent, last);
        if (!child)
            return;
        m_path.emplace_back(child, last);
    }
}

TreeSpot *TreeWalk::next()
{
    if (m_root->nodeRef->childList.empty())
        return nullptr;
    if (m_forward) {
        if (!m_path.empty()) {
            if (TreeSpot *child = childAt(m_path.back().first, 0)) {
                m_path.emplace_back(child, 0);
                return child;
            }
        }
        while (!m_path.empty()) {
            // With top level A, C and B under A, going on from B finds no second child of A,
            // climbs, and takes C at index 1.
            const int index = m_path.back().second + 1;
            m_path.pop_back();
            TreeSpot *parent = m_path.empty() ? m_root : m_path.back().first;
            if (TreeSpot *sibling = childAt(parent, index)) {
                m_path.emplace_back(sibling, index);
                return sibling;
            }
        }
        // past the end: the first top-level spot
        TreeSpot *first = childAt(m_root, 0);
        m_path.emplace_back(first, 0);
        return first;
    }
    if (m_path.empty()) {
        descendToLast();
        return m_path.empty() ? nullptr : m_path.back().first;
    }
    const int index = m_path.back().second - 1;
    m_path.pop_back();
    if (index < 0) {
        if (!m_path.empty())
            return m_path.back().first;
        // before the start: the last spot of the tree
        descendToLast();
        return m_path.back().first;
    }
    TreeSpot *parent = m_path.empty() ? m_root : m_path.back().first;
    m_path.emplace_back(childAt(parent, index), index);
    // Going back from C lands on A and then on its deepest last spot, B.
    descendToLast();
    return m_path.back().first;
}

#pragma once

#include <utility>
#include <vector>

class TreeSpot;

// Steps through the spots of a tree in display order, forward or backward,
// wrapping from one end to the other. Each step costs no more than the depth
// it climbs or descends, whatever the number of siblings.
class TreeWalk
{
public:
    // Starts at spot; a null spot starts before the first spot (forward) or
    // after the last (backward). root is the spot above the top-level nodes.
    TreeWalk(TreeSpot *root, TreeSpot *spot, bool forward);

    // The next spot, none when the tree is empty.
    TreeSpot *next();

private:
    // a spot with its position among its parent's children
    using Frame = std::pair<TreeSpot *, int>;

    TreeSpot *childAt(TreeSpot *parent, int index) const;
    void descendToLast();

    TreeSpot *m_root;
    bool m_forward;
    std::vector<Frame> m_path;
};

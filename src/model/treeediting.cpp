// Structure editing operations of nodes: adding, moving and replacing children.

#include <algorithm>
#include <unordered_set>

#include <QCoreApplication>

#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treenode.h"
#include "model/treestructure.h"

namespace {

// The type for a new child: the parent's child type when it names a type,
// else the given fallback, else the first child's, else the parent's own.
NodeFormat *newChildType(TreeNode *parent, TreeStructure *structure, TreeNode *posRefNode)
{
    const TreeFormats &formats = *structure->treeFormats;
    // A child type that names no existing type is passed over, and the next rules decide.
    if (parent->formatRef && !parent->formatRef->childType.isEmpty()) {
        if (NodeFormat *format = formats.formatByName(parent->formatRef->childType))
            return format;
    }
    if (posRefNode)
        return posRefNode->formatRef;
    if (!parent->childList.empty())
        return parent->childList.front()->formatRef;
    if (parent->formatRef)
        return parent->formatRef;
    // the structure itself has no type: use the first top node's
    if (!structure->childList.empty())
        return structure->childList.front()->formatRef;
    // The result is null when there are no types at all.
    return formats.formats().empty() ? nullptr : formats.formats().front();
}

} // namespace

QString TreeNode::defaultNewTitle()
{
    // The text is translated at each call, so it follows the translator installed at that moment.
    return QCoreApplication::translate("treenode", "New");
}

TreeNode *TreeNode::addNewChild(TreeStructure *structure,
                                TreeNode *posRefNode,
                                bool insertBefore,
                                const QString &newTitle)
{
    // The type is chosen while the child list is still unchanged, because the choice may depend on
    // the first child.
    NodeFormat *format = newChildType(this, structure, posRefNode);
    TreeNode *node = m_arena->createNode(format);
    int pos = int(childList.size());
    if (posRefNode) {
        // A reference node that is not a child here leaves pos at the end. With refPos 2 the new
        // node goes to 2 when inserted before it and to 3 when after.
        const int refPos = childIndex(posRefNode);
        if (refPos >= 0)
            pos = insertBefore ? refPos : refPos + 1;
    }
    childList.insert(childList.begin() + pos, node);
    node->setInitDefaultData();
    node->addSpotRef(this);
    // The initial data may already give the node a title, so this test has to follow
    // setInitDefaultData; newTitle only fills an empty one.
    if (!newTitle.isEmpty() && node->title().isEmpty())
        node->setTitle(newTitle);
    structure->addNodeDictRef(node);
    return node;
}

void TreeNode::changeParent(TreeSpot *oldParentSpot, TreeSpot *newParentSpot, int newPos)
{
    TreeNode *oldParent = oldParentSpot->nodeRef;
    TreeNode *newParent = newParentSpot->nodeRef;
    // The spot is looked up before the child lists change and before removeInvalidSpotRefs runs.
    TreeSpot *spot = matchedSpot(oldParentSpot);
    const int oldPos = oldParent->childIndex(this);
    if (oldPos >= 0)
        oldParent->childList.erase(oldParent->childList.begin() + oldPos);
    // newPos counts in the list from which the node has already been taken: under one parent,
    // moving A of A, B, C to 1 gives B, A, C. A negative or too large position appends.
    if (newPos < 0 || newPos > int(newParent->childList.size()))
        newParent->childList.push_back(this);
    else
        newParent->childList.insert(newParent->childList.begin() + newPos, this);
    // the same spot object moves, so selection and expansion stay with it
    if (spot)
        spot->parentSpot = newParentSpot;
    // The moved spot already points to its new parent here; before that change it would still name
    // a parent that no longer lists the node.
    removeInvalidSpotRefs();
    addSpotRef(newParent);
}

void TreeNode::replaceChildren(const QStringList &titleList, TreeStructure *structure)
{
    NodeFormat *format = nullptr;
    if (formatRef && !formatRef->childType.isEmpty())
        format = structure->treeFormats->formatByName(formatRef->childType);
    if (!format)
        format = newChildType(this, structure, nullptr);
    // These are the old children that no title has claimed yet; whatever is left at the end has
    // been removed.
    std::vector<TreeNode *> remaining = childList;
    std::vector<std::pair<QString, TreeNode *>> pairs;
    // Exact titles are claimed in a pass of their own, so that the renaming below cannot take a
    // node whose title comes later in the list. Equal titles claim one node each, in child order.
    for (const QString &title : titleList) {
        TreeNode *match = nullptr;
        for (auto it = remaining.begin(); it != remaining.end(); ++it) {
            if ((*it)->title() == title) {
                match = *it;
                remaining.erase(it);
                break;
            }
        }
        pairs.emplace_back(title, match);
    }
    std::vector<TreeNode *> newChildren;
    std::vector<TreeNode *> created;
    bool firstUnmatched = true;
    for (const auto &[title, match] : pairs) {
        if (match) {
            newChildren.push_back(match);
            continue;
        }
        // Only the first unmatched title may rename a node instead of creating one. With children
        // "Apples" and "Pears" and titles "App" and "Pears", "Pears" is claimed, "Apples" is left
        // and starts with "App", so it is renamed and keeps its own children.
        if (firstUnmatched && !remaining.empty() && remaining.front()->title().startsWith(title)) {
            TreeNode *reused = remaining.front();
            remaining.erase(remaining.begin());
            reused->setTitle(title);
            newChildren.push_back(reused);
        } else {
            TreeNode *node = m_arena->createNode(format);
            node->setTitle(title);
            node->setInitDefaultData();
            newChildren.push_back(node);
            created.push_back(node);
        }
        firstUnmatched = false;
    }
    childList = newChildren;
    // Matched and renamed nodes were children before, so only created ones need a spot and a
    // dictionary entry.
    for (TreeNode *node : created) {
        node->addSpotRef(this);
        structure->addNodeDictRef(node);
    }
    // a removed node that appears elsewhere keeps its other spots; one left
    // without any leaves the dictionary with its branch
    for (TreeNode *gone : remaining) {
        // Spots must be dropped before the test below, or outdated ones would keep the branch in
        // the dictionary.
        gone->removeInvalidSpotRefs();
        for (TreeNode *descendant : gone->descendantGen()) {
            if (descendant->spotRefs.isEmpty())
                structure->removeNodeDictRef(descendant);
        }
    }
}

void TreeNode::replaceClonedBranches(TreeStructure *structure)
{
    std::vector<TreeNode *> stack{this};
    while (!stack.empty()) {
        TreeNode *node = stack.back();
        stack.pop_back();
        // The reference lets the assignment below exchange the pointer inside the child list
        // itself.
        for (TreeNode *&child : node->childList) {
            // A child whose id is known is replaced by the structure's node, and its branch is not
            // entered, since that node brings its own children. Only unknown children are searched
            // further.
            if (TreeNode *own = structure->nodeDict.value(child->uId)) {
                child = own;
                continue;
            }
            stack.push_back(child);
        }
    }
}

bool TreeNode::loadChildNodeLevels(std::vector<std::pair<TreeNode *, int>> &nodeList, int initLevel)
{
    // (parent, its level) frames instead of recursion: imports may nest deeply
    std::vector<std::pair<TreeNode *, int>> frames{{this, initLevel}};
    // An index marks what has been used, so the list is cut once at the end and not shifted for
    // each node.
    std::size_t next = 0;
    while (!frames.empty()) {
        // The frame is copied, not referenced, because emplace_back below may move the vector's
        // contents.
        auto [parent, level] = frames.back();
        // From level 0, the levels 1, 2, 1 give a child, its child, and after two frames are
        // popped a second child of this node.
        if (next < nodeList.size() && nodeList[next].second == level + 1) {
            TreeNode *node = nodeList[next].first;
            ++next;
            parent->childList.push_back(node);
            frames.emplace_back(node, level + 1);
            continue;
        }
        // A level at or above the current one closes the frame; entries at or below initLevel end
        // the loading and stay for the caller. A jump such as 1 to 3, or a negative level, is
        // invalid.
        const bool valid = next >= nodeList.size()
                           || (nodeList[next].second >= 0 && nodeList[next].second <= level);
        if (!valid) {
            // The offending entry stays first in the list, and the nodes attached before it remain
            // attached.
            nodeList.erase(nodeList.begin(), nodeList.begin() + std::ptrdiff_t(next));
            return false;
        }
        frames.pop_back();
    }
    nodeList.erase(nodeList.begin(), nodeList.begin() + std::ptrdiff_t(next));
    return true;
}

QStringList TreeNode::exportTitleText(int level)
{
    QStringList lines;
    std::vector<std::pair<TreeNode *, int>> stack{{this, level}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        lines.append(QString(depth, QLatin1Char('\t')) + node->title());
        // Children are pushed in reverse so that the first one is popped first, which gives the
        // lines in tree order: A with children B and C at level 0 gives "A", then B and C with one
        // tab.
        for (auto it = node->childList.rbegin(); it != node->childList.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
    return lines;
}

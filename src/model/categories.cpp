// Category levels: grouping children under nodes made from their field
// values, and flattening such levels back into the leaves.

#include <algorithm>

#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treenode.h"
#include "model/treestructure.h"

// Two nodes are identical when type, data and the whole subtrees agree, children in the same
// order. With checkParents, nodes that share a parent are reported as different, whatever they
// hold.
bool TreeNode::isIdentical(const TreeNode &other, bool checkParents) const
{
    // pairs still to compare, without recursion
    std::vector<std::pair<const TreeNode *, const TreeNode *>> work{{this, &other}};
    bool top = true;
    while (!work.empty()) {
        const auto [a, b] = work.back();
        work.pop_back();
        // the parent test first: it is the cheap one that rejects siblings
        if (top && checkParents) {
            const auto others = b->parents();
            for (const TreeNode *parent : a->parents()) {
                if (std::find(others.begin(), others.end(), parent) != others.end())
                    return false;
            }
        }
        top = false;
        // The child counts are compared before the loop below, which indexes both lists with the
        // same i.
        if (a->formatRef != b->formatRef || a->childList.size() != b->childList.size()
            || !(a->data == b->data))
            return false;
        for (std::size_t i = 0; i < a->childList.size(); ++i)
            work.emplace_back(a->childList[i], b->childList[i]);
    }
    return true;
}

// Returns the first node that agrees on each named field, or null. A field missing on one side
// equals an empty value on the other, and an empty name list matches the first node.
TreeNode *TreeNode::findEqualFields(const QStringList &fieldNames,
                                    const std::vector<TreeNode *> &nodes) const
{
    for (TreeNode *node : nodes) {
        const bool equal = std::all_of(fieldNames.begin(), fieldNames.end(), [&](const QString &f) {
            return node->data.value(f) == data.value(f);
        });
        if (equal)
            return node;
    }
    return nullptr;
}

void TreeNode::flatChildCategory(const TreeFormats &origFormats, TreeStructure *structure)
{
    // Works on the subtree below this node's first spot; without a spot nothing changes.
    TreeSpot *top = spotByNumber(0);
    if (!top)
        return;
    std::vector<TreeNode *> leaves;
    for (TreeSpot *spot : top->spotDescendantOnlyGen()) {
        TreeNode *leaf = spot->nodeRef;
        if (!leaf->childList.empty())
            continue;
        // the parent first, then each higher one: the highest value wins
        for (TreeSpot *up = spot->parentSpot; up && up != top; up = up->parentSpot) {
            // Each higher category overwrites what the nearer one gave, and the leaf's own value
            // too. With X=1 on the parent and X=2 on the grandparent, the leaf ends with X=2.
            // Empty values overwrite nothing.
            const TreeNode *category = up->nodeRef;
            // The field list comes from the formats passed in, since the loop adds fields to the
            // live types. A category whose type is not found there passes nothing down.
            const NodeFormat *before = origFormats.formatByName(category->formatRef->name);
            if (!before)
                continue;
            for (const auto &field : before->fields()) {
                const QString value = category->data.value(field->name);
                if (value.isEmpty())
                    continue;
                leaf->data.insert(field->name, value);
                // The type is shared, so the added field appears for all nodes of the leaf's type,
                // not just this leaf.
                if (!leaf->formatRef->hasField(field->name)) {
                    std::unique_ptr<TextField> copy = field->clone();
                    leaf->formatRef->addField(std::move(copy));
                }
            }
        }
        // A leaf met at several spots is listed once, at its first position.
        if (std::find(leaves.begin(), leaves.end(), leaf) == leaves.end())
            leaves.push_back(leaf);
    }
    // the leaves take the category nodes' place
    std::vector<TreeNode *> categories;
    // Collected while the old child list still stands, because the walk has to reach the nodes
    // about to be cut out.
    for (TreeSpot *spot : top->spotDescendantOnlyGen()) {
        if (!spot->nodeRef->childList.empty()
            && std::find(categories.begin(), categories.end(), spot->nodeRef) == categories.end())
            categories.push_back(spot->nodeRef);
    }
    // Copied because the list is replaced next, while the former children still need their spots
    // updated against the new list.
    const std::vector<TreeNode *> oldChildren = childList;
    childList = leaves;
    structure->noteChildListChange(this);
    for (TreeNode *child : oldChildren)
        child->removeInvalidSpotRefs(true, true);
    for (TreeNode *leaf : leaves) {
        leaf->removeInvalidSpotRefs(true, true);
        leaf->addSpotRef(this);
    }
    // category nodes left with no place in the tree leave the dictionary
    for (TreeNode *category : categories) {
        // A category that still has a spot elsewhere in the tree stays in the dictionary.
        if (category->spotRefs.isEmpty())
            structure->nodeDict.remove(category->uId);
    }
    structure->treeFormats->updateLineParsing();
}

void TreeNode::addChildCategory(const QStringList &fieldNames, TreeStructure *structure)
{
    if (childList.empty() || fieldNames.isEmpty())
        return;
    TreeFormats &formats = *structure->treeFormats;
    // the smallest type holding every chosen field, when smaller than the children's
    NodeFormat *categoryType = nullptr;
    // On equal field counts the type met first is kept, as the comparison is strict.
    for (NodeFormat *format : formats.formats()) {
        const bool holds = std::all_of(fieldNames.begin(), fieldNames.end(),
                                       [format](const QString &f) { return format->hasField(f); });
        if (holds && (!categoryType || format->fields().size() < categoryType->fields().size()))
            categoryType = format;
    }
    // The first child's type stands for the others. A category type needs strictly fewer fields:
    // if the children's type has two fields and both are chosen, a new type is made.
    const NodeFormat *childType = childList.front()->formatRef;
    if (!categoryType || categoryType->fields().size() >= childType->fields().size()) {
        // "author" gives AUTHOR_TYPE, or AUTHOR_TYPE_1 when that is taken; "2nd" gives T2ND_TYPE
        // and "xmlid" gives TXMLID_TYPE.
        QString base = fieldNames.front().toUpper() + QStringLiteral("_TYPE");
        // a type name starts with a letter and never with "xml"
        if (!base.at(0).isLetter() || base.startsWith(QLatin1String("XML")))
            base.prepend(QLatin1Char('T'));
        QString name = base;
        for (int number = 1; formats.contains(name); ++number)
            name = base + QLatin1Char('_') + QString::number(number);
        auto added = std::make_unique<NodeFormat>(name, &formats);
        added->addFieldList(fieldNames, true, true);
        categoryType = formats.addFormat(std::move(added));
    }
    std::vector<TreeNode *> categories;
    // Groups by equal values, in order of first appearance: children with A, B, A make two
    // categories, the first holding children one and three.
    for (TreeNode *child : childList) {
        TreeNode *category = child->findEqualFields(fieldNames, categories);
        if (!category) {
            category = m_arena->createNode(categoryType);
            for (const QString &field : fieldNames) {
                // Empty values are left out; findEqualFields still matches them, as it reads a
                // missing field as empty.
                const QString value = child->data.value(field);
                if (!value.isEmpty())
                    category->data.insert(field, value);
            }
            structure->nodeDict.insert(category);
            categories.push_back(category);
        }
        category->childList.push_back(child);
    }
    // Replaced after the loop, which was still walking the old list. The spot calls below then see
    // the categories as children.
    childList = categories;
    structure->noteChildListChange(this);
    for (TreeNode *category : categories) {
        category->removeInvalidSpotRefs(true, true);
        category->addSpotRef(this);
    }
}

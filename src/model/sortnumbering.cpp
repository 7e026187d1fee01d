// Sorting child lists by titles or key fields, and outline numbering.

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "formats/nodeformat.h"
#include "model/conditional.h"
#include "model/treenode.h"

namespace {

// Field keys order by the field type's group first, so that values of
// different field types never meet, then by their compare values.
bool isNan(const QVariant &value)
{
    return value.userType() == QMetaType::Double && std::isnan(value.toDouble());
}

} // namespace

bool TreeNode::sortKeyLess(const SortKey &a, const SortKey &b)
{
    if (a.first != b.first)
        return a.first < b.first;
    if (a.first.isEmpty())
        return false;
    // a value that is not a number sorts after all numbers, keeping the order strict
    if (isNan(a.second) || isNan(b.second))
        return !isNan(a.second) && isNan(b.second);
    return ConditionLine::applyOperator(QStringLiteral("<"), a.second, b.second);
}

namespace {

// Children in the order of their keys, made once per child.
template <class Key, class Less>
void stableSortBy(std::vector<TreeNode *> &children,
                  const std::function<Key(const TreeNode *)> &keyOf,
                  Less less,
                  bool descending)
{
    std::vector<std::pair<Key, TreeNode *>> keyed;
    keyed.reserve(children.size());
    for (TreeNode *child : children)
        keyed.emplace_back(keyOf(child), child);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        return descending ? less(b.first, a.first) : less(a.first, b.first);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        children[i] = keyed[i].second;
}

} // namespace

TreeNode::SortKey TreeNode::fieldSortKey(int level) const
{
    if (!formatRef || level >= int(formatRef->sortFields.size()))
        return {QString(), QVariant()};
    return formatRef->sortFields[std::size_t(level)]->sortKey(*this);
}

QString TreeNode::titleSortKey() const
{
    return title().toLower();
}

void TreeNode::sortChildrenByTitle(bool recursive, bool forward)
{
    for (TreeNode *node : recursive ? descendantGen() : std::vector<TreeNode *>{this}) {
        if (node->childList.size() < 2)
            continue;
        stableSortBy<QString>(
            node->childList, [](const TreeNode *child) { return child->titleSortKey(); },
            [](const QString &a, const QString &b) { return a < b; }, !forward);
    }
}

void TreeNode::sortChildrenByField(bool recursive, bool forward)
{
    for (TreeNode *node : recursive ? descendantGen() : std::vector<TreeNode *>{this}) {
        if (node->childList.size() < 2)
            continue;
        std::vector<NodeFormat *> types;
        for (const TreeNode *child : node->childList) {
            if (child->formatRef
                && std::find(types.begin(), types.end(), child->formatRef) == types.end())
                types.push_back(child->formatRef);
        }
        std::size_t depth = 0;
        for (NodeFormat *type : types) {
            if (type->sortFields.empty())
                type->loadSortFields();
            depth = std::max(depth, type->sortFields.size());
        }
        // from the last key to the first: the stable passes leave the first key deciding
        for (std::size_t level = depth; level-- > 0;) {
            bool positionForward = false;
            for (const NodeFormat *type : types) {
                if (level < type->sortFields.size() && type->sortFields[level]->sortKeyForward)
                    positionForward = true;
            }
            if (!forward)
                positionForward = !positionForward;
            stableSortBy<SortKey>(
                node->childList,
                [level](const TreeNode *child) { return child->fieldSortKey(int(level)); },
                sortKeyLess, !positionForward);
        }
    }
}

void TreeNode::updateNumbering(const std::map<QString, QStringList> &fieldMap,
                               std::vector<int> &sequence,
                               int levelLimit,
                               std::unordered_set<const TreeNode *> &completedClones,
                               bool includeRoot,
                               bool reserveNums,
                               bool restart)
{
    // the numbering fields of each type, looked up once per type
    std::unordered_map<const NodeFormat *, const QStringList *> typeFields;
    const auto fieldsOf = [&](const NodeFormat *type) -> const QStringList * {
        const auto cached = typeFields.find(type);
        if (cached != typeFields.end())
            return cached->second;
        const auto found = fieldMap.find(type ? type->name : QString());
        const QStringList *fields
            = found != fieldMap.end() && !found->second.isEmpty() ? &found->second : nullptr;
        typeFields.emplace(type, fields);
        return fields;
    };
    // A level's sequence with its numbers but the last already joined, so
    // that each node costs one number's text.
    struct Level
    {
        std::vector<int> seq;
        QString prefix;
    };
    const auto joined = [](const std::vector<int> &seq, std::size_t count) {
        QString text;
        for (std::size_t i = 0; i < count; ++i) {
            text += QString::number(seq[i]);
            text += QLatin1Char('.');
        }
        return text;
    };
    // one node numbered; the level its children are numbered at returned
    // when wanted (a copy of the node's own before its number is used)
    const auto numberOne = [&](TreeNode *node, Level &level, bool numbered, bool wantChildLevel) {
        Level childLevel;
        if (wantChildLevel)
            childLevel = level;
        if (!numbered)
            return childLevel;
        std::vector<int> &seq = level.seq;
        const QStringList *fields = fieldsOf(node->formatRef);
        const bool hasFields = fields != nullptr;
        QString text;
        if (hasFields || (reserveNums && wantChildLevel))
            text = level.prefix + QString::number(seq.back());
        if (hasFields) {
            for (const QString &field : *fields)
                node->data.insert(field, text);
        }
        if (hasFields || reserveNums) {
            if (wantChildLevel) {
                childLevel.seq.push_back(1);
                childLevel.prefix = text + QLatin1Char('.');
            }
            ++seq.back();
        }
        if (restart && !hasFields)
            seq.back() = 1;
        if (node->spotRefs.size() > 1)
            completedClones.insert(node);
        return childLevel;
    };
    struct Frame
    {
        TreeNode *node;
        Level childLevel;
        int levelLimit;
        std::size_t next;
    };
    Level top{sequence, joined(sequence, sequence.empty() ? 0 : sequence.size() - 1)};
    Frame root{this, numberOne(this, top, includeRoot, true), levelLimit, 0};
    sequence = std::move(top.seq);
    // iterative, so that no depth of tree can exhaust the stack
    std::vector<Frame> stack;
    stack.push_back(std::move(root));
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.levelLimit <= 0 || frame.next >= frame.node->childList.size()) {
            stack.pop_back();
            continue;
        }
        TreeNode *child = frame.node->childList[frame.next++];
        // a clone is numbered at its first appearance only; its later
        // siblings still are
        if (child->spotRefs.size() > 1 && completedClones.count(child))
            continue;
        const int limit = frame.levelLimit - 1;
        const bool descend = limit > 0 && !child->childList.empty();
        Level childLevel = numberOne(child, frame.childLevel, true, descend);
        if (descend)
            stack.push_back({child, std::move(childLevel), limit, 0});
    }
}

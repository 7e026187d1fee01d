#pragma once

// Lifetime rule for the whole document model: every node and spot is created in,
// and owned by, one NodeArena. A document's arena is shared (std::shared_ptr) by
// every structure built over its nodes and lives until the last of them is gone.
// Removing a node or spot from the tree never destroys it, so undo entries,
// selection history and saved states may keep plain pointers; they test
// validity (TreeSpot::isValid) instead of assuming it. Merging a scratch
// structure into a document moves the scratch arena's objects into the
// document's arena.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>

#include "model/nodearena.h"
#include "model/textsearch.h"

class ChildPositions;
class NodeFormat;
class QRegularExpression;
class TextField;
class TreeFormats;
class TreeNode;
class TreeSpot;
class TreeStructure;

// Field name -> stored text. Nodes rarely have more than a dozen fields, so a
// flat vector beats a hash in both memory and speed.
class NodeData
{
public:
    using Entry = std::pair<QString, QString>;

    bool contains(const QString &key) const;
    QString value(const QString &key) const;
    const QString *find(const QString &key) const;
    void insert(const QString &key, const QString &value);
    bool remove(const QString &key);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }
    const std::vector<Entry> &entries() const { return m_entries; }
    std::vector<Entry> &entries() { return m_entries; }
    bool operator==(const NodeData &other) const;

private:
    std::vector<Entry> m_entries;
};

class NodeArena : public std::enable_shared_from_this<NodeArena>
{
public:
    NodeArena();
    ~NodeArena();
    NodeArena(const NodeArena &) = delete;
    NodeArena &operator=(const NodeArena &) = delete;

    TreeNode *createNode(NodeFormat *format, const QString &uId = QString());
    TreeSpot *createSpot(TreeNode *node, TreeSpot *parentSpot);
    void absorb(NodeArena &other);

private:
    ChunkPool<TreeNode> m_nodes;
    ChunkPool<TreeSpot> m_spots;
};

class TreeSpot
{
public:
    TreeSpot(TreeNode *node, TreeSpot *parent)
        : nodeRef(node)
        , parentSpot(parent)
    {}

    TreeNode *nodeRef;
    TreeSpot *parentSpot;

    int row() const;
    // positions, when given, serves many calls over unchanged lists
    int instanceNumber(ChildPositions *positions = nullptr) const;
    QString spotId() const;
    bool isValid() const;
    std::vector<TreeSpot *> spotDescendantGen();
    std::vector<TreeSpot *> spotDescendantOnlyGen();
    // isExpanded stands in for the tree view's expansion state
    std::vector<TreeSpot *>
    expandedSpotDescendantGen(const std::function<bool(const TreeSpot *)> &isExpanded);
    std::vector<std::pair<TreeSpot *, int>>
    levelSpotDescendantGen(const std::function<bool(const TreeSpot *)> &isExpanded,
                           bool includeRoot = true,
                           int maxLevel = -1,
                           bool openOnly = false,
                           int initLevel = 0);
    std::vector<TreeSpot *> childSpots() const;
    TreeSpot *prevSiblingSpot() const;
    TreeSpot *nextSiblingSpot() const;
    TreeSpot *prevTreeSpot(bool loop = false) const;
    TreeSpot *nextTreeSpot(bool loop = false) const;
    TreeSpot *lastDescendantSpot();
    std::vector<TreeSpot *> spotChain();
    std::vector<TreeSpot *> parentSpotSet() const;
    TreeSpot *rootSpot();
    std::vector<int> sortKey() const;
};

// Positions of children in their parents' child lists, worked out once per
// long list on first use, so that many lookups among many siblings cost one
// pass over the list instead of a search each. It describes the lists as they
// were when first asked; a list changed afterwards must change only through
// swap() here, anything else voids the object.
class ChildPositions
{
public:
    // -1 when child is not in the list
    int indexOf(const TreeNode *parent, const TreeNode *child);
    bool hasChild(const TreeNode *parent, const TreeNode *child)
    {
        return indexOf(parent, child) >= 0;
    }
    // The same answers as the TreeSpot functions of the same names.
    int row(const TreeSpot *spot);
    TreeSpot *prevSiblingSpot(const TreeSpot *spot);
    TreeSpot *nextSiblingSpot(const TreeSpot *spot);
    std::vector<int> sortKey(const TreeSpot *spot);
    bool isValid(const TreeSpot *spot);
    // Exchanges two entries of the parent's child list.
    void swap(TreeNode *parent, int first, int second);

private:
    // child -> position by open addressing: one allocation per list
    class Positions
    {
    public:
        explicit Positions(const std::vector<TreeNode *> &list);
        int find(const TreeNode *child) const;
        void set(const TreeNode *child, int position);

    private:
        std::size_t slotOf(const TreeNode *child) const;

        std::vector<std::pair<const TreeNode *, int>> m_slots;
        std::size_t m_mask = 0;
    };
    Positions *positions(const TreeNode *parent);

    std::unordered_map<const TreeNode *, Positions> m_lists;
    std::unordered_map<const TreeSpot *, bool> m_valid;
};

class TreeNode
{
public:
    TreeNode(NodeArena *arena, NodeFormat *format, const QString &uId);
    virtual ~TreeNode();
    TreeNode(const TreeNode &) = delete;
    TreeNode &operator=(const TreeNode &) = delete;

    NodeFormat *formatRef;
    QString uId;
    NodeData data;
    std::vector<TreeNode *> childList;
    QVarLengthArray<TreeSpot *, 1> spotRefs;
    // working storage of whole-tree algorithms (reading, checks); meaningless between them
    std::uint64_t scratch = 0;

    NodeArena *arena() const { return m_arena; }
    void setArena(NodeArena *arena) { m_arena = arena; }

    static QString newId();

    void generateSpots(TreeSpot *parentSpot);
    void addSpotRef(TreeNode *parentNode, bool includeChildren = true);
    // positions, when given, answers for child lists that do not change meanwhile
    void removeInvalidSpotRefs(bool includeChildren = true,
                               bool force = false,
                               ChildPositions *positions = nullptr);
    bool hasSpot(const TreeSpot *spot) const;
    void removeSpot(TreeSpot *spot);
    std::vector<TreeSpot *> sortedSpots(ChildPositions *positions = nullptr) const;
    TreeSpot *spotByNumber(int num, ChildPositions *positions = nullptr) const;
    TreeSpot *matchedSpot(const TreeSpot *parentSpot) const;
    std::vector<TreeNode *> parents() const;
    int numChildren() const { return int(childList.size()); }
    int childIndex(const TreeNode *child) const;
    bool hasChild(const TreeNode *child) const { return childIndex(child) >= 0; }
    virtual std::vector<TreeNode *> descendantGen();
    std::vector<TreeNode *> ancestors() const;
    TreeStructure *treeStructureRef() const;

    QString title(TreeSpot *spot = nullptr) const;
    QStringList
    output(bool plainText = false, bool keepBlanks = false, TreeSpot *spot = nullptr) const;
    bool setTitle(const QString &text);
    void changeDataType(NodeFormat *format);
    bool setData(TextField *field, const QString &editorText);
    void setInitDefaultData(bool overwrite = false);
    // Math recalculation after this node's data changed; true when a value changed.
    bool updateNodeMathFields(const TreeFormats &treeFormats);
    bool recalcMathField(const QString &eqnFieldName, const TreeFormats &treeFormats);

    // text search: the lower-cased title (with the spot) and, unless
    // titleOnly, the stored values, checked for containing every word, or
    // the same text as it is for matching every expression
    bool
    wordSearch(const QStringList &words, bool titleOnly = false, TreeSpot *spot = nullptr) const;
    bool regExpSearch(const QList<QRegularExpression> &expressions,
                      bool titleOnly = false,
                      TreeSpot *spot = nullptr) const;
    // Finds, and with a replacement text replaces, matches in the field values
    // (of one type and one field when named): the match after skipMatches of
    // them, the node's last one for a negative count, or all with replaceAll.
    // previousData, when given, receives the values from before the first
    // change, for undoing.
    ReplaceResult searchReplace(const QString &searchText,
                                const QRegularExpression *regExp,
                                int skipMatches,
                                const QString &typeName = QString(),
                                const QString &fieldName = QString(),
                                const std::optional<QString> &replaceText = std::nullopt,
                                bool replaceAll = false,
                                std::optional<NodeData> *previousData = nullptr);

    // sorting and numbering
    using SortKey = std::pair<QString, QVariant>;
    // The key at a key position: the field type's sort group, then the
    // compare value; an empty group, sorting first, past the type's keys.
    SortKey fieldSortKey(int level = 0) const;
    // A strict weak order of keys: by group, then value; a value that is not a
    // number after every number.
    static bool sortKeyLess(const SortKey &a, const SortKey &b);
    QString titleSortKey() const;
    void sortChildrenByTitle(bool recursive = true, bool forward = true);
    void sortChildrenByField(bool recursive = true, bool forward = true);
    // Numbers this node (when includeRoot) and its descendants down to
    // levelLimit levels; sequence holds the numbers of this level and those
    // above it, its last one the next number at this level.
    void updateNumbering(const std::map<QString, QStringList> &fieldMap,
                         std::vector<int> &sequence,
                         int levelLimit,
                         std::unordered_set<const TreeNode *> &completedClones,
                         bool includeRoot = true,
                         bool reserveNums = true,
                         bool restart = false);

    // category and clone commands
    // Same type, equal data and the same number of children, each pair of
    // children identical in turn; with checkParents, no parent in common.
    bool isIdentical(const TreeNode &other, bool checkParents = true) const;
    // The first of nodes whose values of the named fields equal this node's.
    TreeNode *findEqualFields(const QStringList &fieldNames,
                              const std::vector<TreeNode *> &nodes) const;
    // Copies the category values of the levels below this node into the leaves.
    void flatChildCategory(const TreeFormats &origFormats, TreeStructure *structure);
    // Groups the children under new category nodes made from the fields.
    void addChildCategory(const QStringList &fieldNames, TreeStructure *structure);

    // structure editing
    TreeNode *addNewChild(TreeStructure *structure,
                          TreeNode *posRefNode = nullptr,
                          bool insertBefore = true,
                          const QString &newTitle = defaultNewTitle());
    static QString defaultNewTitle();
    void changeParent(TreeSpot *oldParentSpot, TreeSpot *newParentSpot, int newPos = -1);
    void replaceChildren(const QStringList &titleList, TreeStructure *structure);
    void replaceClonedBranches(TreeStructure *structure);
    // (node, level) pairs, consumed from the front
    bool loadChildNodeLevels(std::vector<std::pair<TreeNode *, int>> &nodeList, int initLevel = -1);
    QStringList exportTitleText(int level = 0);

private:
    NodeArena *m_arena;
};

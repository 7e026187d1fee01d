/*
 * Evaluates the equations of math fields and stores the results in the nodes' data, reporting
 * whether a stored value changed. A full pass walks the whole tree once per level, so later levels
 * read what earlier ones stored. The other routes start from a change and follow mathFieldRefDict
 * from a field name to the references that read it, and from those to the nodes affected.
 * storeValue() decides how far this spreads, because an unchanged result wakes no readers.
 */
#include "model/mathrecalc.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "formats/numberfield.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"

namespace {

// Recalculations started by one change stop after this many evaluations; only
// equations that feed each other in a circle get that far.
constexpr std::int64_t maxRecalculations = 10000000;

// Stores the value unless it is already there; a missing value counts as empty.
bool storeValue(TreeNode &node, const QString &fieldName, const QString &value)
{
    const QString *current = node.data.find(fieldName);
    // An empty result for a field with no entry returns false and adds no entry, while an empty
    // result over "5" is stored and counts as a change.
    if (current ? *current == value : value.isEmpty())
        return false;
    node.data.insert(fieldName, value);
    return true;
}

// False also covers a node without a type and a field that is missing, not math or without an
// equation, so callers can simply stop there.
bool recalcOne(TreeNode &node, const QString &fieldName, bool zeroBlanks)
{
    if (!node.formatRef)
        return false;
    const auto *field = dynamic_cast<const MathField *>(node.formatRef->fieldByName(fieldName));
    if (!field || !field->equation())
        return false;
    return storeValue(node, fieldName, field->equationValue(node, zeroBlanks));
}

using RefList = std::vector<std::shared_ptr<EquationFieldRef>>;

// The lookup goes by field name alone, whatever the type. The pointer leads into the dictionary
// and lasts only as long as that entry.
const RefList *readersOf(const TreeFormats &formats, const QString &fieldName)
{
    const auto found = formats.mathFieldRefDict.find(fieldName);
    return found == formats.mathFieldRefDict.end() ? nullptr : &found->second;
}

// The math fields that one level evaluates in nodes of each type.
class LevelFields
{
public:
    // Turns the level's names into pointers once, so the tree walk needs no name lookups. Entries
    // that do not lead to a math field with an equation are left out; the rest keep the level's
    // order within their type.
    LevelFields(const MathLevel &level, const TreeFormats &formats)
    {
        for (const auto &entry : level.entries) {
            const NodeFormat *format = formats.formatByName(entry->typeName);
            if (!format)
                continue;
            const auto *field
                = dynamic_cast<const MathField *>(format->fieldByName(entry->fieldName));
            if (!field || !field->equation())
                continue;
            fieldsOf(format).push_back(field);
        }
    }

    const std::vector<const MathField *> *find(const NodeFormat *format)
    {
        // The last answer is remembered, null included, so a run of nodes of one type is searched
        // for only once.
        if (format == m_lastFormat)
            return m_lastFields;
        m_lastFormat = format;
        m_lastFields = nullptr;
        for (auto &item : m_types) {
            if (item.first == format)
                m_lastFields = &item.second;
        }
        return m_lastFields;
    }

private:
    // The reference holds only until the next new type, whose emplace_back can move the lists.
    // Only the constructor calls this, so the pointers that find() hands out stay valid.
    std::vector<const MathField *> &fieldsOf(const NodeFormat *format)
    {
        for (auto &item : m_types) {
            if (item.first == format)
                return item.second;
        }
        m_types.emplace_back(format, std::vector<const MathField *>());
        return m_types.back().second;
    }

    std::vector<std::pair<const NodeFormat *, std::vector<const MathField *>>> m_types;
    const NodeFormat *m_lastFormat = nullptr;
    const std::vector<const MathField *> *m_lastFields = nullptr;
};

} // namespace

namespace MathRecalc {

// Each result is stored at once, so nodes visited later in the same walk already read it; the
// direction of the level therefore decides which values an equation sees.
bool updateAllMathFields(TreeStructure &structure)
{
    const TreeFormats &formats = *structure.treeFormats;
    const bool zeroBlanks = structure.mathZeroBlanks;
    bool changed = false;
    std::vector<std::pair<TreeNode *, std::size_t>> stack;
    for (const MathLevel &level : formats.mathLevelList) {
        LevelFields fields(level, formats);
        const auto visit = [&](TreeNode *node) {
            if (const std::vector<const MathField *> *list = fields.find(node->formatRef)) {
                for (const MathField *field : *list)
                    changed
                        |= storeValue(*node, field->name, field->equationValue(*node, zeroBlanks));
            }
        };
        // each path to a node visits it, as each of its spots would
        stack.clear();
        if (level.direction() != EvalDirection::Upward) {
            // Pushed last to first so that they pop first to last: with top nodes A and B, A's
            // whole branch is visited before B.
            for (auto it = structure.childList.rbegin(); it != structure.childList.rend(); ++it)
                stack.emplace_back(*it, 0);
            while (!stack.empty()) {
                TreeNode *node = stack.back().first;
                stack.pop_back();
                visit(node);
                for (auto it = node->childList.rbegin(); it != node->childList.rend(); ++it)
                    stack.emplace_back(*it, 0);
            }
        } else {
            // the tree order backwards: the last child's branch first, the parent last
            stack.emplace_back(&structure, structure.childList.size());
            while (!stack.empty()) {
                auto &[node, remaining] = stack.back();
                // The count goes down before the push, because emplace_back can move the stack and
                // leave both references dangling; the loop then fetches the top again. With top
                // nodes A, holding A1, and B, the visits run B, A1, A.
                if (remaining > 0) {
                    TreeNode *child = node->childList[--remaining];
                    stack.emplace_back(child, child->childList.size());
                    continue;
                }
                if (node != &structure)
                    visit(node);
                stack.pop_back();
            }
        }
    }
    return changed;
}

bool updateMathFieldsAround(TreeStructure &structure,
                            const std::vector<TreeNode *> &changedParents,
                            const std::vector<TreeNode *> &changedNodes,
                            const std::vector<TreeNode *> &movedNodes)
{
    const TreeFormats &formats = *structure.treeFormats;
    if (formats.mathLevelList.empty())
        return false;
    if (formats.hasCircularMath())
        return updateAllMathFields(structure);
    const bool zeroBlanks = structure.mathZeroBlanks;
    // nodes noted by an edit may have left the document since; those have no spots
    const auto live = [&structure](TreeNode *node) {
        return node && node != &structure && !node->spotRefs.isEmpty();
    };
    std::unordered_set<TreeNode *> seeds;
    const auto addSeed = [&](TreeNode *node) {
        if (live(node))
            seeds.insert(node);
    };
    for (TreeNode *parent : changedParents) {
        // The structure fails live() but is let through, so that a change among the top nodes
        // still seeds them; addSeed() then drops the structure itself.
        if (parent != &structure && !live(parent))
            continue;
        addSeed(parent);
        for (TreeNode *child : parent->childList)
            addSeed(child);
    }
    // a moved branch can end up under another top-level node, whose fields its
    // root references then read
    bool rootRefs = false;
    for (const auto &entry : formats.mathFieldRefDict) {
        for (const auto &ref : entry.second)
            rootRefs = rootRefs || ref->mark() == QLatin1String("$");
    }
    for (TreeNode *node : movedNodes) {
        if (!live(node))
            continue;
        addSeed(node);
        if (rootRefs) {
            for (TreeNode *descendant : node->descendantGen())
                addSeed(descendant);
        }
    }
    for (TreeNode *node : changedNodes) {
        if (!live(node))
            continue;
        addSeed(node);
        for (TreeNode *parent : node->parents())
            addSeed(parent);
        for (TreeNode *child : node->childList)
            addSeed(child);
        // whatever reads its fields, old ones kept in its data included
        const auto addReaders = [&](const QString &fieldName) {
            if (const RefList *refs = readersOf(formats, fieldName)) {
                for (const auto &ref : *refs) {
                    for (TreeNode *dependent : ref->dependentEqnNodes(*node))
                        addSeed(dependent);
                }
            }
        };
        for (const auto &entry : node->data.entries())
            addReaders(entry.first);
        // A field of the type can lack an entry in data, as an empty result does, and the loop
        // above would then miss its readers.
        if (node->formatRef) {
            for (const QString &fieldName : node->formatRef->fieldNames())
                addReaders(fieldName);
        }
    }

    std::unordered_map<const NodeFormat *, std::vector<const MathField *>> fieldsByType;
    const auto mathFields = [&fieldsByType](const NodeFormat *format) -> const auto &
    {
        // try_emplace leaves an empty list for a type without equations, so that type too is
        // scanned only once.
        auto [it, inserted] = fieldsByType.try_emplace(format);
        if (inserted) {
            for (const auto &field : format->fields()) {
                const auto *math = dynamic_cast<const MathField *>(field.get());
                if (math && math->equation())
                    it->second.push_back(math);
            }
        }
        return it->second;
    };

    // Rounds until nothing changes: a node whose inputs changed in one round
    // is recalculated once in the next, however many of its inputs changed.
    bool changed = false;
    std::int64_t evaluations = 0;
    std::vector<TreeNode *> work(seeds.begin(), seeds.end());
    std::unordered_set<TreeNode *> next;
    // The cap is tested between rounds, so a round that has begun runs to its end. If b reads a, c
    // reads b and only a is a seed, a new value of a needs three rounds: a, then b, then c.
    while (!work.empty() && evaluations < maxRecalculations) {
        next.clear();
        for (TreeNode *node : work) {
            if (!node->formatRef)
                continue;
            // The work list names nodes, not fields, so all equations of the node are evaluated,
            // even those whose inputs did not change.
            for (const MathField *field : mathFields(node->formatRef)) {
                ++evaluations;
                if (!storeValue(*node, field->name, field->equationValue(*node, zeroBlanks)))
                    continue;
                changed = true;
                if (const RefList *refs = readersOf(formats, field->name)) {
                    for (const auto &ref : *refs) {
                        for (TreeNode *dependent : ref->dependentEqnNodes(*node))
                            next.insert(dependent);
                    }
                }
            }
        }
        work.assign(next.begin(), next.end());
    }
    // stopped before the values settled: only a full pass gets them right
    if (!work.empty())
        return updateAllMathFields(structure) || changed;
    return changed;
}

// The result speaks for this node only; changes further along the chain are stored but not
// reported.
bool recalcMathField(TreeNode &node,
                     const QString &eqnFieldName,
                     const TreeFormats &formats,
                     bool zeroBlanks)
{
    if (!recalcOne(node, eqnFieldName, zeroBlanks))
        return false;
    if (formats.hasCircularMath())
        return true; // values that feed each other would never settle
    // Depth first, as a recursion would go, but on a stack of its own: parent
    // and child references can chain through a deep tree.
    struct Frame
    {
        TreeNode *node;
        const RefList *refs;
        std::size_t refIndex = 0;
        bool loaded = false;
        std::vector<TreeNode *> dependents;
        std::size_t dependentIndex = 0;
    };
    std::vector<Frame> stack;
    const auto push = [&](TreeNode *changedNode, const QString &fieldName) {
        if (const RefList *refs = readersOf(formats, fieldName))
            stack.push_back(Frame{changedNode, refs, 0, false, {}, 0});
    };
    push(&node, eqnFieldName);
    std::int64_t evaluations = 0;
    while (!stack.empty() && evaluations < maxRecalculations) {
        Frame &frame = stack.back();
        if (frame.refIndex >= frame.refs->size()) {
            stack.pop_back();
            continue;
        }
        const EquationFieldRef &ref = *(*frame.refs)[frame.refIndex];
        // The dependents are fetched when the reference's turn comes, after the branches of the
        // references before it are finished.
        if (!frame.loaded) {
            frame.dependents = ref.dependentEqnNodes(*frame.node);
            frame.dependentIndex = 0;
            frame.loaded = true;
        }
        if (frame.dependentIndex >= frame.dependents.size()) {
            ++frame.refIndex;
            frame.loaded = false;
            continue;
        }
        // The index moves on before the push below, which can reallocate the stack and invalidate
        // frame; the next turn of the loop fetches it afresh.
        TreeNode *dependent = frame.dependents[frame.dependentIndex++];
        const QString fieldName = ref.eqnFieldName;
        ++evaluations;
        // A node reached by two routes is evaluated on each. With b = a, c = a and d = b + c in
        // separate nodes, raising a from 1 to 2 takes d from 2 to 3 and then to 4.
        if (recalcOne(*dependent, fieldName, zeroBlanks))
            push(dependent, fieldName);
    }
    return true;
}

// Goes through every field name of the type, changed or not. A change further along needs a direct
// reader to change first, so the result covers the whole chain.
bool updateNodeMathFields(TreeNode &node, const TreeFormats &formats, bool zeroBlanks)
{
    if (!node.formatRef || formats.mathFieldRefDict.empty())
        return false;
    bool changed = false;
    for (const QString &fieldName : node.formatRef->fieldNames()) {
        const RefList *refs = readersOf(formats, fieldName);
        if (!refs)
            continue;
        const RefList readers = *refs;
        for (const auto &ref : readers) {
            // The call runs each time with |=; a short-circuiting || would stop recalculating
            // after the first change.
            for (TreeNode *dependent : ref->dependentEqnNodes(node))
                changed |= recalcMathField(*dependent, ref->eqnFieldName, formats, zeroBlanks);
        }
    }
    return changed;
}

bool fieldAffectsMath(const TreeFormats &formats, const QString &fieldName)
{
    if (readersOf(formats, fieldName))
        return true;
    // A math field counts by name in any type, even when no equation reads it, so the answer can
    // be true for a node whose own type has no such field.
    for (const NodeFormat *format : formats.formats()) {
        if (dynamic_cast<const MathField *>(format->fieldByName(fieldName)))
            return true;
    }
    return false;
}

} // namespace MathRecalc

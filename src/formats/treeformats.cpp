/*
 * Holds the node types of a document, reads and writes them as JSON records, and keeps the data
 * derived from them. m_formats owns the types, m_order gives their order and m_byName finds them,
 * so a change to one has to reach the others. Line parsing, family links and math levels come from
 * separate update methods, which must run again after types or fields change. copySettings brings
 * another set's settings into the existing objects, because nodes point straight at their types.
 */
#include "formats/treeformats.h"

#include <algorithm>
#include <cstdio>

#include "formats/numberfield.h"
#include "model/conditional.h"
#include "model/jsonwriter.h"
#include "model/treenode.h"

TreeFormats::TreeFormats(bool setDefault)
    : m_fileInfoFormat(std::make_unique<FileInfoFormat>(this))
{
    if (setDefault)
        addDefaultFormat();
}

TreeFormats::~TreeFormats() = default;

QString TreeFormats::defaultTypeName()
{
    return tr("DEFAULT");
}

// The error pointer must not be null. On failure the types read before the bad record stay in the
// set, so the caller should not use it as a complete one.
bool TreeFormats::loadFormats(const std::vector<JsonValue> &records, QString *error)
{
    for (const JsonValue &record : records) {
        const JsonValue *name = record.member(QStringLiteral("formatname"));
        if (!name || !name->isString()) {
            *error = tr("a type record has no \"formatname\"");
            return false;
        }
        auto format = std::make_unique<NodeFormat>(name->toString(), this);
        if (!format->readFormat(record, error))
            return false;
        // File info has one fixed format object outside m_order; its record only lends it settings
        // and is then dropped.
        if (format->name == fileInfoTypeName())
            m_fileInfoFormat->duplicateFileInfo(*format);
        else
            addFormat(std::move(format));
    }
    // file-info references resolve only once the file-info type has its settings
    updateLineParsing();
    // Runs after the last record, because a type may name a generic type that is loaded later.
    updateDerivedRefs();
    if (!updateMathFieldRefs()) {
        // the document still opens, only without full recalculation
        std::fputs("Warning - Circular math fields detected\n", stdout);
        std::fflush(stdout);
    }
    return true;
}

std::vector<JsonValue> TreeFormats::storeFormats() const
{
    std::vector<JsonValue> records;
    for (const NodeFormat *format : m_order)
        records.push_back(format->storeFormat());
    if (m_fileInfoFormat->fieldFormatModified)
        records.push_back(m_fileInfoFormat->storeFormat());
    // Sorting makes the written order independent of m_order, so replaced or re-added types do not
    // shuffle the file.
    std::stable_sort(records.begin(), records.end(), [](const JsonValue &a, const JsonValue &b) {
        return codePointLess(a.member(QStringLiteral("formatname"))->toString(),
                             b.member(QStringLiteral("formatname"))->toString());
    });
    return records;
}

// Replaces the saved conditions held so far. The prefix is 10 characters long, so mid(10) turns
// "glob-cond-Open" into "Open"; members that are not strings are passed over.
void TreeFormats::loadGlobalSavedConditions(const JsonValue &properties)
{
    savedConditionText.clear();
    for (const JsonValue::Member &member : properties.members()) {
        if (member.first.startsWith(QLatin1String("glob-cond-")) && member.second.isString())
            savedConditionText[member.first.mid(10)] = member.second.toString();
    }
}

void TreeFormats::storeGlobalSavedConditions(JsonValue &properties) const
{
    for (const auto &saved : savedConditionText)
        properties.setMember(QLatin1String("glob-cond-") + saved.first, saved.second);
}

// The copy gets format objects of its own that point back to it, and family links are rebuilt
// because they are pointers into the set. Math references are not built here, so
// updateMathFieldRefs has to run on the copy before they are used.
std::unique_ptr<TreeFormats> TreeFormats::clone() const
{
    auto copy = std::make_unique<TreeFormats>(false);
    for (const NodeFormat *format : m_order) {
        auto formatCopy = std::make_unique<NodeFormat>(format->name, copy.get());
        formatCopy->copySettings(*format);
        formatCopy->parentFormats = copy.get();
        copy->addFormat(std::move(formatCopy));
    }
    copy->m_fileInfoFormat->duplicateFileInfo(*m_fileInfoFormat);
    copy->m_fileInfoFormat->fieldFormatModified = m_fileInfoFormat->fieldFormatModified;
    copy->savedConditionText = savedConditionText;
    copy->updateLineParsing();
    copy->updateDerivedRefs();
    return copy;
}

void TreeFormats::copySettings(TreeFormats &source)
{
    // all renames apply at once, so a swap or a move into a freed name finds the right types
    std::vector<std::pair<NodeFormat *, QString>> renames;
    // Types are looked up while they still have their old names. For a swap of A and B, renaming
    // at once would turn A into B and make the next lookup ambiguous.
    for (const auto &rename : source.typeRenameDict) {
        if (NodeFormat *format = formatByName(rename.first))
            renames.emplace_back(format, rename.second);
    }
    if (!renames.empty()) {
        for (const auto &rename : renames)
            rename.first->name = rename.second;
        // The index is rebuilt whole, since erasing and adding name by name could drop the entry
        // of a type that has just taken a freed name.
        m_byName.clear();
        for (NodeFormat *format : m_order)
            m_byName[format->name] = format;
    }
    // Cleared so that a second call with the same source does not apply the renames again.
    source.typeRenameDict.clear();
    // Loops over a copy, because takeFormat erases from m_order.
    std::vector<NodeFormat *> current = m_order;
    for (NodeFormat *format : current) {
        if (const NodeFormat *sourceFormat = source.formatByName(format->name))
            format->copySettings(*sourceFormat);
        else
            m_retired.push_back(takeFormat(format->name)); // undo may still hold its nodes
    }
    for (const NodeFormat *sourceFormat : source.m_order) {
        if (contains(sourceFormat->name))
            continue;
        // a type that an undo brings back is the very object its nodes still name
        const auto retired
            = std::find_if(m_retired.begin(), m_retired.end(), [sourceFormat](const auto &format) {
                  return format->name == sourceFormat->name;
              });
        std::unique_ptr<NodeFormat> copy;
        if (retired != m_retired.end()) {
            copy = std::move(*retired);
            m_retired.erase(retired);
        } else {
            copy = std::make_unique<NodeFormat>(sourceFormat->name, this);
        }
        // A retired type still has the settings it had when it was taken out, so it needs the
        // source's as well.
        copy->copySettings(*sourceFormat);
        addFormat(std::move(copy));
    }
    // Testing both flags also covers the way back, when an unmodified source has to replace
    // modified settings.
    if (m_fileInfoFormat->fieldFormatModified || source.m_fileInfoFormat->fieldFormatModified)
        m_fileInfoFormat->duplicateFileInfo(*source.m_fileInfoFormat);
    savedConditionText = source.savedConditionText;
    // Only line parsing is refreshed here; conditionalTypes and the math levels wait for
    // updateDerivedRefs and updateMathFieldRefs.
    updateLineParsing();
}

QStringList TreeFormats::typeNames() const
{
    QStringList names;
    for (const NodeFormat *format : m_order)
        names.append(format->name);
    std::sort(names.begin(), names.end(), codePointLess);
    return names;
}

NodeFormat *TreeFormats::formatByName(const QString &name) const
{
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

// Takes ownership and returns the stored object. When the name exists, the new type takes the old
// one's place in the order and the old object is destroyed, so nothing may still point at it.
NodeFormat *TreeFormats::addFormat(std::unique_ptr<NodeFormat> format)
{
    NodeFormat *ptr = format.get();
    ptr->parentFormats = this;
    if (NodeFormat *existing = formatByName(ptr->name)) {
        // a later record of the same name replaces the type in place
        const auto slot = std::find(m_order.begin(), m_order.end(), existing);
        *slot = ptr;
        for (auto &owned : m_formats) {
            if (owned.get() == existing)
                owned = std::move(format);
        }
    } else {
        m_formats.push_back(std::move(format));
        m_order.push_back(ptr);
    }
    m_byName[ptr->name] = ptr;
    return ptr;
}

NodeFormat *TreeFormats::addDefaultFormat()
{
    return addFormat(std::make_unique<NodeFormat>(defaultTypeName(), this, nullptr, true));
}

// On false the caller keeps the format; on true its pointer has been moved from and is empty.
bool TreeFormats::addTypeIfMissing(std::unique_ptr<NodeFormat> &format)
{
    if (contains(format->name))
        return false;
    addFormat(std::move(format));
    return true;
}

// Hands ownership to the caller, so nodes that point at the type stay valid as long as the result
// is kept. The derivedTypes list of its generic type still names it until updateDerivedRefs runs.
std::unique_ptr<NodeFormat> TreeFormats::takeFormat(const QString &name)
{
    NodeFormat *format = formatByName(name);
    if (!format)
        return nullptr;
    m_byName.erase(name);
    m_order.erase(std::find(m_order.begin(), m_order.end(), format));
    conditionalTypes.erase(format);
    std::unique_ptr<NodeFormat> taken;
    for (auto it = m_formats.begin(); it != m_formats.end(); ++it) {
        if (it->get() == format) {
            taken = std::move(*it);
            m_formats.erase(it);
            break;
        }
    }
    return taken;
}

// The new name must be free, as otherwise the other type would lose its index entry while staying
// in m_order. The old entry is erased first, while the format still has the name it is filed
// under.
void TreeFormats::renameFormat(NodeFormat *format, const QString &newName)
{
    m_byName.erase(format->name);
    format->name = newName;
    m_byName[newName] = format;
}

void TreeFormats::updateLineParsing()
{
    for (NodeFormat *format : m_order)
        format->updateLineParsing();
}

std::map<QString, QStringList> TreeFormats::fieldNameDict() const
{
    std::map<QString, QStringList> result;
    for (const NodeFormat *format : m_order)
        result[format->name] = format->fieldNames();
    return result;
}

// Rebuilds the family links and spreads conditions through each family. If generic G has derived
// types D1 and D2 and only D1 has a condition, the first pass marks D1 and G, and the second marks
// D2 because G is marked.
void TreeFormats::updateDerivedRefs()
{
    conditionalTypes.clear();
    for (NodeFormat *format : m_order)
        format->derivedTypes.clear();
    for (NodeFormat *format : m_order) {
        if (format->hasCondition()) {
            conditionalTypes.insert(format);
            if (NodeFormat *generic = formatByName(format->genericType))
                conditionalTypes.insert(generic);
        }
    }
    for (NodeFormat *format : m_order) {
        NodeFormat *generic
            = format->genericType.isEmpty() ? nullptr : formatByName(format->genericType);
        if (!generic)
            continue;
        generic->derivedTypes.push_back(format);
        if (conditionalTypes.count(generic))
            conditionalTypes.insert(format);
    }
    // A type with neither a generic nor derived types has no family to choose from, so its
    // condition is removed.
    for (NodeFormat *format : m_order) {
        const bool derived = !format->genericType.isEmpty() && formatByName(format->genericType);
        if (!derived && format->derivedTypes.empty()) {
            format->conditional.reset();
            conditionalTypes.erase(format);
        }
    }
}

std::map<QString, QStringList> TreeFormats::numberingFieldDict() const
{
    std::map<QString, QStringList> result;
    for (const NodeFormat *format : m_order) {
        const QStringList names = format->numberingFieldList();
        if (!names.isEmpty())
            result[format->name] = names;
    }
    return result;
}

// Each type is looked at once, however many nodes use it. The names keep the field order of the
// first node's type; nodes without a format are ignored, and none with a format gives an empty
// list.
QStringList TreeFormats::commonFields(const std::vector<TreeNode *> &nodes) const
{
    std::vector<const NodeFormat *> types;
    for (const TreeNode *node : nodes) {
        if (node->formatRef
            && std::find(types.begin(), types.end(), node->formatRef) == types.end())
            types.push_back(node->formatRef);
    }
    if (types.empty())
        return {};
    QStringList names = types.front()->fieldNames();
    for (std::size_t i = 1; i < types.size(); ++i) {
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const QString &name) { return !types[i]->hasField(name); }),
                    names.end());
    }
    return names;
}

std::map<QString, Conditional> TreeFormats::savedConditions() const
{
    return Conditional::savedConditions(*this);
}

// Gathers the equations of the math fields, puts them in evaluation order and groups them into
// levels. It returns false for a circular reference, with m_circularMath set and mathLevelList
// left as it was.
bool TreeFormats::updateMathFieldRefs()
{
    mathFieldRefDict.clear();
    std::vector<std::shared_ptr<RecursiveEqnRef>> entries;
    RecursiveEqnRef::Table table;
    for (const NodeFormat *format : m_order) {
        for (const auto &field : format->fields()) {
            const auto *mathField = dynamic_cast<const MathField *>(field.get());
            if (!mathField || !mathField->equation())
                continue;
            const MathEquation *equation = mathField->equation();
            entries.push_back(
                std::make_shared<RecursiveEqnRef>(format->name, field->name, equation));
            // The same field name may occur in several types, so the table keeps a list for each
            // name. Its raw pointers stay valid because entries shares ownership of the objects.
            table[field->name].push_back(entries.back().get());
            // Each reference is told which equation it belongs to and filed under the field it
            // reads, so the equations that depend on a field can be found by its name.
            for (const auto &ref : equation->fieldRefs()) {
                ref->eqnTypeName = format->name;
                ref->eqnFieldName = field->name;
                mathFieldRefDict[ref->fieldName].push_back(ref);
            }
        }
    }
    m_circularMath = false;
    if (entries.empty()) {
        mathLevelList.clear();
        return true;
    }
    try {
        for (const auto &entry : entries)
            entry->setPriorities(table);
    } catch (const CircularMathError &) {
        m_circularMath = true;
        return false;
    }
    // Brings equal sequences and directions together, so that one pass can form the levels; ties
    // keep the order of types and fields.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        if (a->evalSequence != b->evalSequence)
            return a->evalSequence < b->evalSequence;
        return a->evalDirection < b->evalDirection;
    });
    std::vector<MathLevel> levels;
    RecursiveEqnRef *previous = nullptr;
    for (const auto &entry : entries) {
        bool newLevel = !previous;
        // Within one sequence, directions Optional, X, X, Y give two levels: the first entry takes
        // on X and joins the next two, and Y starts a new level. A new sequence starts a level
        // whatever the direction.
        if (previous && entry->evalSequence == previous->evalSequence) {
            // either side without a direction of its own runs with the other
            if (previous->evalDirection == EvalDirection::Optional)
                previous->evalDirection = entry->evalDirection;
            if (entry->evalDirection == EvalDirection::Optional)
                entry->evalDirection = previous->evalDirection;
            newLevel = entry->evalDirection != previous->evalDirection;
        } else if (previous) {
            newLevel = true;
        }
        if (newLevel)
            levels.emplace_back();
        levels.back().entries.push_back(entry);
        previous = entry.get();
    }
    // the fields may be replaced later; levels name them by type and field
    for (const auto &entry : entries)
        entry->equation = nullptr;
    mathLevelList = std::move(levels);
    return true;
}

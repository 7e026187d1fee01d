/*
 * Turns a node type's record into fields and line templates, and nodes into text through them. The
 * written templates are the source: updateLineParsing() parses them into parts, each a literal or
 * a pointer to a field, and formatTitle() and formatOutput() walk those parts. As the parts point
 * at fields owned elsewhere, a change to fields or templates must be followed by
 * updateLineParsing(). Bullets and tables rewrite the output templates with HTML tags and keep the
 * undecorated lines aside, so that the decoration can be rebuilt or removed. The placeholder
 * fields at the end answer references to ancestors, children and descendant counts by walking the
 * tree.
 */
#include "formats/nodeformat.h"

#include <algorithm>

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include "formats/datetimeformat.h"
#include "formats/treeformats.h"
#include "model/conditional.h"
#include "model/treenode.h"

namespace {

// Group 1 holds the modifier and group 2 the name: {*Name*} has no modifier, {**Name*} has one
// star and {***Name*} two. Names may hold letters and digits of any script, underscores, hyphens
// and dots, but no spaces.
const QRegularExpression &referenceExp()
{
    static const QRegularExpression exp(QStringLiteral("\\{\\*(\\*+|\\?|!|&|#)?([\\w\\-.]+)\\*\\}"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    return exp;
}

// The spot a reference starts from: the one given, else the node's first.
TreeSpot *startSpot(const TreeNode &node, TreeSpot *spot)
{
    return spot ? spot : node.spotByNumber(0);
}

bool endsWithBreakTag(const QString &text)
{
    static const QRegularExpression exp(QStringLiteral("<(br|BR|hr|HR)[\\s/]*>$"));
    return exp.match(text).hasMatch();
}

QString stringMember(const JsonValue &record, const char *key, const QString &fallback = QString())
{
    const JsonValue *value = record.member(QLatin1String(key));
    return value && value->isString() ? value->toString() : fallback;
}

} // namespace

// ---- NodeFormat ----

NodeFormat::NodeFormat(const QString &name,
                       TreeFormats *parentFormats,
                       const JsonValue *formatData,
                       bool addDefaultField)
    : name(name)
    , parentFormats(parentFormats)
{
    if (formatData)
        readFormat(*formatData);
    // An existing field of that name is kept, but the title and output lines are replaced by the
    // one reference. They are set directly here, hence the updateLineParsing() that follows.
    if (addDefaultField) {
        const QString fieldName = tr("Name");
        addFieldIfNew(fieldName);
        const QString ref = QLatin1String("{*") + fieldName + QLatin1String("*}");
        m_titleText = ref;
        m_outputTexts = QStringList{ref};
    }
    updateLineParsing();
}

NodeFormat::~NodeFormat() = default;

bool NodeFormat::hasCondition() const
{
    return conditional && !conditional->isEmpty();
}

// Names the keys that storeFormat() writes, plus the open family that starts with cond-. A key
// added to readFormat() and storeFormat() belongs here too.
bool NodeFormat::isRecordKey(const QString &key)
{
    static const char *const keys[]
        = {"formatname", "fields",    "titleline", "outputlines",   "childtype",
           "generic",    "condition", "icon",      "outputsep",     "spacebetween",
           "formathtml", "bullets",   "tables",    "childTypeLimit"};
    for (const char *known : keys) {
        if (key == QLatin1String(known))
            return true;
    }
    return key.startsWith(QLatin1String("cond-"));
}

// Works in two phases. First everything is read into locals and checked, with each refusal
// returning through fail(); only then are the members assigned. A refused record therefore leaves
// the format as it was. The record's formatname is not read, so setting the name is up to the
// caller.
bool NodeFormat::readFormat(const JsonValue &record, QString *error)
{
    QString problem;
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    std::vector<std::unique_ptr<TextField>> fields;
    if (const JsonValue *fieldList = record.member(QStringLiteral("fields"))) {
        if (!fieldList->isArray())
            return fail(tr("\"fields\" in a type record is not a list"));
        for (const JsonValue &fieldRecord : fieldList->elements()) {
            std::unique_ptr<TextField> field = TextField::fromRecord(fieldRecord, &problem);
            if (!field)
                return fail(problem);
            const auto same = std::find_if(fields.begin(), fields.end(),
                                           [&](const auto &f) { return f->name == field->name; });
            if (same != fields.end())
                *same = std::move(field); // a repeated name replaces the field in place
            else
                fields.push_back(std::move(field));
        }
    }
    // every other key: its type is checked before anything changes
    static const char *const textKeys[]
        = {"titleline", "childtype", "generic", "condition", "icon", "outputsep"};
    for (const char *key : textKeys) {
        const JsonValue *value = record.member(QLatin1String(key));
        if (value && !value->isString())
            return fail(tr("\"%1\" in a type record is not text").arg(QLatin1String(key)));
    }
    static const char *const boolKeys[] = {"spacebetween", "formathtml", "bullets", "tables"};
    for (const char *key : boolKeys) {
        const JsonValue *value = record.member(QLatin1String(key));
        if (value && !value->isBool())
            return fail(tr("\"%1\" in a type record is not true or false").arg(QLatin1String(key)));
    }
    QStringList outputLines;
    QStringList limits;
    for (const char *key : {"outputlines", "childTypeLimit"}) {
        const JsonValue *value = record.member(QLatin1String(key));
        if (!value)
            continue;
        if (!value->isArray())
            return fail(
                tr("\"%1\" in a type record is not a list of texts").arg(QLatin1String(key)));
        QStringList &target
            = QLatin1String(key) == QLatin1String("outputlines") ? outputLines : limits;
        for (const JsonValue &element : value->elements()) {
            if (!element.isString())
                return fail(
                    tr("\"%1\" in a type record is not a list of texts").arg(QLatin1String(key)));
            target.append(element.toString());
        }
    }
    std::map<QString, QString> saved;
    for (const JsonValue::Member &member : record.members()) {
        if (!member.first.startsWith(QLatin1String("cond-")))
            continue;
        if (!member.second.isString())
            return fail(tr("a saved condition is not text"));
        saved[member.first.mid(5)] = member.second.toString();
    }

    // The old fields are destroyed here while the parsed lines may still point at them; nothing
    // may use those lines until updateLineParsing() below.
    m_fields = std::move(fields);
    const auto boolMember = [&](const char *key, bool fallback) {
        const JsonValue *value = record.member(QLatin1String(key));
        return value ? value->toBool() : fallback;
    };
    // These fallbacks and the values that storeFormat() leaves out must agree, or a setting at its
    // default would change when the record is read back.
    spaceBetween = boolMember("spacebetween", true);
    formatHtml = boolMember("formathtml", false);
    useBullets = boolMember("bullets", false);
    useTables = boolMember("tables", false);
    childType = stringMember(record, "childtype");
    genericType = stringMember(record, "generic");
    const QString conditionText = stringMember(record, "condition");
    conditional.reset();
    if (!conditionText.trimmed().isEmpty()) {
        // a type condition also decides for the other types of its generic family
        conditional = std::make_unique<Conditional>(conditionText);
        if (conditional->isEmpty())
            conditional.reset();
    }
    childTypeLimit = limits;
    iconName = stringMember(record, "icon");
    outputSeparator = stringMember(record, "outputsep", QStringLiteral(", "));
    savedConditionText = saved;
    siblingPrefix.clear();
    siblingSuffix.clear();
    m_titleText = stringMember(record, "titleline");
    m_outputTexts = outputLines;
    // Forgets the undecorated lines of the previous content. With m_undecoratedHeld still set,
    // addBullets() or addTables() would decorate those and not the lines just read.
    m_origOutputTexts.clear();
    m_undecoratedHeld = false;
    updateLineParsing();
    // Bullets win when a record asks for both.
    if (useBullets)
        addBullets();
    else if (useTables)
        addTables();
    return true;
}

JsonValue NodeFormat::storeFormat() const
{
    JsonValue record = JsonValue::object();
    record.setMember(QStringLiteral("formatname"), name);
    JsonValue fields = JsonValue::array();
    for (const auto &field : m_fields)
        fields.append(field->formatData());
    record.setMember(QStringLiteral("fields"), std::move(fields));
    record.setMember(QStringLiteral("titleline"), getTitleLine());
    record.setMember(QStringLiteral("outputlines"), JsonValue::fromStringList(getOutputLines()));
    if (!spaceBetween)
        record.setMember(QStringLiteral("spacebetween"), false);
    if (formatHtml)
        record.setMember(QStringLiteral("formathtml"), true);
    if (useBullets)
        record.setMember(QStringLiteral("bullets"), true);
    if (useTables)
        record.setMember(QStringLiteral("tables"), true);
    if (!childType.isEmpty())
        record.setMember(QStringLiteral("childtype"), childType);
    if (!genericType.isEmpty())
        record.setMember(QStringLiteral("generic"), genericType);
    if (hasCondition())
        record.setMember(QStringLiteral("condition"), conditional->conditionText());
    if (!childTypeLimit.isEmpty()) {
        // Sorted and freed of duplicates on a copy, so the record does not depend on the order of
        // the limits and the member stays as it is.
        QStringList limits = childTypeLimit;
        std::sort(limits.begin(), limits.end());
        limits.erase(std::unique(limits.begin(), limits.end()), limits.end());
        record.setMember(QStringLiteral("childTypeLimit"), JsonValue::fromStringList(limits));
    }
    if (!iconName.isEmpty())
        record.setMember(QStringLiteral("icon"), iconName);
    if (outputSeparator != QLatin1String(", "))
        record.setMember(QStringLiteral("outputsep"), outputSeparator);
    for (const auto &saved : savedConditionText)
        record.setMember(QLatin1String("cond-") + saved.first, saved.second);
    return record;
}

// Going through the record gives this format fields and a condition of its own. What the record
// does not carry or readFormat() has rebuilt, such as the sibling prefix and the decorated lines,
// is copied afterwards, and the last parse ties those texts to the new fields.
void NodeFormat::copySettings(const NodeFormat &source)
{
    const JsonValue record = source.storeFormat();
    name = source.name;
    readFormat(record);
    siblingPrefix = source.siblingPrefix;
    siblingSuffix = source.siblingSuffix;
    m_titleText = source.m_titleText;
    m_outputTexts = source.m_outputTexts;
    m_origOutputTexts = source.m_origOutputTexts;
    m_undecoratedHeld = source.m_undecoratedHeld;
    updateLineParsing();
}

// ---- fields ----

QStringList NodeFormat::fieldNames() const
{
    QStringList names;
    for (const auto &field : m_fields)
        names.append(field->name);
    return names;
}

TextField *NodeFormat::fieldByName(const QString &fieldName) const
{
    for (const auto &field : m_fields) {
        if (field->name == fieldName)
            return field.get();
    }
    return nullptr;
}

bool NodeFormat::hasField(const QString &fieldName) const
{
    // keys read from a file share their text with the field names, so the cheap
    // identity test nearly always decides
    for (const auto &field : m_fields) {
        if (field->name.constData() == fieldName.constData())
            return true;
    }
    return fieldByName(fieldName) != nullptr;
}

// A field with the same name is replaced in its place, so the order stays. The old object is
// destroyed, and pointers to it held by callers or in sortFields are no longer valid; the parsed
// lines are bound to the new field by updateLineParsing().
TextField *NodeFormat::addField(std::unique_ptr<TextField> field)
{
    TextField *result = field.get();
    const auto same = std::find_if(m_fields.begin(), m_fields.end(),
                                   [&](const auto &f) { return f->name == field->name; });
    if (same != m_fields.end())
        *same = std::move(field);
    else
        m_fields.push_back(std::move(field));
    updateLineParsing();
    return result;
}

// The name argument overrides any name in the data, on a copy of the record. Data that
// TextField::fromRecord() refuses does not stop the call: a Text field is added in its place and
// the error text is dropped.
TextField *NodeFormat::addField(const QString &fieldName, const JsonValue *fieldData)
{
    std::unique_ptr<TextField> field;
    if (fieldData) {
        QString error;
        JsonValue record = *fieldData;
        record.setMember(QStringLiteral("fieldname"), fieldName);
        field = TextField::fromRecord(record, &error);
    }
    if (!field)
        field = TextField::create(fieldName, QStringLiteral("Text"));
    return addField(std::move(field));
}

TextField *NodeFormat::addFieldIfNew(const QString &fieldName, const JsonValue *fieldData)
{
    if (TextField *existing = fieldByName(fieldName))
        return existing;
    return addField(fieldName, fieldData);
}

// Appends the new fields directly, so the lines are parsed once at the end and not once per field.
// With addToOutput the names A and B give two output lines, one reference each, in place of all
// earlier lines.
void NodeFormat::addFieldList(const QStringList &nameList, bool addFirstTitle, bool addToOutput)
{
    for (const QString &fieldName : nameList) {
        if (!fieldByName(fieldName))
            m_fields.push_back(TextField::create(fieldName, QStringLiteral("Text")));
    }
    if (addFirstTitle && !nameList.isEmpty())
        m_titleText = QLatin1String("{*") + nameList.first() + QLatin1String("*}");
    if (addToOutput) {
        m_outputTexts.clear();
        for (const QString &fieldName : nameList)
            m_outputTexts.append(QLatin1String("{*") + fieldName + QLatin1String("*}"));
        // The new lines count as undecorated, so the old set is dropped and addBullets() or
        // addTables() below takes these as its base.
        m_origOutputTexts.clear();
        m_undecoratedHeld = false;
    }
    updateLineParsing();
    if (addToOutput && useBullets)
        addBullets();
    else if (addToOutput && useTables)
        addTables();
}

// Fields missing from the list are destroyed, and references to them turn into literal text in the
// next parse. Unknown names are skipped.
void NodeFormat::reorderFields(const QStringList &fieldNameList)
{
    std::vector<std::unique_ptr<TextField>> ordered;
    for (const QString &fieldName : fieldNameList) {
        for (auto &field : m_fields) {
            // A slot is null once its field has moved, so a name listed twice takes nothing the
            // second time and the null slot is not followed.
            if (field && field->name == fieldName) {
                ordered.push_back(std::move(field));
                break;
            }
        }
    }
    m_fields = std::move(ordered);
    updateLineParsing();
}

// Takes out the references first, since sepName() needs the field, and destroys it after. Text
// around a reference stays: "Tel: {*Tel*}" leaves "Tel:". An output line is dropped only if the
// reference was all it held; lines that were blank before are kept.
void NodeFormat::removeField(TextField *field)
{
    const QString ref = field->sepName();
    const auto strip = [&ref](QStringList &lines, bool dropEmpty) {
        QStringList result;
        for (QString line : lines) {
            const bool hadRef = line.contains(ref);
            line.remove(ref);
            line = line.simplified();
            if (hadRef && dropEmpty && line.isEmpty())
                continue;
            result.append(line);
        }
        lines = result;
    };
    m_titleText.remove(ref);
    strip(m_outputTexts, true);
    strip(m_origOutputTexts, true);
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                                  [field](const auto &f) { return f.get() == field; }),
                   m_fields.end());
    updateLineParsing();
    // the decoration is rebuilt from what is left
    if (m_undecoratedHeld && useBullets)
        addBullets();
    else if (m_undecoratedHeld && useTables)
        addTables();
}

// Builds a new field and carries over the settings below; the format is not among them. addField()
// then destroys the old field, so callers have to go on with the returned pointer. The result is
// null when no field has the name.
TextField *NodeFormat::changeFieldType(const QString &fieldName, const QString &newTypeName)
{
    TextField *old = fieldByName(fieldName);
    if (!old)
        return nullptr;
    std::unique_ptr<TextField> field = TextField::create(fieldName, newTypeName);
    field->prefix = old->prefix;
    field->suffix = old->suffix;
    field->initDefault = old->initDefault;
    field->numLines = old->numLines;
    field->sortKeyNum = old->sortKeyNum;
    field->sortKeyForward = old->sortKeyForward;
    field->useFileInfo = old->useFileInfo;
    field->showInDialog = old->showInDialog;
    if (!TextField::fixesEvalHtml(field->typeName()))
        field->evalHtml = old->evalHtml;
    return addField(std::move(field));
}

// A field without a default is skipped, so even overwrite never blanks an existing value. Without
// overwrite only missing or empty values are filled.
void NodeFormat::setInitDefaultData(NodeData &data, bool overwrite) const
{
    for (const auto &field : m_fields) {
        const QString value = field->getInitDefault();
        if (value.isEmpty())
            continue;
        const QString *current = data.find(field->name);
        if (overwrite || !current || current->isEmpty())
            data.insert(field->name, value);
    }
}

QStringList NodeFormat::numberingFieldList() const
{
    QStringList names;
    for (const auto &field : m_fields) {
        if (field->typeName() == QLatin1String("Numbering"))
            names.append(field->name);
    }
    return names;
}

// Key numbers of 0 or less take no part: keys 2, 0 and 1 on fields A, B and C give C, A. Equal
// numbers keep the field order, and without any key the first field serves. The pointers are
// borrowed from m_fields, so this has to run again after fields were replaced or removed.
void NodeFormat::loadSortFields()
{
    sortFields.clear();
    for (const auto &field : m_fields) {
        if (field->sortKeyNum > 0)
            sortFields.push_back(field.get());
    }
    std::stable_sort(
        sortFields.begin(), sortFields.end(),
        [](const TextField *a, const TextField *b) { return a->sortKeyNum < b->sortKeyNum; });
    if (sortFields.empty() && !m_fields.empty())
        sortFields.push_back(m_fields.front().get());
}

// ---- templates ----

TextField *NodeFormat::parseField(const QString &text)
{
    // Accepts exactly one reference with nothing around it; anything else gives null, as does a
    // plain name that has no field.
    const QRegularExpressionMatch match = referenceExp().match(text);
    if (!match.hasMatch() || match.capturedLength() != text.size())
        return nullptr;
    const QString modifier = match.captured(1);
    const QString fieldName = match.captured(2);
    std::unique_ptr<TextField> placeholder;
    if (modifier.isEmpty())
        return fieldByName(fieldName);
    if (modifier.startsWith(QLatin1Char('*'))) {
        // The number of stars is the level: one means the parent, two the grandparent.
        placeholder = std::make_unique<AncestorLevelField>(fieldName, modifier.size());
    } else if (modifier == QLatin1String("?")) {
        placeholder = std::make_unique<AnyAncestorField>(fieldName);
    } else if (modifier == QLatin1String("&")) {
        placeholder = std::make_unique<ChildListField>(fieldName);
    } else if (modifier == QLatin1String("#")) {
        // The name has to end in its level: for Level2 the first group takes Level and the second
        // 2.
        static const QRegularExpression countExp(QStringLiteral("^(\\D+)(\\d+)$"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch count = countExp.match(fieldName);
        if (!count.hasMatch() || count.captured(2) == QLatin1String("0"))
            return nullptr;
        // digits of any script count; a level past the deepest tree simply counts nothing
        long long level = 0;
        // The cap of 2 to the power of 30 is applied after each digit, so level * 10 cannot
        // overflow and the result fits an int.
        for (const uint digit : count.captured(2).toUcs4())
            level = std::min(level * 10 + QChar::digitValue(digit), 1LL << 30);
        placeholder = std::make_unique<DescendantCountField>(fieldName, int(level));
    } else if (modifier == QLatin1String("!")) {
        // This field belongs to the file info format and not to m_placeholders, so that format has
        // to outlive the parsed lines.
        const NodeFormat *fileInfo = parentFormats ? parentFormats->fileInfoFormat() : nullptr;
        return fileInfo ? fileInfo->fieldByName(fieldName) : nullptr;
    }
    // A parsed part holds a bare pointer, so the placeholder needs an owner. Growing the vector
    // moves the unique_ptrs and not the fields, and earlier pointers stay valid.
    m_placeholders.push_back(std::move(placeholder));
    return m_placeholders.back().get();
}

// Works on the text with runs of white space made into single blanks. "Tel: {*Tel*} home" gives a
// literal, a field and a literal; if Tel is unknown, all of it joins into one literal.
// Placeholders made on the way stay in m_placeholders until the next updateLineParsing(), even
// when the result is thrown away.
ParsedLine NodeFormat::parseLine(const QString &text)
{
    const QString line = text.simplified();
    ParsedLine parts;
    int pos = 0;
    auto it = referenceExp().globalMatch(line);
    const auto addLiteral = [&parts](const QString &literal) {
        if (literal.isEmpty())
            return;
        // Joins neighbouring literals, so a parsed line never holds two in a row. splitOffTag()
        // and addTables() look for tags and colons within one part and depend on it.
        if (!parts.empty() && !parts.back().field)
            parts.back().text += literal;
        else
            parts.push_back({literal, nullptr});
    };
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        addLiteral(line.mid(pos, match.capturedStart() - pos));
        if (TextField *field = parseField(match.captured()))
            parts.push_back({QString(), field});
        else
            addLiteral(match.captured()); // unresolved references stay as written
        pos = match.capturedEnd();
    }
    addLiteral(line.mid(pos));
    return parts;
}

// The way back from parseLine(). Markup parts are written out too, so the text of a decorated line
// keeps its tags.
QString NodeFormat::lineText(const ParsedLine &line)
{
    QString text;
    for (const LinePart &part : line)
        text += part.field ? part.field->sepName() : part.text;
    return text;
}

// Rebuilds each parsed line from its written text, which rebinds the lines after fields were
// added, replaced or removed. A reference whose field is gone becomes literal text, and a field
// again if one of that name comes back.
void NodeFormat::updateLineParsing()
{
    // The old placeholders are moved aside and live until the end of the function, when no line
    // points at them any more.
    std::vector<std::unique_ptr<TextField>> oldPlaceholders;
    oldPlaceholders.swap(m_placeholders);
    m_titleLine = parseLine(m_titleText);
    m_outputLines.clear();
    for (const QString &text : qAsConst(m_outputTexts))
        m_outputLines.push_back(parseLine(text));
    m_origOutputLines.clear();
    for (const QString &text : qAsConst(m_origOutputTexts))
        m_origOutputLines.push_back(parseLine(text));
    // Only types without formatHtml need this: formatOutput() escapes their literals, so the li,
    // tr and td tags have to become markup parts to remain tags.
    if (m_undecoratedHeld && !formatHtml && (useBullets || useTables))
        markDecoration();
    // keep the written texts in their normalized form
    updateTextsFromLines();
}

void NodeFormat::updateTextsFromLines()
{
    m_titleText = lineText(m_titleLine);
    for (int i = 0; i < m_outputTexts.size(); ++i)
        m_outputTexts[i] = lineText(m_outputLines[std::size_t(i)]);
    for (int i = 0; i < m_origOutputTexts.size(); ++i)
        m_origOutputTexts[i] = lineText(m_origOutputLines[std::size_t(i)]);
}

namespace {

// Moves tag from the start (or the end) of the line's first (last) literal
// part into a markup part of its own.
void splitOffTag(ParsedLine &line, const QString &tag, bool atStart)
{
    if (line.empty())
        return;
    // Only the outermost part is tried. If it is a field, is markup already or lacks the tag, the
    // line stays as it is.
    const auto part = atStart ? line.begin() : line.end() - 1;
    if (part->field || part->markup
        || !(atStart ? part->text.startsWith(tag) : part->text.endsWith(tag)))
        return;
    LinePart markup;
    markup.text = tag;
    markup.markup = true;
    if (atStart) {
        part->text.remove(0, tag.size());
        const std::size_t offset = part->text.isEmpty() ? 1 : 0;
        if (offset)
            line.erase(line.begin());
        line.insert(line.begin(), markup);
    } else {
        part->text.chop(tag.size());
        if (part->text.isEmpty())
            line.erase(part);
        line.push_back(markup);
    }
}

} // namespace

void NodeFormat::markDecoration()
{
    if (m_outputLines.empty())
        return;
    if (useBullets) {
        // With a single output line both calls work on the same line: the opening tag goes first,
        // then the closing one is taken from what remains.
        splitOffTag(m_outputLines.front(), QStringLiteral("<li>"), true);
        splitOffTag(m_outputLines.back(), QStringLiteral("</li>"), false);
        return;
    }
    // the row tags sit outside the cell tags
    splitOffTag(m_outputLines.front(), QStringLiteral("<tr>"), true);
    splitOffTag(m_outputLines.back(), QStringLiteral("</tr>"), false);
    for (ParsedLine &line : m_outputLines) {
        const bool rowStart = !line.empty() && line.front().markup;
        const bool rowEnd = !line.empty() && line.back().markup;
        // The row tags are taken off for the moment, because splitOffTag() gives up at a markup
        // part and would not reach the cell tags behind them. A line with both ends up as row tag,
        // cell tag, content, cell tag, row tag.
        ParsedLine inner(line.begin() + (rowStart ? 1 : 0), line.end() - (rowEnd ? 1 : 0));
        splitOffTag(inner, QStringLiteral("<td>"), true);
        splitOffTag(inner, QStringLiteral("</td>"), false);
        ParsedLine rebuilt;
        if (rowStart)
            rebuilt.push_back(line.front());
        rebuilt.insert(rebuilt.end(), inner.begin(), inner.end());
        if (rowEnd)
            rebuilt.push_back(line.back());
        line.swap(rebuilt);
    }
}

// Never returns an empty list: a type without output gives one blank line.
QStringList NodeFormat::getOutputLines(bool decorated) const
{
    QStringList lines = m_undecoratedHeld && !decorated ? m_origOutputTexts : m_outputTexts;
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

void NodeFormat::changeTitleLine(const QString &text)
{
    m_titleText = text;
    updateLineParsing();
}

// Each line goes through parseLine() and lineText() to reach its normalized form before the test
// for blanks. For a type with bullets or tables the lines become the undecorated set, and setting
// m_undecoratedHeld keeps addBullets() or addTables() from overwriting them with the old output.
void NodeFormat::changeOutputLines(const QStringList &lines, bool keepBlanks)
{
    QStringList texts;
    for (const QString &line : lines) {
        const QString text = lineText(parseLine(line));
        if (!text.isEmpty() || keepBlanks)
            texts.append(text);
    }
    if (useBullets || useTables) {
        m_origOutputTexts = texts;
        m_undecoratedHeld = true;
        updateLineParsing();
        if (useBullets)
            addBullets();
        else
            addTables();
    } else {
        m_outputTexts = texts;
        updateLineParsing();
    }
}

// The line goes to the undecorated set when there is one, because the decorated lines are rebuilt
// from it and an addition there would be lost.
void NodeFormat::addOutputLine(const QString &line)
{
    const QString text = lineText(parseLine(line));
    if (text.isEmpty())
        return;
    if (m_undecoratedHeld)
        m_origOutputTexts.append(text);
    else
        m_outputTexts.append(text);
    updateLineParsing();
    if (useBullets)
        addBullets();
    else if (useTables)
        addTables();
}

// Asks each field for one line without HTML. The literals are used as written, and blanks left at
// either end by empty fields are cut.
QString NodeFormat::formatTitle(const TreeNode &node, TreeSpot *spot) const
{
    QString title;
    for (const LinePart &part : m_titleLine)
        title
            += part.field ? part.field->outputText(node, true, true, formatHtml, spot) : part.text;
    return title.trimmed();
}

// A line with fields is dropped when all of them come out empty, so the label in "Tel: {*Tel*}"
// vanishes with its value. Lines of literal text alone stay, and keepBlanks keeps every line.
// Literals depend on two flags: with formatHtml they are HTML already, which plain output strips;
// without it they are plain text, which HTML output escapes.
QStringList NodeFormat::formatOutput(const TreeNode &node,
                                     bool plainText,
                                     bool keepBlanks,
                                     TreeSpot *spot) const
{
    QStringList result;
    for (const ParsedLine &line : m_outputLines) {
        QString text;
        bool anyField = false;
        bool anyFilled = false;
        for (const LinePart &part : line) {
            if (part.markup) {
                if (!plainText)
                    text += part.text;
            } else if (part.field) {
                anyField = true;
                const QString value
                    = part.field->outputText(node, false, plainText, formatHtml, spot);
                anyFilled |= !value.isEmpty();
                text += value;
            } else if (!formatHtml && !plainText) {
                text += escapeHtml(part.text);
            } else if (formatHtml && plainText) {
                text += removeMarkup(part.text);
            } else {
                text += part.text;
            }
        }
        if (keepBlanks || anyFilled || !anyField) {
            result.append(text);
        } else if (formatHtml && !plainText && !result.isEmpty()
                   && endsWithBreakTag(lineText(line))) {
            // a dropped line still ends its paragraph
            static const QRegularExpression tagExp(QStringLiteral("<(br|BR|hr|HR)[\\s/]*>$"));
            result.last() += tagExp.match(lineText(line)).captured();
        }
    }
    return result;
}

// Returns false without touching data when the title does not fit. A title line of several parts
// becomes a pattern with one group per field. The groups are greedy, so "{*A*} {*B*}" splits "red
// green blue" into "red green" and "blue". Matching is tied to the start only and a group stops at
// a line break, so text after the match is ignored.
bool NodeFormat::extractTitleData(const QString &titleString, NodeData &data) const
{
    // a title of one field, the usual case, takes its first line without an
    // expression: imports set a million titles this way
    if (m_titleLine.size() == 1 && m_titleLine.front().field) {
        TextField *field = m_titleLine.front().field;
        const int end = int(titleString.indexOf(QLatin1Char('\n')));
        const std::optional<QString> stored
            = field->storedTextFromTitle(end < 0 ? titleString : titleString.left(end));
        if (!stored)
            return false;
        data.insert(field->name, *stored);
        return true;
    }
    QString pattern;
    std::vector<TextField *> fields;
    QString literalText;
    for (const LinePart &part : m_titleLine) {
        if (part.field) {
            pattern += QStringLiteral("([^\\n]*)");
            fields.push_back(part.field);
        } else {
            pattern += QRegularExpression::escape(part.text);
            literalText += part.text;
        }
    }
    if (fields.empty())
        return false;
    std::vector<std::pair<QString, QString>> values;
    const QRegularExpression exp(pattern);
    const QRegularExpressionMatch match = exp.match(titleString, 0, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchoredMatchOption);
    if (match.hasMatch()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::optional<QString> stored
                = fields[i]->storedTextFromTitle(match.captured(int(i) + 1));
            if (!stored)
                return false;
            // Collected first and inserted after the loop: if a later field refuses its text, data
            // keeps its old values.
            values.emplace_back(fields[i]->name, *stored);
        }
    } else if (literalText.trimmed().isEmpty()) {
        // Only blanks stand between the fields, but the title did not match: for "{*A*} {*B*}" the
        // title "red" goes to A as a whole and B is emptied. With other literals in the line the
        // title is refused.
        const std::optional<QString> stored = fields.front()->storedTextFromTitle(titleString);
        if (!stored)
            return false;
        values.emplace_back(fields.front()->name, *stored);
        for (std::size_t i = 1; i < fields.size(); ++i)
            values.emplace_back(fields[i]->name, QString());
    } else {
        return false;
    }
    for (const auto &value : values)
        data.insert(value.first, value.second);
    return true;
}

// Starts from the undecorated lines each time, so calling it again does not nest tags. All lines
// of a node form one item: the lines A and B get the opening li tag before A and the closing one
// after B.
void NodeFormat::addBullets()
{
    if (!m_undecoratedHeld) {
        m_origOutputTexts = m_outputTexts;
        m_undecoratedHeld = true;
    }
    QStringList lines = m_origOutputTexts;
    siblingPrefix = QStringLiteral("<ul>");
    siblingSuffix = QStringLiteral("</ul>");
    // A single blank line stays bare, so a type without output gets no empty bullet.
    if (!(lines.size() == 1 && lines.first().isEmpty()) && !lines.isEmpty()) {
        lines.first().prepend(QLatin1String("<li>"));
        lines.last().append(QLatin1String("</li>"));
    }
    m_outputTexts = lines;
    updateLineParsing();
}

// Turns each non-blank output line into a cell, so a node is one table row. Like addBullets() it
// begins with the undecorated lines and can be repeated.
void NodeFormat::addTables()
{
    if (!m_undecoratedHeld) {
        m_origOutputTexts = m_outputTexts;
        m_undecoratedHeld = true;
    }
    QStringList lines = m_origOutputTexts;
    lines.removeAll(QString());
    QStringList headings;
    QStringList cells;
    for (const QString &line : qAsConst(lines)) {
        // Text before a colon becomes the column heading: "Tel: {*Tel*}" gives the heading Tel and
        // the cell {*Tel*}. The colon has to be in a literal that opens the line, so "{*A*}: x"
        // stays whole.
        const ParsedLine parsed = parseLine(line);
        if (!parsed.empty() && !parsed.front().field
            && parsed.front().text.contains(QLatin1Char(':'))) {
            const int colon = line.indexOf(QLatin1Char(':'));
            headings.append(line.left(colon).trimmed());
            cells.append(line.mid(colon + 1).trimmed());
        } else {
            headings.append(QString());
            cells.append(line.trimmed());
        }
    }
    siblingPrefix = QStringLiteral("<table border=\"1\" cellpadding=\"3\">");
    // One heading is enough for a heading row. Columns without one get an empty heading cell,
    // which keeps headings and cells in step.
    if (std::any_of(headings.begin(), headings.end(),
                    [](const QString &h) { return !h.isEmpty(); })) {
        siblingPrefix += QLatin1String("<tr>");
        for (const QString &heading : qAsConst(headings))
            siblingPrefix += QLatin1String("<th>") + heading + QLatin1String("</th>");
        siblingPrefix += QLatin1String("</tr>");
    }
    siblingSuffix = QStringLiteral("</table>");
    for (QString &cell : cells)
        cell = QLatin1String("<td>") + cell + QLatin1String("</td>");
    if (!cells.isEmpty()) {
        cells.first().prepend(QLatin1String("<tr>"));
        cells.last().append(QLatin1String("</tr>"));
    }
    m_outputTexts = cells;
    updateLineParsing();
}

// Puts the undecorated lines back. useBullets and useTables are not changed here, so the next
// changeOutputLines() decorates again unless the caller clears them.
void NodeFormat::clearBulletsAndTables()
{
    siblingPrefix.clear();
    siblingSuffix.clear();
    if (m_undecoratedHeld) {
        m_outputTexts = m_origOutputTexts;
        m_origOutputTexts.clear();
        m_undecoratedHeld = false;
    }
    updateLineParsing();
}

// ---- generic and derived types ----

void NodeFormat::updateFromGeneric(const NodeFormat *genericFormat, const TreeFormats *formatsRef)
{
    if (genericType.isEmpty())
        return;
    if (!genericFormat && formatsRef)
        genericFormat = formatsRef->formatByName(genericType);
    if (!genericFormat)
        return;
    // The result has the fields of the generic type in their order. An own field survives, with
    // its own settings, if name and type both match; otherwise a clone comes in. With A and B in
    // the generic type and B, A and C here, the result is A, B, and C is destroyed.
    std::vector<std::unique_ptr<TextField>> fields;
    for (const auto &genericField : genericFormat->fields()) {
        // Slots already moved from are null, hence the test of f.
        auto own = std::find_if(m_fields.begin(), m_fields.end(), [&](const auto &f) {
            return f && f->name == genericField->name && f->typeName() == genericField->typeName();
        });
        if (own != m_fields.end())
            fields.push_back(std::move(*own));
        else
            fields.push_back(genericField->clone());
    }
    m_fields = std::move(fields);
    updateLineParsing();
}

void NodeFormat::updateDerivedTypes()
{
    for (NodeFormat *derived : derivedTypes)
        derived->updateFromGeneric(this);
}

// ---- file info ----

FileInfoFormat::FileInfoFormat(TreeFormats *parentFormats)
    : NodeFormat(TreeFormats::fileInfoTypeName(), parentFormats)
{
    const std::pair<const char *, const char *> fields[]
        = {{"File_Name", "Text"},     {"File_Path", "Text"},      {"File_Size", "Number"},
           {"File_Mod_Date", "Date"}, {"File_Mod_Time", "Time"},  {"File_Owner", "Text"},
           {"Page_Number", "Text"},   {"Number_of_Pages", "Text"}};
    for (const auto &[fieldName, typeName] : fields) {
        std::unique_ptr<TextField> field
            = TextField::create(QLatin1String(fieldName), QLatin1String(typeName));
        field->useFileInfo = true;
        field->showInDialog = QLatin1String(fieldName) != QLatin1String("Page_Number")
                              && QLatin1String(fieldName) != QLatin1String("Number_of_Pages");
        m_fields.push_back(std::move(field));
    }
    updateLineParsing();
}

// Without a path or an existing file the old data is cleared, so no values of a previous file
// remain.
void FileInfoFormat::updateFileInfo(const QString &filePath, TreeNode *fileInfoNode) const
{
    if (!fileInfoNode)
        return;
    const QFileInfo info(filePath);
    if (filePath.isEmpty() || !info.exists()) {
        fileInfoNode->data.clear();
        return;
    }
    NodeData &data = fileInfoNode->data;
    data.insert(QStringLiteral("File_Name"), info.fileName());
    data.insert(QStringLiteral("File_Path"), info.absolutePath());
    data.insert(QStringLiteral("File_Size"), QString::number(info.size()));
    const QDateTime modified = info.lastModified().toLocalTime();
    data.insert(QStringLiteral("File_Mod_Date"), DateTimeFormat::storedDate(modified.date()));
    const QTime time = modified.time();
    // The second argument counts microseconds: 250 milliseconds become 250000.
    data.insert(QStringLiteral("File_Mod_Time"),
                DateTimeFormat::storedTime(PreciseTime(
                    QTime(time.hour(), time.minute(), time.second()), time.msec() * 1000)));
#ifndef Q_OS_WIN
    const QString owner = info.owner();
    data.insert(QStringLiteral("File_Owner"),
                owner.isEmpty() ? QString::number(info.ownerId()) : owner);
#endif
}

// Takes over format, prefix and suffix only. An empty prefix or suffix in the other format does
// not erase one here, and fieldFormatModified is raised only for a real difference.
void FileInfoFormat::duplicateFileInfo(const NodeFormat &altFileFormat)
{
    for (const auto &field : m_fields) {
        const TextField *other = altFileFormat.fieldByName(field->name);
        if (!other)
            continue;
        if (other->format() != field->format()) {
            field->setFormat(other->format());
            fieldFormatModified = true;
        }
        if (!other->prefix.isEmpty() && other->prefix != field->prefix) {
            field->prefix = other->prefix;
            fieldFormatModified = true;
        }
        if (!other->suffix.isEmpty() && other->suffix != field->suffix) {
            field->suffix = other->suffix;
            fieldFormatModified = true;
        }
    }
}

DescendantCountFormat::DescendantCountFormat()
    : NodeFormat(QStringLiteral("CountFormat"))
{
    // The names end in their level, the form that parseField() reads: Level2 is written
    // {*#Level2*} and parsed back to level 2.
    for (int level = 1; level <= 3; ++level)
        m_fields.push_back(
            std::make_unique<DescendantCountField>(QStringLiteral("Level%1").arg(level), level));
    updateLineParsing();
}

// ---- reference placeholders ----

AncestorLevelField::AncestorLevelField(const QString &name, int ancestorLevel)
    : TextField(name)
    , ancestorLevel(ancestorLevel)
{
    m_typeName = QStringLiteral("AncestorLevel");
}

std::unique_ptr<TextField> AncestorLevelField::clone() const
{
    return std::make_unique<AncestorLevelField>(*this);
}

// Looks the field up by name in the ancestor's own type at output time, so the ancestor may be of
// another type. Passing on the ancestor's spot lets its own references start from there. Going
// past the top, or an ancestor type without the field, gives an empty text.
QString AncestorLevelField::outputText(
    const TreeNode &node, bool oneLine, bool noHtml, bool formatHtml, TreeSpot *spot) const
{
    TreeSpot *current = startSpot(node, spot);
    for (int i = 0; current && i < ancestorLevel; ++i)
        current = current->parentSpot;
    if (!current || !current->nodeRef->formatRef)
        return QString();
    const TextField *field = current->nodeRef->formatRef->fieldByName(name);
    return field ? field->outputText(*current->nodeRef, oneLine, noHtml, formatHtml, current)
                 : QString();
}

// The level is written as that many stars after the first one: level 2 of Name gives {***Name*},
// which parseField() reads back as level 2.
QString AncestorLevelField::sepName() const
{
    return QLatin1String("{*") + QString(ancestorLevel, QLatin1Char('*')) + name
           + QLatin1String("*}");
}

AnyAncestorField::AnyAncestorField(const QString &name)
    : TextField(name)
{
    m_typeName = QStringLiteral("AnyAncestor");
}

std::unique_ptr<TextField> AnyAncestorField::clone() const
{
    return std::make_unique<AnyAncestorField>(*this);
}

// Starts with the parent, never the node itself, and stops at the nearest ancestor whose type has
// the field, even if the value there is empty.
QString AnyAncestorField::outputText(
    const TreeNode &node, bool oneLine, bool noHtml, bool formatHtml, TreeSpot *spot) const
{
    TreeSpot *current = startSpot(node, spot);
    for (current = current ? current->parentSpot : nullptr; current;
         current = current->parentSpot) {
        const NodeFormat *format = current->nodeRef->formatRef;
        if (!format)
            continue;
        if (const TextField *field = format->fieldByName(name))
            return field->outputText(*current->nodeRef, oneLine, noHtml, formatHtml, current);
    }
    return QString();
}

QString AnyAncestorField::sepName() const
{
    return QLatin1String("{*?") + name + QLatin1String("*}");
}

ChildListField::ChildListField(const QString &name)
    : TextField(name)
{
    m_typeName = QStringLiteral("ChildList");
}

std::unique_ptr<TextField> ChildListField::clone() const
{
    return std::make_unique<ChildListField>(*this);
}

// Children whose type lacks the field are skipped, but an empty value still takes its place: a, an
// empty text and b give "a, , b" with the default separator.
QString ChildListField::outputText(
    const TreeNode &node, bool oneLine, bool noHtml, bool formatHtml, TreeSpot *spot) const
{
    QStringList items;
    TreeSpot *nodeSpot = startSpot(node, spot);
    for (const TreeNode *child : node.childList) {
        const TextField *field = child->formatRef ? child->formatRef->fieldByName(name) : nullptr;
        if (!field)
            continue;
        TreeSpot *childSpot = nodeSpot ? child->matchedSpot(nodeSpot) : nullptr;
        items.append(field->outputText(*child, oneLine, noHtml, formatHtml, childSpot));
    }
    const QString separator
        = node.formatRef ? node.formatRef->outputSeparator : QStringLiteral(", ");
    return items.join(separator);
}

QString ChildListField::sepName() const
{
    return QLatin1String("{*&") + name + QLatin1String("*}");
}

DescendantCountField::DescendantCountField(const QString &name, int descendantLevel)
    : TextField(name)
    , descendantLevel(descendantLevel)
{
    m_typeName = QStringLiteral("DescendantCount");
}

std::unique_ptr<TextField> DescendantCountField::clone() const
{
    return std::make_unique<DescendantCountField>(*this);
}

// Goes down level by level and counts the nodes reached: two children with three children each
// give 2 at level 1 and 6 at level 2. A node reached through two parents counts twice. An empty
// level ends the loop, so a huge level costs no more than walking the tree.
QString DescendantCountField::outputText(
    const TreeNode &node, bool oneLine, bool noHtml, bool formatHtml, TreeSpot *spot) const
{
    Q_UNUSED(oneLine)
    Q_UNUSED(noHtml)
    Q_UNUSED(formatHtml)
    Q_UNUSED(spot)
    std::vector<const TreeNode *> level{&node};
    for (int i = 0; i < descendantLevel && !level.empty(); ++i) {
        std::vector<const TreeNode *> next;
        for (const TreeNode *current : level)
            next.insert(next.end(), current->childList.begin(), current->childList.end());
        level.swap(next);
    }
    return QString::number(level.size());
}

QString DescendantCountField::sepName() const
{
    return QLatin1String("{*#") + name + QLatin1String("*}");
}

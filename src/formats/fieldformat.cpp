/*
 * Turns field type names and JSON records into field objects and carries a value between its
 * stored text, its output and the editor. The fieldTypes table holds the names and defaults that
 * create, fromRecord and formatData rely on. For output, nodeValue fetches the stored text,
 * displayText shapes it, and addAffixes cuts or strips it and puts prefix and suffix around it.
 * For editing, formatEditorText and storedText are the two opposite directions, and an empty
 * optional from storedText means the entry is refused. Subclasses replace single steps of these
 * paths.
 */
#include "formats/fieldformat.h"

#include <QRegularExpression>

#include "formats/choicefield.h"
#include "formats/datetimefield.h"
#include "formats/linkfield.h"
#include "formats/nodeformat.h"
#include "formats/numberfield.h"
#include "formats/numberingfield.h"
#include "formats/regexpfield.h"
#include "model/treestructure.h"

namespace {

// One row per known type name; a name without a row counts as unknown and is made a Text field.
struct FieldTypeInfo
{
    const char *name;
    const char *defaultFormat;
    bool evalHtmlDefault;
    // When true, the setting is decided by the type: fromRecord does not apply evalhtml from the
    // record and formatData does not write it.
    bool fixedEvalHtml;
    // The editorClass and sortGroup texts are read by PendingField alone; the date and time
    // classes return the same texts from their own overrides.
    const char *editorClass;
    const char *sortGroup;
};

// The field types in the order the configuration dialog lists them.
const FieldTypeInfo fieldTypes[] = {
    {"Text", "", false, true, "RichTextEditor", "80_text"},
    {"HtmlText", "", true, true, "HtmlTextEditor", "80_text"},
    {"OneLineText", "", false, true, "OneLineTextEditor", "80_text"},
    {"SpacedText", "", false, true, "PlainTextEditor", "80_text"},
    {"Number", "#.##", false, true, "LineEditor", "20_num"},
    {"Math", "#.##", false, false, "ReadOnlyEditor", "20_num"},
    {"Numbering", "1..", false, true, "LineEditor", "10_numbering"},
    {"Date", "%B %-d, %Y", false, false, "DateEditor", "40_date"},
    {"Time", "%-I:%M:%S %p", false, false, "TimeEditor", "50_time"},
    {"DateTime", "%B %-d, %Y %-I:%M:%S %p", false, false, "DateTimeEditor", "45_datetime"},
    {"Boolean", "yes/no", false, false, "ComboEditor", "30_bool"},
    {"Choice", "1/2/3/4", false, false, "ComboEditor", "80_text"},
    {"AutoChoice", "", false, false, "ComboEditor", "80_text"},
    {"Combination", "1/2/3/4", false, false, "CombinationEditor", "80_text"},
    {"AutoCombination", "", false, false, "CombinationEditor", "80_text"},
    {"ExternalLink", "", false, true, "ExtLinkEditor", "60_link"},
    {"InternalLink", "", false, true, "IntLinkEditor", "60_link"},
    {"Picture", "", false, true, "PictureLinkEditor", "60_link"},
    {"RegularExpression", ".*", false, false, "LineEditor", "80_text"},
};

const FieldTypeInfo *typeInfo(const QString &typeName)
{
    for (const FieldTypeInfo &info : fieldTypes) {
        if (typeName == QLatin1String(info.name))
            return &info;
    }
    return nullptr;
}

// A missing key is no error: target keeps what the caller put there, which is how defaults come
// about. A value of another kind fills error, which must not be null, and leaves target alone.
bool readText(const JsonValue &record, const char *key, QString &target, QString *error)
{
    const JsonValue *value = record.member(QLatin1String(key));
    if (!value)
        return true;
    if (!value->isString()) {
        *error = TextField::tr("\"%1\" in a field record is not text").arg(QLatin1String(key));
        return false;
    }
    target = value->toString();
    return true;
}

bool readBool(const JsonValue &record, const char *key, bool &target, QString *error)
{
    const JsonValue *value = record.member(QLatin1String(key));
    if (!value)
        return true;
    if (!value->isBool()) {
        *error = TextField::tr("\"%1\" in a field record is not true or false")
                     .arg(QLatin1String(key));
        return false;
    }
    target = value->toBool();
    return true;
}

bool readInt(const JsonValue &record, const char *key, int &target, QString *error)
{
    const JsonValue *value = record.member(QLatin1String(key));
    if (!value)
        return true;
    // The limits are tested on the double, before the cast: an int with 32 bits reaches about
    // 2.1e9, so 1e9 always fits.
    if (!value->isNumber() || value->toDouble() < -1e9 || value->toDouble() > 1e9) {
        *error = TextField::tr("\"%1\" in a field record is not a whole number")
                     .arg(QLatin1String(key));
        return false;
    }
    target = int(value->toInt());
    return true;
}

} // namespace

// ---- free functions ----

QString removeMarkup(const QString &text)
{
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&')))
        return text;
    static const QRegularExpression breakExp(QStringLiteral("<br\\s*/?>"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tagExp(QStringLiteral("<[^\\n]*?>"));
    QString result = text;
    // The order of these steps matters. Breaks become newlines before the other tags go, or they
    // would vanish with them. Tags go before the entities are resolved, or a written "&lt;b&gt;"
    // would turn into a tag and be lost. The ampersand comes last, so "&amp;lt;" ends as "&lt;"
    // and is not resolved twice.
    result.replace(breakExp, QStringLiteral("\n"));
    result.remove(tagExp);
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result;
}

QString escapeHtml(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar ch : text) {
        if (ch == QLatin1Char('&'))
            result += QLatin1String("&amp;");
        else if (ch == QLatin1Char('<'))
            result += QLatin1String("&lt;");
        else if (ch == QLatin1Char('>'))
            result += QLatin1String("&gt;");
        else
            result += ch;
    }
    return result;
}

QString plainTextToHtml(const QString &text)
{
    QString html = escapeHtml(text);
    // Breaks are put in after escaping, which would otherwise escape the new tags as well.
    html.replace(QLatin1Char('\n'), QLatin1String("<br />"));
    return html;
}

QString unescapeHtml(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result = text;
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result;
}

// Only a break tag ends the line; a newline character does not.
QString firstLine(const QString &text)
{
    static const QRegularExpression breakExp(QStringLiteral("<br\\s*/?>"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = breakExp.match(text);
    return match.hasMatch() ? text.left(match.capturedStart()) : text;
}

// ---- TextField ----

TextField::TextField(const QString &name, const QString &typeName)
    : name(name)
    , m_typeName(isKnownTypeName(typeName) ? typeName : QStringLiteral("Text"))
    , m_format(defaultFormatFor(m_typeName))
{
    evalHtml = evalHtmlDefaultFor(m_typeName);
}

TextField::~TextField() = default;

// Each create function returns null for a type that is not its own, so the first one to answer
// wins. An unknown name gives a Text field, so the result is never null.
std::unique_ptr<TextField> TextField::create(const QString &name, const QString &typeName)
{
    const QString type = isKnownTypeName(typeName) ? typeName : QStringLiteral("Text");
    if (type == QLatin1String("Text"))
        return std::make_unique<TextField>(name, type);
    if (type == QLatin1String("HtmlText"))
        return std::make_unique<HtmlTextField>(name, type);
    if (type == QLatin1String("OneLineText"))
        return std::make_unique<OneLineTextField>(name, type);
    if (type == QLatin1String("SpacedText"))
        return std::make_unique<SpacedTextField>(name, type);
    if (std::unique_ptr<TextField> field = createDateTimeField(name, type))
        return field;
    if (std::unique_ptr<TextField> field = createChoiceField(name, type))
        return field;
    if (std::unique_ptr<TextField> field = createLinkField(name, type))
        return field;
    if (std::unique_ptr<TextField> field = createNumberingField(name, type))
        return field;
    if (std::unique_ptr<TextField> field = createRegExpField(name, type))
        return field;
    if (std::unique_ptr<TextField> field = createNumberField(name, type))
        return field;
    return std::make_unique<PendingField>(name, type);
}

// Besides the two math keys, the list holds the keys that formatData itself writes, so a key added
// there belongs here too.
bool TextField::isRecordKey(const QString &key)
{
    // "eqn" and "resulttype" belong to math fields
    static const char *const keys[]
        = {"fieldname", "fieldtype",  "format",     "prefix",   "suffix", "init",
           "lines",     "sortkeynum", "sortkeyfwd", "evalhtml", "eqn",    "resulttype"};
    for (const char *known : keys) {
        if (key == QLatin1String(known))
            return true;
    }
    return false;
}

// Returns null and sets error on the first bad entry, so error must not be null. The name is the
// one required key; the rest fall back to the defaults of the created field.
std::unique_ptr<TextField> TextField::fromRecord(const JsonValue &record, QString *error)
{
    if (!record.isObject()) {
        *error = tr("a field record is not an object");
        return nullptr;
    }
    const JsonValue *nameValue = record.member(QStringLiteral("fieldname"));
    if (!nameValue || !nameValue->isString()) {
        *error = tr("a field record has no \"fieldname\"");
        return nullptr;
    }
    QString typeName = QStringLiteral("Text");
    if (!readText(record, "fieldtype", typeName, error))
        return nullptr;
    std::unique_ptr<TextField> field = create(nameValue->toString(), typeName);
    // Extras are read before setFormat is called, so a type can rely on them when it judges the
    // format.
    if (!field->readRecordExtras(record, error))
        return nullptr;
    // Both values start as locals because they cannot simply be assigned: the format has to pass
    // setFormat, and evalHtml applies only if the type leaves it open.
    QString format = field->defaultFormat();
    bool evalHtml = field->evalHtml;
    if (!readText(record, "format", format, error)
        || !readText(record, "prefix", field->prefix, error)
        || !readText(record, "suffix", field->suffix, error)
        || !readText(record, "init", field->initDefault, error)
        || !readInt(record, "lines", field->numLines, error)
        || !readInt(record, "sortkeynum", field->sortKeyNum, error)
        || !readBool(record, "sortkeyfwd", field->sortKeyForward, error)
        || !readBool(record, "evalhtml", evalHtml, error))
        return nullptr;
    if (!fixesEvalHtml(field->typeName()))
        field->evalHtml = evalHtml;
    // a format the type refuses is kept as written, so the file keeps it;
    // the type then shows its values as errors
    if (!field->setFormat(format))
        field->m_format = format;
    return field;
}

std::unique_ptr<TextField> TextField::clone() const
{
    return std::make_unique<TextField>(*this);
}

QStringList TextField::typeNames()
{
    QStringList names;
    for (const FieldTypeInfo &info : fieldTypes)
        names.append(QLatin1String(info.name));
    return names;
}

QString TextField::translatedTypeName(const QString &typeName)
{
    if (typeName == QLatin1String("DescendantCount"))
        return tr("DescendantCount");
    return tr(typeName.toLatin1().constData());
}

bool TextField::isKnownTypeName(const QString &typeName)
{
    return typeInfo(typeName) != nullptr;
}

QString TextField::defaultFormatFor(const QString &typeName)
{
    const FieldTypeInfo *info = typeInfo(typeName);
    if (!info)
        return QString();
    // This default is translated, so it depends on the interface language. formatData writes the
    // format out, which keeps the saved words independent of it.
    if (typeName == QLatin1String("Boolean"))
        return tr("yes/no");
    return QString::fromLatin1(info->defaultFormat);
}

bool TextField::evalHtmlDefaultFor(const QString &typeName)
{
    const FieldTypeInfo *info = typeInfo(typeName);
    return info && info->evalHtmlDefault;
}

bool TextField::fixesEvalHtml(const QString &typeName)
{
    const FieldTypeInfo *info = typeInfo(typeName);
    return !info || info->fixedEvalHtml;
}

// Accepts any text here; a subclass may return false to refuse, and fromRecord then stores the
// text directly.
bool TextField::setFormat(const QString &format)
{
    m_format = format;
    return true;
}

// Leaves out empty texts and settings at their usual value, such as one line or a forward sort;
// fromRecord then keeps what a newly created field holds.
JsonValue TextField::formatData() const
{
    JsonValue record = JsonValue::object();
    record.setMember(QStringLiteral("fieldname"), name);
    record.setMember(QStringLiteral("fieldtype"), m_typeName);
    if (!m_format.isEmpty())
        record.setMember(QStringLiteral("format"), m_format);
    if (!prefix.isEmpty())
        record.setMember(QStringLiteral("prefix"), prefix);
    if (!suffix.isEmpty())
        record.setMember(QStringLiteral("suffix"), suffix);
    if (!initDefault.isEmpty())
        record.setMember(QStringLiteral("init"), initDefault);
    if (numLines != 1)
        record.setMember(QStringLiteral("lines"), numLines);
    if (sortKeyNum > 0)
        record.setMember(QStringLiteral("sortkeynum"), sortKeyNum);
    if (!sortKeyForward)
        record.setMember(QStringLiteral("sortkeyfwd"), false);
    if (!fixesEvalHtml(m_typeName) && evalHtml != evalHtmlDefaultFor(m_typeName))
        record.setMember(QStringLiteral("evalhtml"), evalHtml);
    storeRecordExtras(record);
    return record;
}

// Hook for subclasses with keys of their own; returning false with error set makes fromRecord give
// up. It runs before the common settings are read.
bool TextField::readRecordExtras(const JsonValue &record, QString *error)
{
    Q_UNUSED(record)
    Q_UNUSED(error)
    return true;
}

void TextField::storeRecordExtras(JsonValue &record) const
{
    Q_UNUSED(record)
}

QString TextField::nodeValue(const TreeNode &node) const
{
    // A file info field takes its value from the structure's info node instead of the node itself.
    // Without spots, a structure or an info node, the node's own data is the fallback.
    if (useFileInfo && !node.spotRefs.isEmpty()) {
        if (const TreeStructure *structure = node.treeStructureRef()) {
            if (structure->fileInfoNode)
                return structure->fileInfoNode->data.value(name);
        }
    }
    return node.data.value(name);
}

QString TextField::outputText(
    const TreeNode &node, bool oneLine, bool noHtml, bool formatHtml, TreeSpot *spot) const
{
    Q_UNUSED(spot)
    const QString stored = nodeValue(node);
    // An empty value gives empty output, so prefix and suffix never stand alone.
    if (stored.isEmpty())
        return QString();
    return formatOutput(stored, oneLine, noHtml, formatHtml);
}

// The text is taken as HTML throughout, while the affixes are HTML only if formatHtml is set;
// otherwise they are plain text and get escaped, so a prefix "&" comes out as "&amp;".
QString TextField::addAffixes(QString text, bool oneLine, bool noHtml, bool formatHtml) const
{
    QString before = prefix;
    QString after = suffix;
    // Has to come before removeMarkup, which turns the break tag that firstLine looks for into a
    // newline.
    if (oneLine)
        text = firstLine(text);
    if (noHtml) {
        text = removeMarkup(text);
        if (formatHtml) {
            before = removeMarkup(before);
            after = removeMarkup(after);
        }
    }
    if (!formatHtml) {
        before = escapeHtml(before);
        after = escapeHtml(after);
    }
    return before + text + after;
}

QString
TextField::formatOutput(const QString &storedText, bool oneLine, bool noHtml, bool formatHtml) const
{
    return addAffixes(displayText(storedText), oneLine, noHtml, formatHtml);
}

std::optional<QString> TextField::editorText(const TreeNode &node) const
{
    return editorResult(node).text;
}

// Reads the node's own data and not nodeValue, so useFileInfo plays no part in editing.
FieldResult TextField::editorResult(const TreeNode &node) const
{
    return {formatEditorText(node.data.value(name)), std::nullopt};
}

FieldResult TextField::storedResult(const QString &editorText) const
{
    return {storedText(editorText), std::nullopt};
}

std::optional<QString> TextField::formatEditorText(const QString &storedText) const
{
    return storedText;
}

std::optional<QString> TextField::storedText(const QString &editorText) const
{
    return editorText;
}

// A title is plain text, so its special characters are escaped before it is handled like editor
// text, which the base class stores unchanged.
std::optional<QString> TextField::storedTextFromTitle(const QString &titleText) const
{
    return storedText(escapeHtml(titleText));
}

bool TextField::setInitDefault(const QString &editorText)
{
    const std::optional<QString> stored = storedText(editorText);
    if (!stored)
        return false;
    initDefault = *stored;
    return true;
}

QString TextField::getEditorInitDefault() const
{
    if (!supportsInitDefault())
        return QString();
    return formatEditorText(initDefault).value_or(QString());
}

QVariant TextField::mathValue(const TreeNode &node, bool zeroBlanks, bool noMarkup) const
{
    QString text = nodeValue(node);
    // Markup goes before the test for blank, so a value made up of tags alone counts as blank too.
    // An invalid QVariant then marks the blank when zeroBlanks is false.
    if (noMarkup)
        text = removeMarkup(text);
    if (text.isEmpty())
        return zeroBlanks ? QVariant(QString()) : QVariant();
    return text;
}

QVariant TextField::compareValue(const TreeNode &node) const
{
    return adjustedCompareValue(nodeValue(node));
}

QVariant TextField::adjustedCompareValue(const QString &value) const
{
    return removeMarkup(value).toLower();
}

std::pair<QString, QVariant> TextField::sortKey(const TreeNode &node) const
{
    // The type string comes first, so in a pair comparison values are grouped by kind before they
    // are compared.
    return {sortTypeStr(), compareValue(node)};
}

QString TextField::sepName() const
{
    return (useFileInfo ? QLatin1String("{*!") : QLatin1String("{*")) + name + QLatin1String("*}");
}

// ---- HTML, one-line and spaced text ----

std::unique_ptr<TextField> HtmlTextField::clone() const
{
    return std::make_unique<HtmlTextField>(*this);
}

std::optional<QString> HtmlTextField::storedTextFromTitle(const QString &titleText) const
{
    return storedText(titleText);
}

std::unique_ptr<TextField> OneLineTextField::clone() const
{
    return std::make_unique<OneLineTextField>(*this);
}

// Cuts the text whatever oneLine says, and does so before displayText sees it.
QString OneLineTextField::formatOutput(const QString &storedText,
                                       bool oneLine,
                                       bool noHtml,
                                       bool formatHtml) const
{
    Q_UNUSED(oneLine)
    return TextField::formatOutput(firstLine(storedText), true, noHtml, formatHtml);
}

std::optional<QString> OneLineTextField::formatEditorText(const QString &storedText) const
{
    return firstLine(storedText);
}

std::unique_ptr<TextField> SpacedTextField::clone() const
{
    return std::make_unique<SpacedTextField>(*this);
}

// Stored text is escaped and the editor shows it plain, so this and storedText must stay exact
// opposites: a typed "a & b" is stored as "a &amp; b".
std::optional<QString> SpacedTextField::formatEditorText(const QString &storedText) const
{
    return unescapeHtml(storedText);
}

std::optional<QString> SpacedTextField::storedText(const QString &editorText) const
{
    return escapeHtml(editorText);
}

// Escapes once. The inherited method would escape the title and then call storedText, which
// escapes again, making "&" into "&amp;amp;".
std::optional<QString> SpacedTextField::storedTextFromTitle(const QString &titleText) const
{
    return escapeHtml(titleText);
}

// The stored text is already escaped and goes in as it is; the pre element keeps its spaces and
// line breaks in HTML.
QString SpacedTextField::displayText(const QString &storedText) const
{
    return QLatin1String("<pre>") + storedText + QLatin1String("</pre>");
}

// ---- field types still to come ----

std::unique_ptr<TextField> PendingField::clone() const
{
    return std::make_unique<PendingField>(*this);
}

QString PendingField::editorClassName() const
{
    const FieldTypeInfo *info = typeInfo(m_typeName);
    return QLatin1String(info ? info->editorClass : "HtmlTextEditor");
}

QString PendingField::sortTypeStr() const
{
    const FieldTypeInfo *info = typeInfo(m_typeName);
    return QLatin1String(info ? info->sortGroup : "80_text");
}

// For a type that says false here, getEditorInitDefault returns empty text.
bool PendingField::supportsInitDefault() const
{
    return m_typeName != QLatin1String("InternalLink");
}

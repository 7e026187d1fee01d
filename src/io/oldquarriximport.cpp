// The import of the XML documents written by Quarrix 1.x and 2.x (".qrx").

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "app/filecontainer.h"
#include "app/gzipdevice.h"
#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/importcontrol.h"
#include "io/linkaddress.h"
#include "model/treestructure.h"

namespace {

// Real documents compress a few times; far beyond this a small file could
// only be a trap that inflates to gigabytes.
constexpr qint64 maxInflateRatio = 100;

// Stands in when the caller gave no password source, so that decryptContainer can pass a reference
// in either case.
class NoPasswords final : public PasswordSource
{
public:
    std::optional<QString> password(const QString &) override { return std::nullopt; }
    void rejected(const QString &) override {}
};

// A decimal whole number of at most nine digits, with an optional sign and
// blanks around it.
std::optional<int> wholeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    int pos = 0;
    if (trimmed.startsWith(QLatin1Char('+')) || trimmed.startsWith(QLatin1Char('-')))
        pos = 1;
    // Nine digits keep the value within int, as 999999999 is below 2147483647, so toInt cannot
    // overflow. Blank text or a lone sign has no digits and is refused.
    const int digits = trimmed.size() - pos;
    if (digits < 1 || digits > 9)
        return std::nullopt;
    // Compared with 0 and 9 directly, because QChar::isDigit would also accept the digits of other
    // scripts.
    for (int i = pos; i < trimmed.size(); ++i) {
        if (trimmed.at(i) < QLatin1Char('0') || trimmed.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    return trimmed.toInt();
}

std::optional<double> decimalNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The dotted version as numbers; empty when it is missing or not all numbers.
std::vector<int> versionNumbers(const QString &text)
{
    std::vector<int> numbers;
    if (text.isEmpty())
        return numbers;
    // One bad part voids the whole version: "1.9.2" gives 1, 9 and 2, but "1.9b" and "1..9" give
    // an empty list, which readRoot treats as an old file.
    for (const QString &part : text.split(QLatin1Char('.'))) {
        const std::optional<int> number = wholeNumber(part);
        // wholeNumber allows a sign, so negative parts have to be refused here.
        if (!number || *number < 0)
            return {};
        numbers.push_back(*number);
    }
    return numbers;
}

// How the text of a print attribute is read: a Number is any finite decimal, a Count a whole
// number above zero, and Margins exactly four decimals.
enum class PrintKind { Flag, Number, Count, Margins, Text };

// The key serves both as the attribute's name in the file and as the name of the setting handed
// on.
struct PrintAttribute
{
    const char *key;
    PrintKind kind;
};

// Root attributes not listed here are ignored. The settings come out in the order of this table,
// whatever their order in the file.
const PrintAttribute printAttributes[] = {
    {"printlines", PrintKind::Flag},          {"printwidowcontrol", PrintKind::Flag},
    {"printindentfactor", PrintKind::Number}, {"printpaperwidth", PrintKind::Number},
    {"printpaperheight", PrintKind::Number},  {"printpapersize", PrintKind::Text},
    {"printportrait", PrintKind::Flag},       {"printmargins", PrintKind::Margins},
    {"printheadermargin", PrintKind::Number}, {"printfootermargin", PrintKind::Number},
    {"printnumcolumns", PrintKind::Count},    {"printcolumnspace", PrintKind::Number},
    {"printheadertext", PrintKind::Text},     {"printfootertext", PrintKind::Text},
    {"printfont", PrintKind::Text},
};

// The print settings of the old root element as the document stores them:
// true or false, numbers, a list of the four margins, or text. A value that
// cannot be read is left out, so the setting keeps its default.
bool convertPrintAttributes(const QXmlStreamAttributes &attributes,
                            std::vector<std::pair<QString, JsonValue>> &settings,
                            QString &)
{
    for (const PrintAttribute &entry : printAttributes) {
        const QLatin1String key(entry.key);
        if (!attributes.hasAttribute(key))
            continue;
        const QString value = attributes.value(key).toString();
        JsonValue converted;
        bool valid = true;
        switch (entry.kind) {
        case PrintKind::Flag:
            // Every value that does not start with n counts as on, even an empty one.
            converted = JsonValue(!value.startsWith(QLatin1Char('n')));
            break;
        case PrintKind::Number:
            if (const std::optional<double> number = decimalNumber(value))
                converted = JsonValue(*number);
            else
                valid = false;
            break;
        case PrintKind::Count:
            // Zero and negative counts are left out just like unreadable ones.
            if (const std::optional<int> count = wholeNumber(value); count && *count > 0)
                converted = JsonValue(*count);
            else
                valid = false;
            break;
        case PrintKind::Margins: {
            // Any run of white space parts two numbers, so "0.5  0.5 1 1" has four parts. One
            // unreadable part makes the whole list invalid, so a shortened list never gets
            // through.
            const QStringList parts
                = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            valid = parts.size() == 4;
            converted = JsonValue::array();
            for (const QString &part : parts) {
                const std::optional<double> number = decimalNumber(part);
                valid = valid && number;
                if (number)
                    converted.append(JsonValue(*number));
            }
            break;
        }
        case PrintKind::Text:
            converted = JsonValue(value);
            break;
        }
        if (valid)
            settings.emplace_back(key, std::move(converted));
    }
    return true;
}

struct TokenPair
{
    const char *oldForm;
    const char *newForm;
};

// The order of the entries does not matter, since convertedDateTimeFormat looks for the longest
// match. Both AP and ap lead to %p, so the case of the old marker is not kept.
const TokenPair dateTimeTokens[] = {
    {"dddd", "%A"}, {"ddd", "%a"}, {"dd", "%d"},   {"d", "%-d"}, {"MMMM", "%B"}, {"MMM", "%b"},
    {"MM", "%m"},   {"M", "%-m"},  {"yyyy", "%Y"}, {"yy", "%y"}, {"HH", "%H"},   {"H", "%-H"},
    {"hh", "%I"},   {"h", "%-I"},  {"mm", "%M"},   {"m", "%-M"}, {"ss", "%S"},   {"s", "%-S"},
    {"zzz", "%f"},  {"AP", "%p"},  {"ap", "%p"},
};

// An old date or time format in the new form, read from left to right with
// the longest token at each position.
QString convertedDateTimeFormat(const QString &format)
{
    QString result;
    int pos = 0;
    // Replacing one token after another in the whole text would not work in this direction: the
    // new %d contains a d, which the token d would match again. Here reading goes on behind each
    // match, so "dddd, d MMM yyyy" becomes "%A, %-d %b %Y".
    while (pos < format.size()) {
        const TokenPair *best = nullptr;
        int bestSize = 0;
        for (const TokenPair &token : dateTimeTokens) {
            const QLatin1String oldForm(token.oldForm);
            // Near the end midRef returns fewer characters than the token has, so the comparison
            // simply fails.
            if (oldForm.size() > bestSize && format.midRef(pos, oldForm.size()) == oldForm) {
                best = &token;
                bestSize = oldForm.size();
            }
        }
        if (best) {
            result += QLatin1String(best->newForm);
            pos += bestSize;
        } else {
            result += format.at(pos++);
        }
    }
    return result;
}

// Asked with the new type name; the format of any other type is taken over as it stands.
bool isDateTimeType(const QString &typeName)
{
    return typeName == QLatin1String("Date") || typeName == QLatin1String("Time")
           || typeName == QLatin1String("DateTime");
}

// In files before 1.9 these four types become ExternalLink. Their old name is kept in OldField,
// because it decides how the address is completed.
bool isOldLinkType(const QString &typeName)
{
    return typeName == QLatin1String("URL") || typeName == QLatin1String("Path")
           || typeName == QLatin1String("ExecuteLink") || typeName == QLatin1String("Email");
}

// What the conversion of node texts needs to know of an old field.
struct OldField
{
    QString oldType; // URL, Path, ExecuteLink or Email in files before 1.9
    // Marks a text that already is HTML: conversionsFor leaves such a Text field alone, and
    // displayName does not escape it.
    bool html = false;
    // Name of the field whose text is shown as the link's name; empty when the link shows its own
    // text.
    QString linkAlt;
};

// Ties a tag of the file to the type built from it and keeps, by field name, the old details the
// new field has no place for.
struct OldType
{
    // Not owned: it belongs to the type collection or, for the file information type, to
    // m_fileInfoType.
    NodeFormat *format = nullptr;
    bool fileInfo = false;
    std::map<QString, OldField> fields;
};

// The field of a field element's attributes, made through the field record
// reader so that the settings are read the same way as in a document file.
std::unique_ptr<TextField> convertedField(const QString &name,
                                          const QXmlStreamAttributes &attributes,
                                          bool oldFile,
                                          OldField &old,
                                          QString &error)
{
    const auto text = [&attributes](const char *key) {
        return attributes.value(QLatin1String(key)).toString();
    };
    const auto has
        = [&attributes](const char *key) { return attributes.hasAttribute(QLatin1String(key)); };
    JsonValue record = JsonValue::object();
    record.setMember(QStringLiteral("fieldname"), name);
    // A field without a type attribute counts as Text.
    QString typeName = has("type") ? text("type") : QStringLiteral("Text");
    // The old name is saved before it is overwritten, as convertTexts needs it to tell a web
    // address from a path.
    if (oldFile && isOldLinkType(typeName)) {
        old.oldType = typeName;
        typeName = QStringLiteral("ExternalLink");
    }
    record.setMember(QStringLiteral("fieldtype"), typeName);
    if (has("format")) {
        QString format = text("format");
        // Old files use other letters, which are first brought to those of the later files, so
        // that one token table serves both.
        if (oldFile && typeName == QLatin1String("Date")) {
            format.replace(QLatin1Char('w'), QLatin1Char('d'));
            format.replace(QLatin1Char('m'), QLatin1Char('M'));
        } else if (oldFile && typeName == QLatin1String("Time")) {
            // The order matters: s must become z before S becomes s, or the seconds would turn
            // into z as well. "HH:MM:SS" becomes "HH:mm:ss" here and "%H:%M:%S" through the table.
            format.replace(QLatin1Char('M'), QLatin1Char('m'));
            format.replace(QLatin1Char('s'), QLatin1Char('z'));
            format.replace(QLatin1Char('S'), QLatin1Char('s'));
            format.replace(QLatin1String("AA"), QLatin1String("AP"));
            format.replace(QLatin1String("aa"), QLatin1String("ap"));
        }
        if (isDateTimeType(typeName))
            format = convertedDateTimeFormat(format);
        record.setMember(QStringLiteral("format"), format);
    }
    for (const char *key : {"prefix", "suffix", "init", "eqn", "resulttype"}) {
        if (has(key))
            record.setMember(QLatin1String(key), text(key));
    }
    for (const char *key : {"lines", "sortkeynum"}) {
        if (!has(key))
            continue;
        // an unreadable setting is left at its default; the data still imports
        if (const std::optional<int> number = wholeNumber(text(key)))
            record.setMember(QLatin1String(key), *number);
    }
    // The attribute names the reverse direction while the record asks for the forward one, hence
    // the negation. Without the attribute the record says nothing and the default holds.
    if (has("sortkeydir"))
        record.setMember(QStringLiteral("sortkeyfwd"),
                         !text("sortkeydir").startsWith(QLatin1Char('r')));
    if (has("evalhtml"))
        record.setMember(QStringLiteral("evalhtml"), text("evalhtml").startsWith(QLatin1Char('y')));
    // These two are not part of the field record; they only steer the conversion of the texts
    // later.
    old.html = text("html").startsWith(QLatin1Char('y'));
    old.linkAlt = text("linkalt");
    // A null result means the record was refused, with the reason in error; startField then ends
    // the import.
    return TextField::fromRecord(record, &error);
}

// The name is inserted as HTML, so plain text must be escaped by the caller, as displayName does.
// A double quote in the address would end the attribute early and is replaced.
QString linkElement(const QString &address, const QString &name)
{
    return QLatin1String("<a href=\"")
           + QString(address).replace(QLatin1Char('"'), QLatin1String("&quot;"))
           + QLatin1String("\">") + name + QLatin1String("</a>");
}

// A stored time keeps a fraction it has; one without gets the stored form's.
QString withTimeFraction(const QString &text)
{
    // The search for a dot starts behind the last colon, so it looks at the seconds: "10:20:30"
    // gains ".000000" and "10:20:30.5" stays. Without a colon lastIndexOf gives -1 and the whole
    // text is searched.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (text.indexOf(QLatin1Char('.'), colon + 1) >= 0)
        return text;
    return text + QLatin1String(".000000");
}

// The address an old link field's text stands for.
QString convertedAddress(const QString &oldType, const QString &text)
{
    if (oldType == QLatin1String("URL")) {
        // An address that names no scheme gets http in front; one that names a scheme stays
        // untouched.
        if (LinkAddress::extractScheme(text).isEmpty())
            return QLatin1String("http://") + text;
        return text;
    }
    if (oldType == QLatin1String("Path"))
        return LinkAddress::replaceScheme(QStringLiteral("file"), text);
    if (oldType == QLatin1String("ExecuteLink")) {
        QString path = text;
        // A relative path is looked up first, so that the link can use the place found; if nothing
        // is found, the path is used as written.
        if (LinkAddress::isRelative(path)) {
            const QString found = LinkAddress::which(path);
            if (!found.isEmpty())
                path = found;
        }
        return LinkAddress::replaceScheme(QStringLiteral("file"), path);
    }
    // Email is the one type left, since oldType is only ever set to a name that isOldLinkType
    // accepts.
    return LinkAddress::replaceScheme(QStringLiteral("mailto"), text);
}

// The identifier the old program made from a node's title.
QString oldIdentifier(const QString &text)
{
    // Blanks become underscores and characters outside a to z, digits, underscore and hyphen are
    // dropped: "Week 2: Plan" gives "week_2_plan". Neither a length limit nor a prefix applies, so
    // the result can be empty or start with a digit.
    const QString trimmed = text.trimmed();
    const QString first = trimmed.left(trimmed.indexOf(QLatin1Char('\n')));
    QString result;
    for (const QChar ch : first.toLower()) {
        if (ch == QLatin1Char(' '))
            result += QLatin1Char('_');
        else if ((ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
                 || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('_')
                 || ch == QLatin1Char('-'))
            result += ch;
    }
    return result;
}

// Reads one old document text into a new structure.
class OldDocumentLoader
{
    // Messages share the translation context of ImportControl, whose import reports them.
    Q_DECLARE_TR_FUNCTIONS(ImportControl)

public:
    // None when the text is not an old document; error then says why.
    std::unique_ptr<TreeStructure> load(const QByteArray &text);

    // What load delivers besides the tree: importOldQuarrix reads error after a failure, and
    // version and printSettings after a success.
    QString error;
    std::vector<int> version;
    std::vector<std::pair<QString, JsonValue>> printSettings;

private:
    // One open element. The stack of them stands in for recursion, so that
    // the depth of a file is bounded by memory only.
    struct Frame
    {
        // Node and TypeDefinition frames have a type to which fields can be added. Skipped stands
        // for markup inside a field; it is tracked only so that its end tag finds a frame to
        // close.
        enum class Kind { Node, TypeDefinition, Field, Skipped };
        Kind kind = Kind::Skipped;
        TreeNode *node = nullptr; // the node, or the node that owns the field
        // Points into m_types, whose entries stay in place when others are added.
        OldType *type = nullptr;
        QString fieldName;
        QString text;
        bool textClosed = false; // a child element ended the field's own text
        // The element had a linkcount attribute, so endElement reports the field to addLinkField.
        bool hasLinks = false;
    };

    // A field whose stored text changes on import.
    struct Conversion
    {
        // Date, Time and DateTime apply to files of every version, the other kinds only to old
        // files.
        enum class Kind { Date, Time, DateTime, PlainText, ExternalLink, InternalLink, Picture };
        Kind kind;
        // Both pointers are borrowed. They stay valid because conversions are planned after
        // reading, when no type or field is added any more.
        const TextField *field;
        const OldField *old;
    };

    // This and the other functions that start an element return false, or a null type, with the
    // reason in error, and load then gives up at once.
    bool startElement(const QXmlStreamReader &reader);
    void endElement();
    bool readRoot(const QXmlStreamAttributes &attributes);
    OldType *typeFor(const QString &tag, const QXmlStreamAttributes &attributes);
    JsonValue typeRecord(const QString &tag, const QXmlStreamAttributes &attributes) const;
    bool startField(const QString &tag, const QXmlStreamAttributes &attributes);
    bool startNode(OldType *type, const QXmlStreamAttributes &attributes);
    std::vector<Conversion> conversionsFor(const OldType &type) const;
    void convertTexts();
    QString displayName(const NodeData &original,
                        const OldType &type,
                        const OldField &old,
                        const QString &text) const;
    void addLinkField(const TreeNode *node, const QString &fieldName);
    void fixLinks();
    bool failWith(const QString &text)
    {
        error = text;
        return false;
    }

    // Handed over at the end of a successful load, so a loader serves for one document only.
    std::unique_ptr<TreeStructure> m_structure;
    // The innermost open element is last; the stack is empty before the root starts and after it
    // ends.
    std::vector<Frame> m_stack;
    // Keyed by tag. It has to be a container that keeps its values in place, because frames and
    // m_typeOfFormat hold pointers to them across insertions.
    std::map<QString, OldType> m_types;
    // Leads from a node's format back to the old details of its type.
    std::unordered_map<const NodeFormat *, const OldType *> m_typeOfFormat;
    std::unique_ptr<NodeFormat> m_fileInfoType; // never joins the type collection
    // When several nodes bear the same old identifier, the first one keeps it.
    QHash<QString, TreeNode *> m_oldIds;
    // In file order; the pointers are used again for the passes after reading.
    std::vector<TreeNode *> m_nodes;
    // node -> its fields whose internal links name old ids
    std::unordered_map<const TreeNode *, QStringList> m_linkFields;
    // Needed because the stack is empty both before the first root and after it.
    bool m_rootRead = false;
    // True below version 1.9 and when the version cannot be read. readRoot sets it before the
    // first type is built, since typeRecord and convertedField depend on it.
    bool m_oldFile = false;
    // This and the next are settings for a whole old file, which typeRecord copies into each type.
    bool m_oldSpaceBetween = true;
    bool m_oldFormatHtml = true;
};

// Reads the whole document first, building types and nodes on the way, and converts texts and
// links afterwards, because a link may name a node further on. A failure at any point returns null
// with the reason in error.
std::unique_ptr<TreeStructure> OldDocumentLoader::load(const QByteArray &text)
{
    m_structure = TreeStructure::createEmpty();
    QXmlStreamReader reader(text);
    // tags are type and field names, whatever they look like
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!startElement(reader))
                return nullptr;
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            // One text can arrive in several pieces, so it is appended, not assigned. The line
            // feeds between elements belong to no field and are dropped.
            if (!m_stack.empty() && m_stack.back().kind == Frame::Kind::Field
                && !m_stack.back().textClosed)
                m_stack.back().text += reader.text();
            break;
        case QXmlStreamReader::DTD:
            // external entities are never fetched: their text would go missing unnoticed
            for (const QXmlStreamEntityDeclaration &entity : reader.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) {
                    error = tr("the document refers to the external entity \"%1\"")
                                .arg(entity.name().toString());
                    return nullptr;
                }
            }
            break;
        case QXmlStreamReader::EntityReference:
            error = tr("the entity \"%1\" is not declared").arg(reader.name().toString());
            return nullptr;
        default:
            break;
        }
    }
    // Checked after the loop, because atEnd is also true once the reader has met an error.
    if (reader.hasError()) {
        error = tr("not an XML document: %1 (line %2)")
                    .arg(reader.errorString())
                    .arg(reader.lineNumber());
        return nullptr;
    }
    if (m_structure->childList.empty()) {
        error = tr("the document has no root node");
        return nullptr;
    }
    convertTexts();
    fixLinks();
    TreeFormats &formats = *m_structure->treeFormats;
    if (m_fileInfoType)
        formats.fileInfoFormat()->duplicateFileInfo(*m_fileInfoType);
    // The type references are brought up to date only now, when all types and fields are known.
    formats.updateDerivedRefs();
    formats.updateLineParsing();
    // as after reading a document: circular equations still open, only
    // without full recalculation
    formats.updateMathFieldRefs();
    m_structure->generateSpots(nullptr);
    // A member is not moved by itself on return, so the move is spelled out.
    return std::move(m_structure);
}

// Sorts an element by its place and its item attribute: y makes it a node, another value a type
// definition, and without the attribute it is a field of the enclosing element. The root has to be
// a node.
bool OldDocumentLoader::startElement(const QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!m_stack.empty()) {
        Frame &parent = m_stack.back();
        if (parent.kind == Frame::Kind::Field || parent.kind == Frame::Kind::Skipped) {
            // markup inside a field text is no part of it
            parent.textClosed = true;
            // Adding a frame can move the others, so parent must not be used after this.
            m_stack.emplace_back();
            return true;
        }
    }
    const QString tag = reader.qualifiedName().toString();
    const QLatin1String itemKey("item");
    if (m_stack.empty()) {
        if (m_rootRead)
            return failWith(tr("the document has more than one root"));
        m_rootRead = true;
        if (attributes.value(itemKey) != QLatin1String("y"))
            return failWith(tr("the root element is not a node"));
        // Has to come before typeFor, since the version read here decides how the type's settings
        // are understood.
        if (!readRoot(attributes))
            return false;
    } else if (!attributes.hasAttribute(itemKey)) {
        return startField(tag, attributes);
    }
    OldType *type = typeFor(tag, attributes);
    if (!type)
        return false;
    if (attributes.value(itemKey) == QLatin1String("y"))
        return startNode(type, attributes);
    Frame frame;
    frame.kind = Frame::Kind::TypeDefinition;
    frame.type = type;
    m_stack.push_back(std::move(frame));
    return true;
}

void OldDocumentLoader::endElement()
{
    if (m_stack.empty())
        return;
    // The frame is taken off whatever its kind, so that the stack stays in step with the reader.
    // Only a node's field with some text stores anything: a field in a type definition has no
    // node, and an empty one makes no entry.
    Frame frame = std::move(m_stack.back());
    m_stack.pop_back();
    if (frame.kind != Frame::Kind::Field || !frame.node || frame.text.isEmpty())
        return;
    // A field element that is repeated in a node replaces the earlier text, and likewise a text
    // copied from a clone's original.
    frame.node->data.insert(frame.fieldName, frame.text);
    if (frame.hasLinks)
        addLinkField(frame.node, frame.fieldName);
}

bool OldDocumentLoader::readRoot(const QXmlStreamAttributes &attributes)
{
    version = versionNumbers(attributes.value(QLatin1String("qxversion")).toString());
    // Vectors compare number by number from the left, so 1.8.5 is below 1.9 but 1.10 is not.
    m_oldFile = version.empty() || version < std::vector<int>{1, 9};
    if (m_oldFile) {
        // before 1.9 these were settings of the whole file
        m_oldSpaceBetween
            = !attributes.value(QLatin1String("nospace")).startsWith(QLatin1Char('y'));
        m_oldFormatHtml = !attributes.value(QLatin1String("nohtml")).startsWith(QLatin1Char('y'));
    }
    return convertPrintAttributes(attributes, printSettings, error);
}

JsonValue OldDocumentLoader::typeRecord(const QString &tag,
                                        const QXmlStreamAttributes &attributes) const
{
    JsonValue record = JsonValue::object();
    record.setMember(QStringLiteral("formatname"), tag);
    // Attributes can come in any order, so the lines are collected with their numbers and sorted
    // as numbers, which puts line2 before line10. Gaps close up: line1 and line3 become the first
    // two output lines.
    std::vector<std::pair<int, QString>> lines;
    // The attributes may be those of a node element; keys that concern the node itself, such as
    // uniqueid, match no branch and are passed over.
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QString key = attribute.qualifiedName().toString();
        const QString value = attribute.value().toString();
        // Tested before the general branch, which would take line0 in and then drop it for not
        // being above zero.
        if (key == QLatin1String("line0")) {
            record.setMember(QStringLiteral("titleline"), value);
        } else if (key.startsWith(QLatin1String("line"))) {
            const std::optional<int> number = wholeNumber(key.mid(4));
            // only the plain form: "line01" or "line+1" name no line
            if (number && *number > 0 && QString::number(*number) == key.midRef(4))
                lines.emplace_back(*number, value);
        } else if (key == QLatin1String("childtype") || key == QLatin1String("generic")
                   || key == QLatin1String("condition") || key == QLatin1String("icon")
                   || key == QLatin1String("outputsep") || key.startsWith(QLatin1String("cond-"))) {
            record.setMember(key, value);
        } else if (key == QLatin1String("childTypeLimit")) {
            // type names are XML names, so spaces can part them
            record.setMember(
                key, JsonValue::fromStringList(value.split(QLatin1Char(' '), Qt::SkipEmptyParts)));
        }
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    JsonValue outputLines = JsonValue::array();
    for (const auto &line : lines)
        outputLines.append(line.second);
    record.setMember(QStringLiteral("outputlines"), std::move(outputLines));
    const auto flag = [&attributes](const char *key) {
        return attributes.value(QLatin1String(key)).startsWith(QLatin1Char('y'));
    };
    // A missing spacebetween means on, unlike the other switches, so the flag helper alone would
    // give the wrong answer.
    const bool spaceBetween = m_oldFile ? m_oldSpaceBetween
                                        : !attributes.hasAttribute(QLatin1String("spacebetween"))
                                              || flag("spacebetween");
    record.setMember(QStringLiteral("spacebetween"), spaceBetween);
    record.setMember(QStringLiteral("formathtml"),
                     m_oldFile ? m_oldFormatHtml : flag("formathtml"));
    record.setMember(QStringLiteral("bullets"), flag("bullets"));
    record.setMember(QStringLiteral("tables"), flag("tables"));
    return record;
}

OldType *OldDocumentLoader::typeFor(const QString &tag, const QXmlStreamAttributes &attributes)
{
    // The first element with a tag defines the type; settings on later elements are not looked at.
    const auto found = m_types.find(tag);
    if (found != m_types.end())
        return &found->second;
    TreeFormats &formats = *m_structure->treeFormats;
    auto format = std::make_unique<NodeFormat>(tag, &formats);
    QString problem;
    // Nothing is entered in m_types before the settings are accepted.
    if (!format->readFormat(typeRecord(tag, attributes), &problem)) {
        error = problem;
        return nullptr;
    }
    OldType &type = m_types[tag];
    type.fileInfo = tag == TreeFormats::fileInfoTypeName();
    if (type.fileInfo) {
        // The raw pointer is taken before the move, which leaves format empty.
        type.format = format.get();
        m_fileInfoType = std::move(format);
    } else {
        type.format = formats.addFormat(std::move(format));
    }
    m_typeOfFormat[type.format] = &type;
    return &type;
}

bool OldDocumentLoader::startField(const QString &tag, const QXmlStreamAttributes &attributes)
{
    // startElement lets only children of a Node or TypeDefinition frame get here, and both have a
    // type.
    const Frame &parent = m_stack.back();
    OldType &type = *parent.type;
    // The first element of a field settles its type and settings; later ones bring only text. A
    // node may still add a field its type did not have so far, so fields stand in the order of
    // first appearance.
    TextField *field = type.format->fieldByName(tag);
    if (!field) {
        OldField old;
        std::unique_ptr<TextField> made = convertedField(tag, attributes, m_oldFile, old, error);
        if (!made)
            return false;
        field = type.format->addField(std::move(made));
        type.fields[tag] = old;
    }
    Frame frame;
    frame.kind = Frame::Kind::Field;
    // Without a node endElement discards the text, so a type definition stores no data.
    frame.node = parent.kind == Frame::Kind::Node ? parent.node : nullptr;
    frame.type = &type;
    frame.fieldName = field->name; // shares its text with the field's name
    frame.hasLinks = attributes.hasAttribute(QLatin1String("linkcount"));
    m_stack.push_back(std::move(frame));
    return true;
}

bool OldDocumentLoader::startNode(OldType *type, const QXmlStreamAttributes &attributes)
{
    // The structure itself is the parent of the root node.
    TreeNode *parent = m_structure.get();
    if (!m_stack.empty()) {
        if (m_stack.back().kind != Frame::Kind::Node)
            return failWith(tr("a type definition holds a node"));
        parent = m_stack.back().node;
    }
    if (type->fileInfo)
        return failWith(tr("a node has the file information type"));
    TreeNode *node = m_structure->sharedArena()->createNode(type->format);
    parent->childList.push_back(node);
    m_structure->addNodeDictRef(node);
    m_nodes.push_back(node);
    const QString oldId = attributes.value(QLatin1String("uniqueid")).toString();
    // A repeated identifier stays with the earlier node, so links and clones lead to that one.
    if (!oldId.isEmpty() && !m_oldIds.contains(oldId))
        m_oldIds.insert(oldId, node);
    const QLatin1String clonesKey("clones");
    if (attributes.hasAttribute(clonesKey)) {
        // The ids are tried in turn, and the first that belongs to an earlier node supplies the
        // data; nodes further on are not known yet. The node's own id is already entered above,
        // hence the comparison with node.
        for (const QString &id : attributes.value(clonesKey).toString().split(QLatin1Char(','))) {
            const TreeNode *original = m_oldIds.value(id.trimmed());
            if (original && original != node) {
                node->data = original->data;
                // the copied links need the same fixing as the original's
                const auto links = m_linkFields.find(original);
                if (links != m_linkFields.end()) {
                    // Copied first, because addLinkField may insert into the same map and so
                    // invalidate the iterator.
                    const QStringList fieldNames = links->second;
                    for (const QString &fieldName : fieldNames)
                        addLinkField(node, fieldName);
                }
                break;
            }
        }
    }
    Frame frame;
    frame.kind = Frame::Kind::Node;
    frame.node = node;
    frame.type = type;
    m_stack.push_back(std::move(frame));
    return true;
}

std::vector<OldDocumentLoader::Conversion>
OldDocumentLoader::conversionsFor(const OldType &type) const
{
    // For fields without old details. It is static because the returned conversions keep a pointer
    // to it.
    static const OldField plain{};
    std::vector<Conversion> conversions;
    for (const auto &field : type.format->fields()) {
        const auto found = type.fields.find(field->name);
        const OldField *old = found != type.fields.end() ? &found->second : &plain;
        const QString &typeName = field->typeName();
        std::optional<Conversion::Kind> kind;
        if (typeName == QLatin1String("Date")) {
            kind = Conversion::Kind::Date;
        } else if (typeName == QLatin1String("Time")) {
            kind = Conversion::Kind::Time;
        } else if (typeName == QLatin1String("DateTime")) {
            kind = Conversion::Kind::DateTime;
        } else if (m_oldFile) {
            // before 1.9 texts were plain unless marked, and links were bare addresses
            if (typeName == QLatin1String("Text") && !old->html)
                kind = Conversion::Kind::PlainText;
            else if (!old->oldType.isEmpty())
                kind = Conversion::Kind::ExternalLink;
            else if (typeName == QLatin1String("InternalLink"))
                kind = Conversion::Kind::InternalLink;
            else if (typeName == QLatin1String("Picture"))
                kind = Conversion::Kind::Picture;
        }
        // A field without a kind needs no change and stays out of the plan.
        if (kind)
            conversions.push_back(Conversion{*kind, field.get(), old});
    }
    return conversions;
}

// Chooses the visible name of a link, as HTML: the text of the field named by linkAlt unless that
// is blank, otherwise the given text. original must hold the unconverted texts, or a name field
// converted earlier in the loop would be escaped twice.
QString OldDocumentLoader::displayName(const NodeData &original,
                                       const OldType &type,
                                       const OldField &old,
                                       const QString &text) const
{
    if (!old.linkAlt.isEmpty()) {
        const QString alt = original.value(old.linkAlt).trimmed();
        if (!alt.isEmpty()) {
            const auto altField = type.fields.find(old.linkAlt);
            // A name field without recorded details counts as plain text and is escaped.
            const bool altIsHtml = altField != type.fields.end() && altField->second.html;
            return altIsHtml ? alt : escapeHtml(alt);
        }
    }
    return escapeHtml(text);
}

void OldDocumentLoader::convertTexts()
{
    // One plan per type, worked out once and used for all its nodes. The file information type
    // needs none, as startNode refuses nodes of it.
    std::unordered_map<const NodeFormat *, std::vector<Conversion>> plans;
    for (const auto &entry : m_types) {
        if (!entry.second.fileInfo)
            plans[entry.second.format] = conversionsFor(entry.second);
    }
    for (TreeNode *node : m_nodes) {
        const std::vector<Conversion> &plan = plans[node->formatRef];
        if (plan.empty() || node->data.isEmpty())
            continue;
        const OldType &type = *m_typeOfFormat.at(node->formatRef);
        // link names come from the texts as they were in the file
        const NodeData original = m_oldFile ? node->data : NodeData();
        for (const Conversion &conversion : plan) {
            const QString *stored = node->data.find(conversion.field->name);
            if (!stored || stored->isEmpty())
                continue;
            // The work is done on a copy, since stored points into the data that the insert below
            // changes.
            QString text = *stored;
            switch (conversion.kind) {
            case Conversion::Kind::Date:
                text.replace(QLatin1Char('/'), QLatin1Char('-'));
                break;
            case Conversion::Kind::Time:
                text = withTimeFraction(text);
                break;
            case Conversion::Kind::DateTime:
                // Both changes apply: "2024/03/05 10:20:30" becomes "2024-03-05 10:20:30.000000".
                text = withTimeFraction(text.replace(QLatin1Char('/'), QLatin1Char('-')));
                break;
            case Conversion::Kind::PlainText:
                text = plainTextToHtml(text.trimmed());
                break;
            case Conversion::Kind::ExternalLink: {
                const QString address = text.trimmed();
                text = linkElement(convertedAddress(conversion.old->oldType, address),
                                   displayName(original, type, *conversion.old, address));
                break;
            }
            case Conversion::Kind::InternalLink: {
                const QString trimmed = text.trimmed();
                text = linkElement(QLatin1Char('#') + oldIdentifier(trimmed),
                                   displayName(original, type, *conversion.old, trimmed));
                break;
            }
            case Conversion::Kind::Picture:
                // A double quote in the path would end the src attribute early, so it is replaced.
                text = QLatin1String("<img src=\"")
                       + text.trimmed().replace(QLatin1Char('"'), QLatin1String("&quot;"))
                       + QLatin1String("\" />");
                break;
            }
            node->data.insert(conversion.field->name, text);
        }
    }
}

// Notes a field for fixLinks once, even if it is reported for a clone's copied data and again by
// the clone's own element.
void OldDocumentLoader::addLinkField(const TreeNode *node, const QString &fieldName)
{
    QStringList &fieldNames = m_linkFields[node];
    if (!fieldNames.contains(fieldName))
        fieldNames.append(fieldName);
}

// Replaces old identifiers in the recorded fields by the uId of the node they belong to. If "plan"
// belongs to a node whose uId is 7f, href="#plan" becomes href="#7f".
void OldDocumentLoader::fixLinks()
{
    if (m_linkFields.empty() || m_oldIds.isEmpty())
        return;
    // Group 1 is the opening quote, which must appear again at the end; group 2 is the target
    // without its #.
    static const QRegularExpression linkExp(QStringLiteral("href\\s*=\\s*([\"'])#([^\"']*)\\1"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (TreeNode *node : m_nodes) {
        const auto links = m_linkFields.find(node);
        if (links == m_linkFields.end())
            continue;
        for (const QString &fieldName : links->second) {
            const QString text = node->data.value(fieldName);
            QString fixed;
            int done = 0;
            QRegularExpressionMatchIterator it = linkExp.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                const TreeNode *target = m_oldIds.value(match.captured(2));
                if (!target)
                    continue; // a link to a node the file does not have stays as it is
                fixed += text.midRef(done, match.capturedStart(2) - done);
                fixed += target->uId;
                done = match.capturedEnd(2);
            }
            // A target stands behind its href, so done is above zero once a link was replaced.
            // Otherwise fixed is empty and the field must keep its text.
            if (done > 0) {
                fixed += text.midRef(done);
                node->data.insert(fieldName, fixed);
            }
        }
    }
}

// The content of gzip data, within the size bounds.
bool inflateGzip(QByteArray &bytes, QString &problem)
{
    QBuffer packed;
    packed.setData(bytes);
    packed.open(QIODevice::ReadOnly);
    // The device gets the absolute limit; the loop below adds the limit relative to the packed
    // size, which is the stricter one for small files.
    GzipDevice gzip(&packed, FileContainer::contentLimit);
    if (!gzip.open(QIODevice::ReadOnly)) {
        problem = gzip.errorString();
        return false;
    }
    // Computed in 64 bits, because a hundred times the size can exceed an int. With 1000 packed
    // bytes, 100000 unpacked ones are allowed.
    const qint64 ratioLimit = maxInflateRatio * qint64(bytes.size());
    QByteArray plain;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = gzip.read(chunk.data(), chunk.size());
        // failed is asked as well, so that an error is not mistaken for the normal end of the
        // data.
        if (got < 0 || gzip.failed()) {
            problem = gzip.errorString();
            return false;
        }
        if (got == 0)
            break;
        // Tested before appending, so plain never grows beyond the limit.
        if (plain.size() + got > ratioLimit) {
            problem = ImportControl::tr("the content compresses more than %1 times")
                          .arg(maxInflateRatio);
            return false;
        }
        plain.append(chunk.constData(), int(got));
    }
    // Replaced only on success; after a failure the caller still has the packed data.
    bytes = std::move(plain);
    return true;
}

// Replaces bytes by the decrypted content, or leaves them as they are and gives the reason in
// problem.
bool decryptContainer(QByteArray &bytes,
                      const QString &path,
                      PasswordSource *passwords,
                      QString &problem)
{
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    NoPasswords none;
    FileContainer::Decrypted decrypted
        = FileContainer::decryptFile(file, path, passwords ? *passwords : none);
    if (decrypted.status != FileContainer::DecryptStatus::Decrypted) {
        problem = decrypted.reason;
        return false;
    }
    bytes = std::move(decrypted.plain);
    return true;
}

} // namespace

// Tries the data as XML first and unwraps it only when that fails. It handles gzip, an encrypted
// container, and either one inside the other, but inflates at most once. After unwrapping, the
// error of the second attempt is the one reported.
std::unique_ptr<TreeStructure> ImportControl::importOldQuarrix()
{
    // Cleared at the start, so that a failed import leaves no values of an earlier one behind.
    oldVersion.clear();
    oldPrintSettings.clear();
    QByteArray bytes;
    if (!readBytes(bytes))
        return nullptr;
    auto loader = std::make_unique<OldDocumentLoader>();
    std::unique_ptr<TreeStructure> structure = loader->load(bytes);
    if (!structure) {
        // compressed or encrypted files are never XML: unwrap them and try again
        QString problem;
        bool unwrapped = false;
        bool compressed = false;
        if (GzipDevice::hasGzipMagic(bytes)) {
            if (!inflateGzip(bytes, problem))
                return fail(problem);
            unwrapped = compressed = true;
        }
        // Looks at the data as it is now, which is the inflated content if the file was
        // compressed.
        if (FileContainer::hasEncryptedMarker(bytes)) {
            if (!decryptContainer(bytes, pathObj, passwords, problem))
                return fail(problem);
            unwrapped = true;
            if (!compressed && GzipDevice::hasGzipMagic(bytes) && !inflateGzip(bytes, problem))
                return fail(problem);
        }
        // With nothing to unwrap, the error of the first attempt is the one to report.
        if (!unwrapped)
            return fail(loader->error);
        // A fresh loader is needed, as the failed one may still hold nodes, types and open frames
        // of the first attempt.
        loader = std::make_unique<OldDocumentLoader>();
        structure = loader->load(bytes);
        if (!structure)
            return fail(loader->error);
    }
    oldVersion = loader->version;
    oldPrintSettings = loader->printSettings;
    return structure;
}

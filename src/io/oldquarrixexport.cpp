/*
 * Writes a tree, or a chosen part of it, as one XML document: an element per node, named after its
 * type, holding field elements and then child nodes. Nodes are first flattened into entries in
 * tree order, then all entries get identifiers, and only then does writing start, because a link
 * may name a node further on. A type's settings travel on the first element that uses it, so the
 * node loop and the closing type definitions share one set of written type names. The output takes
 * effect only when the file is committed.
 */
#include "io/oldquarrixexport.h"

#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/xmlwriter.h"
#include "model/documentfile.h"
#include "model/jsonvalue.h"
#include "model/treestructure.h"
#include "print/printdata.h"

namespace {

// Gives the free functions here a tr() with its own translation context, since they belong to no
// class that has one.
class Text
{
    Q_DECLARE_TR_FUNCTIONS(oldquarrixexport)
};

// New date and time format tokens and their old forms, replaced in this
// order: a longer token never hides inside a shorter one before it.
const std::pair<const char *, const char *> formatTokens[] = {
    {"%A", "dddd"}, {"%a", "ddd"}, {"%d", "dd"}, {"%-d", "d"},   {"%B", "MMMM"},
    {"%b", "MMM"},  {"%m", "MM"},  {"%-m", "M"}, {"%Y", "yyyy"}, {"%y", "yy"},
    {"%H", "HH"},   {"%-H", "H"},  {"%I", "hh"}, {"%-I", "h"},   {"%M", "mm"},
    {"%-M", "m"},   {"%S", "ss"},  {"%-S", "s"}, {"%f", "zzz"},  {"%p", "AP"},
};

// A longer title is cut at 50 characters, or at an earlier space if that still leaves at least
// idCutMinimum, so that a word is not split needlessly and the cut never leaves just a short
// stump.
constexpr int idCutLength = 50;
constexpr int idCutMinimum = 25;

// writeFieldAttributes translates the format of these three types and passes any other type's
// format on unchanged.
bool isDateTimeType(const QString &typeName)
{
    return typeName == QLatin1String("Date") || typeName == QLatin1String("Time")
           || typeName == QLatin1String("DateTime");
}

QString oldDateTimeFormat(QString format)
{
    // One pass over the table is enough, because the old forms hold no percent sign and a finished
    // replacement is never matched again: "%-d %B %Y" becomes "d MMMM yyyy".
    for (const auto &[newForm, oldForm] : formatTokens)
        format.replace(QLatin1String(newForm), QLatin1String(oldForm));
    return format;
}

QString withoutZeroFraction(QString time)
{
    // The fraction goes only when all six digits are zero: "10:20:30.000000" becomes "10:20:30",
    // while "10:20:30.500000" stays whole. The import adds the empty fraction back.
    const QLatin1String zeroFraction(".000000");
    if (time.endsWith(zeroFraction))
        time.chop(zeroFraction.size());
    return time;
}

// Dates with "/" and times without an empty fraction, as the old program
// stored them.
QString oldStoredText(const QString &typeName, const QString &text)
{
    if (typeName == QLatin1String("Date"))
        return QString(text).replace(QLatin1Char('-'), QLatin1Char('/'));
    if (typeName == QLatin1String("Time"))
        return withoutZeroFraction(text);
    if (typeName == QLatin1String("DateTime")) {
        // The date ends at the first blank, or at the end of the text when there is none, so that
        // hyphens are replaced in the date alone: "2024-03-05 10:20:30.000000" becomes "2024/03/05
        // 10:20:30".
        const int space = text.indexOf(QLatin1Char(' '));
        const int dateEnd = space < 0 ? text.size() : space;
        QString date = text.left(dateEnd);
        date.replace(QLatin1Char('-'), QLatin1Char('/'));
        const QString time = text.mid(dateEnd);
        return withoutZeroFraction(date + time);
    }
    return text;
}

// Internal link targets that name exported nodes point to their old
// identifiers; count tells how many were changed.
QString withOldLinks(const QString &text, const QHash<QString, QString> &oldIds, int &count)
{
    count = 0;
    // A text without this word cannot match the pattern, so it skips the regular expression.
    if (!text.contains(QLatin1String("href"), Qt::CaseInsensitive))
        return text;
    // the same pattern the import fixes links with
    static const QRegularExpression linkExp(QStringLiteral("href\\s*=\\s*([\"'])#([^\"']*)\\1"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString result;
    // The end of the part of text already copied to result. Each hit copies the gap up to the
    // target and then the old identifier, so the quotes and everything else around the target stay
    // unchanged.
    int done = 0;
    QRegularExpressionMatchIterator it = linkExp.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const auto found = oldIds.constFind(match.captured(2));
        if (found == oldIds.cend())
            continue; // a node outside the export keeps its link as it is
        result += text.midRef(done, match.capturedStart(2) - done);
        result += found.value();
        done = match.capturedEnd(2);
        ++count;
    }
    // Nothing was replaced, so the original string is returned and no copy is built.
    if (count == 0)
        return text;
    result += text.midRef(done);
    return result;
}

// The identifier the old program made from a node's first field.
QString identifierBase(const QString &outputText)
{
    // Only the first line counts. Without a line break indexOf gives -1, for which left() returns
    // the whole text.
    QString text = outputText.left(outputText.indexOf(QLatin1Char('\n'))).trimmed();
    if (text.size() > idCutLength) {
        // The search runs backwards from position 50, so a blank right after the fiftieth
        // character allows a cut that keeps all fifty. If the last blank is at 20, the text is cut
        // hard at 50 instead.
        const int space = text.lastIndexOf(QLatin1Char(' '), idCutLength);
        text.truncate(space >= idCutMinimum ? space : idCutLength);
    }
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    text = text.toLower();
    // Characters outside this set are dropped, not replaced: "Week 2: Plan" becomes "week_2_plan".
    QString id;
    for (const QChar ch : qAsConst(text)) {
        if ((ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('_')
            || ch == QLatin1Char('-'))
            id += ch;
    }
    // Empty texts, and those of which no character survives, end here. The name already carries a
    // number, which IdentifierSet::take allows for.
    if (id.isEmpty())
        return QStringLiteral("id_1");
    // An identifier has to start with a letter, so "2024 plan" gives "id_2024_plan".
    if (id.at(0) < QLatin1Char('a') || id.at(0) > QLatin1Char('z'))
        id.prepend(QLatin1String("id_"));
    return id;
}

// Hands out each identifier once; the next number to try is kept per stem,
// so that thousands of equal titles cost no more than different ones.
class IdentifierSet
{
public:
    // Returns base itself while it is free, otherwise the stem with the next free number: three
    // nodes called "plan" get plan, plan_1 and plan_2. Each candidate is checked against m_taken,
    // because a title may itself read "plan 1" and have claimed that name.
    QString take(const QString &base)
    {
        QString id = base;
        if (m_taken.contains(id)) {
            // The fallback already ends in a number, so its stem is shortened: the second such
            // node becomes id_2, not id_1_1. The counter first yields id_1, finds it taken and
            // goes on.
            const QString stem = base == QLatin1String("id_1") ? QStringLiteral("id") : base;
            int &next = m_next[stem];
            do {
                id = stem + QLatin1Char('_') + QString::number(++next);
            } while (m_taken.contains(id));
        }
        m_taken.insert(id);
        return id;
    }

private:
    QSet<QString> m_taken;
    // The last number tried for a stem; a new stem starts at 0.
    QHash<QString, int> m_next;
};

// One node element of the file, in tree order.
struct Entry
{
    const TreeNode *node = nullptr; // none for the root added above several top nodes
    const NodeFormat *format = nullptr;
    const NodeData *data = nullptr;
    // Number of elements that enclose this one in the file; the root element has 0.
    int depth = 0;
    // Empty until assignIdentifiers fills it in.
    QString id;
};

// The root added above several top nodes: of the document's default type
// when it has one, so that no two types share an element name.
struct CommonRoot
{
    // Set only when the document lacks the default type; format then points to it.
    std::unique_ptr<NodeFormat> ownFormat;
    const NodeFormat *format = nullptr;
    NodeData data;
};

// Fills the caller's object in place, since the entries will keep pointers to its data. The type
// itself turns the title text into field data, as its fields are up to the document.
void makeCommonRoot(const TreeStructure &structure, CommonRoot &root)
{
    const QString typeName = TreeFormats::defaultTypeName();
    root.format = structure.treeFormats->formatByName(typeName);
    if (!root.format) {
        root.ownFormat = std::make_unique<NodeFormat>(typeName, nullptr, nullptr, true);
        root.format = root.ownFormat.get();
    }
    root.format->extractTitleData(Text::tr("Main"), root.data);
}

// For the whole tree these are the top nodes of the structure, otherwise the nodes of the selected
// spots. An empty result makes the export fail.
std::vector<const TreeNode *> topNodes(const TreeStructure &structure, const ExportOptions &options)
{
    std::vector<const TreeNode *> tops;
    if (options.scope == ExportOptions::Scope::EntireTree) {
        tops.assign(structure.childList.begin(), structure.childList.end());
        return tops;
    }
    for (const TreeSpot *spot : selectedNodeSpots(options))
        tops.push_back(spot->nodeRef);
    return tops;
}

// The elements to write, a node before its children, each with its depth.
std::vector<Entry> exportEntries(const std::vector<const TreeNode *> &tops,
                                 const CommonRoot &root,
                                 bool withDescendants)
{
    std::vector<Entry> entries;
    std::vector<std::pair<const TreeNode *, int>> stack;
    // A single top node becomes the root element itself. Several go below the common root at depth
    // 1, because an XML document has exactly one root element.
    if (tops.size() == 1) {
        stack.emplace_back(tops.front(), 0);
    } else {
        Entry entry;
        entry.format = root.format;
        entry.data = &root.data;
        entries.push_back(std::move(entry));
        // the chosen nodes themselves are written even without descendants
        for (auto it = tops.rbegin(); it != tops.rend(); ++it)
            stack.emplace_back(*it, 1);
    }
    // Last in, first out: children are pushed in reverse so that they come out in order. The
    // explicit stack also keeps a very deep tree from exhausting the call stack. A node that
    // stands in several places gets an entry, with its descendants if wanted, at each of them.
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        Entry entry;
        entry.node = node;
        entry.format = node->formatRef;
        entry.data = &node->data;
        entry.depth = depth;
        entries.push_back(std::move(entry));
        if (!withDescendants)
            continue;
        for (auto it = node->childList.rbegin(); it != node->childList.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
    return entries;
}

// The text an identifier is made from: the output of the type's first field, or nothing when the
// type has no fields. The common root has no node, so its stored value is formatted directly.
QString firstFieldText(const Entry &entry)
{
    const auto &fields = entry.format->fields();
    if (fields.empty())
        return QString();
    const TextField &field = *fields.front();
    const bool formatHtml = entry.format->formatHtml;
    if (entry.node)
        return field.outputText(*entry.node, true, true, formatHtml);
    const QString stored = entry.data->value(field.name);
    return stored.isEmpty() ? QString() : field.formatOutput(stored, true, true, formatHtml);
}

// Identifiers in tree order; links are rewritten by the first element of a
// node that appears at several places.
QHash<QString, QString> assignIdentifiers(std::vector<Entry> &entries)
{
    // One set serves all entries, so an identifier is unique in the whole file and not just among
    // siblings.
    IdentifierSet ids;
    QHash<QString, QString> byNodeId;
    for (Entry &entry : entries) {
        entry.id = ids.take(identifierBase(firstFieldText(entry)));
        if (entry.node && !byNodeId.contains(entry.node->uId))
            byNodeId.insert(entry.node->uId, entry.id);
    }
    return byNodeId;
}

QString flag(bool on)
{
    return on ? QStringLiteral("y") : QStringLiteral("n");
}

// A switch is written only when it differs from what the import assumes for a missing attribute:
// spacebetween counts as on, the other three as off.
void writeTypeAttributes(XmlWriter &writer, const NodeFormat &format)
{
    if (!format.spaceBetween)
        writer.attribute(QStringLiteral("spacebetween"), flag(false));
    if (format.formatHtml)
        writer.attribute(QStringLiteral("formathtml"), flag(true));
    if (format.useBullets)
        writer.attribute(QStringLiteral("bullets"), flag(true));
    if (format.useTables)
        writer.attribute(QStringLiteral("tables"), flag(true));
    writer.attribute(QStringLiteral("line0"), format.getTitleLine());
    const QStringList lines = format.getOutputLines();
    for (int i = 0; i < lines.size(); ++i)
        writer.attribute(QLatin1String("line") + QString::number(i + 1), lines.at(i));
    // the other settings under the keys the document file gives them
    const JsonValue record = format.storeFormat();
    // Keys outside this list are passed over, so a further setting of the type record reaches the
    // file only if its key is added here and in the import's typeRecord.
    for (const JsonValue::Member &member : record.members()) {
        const QString &key = member.first;
        if (key == QLatin1String("childtype") || key == QLatin1String("generic")
            || key == QLatin1String("condition") || key == QLatin1String("icon")
            || key == QLatin1String("outputsep") || key.startsWith(QLatin1String("cond-"))) {
            writer.attribute(key, member.second.toString());
        } else if (key == QLatin1String("childTypeLimit")) {
            // type names are XML names, so a space parts them
            QStringList names;
            for (const JsonValue &name : member.second.elements())
                names.append(name.toString());
            writer.attribute(key, names.join(QLatin1Char(' ')));
        }
    }
}

// Must run before the field's text is written, as attributes belong to the start tag. The field
// marked with idref is the one firstFieldText takes the identifier from.
void writeFieldAttributes(XmlWriter &writer, const TextField &field, bool first)
{
    // what the document file stores, so that defaults stay unwritten alike
    const JsonValue record = field.formatData();
    const auto text = [&](const char *key, const QString &attribute) {
        if (const JsonValue *value = record.member(QLatin1String(key)))
            writer.attribute(attribute, value->toString());
    };
    writer.attribute(QStringLiteral("type"), field.typeName());
    if (const JsonValue *format = record.member(QStringLiteral("format")))
        writer.attribute(QStringLiteral("format"), isDateTimeType(field.typeName())
                                                       ? oldDateTimeFormat(format->toString())
                                                       : format->toString());
    text("prefix", QStringLiteral("prefix"));
    text("suffix", QStringLiteral("suffix"));
    text("init", QStringLiteral("init"));
    // These two are stored as numbers, while the helper above reads strings.
    for (const char *key : {"lines", "sortkeynum"}) {
        if (const JsonValue *value = record.member(QLatin1String(key)))
            writer.attribute(QLatin1String(key), QString::number(qlonglong(value->toInt())));
    }
    // Forward order is the default, so only the reverse is written.
    if (!field.sortKeyForward)
        writer.attribute(QStringLiteral("sortkeydir"), QStringLiteral("r"));
    writer.attribute(QStringLiteral("evalhtml"), flag(field.evalHtml));
    text("eqn", QStringLiteral("eqn"));
    text("resulttype", QStringLiteral("resulttype"));
    if (first)
        writer.attribute(QStringLiteral("idref"), flag(true));
}

// One element per field with text, or per field of the type when its format
// is written here.
void writeFields(XmlWriter &writer,
                 const NodeFormat &format,
                 const NodeData &data,
                 bool withFormat,
                 const QHash<QString, QString> &oldIds)
{
    bool first = true;
    for (const auto &field : format.fields()) {
        const QString *stored = data.find(field->name);
        const bool hasText = stored && !stored->isEmpty();
        // With withFormat even a field without text gets its element, because the element carries
        // the field's settings.
        if (hasText || withFormat) {
            int links = 0;
            // Links are rewritten before the element starts, because their number goes into an
            // attribute. By that linkcount attribute the import recognises a field whose links it
            // has to translate back.
            const QString text
                = hasText ? withOldLinks(oldStoredText(field->typeName(), *stored), oldIds, links)
                          : QString();
            writer.startElement(field->name);
            if (links > 0)
                writer.attribute(QStringLiteral("linkcount"), QString::number(links));
            if (withFormat)
                writeFieldAttributes(writer, *field, first);
            if (!text.isEmpty())
                writer.text(text);
            writer.endElement();
            writer.lineFeed();
        }
        first = false;
    }
}

// Describes a type no element has introduced yet. With empty data and no link table, writeFields
// writes bare field elements that hold settings only.
void writeTypeDefinition(XmlWriter &writer, const NodeFormat &format)
{
    writer.startElement(format.name);
    writer.attribute(QStringLiteral("item"), flag(false));
    writeTypeAttributes(writer, format);
    writeFields(writer, format, NodeData(), true, {});
    writer.endElement();
    writer.lineFeed();
}

QString oldSettingText(const JsonValue &value)
{
    // The JSON type decides the form: true becomes y, and the list [0.5, 0.5, 1, 1] becomes "0.5
    // 0.5 1 1", which the import splits at the blanks again.
    switch (value.type()) {
    case JsonValue::Type::Bool:
        return flag(value.toBool());
    case JsonValue::Type::Int:
        return QString::number(qlonglong(value.toInt()));
    case JsonValue::Type::Double:
        // Fifteen significant digits give back a short decimal such as 0.1 as it was entered,
        // without the tail of its binary fraction.
        return QString::number(value.toDouble(), 'g', 15);
    case JsonValue::Type::Array: {
        QStringList numbers;
        for (const JsonValue &element : value.elements())
            numbers.append(oldSettingText(element));
        return numbers.join(QLatin1Char(' '));
    }
    default:
        return value.toString();
    }
}

// Called for the first entry only, while its start tag is still open.
void writeRootAttributes(XmlWriter &writer, const PrintData *printData)
{
    writer.attribute(QStringLiteral("qxversion"), DocumentFile::versionText());
    if (!printData)
        return;
    // only the settings that differ from the defaults, which a missing
    // attribute stands for
    const JsonValue settings = printData->fileData();
    for (const JsonValue::Member &member : settings.members())
        writer.attribute(member.first, oldSettingText(member.second));
}

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool OldQuarrixExport::exportOldQuarrix(const TreeStructure &structure,
                                        const ExportOptions &options,
                                        const QString &path,
                                        QString *error)
{
    const std::vector<const TreeNode *> tops = topNodes(structure, options);
    if (tops.empty())
        return failWith(error, Text::tr("There are no nodes to export."));
    // Declared before the entries because they point into it; it stays empty when a single top
    // node serves as root.
    CommonRoot root;
    if (tops.size() > 1)
        makeCommonRoot(structure, root);
    std::vector<Entry> entries
        = exportEntries(tops, root, options.scope != ExportOptions::Scope::SelectedNodes);
    const QHash<QString, QString> oldIds = assignIdentifiers(entries);

    // Opened only once the nodes are known, so an export without any does not touch the path.
    XmlFile file(path);
    if (!file.open(error))
        return false;
    XmlWriter writer;
    writer.declaration(XmlWriter::Declaration::SingleQuoted);
    writer.lineFeed();
    QSet<QString> writtenTypes;
    // Counts the node elements not yet closed. Before an entry of depth d, elements are closed
    // until d remain, so the innermost one is its parent: after an entry of depth 3 four are open,
    // and a next entry of depth 1 closes three.
    int open = 0;
    for (std::size_t i = 0; i < entries.size() && writer.ok(); ++i) {
        file.drain(writer);
        const Entry &entry = entries[i];
        for (; open > entry.depth; --open) {
            writer.endElement();
            writer.lineFeed();
        }
        // The import builds a type from the first element that bears its name, so the settings
        // cannot wait for a later one.
        const bool newType = !writtenTypes.contains(entry.format->name);
        if (newType)
            writtenTypes.insert(entry.format->name);
        writer.startElement(entry.format->name);
        writer.attribute(QStringLiteral("item"), flag(true));
        writer.attribute(QStringLiteral("uniqueid"), entry.id);
        if (newType)
            writeTypeAttributes(writer, *entry.format);
        if (i == 0)
            writeRootAttributes(writer, options.printData);
        writer.text(QStringLiteral("\n"));
        writeFields(writer, *entry.format, *entry.data, newType, oldIds);
        ++open;
    }
    if (writer.ok()) {
        // The root element stays open here, so that the remaining type definitions land inside it.
        for (; open > 1; --open) {
            writer.endElement();
            writer.lineFeed();
        }
        // the types no written node uses, so that the document keeps them;
        // a part of the document takes only the types of its own nodes
        for (const NodeFormat *format : options.scope == ExportOptions::Scope::EntireTree
                                            ? structure.treeFormats->formats()
                                            : std::vector<NodeFormat *>()) {
            if (!writtenTypes.contains(format->name)) {
                writtenTypes.insert(format->name);
                writeTypeDefinition(writer, *format);
            }
        }
        // Written for every scope, but only when it was modified and no type of the same name is
        // in the file already.
        const FileInfoFormat *fileInfo = structure.treeFormats->fileInfoFormat();
        if (fileInfo && fileInfo->fieldFormatModified && !writtenTypes.contains(fileInfo->name))
            writeTypeDefinition(writer, *fileInfo);
        writer.endElement();
        writer.lineFeed();
    }
    // The node loop stops once the writer reports a failure, and the reason is passed on here,
    // before anything is committed.
    if (!writer.ok())
        return failWith(
            error,
            Text::tr("The document cannot be written in the old format: %1").arg(writer.error()));

    file.drain(writer, true);
    return file.commit(error);
}

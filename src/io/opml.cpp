/*
 * Converts between OPML outline files and the application's tree structure. Import reads the whole
 * file into memory, steps through it with libxml2's pull reader and keeps a stack of open
 * elements, so that an outline element becomes a child of the outline or body around it. One
 * generated node type serves the whole import and gains fields as new attributes turn up, so its
 * final setup has to wait until parsing ends. Export walks the spots depth first with a stack of
 * its own, writes stored fields as attributes, and commits the file only if the writer reports no
 * error.
 */
#include "io/opml.h"

#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include "app/filecontainer.h"
#include "formats/fieldformat.h"
#include "formats/linkfield.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/importcontrol.h"
#include "io/xmlwriter.h"
#include "model/treestructure.h"

namespace {

void ignoreGenericError(void *, const char *, ...) {}

// The reader reports its own errors; libxml2's process-wide channel stays
// silent while it runs and is given back afterwards.
class QuietGenericErrors
{
public:
    // Both globals are saved before the call below replaces them. The destructor hands them back
    // context first, because that is the argument order of xmlSetGenericErrorFunc.
    QuietGenericErrors()
        : m_function(xmlGenericError)
        , m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
    }
    ~QuietGenericErrors() { xmlSetGenericErrorFunc(m_context, m_function); }
    QuietGenericErrors(const QuietGenericErrors &) = delete;
    QuietGenericErrors &operator=(const QuietGenericErrors &) = delete;

private:
    xmlGenericErrorFunc m_function;
    void *m_context;
};

using Text = Opml::Text;

// libxml2 refuses deeper nesting unless raised; the reader needs no
// recursion for it, and the file size bounds it anyway
constexpr unsigned int maxDepth = 1u << 28;

// What an open element means to the import. Outlines are accepted only directly under Body or
// Outline, so whatever sits inside Head or Other is passed over at any depth.
enum class Kind { Opml, Head, Body, Outline, Other };

// Copies the text, so the result stays valid after the reader moves on and reuses its own strings.
// Null gives a null QString, which also counts as empty.
QString fromXml(const xmlChar *chars)
{
    return chars ? QString::fromUtf8(reinterpret_cast<const char *>(chars)) : QString();
}

// the stored form of an address, as the bookmark imports make it
QString linkText(const QString &address)
{
    return ExternalLinkField::linkElement(
        QString(address).replace(QLatin1Char('"'), QLatin1String("&quot;")), escapeHtml(address));
}

// keeps the parser's first error, with its line
void keepError(void *arg,
               const char *message,
               xmlParserSeverities severity,
               xmlTextReaderLocatorPtr locator)
{
    // A non-empty string marks that an error was already kept, so later ones, often just
    // consequences of the first, are dropped. The message is substituted after the line number, so
    // a percent sequence inside it is not taken for a placeholder.
    auto *first = static_cast<QString *>(arg);
    if (!first->isEmpty() || severity == XML_PARSER_SEVERITY_WARNING
        || severity == XML_PARSER_SEVERITY_VALIDITY_WARNING)
        return;
    *first = Text::tr("line %1: %2")
                 .arg(xmlTextReaderLocatorLineNumber(locator))
                 .arg(QString::fromUtf8(message).trimmed());
}

// Declared entities could blow a small file up into a huge text; only the
// predefined ones are accepted.
bool declaresEntities(xmlTextReaderPtr reader)
{
    // libxml2 creates an entity table only when a declaration is stored, so a non-null pointer is
    // enough to tell. Without a current node or document the answer is false.
    const xmlNode *node = xmlTextReaderCurrentNode(reader);
    const xmlDoc *doc = node ? node->doc : nullptr;
    return doc
           && ((doc->intSubset && doc->intSubset->entities)
               || (doc->extSubset && doc->extSubset->entities));
}

using Attributes = std::vector<std::pair<QString, QString>>;

// The reader must stand on an element. Names keep their prefix, and namespace declarations are
// left out because they would otherwise turn into node fields.
Attributes readAttributes(xmlTextReaderPtr reader)
{
    Attributes attributes;
    while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
        const QString name = fromXml(xmlTextReaderConstName(reader));
        if (name != QLatin1String("xmlns") && !name.startsWith(QLatin1String("xmlns:")))
            attributes.emplace_back(name, fromXml(xmlTextReaderConstValue(reader)));
    }
    // Goes back from the last attribute to its element, so that later queries on the reader answer
    // for the element again.
    xmlTextReaderMoveToElement(reader);
    return attributes;
}

// The generated type of imported outlines and the fields its attributes got.
class OutlineType
{
public:
    explicit OutlineType(TreeFormats &formats)
        : nameField(Text::tr("Name"))
        , noteField(Text::tr("Note"))
        , linkField(Text::tr("Link"))
    {
        auto type = std::make_unique<NodeFormat>(Text::tr("OUTLINE"), &formats);
        type->addFieldList({nameField, noteField}, true, true);
        type->changeFieldType(noteField, QStringLiteral("HtmlText"));
        type->addField(linkField);
        type->changeFieldType(linkField, QStringLiteral("ExternalLink"));
        // The raw pointer is taken before ownership moves to formats, so it is usable only as long
        // as formats keeps the type.
        format = type.get();
        formats.addFormat(std::move(type));
    }

    // Text, note and link go to the three fixed fields first, and the remaining attributes follow.
    // The order matters, because the loop compares repeated values with what is already stored in
    // the node.
    void fill(TreeNode *node, const Attributes &attributes)
    {
        auto find = [&](const char *key) -> const QString * {
            for (const auto &attribute : attributes) {
                if (attribute.first == QLatin1String(key))
                    return &attribute.second;
            }
            return nullptr;
        };
        // Picks the one attribute that feeds the link field; presence decides, not content. With
        // type="link" and a url, url is used and type is dropped. With type="rss", xmlUrl and
        // htmlUrl, xmlUrl is used, while type and htmlUrl become fields of their own.
        const QString *type = find("type");
        const bool isLink = type && type->compare(QLatin1String("link"), Qt::CaseInsensitive) == 0;
        const char *linkKey = isLink && find("url") ? "url"
                              : find("xmlUrl")      ? "xmlUrl"
                              : find("htmlUrl")     ? "htmlUrl"
                                                    : nullptr;
        if (const QString *text = find("text"); text && !text->isEmpty())
            node->data.insert(nameField, plainTextToHtml(*text));
        if (const QString *note = find("_note"); note && !note->isEmpty())
            node->data.insert(noteField, plainTextToHtml(*note));
        if (linkKey && !find(linkKey)->trimmed().isEmpty())
            node->data.insert(linkField, linkText(find(linkKey)->trimmed()));
        // Empty values are skipped before fieldFor is reached, so they never add a field to the
        // type.
        for (const auto &[key, value] : attributes) {
            if (key == QLatin1String("text") || key == QLatin1String("_note")
                || (linkKey && key == QLatin1String(linkKey))
                || (isLink && key == QLatin1String("type")) || value.isEmpty())
                continue;
            // our own export repeats the fields it shows as text and _note
            const QString stored
                = key == linkField ? linkText(value.trimmed()) : plainTextToHtml(value);
            // With text="A" and Name="A", where the name field is called Name, the second is
            // dropped as a repeat. With Name="B" it is kept, under whatever field fieldFor
            // assigns.
            if ((key == nameField || key == noteField || key == linkField)
                && node->data.value(key) == stored)
                continue;
            node->data.insert(fieldFor(key), plainTextToHtml(value));
        }
    }

    NodeFormat *format;

private:
    // Maps an attribute name to one field for the whole import, so the same attribute on different
    // outlines lands in the same field. The field is added to the type on first use.
    QString fieldFor(const QString &attribute)
    {
        const auto known = m_fields.constFind(attribute);
        if (known != m_fields.constEnd())
            return *known;
        const QString base = ImportControl::correctFieldName(attribute);
        QString name = base;
        // Different attributes can be corrected to the same base, and the base can match a fixed
        // field. If base is "Name" and that field exists, "Name_1" is tried, then "Name_2", until
        // one is free.
        for (int n = 1; format->hasField(name); ++n)
            name = base + QLatin1Char('_') + QString::number(n);
        format->addField(name);
        m_fields.insert(attribute, name);
        return name;
    }

    const QString nameField;
    const QString noteField;
    const QString linkField;
    QHash<QString, QString> m_fields;
};

// Lets an import step report and return in one statement; error may be null.
std::unique_ptr<TreeStructure> failure(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return nullptr;
}

// The node's output without the title line, as plain text.
QString noteText(const TreeNode &node, TreeSpot *spot, const QString &title)
{
    // The first line goes only if it equals the title. With title "A", the lines A, b, c give "b"
    // and "c", while x, b, c stay whole. No lines give an empty string, and the caller then omits
    // _note.
    QStringList lines = node.output(true, false, spot);
    if (!lines.isEmpty() && lines.first() == title)
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

QString rfc822Now()
{
    // The C locale keeps day and month names English whatever the user's settings, and the time is
    // taken in UTC to match the fixed GMT suffix.
    return QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                 QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
           + QLatin1String(" GMT");
}

// Leaves the outline element open so that children can be nested in it; the caller has to end it.
void writeOutlineStart(XmlWriter &writer, TreeSpot *spot)
{
    const TreeNode &node = *spot->nodeRef;
    const QString title = node.title(spot);
    const QString note = noteText(node, spot, title);
    writer.startElement(QStringLiteral("outline"));
    writer.attribute(QStringLiteral("text"), title);
    if (!note.isEmpty())
        writer.attribute(QStringLiteral("_note"), note);
    for (const auto &field : node.formatRef->fields()) {
        // Fields named text or _note would repeat attributes written above, and XML forbids
        // duplicates in one element. Names that are not valid in XML, such as ones with a space,
        // cannot be written either.
        const QString *stored = node.data.find(field->name);
        if (!stored || stored->isEmpty() || field->name == QLatin1String("text")
            || field->name == QLatin1String("_note") || !XmlWriter::isValidName(field->name))
            continue;
        QString value = removeMarkup(*stored);
        // A link field is stored as markup, so its address is written instead of the visible text.
        // If no address can be extracted, the text without markup remains.
        if (dynamic_cast<const ExternalLinkField *>(field.get())) {
            if (const auto link = ExternalLinkField::addressAndName(*stored))
                value = link->first;
        }
        writer.attribute(field->name, value);
    }
}

} // namespace

std::unique_ptr<TreeStructure> Opml::importOpml(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(error, file.errorString());
    // The cast of the byte count to int further down relies on this limit staying within the range
    // of int.
    if (file.size() > FileContainer::contentLimit)
        return failure(error, Text::tr("the file is larger than 1 GiB"));
    // The array is declared before the reader and so outlives it; the reader may take its input
    // from this buffer throughout the parse.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(error, file.errorString());
    file.close();

    // The setting is global to libxml2 and is only ever raised here, so a higher value set
    // elsewhere survives.
    if (xmlParserMaxDepth < maxDepth)
        xmlParserMaxDepth = maxDepth;
    // no XML_PARSE_NOENT: entities stay unexpanded; no network, no DTD loading
    std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> reader(
        xmlReaderForMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOCDATA),
        xmlFreeTextReader);
    if (!reader)
        return failure(error, Text::tr("the file could not be read as XML"));
    QString parseError;
    xmlTextReaderSetErrorHandler(reader.get(), keepError, &parseError);
    // errors below the reader (bad encodings) would go to standard error
    const QuietGenericErrors quiet;

    std::unique_ptr<TreeStructure> structure = TreeStructure::createEmpty();
    OutlineType outlineType(*structure->treeFormats);
    const QString notOpml = Text::tr("the file is not an OPML outline");
    const QString entities = Text::tr("the file declares entities, which are not accepted");
    // the open elements, with the node of each open outline
    std::vector<std::pair<Kind, TreeNode *>> open;
    bool sawBody = false;
    int status;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        if (type == XML_READER_TYPE_DOCUMENT_TYPE && declaresEntities(reader.get()))
            return failure(error, entities);
        // The reader sends no end event for a self-closing element, and such elements are not
        // pushed below, so pushes and pops stay in balance.
        if (type == XML_READER_TYPE_END_ELEMENT) {
            if (!open.empty())
                open.pop_back();
            continue;
        }
        if (type != XML_READER_TYPE_ELEMENT)
            continue;
        const QString name = fromXml(xmlTextReaderConstLocalName(reader.get()));
        const bool empty = xmlTextReaderIsEmptyElement(reader.get()) == 1;
        Kind kind = Kind::Other;
        TreeNode *node = nullptr;
        // An empty stack means this is the root element. Entities are checked before the name, so
        // that refusal takes precedence over the one for a wrong root.
        if (open.empty()) {
            // the whole internal subset is known once the root starts
            if (declaresEntities(reader.get()))
                return failure(error, entities);
            if (name != QLatin1String("opml"))
                return failure(error, notOpml);
            kind = Kind::Opml;
        } else {
            // Copied rather than referenced, since the push at the end of the loop can reallocate
            // the vector. The parent node is null under body, which sends the outline to the top
            // level.
            const auto [parentKind, parent] = open.back();
            if (parentKind == Kind::Opml && name == QLatin1String("head")) {
                kind = Kind::Head;
            } else if (parentKind == Kind::Opml && name == QLatin1String("body")) {
                kind = Kind::Body;
                sawBody = true;
            } else if ((parentKind == Kind::Body || parentKind == Kind::Outline)
                       && name == QLatin1String("outline")) {
                kind = Kind::Outline;
                node = structure->sharedArena()->createNode(outlineType.format);
                structure->addNodeDictRef(node);
                (parent ? parent->childList : structure->childList).push_back(node);
                outlineType.fill(node, readAttributes(reader.get()));
            }
        }
        if (!empty)
            open.emplace_back(kind, node);
    }
    // Checked before the body tests, so a file cut off early is reported as invalid XML and not as
    // lacking a body.
    if (status < 0) {
        return failure(error, parseError.isEmpty()
                                  ? Text::tr("the file is not valid XML")
                                  : Text::tr("the file is not valid XML (%1)").arg(parseError));
    }
    if (!sawBody)
        return failure(error, Text::tr("the OPML file has no body"));
    if (structure->childList.empty())
        return failure(error, Text::tr("the OPML body holds no outlines"));
    // Has to follow the loop, because fill can add fields to the type up to the last outline.
    // Spots are likewise generated once the tree is complete.
    outlineType.format->updateLineParsing();
    structure->generateSpots(nullptr);
    return structure;
}

bool Opml::exportOpml(const TreeStructure &structure,
                      const ExportOptions &options,
                      const QString &path,
                      QString *error)
{
    const std::vector<TreeSpot *> tops = exportTopSpots(structure, options);
    // With the SelectedNodes scope only the nodes themselves are written, without their
    // descendants.
    const bool children = options.scope != ExportOptions::Scope::SelectedNodes;
    const QString title = options.documentPath.isEmpty()
                              ? QStringLiteral("Quarrix")
                              : QFileInfo(options.documentPath).completeBaseName();

    XmlFile file(path);
    if (!file.open(error))
        return false;
    XmlWriter writer;
    writer.declaration(XmlWriter::Declaration::DoubleQuoted);
    writer.startElement(QStringLiteral("opml"));
    writer.attribute(QStringLiteral("version"), QStringLiteral("2.0"));
    writer.lineFeed();
    writer.startElement(QStringLiteral("head"));
    writer.lineFeed();
    const QString now = rfc822Now();
    writer.textElement(QStringLiteral("title"), title);
    writer.lineFeed();
    writer.textElement(QStringLiteral("dateCreated"), now);
    writer.lineFeed();
    writer.textElement(QStringLiteral("dateModified"), now);
    writer.lineFeed();
    writer.endElement();
    writer.lineFeed();
    writer.startElement(QStringLiteral("body"));
    writer.lineFeed();
    // a spot comes off the stack once to open its element and, when its
    // children follow, once more to close it
    std::vector<std::pair<TreeSpot *, bool>> stack;
    // Pushed in reverse so that the first spot is popped first. For tops A and B, where A has the
    // child C, the order is open A, open C, close C, close A, open B, close B. The explicit stack
    // keeps deep trees from using up the call stack.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        stack.emplace_back(*it, false);
    while (!stack.empty() && writer.ok()) {
        file.drain(writer);
        // Copied, because pop_back destroys the entry.
        const auto [spot, opened] = stack.back();
        stack.pop_back();
        if (opened) {
            writer.endElement();
            writer.lineFeed();
            continue;
        }
        writeOutlineStart(writer, spot);
        const std::vector<TreeSpot *> kids
            = children ? spot->childSpots() : std::vector<TreeSpot *>();
        if (kids.empty()) {
            writer.endElement();
            writer.lineFeed();
            continue;
        }
        writer.lineFeed();
        // The closing entry goes beneath the children, so it surfaces only after all their
        // subtrees are written, when the innermost open element is this spot's own.
        stack.emplace_back(spot, true);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.emplace_back(*it, false);
    }
    // Ends body, then opml. These calls also run when the loop stopped on a writer error, which is
    // checked right after them, ahead of the commit.
    writer.endElement();
    writer.lineFeed();
    writer.endElement();
    writer.lineFeed();
    if (!writer.ok()) {
        if (error)
            *error = writer.error();
        return false;
    }
    file.drain(writer, true);
    return file.commit(error);
}

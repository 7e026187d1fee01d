/*
 * Tests an XML writer and the exports that turn a tree document into generic XML, HTML or XBEL
 * bookmarks, or a subtree file. The export tests describe their input as small type and node
 * tables, which a helper turns into JSON text and reads into a structure the way a stored document
 * is read. The structure is then exported into a temporary directory, and the file is compared
 * byte for byte, searched for fragments, or read back and compared as a tree. Tables and checks
 * are paired by Qt Test's naming rule: a slot runs once per row of the slot with the same name
 * plus "_data", and fetches its columns by name. Failure tests also check that an error text is
 * set and what is left on disk.
 */
#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/importcontrol.h"
#include "io/treeexport.h"
#include "io/xmlwriter.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "print/printdata.h"

namespace {

// A field is "Name" (a text field) or "Name:FieldType".
struct TypeDef
{
    QString name;
    QString titleLine;
    QStringList fields;
};

// The constructor's defaults let a table row stop early, so a leaf needs no children list and a
// node without values can pass an empty data list. Children are named by id, not nested, so nodes
// may be listed in whatever order suits the test.
struct NodeDef
{
    NodeDef(const QString &id,
            const QString &type,
            const QStringList &data = {},
            const QStringList &children = {})
        : id(id)
        , type(type)
        , data(data)
        , children(children)
    {}

    QString id;
    QString type;
    QStringList data; // field names and values in turn
    QStringList children;
};

QString jsonText(const QString &text)
{
    QString result = "\"";
    for (const QChar ch : text) {
        if (ch == '"' || ch == '\\')
            result += QString('\\') + ch;
        else if (ch.unicode() < 0x20 || ch.unicode() >= 0xfffe)
            result += QString("\\u%1").arg(ch.unicode(), 4, 16, QChar('0'));
        else
            result += ch;
    }
    return result + '"';
}

// Builds the JSON from the inside out: fields into formats, data and children into node records,
// then everything into one object. The arg() overload taking several strings fills its markers in
// one pass, so a percent sign with a digit inside a value is not mistaken for a marker.
QByteArray documentText(const std::vector<TypeDef> &types,
                        const std::vector<NodeDef> &nodes,
                        const QStringList &topIds)
{
    QStringList formats;
    for (const TypeDef &type : types) {
        QStringList fields;
        for (const QString &field : type.fields) {
            const QStringList parts = field.split(':');
            // A field without a colon gets the type Text: "Name" gives Name and Text, while
            // "Link:ExternalLink" gives Link and ExternalLink.
            fields << QString("{\"fieldname\": %1, \"fieldtype\": %2}")
                          .arg(jsonText(parts[0]), jsonText(parts.value(1, "Text")));
        }
        // The title line is used twice, as titleline and as the single output line, because %3
        // appears in both places.
        formats << QString("{\"formatname\": %1, \"fields\": [%2], \"titleline\": %3, "
                           "\"outputlines\": [%3]}")
                       .arg(jsonText(type.name), fields.join(", "), jsonText(type.titleLine));
    }
    QStringList records;
    for (const NodeDef &node : nodes) {
        QStringList data;
        // Steps over name and value pairs; the bound i + 1 means a last name without a value is
        // dropped instead of being read past the end.
        for (int i = 0; i + 1 < node.data.size(); i += 2)
            data << jsonText(node.data[i]) + ": " + jsonText(node.data[i + 1]);
        QStringList children;
        for (const QString &child : node.children)
            children << jsonText(child);
        records << QString("{\"uid\": %1, \"format\": %2, \"data\": {%3}, \"children\": [%4]}")
                       .arg(jsonText(node.id), jsonText(node.type), data.join(", "),
                            children.join(", "));
    }
    QStringList tops;
    for (const QString &id : topIds)
        tops << jsonText(id);
    return QString("{\"formats\": [%1], \"nodes\": [%2], \"properties\": {\"topnodes\": [%3]}}")
        .arg(formats.join(", "), records.join(", "), tops.join(", "))
        .toUtf8();
}

// Hands the caller ownership of the structure. A document that cannot be read ends the whole test
// program through qFatal, since QVERIFY returns without a value and so cannot be used in a
// function that returns one.
std::unique_ptr<TreeStructure> read(const QByteArray &text, bool addSpots = true)
{
    DocumentReadResult result = DocumentFile::readBytes(text, addSpots);
    if (!result.structure)
        qFatal("not a document: %s", qPrintable(result.error));
    // The move is needed because the pointer is a member of a local object, and returning a member
    // does not move it implicitly.
    return std::move(result.structure);
}

// Each id must exist in the structure: value() gives a null pointer for an unknown key, and it is
// dereferenced at once. The result holds plain pointers, so callers keep the structure alive while
// they use it.
std::vector<TreeSpot *> spotsOf(const TreeStructure &structure, const QStringList &ids)
{
    std::vector<TreeSpot *> spots;
    for (const QString &id : ids)
        spots.push_back(structure.nodeDict.value(id)->spotByNumber(0));
    return spots;
}

// Scopes travel through the test tables as plain ints and become the enum again here. An empty id
// list leaves the selection empty, as the rows for the entire tree do.
ExportOptions optionsFor(const TreeStructure &structure, int scope, const QStringList &selected)
{
    ExportOptions options;
    options.scope = ExportOptions::Scope(scope);
    options.selectedSpots = spotsOf(structure, selected);
    return options;
}

// Reads in binary mode, so carriage returns stay visible to the comparison. A file that cannot be
// opened yields a marker text instead of empty bytes, which keeps a missing file from passing for
// an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The text is taken by value because replace() changes it in place. Only real line feeds are
// turned into the platform's line end; a reference such as &#10; inside an attribute is left
// alone.
QByteArray platformBytes(QString text)
{
    return text.replace('\n', TextExport::lineEnd()).toUtf8();
}

// Every node in tree order as "level|type|field=value|...", the values
// sorted by field name and empty ones left out.
QStringList dump(const TreeStructure &structure)
{
    QStringList lines;
    // Walks the tree with its own stack instead of recursion. Nodes are pushed in reverse, so the
    // first sibling is popped first and a node's whole branch comes before its next sibling.
    std::vector<std::pair<const TreeNode *, int>> stack;
    for (auto top = structure.childList.rbegin(); top != structure.childList.rend(); ++top)
        stack.emplace_back(*top, 0);
    while (!stack.empty()) {
        // The pair is copied, not bound by reference, because pop_back destroys the element on the
        // next line.
        const auto [node, level] = stack.back();
        stack.pop_back();
        QStringList values;
        // Empty values are skipped because an export may leave them out: book b2 has an empty name
        // that is absent after a round trip. Its line is "1|book|id=2" either way.
        for (const auto &entry : node->data.entries()) {
            if (!entry.second.isEmpty())
                values << entry.first + '=' + entry.second;
        }
        // Sorting makes the line independent of the order in which a node stores its fields, which
        // can differ between the original and an imported tree.
        values.sort();
        lines << QString::number(level) + '|' + node->formatRef->name + '|' + values.join('|');
        for (auto child = node->childList.rbegin(); child != node->childList.rend(); ++child)
            stack.emplace_back(*child, level + 1);
    }
    return lines;
}

using Exporter = bool (*)(const TreeStructure &, const ExportOptions &, const QString &, QString *);

// Adapts the subtree export, which takes one parameter more, to the Exporter signature by fixing
// the pretty flag to false.
bool subtreeCompact(const TreeStructure &structure,
                    const ExportOptions &options,
                    const QString &path,
                    QString *error)
{
    return TreeExport::exportSubtree(structure, options, path, false, error);
}

// Maps the format column of a test table to an export function. A name that matches none of the
// tests falls through to XBEL, so a misspelt name would silently run that export.
Exporter exporterNamed(const QString &name)
{
    if (name == "subtree")
        return subtreeCompact;
    if (name == "xml")
        return TreeExport::exportXmlGeneric;
    if (name == "html")
        return TreeExport::exportBookmarksHtml;
    return TreeExport::exportBookmarksXbel;
}

// ---- documents ----

const std::vector<TypeDef> bookTypes{
    {"shelf", "{*n*}", {"n"}},
    {"book", "{*Element_Data*}", {"Element_Data", "id", "name"}},
};

// A shelf holding a book with text and a book holding another one.
QByteArray shelfDocument()
{
    // Covers the cases that matter for generic XML: s has a value but no element data, b1 has text
    // and attributes, b2 has children but no text and an empty name, and b3 sits two levels down.
    return documentText(bookTypes,
                        {{"s", "shelf", {"n", "Regal ü"}, {"b1", "b2"}},
                         {"b1", "book", {"Element_Data", "Emma", "id", "1", "name", "Jane Austen"}},
                         {"b2", "book", {"id", "2", "name", ""}, {"b3"}},
                         {"b3", "book", {"Element_Data", "Émile", "id", "3"}}},
                        {"s"});
}

const std::vector<TypeDef> bookmarkTypes{
    {"FOLDER", "{*Name*}", {"Name"}},
    {"BOOKMARK", "{*Name*}", {"Name", "Link:ExternalLink"}},
    {"SEPARATOR", "------------------", {"Name"}},
};

// Links as the bookmark imports store them: only quotes escaped in the address.
const char *const searchLink = "<a href=\"https://search.example/\">https://search.example/</a>";
// The address holds a plain ampersand while the visible text has it escaped, so an export has to
// escape it itself: a=1&b=2 must be written as a=1&amp;b=2.
const char *const xLink
    = "<a href=\"https://x.example/?a=1&b=2\">https://x.example/?a=1&amp;b=2</a>";
// The address already contains &quot; next to a plain ampersand. The expected files hold &quot;
// and &amp;, so an export that escaped the stored address blindly would fail by writing
// &amp;quot;.
const char *const quoteLink = "<a href=\"https://e.org/?q=&quot;x&quot;&b=1\">"
                              "https://e.org/?q=\"x\"&amp;b=1</a>";

// Two tests rely on this layout. The folder t comes first, because the round trip removes it by
// position, and e has no link, which makes both bookmark exports write it as a folder. Names are
// stored as markup, so "Tom &amp; Jerry" must come out unchanged and not escaped a second time.
std::vector<NodeDef> bookmarkNodes()
{
    return {{"t", "FOLDER", {"Name", "Tools"}, {"s", "sep", "e", "sub"}},
            {"s", "BOOKMARK", {"Name", "Search", "Link", searchLink}},
            {"sep", "SEPARATOR", {}},
            {"e", "BOOKMARK", {"Name", "Empty link"}},
            {"sub", "FOLDER", {"Name", "Sub"}, {"x"}},
            {"x", "BOOKMARK", {"Name", "X", "Link", xLink}},
            {"j", "BOOKMARK", {"Name", "Tom &amp; Jerry", "Link", quoteLink}},
            {"l", "FOLDER", {"Name", "a &lt;b&gt; c"}}};
}

QByteArray bookmarkDocument()
{
    return documentText(bookmarkTypes, bookmarkNodes(), {"t", "j", "l"});
}

// Puts the title in both the title element and the heading, and every entry on its own line. Title
// and entries are inserted as they are, so the caller passes them already escaped.
QString htmlBookmarkFile(const QString &title, const QStringList &entries)
{
    QStringList lines{"<!DOCTYPE NETSCAPE-Bookmark-file-1>",
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
                      "<title>" + title + "</title>", "<h1>" + title + "</h1>", "<dl><p>"};
    lines << entries << "</dl><p>";
    return lines.join('\n') + '\n';
}

// Adds a line feed only after the doctype. The entries bring their own, and nothing follows the
// closing tag.
QString xbelFile(const QString &title, const QString &entries)
{
    return "<!DOCTYPE xbel>\n<xbel><title>" + title + "</title>" + entries + "</xbel>";
}

} // namespace

class TestTreeExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the tests. Pointing HOME at a temporary directory keeps code
    // that looks up the home directory through that variable away from the user's own files.
    void initTestCase() { qputenv("HOME", m_home.path().toLocal8Bit()); }

    // ---- the XML writer ----

    void xmlNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("letters") << "book" << true;
        QTest::newRow("underscore, digit, hyphen, dot later") << "_a1-b.c" << true;
        QTest::newRow("prefixed") << "office:text" << true;
        QTest::newRow("non-ASCII letters") << QString("Äpfel_名前") << true;
        QTest::newRow("middle dot after the start") << QString("a\u00b7b") << true;
        // This character takes two UTF-16 units, so a check that looked at single units would see
        // surrogates and wrongly reject the name.
        QTest::newRow("letter beyond the basic plane") << QString::fromUcs4(U"\U00010000x") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading digit") << "1abc" << false;
        QTest::newRow("leading hyphen") << "-a" << false;
        QTest::newRow("leading middle dot") << QString("\u00b7a") << false;
        QTest::newRow("space inside") << "my field" << false;
        // U+00D7 lies in a gap between two ranges of letters that XML allows in names, which
        // catches a check using one wide range.
        QTest::newRow("multiplication sign") << QString("a\u00d7b") << false;
        QTest::newRow("lone surrogate") << QString("a") + QChar(0xd800) << false;
        // A well-formed surrogate pair is not enough: XML names stop at U+EFFFF, and this
        // character is U+F0000.
        QTest::newRow("plane fifteen") << QString::fromUcs4(U"a\U000F0000") << false;
    }

    void xmlNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(XmlWriter::isValidName(name), valid);
    }

    void xmlText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("tab, line feed, carriage return") << "a\tb\nc\rd" << true;
        QTest::newRow("delete and private use") << QString("\x7f\ue000") << true;
        QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F600") << true;
        QTest::newRow("control character") << QString("a\x01") << false;
        // This is a string of length one holding a NUL character, not an empty string.
        QTest::newRow("nul") << QString(QChar(0)) << false;
        QTest::newRow("U+FFFE") << QString(QChar(0xfffe)) << false;
        QTest::newRow("U+FFFF") << QString(QChar(0xffff)) << false;
        // The high surrogate is followed by an ordinary letter, so the check has to look at the
        // next unit and not just at whether one exists.
        QTest::newRow("lone high surrogate") << QString(QChar(0xd83d)) + "x" << false;
        QTest::newRow("lone low surrogate") << QString(QChar(0xde00)) << false;
    }

    void xmlText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(XmlWriter::isValidText(text), valid);
    }

    void xmlEscapes()
    {
        // Quotes and white space stay as they are in element text. In an attribute the double
        // quote would end the value, and an XML parser turns a literal tab or line break into a
        // space, so these are written as references there.
        QCOMPARE(XmlWriter::escapeText("a<b>&\"'\n\t"), QString("a&lt;b&gt;&amp;\"'\n\t"));
        QCOMPARE(XmlWriter::escapeAttribute("a<b>&\"'\n\r\t"),
                 QString("a&lt;b&gt;&amp;&quot;'&#10;&#13;&#09;"));
    }

    void xmlWriterLayout()
    {
        // Follows one writer through a whole document and then reuses it. Attributes must come out
        // in call order, b before a, and an element that gets no content must be closed as an
        // empty tag.
        XmlWriter writer;
        writer.declaration();
        writer.startElement("root");
        writer.attribute("b", "2");
        writer.attribute("a", "x\"y");
        writer.startElement("empty");
        writer.endElement();
        writer.lineFeed();
        writer.textElement("t", "a<b");
        writer.textElement("none", "");
        writer.lineFeed();
        writer.startElement("outer");
        // Writing text closes the pending start tag of "outer", which is why the line feed lands
        // after its ">" and before the inner element.
        writer.text("\n");
        writer.startElement("inner");
        writer.attribute("k", "v");
        writer.endElement();
        writer.lineFeed();
        writer.endElement();
        writer.endElement();
        writer.lineFeed();
        QVERIFY(writer.ok());
        QCOMPARE(writer.takeResult(),
                 QString("<?xml version='1.0' encoding='utf-8'?>\n<root b=\"2\" a=\"x&quot;y\">"
                         "<empty />\n<t>a&lt;b</t><none />\n<outer>\n<inner k=\"v\" />\n"
                         "</outer></root>\n"));
        // Taking the result empties the writer, so the next declaration starts a fresh text.
        QVERIFY(writer.result().isEmpty());
        writer.declaration(XmlWriter::Declaration::DoubleQuoted);
        QCOMPARE(writer.result(), QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        // the declaration's line is ended already
        writer.lineFeed();
        writer.textElement("x", "");
        writer.lineFeed();
        // result() only looked at the text, so the declaration is still there. The expected string
        // has no blank line, which shows that a line feed right after the declaration adds
        // nothing.
        QCOMPARE(writer.takeResult(),
                 QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x />\n"));
    }

    void xmlWriterRefuses_data()
    {
        // the element name, attribute name, attribute value and text written
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("message");
        // Each row spoils one of the four parts and keeps the other three valid. A bad name must
        // be quoted in the message, and a bad character must appear as its code point.
        QTest::newRow("element name") << QStringList{"1abc", "a", "v", "t"} << "\"1abc\"";
        QTest::newRow("attribute name")
            << QStringList{"item", "my field", "v", "t"} << "\"my field\"";
        QTest::newRow("attribute value")
            << QStringList{"item", "note", QString("a\x01"), "t"} << "U+0001";
        QTest::newRow("text") << QStringList{"item", "note", "v", QString(QChar(0xffff))}
                              << "U+FFFF";
    }

    void xmlWriterRefuses()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, message);
        XmlWriter writer;
        writer.startElement("top");
        // The calls go on after the fault without checking, as an export may do; the writer has to
        // ignore them and keep the error for the end.
        writer.startElement(parts[0]);
        writer.attribute(parts[1], parts[2]);
        writer.text(parts[3]);
        writer.endElement();
        writer.endElement();
        QVERIFY(!writer.ok());
        QVERIFY2(writer.error().contains(message), qPrintable(writer.error()));
        // nothing from the fault on is written, and the fault outlives the text
        QVERIFY(!writer.result().contains("</top>"));
        writer.takeResult();
        QVERIFY(!writer.ok());
    }

    // ---- generic XML ----

    void xmlGeneric_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("body");
        const int entire = int(ExportOptions::Scope::EntireTree);
        const int branches = int(ExportOptions::Scope::SelectedBranches);
        const int nodes = int(ExportOptions::Scope::SelectedNodes);
        // The field Element_Data becomes the text of the element and the other fields become
        // attributes.
        QTest::newRow("element data and an attribute")
            << documentText(bookTypes, {{"b", "book", {"Element_Data", "abc", "id", "7"}}}, {"b"})
            << entire << QStringList() << "<book id=\"7\">abc</book>\n";
        QTest::newRow("a branch: line feed as text of a parent without data")
            << shelfDocument() << entire << QStringList()
            << "<shelf n=\"Regal ü\">\n<book id=\"1\" name=\"Jane Austen\">Emma</book>\n"
               "<book id=\"2\">\n<book id=\"3\">Émile</book>\n</book>\n</shelf>\n";
        // An XML document has one root, so two top nodes are wrapped in a DEFAULT element. The
        // second book has neither text nor children and becomes an empty tag.
        QTest::newRow("several top nodes under the default type")
            << documentText(
                   bookTypes,
                   {{"a", "book", {"Element_Data", "Emma", "id", "1"}}, {"b", "book", {"id", "2"}}},
                   {"a", "b"})
            << entire << QStringList()
            << "<DEFAULT><book id=\"1\">Emma</book>\n<book id=\"2\" />\n</DEFAULT>\n";
        QTest::newRow("a selected branch") << shelfDocument() << branches << QStringList{"b2"}
                                           << "<book id=\"2\">\n<book id=\"3\">Émile</book>\n"
                                              "</book>\n";
        // b2 is a child of s, yet both appear side by side, since this scope ignores the tree's
        // own nesting.
        QTest::newRow("selected nodes without their children")
            << shelfDocument() << nodes << QStringList{"s", "b2"}
            << "<DEFAULT><shelf n=\"Regal ü\" />\n<book id=\"2\" />\n</DEFAULT>\n";
        // Generic XML treats stored markup as plain characters: "&amp;" is written as "&amp;amp;"
        // and the tag is escaped too, so a reader gets back the exact stored text.
        QTest::newRow("escaped text and attribute")
            << documentText(
                   bookTypes,
                   {{"b",
                     "book",
                     {"Element_Data", "a &amp; b <i>x</i>", "name", "say \"hi\"\tnow\nthen\r"}}},
                   {"b"})
            << entire << QStringList()
            << "<book name=\"say &quot;hi&quot;&#09;now&#10;then&#13;\">"
               "a &amp;amp; b &lt;i&gt;x&lt;/i&gt;</book>\n";
    }

    void xmlGeneric()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, scope);
        QFETCH(QStringList, selected);
        QFETCH(QString, body);
        auto doc = read(document);
        QTemporaryDir dir;
        const QString path = dir.filePath("allgemein ä.xml");
        QString error;
        QVERIFY2(
            TreeExport::exportXmlGeneric(*doc, optionsFor(*doc, scope, selected), path, &error),
            qPrintable(error));
        // Compares the whole file, including the declaration and the platform's line ends, so
        // stray bytes at either end fail the test.
        QCOMPARE(fileBytes(path), platformBytes("<?xml version='1.0' encoding='utf-8'?>\n" + body));
    }

    void xmlGenericRoundTrip()
    {
        auto doc = read(shelfDocument());
        QTemporaryDir dir;
        const QString path = dir.filePath("Bücher.xml");
        QString error;
        // Default options have to export the entire tree here, otherwise the dumps compared below
        // would differ.
        QVERIFY2(TreeExport::exportXmlGeneric(*doc, ExportOptions(), path, &error),
                 qPrintable(error));
        ImportControl importer(path);
        std::unique_ptr<TreeStructure> back = importer.runImport(ImportMethod::Xml);
        QVERIFY2(back, qPrintable(importer.errorMessage));
        QCOMPARE(dump(*back), dump(*doc));
        // The file holds elements and attributes but no type definitions, so the importer has to
        // rebuild the field lists. dump() shows values only, which is why the names and their
        // order are checked separately.
        QCOMPARE(back->treeFormats->formatByName("book")->fieldNames(),
                 QStringList({"Element_Data", "id", "name"}));
        QCOMPARE(back->treeFormats->formatByName("shelf")->fieldNames(), QStringList{"n"});
        QCOMPARE(back->childList.front()->childList.front()->title(), QString("Emma"));
    }

    // ---- bookmarks ----

    void bookmarks_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("xbel");
        const QString search = "<dt><a href=\"https://search.example/\">Search</a>";
        const QString x = "<dt><a href=\"https://x.example/?a=1&amp;b=2\">X</a>";
        // The bookmark without a link appears as a heading followed by an empty list, the form a
        // folder without children takes.
        const QStringList toolsChildren{search,    "<hr>",     "<dt><h3>Empty link</h3>",
                                        "<dl><p>", "</dl><p>", "<dt><h3>Sub</h3>",
                                        "<dl><p>", x,          "</dl><p>"};
        // In XBEL a line feed follows each finished bookmark, separator and folder, but not a
        // folder's title; the fragments carry these feeds themselves.
        const QString xbelSearch = "<bookmark href=\"https://search.example/\"><title>Search"
                                   "</title></bookmark>\n";
        const QString xbelSub = "<folder><title>Sub</title><bookmark href=\"https://x.example/"
                                "?a=1&amp;b=2\"><title>X</title></bookmark>\n</folder>\n";
        const QString xbelToolsChildren = xbelSearch
                                          + "<separator />\n<folder><title>Empty link"
                                            "</title></folder>\n"
                                          + xbelSub;

        // A single folder is not written as an entry: its name becomes the file's title and its
        // children move up to the top level.
        QTest::newRow("one folder gives the title, its children the entries")
            << int(ExportOptions::Scope::SelectedBranches) << QStringList{"t"}
            << htmlBookmarkFile("Tools", toolsChildren) << xbelFile("Tools", xbelToolsChildren);
        QTest::newRow("several top nodes, escaped title and address")
            << int(ExportOptions::Scope::EntireTree) << QStringList()
            << htmlBookmarkFile("Bookmarks",
                                QStringList{"<dt><h3>Tools</h3>", "<dl><p>"} + toolsChildren
                                    + QStringList{"</dl><p>",
                                                  "<dt><a href=\"https://e.org/?q=&quot;x&quot;"
                                                  "&amp;b=1\">Tom &amp; Jerry</a>",
                                                  "<dt><h3>a &lt;b&gt; c</h3>", "<dl><p>",
                                                  "</dl><p>"})
            << xbelFile(
                   "Bookmarks",
                   "<folder><title>Tools</title>" + xbelToolsChildren
                       + "</folder>\n<bookmark href=\"https://e.org/?q=&quot;x&quot;&amp;b=1\">"
                         "<title>Tom &amp; Jerry</title></bookmark>\n"
                         "<folder><title>a &lt;b&gt; c</title></folder>\n");
        // In HTML a folder exported without its children has a heading and no list at all, unlike
        // an empty folder in a branch export. XBEL still needs the closing tag.
        QTest::newRow("selected nodes without their children")
            << int(ExportOptions::Scope::SelectedNodes) << QStringList{"t", "s"}
            << htmlBookmarkFile("Bookmarks", {"<dt><h3>Tools</h3>", search})
            << xbelFile("Bookmarks", "<folder><title>Tools</title></folder>\n" + xbelSearch);
        // A bookmark cannot serve as the file's title, so the default title stays and the bookmark
        // is the one entry.
        QTest::newRow("a single bookmark stays an entry")
            << int(ExportOptions::Scope::SelectedBranches) << QStringList{"s"}
            << htmlBookmarkFile("Bookmarks", {search}) << xbelFile("Bookmarks", xbelSearch);
        QTest::newRow("a nested folder branch")
            << int(ExportOptions::Scope::SelectedBranches) << QStringList{"sub"}
            << htmlBookmarkFile("Sub", {x})
            << xbelFile("Sub", "<bookmark href=\"https://x.example/?a=1&amp;b=2\"><title>X"
                               "</title></bookmark>\n");
    }

    void bookmarks()
    {
        QFETCH(int, scope);
        QFETCH(QStringList, selected);
        QFETCH(QString, html);
        QFETCH(QString, xbel);
        auto doc = read(bookmarkDocument());
        const ExportOptions options = optionsFor(*doc, scope, selected);
        QTemporaryDir dir;
        const QString htmlPath = dir.filePath("lesezeichen é.html");
        const QString xbelPath = dir.filePath("lesezeichen é.xbel");
        QString error;
        QVERIFY2(TreeExport::exportBookmarksHtml(*doc, options, htmlPath, &error),
                 qPrintable(error));
        // The HTML file uses the platform's line ends, so the expected text is converted first.
        QCOMPARE(fileBytes(htmlPath), platformBytes(html));
        QVERIFY2(TreeExport::exportBookmarksXbel(*doc, options, xbelPath, &error),
                 qPrintable(error));
        // XBEL keeps line feeds on every platform
        QCOMPARE(fileBytes(xbelPath), xbel.toUtf8());
    }

    void bookmarkRoundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("method");
        QTest::newRow("HTML") << "html" << int(ImportMethod::Mozilla);
        QTest::newRow("XBEL") << "xbel" << int(ImportMethod::Xbel);
    }

    void bookmarkRoundTrip()
    {
        QFETCH(QString, format);
        QFETCH(int, method);
        // The tree gets a single folder as its root because the exports put such a folder's name
        // into the file's title, and the import has to bring it back as the top node.
        std::vector<NodeDef> nodes = bookmarkNodes();
        // the Tools folder gives way to a root holding everything else
        nodes.erase(nodes.begin());
        nodes.push_back(
            {"r", "FOLDER", {"Name", "Lesezeichen ü"}, {"j", "sep", "sub", "l", "e", "s"}});
        auto doc = read(documentText(bookmarkTypes, nodes, {"r"}));
        QTemporaryDir dir;
        const QString path = dir.filePath("zurück." + format);
        QString error;
        QVERIFY2(exporterNamed(format)(*doc, ExportOptions(), path, &error), qPrintable(error));
        ImportControl importer(path);
        std::unique_ptr<TreeStructure> back = importer.runImport(ImportMethod(method));
        QVERIFY2(back, qPrintable(importer.errorMessage + importer.readError));
        const QStringList expected = dump(*doc);
        // the leaf whose link is empty comes back as an empty folder
        QVERIFY(expected.contains("1|BOOKMARK|Name=Empty link"));
        QStringList got = dump(*back);
        QVERIFY2(got.contains("1|FOLDER|Name=Empty link"), qPrintable(got.join('\n')));
        // Undoes the one expected difference, so that the comparison of the two dumps covers
        // everything else exactly.
        got.replaceInStrings("1|FOLDER|Name=Empty link", "1|BOOKMARK|Name=Empty link");
        QCOMPARE(got, expected);
        QVERIFY(got.contains(QString("1|BOOKMARK|Link=%1|Name=Tom &amp; Jerry").arg(quoteLink)));
    }

    // ---- subtree ----

    void subtree_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("pretty");
        QTest::addColumn<QStringList>("tops");
        // each node as "id:child,child"
        QTest::addColumn<QStringList>("nodes");
        // one record exactly as it is laid out
        QTest::addColumn<QString>("record");
        // The pretty layout indents by three spaces per level: a node record stands at six spaces,
        // its members at nine and the data entries at twelve. Keys are in alphabetical order.
        QTest::newRow("a branch, pretty")
            << int(ExportOptions::Scope::SelectedBranches) << QStringList{"a"} << true
            << QStringList{"a"} << QStringList{"a:b", "b:c", "c:"}
            << "\n      {\n         \"children\": [],\n         \"data\": {\n            "
               "\"Name\": \"Clown\"\n         },\n         \"format\": \"DEFAULT\",\n         "
               "\"uid\": \"c\"\n      }";
        // Both nodes become top nodes although b is a child of a. Their children lists must be
        // emptied, or the file would refer to b twice and to c, which is not exported.
        QTest::newRow("selected nodes, one inside the other")
            << int(ExportOptions::Scope::SelectedNodes) << QStringList{"a", "b"} << false
            << QStringList{"a", "b"} << QStringList{"a:", "b:"}
            << "\n{\n\"children\": [],\n\"data\": {\n\"Name\": \"B\\u00e4r\"\n},\n"
               "\"format\": \"DEFAULT\",\n\"uid\": \"b\"\n}";
        QTest::newRow("two branches, compact")
            << int(ExportOptions::Scope::SelectedBranches) << QStringList{"b", "d"} << false
            << QStringList{"b", "d"} << QStringList{"b:c", "c:", "d:"}
            << "\n{\n\"children\": [\n\"c\"\n],\n\"data\": {\n\"Name\": \"B\\u00e4r\"\n},\n"
               "\"format\": \"DEFAULT\",\n\"uid\": \"b\"\n}";
    }

    void subtree()
    {
        QFETCH(int, scope);
        QFETCH(QStringList, selected);
        QFETCH(bool, pretty);
        QFETCH(QStringList, tops);
        QFETCH(QStringList, nodes);
        QFETCH(QString, record);
        auto doc = read(documentText({{"DEFAULT", "{*Name*}", {"Name"}}},
                                     {{"a", "DEFAULT", {"Name", "Äpfel"}, {"b"}},
                                      {"b", "DEFAULT", {"Name", "Bär"}, {"c"}},
                                      {"c", "DEFAULT", {"Name", "Clown"}},
                                      {"d", "DEFAULT", {"Name", "Dose"}}},
                                     {"a", "d"}));
        // The options hold a pointer to these print settings, so the local object has to live
        // until the export is done.
        PrintData printData;
        printData.numColumns = 2;
        printData.headerText = "Kopf ü";
        ExportOptions options = optionsFor(*doc, scope, selected);
        options.printData = &printData;
        QTemporaryDir dir;
        const QString path = dir.filePath("Teilbaum ö.qrrx");
        QString error;
        QVERIFY2(TreeExport::exportSubtree(*doc, options, path, pretty, &error), qPrintable(error));
        const QByteArray bytes = fileBytes(path);
        // The cast matters: where char is signed, a byte of 0x80 or more is negative and would
        // pass the comparison.
        QVERIFY(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }));
        QVERIFY(!bytes.contains('\r'));
        QVERIFY(bytes.startsWith(pretty ? "{\n   \"formats\": [" : "{\n\"formats\": ["));
        QVERIFY(bytes.endsWith("\n}"));
        QVERIFY2(bytes.contains(record.toUtf8()), bytes.constData());
        QVERIFY(bytes.contains("\"printheadertext\": \"Kopf \\u00fc\""));

        // Reading the bytes with the normal document reader shows that the subtree is a complete
        // document, with tops, children and print settings.
        DocumentReadResult back = DocumentFile::readBytes(bytes);
        QVERIFY2(back.structure, qPrintable(back.error));
        QStringList topIds;
        for (const TreeNode *top : back.structure->childList)
            topIds << top->uId;
        QCOMPARE(topIds, tops);
        QStringList records;
        for (const TreeNode *node : back.structure->nodeDict) {
            QStringList children;
            for (const TreeNode *child : node->childList)
                children << child->uId;
            records << node->uId + ':' + children.join(',');
        }
        // Sorting removes the dependence on the order in which nodeDict yields its nodes; the
        // expected rows are listed in sorted order.
        records.sort();
        QCOMPARE(records, nodes);
        const auto columns
            = std::find_if(back.extras.printSettings.begin(), back.extras.printSettings.end(),
                           [](const auto &setting) { return setting.first == "printnumcolumns"; });
        // Must come before the next line, which dereferences the iterator.
        QVERIFY(columns != back.extras.printSettings.end());
        QCOMPARE(int(columns->second.toInt()), 2);
    }

    // ---- failures ----

    void refusedXml_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("message");
        QTest::newRow("type name with a leading digit")
            << "xml"
            << documentText({{"1abc", "{*Name*}", {"Name"}}}, {{"n", "1abc", {"Name", "x"}}}, {"n"})
            << "\"1abc\"";
        QTest::newRow("field name with a space")
            << "xml"
            << documentText({{"item", "{*Name*}", {"Name", "my field"}}},
                            {{"n", "item", {"Name", "x", "my field", "y"}}}, {"n"})
            << "\"my field\"";
        QTest::newRow("control character in a field")
            << "xml"
            << documentText({{"item", "{*Name*}", {"Name", "note"}}},
                            {{"n", "item", {"Name", "x", "note", QString("a\x01")}}}, {"n"})
            << "U+0001";
        // The fault sits in a child, so the export has already begun the shelf element when it is
        // found. The old file must still be left alone.
        QTest::newRow("non-character in the element text")
            << "xml"
            << documentText(bookTypes,
                            {{"s", "shelf", {"n", "ok"}, {"b"}},
                             {"b", "book", {"Element_Data", QString("x") + QChar(0xfffe)}}},
                            {"s"})
            << "U+FFFE";
        QTest::newRow("control character in a bookmark title")
            << "xbel"
            << documentText(bookmarkTypes, {{"f", "FOLDER", {"Name", QString("a\x01")}}}, {"f"})
            << "U+0001";
    }

    void refusedXml()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, document);
        QFETCH(QString, message);
        auto doc = read(document);
        QTemporaryDir dir;
        const QString path = dir.filePath("vorhanden ß.xml");
        // An existing file stands at the target path, so a refused export can be shown to leave
        // its contents unchanged.
        writeBytes(path, "the file from before");
        QString error;
        QVERIFY(!exporterNamed(format)(*doc, ExportOptions(), path, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(fileBytes(path), QByteArray("the file from before"));
        // Hidden and system files are listed as well, so a leftover temporary file beside the
        // target fails the test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{"vorhanden ß.xml"});
    }

    void unwritablePath_data()
    {
        QTest::addColumn<QString>("format");
        for (const char *format : {"subtree", "xml", "html", "xbel"})
            QTest::newRow(format) << QString(format);
    }

    void unwritablePath()
    {
        QFETCH(QString, format);
        auto doc = read(bookmarkDocument());
        ExportOptions options;
        options.scope = ExportOptions::Scope::SelectedBranches;
        // A single folder branch is a valid selection for all four formats, which leaves the path
        // as the reason for failure.
        options.selectedSpots = spotsOf(*doc, {"t"});
        QTemporaryDir dir;
        // The directory "fehlt" is not created, so no file can be opened there, whatever the
        // user's permissions.
        const QString path = dir.filePath("fehlt/datei.out");
        QString error;
        QVERIFY(!exporterNamed(format)(*doc, options, path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(path));
    }

    // A chain far deeper than any call stack would take.
    void deepTree_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("opening");
        QTest::addColumn<QByteArray>("closing");
        // The strings are fragments that occur once per nested node. In generic XML the line feed
        // is part of the opening, so the childless last node, an empty tag, does not match it.
        QTest::newRow("xml") << "xml" << QByteArray("<FOLDER Name=\"n\">\n")
                             << QByteArray("</FOLDER>\n");
        QTest::newRow("html") << "html" << QByteArray("<dt><h3>n</h3>") << QByteArray("</dl><p>");
        QTest::newRow("xbel") << "xbel" << QByteArray("<folder><title>n</title>")
                              << QByteArray("</folder>\n");
    }

    void deepTree()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, opening);
        QFETCH(QByteArray, closing);
        constexpr int depth = 100000;
        std::vector<NodeDef> nodes;
        nodes.reserve(depth);
        // Node i has node i + 1 as its only child, and the last one gets an empty list, which
        // gives a single chain from "0" to "99999".
        for (int i = 0; i < depth; ++i)
            nodes.push_back({QString::number(i),
                             "FOLDER",
                             {"Name", "n"},
                             i + 1 < depth ? QStringList{QString::number(i + 1)} : QStringList()});
        auto doc = read(documentText(bookmarkTypes, nodes, {"0"}));
        QTemporaryDir dir;
        const QString path = dir.filePath("tief." + format);
        QString error;
        QVERIFY2(exporterNamed(format)(*doc, ExportOptions(), path, &error), qPrintable(error));
        const QByteArray bytes = fileBytes(path);
        // every node but the childless last one opens an element; the bookmark
        // files put the top folder in the title instead, and the last node is
        // an empty folder
        const int expected = depth - 1;
        QCOMPARE(bytes.count(opening), expected);
        // A lower bound is used because HTML closes one list more than it opens headings: the
        // outer list of the file adds one to the 99999 nested ones.
        QVERIFY(bytes.count(closing) >= expected);
    }

private:
    // As a member it lives as long as the test object, so HOME stays valid through the tests; the
    // directory is removed when the object is destroyed.
    QTemporaryDir m_home;
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated meta-object code has to be
// included here, after the class definition.
QTEST_MAIN(TestTreeExport)
#include "tst_treeexport.moc"

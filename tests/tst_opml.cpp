/*
 * Drives the OPML importer and exporter through real files in a temporary directory and compares
 * the resulting trees. Import tests write literal bytes to disk, read them back as a tree and
 * check its outline, notes, links and extra fields. Export tests start from one small sample tree,
 * write it with a chosen scope, inspect the text and import it again, or hand it to pandoc as an
 * independent reader. The remaining tests cover input that must be refused, very deep nesting, and
 * an export that fails without touching the existing file.
 */
#include <QtTest>

#include "formats/fieldformat.h"
#include "formats/linkfield.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/opml.h"
#include "model/treestructure.h"
#include "pandocoutline.h"
#include "treeoutline.h"

namespace {

// Holds the five characters that XML has predefined entities for, so the title survives a round
// trip only if escaping and unescaping agree.
const QString topTitle = QStringLiteral("Top <1> & \"q\" 'a'");
// The newline matters as much as the markup characters: in an attribute it must be written as a
// character reference, or an XML parser turns it into a space.
const QString topNote = QStringLiteral("line one\nline 'two' & <three> \"4\"");

// Top (with a note) > Child > Grand, then Second: one type with a title
// field and a note field.
std::unique_ptr<TreeStructure> sampleDocument()
{
    std::unique_ptr<TreeStructure> structure = TreeStructure::createEmpty();
    auto type = std::make_unique<NodeFormat>(QStringLiteral("ITEM"), structure->treeFormats.get());
    type->addFieldList({QStringLiteral("Name"), QStringLiteral("Note")}, true, true);
    // The raw pointer is taken before the move, because type is empty afterwards while the nodes
    // created below still need their format.
    NodeFormat *format = type.get();
    structure->treeFormats->addFormat(std::move(type));
    // The list argument decides the parent: the structure's own childList makes a top level node,
    // another node's childList makes a child.
    auto add = [&](std::vector<TreeNode *> &list, const QString &title, const QString &note) {
        TreeNode *node = structure->sharedArena()->createNode(format);
        structure->addNodeDictRef(node);
        node->data.insert(QStringLiteral("Name"), plainTextToHtml(title));
        // Without a note the key is left out of the data altogether, so Child and Second have no
        // Note entry rather than an empty one.
        if (!note.isEmpty())
            node->data.insert(QStringLiteral("Note"), plainTextToHtml(note));
        list.push_back(node);
        return node;
    };
    TreeNode *top = add(structure->childList, topTitle, topNote);
    TreeNode *child = add(top->childList, QStringLiteral("Child"), QString());
    add(child->childList, QStringLiteral("Grand"), QStringLiteral("deep note"));
    add(structure->childList, QStringLiteral("Second"), QString());
    // Spots are generated last, once all four nodes are linked in; spotTitled depends on the
    // spotRefs being filled.
    structure->generateSpots(nullptr);
    return structure;
}

// Gives the first spot of the node with this title, or null if the title is not found or the node
// has no spots yet.
TreeSpot *spotTitled(const TreeStructure &structure, const QString &title)
{
    TreeNode *node = nodeTitled(structure, title);
    return node && !node->spotRefs.isEmpty() ? node->spotRefs.first() : nullptr;
}

} // namespace

class TestOpml : public QObject
{
    Q_OBJECT

private:
    // The accented letter puts a non-ASCII directory into each path the tests use. QTemporaryDir
    // replaces the X characters with a unique suffix and removes the directory with the test
    // object.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/opml-t\u00e9st-XXXXXX")};
    // Shared by write() and roundTrip(), which number their files from it so that one data row
    // never reads the file of another.
    int m_files = 0;

    // Returns the path even when writing fails; the warning then explains the import error that
    // follows. The QFile closes on return, so the bytes are on disk before the importer opens
    // them.
    QString write(const QByteArray &bytes)
    {
        const QString path
            = m_dir.filePath(QStringLiteral("\u00fcbersicht %1.opml").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qWarning() << "cannot write" << path;
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The expected outline is a list of titles indented by two spaces per level. The other columns
    // come in pairs or triples that name a node by title and say what it must hold.
    void importOutlines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("notedTitle");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("linkTitle");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("fieldTitle");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("fieldValue");

        // The note's line break is written as &#10; because a literal one would be normalised to a
        // space. The created attribute has no special role here and must come back as a field of
        // that name.
        QTest::newRow("2.0, notes and a link outline") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<opml version=\"2.0\">\n"
            "  <head><title>Plans</title>"
            "<dateCreated>Mon, 01 Jan 2024 10:00:00 GMT</dateCreated></head>\n"
            "  <body>\n"
            "    <outline text=\"Garden\" _note=\"Spring work&#10;a &lt; b &amp; c\">\n"
            "      <outline text=\"Tomatoes\" created=\"2024-01-02\"/>\n"
            "      <outline text=\"Roses\"><outline text=\"Pruning\"/></outline>\n"
            "    </outline>\n"
            "    <outline text=\"Reading\" type=\"link\" "
            "url=\"https://example.org/a?b=1&amp;c=2\"/>\n"
            "  </body>\n"
            "</opml>\n") << QStringList{"Garden", "  Tomatoes", "  Roses", "    Pruning", "Reading"}
                                                       << "Garden"
                                                       << "Spring work\na < b & c"
                                                       << "Reading"
                                                       << "https://example.org/a?b=1&c=2"
                                                       << "Tomatoes"
                                                       << "created"
                                                       << "2024-01-02";
        // The single byte E9 is an e with acute in Latin-1 and would be invalid UTF-8 here, so the
        // title is right only if the declared encoding is followed. With both addresses present,
        // xmlUrl becomes the link and htmlUrl stays an ordinary field.
        QTest::newRow("1.0 feed list in Latin-1")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                          "<opml version=\"1.0\"><head><title>Feeds</title></head><body>\n"
                          "<outline text=\"News\"><outline text=\"Caf\xe9\" type=\"rss\" "
                          "xmlUrl=\"http://example.com/feed.xml\" htmlUrl=\"http://example.com/\"/>"
                          "</outline>\n"
                          "<outline text=\"Blank\" _note=\"only a note\"></outline>\n"
                          "</body></opml>\n")
            << QStringList{"News", QString::fromUtf8("  Caf\xc3\xa9"), "Blank"} << "Blank"
            << "only a note" << QString::fromUtf8("Caf\xc3\xa9") << "http://example.com/feed.xml"
            << QString::fromUtf8("Caf\xc3\xa9") << "htmlUrl"
            << "http://example.com/";
    }

    void importOutlines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(QString, notedTitle);
        QFETCH(QString, note);
        QFETCH(QString, linkTitle);
        QFETCH(QString, link);
        QFETCH(QString, fieldTitle);
        QFETCH(QString, fieldName);
        QFETCH(QString, fieldValue);

        QString error;
        const std::unique_ptr<TreeStructure> structure = Opml::importOpml(write(file), &error);
        QVERIFY2(structure, qPrintable(error));
        QCOMPARE(outline(*structure), expected);

        const TreeNode *noted = nodeTitled(*structure, notedTitle);
        QVERIFY(noted);
        // Notes are stored as HTML, so the plain text from the data row goes through the same
        // conversion before the comparison.
        QCOMPARE(noted->data.value("Note"), plainTextToHtml(note));
        QCOMPARE(noted->formatRef->fieldByName("Note")->typeName(), QString("HtmlText"));

        const TreeNode *linked = nodeTitled(*structure, linkTitle);
        QVERIFY(linked);
        QCOMPARE(linked->formatRef->fieldByName("Link")->typeName(), QString("ExternalLink"));
        // The stored link value is taken apart again to get at the bare address, which must have
        // its &amp; decoded to a single ampersand.
        const auto address = ExternalLinkField::addressAndName(linked->data.value("Link"));
        QVERIFY(address);
        QCOMPARE(address->first, link);

        const TreeNode *withField = nodeTitled(*structure, fieldTitle);
        QVERIFY(withField);
        QVERIFY(withField->formatRef->hasField(fieldName));
        QCOMPARE(withField->data.value(fieldName), plainTextToHtml(fieldValue));
    }

    void roundTrip_data()
    {
        // The scope travels through the data table as an int and is cast back to the enum in
        // roundTrip().
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("entire tree") << int(ExportOptions::Scope::EntireTree) << QStringList()
                                     << QStringList{topTitle, "  Child", "    Grand", "Second"};
        // Child becomes the top level of the export and brings Grand along, which therefore moves
        // from level three to level two.
        QTest::newRow("selected branch") << int(ExportOptions::Scope::SelectedBranches)
                                         << QStringList{"Child"} << QStringList{"Child", "  Grand"};
        // Child lies between the two chosen nodes but is not selected, so Grand loses its
        // indentation and stands beside Top.
        QTest::newRow("selected nodes")
            << int(ExportOptions::Scope::SelectedNodes) << QStringList{topTitle, "Grand"}
            << QStringList{topTitle, "Grand"};
    }

    void roundTrip()
    {
        QFETCH(int, scope);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, expected);

        const std::unique_ptr<TreeStructure> source = sampleDocument();
        ExportOptions options;
        options.scope = ExportOptions::Scope(scope);
        // The spots point into the source tree, which has to stay alive until the export is done.
        for (const QString &title : selected) {
            TreeSpot *spot = spotTitled(*source, title);
            QVERIFY(spot);
            options.selectedSpots.push_back(spot);
        }
        // Supplies the document title: the head must show the file name without directory and
        // suffix. The test never creates a file at this path.
        options.documentPath = m_dir.filePath(QStringLiteral("Pl\u00e4ne.qrx"));
        const QString path = m_dir.filePath(QStringLiteral("\u00e9xport %1.opml").arg(++m_files));
        QString error;
        QVERIFY2(Opml::exportOpml(*source, options, path, &error), qPrintable(error));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(text.contains("<opml version=\"2.0\">"));
        QVERIFY(text.contains(QStringLiteral("<title>Pl\u00e4ne</title>")));
        // Matches a date such as "Mon, 01 Jan 2024 10:00:00 GMT" with a two-digit day; the final <
        // ensures that nothing follows GMT inside the element.
        const QRegularExpression rfc822(
            "<dateCreated>[A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT<");
        QVERIFY2(rfc822.match(text).hasMatch(), qPrintable(text));

        const std::unique_ptr<TreeStructure> back = Opml::importOpml(path, &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(outline(*back), expected);
        // The branch scope exports Child and Grand alone, so Top is checked only where it came
        // back. Link is expected among its fields although the sample has no link.
        if (const TreeNode *top = nodeTitled(*back, topTitle)) {
            QCOMPARE(top->data.value("Note"), plainTextToHtml(topNote));
            // fields repeating the title and the note add nothing
            QCOMPARE(top->formatRef->fieldNames(), (QStringList{"Name", "Note", "Link"}));
        }
        // Grand is part of the export in all three scopes and can be required unconditionally.
        const TreeNode *grand = nodeTitled(*back, "Grand");
        QVERIFY(grand);
        QCOMPARE(grand->data.value("Note"), plainTextToHtml("deep note"));
    }

    // pandoc's OPML reader makes a heading of each outline, one level per
    // nesting, and the note its text.
    void pandocReadsExport()
    {
        if (PandocOutline::pandocPath().isEmpty())
            QSKIP("pandoc is not installed");
        const std::unique_ptr<TreeStructure> source = sampleDocument();
        const QString path = m_dir.filePath(QStringLiteral("p\u00e4ndoc.opml"));
        QString error;
        QVERIFY2(Opml::exportOpml(*source, ExportOptions(), path, &error), qPrintable(error));
        // An empty list means that reading failed, with the reason in error. The result is
        // compared with the source tree and not with a reimport, so a mistake shared by our reader
        // and writer would still show.
        const QStringList read = PandocOutline::read(path, "opml", &error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        QCOMPARE(read, outline(*source));
    }

    void refusals_data()
    {
        // The reason column is a fragment that the error message must contain, not the full
        // message.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><rss version=\"2.0\">"
                                                 "<channel><title>x</title></channel></rss>")
                                   << "not an OPML";
        QTest::newRow("no body") << QByteArray("<opml version=\"2.0\"><head/></opml>") << "no body";
        QTest::newRow("empty body")
            << QByteArray("<opml version=\"2.0\"><body></body></opml>") << "no outlines";
        // The outline element is still open when body closes. The fragment ends in "(line" so that
        // a position is required in the message.
        QTest::newRow("broken") << QByteArray("<opml version=\"2.0\"><body>\n"
                                              "<outline text=\"a\">\n</body></opml>")
                                << "not valid XML (line";
        QTest::newRow("not XML") << QByteArray("just some text\n") << "not valid XML";
        // Expanding b would give 8 times 8, or 64 characters. Even this small amount must be
        // refused, with a message that speaks of entities.
        QTest::newRow("declared entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE opml [<!ENTITY a \"aaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                          "<opml version=\"2.0\"><body><outline text=\"&b;\"/></body></opml>")
            << "entities";
    }

    void refusals()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!Opml::importOpml(write(file), &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // Code that recursed once per level could exhaust the stack at this depth, so the test itself
    // walks down with a loop. The tree must also be destroyed at this depth when the test ends.
    void deepNesting()
    {
        const int depth = 100000;
        // There are depth - 1 opened outlines plus the self-closing one at the bottom: 99999 + 1
        // gives 100000 levels.
        const QByteArray file = QByteArray("<opml version=\"2.0\"><body>")
                                + QByteArray("<outline text=\"n\">").repeated(depth - 1)
                                + QByteArray("<outline text=\"bottom\"/>")
                                + QByteArray("</outline>").repeated(depth - 1)
                                + QByteArray("</body></opml>");
        QString error;
        const std::unique_ptr<TreeStructure> structure = Opml::importOpml(write(file), &error);
        QVERIFY2(structure, qPrintable(error));
        QCOMPARE(int(structure->childList.size()), 1);
        const TreeNode *node = structure->childList.front();
        // Counting starts at one because node already stands on the first level.
        int levels = 1;
        while (!node->childList.empty()) {
            QCOMPARE(int(node->childList.size()), 1);
            node = node->childList.front();
            ++levels;
        }
        QCOMPARE(levels, depth);
        QCOMPARE(node->title(), QString("bottom"));
    }

    void unwritableCharacterWritesNothing()
    {
        const std::unique_ptr<TreeStructure> source = sampleDocument();
        TreeNode *second = nodeTitled(*source, "Second");
        QVERIFY(second);
        // XML 1.0 does not allow U+0001 even as a character reference, so there is no way to
        // escape it and the export has to fail.
        second->data.insert("Name", QStringLiteral("bad \u0001 char"));
        const QString path = m_dir.filePath(QStringLiteral("\u00e4lter.opml"));
        {
            // The inner block closes the file, so the old content is on disk before the export
            // starts.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        QString error;
        QVERIFY(!Opml::exportOpml(*source, ExportOptions(), path, &error));
        QVERIFY2(error.contains("U+0001"), qPrintable(error));
        // Finding the old bytes shows that the failed export neither truncated nor replaced the
        // file.
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old content"));
    }
};

QTEST_MAIN(TestOpml)
#include "tst_opml.moc"

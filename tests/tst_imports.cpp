/*
 * Calls ImportControl directly in the test process and compares the trees it builds. Input bytes
 * are written to a new file in the shared environment's root, an importer is made for that path,
 * and either runImport or one method for a single format returns a TreeStructure, or null on
 * failure. After a failure readFailed tells an unreadable file from badly formed content, and
 * errorMessage holds the detail, if there is one. Trees are compared through outline, which gives
 * one string per node with two spaces of indentation for each level.
 */
#include <QtTest>

#include "app/globalref.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/importcontrol.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "treeoutline.h"

namespace {

// An unknown name falls back to the text-lines import and not to an error, so a misspelt method in
// a data row shows up as an unexpected tree.
ImportMethod methodNamed(const QString &name)
{
    const ImportMethodInfo *info = ImportControl::methodByBatchName(name);
    return info ? info->method : ImportMethod::TextLines;
}

} // namespace

class TestImports : public QObject
{
    Q_OBJECT

private:
    // One environment serves all test functions of the class, so files from earlier tests stay in
    // its root while later ones run.
    ProgramEnv m_env;
    // Numbers the files so that each call of write gets a path of its own; importers made in one
    // test never share an input.
    int m_files = 0;

    // The file object closes at the end of the function, so the bytes are on disk before an
    // importer opens the path. The name contains a non-ASCII letter on purpose. If the file cannot
    // be opened the path is returned all the same, and the import then fails as unreadable.
    QString write(const QByteArray &bytes, const QString &suffix = ".txt")
    {
        const QString path = m_env.root.filePath(QString("ïmport %1%2").arg(++m_files).arg(suffix));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

private slots:
    // Qt Test calls this once, ahead of all other test functions, so the encoding set here holds
    // for each of them. unreadableFiles depends on it: its bytes are invalid in UTF-8 but would
    // decode in a single-byte encoding such as Latin-1.
    void initTestCase()
    {
        m_env.useInThisProcess();
        // the tests' files are UTF-8, whatever the machine's locale
        globalref::localTextEncoding = "UTF-8";
    }

    void correctFieldName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("corrected");
        // Outer spaces are trimmed, inner ones become underscores, and an X goes in front when the
        // first character may not start a name: " 2nd price " becomes "2nd_price" and then
        // "X2nd_price". The following rows show that a leading underscore, a leading "XML" and an
        // empty name get the X as well.
        QTest::newRow("leading digit, spaces") << " 2nd price "
                                               << "X2nd_price";
        QTest::newRow("xml prefix") << "XMLdata"
                                    << "XXMLdata";
        QTest::newRow("slash") << "a/b"
                               << "a_b";
        QTest::newRow("empty") << "  "
                               << "X";
        QTest::newRow("any script") << "prix_été-1.5"
                                    << "prix_été-1.5";
        QTest::newRow("underscore first") << "_id"
                                          << "X_id";
        // This letter takes two QChar units in a QString, so code that tests single units would
        // not see a letter and would alter the name. The literal is split because the digit 1
        // would otherwise be read as part of the hexadecimal escape.
        QTest::newRow("letter beyond the basic plane") << QString::fromUtf8("\xf0\x9d\x92\x9c"
                                                                            "1")
                                                       << QString::fromUtf8("\xf0\x9d\x92\x9c"
                                                                            "1");
    }

    void correctFieldName()
    {
        QFETCH(QString, name);
        QFETCH(QString, corrected);
        QCOMPARE(ImportControl::correctFieldName(name), corrected);
    }

    // Each import of a small file: the tree it makes, or the failure and its detail.
    void imports_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("tree"); // empty when the import fails
        QTest::addColumn<QString>("detail");   // the failure's detail

        // The third line has a space in front of its two tabs and still counts as level 2; the
        // blank line makes no node.
        QTest::newRow("tabs: levels 0 1 2 0")
            << "tabbed-text" << QByteArray("a\n\tb\n \t\tc\n\nd\n")
            << QStringList{"a", "  b", "    c", "d"} << "";
        QTest::newRow("tabs: CRLF")
            << "tabbed-text" << QByteArray("a\r\n\tb\r\n") << QStringList{"a", "  b"} << "";
        QTest::newRow("tabs: first line indented")
            << "tabbed-text" << QByteArray("\ta\nb\n") << QStringList{} << "";
        QTest::newRow("tabs: levels 0 2")
            << "tabbed-text" << QByteArray("a\n\t\tb\n") << QStringList{} << "";
        // Input with nothing but blank lines is a failure, not an empty tree. The detail stays
        // empty, as in the other failing rows for tabbed text.
        QTest::newRow("tabs: nothing")
            << "tabbed-text" << QByteArray("\n  \n") << QStringList{} << "";

        // The last record has two entries for three columns. Too few are accepted, whereas the
        // next row shows that too many are refused.
        QTest::newRow("csv levels")
            << "table-csv-levels" << QByteArray("Level,Name,2nd\n0,a,b\n1,c\n")
            << QStringList{"a", "  c"} << "";
        QTest::newRow("csv levels: too many entries")
            << "table-csv-levels" << QByteArray("Level,Name,2nd\n0,a,b,c\n") << QStringList{}
            << "Too many entries on Line 2";
        QTest::newRow("csv levels: level not a number")
            << "table-csv-levels" << QByteArray("L,Name\n0,a\nx,b\n") << QStringList{}
            << "Invalid level number on line 3";
        QTest::newRow("csv levels: level trimmed")
            << "table-csv-levels" << QByteArray("L,Name\n 0 ,a\n1 ,b\n") << QStringList{"a", "  b"}
            << "";
        QTest::newRow("csv levels: 0 then 2")
            << "table-csv-levels" << QByteArray("L,Name\n0,a\n2,b\n") << QStringList{}
            << "Invalid level structure";
        QTest::newRow("csv levels: negative level")
            << "table-csv-levels" << QByteArray("L,Name\n-1,a\n") << QStringList{}
            << "Invalid level structure";
        QTest::newRow("csv levels: unclosed quote")
            << "table-csv-levels" << QByteArray("L,Name\n0,\"a\n") << QStringList{}
            << "Bad CSV format on Line 2";
        // With a level column, a header without records fails. The plain table further down
        // succeeds with the same kind of input, because it always has its "Main" root to return.
        QTest::newRow("csv levels: header only")
            << "table-csv-levels" << QByteArray("L,Name\n") << QStringList{} << "";

        // Inside quotes a doubled quote stands for one, and commas and line ends belong to the
        // entry: the first field reads a, "b". The line end in the second field does not start a
        // new record, and the blank line before c is skipped.
        QTest::newRow("csv: quotes, comma and line end inside")
            << "table-csv" << QByteArray("Name,Note\n\"a, \"\"b\"\"\",\"x\ny\"\n\nc\n")
            << QStringList{"Main", "  a, \"b\"", "  c"} << "";
        QTest::newRow("csv: no records")
            << "table-csv" << QByteArray("Name,Note\n") << QStringList{"Main"} << "";
        QTest::newRow("csv: too many") << "table-csv" << QByteArray("Name\na,b\n") << QStringList{}
                                       << "Too many entries on Line 2";
        QTest::newRow("tab table")
            << "table-tabbed" << QByteArray("Name\tNote\r\na\tb\r\n\r\nc\r\n")
            << QStringList{"Main", "  a", "  c"} << "";
        QTest::newRow("tab table: lone carriage returns")
            << "table-tabbed" << QByteArray("Name\ra\rb") << QStringList{"Main", "  a", "  b"}
            << "";
        QTest::newRow("tab table: too many, blank lines counted")
            << "table-tabbed" << QByteArray("Name\n\na\tb\n") << QStringList{}
            << "Too many entries on Line 3";

        // stored as it stands: the markup is live, so the title shows "two"
        QTest::newRow("lines") << "text-lines" << QByteArray(" one \n\ntwo <b>\n")
                               << QStringList{"one", "two"} << "";
        // A single line feed stays inside its paragraph, and a run of three separates just as two
        // do, without an empty paragraph between.
        QTest::newRow("paragraphs, three line feeds")
            << "text-para" << QByteArray("one\nstill one\n\n\ntwo\n")
            << QStringList{"one\nstill one", "two"} << "";
        // A line holding only spaces does not separate paragraphs; only an empty one does. So
        // "two" and "three" stay in one node, with the spaces kept between them.
        QTest::newRow("paragraphs, CRLF")
            << "text-para" << QByteArray("one\r\n\r\ntwo\r\n  \r\nthree")
            << QStringList{"one", "two\n  \nthree"} << "";
    }

    void imports()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, tree);
        QFETCH(QString, detail);
        // The suffix follows the method, so files for both CSV imports end in .csv and all others
        // in .txt.
        ImportControl importer(write(content, method.startsWith("table-csv") ? ".csv" : ".txt"));
        std::unique_ptr<TreeStructure> structure = importer.runImport(methodNamed(method));
        // Holds for the failing rows too: their files can be read and decoded, and it is the
        // content that is refused.
        QVERIFY(!importer.readFailed);
        if (tree.isEmpty()) {
            QVERIFY(!structure);
            QCOMPARE(importer.errorMessage, detail);
            return;
        }
        QVERIFY(structure);
        QCOMPARE(outline(*structure), tree);
        // every node is in the dictionary and has its place in the tree
        int count = 0;
        // The outline covers nodes reachable from the top. Comparing the dictionary's count with
        // it catches nodes that were registered and then left outside the tree.
        for (TreeNode *node : structure->nodeDict) {
            QVERIFY(!node->spotRefs.isEmpty());
            ++count;
        }
        QCOMPARE(count, tree.size());
    }

    // The Level column sets the depth and becomes no field. The other headers are corrected first
    // and then made distinct: both "2nd" columns become X2nd, so the later one gets "_1". "name"
    // also gets a suffix although it differs from "Name" in case, so names are compared without
    // regard to case.
    void csvFieldsAndTypes()
    {
        ImportControl importer(write("Level,Name,2nd,name,2nd\n0,a,b,c,d\n1,e\n", ".csv"));
        std::unique_ptr<TreeStructure> structure = importer.importTableCsvLevels();
        QVERIFY(structure);
        const NodeFormat *table = structure->treeFormats->formatByName("TABLE");
        QVERIFY(table);
        // equal names once corrected stay apart: no column is lost
        QCOMPARE(table->fieldNames(), QStringList({"Name", "X2nd", "name_1", "X2nd_1"}));
        QCOMPARE(table->getTitleLine(), QString("{*Name*}"));
        TreeNode *top = structure->childList.front();
        QCOMPARE(top->data.value("X2nd"), QString("b"));
        QCOMPARE(top->data.value("name_1"), QString("c"));
        QCOMPARE(top->data.value("X2nd_1"), QString("d"));
        // a missing entry leaves its field unset
        QVERIFY(!top->childList.front()->data.contains("X2nd"));
        // The imported tree uses the TABLE type, and the default type must not be left behind
        // unused in the document.
        QVERIFY(!structure->treeFormats->formatByName(TreeFormats::defaultTypeName()));
    }

    void unreadableFiles()
    {
        ImportControl missing(m_env.root.filePath("nöne.txt"));
        QVERIFY(!missing.importTextLines());
        QVERIFY(missing.readFailed);
        // bytes the local encoding cannot decode are not imported as garbage
        ImportControl bad(write(QByteArray("ok\n\xff\xfe bad\n")));
        QVERIFY(!bad.importTextLines());
        QVERIFY(bad.readFailed);
    }

    // A 200,000-level outline loads without recursion, from a level column
    // and from nested elements.
    void deepOutline()
    {
        constexpr int depth = 200000;
        // appended, not built with +=, which would size the text anew each time
        QByteArray csv = "Level,Name\n";
        for (int level = 0; level < depth; ++level)
            csv.append(QByteArray::number(level)).append(",n\n");
        // Written without an outer root, so that the first n element is the root and the tree has
        // exactly depth levels.
        const QByteArray xml
            = QByteArray("<n>").repeated(depth) + QByteArray("</n>").repeated(depth);
        // Follows first children in a loop, since a recursive walk could exhaust the stack at this
        // depth. The count equals depth only if the nodes form one unbroken chain.
        const auto levels = [](const TreeStructure &structure) {
            int count = 0;
            for (const TreeNode *node = structure.childList.front(); node;
                 node = node->childList.empty() ? nullptr : node->childList.front())
                ++count;
            return count;
        };
        ImportControl table(write(csv, ".csv"));
        std::unique_ptr<TreeStructure> structure = table.importTableCsvLevels();
        QVERIFY(structure);
        QCOMPARE(levels(*structure), depth);
        ImportControl elements(write(xml, ".xml"));
        // The assignment destroys the tree from the CSV import, so freeing a structure of 200,000
        // levels is exercised here as well.
        structure = elements.importXml();
        // the reader may refuse such nesting; it must not crash either way
        if (structure)
            QCOMPARE(levels(*structure), depth);
    }

    void treepad_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("tree");
        const QByteArray head = "<Treepad version 3.0>\n";
        // Builds one node record in the order the importer expects: title, level number, then text
        // up to the end marker. The records are simply joined behind the head, and their level
        // numbers alone decide the nesting.
        const auto node
            = [](const QByteArray &title, int level, const QByteArray &text) -> QByteArray {
            return "dt=Text\n<node>\n" + title + "\n" + QByteArray::number(level) + "\n" + text
                   + "\n<end node> 5P9i0s8y19Z\n";
        };
        QTest::newRow("levels 0 1 2 1")
            << head + node("root", 0, "") + node("a", 1, "x") + node("a1", 2, "") + node("b", 1, "")
            << QStringList{"root", "  a", "    a1", "  b"};
        QTest::newRow("a later top node is kept")
            << head + node("one", 0, "") + node("two", 0, "") << QStringList{"one", "two"};
        // A list without entries means the import must return null; the test function has no other
        // sign for failure.
        QTest::newRow("first node not at level 0") << head + node("a", 1, "") << QStringList{};
        // The level stands on a line of its own, and "\n0\n" occurs once in the record, so the
        // replacement changes the level and leaves the 0 in the end marker alone.
        QTest::newRow("level not a number")
            << head + QByteArray(node("a", 0, "")).replace("\n0\n", "\nx\n") << QStringList{};
        QTest::newRow("no nodes") << head << QStringList{};
    }

    void treepad()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, tree);
        ImportControl importer(write(content, ".hjt"));
        std::unique_ptr<TreeStructure> structure = importer.importTreePad();
        QCOMPARE(bool(structure), !tree.isEmpty());
        if (structure)
            QCOMPARE(outline(*structure), tree);
    }

    // Plain text from the other formats never becomes markup.
    void plainTextIsEscaped()
    {
        ImportControl pad(write("<Treepad version 3.0>\ndt=Text\n<node>\nTom & <Jerry>\n0\n"
                                "a <script>x</script>\nline 2\n<end node> 5P9i0s8y19Z\n",
                                ".hjt"));
        std::unique_ptr<TreeStructure> structure = pad.importTreePad();
        QVERIFY(structure);
        TreeNode *node = structure->childList.front();
        QCOMPARE(node->data.value("Name"), QString("Tom &amp; &lt;Jerry&gt;"));
        // Line feeds in the text stay as they are. The generic XML import differs in this and
        // turns a line end into "<br />", as genericXml checks.
        QCOMPARE(node->data.value("Text"), QString("a &lt;script&gt;x&lt;/script&gt;\nline 2"));

        // The first address is set in single quotes so that it can contain double ones. The second
        // title is escaped twice in the file: it is decoded once to "Tom &amp; Jerry" and then
        // escaped again for storage, which gives "Tom &amp;amp; Jerry". Storing the decoded form
        // directly would show a bare "&" where the bookmark had "&amp;".
        ImportControl marks(write(
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
            "<DL><p>\n<DT><A HREF='https://e.org/?q=\"x\"&amp;b=1'>a &lt;b&gt; c</A>\n"
            "<DT><A HREF=\"https://t.org/\">Tom &amp;amp; Jerry</A>\n</DL>\n",
            ".html"));
        structure = marks.importMozilla();
        QVERIFY(structure);
        TreeNode *root = structure->childList.front();
        QCOMPARE(root->childList.size(), std::size_t(2));
        QCOMPARE(root->childList[0]->data.value("Name"), QString("a &lt;b&gt; c"));
        QCOMPARE(root->childList[1]->data.value("Name"), QString("Tom &amp;amp; Jerry"));
        const QString link = root->childList[0]->data.value("Link");
        // a quote cannot end the address early; "&" stays as links keep it
        QCOMPARE(link, QString("<a href=\"https://e.org/?q=&quot;x&quot;&b=1\">"
                               "https://e.org/?q=\"x\"&amp;b=1</a>"));
    }

    // The H1 text names the root, an H3 opens a folder whose list follows it, and an HR becomes a
    // node of its own with a row of dashes as title.
    void bookmarks()
    {
        ImportControl marks(
            write("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
                  "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Menü</H1>\n"
                  "<DL><p>\n    <DT><H3 ADD_DATE=\"1\">Tools</H3>\n    <DL><p>\n"
                  "        <DT><A HREF=\"https://search.example/\" ADD_DATE=\"2\">Search</A>\n"
                  "    </DL><p>\n    <HR>\n    <DT><A HREF=\"https://x.example/\">X</A>\n</DL>\n",
                  ".html"));
        std::unique_ptr<TreeStructure> structure = marks.importMozilla();
        QVERIFY(structure);
        QCOMPARE(outline(*structure),
                 QStringList({"Menü", "  Tools", "    Search", "  ------------------", "  X"}));
        TreeNode *search = structure->childList.front()->childList.front()->childList.front();
        QCOMPARE(search->formatRef->name, QString("BOOKMARK"));
        QCOMPARE(search->data.value("Link"),
                 QString("<a href=\"https://search.example/\">https://search.example/</a>"));

        // an empty file is an empty list
        ImportControl empty(write("", ".html"));
        structure = empty.importMozilla();
        QVERIFY(structure);
        QCOMPARE(outline(*structure), QStringList{"Bookmarks"});

        // a bookmark outside any list
        ImportControl loose(write("<A HREF=\"x\">x</A>", ".html"));
        QVERIFY(!loose.importMozilla());
        QVERIFY(!loose.readFailed);
    }

    void xbel_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("tree");
        QTest::newRow("folders, bookmarks, separator")
            << QByteArray("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><title>All</title>"
                          "<folder><title>Tools</title><desc>skipped</desc>"
                          "<bookmark href=\" https://s.example/ \"><title>Search</title>"
                          "</bookmark></folder><separator/>"
                          "<bookmark href=\"\"><title>No link</title></bookmark></xbel>")
            << QStringList{"All", "  Tools", "    Search", "  ------------------", "  No link"};
        // The expected list holds one empty string and is therefore not empty: the import succeeds
        // and gives a single root without a title.
        QTest::newRow("only an empty root") << QByteArray("<xbel/>") << QStringList{""};
        QTest::newRow("not XML") << QByteArray("<xbel><folder></xbel>") << QStringList{};
    }

    void xbel()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, tree);
        ImportControl importer(write(content, ".xbel"));
        std::unique_ptr<TreeStructure> structure = importer.importXbel();
        QCOMPARE(bool(structure), !tree.isEmpty());
        if (!structure)
            return;
        QCOMPARE(outline(*structure), tree);
        // The link checks depend on the node's name, so they take effect in the row that has such
        // nodes and are passed over in the others. The spaces around the address are trimmed, and
        // an empty address leaves the Link field unset, not set to an empty anchor.
        for (TreeNode *node : structure->nodeDict) {
            if (node->data.value("Name") == "Search")
                QCOMPARE(node->data.value("Link"),
                         QString("<a href=\"https://s.example/\">https://s.example/</a>"));
            if (node->data.value("Name") == "No link")
                QVERIFY(!node->data.contains("Link"));
        }
    }

    // Each tag becomes a node type and its attributes become fields. An element with text of its
    // own gets Element_Data as first field and as its title; one without, like shelf, uses its tag
    // name as title and lists its attributes in the output.
    void genericXml()
    {
        ImportControl importer(write(
            "<?xml version=\"1.0\"?><library a:b=\"1\" a_b=\"2\" xmlns:a=\"urn:a\">"
            "<book id=\"7\" name=\"Emma\">Jane &amp; <i>co</i></book><shelf n=\"s\"/></library>",
            ".xml"));
        std::unique_ptr<TreeStructure> structure = importer.importXml();
        QVERIFY(structure);
        const TreeFormats &formats = *structure->treeFormats;
        const NodeFormat *book = formats.formatByName("book");
        QVERIFY(book);
        QCOMPARE(book->fieldNames(), QStringList({"Element_Data", "id", "name"}));
        QCOMPARE(book->getTitleLine(), QString("{*Element_Data*}"));
        QCOMPARE(book->getOutputLines(), QStringList{"{*Element_Data*}"});
        const NodeFormat *shelf = formats.formatByName("shelf");
        QCOMPARE(shelf->getTitleLine(), QString("shelf"));
        QCOMPARE(shelf->getOutputLines(), QStringList{"n=\"{*n*}\""});
        // attribute names equal once corrected stay apart
        QCOMPARE(formats.formatByName("library")->fieldNames(), QStringList({"a_b", "a_b_1"}));
        TreeNode *bookNode = structure->childList.front()->childList.front();
        // Only the text in front of the nested element belongs to book, with its trailing space
        // trimmed; the i element becomes a child node.
        QCOMPARE(bookNode->data.value("Element_Data"), QString("Jane &amp;"));
        QCOMPARE(bookNode->childList.front()->formatRef->name, QString("i"));

        // attribute values are plain text too; a line end is a break
        ImportControl plain(write("<note by=\"a &amp;lt;b&gt;\">one\ntwo</note>", ".xml"));
        structure = plain.importXml();
        QVERIFY(structure);
        TreeNode *note = structure->childList.front();
        QCOMPARE(note->data.value("by"), QString("a &amp;lt;b&gt;"));
        QCOMPARE(note->data.value("Element_Data"), QString("one<br />two"));

        // a tag with the file-information type's name is renamed, so the
        // document reads back
        ImportControl reserved(write("<INT_QX_FILE_DATA_FORM a=\"1\"/>", ".xml"));
        structure = reserved.importXml();
        QVERIFY(structure);
        // The round trip below shows why the name matters: written under the reserved name, the
        // node's type could be taken for the document's own file information on reading.
        QCOMPARE(structure->childList.front()->formatRef->name, QString("INT_QX_FILE_DATA_FORM_1"));
        const DocumentReadResult again
            = DocumentFile::readBytes(DocumentFile::toText(*structure, DocumentExtras(), 0));
        QVERIFY2(again.structure, qPrintable(again.error));

        ImportControl broken(write("<a><b></a>", ".xml"));
        QVERIFY(!broken.importXml());
        QVERIFY(!broken.readFailed);
    }

    // An entity that expands to gigabytes is refused, quickly and in little memory.
    void entityBomb()
    {
        // Entity a is ten characters long and each later one names its predecessor ten times: b
        // gives 100, c gives 1000, and k, the eleventh, gives 10^11 characters from a text of
        // under 1 KB. The root element refers to k alone.
        QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">";
        char previous = 'a';
        for (char name = 'b'; name <= 'k'; ++name) {
            text += QByteArray("<!ENTITY ") + name + " \"";
            for (int i = 0; i < 10; ++i)
                text += QByteArray("&") + previous + ";";
            text += "\">";
            previous = name;
        }
        text += "]>\n<l>&k;</l>";
        for (const QString method : {"xml", "xbel"}) {
            ImportControl importer(write(text, ".xml"));
            // Both XML readers have to refuse it. Should a name here not be known, methodNamed
            // would choose the text-lines import, which returns a tree and so fails the check.
            QVERIFY(!importer.runImport(methodNamed(method)));
        }
    }
};

// The importers run inside this process, so it needs an application object; which kind this macro
// creates depends on the Qt modules the test is built with.
QTEST_MAIN(TestImports)
#include "tst_imports.moc"

/*
 * Runs the exports on small documents, mostly built in memory, and compares the files they write
 * with expected text. The usual path is typedDocument for the JSON text, read to turn it into a
 * tree, an export call that writes into a temporary directory, and fileText to load the result.
 * Two later tests start the program itself through ProgramEnv and check exit codes and messages as
 * well as files. Where an import exists for a format, the output is read back and its titles are
 * compared instead of its raw text. One test compares the tree with what the live page's own
 * script makes of the same document.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "io/htmlexport.h"
#include "io/importcontrol.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "testutil.h"

namespace {

// Two types: ITEM (Name, Price) and NOTE (Name, Note). Nodes are
// "id|TYPE|Name|value|child1,child2"; the value is the Price or the Note.
QByteArray typedDocument(const QStringList &nodes, const QStringList &topNodes)
{
    // The text is one JSON object put together by hand: the two formats and the opening of the
    // node array here, then the node records, then the closing with the top nodes. NOTE has two
    // output lines and ITEM one, so a NOTE's text reaches the exported pages while a Price appears
    // only in exports that work by field.
    QByteArray text = "{\"formats\": [{\"formatname\": \"ITEM\", \"fields\": [{\"fieldname\": "
                      "\"Name\", \"fieldtype\": \"Text\"}, {\"fieldname\": \"Price\", "
                      "\"fieldtype\": \"Text\"}], \"titleline\": \"{*Name*}\", \"outputlines\": "
                      "[\"{*Name*}\"], \"spacebetween\": false}, {\"formatname\": \"NOTE\", "
                      "\"fields\": [{\"fieldname\": \"Name\", \"fieldtype\": \"Text\"}, "
                      "{\"fieldname\": \"Note\", \"fieldtype\": \"Text\"}], \"titleline\": "
                      "\"{*Name*}\", \"outputlines\": [\"{*Name*}\", \"{*Note*}\"], "
                      "\"spacebetween\": false}], \"nodes\": [";
    QStringList records;
    for (const QString &entry : nodes) {
        // The first three parts must be present because they are read by index. Value and children
        // are read with value(), which gives an empty string when they are missing, so "d|ITEM|D"
        // is a node with an empty Price and no children.
        const QStringList parts = entry.split(QLatin1Char('|'));
        QStringList children;
        // Splitting an empty string would otherwise yield one empty part, and a leaf would get a
        // child with the uid "".
        for (const QString &child : parts.value(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
            children.append(QLatin1Char('"') + child + QLatin1Char('"'));
        // A type other than ITEM gets its value stored under Note.
        const QString second
            = parts[1] == QLatin1String("ITEM") ? QStringLiteral("Price") : QStringLiteral("Note");
        QString value = parts.value(3);
        // Quotes in a value would end the JSON string early, so href="#b" is written as
        // href=\"#b\". Names and ids get no such escaping and must not contain quotes or
        // backslashes.
        value.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        // The six strings go into a single arg() call, which replaces the markers in one pass.
        // With chained calls a "%2" inside a title or note would be taken for a marker.
        records.append(
            QStringLiteral("{\"uid\": \"%1\", \"format\": \"%2\", \"data\": {\"Name\": "
                           "\"%3\", \"%4\": \"%5\"}, \"children\": [%6]}")
                .arg(parts[0], parts[1], parts[2], second, value, children.join(QLatin1Char(','))));
    }
    // The outer quotes are part of the fixed text and the separator supplies the inner ones, so
    // {"a", "b"} becomes ["a", "b"]. At least one top node is needed, as an empty list would leave
    // one empty id.
    text += records.join(QLatin1Char(',')).toUtf8() + "], \"properties\": {\"topnodes\": [\""
            + topNodes.join(QStringLiteral("\", \"")).toUtf8() + "\"]}}";
    return text;
}

// Parses the text and hands ownership of the tree to the caller. Spots taken from the tree are
// plain pointers into it, so the returned pointer has to outlive them.
std::unique_ptr<TreeStructure> read(const QByteArray &text)
{
    DocumentReadResult result = DocumentFile::readBytes(text);
    // A document that cannot be read is a mistake in the test data, so the run is aborted with the
    // reader's message. QVERIFY is no use here, since it returns without a value and this function
    // has a result.
    if (!result.structure)
        qFatal("not a document: %s", qPrintable(result.error));
    // The structure is a member of a local object, not a local variable itself, so it is not moved
    // implicitly and the unique pointer needs the explicit move.
    return std::move(result.structure);
}

// Gives the first spot of each node, in the order of the ids and not in tree order. The ids must
// exist in the document, since the looked-up node is used without a check.
std::vector<TreeSpot *> spotsOf(const TreeStructure &structure, const QStringList &ids)
{
    std::vector<TreeSpot *> spots;
    for (const QString &id : ids)
        spots.push_back(structure.nodeDict.value(id)->spotByNumber(0));
    return spots;
}

QString fileText(const QString &path)
{
    QFile file(path);
    // The path is returned as text so that a failed comparison shows which file was not written,
    // where an empty string would look like an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    // The file is opened without the text flag, so line ends arrive unchanged. The CSV checks
    // depend on this to tell \r\n from \n.
    return QString::fromUtf8(file.readAll());
}

// The source directory is a macro that must expand to a string literal, because it is joined to
// the path at compile time.
QString templateDir()
{
    return QStringLiteral(QUARRIX_SOURCE_DIR "/data/templates/exports");
}

} // namespace

// Qt Test calls the private slots as tests and runs a slot once per row of the slot with the same
// name and the ending _data. The tests write into temporary directories of their own and do not
// depend on one another's order; what they share is the HOME directory set at the start.
class TestHtmlExport : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so code that looks up HOME, here or in a child process that
    // inherits the environment, finds the temporary directory and not the user's own.
    void initTestCase() { qputenv("HOME", m_home.path().toLocal8Bit()); }

    // A row holds titles that are named one after the other as pages of one directory, and the
    // names expected for them. Spaces become underscores and other punctuation is dropped.
    void pageNames_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("names");
        // Names have at most 32 characters. "Shopping list for the big family" is exactly 32 long
        // and the next character is a space, so the title is cut there.
        QTest::newRow("long title cut at a space")
            << QStringList{"Shopping list for the big family weekend trip"}
            << QStringList{"Shopping_list_for_the_big_family"};
        // A name must not begin with a digit, hence the "id_" in front.
        QTest::newRow("leading digit") << QStringList{"2019 plans"} << QStringList{"id_2019_plans"};
        // Nothing is left once the punctuation is dropped, and "id" stands in for the empty name.
        QTest::newRow("only punctuation") << QStringList{"?!."} << QStringList{"id"};
        QTest::newRow("siblings of one name")
            << QStringList{"Notes", "Notes", "Notes"} << QStringList{"Notes", "Notes_1", "Notes_2"};
        // The title has 36 characters and no space, so it is cut hard after 32: 26 letters and the
        // digits 0 to 5.
        QTest::newRow("no space to cut at") << QStringList{"Abcdefghijklmnopqrstuvwxyz0123456789"}
                                            << QStringList{"Abcdefghijklmnopqrstuvwxyz012345"};
        // Both spaces around the dropped ampersand survive as underscores, which gives two in a
        // row.
        QTest::newRow("non-ASCII letters dropped")
            << QStringList{"Äpfel & Birnen"} << QStringList{"pfel__Birnen"};
    }

    void pageNames()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, names);
        // One set serves the whole row, because a repeated title gets its number from the names
        // already taken: Notes, then Notes_1, then Notes_2. A fresh set per title would give Notes
        // three times.
        std::set<QString> taken;
        QStringList result;
        for (const QString &title : titles)
            result.append(HtmlExport::pageName(title, taken));
        QCOMPARE(result, names);
    }

    void singlePageInColumns()
    {
        // The name already holds an HTML entity. It has to come out as it went in; a second
        // escaping would give "&amp;amp;" and fail the check below.
        auto doc = read(typedDocument({"a|ITEM|Apfel &amp; Co|1", "b|ITEM|Birne|2"}, {"a", "b"}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.html"));
        ExportOptions options;
        options.includeRoot = true;
        options.numColumns = 3;
        QString error;
        QVERIFY2(HtmlExport::exportHtmlSingle(*doc, options, path, &error), qPrintable(error));
        const QStringList lines = fileText(path).split(QLatin1Char('\n'));
        // The head is compared line by line up to the first style rules. The title "notes" comes
        // from the file name, as the document has no node of that name.
        QCOMPARE(lines.mid(0, 8),
                 (QStringList{"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
                              "<html>", "<head>",
                              "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                              "charset=utf-8\">",
                              "<title>notes</title>", "<style type=\"text/css\"><!--",
                              "div {margin-left: 2em}", "td {padding: 10px}"}));
        const QString text = lines.join(QLatin1Char('\n'));
        // fewer items than columns: one column per item in one row
        QCOMPARE(text.count(QStringLiteral("</td><td>")), 1);
        QVERIFY(text.contains(QStringLiteral("Apfel &amp; Co")));
        QVERIFY(text.endsWith(QStringLiteral("</body>\n</html>\n")));
    }

    void navigationPane()
    {
        // The tree is Root with the children A and B, C below A, and D below C, so the nodes lie
        // on four levels.
        auto doc = read(typedDocument(
            {"r|ITEM|Root||a,b", "a|ITEM|A||c", "c|ITEM|C||d", "d|ITEM|D", "b|ITEM|B"}, {"r"}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("nav.html"));
        ExportOptions options;
        options.includeRoot = true;
        // The root counts as the first level: Root is 1, A and B are 2, C is 3. D would be 4 and
        // is left out of the pane.
        options.navPaneLevels = 3;
        QString error;
        QVERIFY2(HtmlExport::exportHtmlNavSingle(*doc, options, path, &error), qPrintable(error));
        const QString text = fileText(path);
        const int start = text.indexOf(QStringLiteral("<div id=\"sidebar\">"));
        const int end = text.indexOf(QStringLiteral("<div id=\"content\">"));
        // The cut runs from the sidebar's opening tag up to the content's, so the pane is compared
        // whole. A level is one nested div, opened after the parent's line and closed after its
        // last child, and a node whose children are left out opens none.
        QCOMPARE(text.mid(start, end - start),
                 QStringLiteral("<div id=\"sidebar\">\n"
                                "&bull; <a href=\"#r\">Root</a><br />\n<div>\n"
                                "&bull; <a href=\"#a\">A</a><br />\n<div>\n"
                                "&bull; <a href=\"#c\">C</a><br />\n</div>\n"
                                "&bull; <a href=\"#b\">B</a><br />\n</div>\n</div>\n"));
        // every listed node is a target in the content; D, past the levels, is not
        for (const char *id : {"r", "a", "c", "b"})
            QVERIFY2(text.contains(QStringLiteral("<a id=\"%1\" />").arg(QLatin1String(id))), id);
        // An anchor is written for nodes the pane can link to, so D has none although it lies in
        // the exported tree.
        QVERIFY(!text.contains(QStringLiteral("<a id=\"d\" />")));
    }

    // Exports one page per node. A node's children go into a folder named like its page, so the
    // files are Top.html, Top/Notes.html, Top/Notes_1.html and Top/Notes/Deep.html, and links have
    // to be rewritten according to the depth of the page.
    void linkedPages()
    {
        // The two nodes called Notes force a numbered file name, and the link from a to b shows
        // that links follow the number. The picture path is used at two depths, in a and in c.
        auto doc = read(typedDocument(
            {"r|NOTE|Top||a,b",
             "a|NOTE|Notes|see <a href=\"#b\">B</a> and <a href=\"pics/a.png\">pic</a>|c",
             "c|NOTE|Deep|<img src=\"pics/a.png\" /> <a href=\"https://example.org/x\">web</a>",
             "b|NOTE|Notes|second"},
            {"r"}));
        QTemporaryDir dir;
        // The folder name has a space and a non-ASCII letter, to show that such paths work as a
        // target.
        const QString out = dir.filePath(QStringLiteral("seiten ü"));
        QVERIFY(QDir().mkpath(out));
        ExportOptions options;
        QString error;
        QVERIFY2(HtmlExport::exportHtmlPages(*doc, options, out, &error), qPrintable(error));
        QVERIFY(fileText(QDir(out).filePath(QStringLiteral("default.css")))
                    .startsWith(QStringLiteral("#sidebar {\n   width: 16em;")));
        const QString top = fileText(QDir(out).filePath(QStringLiteral("Top.html")));
        QVERIFY(top.contains(QStringLiteral("href=\"default.css\"")));
        // The entries keep the plain title Notes while the file names differ, and the links lead
        // from Top.html down into the folder Top.
        QVERIFY(
            top.contains(QStringLiteral("&bull; <b>Top</b><br />\n<div>\n"
                                        "&bull; <a href=\"Top/Notes.html\">Notes</a><br />\n"
                                        "&bull; <a href=\"Top/Notes_1.html\">Notes</a><br />")));
        const QString notes = fileText(QDir(out).filePath(QStringLiteral("Top/Notes.html")));
        // Top/Notes.html lies one folder below the export directory, so the style sheet is one
        // step up.
        QVERIFY(notes.contains(QStringLiteral("href=\"../default.css\"")));
        // an internal link goes to the target's page, a relative one up to the export
        QVERIFY2(notes.contains(QStringLiteral("see <a href=\"Notes_1.html\">B</a>")),
                 qPrintable(notes));
        // Relative paths in the notes are meant from the export directory. The page in Top needs
        // "../" once, and Deep in Top/Notes needs it twice.
        QVERIFY(notes.contains(QStringLiteral("<a href=\"../pics/a.png\">pic</a>")));
        const QString deep = fileText(QDir(out).filePath(QStringLiteral("Top/Notes/Deep.html")));
        QVERIFY2(deep.contains(QStringLiteral("<img src=\"../../pics/a.png\" />")),
                 qPrintable(deep));
        // An address with a scheme does not depend on the page's place and stays unchanged.
        QVERIFY(deep.contains(QStringLiteral("href=\"https://example.org/x\"")));
        // the uncles are linked, the page's own entry is bold
        QVERIFY(deep.contains(QStringLiteral("&bull; <a href=\"../Notes.html\">Notes</a><br />\n"
                                             "<div>\n&bull; <b>Deep</b><br />\n</div>\n"
                                             "&bull; <a href=\"../Notes_1.html\">Notes</a>")));

        // several selected branches share a made root page
        QTemporaryDir second;
        // The branches a and b have no common page among themselves, so a page named Main is made
        // above them and theirs go into the folder Main. A new directory is used so that files of
        // the first export cannot satisfy the checks.
        options.scope = ExportOptions::Scope::SelectedBranches;
        options.selectedSpots = spotsOf(*doc, {"a", "b"});
        QVERIFY2(HtmlExport::exportHtmlPages(*doc, options, second.path(), &error),
                 qPrintable(error));
        QVERIFY(QFile::exists(second.filePath(QStringLiteral("Main.html"))));
        QVERIFY(QFile::exists(second.filePath(QStringLiteral("Main/Notes/Deep.html"))));
    }

    // Exports a table per node that has children, as index.html in a folder named after the node.
    // Shop lists Fruit and Bread, and Fruit has a table of its own with Apple in it.
    void dataTables()
    {
        auto doc = read(typedDocument(
            {"r|ITEM|Shop|0|a,b", "a|ITEM|Fruit|1,50|c", "c|ITEM|Apple|0.5", "b|ITEM|Bread|2"},
            {"r"}));
        QTemporaryDir dir;
        ExportOptions options;
        QString error;
        QVERIFY2(HtmlExport::exportHtmlTables(*doc, options, dir.path(), &error),
                 qPrintable(error));
        const QString top = fileText(dir.filePath(QStringLiteral("Shop/index.html")));
        QVERIFY(top.contains(QStringLiteral("<h1 align=\"center\">Shop</h1>")));
        QVERIFY(top.contains(QStringLiteral("<th><u>Name</u></th>\n<th><u>Price</u></th>")));
        // A child with children of its own links to its table, and the anchor before the link
        // carries the name of its folder.
        QVERIFY2(top.contains(QStringLiteral(
                     "<td><a id=\"Fruit\" /><a href=\"Fruit/index.html\">Fruit</a></td>")),
                 qPrintable(top));
        // Bread has no children, so its cell is plain text without a link and, as checked at the
        // end, no folder is made for it.
        QVERIFY(top.contains(QStringLiteral("<td><a id=\"Bread\" />Bread</td>")));
        const QString child = fileText(dir.filePath(QStringLiteral("Shop/Fruit/index.html")));
        QVERIFY(child.contains(
            QStringLiteral("<p align=\"center\">Parent: <a href=\"../index.html\">Shop</a></p>")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Shop/Bread"))));
    }

    void liveViewLinked()
    {
        QTemporaryDir root;
        const QString docs = root.filePath(QStringLiteral("docs"));
        const QString web = root.filePath(QStringLiteral("web"));
        QVERIFY(QDir().mkpath(docs) && QDir().mkpath(web));
        ExportOptions options;
        // No file is created at this path. The export works from the path alone and puts it into
        // the page for the script to load later.
        options.documentPath = QDir(docs).filePath(QStringLiteral("plan.qrrx"));
        QString error;
        QCOMPARE(HtmlExport::exportHtmlLiveLink(options, web, templateDir(), false, &error),
                 HtmlExport::LiveLinkResult::Written);
        const QString page = fileText(QDir(web).filePath(QStringLiteral("plan.html")));
        QVERIFY(page.contains(QStringLiteral("<title>plan</title>")));
        // The document's folder is stored relative to the page: from web to docs is "../docs". The
        // file name is kept apart from it, and its base name also names the page, plan.html.
        QVERIFY2(page.contains(QStringLiteral("\"../docs\"")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("\"plan.qrrx\"")));
        QVERIFY(QFile::exists(QDir(web).filePath(QStringLiteral("live_tree_export.js"))));
        QVERIFY(QFile::exists(QDir(web).filePath(QStringLiteral("live_tree_export.css"))));

        // an unsaved document, and missing templates
        options.documentPath.clear();
        QCOMPARE(HtmlExport::exportHtmlLiveLink(options, web, templateDir(), false, &error),
                 HtmlExport::LiveLinkResult::Failed);
        QCOMPARE(error, HtmlExport::unsavedDocumentText());
        // The document path is still empty here, so both conditions for a failure hold. The
        // message expected is the one about the templates, which means they are checked before the
        // path.
        QCOMPARE(HtmlExport::exportHtmlLiveLink(options, web, QString(), false, &error),
                 HtmlExport::LiveLinkResult::Failed);
        QCOMPARE(error, HtmlExport::templatesMissingText());
    }

    void liveViewEmbedded()
    {
        // The note contains a closing script tag. Written as it stands into the page, it would end
        // the data block in the middle of the JSON and start a script of its own.
        auto doc = read(typedDocument(
            {"a|NOTE|Äpfel|ends </script><script>alert(1)</script>|b", "b|NOTE|Birne|x"}, {"a"}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("baum.html"));
        ExportOptions options;
        QString error;
        QVERIFY2(HtmlExport::exportHtmlLiveSingle(*doc, options, path, templateDir(), &error),
                 qPrintable(error));
        const QString page = fileText(path);
        QVERIFY(page.contains(QStringLiteral("<title>baum</title>")));
        // The page has to work as a single file, so the script and the style sheet are inside it
        // and not linked.
        QVERIFY(!page.contains(QStringLiteral("script src=")));
        QVERIFY(!page.contains(QStringLiteral("alert(1)</script>")));
        QVERIFY(page.contains(QStringLiteral("<style>")));
        // the data after the application/json line parses and holds both nodes
        const int marker = page.indexOf(QStringLiteral("application/json"));
        // The JSON begins on the line after the script tag that names the type and runs to the
        // next closing tag. If the note's own closing tag were still there, the cut would be too
        // short and the parse below would fail.
        const int start = page.indexOf(QLatin1Char('\n'), marker) + 1;
        const int end = page.indexOf(QStringLiteral("</script>"), start);
        const QString data = page.mid(start, end - start);
        QVERIFY(!data.contains(QStringLiteral("Ä")));
        QVERIFY(data.contains(QStringLiteral("\\u00c4pfel")));
        QJsonParseError parseError;
        const QJsonDocument json = QJsonDocument::fromJson(data.toUtf8(), &parseError);
        QVERIFY2(json.isObject(), qPrintable(parseError.errorString() + data.left(300)));
        QCOMPARE(json.object().value(QStringLiteral("nodes")).toArray().size(), 2);

        // selected nodes: their records alone, without children, also when one
        // lies inside the other
        options.scope = ExportOptions::Scope::SelectedNodes;
        // The node b is a child of a. Were a exported with its branch, b would come in twice or a
        // would still name it as a child; the count of 2 and the empty child lists rule out both.
        options.selectedSpots = spotsOf(*doc, {"a", "b"});
        QVERIFY2(HtmlExport::exportHtmlLiveSingle(*doc, options, path, templateDir(), &error),
                 qPrintable(error));
        const QString single = fileText(path);
        const int from
            = single.indexOf(QLatin1Char('\n'), single.indexOf(QStringLiteral("application/json")))
              + 1;
        // A failed parse gives an empty object here, which shows up as a node count of 0 in the
        // comparison below.
        const QJsonObject selected
            = QJsonDocument::fromJson(
                  single.mid(from, single.indexOf(QStringLiteral("</script>"), from) - from)
                      .toUtf8())
                  .object();
        const QJsonArray nodes = selected.value(QStringLiteral("nodes")).toArray();
        QCOMPARE(nodes.size(), 2);
        for (const QJsonValue &node : nodes)
            QCOMPARE(node.toObject().value(QStringLiteral("children")).toArray().size(), 0);
    }

    // The page's script reads a document the way the program does: the same
    // titles in the same tree order.
    void liveViewScriptReadsDocuments_data()
    {
        // Rows name document files from the source tree, since these hold more types and fields
        // than typedDocument can build.
        QTest::addColumn<QString>("document");
        QTest::newRow("rich") << QStringLiteral(QUARRIX_TESTDATA "/rich.qrrx");
        QTest::newRow("sample") << QStringLiteral(QUARRIX_SOURCE_DIR
                                                  "/data/samples/10en_Features_Tour.qrrx");
        QTest::newRow("template") << QStringLiteral(QUARRIX_SOURCE_DIR
                                                    "/data/templates/30en_Contacts.qrrx");
    }

    void liveViewScriptReadsDocuments()
    {
        QFETCH(QString, document);
        // The script needs an interpreter outside the browser. Without one the row is skipped and
        // does not count as a failure.
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            QSKIP("Node.js is not installed");
        QVERIFY2(QFile::exists(document), qPrintable(document));
        QProcess process;
        // The checking script gets two arguments: the live view script under test, taken from the
        // templates directory, and the document it is to read.
        process.start(node, {QStringLiteral(QUARRIX_TESTDATA "/livetree_check.js"),
                             templateDir() + QStringLiteral("/live_tree_export.js"), document});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QStringList scriptTitles;
        for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
            // Lines that begin with "OUTPUT " are not titles and are left out of this comparison,
            // as is the empty part after the last line break.
            if (!line.isEmpty() && !line.startsWith(QStringLiteral("OUTPUT ")))
                scriptTitles.append(line);
        }
        QFile file(document);
        QVERIFY(file.open(QIODevice::ReadOnly));
        auto doc = read(file.readAll());
        QStringList titles;
        for (TreeSpot *top : doc->rootSpots()) {
            for (const auto &[spot, level] :
                 top->levelSpotDescendantGen([](const TreeSpot *) { return true; })) {
                // the page shows a title's line breaks as spaces
                titles.append(QString(level, '\t') + spot->nodeRef->title(spot).replace('\n', ' '));
            }
        }
        // Guards against a pass on two lists that are equal because both are empty or nearly so.
        QVERIFY(titles.size() > 3);
        QCOMPARE(scriptTitles, titles);
    }

    void textTables()
    {
        // Tea lies below Shop and not directly below List, which tells a table of children from
        // one of all descendants.
        auto doc = read(typedDocument(
            {"r|NOTE|List||a,b", "a|ITEM|Milk|1,20", "b|NOTE|Shop|open \"late\"|c", "c|ITEM|Tea|3"},
            {"r"}));
        QTemporaryDir dir;
        ExportOptions options;
        options.scope = ExportOptions::Scope::SelectedBranches;
        options.selectedSpots = spotsOf(*doc, {"r"});
        QString error;
        const QString csv = dir.filePath(QStringLiteral("kinder.csv"));
        QVERIFY2(TextExport::exportTextTableCsv(*doc, options, csv, &error), qPrintable(error));
        // The rows are the children of the selected node, without Tea. Columns come in the order
        // in which the types first bring them: Milk gives Name and Price, Shop adds Note. A field
        // is quoted when it holds a comma or a quote, with inner quotes doubled, and a field the
        // type lacks stays empty.
        QCOMPARE(fileText(csv), QStringLiteral("Name,Price,Note\r\nMilk,\"1,20\",\r\n"
                                               "Shop,,\"open \"\"late\"\"\"\r\n"));
        const QString tab = dir.filePath(QStringLiteral("kinder.txt"));
        QVERIFY(TextExport::exportTextTableTab(*doc, options, tab, &error));
        // With tabs as separators neither the comma nor the quotes need quoting, and lines end in
        // \n alone.
        QCOMPARE(fileText(tab),
                 QStringLiteral("Name\tPrice\tNote\nMilk\t1,20\t\nShop\t\topen \"late\"\n"));

        // descendants with levels read back by the level-column import
        options.scope = ExportOptions::Scope::EntireTree;
        options.includeRoot = true;
        const QString levels = dir.filePath(QStringLiteral("ebenen.csv"));
        QVERIFY(TextExport::exportTextTableMultiCsv(*doc, options, levels, &error));
        // Here List comes first and is a NOTE, so Note stands before Price, the reverse of the
        // table above. The level is the depth in the tree, with 0 for the top node.
        QCOMPARE(fileText(levels),
                 QStringLiteral("Level,Name,Note,Price\r\n0,List,,\r\n1,Milk,,\"1,20\"\r\n"
                                "1,Shop,\"open \"\"late\"\"\",\r\n2,Tea,,3\r\n"));
        ImportControl importer(levels);
        std::unique_ptr<TreeStructure> back = importer.runImport(ImportMethod::TableCsvLevels);
        QVERIFY2(back, qPrintable(importer.errorMessage));
        // One top node with two children shows that the level numbers were turned back into
        // nesting and not into a flat list.
        QCOMPARE(back->childList.size(), std::size_t(1));
        QCOMPARE(back->childList.front()->title(), QStringLiteral("List"));
        QCOMPARE(back->childList.front()->childList.size(), std::size_t(2));
    }

    void commandLine()
    {
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("läden.qrrx"));
        // The input has a non-ASCII file name, so the argument passed to the program must survive
        // its encoding.
        writeFile(in, typedDocument({"r|NOTE|List||a,b", "a|ITEM|Milk|1", "b|ITEM|Tea|3"}, {"r"}));
        const QString pages = env.root.filePath(QStringLiteral("seiten"));
        auto result = env.run({"--export", "html-pages", "--output", pages, in});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(QFile::exists(QDir(pages).filePath(QStringLiteral("List/Milk.html"))));

        // a table of children needs a selection, as in the dialog
        const QString csv = env.root.filePath(QStringLiteral("t.csv"));
        result = env.run({"--export", "text-table-csv", "--output", csv, in});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("Must select nodes prior to export"));
        // The refusal comes before the output is opened, so no empty file is left behind.
        QVERIFY(!QFile::exists(csv));
        result = env.run({"--export", "text-table-csv", "--select", "r", "--output", csv, in});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        // The children are both ITEMs, so there is no Note column even though the selected node is
        // a NOTE.
        QCOMPARE(readFile(csv), QByteArray("Name,Price\r\nMilk,1\r\nTea,3\r\n"));

        // options the export does not take are refused
        result = env.run({"--export", "html-pages", "--columns", "2", "--output", pages, in});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("--columns"));
        // The option itself is accepted by this export, as the later run with 2 columns shows; it
        // is the number 12 that is refused.
        result = env.run({"--export", "html-single", "--columns", "12", "--output", csv, in});
        QCOMPARE(result.exitCode, 1);
        // a subtree is of selected nodes only
        result = env.run({"--export", "quarrix-subtree", "--output", csv, in});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("Must select nodes prior to export"));

        const QString single = env.root.filePath(QStringLiteral("eine.html"));
        result = env.run({"--export", "html-single", "--columns", "2", "--include-root", "--output",
                          single, in});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(readFile(single).contains("</td><td>"));

        const QString live = env.root.filePath(QStringLiteral("live.html"));
        result = env.run({"--export", "html-live-single", "--output", live, in});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QVERIFY(readFile(live).contains("application/json"));
    }

    // The exports of the other formats from the command line, each read back
    // by its import where there is one.
    void otherFormatsFromCommandLine_data()
    {
        QTest::addColumn<QString>("exportName");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("importMethod"); // -1: no import reads it
        QTest::addColumn<QStringList>("titles");
        const QStringList all{"List", "Milk", "Tea"};
        QTest::newRow("old-quarrix")
            << "old-quarrix" << QStringList() << int(ImportMethod::OldQuarrix) << all;
        QTest::newRow("xml-generic")
            << "xml-generic" << QStringList() << int(ImportMethod::Xml) << all;
        QTest::newRow("odf-text") << "odf-text" << QStringList() << int(ImportMethod::OdfText)
                                  << all;
        QTest::newRow("bookmarks-xbel")
            << "bookmarks-xbel" << QStringList() << int(ImportMethod::Xbel) << all;
        QTest::newRow("bookmarks-html")
            << "bookmarks-html" << QStringList() << int(ImportMethod::Mozilla) << all;
        QTest::newRow("opml") << "opml" << QStringList() << int(ImportMethod::Opml) << all;
        QTest::newRow("markdown") << "markdown" << QStringList() << int(ImportMethod::Markdown)
                                  << all;
        // The result is a document in the program's own format, so it is read directly and not
        // through an import. Only Milk is asked for because the selection is the node a.
        QTest::newRow("quarrix-subtree of a branch")
            << "quarrix-subtree" << QStringList{"--select", "a"} << -1 << QStringList{"Milk"};
    }

    void otherFormatsFromCommandLine()
    {
        QFETCH(QString, exportName);
        QFETCH(QStringList, extra);
        QFETCH(int, importMethod);
        QFETCH(QStringList, titles);
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("läden.qrrx"));
        writeFile(in, typedDocument({"r|NOTE|List||a,b", "a|ITEM|Milk|1", "b|ITEM|Tea|3"}, {"r"}));
        // The name has no extension and contains a space. The format therefore has to follow from
        // the arguments, not from the file name.
        const QString out = env.root.filePath(QStringLiteral("aus gabe"));
        const auto result = env.run(QStringList{"--export", exportName, "--output", out} + extra
                                    + QStringList{in});
        QVERIFY2(result.exitCode == 0, result.err.constData());
        std::unique_ptr<TreeStructure> back;
        if (importMethod >= 0) {
            ImportControl importer(out);
            back = importer.runImport(ImportMethod(importMethod));
            QVERIFY2(back, qPrintable(importer.errorMessage));
        } else {
            back = read(readFile(out));
        }
        // Both the title and the Name field of a node are collected, since imports differ in where
        // they put the name. The check asks only that the titles are present: order, nesting and
        // extra nodes do not matter.
        QStringList found;
        for (TreeNode *node : back->descendantGen()) {
            // the generic XML import titles a node by its element, the type
            if (node != back.get())
                found << node->title() << node->data.value(QStringLiteral("Name"));
        }
        for (const QString &title : titles)
            QVERIFY2(found.contains(title), qPrintable(found.join(QLatin1Char('|'))));
    }

private:
    // Belongs to the test object, so the directory stays until the last test is done and is then
    // removed.
    QTemporaryDir m_home;
};

// Supplies main() with an application object and runs the slots. The moc output is included after
// it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestHtmlExport)
#include "tst_htmlexport.moc"

/*
 * Checks TextExport at two levels: direct calls on trees parsed from JSON built in memory, and
 * runs of the whole program with --export, judged by exit code, error output and the files left
 * behind. The direct tests go from node strings through makeDocument or typedDocument and
 * readDocument to a TreeStructure, then compare the exported text. Runs that must fail compare the
 * list of files before and after. Two tests limit the program's memory, one to show that a large
 * export still completes and one to force a failure.
 */
#include <QtTest>

#include "app/globalref.h"
#include "io/textexport.h"
#include "model/documentfile.h"
#include "processutil.h"
#include "testutil.h"

// Registers the enum with QVariant, which carries the values of a test table, so that Scope can be
// a column and be fetched again. The macro has to stand outside of a namespace.
Q_DECLARE_METATYPE(ExportOptions::Scope)

namespace {

// Two types: SPACED has a blank template line and spaceBetween on (the
// default), TIGHT has spaceBetween off. Nodes: "id:TYPE:Name:Note:child1,child2".
QByteArray typedDocument(const QStringList &nodes, const QStringList &topNodes)
{
    // Values go into the JSON unescaped, so the node strings must not hold quotes or backslashes,
    // nor a colon inside a name or note, which would shift the later parts. The TIGHT records
    // carry a Note as well, though that type has no such field.
    QByteArray text = R"({"formats": [
        {"formatname": "SPACED", "fields": [{"fieldname": "Name", "fieldtype": "Text"},
            {"fieldname": "Note", "fieldtype": "Text"}], "titleline": "{*Name*}",
            "outputlines": ["{*Name*}", "", "Note: {*Note*}"]},
        {"formatname": "TIGHT", "fields": [{"fieldname": "Name", "fieldtype": "Text"}],
            "titleline": "{*Name*}", "outputlines": ["Item {*Name*}"], "spacebetween": false}],
        "nodes": [)";
    QStringList records;
    for (const QString &entry : nodes) {
        // parts[4] is read below without a check, so an entry needs its four colons even when note
        // and children are empty, as in b:TIGHT:zwei::.
        const QStringList parts = entry.split(QLatin1Char(':'));
        QStringList children;
        for (const QString &child : parts[4].split(QLatin1Char(','), Qt::SkipEmptyParts))
            children.append(QLatin1Char('"') + child + QLatin1Char('"'));
        // One arg call with five strings fills the places in a single pass, so a percent sign in a
        // name is not taken for a place of its own, as it could be with chained calls.
        records.append(QStringLiteral(R"({"uid": "%1", "format": "%2",
            "data": {"Name": "%3", "Note": "%4"}, "children": [%5]})")
                           .arg(parts[0], parts[1], parts[2], parts[3], children.join(',')));
    }
    // The outer quotes are part of the fixed text, so topNodes needs at least one id; an empty
    // list would name a node with an empty id.
    text += records.join(',').toUtf8() + "], \"properties\": {\"topnodes\": [\""
            + topNodes.join("\", \"").toUtf8() + "\"]}}";
    return text;
}

std::unique_ptr<TreeStructure> readDocument(const QByteArray &text)
{
    DocumentReadResult result = DocumentFile::readBytes(text);
    if (!result.structure)
        qWarning() << "not a document:" << result.error;
    // The move is needed, since a unique_ptr cannot be copied and a member of a local object is
    // not moved on return by itself.
    return std::move(result.structure);
}

// Root A has the children B and C, and D hangs below B; the strings are in the id:title:children
// form that makeDocument takes.
const QStringList outline = {"a:A:b,c", "b:B:d", "c:C", "d:D"};

} // namespace

class TestTextExport : public QObject
{
    Q_OBJECT

private slots:
    void titles_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("topNodes");
        QTest::addColumn<ExportOptions::Scope>("scope");
        QTest::addColumn<bool>("includeRoot");
        QTest::addColumn<QStringList>("openIds"); // only open node children when not empty
        QTest::addColumn<QStringList>("selectedIds");
        QTest::addColumn<QString>("expected");
        const auto entire = ExportOptions::Scope::EntireTree;
        QTest::newRow("outline with root nodes")
            << outline << QStringList{"a"} << entire << true << QStringList() << QStringList()
            << "A\n\tB\n\t\tD\n\tC\n";
        // Leaving out the root moves its children to the left margin, so D has one tab instead of
        // two.
        QTest::newRow("outline without root nodes")
            << outline << QStringList{"a"} << entire << false << QStringList() << QStringList()
            << "B\n\tD\nC\n";
        QTest::newRow("clone appears twice")
            << QStringList{"a:A:b,c", "b:B:d", "c:C:d", "d:D"} << QStringList{"a"} << entire << true
            << QStringList() << QStringList() << "A\n\tB\n\t\tD\n\tC\n\t\tD\n";
        QTest::newRow("several top nodes, non-ASCII titles")
            << QStringList{"a:\u00c4rger:b", "b:\u4e2d\u6587", "x:\u00e9t\u00e9"}
            << QStringList{"a", "x"} << entire << true << QStringList() << QStringList()
            << "\u00c4rger\n\t\u4e2d\u6587\n\u00e9t\u00e9\n";
        QTest::newRow("only open node children")
            << outline << QStringList{"a"} << entire << true << QStringList{"a"} << QStringList()
            << "A\n\tB\n\tC\n";
        // A selected branch starts at the left margin and brings its descendants, so D follows B
        // with one tab.
        QTest::newRow("selected branches")
            << outline << QStringList{"a"} << ExportOptions::Scope::SelectedBranches << true
            << QStringList() << QStringList{"b", "c"} << "B\n\tD\nC\n";
        QTest::newRow("selected nodes have no indent")
            << outline << QStringList{"a"} << ExportOptions::Scope::SelectedNodes << true
            << QStringList() << QStringList{"b", "d"} << "B\nD\n";
    }

    void titles()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, topNodes);
        QFETCH(ExportOptions::Scope, scope);
        QFETCH(bool, includeRoot);
        QFETCH(QStringList, openIds);
        QFETCH(QStringList, selectedIds);
        QFETCH(QString, expected);
        const auto structure = readDocument(makeDocument(nodes, topNodes));
        QVERIFY(structure);
        ExportOptions options;
        options.scope = scope;
        options.includeRoot = includeRoot;
        options.openOnly = !openIds.isEmpty();
        options.isExpanded
            = [openIds](const TreeSpot *spot) { return openIds.contains(spot->nodeRef->uId); };
        // A spot id here is the node id with a number behind it. The selection rows use outline,
        // where a node has one place, so :0 finds it.
        for (const QString &id : selectedIds)
            options.selectedSpots.push_back(structure->spotById(id + QStringLiteral(":0")));
        QCOMPARE(TextExport::textTitles(*structure, options), expected);
    }

    void plainText_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QString>("expected");
        // The blank template line yields nothing; the blank line after a node comes from its
        // spacing. Birnen has no note, so its Note: line is dropped along with the label.
        QTest::newRow("space between, blank template line left out")
            << QStringList{"a:SPACED:\u00c4pfel:rot:b", "b:SPACED:Birnen::"}
            << "\u00c4pfel\nNote: rot\n\nBirnen\n\n";
        QTest::newRow("no space between")
            << QStringList{"a:TIGHT:eins::b", "b:TIGHT:zwei::"} << "Item eins\nItem zwei\n";
        QTest::newRow("mixed types")
            << QStringList{"a:SPACED:A::b,c", "b:TIGHT:B::", "c:SPACED:C::"}
            << "A\n\nItem B\nC\n\n";
        // Without values no template line survives, not even the fixed word Item; one newline is
        // all that remains of the two nodes.
        QTest::newRow("nodes without output") << QStringList{"a:SPACED:::b", "b:TIGHT:::"} << "\n";
        QTest::newRow("clone appears twice")
            << QStringList{"a:TIGHT:A::b,c", "b:TIGHT:B::d", "c:TIGHT:C::d", "d:TIGHT:D::"}
            << "Item A\nItem B\nItem D\nItem C\nItem D\n";
    }

    void plainText()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QString, expected);
        const auto structure = readDocument(typedDocument(nodes, {"a"}));
        QVERIFY(structure);
        QCOMPARE(TextExport::textPlain(*structure, ExportOptions()), expected);
    }

    void fileUsesLocalEncoding_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("expected");
        // Ä is the single byte c4 in Latin-1 and the pair c3 84 in UTF-8, so the bytes in the file
        // show which encoding was used.
        QTest::newRow("latin-1") << QByteArray("ISO-8859-1") << QByteArray("\xc4rger\n\tB\n");
        QTest::newRow("utf-8") << QByteArray("UTF-8") << QByteArray("\xc3\x84rger\n\tB\n");
    }

    void fileUsesLocalEncoding()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, expected);
        const auto structure = readDocument(makeDocument({"a:\u00c4rger:b", "b:B"}, {"a"}));
        QVERIFY(structure);
        QTemporaryDir dir;
        // Latin-1 cannot express 中, so the export would miss this path if the file name went
        // through the encoding meant for the contents.
        const QString path = dir.filePath(QStringLiteral("\u00e9xport \u4e2d/titles.txt"));
        writeFile(path, "an older file that is replaced");
        const QByteArray saved = globalref::localTextEncoding;
        globalref::localTextEncoding = encoding;
        QString error;
        const bool written
            = TextExport::exportTextTitles(*structure, ExportOptions(), path, &error);
        // The global is put back before the first check, because a failing QVERIFY2 returns at
        // once and would leave the changed encoding to the tests that follow.
        globalref::localTextEncoding = saved;
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(readFile(path), expected);
        QCOMPARE(filesUnder(QFileInfo(path).absolutePath()), QStringList{path});
    }

    void failedWriteLeavesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing directory") << "no/such/dir/out.txt";
        QTest::newRow("target is a directory") << "existing dir";
    }

    void failedWriteLeavesNothing()
    {
        QFETCH(QString, target);
        const auto structure = readDocument(makeDocument({"a:A"}, {"a"}));
        QVERIFY(structure);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/t\u00e9xt-XXXXXX"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("existing dir")));
        // Taken after the directory is made, so that the comparison at the end sees only what the
        // export did.
        const QStringList before = filesUnder(dir.path());
        QString error;
        QVERIFY(!TextExport::exportTextPlain(*structure, ExportOptions(), dir.filePath(target),
                                             &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(filesUnder(dir.path()), before);
    }

    void commandLineExport_data()
    {
        QTest::addColumn<QString>("exportName");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("text-titles")
            << "text-titles" << QByteArray("\xc3\x84pfel\n\tB\n\t\tD\n\tC\n");
        QTest::newRow("text-plain")
            << "text-plain" << QByteArray("\xc3\x84pfel\n\nB\n\nD\n\nC\n\n");
    }

    void commandLineExport()
    {
        QFETCH(QString, exportName);
        QFETCH(QByteArray, expected);
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("\u00e4rger/in.qrrx"));
        writeFile(in, makeDocument({"a:\u00c4pfel:b,c", "b:B:d", "c:C", "d:D"}, {"a"}));
        const QString out = env.root.filePath(QStringLiteral("aus \u00e9/\u65b0.txt"));
        // A missing target directory is an error for the export, as the failure tests show, so it
        // has to be made first.
        QDir().mkpath(QFileInfo(out).absolutePath());
        const auto result
            = env.run({"--export", exportName, "--include-root", "--output", out, in});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.err.isEmpty(), result.err.constData());
        QCOMPARE(readFile(out), expected);
        QCOMPARE(filesUnder(QFileInfo(out).absolutePath()), QStringList{out});
        QVERIFY2(filesUnder(env.home()).isEmpty(), qPrintable(filesUnder(env.home()).join(' ')));
    }

    void commandLineFailures_data()
    {
        QTest::addColumn<QStringList>("args"); // IN and OUT stand for the two paths
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("named");
        const QStringList plain = {"--export", "text-plain", "--output", "OUT", "IN"};
        const QByteArray doc = makeDocument({"a:A"}, {"a"});
        QTest::newRow("unknown export name")
            << QStringList{"--export", "html", "--output", "OUT", "IN"} << doc << "out.txt"
            << QStringList{"html", "text-titles", "text-plain"};
        // Empty content is the sign for not writing the input file, so this row is about a file
        // that does not exist.
        QTest::newRow("unreadable input")
            << plain << QByteArray() << "out.txt" << QStringList{"in \u00e9.qrrx"};
        QTest::newRow("not a document")
            << plain << QByteArray("just text") << "out.txt" << QStringList{"in \u00e9.qrrx"};
        QTest::newRow("unwritable output")
            << plain << doc << "no/such/dir/out.txt" << QStringList{"no/such/dir/out.txt"};
        QTest::newRow("output is a directory") << plain << doc << "home" << QStringList{"home"};
        QTest::newRow("no output option") << QStringList{"--export", "text-plain", "IN"} << doc
                                          << "out.txt" << QStringList{"--output"};
        QTest::newRow("output without export")
            << QStringList{"--output", "OUT", "IN"} << doc << "out.txt" << QStringList{"--export"};
    }

    void commandLineFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, content);
        QFETCH(QString, output);
        QFETCH(QStringList, named);
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("in \u00e9.qrrx"));
        if (!content.isEmpty())
            writeFile(in, content);
        // an existing file of the same name survives a failed export
        const QString existing = env.root.filePath(QStringLiteral("out.txt"));
        writeFile(existing, "older text");
        // The anchors replace an argument only when it is the placeholder as a whole, so a longer
        // argument that contains IN or OUT stays as it is.
        args.replaceInStrings(QRegularExpression("^IN$"), in);
        args.replaceInStrings(QRegularExpression("^OUT$"), env.root.filePath(output));
        const QStringList before = filesUnder(env.root.path());
        const auto result = env.run(args);
        QCOMPARE(result.exitCode, 1);
        const QList<QByteArray> lines = result.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        // The error line is decoded from the local encoding before the search, since names such as
        // in é.qrrx are not plain ASCII.
        for (const QString &text : named)
            QVERIFY2(QString::fromLocal8Bit(lines.first()).contains(text),
                     lines.first().constData());
        QCOMPARE(filesUnder(env.root.path()), before);
        QCOMPARE(readFile(existing), QByteArray("older text"));
    }

    void skippedChildReferencesWarn()
    {
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("refs.qrrx"));
        // Node a names a child, gone, for which there is no node. The export still succeeds and
        // writes the rest, with a single warning line that names the document.
        writeFile(in, makeDocument({"a:A:b,gone", "b:B"}, {"a"}));
        const QString out = env.root.filePath(QStringLiteral("out.txt"));
        const auto result
            = env.run({"--export", "text-titles", "--include-root", "--output", out, in});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err.trimmed().split('\n').size(), 1);
        QVERIFY(result.err.contains("warning"));
        QVERIFY(result.err.contains("refs.qrrx"));
        QCOMPARE(readFile(out), QByteArray("A\n\tB\n"));
    }

    // Under a data limit far below the size of its text, the export of a deep
    // outline still completes: nothing holds the whole output.
    void deepOutlineStreamsToItsFile()
    {
#ifdef QUARRIX_SANITIZE
        QSKIP("the sanitizers' own mappings do not fit under a data limit");
#endif
        constexpr int depth = 8000;
        QStringList nodes;
        qint64 expectedSize = 0;
        for (int i = 0; i < depth; ++i) {
            const QString title = QStringLiteral("T%1").arg(i);
            nodes.append(QStringLiteral("n%1:%2:%3")
                             .arg(i)
                             .arg(title)
                             .arg(i + 1 < depth ? QStringLiteral("n%1").arg(i + 1) : QString()));
            // Node i is written with i tabs, its title and a newline: T0 takes 0 + 2 + 1 = 3 bytes
            // and T7999 takes 7999 + 5 + 1 = 8005. The tabs of 8000 levels alone add up to
            // 31,996,000 bytes.
            expectedSize += i + title.size() + 1;
        }
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("tief.qrrx"));
        writeFile(in, makeDocument(nodes, {"n0"}));
        const QString out = env.root.filePath(QStringLiteral("tief.txt"));
        // the text alone is 32 MB, twice that as a string in memory
        env.dataLimitKb = 24 * 1024;
        const auto result
            = env.run({"--export", "text-titles", "--include-root", "--output", out, in}, 120000);
        QVERIFY2(result.exitCode == 0, result.err.constData());
        QFile file(out);
        QCOMPARE(file.size(), expectedSize);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The last line is depth + 5 bytes long: 7999 tabs, T7999 and the newline. Reading from
        // there checks the deepest node without loading 32 MB into the test.
        QVERIFY(file.seek(expectedSize - depth - 5));
        QCOMPARE(file.readAll(), QByteArray(depth - 1, '\t') + "T7999\n");
    }

    void runningOutOfMemoryWritesNothing_data()
    {
        QTest::addColumn<QStringList>("args"); // OUT and IN stand for the two paths
        QTest::newRow("export") << QStringList{"--export", "text-plain", "--output", "OUT", "IN"};
        QTest::newRow("save as") << QStringList{"--save-as", "OUT", "IN"};
    }

    // A document too big for the memory given: one error line, status 1, and
    // the output file keeps what it held.
    void runningOutOfMemoryWritesNothing()
    {
#ifdef QUARRIX_SANITIZE
        QSKIP("the sanitizers' own mappings do not fit under a data limit");
#endif
        QFETCH(QStringList, args);
        QStringList nodes;
        QStringList top;
        for (int i = 0; i < 100000; ++i) {
            // One arg call fills both places marked %1, so id and title carry the same number. The
            // nodes all sit at the top, which makes the document large by count and not by depth.
            nodes.append(QStringLiteral("n%1:A title of some length %1").arg(i));
            top.append(QStringLiteral("n%1").arg(i));
        }
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("gro\u00df.qrrx"));
        writeFile(in, makeDocument(nodes, top));
        const QString out = env.root.filePath(QStringLiteral("out.txt"));
        writeFile(out, "older text");
        args.replaceInStrings(QRegularExpression("^IN$"), in);
        args.replaceInStrings(QRegularExpression("^OUT$"), out);
        const QStringList before = filesUnder(env.root.path());
        // 16 MB has to stay below what the program needs for 100,000 nodes; if the document ever
        // fitted, the run would succeed and the test would fail.
        env.dataLimitKb = 16 * 1024;
        const auto result = env.run(args, 120000);
        QCOMPARE(result.exitCode, 1);
        const QList<QByteArray> lines = result.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains("not enough memory"), lines.first().constData());
        QVERIFY(QString::fromLocal8Bit(lines.first()).contains(out));
        // Neither a half-written output nor a temporary file may remain after the failure.
        QCOMPARE(filesUnder(env.root.path()), before);
        QCOMPARE(readFile(out), QByteArray("older text"));
    }

    void helpShowsExport()
    {
        ProgramEnv env;
        const auto help = env.run({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains("--export <NAME>"));
        QVERIFY(help.out.contains("--output <OUT>"));
        // the help wraps its columns to the longest option name
        QVERIFY(help.out.simplified().contains("text-titles, text-plain"));
    }
};

QTEST_GUILESS_MAIN(TestTextExport)
#include "tst_textexport.moc"

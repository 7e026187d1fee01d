#include <QtTest>

#include "model/documentfile.h"
#include "processutil.h"
#include "testutil.h"

namespace {

QByteArray fixture(const char *name)
{
    return readFile(QStringLiteral(QUARRIX_SOURCE_DIR "/tests/data/") + QLatin1String(name));
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void saveAsNewDocument()
    {
        ProgramEnv env;
        const QString out = env.root.filePath(QStringLiteral("n\u00e9w/\u65b0.qrrx"));
        QDir().mkpath(QFileInfo(out).absolutePath());
        const auto result = env.run({"--save-as", out});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.isEmpty());
        DocumentReadResult doc = DocumentFile::readBytes(readFile(out));
        QVERIFY(doc.structure);
        QCOMPARE(doc.structure->childList.front()->title(), QStringLiteral("Main"));
        // batch mode creates no configuration
        QVERIFY2(filesUnder(env.home()).isEmpty(), qPrintable(filesUnder(env.home()).join(' ')));
    }

    void conversionIsByteExact()
    {
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("\u00e4rger/in.qrrx"));
        QByteArray canonical = fixture("rich.qrrx");
        canonical.replace("\"Stale\": \"kept until a purge\",\n",
                          ""); // a save purges stale field data
        writeFile(in, canonical);
        const QString out = env.root.filePath(QStringLiteral("out.qrrx"));
        const auto result = env.run({"--save-as", out, in});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(readFile(out), canonical);
        // converting onto itself keeps it intact too
        QCOMPARE(env.run({"--save-as", in, in}).exitCode, 0);
        QCOMPARE(readFile(in), canonical);
    }

    void saveAsPurgesStaleData()
    {
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("in.qrrx"));
        writeFile(in, fixture("rich.qrrx"));
        const QString out = env.root.filePath(QStringLiteral("out.qrrx"));
        QCOMPARE(env.run({"--save-as", out, in}).exitCode, 0);
        QVERIFY(!readFile(out).contains("Stale"));
    }

    void prettyPrintOptionIsHonoured()
    {
        ProgramEnv env;
        const QString options = env.home() + QStringLiteral("/.quarrix-3.1/generalrc");
        const QByteArray optionText = "{\n\"AutoFileOpen\": false,\n\"PrettyPrint\": true\n}";
        writeFile(options, optionText);
        const QDateTime stamp = QFileInfo(options).lastModified();
        const QString out = env.root.filePath(QStringLiteral("pretty.qrrx"));
        QCOMPARE(env.run({"--save-as", out}).exitCode, 0);
        QVERIFY(readFile(out).startsWith("{\n   \"formats\": [\n      {\n"));
        QCOMPARE(readFile(options), optionText);
        QCOMPARE(QFileInfo(options).lastModified(), stamp);
        QCOMPARE(filesUnder(env.home() + QStringLiteral("/.quarrix-3.1")).size(), 1);
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing input") << "missing \u00e9.qrrx" << QByteArray() << "out.qrrx"
                                       << "missing \u00e9.qrrx";
        QTest::newRow("not a document")
            << "bad.qrrx" << QByteArray("{\"formats\": []}") << "out.qrrx"
            << "bad.qrrx";
        QTest::newRow("not json") << "text.qrrx" << QByteArray("just text") << "out.qrrx"
                                  << "text.qrrx";
        QTest::newRow("cycle") << "cycle.qrrx" << makeDocument({"a:A:a"}, {"a"}) << "out.qrrx"
                               << "cycle.qrrx";
        QTest::newRow("unwritable output")
            << "ok.qrrx" << makeDocument({"a:A"}, {"a"}) << "no/such/dir/out.qrrx"
            << "no/such/dir/out.qrrx";
        QTest::newRow("output is a directory") << "ok.qrrx" << makeDocument({"a:A"}, {"a"}) << "."
                                               << "";
    }

    void failuresWriteNothing()
    {
        QFETCH(QString, input);
        QFETCH(QByteArray, content);
        QFETCH(QString, output);
        QFETCH(QString, named);
        ProgramEnv env;
        const QString in = env.root.filePath(input);
        if (!content.isEmpty())
            writeFile(in, content);
        const QStringList before = filesUnder(env.root.path());
        const auto result = env.run({"--save-as", env.root.filePath(output), in});
        QCOMPARE(result.exitCode, 1);
        const QList<QByteArray> lines = result.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(QString::fromLocal8Bit(lines.first()).contains(named), lines.first().constData());
        QCOMPARE(filesUnder(env.root.path()), before);
    }

    void skippedChildReferencesWarn()
    {
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("refs.qrrx"));
        writeFile(in, makeDocument({"a:A:b,gone", "b:B"}, {"a"}));
        const QString out = env.root.filePath(QStringLiteral("out.qrrx"));
        const auto result = env.run({"--save-as", out, in});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.err.contains("warning"));
        QVERIFY(result.err.contains("refs.qrrx"));
        DocumentReadResult doc = DocumentFile::readBytes(readFile(out));
        QVERIFY(doc.structure);
        QVERIFY(doc.structure->childRefErrorNodes.empty());
    }

    void fileInfoReachesTitles()
    {
        // the file-info fields describe the document file they were read from
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("r\u00e9sum\u00e9.qrrx"));
        QByteArray text = makeDocument({"a:x"}, {"a"});
        text.replace("\"titleline\": \"{*Name*}\"",
                     "\"titleline\": \"{*!File_Name*} {*!File_Size*} bytes\"");
        writeFile(in, text);
        const QString out = env.root.filePath(QStringLiteral("titles.txt"));
        const auto result = env.run({"--export", "text-titles", "--output", out, in});
        QCOMPARE(result.exitCode, 0);
        // the size is a number field with the default format "#.##"
        QCOMPARE(QString::fromUtf8(readFile(out)),
                 QStringLiteral("r\u00e9sum\u00e9.qrrx %1. bytes\n").arg(QFileInfo(in).size()));
    }

    void helpAndVersion()
    {
        ProgramEnv env;
        const auto help = env.run({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains("--save-as"));
        QVERIFY(help.out.contains("--lang"));
        QVERIFY(help.out.contains("input filename(s) to load"));
        const auto version = env.run({"--version"});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.contains("3.1.3"));
        QCOMPARE(env.run({"--save-as"}).exitCode, 1);
    }

    void translationIsUsed()
    {
        ProgramEnv env;
        const auto help = env.run({"--lang", "de_DE", "--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.contains("Eingabedatei"), help.out.constData());
        const auto missing = env.run({"--lang", "xx", "--version"});
        QVERIFY(
            missing.out.contains("Warning: translation file \"quarrix_xx\" could not be loaded"));
        const auto failed
            = env.run({"--lang", "de", "--save-as", env.root.filePath("o.qrrx"), "nothing.qrrx"});
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(failed.err.contains("konnte nicht gelesen werden"), failed.err.constData());
    }

    void secondStartHandsFilesOver()
    {
        ProgramEnv env;
        env.prepareConfigDir();
        QProcess first;
        env.setup(first);
        first.start();
        QVERIFY(first.waitForStarted());
        // the server is up once a connection succeeds
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(env.tmp() + QStringLiteral("/quarrix3-session")),
                                 20000);
        const QString odd
            = env.root.filePath(QStringLiteral("it's \"odd\" \\ \u00fcml\u00e4ut.qrrx"));
        writeFile(odd, makeDocument({"a:A"}, {"a"}));
        const auto second = env.run({odd}, 20000);
        QVERIFY(second.finished);
        QCOMPARE(second.exitCode, 0);
        const auto third = env.run({}, 20000);
        QVERIFY(third.finished);
        QCOMPARE(third.exitCode, 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

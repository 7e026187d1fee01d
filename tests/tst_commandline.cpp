/*
 * Runs the program as a child process against a throwaway directory tree and judges it by exit
 * code, output text, the bytes it wrote and the files left behind. Expected bytes come from a
 * fixture edited into the form a save produces, and written files are read back with the document,
 * container and decryption code or with gzip. Where a test has a slot of the same name ending in
 * _data, that slot supplies its rows. A test builds its own ProgramEnv and writes its inputs there
 * first, so tests share no files and can run in any order.
 */
#include <QtTest>

#include "app/filecontainer.h"
#include "app/filecrypt.h"
#include "model/documentfile.h"
#include "processutil.h"
#include "testutil.h"

namespace {

// The macro and the literal beside it join at compile time, so the path does not depend on the
// directory the test is started from.
QByteArray fixture(const char *name)
{
    return readFile(QStringLiteral(QUARRIX_SOURCE_DIR "/tests/data/") + QLatin1String(name));
}

// What a save writes for rich.qrrx: the fixture without the field data that a
// save purges, and with its print settings as the printing code reads them
// (the full font description, margins to hundredths, no lone paper height).
QByteArray canonicalRich()
{
    // A replacement whose pattern is absent changes nothing and reports nothing. If the fixture is
    // reformatted, these edits stop applying and the byte comparisons in the conversion tests
    // fail, so change both together.
    QByteArray text = fixture("rich.qrrx");
    text.replace("\"Stale\": \"kept until a purge\",\n", "");
    text.replace("\"printfont\": \"Sans,10\"", "\"printfont\": \"Sans,10,-1,5,50,0,0,0,0,0\"");
    // Rounded to hundredths, 0.00001 becomes 0.0. The newline in the pattern limits the match to a
    // value that ends its line with no comma after it.
    text.replace("1e-05\n", "0.0\n");
    text.replace("\"printpaperheight\": 1e+16,\n", "");
    return text;
}

// Unpacks with the external gzip tool, so compressed output is checked by a separate
// implementation and gzip must be on the path. A non-zero exit gives an empty array, which then
// fails the caller's comparison.
QByteArray gunzip(const QByteArray &packed)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc")});
    gzip.waitForStarted();
    gzip.write(packed);
    // Closing the channel sends end of input. Without it gzip would keep waiting for more data and
    // the wait below would run into its timeout.
    gzip.closeWriteChannel();
    gzip.waitForFinished();
    return gzip.exitCode() == 0 ? gzip.readAllStandardOutput() : QByteArray();
}

// The accented letter makes the UTF-8 encoding of the password matter, and the capital P in one
// failure row makes letter case matter.
const QString secret = QStringLiteral("s\u00e9cret phrase");

} // namespace

// Qt Test calls the private slots by name through the meta-object, so a new test only has to be
// added as a slot here. A failed check returns from its slot at once and the next slot still runs.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void saveAsNewDocument()
    {
        ProgramEnv env;
        const QString out = env.root.filePath(QStringLiteral("n\u00e9w/\u65b0.qrrx"));
        // The parent directory is made first because a save into a missing directory is expected
        // to fail, as the "unwritable output" row checks.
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

    // The canonical text must be a fixed point of load and save: what goes in comes out unchanged.
    // The second run uses one path as both input and output, so the input has to be read
    // completely before it is replaced.
    void conversionIsByteExact()
    {
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("\u00e4rger/in.qrrx"));
        const QByteArray canonical = canonicalRich();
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
        // The raw fixture is needed here, since canonicalRich() has already removed the stale
        // field and would make the check pass without any purge.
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
        // Taken before the run. Together with the unchanged text and the file count of one, it
        // shows that the options were read but not written back, and that nothing was created
        // beside them.
        const QDateTime stamp = QFileInfo(options).lastModified();
        const QString out = env.root.filePath(QStringLiteral("pretty.qrrx"));
        QCOMPARE(env.run({"--save-as", out}).exitCode, 0);
        // Three spaces for each level is the indented form. Seeing it proves that the option file
        // in the home directory took effect in batch mode.
        QVERIFY(readFile(out).startsWith("{\n   \"formats\": [\n      {\n"));
        QCOMPARE(readFile(options), optionText);
        QCOMPARE(QFileInfo(options).lastModified(), stamp);
        QCOMPARE(filesUnder(env.home() + QStringLiteral("/.quarrix-3.1")).size(), 1);
    }

    // Empty content means that the input file is not created. The named column holds text that the
    // error line must contain, which is the path at fault: the input for read errors, the output
    // for write errors.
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
        // Node a lists itself as its own child, the shortest possible cycle. The text is valid
        // JSON, so the load has to fail on the structure.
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
        // Listed after the input is written, so a later difference can only come from the run. A
        // partial output or a leftover temporary file would show up as an extra entry.
        const QStringList before = filesUnder(env.root.path());
        const auto result = env.run({"--save-as", env.root.filePath(output), in});
        QCOMPARE(result.exitCode, 1);
        const QList<QByteArray> lines = result.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        // The message is decoded with the local encoding because a file name in it may hold
        // accented letters.
        QVERIFY2(QString::fromLocal8Bit(lines.first()).contains(named), lines.first().constData());
        QCOMPARE(filesUnder(env.root.path()), before);
    }

    void containerConversions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("fromStdin");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("compressed") << QStringList{"--compress"} << false << true << false;
        // The password file is given by relative name, while the test creates it under env.root,
        // so this row works only if the program runs with that directory as its working directory.
        QTest::newRow("encrypted")
            << QStringList{"--encrypt", "--password-file", "pw \u00e9"} << false << false << true;
        QTest::newRow("both, password on standard input")
            << QStringList{"--compress", "--encrypt", "--password-file", "-"} << true << true
            << true;
    }

    // Peels the layers off in the reverse of the order they were applied: decrypt first, then
    // unpack, then compare with the canonical text. In the row with both options, the gzip header
    // is therefore visible only after decryption.
    void containerConversions()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, fromStdin);
        QFETCH(bool, compressed);
        QFETCH(bool, encrypted);
        ProgramEnv env;
        const QByteArray canonical = canonicalRich();
        const QString in = env.root.filePath(QStringLiteral("\u00e4rger/in.qrrx"));
        writeFile(in, canonical);
        const QString passwordFile = env.root.filePath(QStringLiteral("pw \u00e9"));
        // The password ends with a line feed in the file and with a carriage return and line feed
        // on standard input. Decrypting below with the bare secret succeeds only if the program
        // strips either ending.
        writeFile(passwordFile, secret.toUtf8() + "\n");
        const QByteArray input = fromStdin ? secret.toUtf8() + "\r\n" : QByteArray();
        const QString out = env.root.filePath(QStringLiteral("\u00fcber/out.qrrx"));
        QDir().mkpath(QFileInfo(out).path());
        const auto written
            = env.run(QStringList{"--save-as", out} + options + QStringList{in}, 30000, input);
        QVERIFY2(written.err.isEmpty(), written.err.constData());
        QCOMPARE(written.exitCode, 0);

        QByteArray inner = readFile(out);
        QCOMPARE(inner.startsWith(FileContainer::encryptedMarker()), encrypted);
        if (encrypted) {
            // The first eight bytes are the marker in front of the encrypted data and are not part
            // of what gets decrypted.
            const CryptResult plain = p3_decrypt(inner.mid(8), secret.toUtf8());
            QVERIFY(plain.ok());
            inner = plain.data;
        }
        // The bytes 1f 8b open a gzip stream. Comparing with the flag also checks that data is not
        // compressed when that was not asked for.
        QCOMPARE(inner.startsWith("\x1f\x8b"), compressed);
        if (compressed)
            inner = gunzip(inner);
        QCOMPARE(inner, canonical);

        // without options the result is plain again, byte for byte
        const QString back = env.root.filePath(QStringLiteral("back.qrrx"));
        // The password file is passed in the compressed-only row too, so naming one for an input
        // that is not encrypted must be harmless.
        const auto plain = env.run({"--save-as", back, "--password-file", passwordFile, out});
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(readFile(back), canonical);
        // and the text export reads the container the same way
        const QString titles = env.root.filePath(QStringLiteral("titles.txt"));
        const auto exported
            = env.run({"--export", "text-titles", "--output", titles, "--password-file", "-", out},
                      30000, secret.toUtf8());
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(!readFile(titles).isEmpty());
        // no password reached a message, the configuration or a file name
        for (const QByteArray &text : {written.out, written.err, plain.out, plain.err})
            QVERIFY(!text.contains(secret.toUtf8()));
        // Looks for stray files after all three runs, the export included, since a configuration
        // written by any of them would remain in the home directory.
        QVERIFY(filesUnder(env.home()).isEmpty());
        for (const QString &file : filesUnder(env.root.path()))
            QVERIFY(!file.contains(secret));
    }

    // Both named and reason must occur in the single error line: named says which file, source or
    // option is at fault, and reason says why. Non-empty passwordText is written to a file called
    // pw, and input is fed to standard input.
    void encryptedInputFailures_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("passwordText");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no password") << QStringList() << QByteArray() << QByteArray() << "in.qrrx"
                                     << "--password-file";
        // The literal is split because a hex escape takes in all hex digits that follow, so the c
        // of "cret" would otherwise become part of the escape.
        QTest::newRow("wrong password") << QStringList{"--password-file", "pw"}
                                        << QByteArray("s\xc3\xa9"
                                                      "cret Phrase\n")
                                        << QByteArray() << "in.qrrx"
                                        << "wrong password";
        QTest::newRow("wrong password on standard input")
            << QStringList{"--password-file", "-"} << QByteArray() << QByteArray("nope\n")
            << "in.qrrx"
            << "wrong password";
        QTest::newRow("empty standard input") << QStringList{"--password-file", "-"} << QByteArray()
                                              << QByteArray() << "standard input"
                                              << "zero-length";
        // Only the first line counts as the password. Here it is empty, so the text on the second
        // line must not be used instead.
        QTest::newRow("empty password line")
            << QStringList{"--password-file", "pw"} << QByteArray("\nsecond line\n") << QByteArray()
            << "pw"
            << "zero-length";
        QTest::newRow("missing password file") << QStringList{"--password-file", "missing"}
                                               << QByteArray() << QByteArray() << "missing"
                                               << "could not read the password";
        // The input is encrypted as well, so two things lack a password. The message has to be the
        // one about the --encrypt option.
        QTest::newRow("encrypt without password")
            << QStringList{"--encrypt"} << QByteArray() << QByteArray() << "--encrypt"
            << "--password-file";
    }

    void encryptedInputFailures()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, passwordText);
        QFETCH(QByteArray, input);
        QFETCH(QString, named);
        QFETCH(QString, reason);
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("in.qrrx"));
        // The encrypted input is made in this process, so these rows do not depend on the
        // program's own --encrypt working.
        DocumentReadResult doc = DocumentFile::readBytes(makeDocument({"a:A"}, {"a"}));
        QString error;
        QVERIFY(
            FileContainer::save(*doc.structure, doc.extras, in, 0, true, secret.toUtf8(), &error));
        if (!passwordText.isEmpty())
            writeFile(env.root.filePath(QStringLiteral("pw")), passwordText);
        const QStringList before = filesUnder(env.root.path());
        // standard input stays empty unless the row gives some: nothing may wait for a prompt
        const auto result
            = env.run(QStringList{"--save-as", env.root.filePath(QStringLiteral("out.qrrx"))}
                          + options + QStringList{in},
                      30000, input);
        // A run that stopped to ask for a password would not finish, so this is checked before the
        // exit code.
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
        const QList<QByteArray> lines = result.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        const QString line = QString::fromLocal8Bit(lines.first());
        QVERIFY2(line.contains(named) && line.contains(reason), qPrintable(line));
        // This fragment is common to the right password and the wrong one in the pw file. It is
        // plain ASCII, so it would be found whatever encoding the message uses.
        QVERIFY(!result.err.contains("cret"));
        QCOMPARE(filesUnder(env.root.path()), before);
    }

    // Each row uses a container option without --save-as, either alone or together with an export.
    void containerOptionsNeedSaveAs_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("compress alone") << QStringList{"--compress", "in.qrrx"};
        QTest::newRow("encrypt with export")
            << QStringList{"--encrypt", "--export", "text-titles", "--output", "o.txt", "in.qrrx"};
        QTest::newRow("password file alone") << QStringList{"--password-file", "-", "in.qrrx"};
    }

    // The input named in the rows is never created, yet the complaint about the option has to
    // appear.
    void containerOptionsNeedSaveAs()
    {
        QFETCH(QStringList, arguments);
        ProgramEnv env;
        const auto result = env.run(arguments);
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.err.contains("only used with --save-as"));
        QVERIFY(filesUnder(env.home()).isEmpty());
    }

    // Node a refers to b, which exists, and to gone, which does not. Such a reference is dropped
    // with a warning rather than treated as an error, so the exit code stays 0 and the saved copy
    // loads with no reference errors left.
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
        // The title line is swapped in the document text itself, so the match depends on the exact
        // spelling makeDocument() writes. For a file of 500 bytes the root title becomes
        // "résumé.qrrx 500. bytes": the format keeps the decimal point even when no decimals
        // follow.
        text.replace("\"titleline\": \"{*Name*}\"",
                     "\"titleline\": \"{*!File_Name*} {*!File_Size*} bytes\"");
        writeFile(in, text);
        const QString out = env.root.filePath(QStringLiteral("titles.txt"));
        const auto result
            = env.run({"--export", "text-titles", "--include-root", "--output", out, in});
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
        // The option without its file name is a usage error and must not fall through to a normal
        // start.
        QCOMPARE(env.run({"--save-as"}).exitCode, 1);
    }

    void translationIsUsed()
    {
        ProgramEnv env;
        const auto help = env.run({"--lang", "de_DE", "--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.contains("Eingabedatei"), help.out.constData());
        // An unknown language is not fatal: the warning goes to standard output, not to the error
        // stream.
        const auto missing = env.run({"--lang", "xx", "--version"});
        QVERIFY(
            missing.out.contains("Warning: translation file \"quarrix_xx\" could not be loaded"));
        // The input does not exist, which provokes a read error and shows that messages from batch
        // work are translated as well as the help text.
        const auto failed
            = env.run({"--lang", "de", "--save-as", env.root.filePath("o.qrrx"), "nothing.qrrx"});
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(failed.err.contains("konnte nicht gelesen werden"), failed.err.constData());
    }

    // The first process stays running as the server while later starts connect to it, pass on
    // their files and exit with 0. The wait for the session entry matters: a start made too early
    // could find no server and become a long-running instance itself.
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
        // Spaces, both kinds of quote, a backslash and umlauts are the characters most likely to
        // break if the hand-over quotes or encodes the path wrongly.
        const QString odd
            = env.root.filePath(QStringLiteral("it's \"odd\" \\ \u00fcml\u00e4ut.qrrx"));
        writeFile(odd, makeDocument({"a:A"}, {"a"}));
        const auto second = env.run({odd}, 20000);
        QVERIFY(second.finished);
        QCOMPARE(second.exitCode, 0);
        // A start without files must hand over and exit too, instead of opening a second instance.
        const auto third = env.run({}, 20000);
        QVERIFY(third.finished);
        QCOMPARE(third.exitCode, 0);
        // The first process has to survive both hand-overs. It would not end by itself, so it is
        // killed and then waited for before its QProcess is destroyed.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }
};

// The test process needs only a core application, as any windows belong to the program it starts.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"

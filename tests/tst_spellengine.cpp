/*
 * Exercises SpellCheckInterface in three ways: its static helpers on plain strings, installed
 * aspell, hunspell and ispell programs on real text, and shell scripts that pose as an engine and
 * break the protocol. Results are flattened to strings such as helo@28, so that one comparison
 * covers word, place and order and a failure prints readably. The environment has to be switched
 * in initTestCase before an engine starts, because one test adds words to a personal dictionary.
 * Tests of installed engines skip themselves where the program is not found.
 */
#include <QtTest>

#include "processutil.h"
#include "spell/spellengine.h"

namespace {

QStringList commandTexts(const std::vector<SpellEngineCommand> &commands)
{
    QStringList texts;
    for (const SpellEngineCommand &command : commands)
        texts.append(command.program + ' ' + command.arguments.join(' '));
    return texts;
}

// word@position for each misspelling
QStringList found(const std::vector<SpellCheckInterface::Misspelling> &misspellings)
{
    QStringList texts;
    for (const auto &misspelling : misspellings)
        texts.append(misspelling.word + '@' + QString::number(misspelling.position));
    return texts;
}

} // namespace

class TestSpellEngine : public QObject
{
    Q_OBJECT

private:
    ProgramEnv m_env;

    // A stand-in engine: a shell script that behaves as the given body.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_env.root.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0)
            qWarning() << "cannot write" << path;
        // Linux refuses to execute a file that is still open for writing, so the script has to be
        // closed before a test starts it. The new file also lacks the execute bit until the next
        // line sets it.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private slots:
    // the personal dictionaries are written below the test's own home
    void initTestCase() { m_env.useInThisProcess(); }

    void engineCommands_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        // An empty path asks for the full list, in the order the candidates are to be tried.
        // ispell comes twice, so that plain -a can follow when its longer options fail.
        QTest::newRow("search") << ""
                                << ""
                                << QStringList{"aspell -a -H --encoding=utf-8",
                                               "ispell -a -h -Tutf8", "ispell -a",
                                               "hunspell -a -H -i utf-8"};
        // An engine's commands with the language come before its commands without it, and aspell
        // without a language still comes before ispell with one. Another order would change which
        // engine a document ends up with.
        QTest::newRow("language first") << ""
                                        << "de"
                                        << QStringList{"aspell -a -H --encoding=utf-8 -l de",
                                                       "aspell -a -H --encoding=utf-8",
                                                       "ispell -a -h -Tutf8 -d de",
                                                       "ispell -a -h -Tutf8",
                                                       "ispell -a",
                                                       "hunspell -a -H -i utf-8 -d de",
                                                       "hunspell -a -H -i utf-8"};
        QTest::newRow("configured program")
            << "/opt/spell/hunspell"
            << "" << QStringList{"/opt/spell/hunspell -a -H -i utf-8"};
        QTest::newRow("quoted program")
            << "\"/opt/my spell/aspell\""
            << "" << QStringList{"/opt/my spell/aspell -a -H --encoding=utf-8"};
        QTest::newRow("program of no known engine") << "/usr/bin/speller"
                                                    << "" << QStringList();
    }

    void engineCommands()
    {
        QFETCH(QString, path);
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        QCOMPARE(commandTexts(SpellCheckInterface::engineCommands(path, language)), expected);
    }

    void findWord_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("expected");
        // The offset is one higher than the word's index: helo starts at index 3 and is passed in
        // as 4.
        QTest::newRow("characters") << "ab helo"
                                    << "helo" << 4 << 3;
        // "w\u00f6rld " is seven bytes but six characters
        QTest::newRow("bytes after non-ASCII")
            << QString::fromUtf8("w\xc3\xb6rld helo") << "helo" << 8 << 6;
        // Index 9, where offset 10 points, lies in the href value; the result has to be 15, the
        // same word in the visible text after the tag.
        QTest::newRow("not inside markup") << "<a href=\"helo\">helo</a>"
                                           << "helo" << 10 << 15;
        QTest::newRow("markup only") << "<a href=\"x\">y</a>"
                                     << "href" << 4 << -1;
        QTest::newRow("beyond the line") << "x helo"
                                         << "helo" << 40 << 2;
        QTest::newRow("not there") << "hello"
                                   << "helo" << 1 << -1;
    }

    void findWord()
    {
        QFETCH(QString, line);
        QFETCH(QString, word);
        QFETCH(int, offset);
        QFETCH(int, expected);
        QCOMPARE(SpellCheckInterface::findWord(line, word, offset), expected);
    }

    // Each Debian engine through its pipe mode: positions in characters after
    // non-ASCII text, markup skipped.
    void realEngines_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("expected");
        // The literals are split before the e because a hex escape takes in as many hex digits as
        // follow: \x9fe would be read as one character too large for a char.
        const QStringList all{QString::fromUtf8("Gr\xc3\xbc\xc3\x9f") + "e@0",
                              QString::fromUtf8("w\xc3\xb6rld@6"), "helo@28", "teh@37",
                              "zorblax@41"};
        QTest::newRow("aspell") << "aspell" << all;
        QTest::newRow("hunspell") << "hunspell" << all;
        // ispell's first options fail here; the plain pipe mode that follows
        // reads markup as words, which are skipped or placed outside it
        QTest::newRow("ispell") << "ispell" << QStringList{all[0],    all[1],   "helo@28",
                                                           "helo@28", "teh@37", "zorblax@41"};
    }

    void realEngines()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, expected);
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP("the engine is not installed");
        SpellCheckInterface engine(program, QString());
        QCOMPARE(engine.command().program, program);
        const QString line
            = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                "e w\xc3\xb6rld, <a href=\"helo\">helo</a> teh zorblax");
        const auto misspellings = engine.checkLine(line);
        QCOMPARE(found(misspellings), expected);
        // A failed QCOMPARE above has already left the function, so index 1 exists here; it is the
        // second word, wörld.
        QVERIFY(misspellings[1].guesses.contains("world"));
        // skipped words are left out
        QCOMPARE(found(engine.checkLine(line, {"teh", "zorblax"})),
                 expected.mid(0, expected.size() - 2));
        QVERIFY(engine.checkLine("a plain correct line").empty());
        // a line that starts like a command is text all the same
        QCOMPARE(found(engine.checkLine("*helo")), QStringList{"helo@1"});
    }

    // The document's language goes first; the German dictionary accepts what
    // the English one does not.
    void languageOption_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("language");
        QTest::newRow("aspell") << "aspell"
                                << "de";
        QTest::newRow("hunspell") << "hunspell"
                                  << "de_DE";
    }

    void languageOption()
    {
        QFETCH(QString, program);
        QFETCH(QString, language);
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP("the engine is not installed");
        const QString line = QString::fromUtf8("Die Stra\xc3\x9f"
                                               "e ist schoen");
        SpellCheckInterface german(program, language);
        // The language must be among the arguments of the command that was kept; otherwise the
        // fall-back without a language has started and the check of the German text would prove
        // nothing.
        QVERIFY(german.command().arguments.contains(language));
        QCOMPARE(found(german.checkLine(line)), QStringList{"schoen@15"});
        SpellCheckInterface english(program, QString());
        QVERIFY(found(english.checkLine(line)).contains(QString::fromUtf8("Stra\xc3\x9f") + "e@4"));
    }

    void acceptAndAdd()
    {
        if (QStandardPaths::findExecutable("aspell").isEmpty())
            QSKIP("aspell is not installed");
        {
            // The inner block ends this engine before the second one starts, so the second one can
            // only know the added words through the personal dictionary.
            SpellCheckInterface engine("aspell", QString());
            engine.acceptWord("zorblax");
            QVERIFY(engine.checkLine("zorblax").empty());
            engine.addToDict("Quixotry", false);
            // With true the word has to pass in lower case as well as capitalized, which is why
            // the check below holds both flumbrix and Flumbrix.
            engine.addToDict("Flumbrix", true);
        }
        // accepting lasts for the process, the personal dictionary for good
        SpellCheckInterface again("aspell", QString());
        QCOMPARE(found(again.checkLine("zorblax Quixotry flumbrix Flumbrix")),
                 QStringList{"zorblax@0"});
    }

    // Engines that do not keep to the protocol end in an error in bounded
    // time, never in a wait without end.
    void brokenEngines_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Tells which call has to fail: false means the constructor throws because no banner line
        // came, true means the banner was accepted and checkLine throws.
        QTest::addColumn<bool>("starts");
        // exec puts sleep in the shell's place, so ending the engine's process ends the sleep as
        // well and leaves nothing running on its own.
        QTest::newRow("no banner") << QByteArray("exec sleep 60\n") << false;
        QTest::newRow("ends at once") << QByteArray("exit 1\n") << false;
        // The two reads take the line sent at start-up and the line to check. The reply then names
        // helo with one guess at offset 2, but the script exits before the blank line that closes
        // an answer.
        QTest::newRow("dies mid-line") << QByteArray(
            "echo '@(#) fake'\nread terse\nread line\necho '& helo 1 2: hel'\nexit 3\n")
                                       << true;
        QTest::newRow("hangs after the banner")
            << QByteArray("echo '@(#) fake'\nread terse\nread line\nexec sleep 60\n") << true;
        QTest::newRow("endless garbage")
            << QByteArray("echo '@(#) fake'\nread terse\nread line\nexec yes garbage\n") << true;
    }

    void brokenEngines()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, starts);
        const QString program = script(QString("engine-%1").arg(QTest::currentDataTag()), body);
        QElapsedTimer timer;
        timer.start();
        try {
            // A list with a single candidate keeps an installed engine from stepping in for the
            // script.
            SpellCheckInterface engine({{program, {"-a"}}}, 500);
            QVERIFY2(starts, "the engine should not have started");
            engine.checkLine("x helo");
            QFAIL("the broken engine was not noticed");
        } catch (const SpellCheckError &error) {
            QCOMPARE(error.text, starts
                                     ? QString("The spell engine stopped answering")
                                     : QString("Could not initialize aspell, ispell or hunspell"));
        }
        // 15 seconds is far below the scripts' sleep of 60, so a wait for the script to finish by
        // itself would fail here.
        QVERIFY2(timer.elapsed() < 15000, "the engine was waited for without end");
    }
};

QTEST_MAIN(TestSpellEngine)
#include "tst_spellengine.moc"

/*
 * Tests the option sets from their defaults through JSON files to the dialog that edits them, and
 * the choice of the directory the files live in. A typical test points the static base path at a
 * fresh directory, constructs an Options object, fills in the defaults and only then reads,
 * changes or writes values. The base path, the location chooser and HOME are shared by the whole
 * process, so tests set what they depend on themselves. One case starts this same program as a
 * child, because a cancelled first start is meant to end the process.
 */
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "dialogs/optiondialog.h"
#include "dialogs/radiochoicedialog.h"
#include "settings/configlocation.h"
#include "settings/optiondefaults.h"
#include "settings/options.h"

namespace {

using FillFunction = void (*)(Options &);

// Any name other than the four tested here yields the keyboard set, so a misspelt set name in a
// data row shows up as wrong keyboard values, not as an unknown set.
FillFunction fillFunction(const QString &set)
{
    if (set == "general")
        return setGenOptionDefaults;
    if (set == "misc")
        return setMiscOptionDefaults;
    if (set == "history")
        return setHistOptionDefaults;
    if (set == "toolbar")
        return setToolbarOptionDefaults;
    return setKeyboardOptionDefaults;
}

// A missing file and an empty one both give an empty array; tests that care about the difference
// must check for existence themselves.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Replaces the whole content. Failure aborts the run, since a test without its input file would
// prove nothing. The file is closed on return and can be read at once.
void writeAll(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

// Answers the next radio choice dialog once it is shown: a button index, or -1 to cancel.
void answerRadioDialog(int choice)
{
    // The callback runs from the event loop, so this must be called before the code that opens the
    // dialog; the dialog's own loop then delivers it.
    QTimer::singleShot(0, [choice] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<RadioChoiceDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            // The index counts the radio buttons in child order. For the location question 0 is
            // the user directory and 1 the portable one.
            const QList<QRadioButton *> radios = dialog->findChildren<QRadioButton *>();
            if (choice >= 0)
                radios.at(choice)->click();
            // The ampersand marks the keyboard shortcut and is part of what text() returns, so it
            // has to be in the compared string.
            const QString buttonText = choice >= 0 ? "&OK" : "&Cancel";
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == buttonText)
                    button->click();
            }
            // Leaving here ends the polling, so one call answers one dialog.
            return;
        }
        // No dialog is visible yet, so another attempt is queued. This goes on until one appears,
        // which is why callers that expect no dialog must not call this function.
        answerRadioDialog(choice);
    });
}

// Run as a child process: a first start whose location question is cancelled.
int cancelLocationChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The chooser has to be installed before the first set is constructed, because that
    // constructor is what asks for the location. The cancelling answer is queued beforehand for
    // the same reason.
    Options::setLocationChooser(askConfigLocation);
    answerRadioDialog(-1);
    Options general(QStringLiteral("general"), QStringLiteral("Quarrix"), QStringLiteral("3.1"),
                    QStringLiteral("vantor"));
    // A cancelled start gives exit code 0. Getting past this check prints a word and returns 3,
    // and the parent test looks for both signs.
    if (Options::startCancelled())
        return 0;
    std::printf("survived\n");
    return 3;
}

} // namespace

class TestOptions : public QObject
{
    Q_OBJECT

private:
    // The non-ASCII name runs through the paths below it. All directories and files made by the
    // tests lie inside and disappear with the test object.
    QTemporaryDir m_root{QDir::tempPath() + "/quarrix-\u00f6ptions-XXXXXX"};
    // Shared by the configuration, home and program directory names, so a number is never used
    // twice within a run.
    int m_dirCount = 0;

    // A fresh configuration directory (non-ASCII name) that every new set uses.
    QString useFreshConfigDir()
    {
        const QString dir = m_root.filePath(QString("k\u00f8nfig-%1").arg(++m_dirCount));
        QDir().mkpath(dir);
        // Sets constructed from now on get their file in this directory, so call this before
        // creating the Options object.
        Options::setBasePath(dir);
        return dir;
    }

    // Points HOME at a new, empty directory. The setting holds for the whole process and stays in
    // force until the next call, also for child processes started meanwhile.
    QString freshHome()
    {
        const QString home = m_root.filePath(QString("h\u00f6me-%1").arg(++m_dirCount));
        QDir().mkpath(home);
        qputenv("HOME", home.toLocal8Bit());
        return home;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Set before the first test so that looking for a user configuration never reaches the
        // real home directory.
        freshHome();
    }

    // The count is the total number of options in the set, repeated in each of its rows; adding or
    // removing an option means changing all of them.
    void defaults_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("general first") << "general" << 25 << "AutoFileOpen" << QVariant(false);
        QTest::newRow("general int") << "general" << 25 << "UndoLevels" << QVariant(5);
        QTest::newRow("general text")
            << "general" << 25 << "EditTimeFormat" << QVariant("%-H:%M:%S");
        QTest::newRow("general list") << "general" << 25 << "WeekStart" << QVariant("Sunday");
        QTest::newRow("misc") << "misc" << 20 << "ColorTheme" << QVariant("system");
        QTest::newRow("misc colour") << "misc" << 20 << "ButtonText-DisabledColor" << QVariant("");
        QTest::newRow("history") << "history" << 17 << "WindowXPos" << QVariant(-1000);
        QTest::newRow("history list")
            << "history" << 17 << "RecentFiles" << QVariant(QVariantList());
        QTest::newRow("toolbar") << "toolbar" << 4 << "ToolbarSize" << QVariant(16);
        QTest::newRow("keyboard") << "keyboard" << 87 << "NodeDelete"
                                  << QVariant(QKeySequence(Qt::Key_Delete));
        // An action without a shortcut holds an empty key sequence, not a missing value.
        QTest::newRow("keyboard none")
            << "keyboard" << 87 << "FileSaveAs" << QVariant(QKeySequence());
        QTest::newRow("keyboard slash") << "keyboard" << 87 << "IncremSearchStart"
                                        << QVariant(QKeySequence(Qt::CTRL | Qt::Key_Slash));
    }

    void defaults()
    {
        QFETCH(QString, set);
        QFETCH(int, count);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        // A set constructed without a name belongs to no file, hence the empty path below; its
        // defaults work all the same.
        Options options;
        fillFunction(set)(options);
        QCOMPARE(int(options.items().size()), count);
        // Right after filling, the current value and the default must agree, and filling must not
        // count as a change.
        QCOMPARE(options.value(key), expected);
        QCOMPARE(options.getDefaultValue(key), expected);
        QVERIFY(!options.modified());
        QVERIFY(options.path().isEmpty());
    }

    // Checks what the dialog builds on: kind, category, description, column and choices of an
    // item. For the keyboard set it checks the first and last item, which fixes both ends of the
    // order.
    void generalLayoutData()
    {
        Options options;
        setGenOptionDefaults(options);
        const OptionItem *recent = options.item("RecentFiles");
        QCOMPARE(recent->kind(), OptionItem::Kind::Int);
        QCOMPARE(recent->category(), QString("Recent Files"));
        QCOMPARE(recent->description(), QString("Number of recent files \nin the file menu"));
        QCOMPARE(recent->columnNum(), 1);
        // The cast is unchecked and relies on WeekStart being added as a list option.
        const auto *week = static_cast<const ListOptionItem *>(options.item("WeekStart"));
        QCOMPARE(week->choices(), QStringList({"Monday", "Tuesday", "Wednesday", "Thursday",
                                               "Friday", "Saturday", "Sunday"}));
        Options keyboard;
        setKeyboardOptionDefaults(keyboard);
        QCOMPARE(keyboard.items().front()->category(), QString("File Menu"));
        QCOMPARE(keyboard.items().back()->name(), QString("IncremSearchPrev"));
        QCOMPARE(keyboard.items().back()->category(), QString("No Menu"));
    }

    // Each row is a complete JSON object with one key. The general rule is that a value which
    // cannot be converted or is out of range leaves the default in place.
    void readValues_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("int in bounds")
            << "general" << QByteArray(R"({"UndoLevels": 999})") << "UndoLevels" << QVariant(999);
        // Out of range means falling back, not clamping: 1000 gives the default 5 and not the
        // maximum 999.
        QTest::newRow("int above max")
            << "general" << QByteArray(R"({"UndoLevels": 1000})") << "UndoLevels" << QVariant(5);
        // The default here is -1000 itself, so this result looks the same for falling back and for
        // clamping; the row above tells the two apart.
        QTest::newRow("int below min") << "history" << QByteArray(R"({"WindowXPos": -1001})")
                                       << "WindowXPos" << QVariant(-1000);
        QTest::newRow("int truncated")
            << "general" << QByteArray(R"({"UndoLevels": 7.9})") << "UndoLevels" << QVariant(7);
        // Text is accepted if it reads as a whole number. "12" works, while "1.5" falls back to 5
        // although the bare number 7.9 is cut to 7.
        QTest::newRow("int from text")
            << "general" << QByteArray(R"({"UndoLevels": "12"})") << "UndoLevels" << QVariant(12);
        QTest::newRow("int bad text")
            << "general" << QByteArray(R"({"UndoLevels": "1.5"})") << "UndoLevels" << QVariant(5);
        // A boolean is not taken as the number 1.
        QTest::newRow("int from bool")
            << "general" << QByteArray(R"({"UndoLevels": true})") << "UndoLevels" << QVariant(5);
        // OpenNewWindow defaults to true, so false can only come from the file. Yes and no words
        // are understood, but "nope" is not and keeps the default.
        QTest::newRow("bool no") << "general" << QByteArray(R"({"OpenNewWindow": "no"})")
                                 << "OpenNewWindow" << QVariant(false);
        QTest::newRow("bool Y") << "general" << QByteArray(R"({"AutoFileOpen": "Y"})")
                                << "AutoFileOpen" << QVariant(true);
        QTest::newRow("bool bad text") << "general" << QByteArray(R"({"OpenNewWindow": "nope"})")
                                       << "OpenNewWindow" << QVariant(true);
        // Values that are neither boolean nor text go by whether they are zero or empty: 2 counts
        // as true and an empty list as false.
        QTest::newRow("bool number") << "general" << QByteArray(R"({"AutoFileOpen": 2})")
                                     << "AutoFileOpen" << QVariant(true);
        QTest::newRow("bool empty list") << "general" << QByteArray(R"({"OpenNewWindow": []})")
                                         << "OpenNewWindow" << QVariant(false);
        // Blanks at both ends go and inner runs shrink to one space, so "  %d  %m" with a trailing
        // tab becomes "%d %m".
        QTest::newRow("text strips")
            << "general" << QByteArray(R"({"EditDateFormat": "  %d  %m\t"})") << "EditDateFormat"
            << QVariant("%d %m");
        // Only a blank is left of this value, and stripping makes it empty, which this option does
        // not accept.
        QTest::newRow("text empty") << "general" << QByteArray(R"({"EditDateFormat": " "})")
                                    << "EditDateFormat" << QVariant("%m/%d/%y");
        // A number is turned into its text, whereas the object in the next row has no text form
        // and leaves the default "in".
        QTest::newRow("text from number")
            << "misc" << QByteArray(R"({"PrintUnits": 5})") << "PrintUnits" << QVariant("5");
        QTest::newRow("text from object")
            << "misc" << QByteArray(R"({"PrintUnits": {}})") << "PrintUnits" << QVariant("in");
        // This option keeps its blanks exactly as written, unlike the date format above.
        QTest::newRow("text no strip") << "misc" << QByteArray(R"({"SpellCheckPath": " a  b"})")
                                       << "SpellCheckPath" << QVariant(" a  b");
        // Mixes a JSON escape with raw UTF-8 bytes, which must decode alike. It is not a raw
        // string literal because the \x sequences have to become bytes.
        QTest::newRow("text non-ASCII")
            << "misc" << QByteArray("{\"AppFont\": \"S\\u00fcd \xe2\x80\x93 Sans\"}") << "AppFont"
            << QVariant("S\u00fcd \u2013 Sans");
        QTest::newRow("list choice") << "general" << QByteArray(R"({"WeekStart": "Monday"})")
                                     << "WeekStart" << QVariant("Monday");
        QTest::newRow("list unknown") << "general" << QByteArray(R"({"WeekStart": "Montag"})")
                                      << "WeekStart" << QVariant("Sunday");
        // Empty text and null both clear the shortcut on purpose. Unreadable text and numbers, in
        // the rows after them, keep the default Ctrl+S.
        QTest::newRow("key empty") << "keyboard" << QByteArray(R"({"FileSave": ""})") << "FileSave"
                                   << QVariant(QKeySequence());
        QTest::newRow("key null") << "keyboard" << QByteArray(R"({"FileSave": null})") << "FileSave"
                                  << QVariant(QKeySequence());
        QTest::newRow("key unparsable") << "keyboard" << QByteArray(R"({"FileSave": "Ctrl+Foo"})")
                                        << "FileSave" << QVariant(QKeySequence("Ctrl+S"));
        QTest::newRow("key number") << "keyboard" << QByteArray(R"({"FileSave": 5})") << "FileSave"
                                    << QVariant(QKeySequence("Ctrl+S"));
        QTest::newRow("key other")
            << "keyboard" << QByteArray(R"({"FileSave": "Alt+Shift+S"})") << "FileSave"
            << QVariant(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_S));
        // A plain string is not wrapped into a list; the whole default with its two toolbars
        // stays.
        QTest::newRow("data list not list")
            << "toolbar" << QByteArray(R"({"ToolbarCommands": "FileNew"})") << "ToolbarCommands"
            << QVariant(QVariantList({"FileNew,FileOpen,FileSave,,FilePrintPreview,FilePrint,,"
                                      "EditUndo,EditRedo,,EditCut,EditCopy,EditPaste,,"
                                      "DataConfigType,ToolsFindText",
                                      "NodeInsertAfter,NodeAddChild,,NodeDelete,NodeIndent,"
                                      "NodeUnindent,,NodeMoveUp,NodeMoveDown,,ViewExpandBranch,"
                                      "ViewCollapseBranch,,ViewPrevSelect,ViewNextSelect,,"
                                      "ViewShowDescend"}));
        // A list from the file replaces the default list completely, so one toolbar is left, and
        // the empty entry between the commas is kept.
        QTest::newRow("data list") << "toolbar" << QByteArray(R"({"ToolbarCommands": ["A,,B"]})")
                                   << "ToolbarCommands" << QVariant(QVariantList({"A,,B"}));
    }

    void readValues()
    {
        QFETCH(QString, set);
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        const QString dir = useFreshConfigDir();
        // Built by hand from directory, set name and suffix, then compared with the path the set
        // worked out for itself.
        const QString path = QDir(dir).filePath(set + Options::fileSuffix());
        // an unknown key beside the tested one must not disturb reading
        file = "{\"NoSuchKey\": [1, 2],\n" + file.mid(1);
        // Taking the text from its second character drops the row's opening brace, so
        // {"UndoLevels": 999} becomes {"NoSuchKey": [1, 2], "UndoLevels": 999} with a line break
        // after the comma.
        writeAll(path, file);
        Options options(set);
        // The defaults come before reading, because they create the items that the keys in the
        // file are matched against.
        fillFunction(set)(options);
        QCOMPARE(options.path(), path);
        QString error;
        QVERIFY(options.readFile(&error));
        QVERIFY(error.isEmpty());
        QCOMPARE(options.value(key), expected);
        QVERIFY(!options.modified());
        // a readable file is left as it is until the next write
        QCOMPARE(readAll(path), file);
    }

    // Reading tolerates a key the set does not know, but writing lists the set's own items, so the
    // key is gone after the next save.
    void unknownKeyDroppedAtWrite()
    {
        const QString dir = useFreshConfigDir();
        const QString path = QDir(dir).filePath("general" + Options::fileSuffix());
        writeAll(path, R"({"Bogus": 1, "UndoLevels": 9})");
        Options options("general");
        setGenOptionDefaults(options);
        QVERIFY(options.readFile());
        QVERIFY(options.writeFile());
        const QByteArray text = readAll(path);
        QVERIFY(!text.contains("Bogus"));
        // The line breaks on both sides show that the value read from the file is written on a
        // line of its own.
        QVERIFY(text.contains("\n\"UndoLevels\": 9,\n"));
    }

    // Fixes the file format byte by byte: one option per line, no indentation, ASCII only and no
    // line break at the end.
    void writtenLayout()
    {
        const QString dir = useFreshConfigDir();
        Options general("general");
        setGenOptionDefaults(general);
        QVERIFY(general.changeValue("EditDateFormat", "%d.%m \u2013 \u00fc"));
        QVERIFY(general.modified());
        QVERIFY(general.writeFile());
        QVERIFY(!general.modified());
        const QByteArray text = readAll(general.path());
        const QList<QByteArray> lines = text.split('\n');
        // 25 options plus a line for each brace.
        QCOMPARE(lines.size(), 27);
        QCOMPARE(lines.first(), QByteArray("{"));
        QCOMPARE(lines.at(1), QByteArray("\"AutoFileOpen\": false,"));
        QCOMPARE(lines.at(20), QByteArray("\"AutoSaveMinutes\": 0,"));
        QCOMPARE(lines.at(23), QByteArray("\"EditDateFormat\": \"%d.%m \\u2013 \\u00fc\","));
        // The last option carries no comma, as JSON requires.
        QCOMPARE(lines.at(25), QByteArray("\"IndentOffset\": 2"));
        QCOMPARE(lines.last(), QByteArray("}"));
        QVERIFY(!text.endsWith('\n'));
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there and
        // pass the comparison.
        for (const char ch : text)
            QVERIFY(uchar(ch) < 0x80);
        // items in the set's order, not sorted
        for (std::size_t i = 0; i < general.items().size(); ++i) {
            QVERIFY(lines.at(int(i) + 1)
                        .startsWith('"' + general.items()[i]->name().toLatin1() + "\": "));
        }

        Options toolbar("toolbar");
        setToolbarOptionDefaults(toolbar);
        QVERIFY(toolbar.writeFile());
        // A list opens a bracket on the line of its key and puts each entry on its own line, with
        // the same comma rule as the options.
        QCOMPARE(
            readAll(toolbar.path()),
            QByteArray("{\n\"ToolbarQuantity\": 2,\n\"ToolbarSize\": 16,\n"
                       "\"ToolbarPosition\": \"\",\n\"ToolbarCommands\": [\n"
                       "\"FileNew,FileOpen,FileSave,,FilePrintPreview,FilePrint,,EditUndo,"
                       "EditRedo,,EditCut,EditCopy,EditPaste,,DataConfigType,ToolsFindText\",\n"
                       "\"NodeInsertAfter,NodeAddChild,,NodeDelete,NodeIndent,NodeUnindent,,"
                       "NodeMoveUp,NodeMoveDown,,ViewExpandBranch,ViewCollapseBranch,,"
                       "ViewPrevSelect,ViewNextSelect,,ViewShowDescend\"\n]\n}"));
        // The two saved files must be the only ones listed, so saving may not leave another
        // visible file beside them.
        QCOMPARE(
            QDir(dir).entryList(QDir::Files),
            QStringList({"general" + Options::fileSuffix(), "toolbar" + Options::fileSuffix()}));
    }

    void dataListKeepsMemberOrder()
    {
        useFreshConfigDir();
        Options history("history");
        setHistOptionDefaults(history);
        // The members are added in an order that is not alphabetical, so storing them in a sorted
        // container would change the written text.
        JsonValue entry = JsonValue::object();
        entry.setMember("path", QString("/tmp/n\u00f6tes.qrrx"));
        entry.setMember("time", std::int64_t(1700000000));
        entry.setMember("scroll", QString("12"));
        entry.setMember("select", JsonValue::fromStringList({"a1:0"}));
        entry.setMember("open", JsonValue::array());
        JsonValue list = JsonValue::array();
        list.append(entry);
        QVERIFY(history.changeDataList("RecentFiles", list));
        // Setting an equal list again reports no change.
        QVERIFY(!history.changeDataList("RecentFiles", list));
        QVERIFY(history.writeFile());
        const QByteArray text = readAll(history.path());
        // RecentFiles is the last option of the set, so its text reaches to the closing brace. The
        // filled list spreads over several lines while the empty one stays as [].
        QVERIFY(text.endsWith("\"RecentFiles\": [\n{\n\"path\": \"/tmp/n\\u00f6tes.qrrx\",\n"
                              "\"time\": 1700000000,\n\"scroll\": \"12\",\n\"select\": [\n"
                              "\"a1:0\"\n],\n\"open\": []\n}\n]\n}"));

        Options reread("history");
        setHistOptionDefaults(reread);
        QVERIFY(reread.readFile());
        // Reading the file and producing the JSON again must give the same bytes, so repeated
        // saving does not alter it.
        QCOMPARE(reread.toJson(), text);
        QCOMPARE(reread.value("RecentFiles").toList().first().toMap().value("time"),
                 QVariant(qlonglong(1700000000)));
    }

    // Several rows contain a readable UndoLevels of 9 before or within the damage. It must not be
    // picked up: the file counts as a whole or not at all.
    void damagedFileReplaced_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("empty") << true << QByteArray();
        QTest::newRow("not JSON") << true << QByteArray("{\"UndoLevels\": 9,");
        QTest::newRow("trailing text") << true << QByteArray("{\"UndoLevels\": 9} x");
        QTest::newRow("array") << true << QByteArray("[{\"UndoLevels\": 9}]");
        QTest::newRow("bad UTF-8") << true << QByteArray("{\"EditDateFormat\": \"\xff\xfe\"}");
        // The brackets are balanced, so this is well-formed JSON, yet 100000 levels must be
        // treated like damage instead of exhausting the stack.
        QTest::newRow("deep nesting") << true
                                      << "{\"UndoLevels\": 9, \"x\": " + QByteArray(100000, '[')
                                             + QByteArray(100000, ']') + "}";
    }

    void damagedFileReplaced()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, file);
        const QString dir = useFreshConfigDir();
        const QString path = QDir(dir).filePath("general" + Options::fileSuffix());
        if (exists)
            writeAll(path, file);
        Options options("general");
        setGenOptionDefaults(options);
        // Reading reports success although the file was missing or unusable, because a file with
        // the defaults has been put in its place.
        QVERIFY(options.readFile());
        QCOMPARE(options.value("UndoLevels"), QVariant(5));
        QVERIFY(!options.modified());
        // A second set without a file provides the expected text, so the comparison does not
        // depend on the object under test.
        Options defaults;
        setGenOptionDefaults(defaults);
        QCOMPARE(readAll(path), defaults.toJson());
    }

    void unwritableConfigDir()
    {
        // a regular file where the directory should be stops even root from writing
        const QString blocked = m_root.filePath("bl\u00f6cked");
        writeAll(blocked, "not a directory");
        Options::setBasePath(blocked);
        Options options("general");
        setGenOptionDefaults(options);
        QString error;
        QVERIFY(!options.readFile(&error));
        // The message has to name the file, so that a user can tell which location failed.
        QVERIFY(error.contains(options.path()));
        QVERIFY(!options.writeFile());
        // Failing to read or write leaves the set usable with its defaults.
        QCOMPARE(options.value("UndoLevels"), QVariant(5));

        // An empty base path gives a set without a file. Reading and writing then both report
        // failure.
        Options::setBasePath(QString());
        Options noDir("general");
        setGenOptionDefaults(noDir);
        QVERIFY(noDir.path().isEmpty());
        QVERIFY(!noDir.readFile(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!noDir.writeFile());
    }

    // The texts are in Qt's portable spelling, because that is the form the file stores and the
    // test compares.
    void keySequenceRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("modifiers") << "Ctrl+Shift+Right" << true;
        QTest::newRow("delete") << "Del" << true;
        QTest::newRow("slash") << "Ctrl+/" << true;
        QTest::newRow("function") << "Shift+F3" << true;
        QTest::newRow("alt meta") << "Meta+Alt+X" << true;
        QTest::newRow("two chords") << "Ctrl+K, Ctrl+D" << true;
        // Empty text is a valid choice and means no shortcut, unlike the three rejected texts that
        // follow.
        QTest::newRow("none") << "" << true;
        QTest::newRow("unknown key") << "Ctrl+Foo" << false;
        QTest::newRow("word") << "Speichern" << false;
        QTest::newRow("modifiers only") << "Ctrl+Shift" << false;
    }

    void keySequenceRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        useFreshConfigDir();
        Options keyboard("keyboard");
        setKeyboardOptionDefaults(keyboard);
        QCOMPARE(keyboard.changeValue("FileSave", text), accepted);
        QVERIFY(keyboard.writeFile());
        // A rejected text leaves the default in place, so for "Ctrl+Foo" the file must contain
        // Ctrl+S.
        const QString stored = accepted ? text : QString("Ctrl+S");
        QVERIFY(
            readAll(keyboard.path()).contains("\n\"FileSave\": \"" + stored.toLatin1() + "\",\n"));
        Options reread("keyboard");
        setKeyboardOptionDefaults(reread);
        QVERIFY(reread.readFile());
        QCOMPARE(reread.keyValue("FileSave"), keyboard.keyValue("FileSave"));
        // Portable text does not depend on platform or language, so the comparison holds
        // everywhere.
        QCOMPARE(reread.keyValue("FileSave").toString(QKeySequence::PortableText), stored);
    }

    void keyboardDefaultsWrittenAsGiven()
    {
        useFreshConfigDir();
        Options keyboard("keyboard");
        setKeyboardOptionDefaults(keyboard);
        QVERIFY(keyboard.writeFile());
        const QByteArray text = readAll(keyboard.path());
        // The expected lines include their commas and are searched with a line break on both
        // sides, so a match covers the entire line.
        for (const char *line :
             {"\"NodeDelete\": \"Del\",", "\"NodeIndent\": \"Ctrl+Shift+Right\",",
              "\"NodeAddChild\": \"Ctrl+A\",", "\"FormatSelectAll\": \"Ctrl+L\",",
              "\"FileOpenSample\": \"\",", "\"IncremSearchStart\": \"Ctrl+/\","})
            QVERIFY2(text.contains(QByteArray("\n") + line + "\n"), line);
        QVERIFY(text.endsWith("\n\"IncremSearchPrev\": \"Shift+F3\"\n}"));
        Options reread("keyboard");
        setKeyboardOptionDefaults(reread);
        QVERIFY(reread.readFile());
        // Goes through the whole set, so a default whose text cannot be parsed back into the same
        // key sequence is caught here.
        for (const auto &item : keyboard.items())
            QCOMPARE(reread.value(item->name()), item->value());
    }

    void changeAndReset()
    {
        Options options;
        setGenOptionDefaults(options);
        // Three refusals: a value equal to the current one, an empty date format and an unknown
        // choice. None of them may mark the set as modified.
        QVERIFY(!options.changeValue("UndoLevels", 5));
        QVERIFY(!options.changeValue("EditDateFormat", ""));
        QVERIFY(!options.changeValue("WeekStart", "Funday"));
        QVERIFY(!options.modified());
        QVERIFY(options.changeValue("UndoLevels", 42));
        QVERIFY(options.modified());
        // The stored value is the cleaned one, not the text that was passed in.
        QVERIFY(options.changeValue("EditDateFormat", " %d  %m "));
        QCOMPARE(options.stringValue("EditDateFormat"), QString("%d %m"));
        // Letter case does not matter for boolean words.
        QVERIFY(options.changeValue("AutoFileOpen", "TRUE"));
        QVERIFY(options.boolValue("AutoFileOpen"));
        QCOMPARE(options.getDefaultValue("UndoLevels"), QVariant(5));
        // Clearing the flag first makes sure that the modified state checked next comes from the
        // reset itself.
        options.setModified(false);
        // Resets just the options named here; the date format changed earlier must keep its value.
        options.resetToDefaults({"UndoLevels", "AutoFileOpen"});
        QVERIFY(options.modified());
        QCOMPARE(options.intValue("UndoLevels"), 5);
        QVERIFY(!options.boolValue("AutoFileOpen"));
        QCOMPARE(options.stringValue("EditDateFormat"), QString("%d %m"));
    }

    // The ConfigLocation helpers read an option by set name without building an Options object, so
    // the file has to be written first.
    void batchHelpersReadWrittenFile()
    {
        useFreshConfigDir();
        Options general("general");
        setGenOptionDefaults(general);
        QVERIFY(general.changeValue("PrettyPrint", true));
        QVERIFY(general.writeFile());
        QCOMPARE(ConfigLocation::existingDir(), Options::basePath());
        // The fallback is false, so a true result can only come from the file.
        QVERIFY(ConfigLocation::toBoolOption(ConfigLocation::peekOption("general", "PrettyPrint"),
                                             false));
    }

    void chooseLocation_data()
    {
        QTest::addColumn<bool>("userExists");
        QTest::addColumn<bool>("portableExists");
        QTest::addColumn<bool>("programDirExists");
        QTest::addColumn<bool>("userBlocked");
        QTest::addColumn<int>("answer"); // radio index, -1 cancels, -2: no dialog expected
        QTest::addColumn<QString>("expected");
        // With both directories present the user location wins over the portable one.
        QTest::newRow("user exists") << true << true << true << false << -2 << "user";
        QTest::newRow("portable exists") << false << true << true << false << -2 << "portable";
        // The question comes up only when neither configuration exists and the program directory
        // could hold one.
        QTest::newRow("asked: user") << false << false << true << false << 0 << "user";
        QTest::newRow("asked: portable") << false << false << true << false << 1 << "portable";
        QTest::newRow("asked: cancel") << false << false << true << false << -1 << "cancelled";
        // The missing program directory stands for one that cannot be written to. With a single
        // possible location left, there is nothing to ask.
        QTest::newRow("program dir unwritable") << false << false << false << false << -2 << "user";
        // No location at all is a different outcome from cancelling: the path is empty, but
        // cancelled stays false.
        QTest::newRow("user location blocked") << false << false << false << true << -2 << "none";
    }

    void chooseLocation()
    {
        QFETCH(bool, userExists);
        QFETCH(bool, portableExists);
        QFETCH(bool, programDirExists);
        QFETCH(bool, userBlocked);
        QFETCH(int, answer);
        QFETCH(QString, expected);
        const QString home = freshHome();
        // The directory name is a dot, the program name in lower case, a hyphen and the version.
        const QString user = QDir(home).filePath(".quarrix-3.1");
        const QString programDir = m_root.filePath(QString("pr\u00f6gram-%1").arg(++m_dirCount));
        const QString portable = QDir(programDir).filePath("config");
        if (programDirExists)
            QDir().mkpath(programDir);
        if (userExists)
            QDir().mkpath(user);
        if (portableExists)
            QDir().mkpath(portable);
        // A regular file of that name prevents the directory from being created.
        if (userBlocked)
            writeAll(user, "in the way");
        int asked = 0;
        QString askedFor;
        // Wraps the real question so that its calls can be counted and the program name recorded,
        // and still shows the dialog.
        Options::setLocationChooser([&](const QString &programName) {
            ++asked;
            askedFor = programName;
            return askConfigLocation(programName);
        });
        // Must be queued before chooseBasePath, which does not return while its dialog is open.
        if (answer != -2)
            answerRadioDialog(answer);
        const Options::DirChoice choice
            = Options::chooseBasePath("Quarrix", "3.1", "vantor", programDir);
        // The chooser refers to local variables, so it is removed before the first comparison that
        // could leave the function early.
        Options::setLocationChooser(nullptr);
        QCOMPARE(asked, answer == -2 ? 0 : 1);
        QCOMPARE(askedFor, QString(asked ? "Quarrix" : ""));
        QCOMPARE(choice.cancelled, expected == "cancelled");
        // Both "cancelled" and "none" end up with an empty path here.
        const QString expectedPath = expected == "user"       ? user
                                     : expected == "portable" ? portable
                                                              : QString();
        QCOMPARE(choice.path, expectedPath);
        if (!expectedPath.isEmpty()) {
            // Choosing a location also creates its subdirectories, not just the directory itself.
            for (const char *sub : {"icons", "templates", "templates/exports"})
                QVERIFY(QFileInfo(QDir(expectedPath).filePath(sub)).isDir());
        }
        // Cancelling must leave no trace in either place.
        if (expected == "cancelled") {
            QVERIFY(!QFileInfo::exists(user));
            QVERIFY(!QFileInfo::exists(portable));
        }
    }

    // The first set to be constructed fixes the directory for the process, and later sets follow
    // it.
    void firstSetChoosesOnce()
    {
        const QString home = freshHome();
        // Earlier tests leave a base path behind; without this reset the constructor would have no
        // reason to choose one.
        Options::resetBasePath();
        Options general("general", "Quarrix", "3.1", "vantor");
        const QString user = QDir(home).filePath(".quarrix-3.1");
        QCOMPARE(Options::basePath(), user);
        QCOMPARE(general.path(), QDir(user).filePath("general" + Options::fileSuffix()));
        // HOME changes between the two sets. The second path must still lie in the first home,
        // which shows that the choice is not made again.
        freshHome();
        Options misc("misc", "Quarrix", "3.1", "vantor");
        QCOMPARE(misc.path(), QDir(user).filePath("misc" + Options::fileSuffix()));
        // An empty version is written as 0, and the name comes without the leading dot of the user
        // directory.
        QCOMPARE(Options::dirName("Quarrix", QString()), QString("quarrix-0"));
    }

    void cancelledFirstStartEndsProgram()
    {
        // The child is the same executable, so this is the portable directory it would look for as
        // well.
        const QString portable = QDir(QCoreApplication::applicationDirPath()).filePath("config");
        // An existing portable configuration would be used without a question, leaving nothing to
        // cancel.
        if (QFileInfo::exists(portable))
            QSKIP("a portable configuration sits beside the test program");
        const QString home = freshHome();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        // The offscreen platform lets the child show its dialog on a machine without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        // main() recognises this argument and runs the child function instead of the tests.
        child.start(QCoreApplication::applicationFilePath(), {"--cancel-location"});
        // The time limit of 30 seconds keeps a child that waits for an answer from blocking the
        // run.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!child.readAllStandardOutput().contains("survived"));
        // Hidden entries must be included, because the user directory begins with a dot and would
        // be overlooked otherwise.
        QVERIFY(
            QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        QVERIFY(!QFileInfo::exists(portable));
    }

    void dialogBuildsColumnsAndGroups()
    {
        Options options;
        setGenOptionDefaults(options);
        OptionDialog dialog(options);
        dialog.show();
        // Widget positions are meaningful only after the layout has run, so the checks below wait
        // until the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<QGroupBox *> boxes = dialog.findChildren<QGroupBox *>();
        QStringList titles;
        for (QGroupBox *box : boxes)
            titles.append(box->title());
        QCOMPARE(titles,
                 QStringList({"Startup Condition", "Features Available", "Undo Memory", "Auto Save",
                              "Recent Files", "Data Editor Formats", "Appearance"}));
        // two columns: the first two boxes stacked on the left, the rest on the right
        QCOMPARE(boxes[1]->x(), boxes[0]->x());
        QVERIFY(boxes[1]->y() > boxes[0]->y());
        for (int i = 2; i < boxes.size(); ++i) {
            // The left edge must lie past the last pixel of the first box: a box at x 10 with
            // width 100 ends at 109, so 110 is the smallest accepted value.
            QVERIFY(boxes[i]->x() > boxes[0]->x() + boxes[0]->width() - 1);
            QCOMPARE(boxes[i]->x(), boxes[2]->x());
        }
        QCOMPARE(boxes[0]->findChildren<QCheckBox *>().size(), 7);
        QCOMPARE(boxes[1]->findChildren<QCheckBox *>().size(), 11);
        QCOMPARE(boxes[5]->findChildren<QLineEdit *>().size(), 2);

        auto *drag = qobject_cast<QCheckBox *>(dialog.control("DragTree"));
        QVERIFY(drag && drag->isChecked());
        // A doubled ampersand is how Qt button texts show a literal one; a single one would become
        // a shortcut mark.
        QCOMPARE(drag->text(), QString("Tree drag && drop available"));
        auto *undo = qobject_cast<QSpinBox *>(dialog.control("UndoLevels"));
        QVERIFY(undo);
        // The limits of the spin box are those applied when a file is read, so the dialog cannot
        // produce a value that reading would reject.
        QCOMPARE(undo->minimum(), 0);
        QCOMPARE(undo->maximum(), 999);
        QCOMPARE(undo->value(), 5);
        auto *week = qobject_cast<QComboBox *>(dialog.control("WeekStart"));
        QVERIFY(week);
        QCOMPARE(week->count(), 7);
        QCOMPARE(week->currentText(), QString("Sunday"));
        auto *date = qobject_cast<QLineEdit *>(dialog.control("EditDateFormat"));
        QVERIFY(date);
        QCOMPARE(date->text(), QString("%m/%d/%y"));
        // The hint combines the minimise and maximise bits, so the test fails if either of them is
        // set.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
    }

    void dialogOkAppliesControls_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("modified");
        // Only OK after an edit changes the options. OK without an edit must not mark them as
        // modified.
        QTest::newRow("edited, OK") << true << "&OK" << true;
        QTest::newRow("untouched, OK") << false << "&OK" << false;
        QTest::newRow("edited, Cancel") << true << "&Cancel" << false;
    }

    void dialogOkAppliesControls()
    {
        QFETCH(bool, edit);
        QFETCH(QString, button);
        QFETCH(bool, modified);
        Options options;
        setGenOptionDefaults(options);
        OptionDialog dialog(options);
        dialog.show();
        if (edit) {
            qobject_cast<QCheckBox *>(dialog.control("InitShowBreadcrumb"))->setChecked(false);
            qobject_cast<QSpinBox *>(dialog.control("UndoLevels"))->setValue(42);
            // The field accepts the extra blanks; they are cleaned up when the value is stored.
            qobject_cast<QLineEdit *>(dialog.control("EditDateFormat"))->setText("  %d  %m  ");
            // An empty time format is not acceptable, so this edit is dropped even with OK while
            // the other edits go through.
            qobject_cast<QLineEdit *>(dialog.control("EditTimeFormat"))->setText("");
            qobject_cast<QComboBox *>(dialog.control("WeekStart"))->setCurrentText("Monday");
        }
        for (QPushButton *push : dialog.findChildren<QPushButton *>()) {
            if (push->text() == button)
                push->click();
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(button == "&OK" ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(options.modified(), modified);
        // True for the first data row alone.
        const bool applied = edit && button == "&OK";
        // The option starts as true and the edit unchecks it, so its value is the opposite of
        // applied.
        QCOMPARE(options.boolValue("InitShowBreadcrumb"), !applied);
        QCOMPARE(options.intValue("UndoLevels"), applied ? 42 : 5);
        QCOMPARE(options.stringValue("EditDateFormat"), QString(applied ? "%d %m" : "%m/%d/%y"));
        // The same result in all rows, since the emptied field never replaces the default.
        QCOMPARE(options.stringValue("EditTimeFormat"), QString("%-H:%M:%S"));
        QCOMPARE(options.stringValue("WeekStart"), QString(applied ? "Monday" : "Sunday"));
    }
};

int main(int argc, char **argv)
{
    // Checked before anything else, because the child creates its own QApplication and a process
    // may have just one; the test runner would also not know this argument.
    if (argc > 1 && qstrcmp(argv[1], "--cancel-location") == 0)
        return cancelLocationChild(argc, argv);
    QApplication app(argc, argv);
    TestOptions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_options.moc"

/*
 * Runs the spell check through its real dialogs, with a scripted user answering them. Most tests
 * write the small document to disk, open it in a main control, fill a SpellUser with steps and
 * trigger the menu action; the SpellUser answers the dialogs and message boxes and records what it
 * saw for the test to compare. It has to exist before the check starts, because the test gets
 * control back only after the dialogs are closed. Two tests do without the document and feed lines
 * straight to a dialog.
 */
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "modalanswer.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "settings/options.h"
#include "spell/spellcheckdialog.h"
#include "spell/spellengine.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// t (top) > b (three lines of notes) > c; z at the top as well
const QByteArray document
    = "{\"formats\": [{\"formatname\": \"NOTE\", \"fields\": [{\"fieldname\": \"Name\", "
      "\"fieldtype\": \"Text\"}, {\"fieldname\": \"Notes\", \"fieldtype\": \"Text\"}], "
      "\"titleline\": \"{*Name*}\", \"outputlines\": [\"{*Name*}\", \"{*Notes*}\"]}], "
      "\"nodes\": ["
      "{\"uid\": \"t\", \"format\": \"NOTE\", \"data\": {\"Name\": \"Top\", \"Notes\": \"top "
      "helo\"}, \"children\": [\"b\"]},"
      "{\"uid\": \"b\", \"format\": \"NOTE\", \"data\": {\"Name\": \"Branch\", \"Notes\": "
      "\"first line\\nsecond wrld line\\nthird line\"}, \"children\": [\"c\"]},"
      "{\"uid\": \"c\", \"format\": \"NOTE\", \"data\": {\"Name\": \"Leaf teh\"}, \"children\": "
      "[]},"
      "{\"uid\": \"z\", \"format\": \"NOTE\", \"data\": {\"Name\": \"Other\", \"Notes\": "
      "\"zorblax <b>here</b>\"}, \"children\": []}],"
      " \"properties\": {\"topnodes\": [\"t\", \"z\"]}}";

// What a user does with one misspelling shown in the dialog.
using Step = std::function<void(SpellCheckDialog *)>;

// A failed QVERIFY2 returns from this function only: the failure is recorded, nothing is clicked
// and the calling step goes on.
void click(SpellCheckDialog *dialog, const QString &text)
{
    QPushButton *button = dialog->button(text);
    QVERIFY2(button && button->isEnabled(), qPrintable(text));
    button->click();
}

// Plays the steps on the spell check dialogs that show up, one per
// misspelling, recording each word with its selected context; message boxes
// are answered with `answer` and their texts recorded. A step leaves the
// dialog showing the next misspelling (or closed), so every tick that finds
// it open finds a new one.
struct SpellUser
{
    QStringList seen;
    QStringList messages;
    std::vector<Step> steps;
    QMessageBox::StandardButton answer = QMessageBox::No;
    // Declared last, so that it is built after the members its callback uses and destroyed before
    // them. The callback holds this, so a SpellUser must not be copied or moved.
    ModalAnswer modal{[this](QWidget *widget) {
        if (auto *box = qobject_cast<QMessageBox *>(widget)) {
            messages.append(box->text());
            // A box that lacks the chosen button is answered with its first one.
            QAbstractButton *button = box->button(answer);
            (button ? button : box->buttons().front())->click();
            return true;
        }
        auto *dialog = qobject_cast<SpellCheckDialog *>(widget);
        if (!dialog)
            return false;
        // The part after the bar is the text selected in the context, so "wrld|wrld" shows that
        // the selection lies on the reported word.
        seen.append(dialog->wordEdit()->text() + '|'
                    + dialog->contextEdit()->textCursor().selectedText());
        // With no step left the check is cancelled, so an unexpected misspelling shows up as an
        // extra entry in seen.
        if (steps.empty()) {
            click(dialog, "&Cancel");
        } else {
            // Copied because erase() destroys the stored step, and taken off before it runs, so
            // that a dialog coming up during its click gets the next step.
            const Step step = steps.front();
            steps.erase(steps.begin());
            step(dialog);
        }
        return true;
    }};
};

} // namespace

class TestSpellCheck : public QObject
{
    Q_OBJECT

private:
    ProgramEnv m_env;

    // doc and selection are plain pointers to objects reached through control, so they are good
    // only while the Opened lives.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        TreeSelection *selection = nullptr;
        TreeNode *node(const char *id) const
        {
            return doc->structure()->nodeDict.value(QLatin1String(id));
        }
        void check()
        {
            QAction *action = doc->allActions.value(QStringLiteral("ToolsSpellCheck"));
            QVERIFY(action->isEnabled());
            action->trigger();
        }
    };

    Opened open(const QString &name)
    {
        const QString path = m_env.root.filePath(name);
        writeFile(path, document);
        Opened opened;
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        opened.selection = opened.doc->activeWindow()->treeView->treeSelection();
        return opened;
    }

private slots:
    void initTestCase()
    {
        m_env.useInThisProcess();
        // A skip in initTestCase skips the whole class, including the test that brings its own
        // engine script.
        if (QStandardPaths::findExecutable("aspell").isEmpty())
            QSKIP("aspell is not installed");
    }

    // A branch below the top: a word typed over, a Replace All; one undo
    // step per node; No to going on from the top shows no more messages.
    void branchWithReplacementsAndUndo()
    {
        Opened t = open("branch.qrrx");
        t.selection->selectSpots({t.node("b")->spotRefs.first()});
        SpellUser user;
        user.steps
            = {[](SpellCheckDialog *dialog) {
                   // Typing a word turns off the suggestions and Add, and the context shows the
                   // change at once. The context is one line of the notes, not the whole text.
                   dialog->wordEdit()->setText("world");
                   QVERIFY(!dialog->suggestionList()->isEnabled());
                   QVERIFY(!dialog->button("&Add")->isEnabled());
                   QCOMPARE(dialog->contextEdit()->toPlainText(), QString("second world line"));
                   click(dialog, "&Replace");
               },
               [](SpellCheckDialog *dialog) {
                   // The step picks nothing itself: "the" is already the current suggestion, and
                   // Replace All uses it.
                   QCOMPARE(dialog->suggestionList()->currentItem()->text(), QString("the"));
                   click(dialog, "Re&place All");
               }};
        t.check();
        QCOMPARE(user.seen, QStringList({"wrld|wrld", "teh|teh"}));
        QCOMPARE(user.messages,
                 QStringList{"Finished checking the branch\nContinue from the top?"});
        QCOMPARE(t.node("b")->data.value("Notes"),
                 QString("first line\nsecond world line\nthird line"));
        QCOMPARE(t.node("c")->data.value("Name"), QString("Leaf the"));
        // the initial selection comes back
        QCOMPARE(t.selection->selectedSpots(),
                 std::vector<TreeSpot *>{t.node("b")->spotRefs.first()});
        QVERIFY(t.doc->isModified());

        // The last change goes back first: c returns to "teh" while b keeps "world" until the
        // second undo.
        t.doc->allActions.value(QStringLiteral("EditUndo"))->trigger();
        QCOMPARE(t.node("c")->data.value("Name"), QString("Leaf teh"));
        QCOMPARE(t.node("b")->data.value("Notes"),
                 QString("first line\nsecond world line\nthird line"));
        t.doc->allActions.value(QStringLiteral("EditUndo"))->trigger();
        QCOMPARE(t.node("b")->data.value("Notes"),
                 QString("first line\nsecond wrld line\nthird line"));
    }

    // Going on from the top: Ignore All and Add, then the end message; the
    // word added stays known to the next check.
    void continueFromTheTop()
    {
        Opened t = open("top.qrrx");
        t.selection->selectSpots({t.node("c")->spotRefs.first()});
        {
            SpellUser user;
            user.answer = QMessageBox::Yes;
            const Step ignore = [](SpellCheckDialog *dialog) { click(dialog, "Ignor&e"); };
            // The steps answer teh in c, then from the top helo, wrld, teh again and zorblax.
            // Plain Ignore does not carry over, so teh in c comes up in both passes.
            user.steps = {ignore, [](SpellCheckDialog *dialog) { click(dialog, "&Ignore All"); },
                          ignore, ignore, [](SpellCheckDialog *dialog) { click(dialog, "&Add"); }};
            t.check();
            QCOMPARE(user.seen, QStringList({"teh|teh", "helo|helo", "wrld|wrld", "teh|teh",
                                             "zorblax|zorblax"}));
            QCOMPARE(user.messages,
                     QStringList({"Finished checking the branch\nContinue from the top?",
                                  "Finished spell checking"}));
            QVERIFY(!t.doc->isModified());
        }

        // The block above ended the first SpellUser, so only this one answers now.
        SpellUser again;
        again.steps = {[](SpellCheckDialog *dialog) { click(dialog, "Ignor&e"); },
                       [](SpellCheckDialog *dialog) { click(dialog, "Ignor&e"); },
                       [](SpellCheckDialog *dialog) { click(dialog, "Ignor&e"); }};
        // With nothing selected the check starts at the top, so the question about going on does
        // not come up.
        t.selection->selectSpots({});
        t.check();
        // helo is known no more; zorblax is in the personal dictionary
        QCOMPARE(again.seen, QStringList({"helo|helo", "wrld|wrld", "teh|teh"}));
        QCOMPARE(again.messages, QStringList{"Finished spell checking"});
    }

    // Ignore holds for its line only; a Replace All goes on with the rest of
    // the line; non-ASCII text before a word keeps its selection in place.
    void dialogFlow()
    {
        SpellCheckInterface engine("aspell", QString());
        SpellCheckDialog dialog(engine);
        QStringList changes;
        connect(&dialog, &SpellCheckDialog::changeRequest, &dialog,
                [&](const QString &line) { changes.append(line); });
        // The word is split before its last letter because e is a hex digit and would be read as
        // part of the \x9f escape.
        QStringList lines{QString::fromUtf8("Gr\xc3\xbc\xc3\x9f") + "e helo wrld helo",
                          "wrld and helo wrld", "fine words only", "teh end"};
        SpellUser user;
        user.steps = {[](SpellCheckDialog *dialog) { click(dialog, "Ignor&e"); },
                      [](SpellCheckDialog *dialog) { click(dialog, "Ignor&e"); },
                      [](SpellCheckDialog *dialog) {
                          dialog->wordEdit()->setText("world");
                          click(dialog, "Re&place All");
                      },
                      [](SpellCheckDialog *dialog) {
                          // the context edited by hand is the new line
                          dialog->contextEdit()->setPlainText("world and hello world");
                          // Once the context is edited by hand, the single word no longer decides
                          // the new line, so only Replace is left.
                          QVERIFY(!dialog->button("Re&place All")->isEnabled());
                          QVERIFY(!dialog->wordEdit()->isEnabled());
                          click(dialog, "&Replace");
                      }};
        // The callback hands out one line per call and nullopt at the end. The steps run out at
        // "teh", so the dialog is cancelled and the result is false.
        QVERIFY(!dialog.startSpellCheck([&]() -> std::optional<QString> {
            if (lines.isEmpty())
                return std::nullopt;
            return lines.takeFirst();
        }));
        QCOMPARE(user.seen, QStringList({QString::fromUtf8("Gr\xc3\xbc\xc3\x9f") + "e|"
                                             + QString::fromUtf8("Gr\xc3\xbc\xc3\x9f") + "e",
                                         "helo|helo", "wrld|wrld", "helo|helo", "teh|teh"}));
        // A change sends the whole line. The earlier Replace All changes the first wrld of the
        // second line without showing it, so that line is sent twice: once for this and once for
        // the edit by hand.
        QCOMPARE(changes,
                 QStringList({QString::fromUtf8("Gr\xc3\xbc\xc3\x9f") + "e helo world helo",
                              "world and helo wrld", "world and hello world"}));
    }

    // A word the engine has no guesses for is replaced only by what is typed.
    void wordWithoutGuesses()
    {
        // The script speaks the ispell pipe protocol: a banner first, then for each line of text
        // its results and a blank line as the end. A result starting with # is a misspelling
        // without guesses, reported here for lines that contain qqq.
        const QString program = m_env.root.filePath("engine-without-guesses");
        writeFile(program, "#!/bin/sh\necho '@(#) fake'\nread terse\n"
                           "while read line; do case \"$line\" in *qqq*) echo '# qqq 1';; esac; "
                           "echo; done\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SpellCheckInterface engine({{program, {}}}, 5000);
        SpellCheckDialog dialog(engine);
        QStringList changes;
        connect(&dialog, &SpellCheckDialog::changeRequest, &dialog,
                [&](const QString &line) { changes.append(line); });
        QStringList lines{"a qqq b"};
        SpellUser user;
        user.steps = {[](SpellCheckDialog *dialog) {
            // With no guess and nothing typed there is no replacement word, so both buttons stay
            // off until the word is entered.
            QVERIFY(!dialog->button("&Replace")->isEnabled());
            QVERIFY(!dialog->button("Re&place All")->isEnabled());
            dialog->wordEdit()->setText("ok");
            click(dialog, "&Replace");
        }};
        QVERIFY(dialog.startSpellCheck([&]() -> std::optional<QString> {
            if (lines.isEmpty())
                return std::nullopt;
            return lines.takeFirst();
        }));
        QCOMPARE(user.seen, QStringList{"qqq|qqq"});
        QCOMPARE(changes, QStringList{"a ok b"});
    }

    // Without any engine the user is told, once, and nothing changes.
    void noEngine()
    {
        Opened t = open("none.qrrx");
        // PATH and the option are put back before the comparisons, because a failing QCOMPARE
        // leaves the function at once and later tests would then find no engine.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", m_env.tmp().toLocal8Bit());
        globalref::miscOptions->changeValue("SpellCheckPath", m_env.root.filePath("aspell"));
        SpellUser user;
        t.check();
        qputenv("PATH", path);
        globalref::miscOptions->changeValue("SpellCheckPath", QString());
        QCOMPARE(user.messages, QStringList{"Quarrix Spell Check Error\nMake sure aspell, ispell "
                                            "or hunspell is installed"});
        QVERIFY(user.seen.isEmpty());
    }

    // A configured program that does not work gives way to the search.
    void brokenConfiguredEngine()
    {
        Opened t = open("configured.qrrx");
        globalref::miscOptions->changeValue("SpellCheckPath", m_env.root.filePath("no/aspell"));
        // Without steps the first misspelling is cancelled. That single entry in seen shows that a
        // working engine was found, and the cancelled check gives no end message.
        SpellUser user;
        t.check();
        globalref::miscOptions->changeValue("SpellCheckPath", QString());
        QCOMPARE(user.seen.size(), 1);
        QVERIFY(user.messages.isEmpty());
    }
};

// The dialogs are widgets, so this main has to create a full QApplication.
QTEST_MAIN(TestSpellCheck)
#include "tst_spellcheck.moc"

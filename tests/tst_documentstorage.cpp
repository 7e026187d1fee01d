/*
 * Tests how documents are stored on disk: password prompts, compressed and encrypted containers,
 * file properties, auto-save backups and their recovery. Helpers write a one-node document, a
 * TreeMainControl opens it, and the tests compare the control's state, the file bytes and the
 * folder listing with what is expected. Objects that answer modal dialogs must exist before the
 * call that opens the dialog, because that call does not return until the dialog is closed. The
 * AutoSaveMinutes option is global to the process, so tests that change it set it to 0 at their
 * end. The password dialog test has to come first, since it reads a check box state that lasts for
 * the whole run.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/documentopen.h"
#include "app/filecontainer.h"
#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/filepropertiesdialog.h"
#include "dialogs/passworddialog.h"
#include "givenpassword.h"
#include "modalanswer.h"
#include "model/documentfile.h"
#include "processutil.h"
#include "settings/options.h"
#include "testutil.h"
#include "views/treewindow.h"

namespace {

// Gives an empty string when no structure was read, so a failed open shows up as a title mismatch
// instead of a null access. A structure that was read must have at least one top node.
QString firstTitle(const OpenedDocument &opened)
{
    return opened.content.structure ? opened.content.structure->childList.front()->title()
                                    : QString();
}

// Writes a one-node document titled title in the given containers.
QString writeDocument(const QString &path,
                      const QString &title,
                      bool compressed = false,
                      const std::optional<QByteArray> &key = std::nullopt)
{
    // Tests pass paths in folders that do not exist yet, such as both/both.qrrx, so the folder is
    // made before saving.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The container is written from a parsed structure and its extras, so the generated document
    // goes through the reader first.
    DocumentReadResult doc = DocumentFile::readBytes(makeDocument({"a:" + title}, {"a"}));
    QString error;
    // QVERIFY cannot be used here, as it expands to a plain return and this function returns a
    // string. Ending the run also keeps later checks from working on a file that was never
    // written.
    if (!FileContainer::save(*doc.structure, doc.extras, path, 0, compressed, key, &error))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(error));
    // The absolute form lets tests compare the result directly with filePath() and use it as the
    // key for remembered passwords.
    return QFileInfo(path).absoluteFilePath();
}

// Edits the first top node and passes the change to the control. Tests count on this to mark the
// document modified and, with auto-save on, to start its timer.
void renameFirstTop(TreeLocalControl *control, const QString &title)
{
    TreeNode *node = control->structure()->childList.front();
    node->setTitle(title);
    control->updateTreeNode(node);
}

// The text must match in full, including the mnemonic ampersand: "&OK" is found, "OK" is not.
// Callers use the result unchecked, so the label has to exist in the given widget.
QPushButton *buttonNamed(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Matches the whole label, ampersand included, as in "Use file &encryption", and takes the first
// hit. The result is null when nothing matches.
QCheckBox *checkBoxNamed(QWidget *parent, const QString &text)
{
    for (QCheckBox *box : parent->findChildren<QCheckBox *>()) {
        if (box->text() == text)
            return box;
    }
    return nullptr;
}

// Clicks the button with the given text in every message box, recording the texts.
struct NamedBoxAnswer
{
    // Holds one entry for each box answered, in order of appearance. It is declared before the
    // answer object so that it outlives the callback that appends to it.
    QStringList texts;
    ModalAnswer answer;
    // The callback keeps a pointer to this object, so the object must stay where it was built and
    // not be copied. The button text is captured by value because the caller's string may be gone
    // when a box appears.
    explicit NamedBoxAnswer(const QString &buttonText)
        : answer([this, buttonText](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            // Other kinds of dialog are neither clicked nor recorded.
            if (!box)
                return false;
            // The text is taken before the click, since the click ends the box.
            texts.append(box->text());
            buttonNamed(box, buttonText)->click();
            return true;
        })
    {}
};

// Hidden files are listed too, so leftover temporary files would break a comparison. Sorting by
// name puts doc.qrrx before doc.qrrx~, which lets tests compare against fixed lists.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestDocumentStorage : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests that run in this process, which keep apart by using their own
    // subfolders.
    ProgramEnv m_env;
    // Empties the folder as well as creating it. Data-driven tests can reuse one name for several
    // rows, as the auto-save test does, and files from an earlier row would falsify the folder
    // listing.
    QString freshDir(const QString &name) const
    {
        const QString dir = m_env.root.filePath(name);
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        return dir;
    }
    // Sets the option for the whole process, where 0 means auto-save is off. A document that is
    // already open takes up the new value through resetAutoSave().
    static void setAutoSaveMinutes(int minutes)
    {
        globalref::genOptions->changeValue(QStringLiteral("AutoSaveMinutes"), minutes);
    }

private slots:
    void initTestCase() { m_env.useInThisProcess(); }

    // first, while the remember check box still has its start state
    void passwordPromptRules()
    {
        // With true the dialog is in its saving form: two fields to type the password twice, and
        // labels that leave out the file name. With false, further down, it has one field and
        // names the file.
        PasswordDialog saving(true, QStringLiteral("ignored.qrrx"));
        saving.show();
        QCOMPARE(saving.windowTitle(), QStringLiteral("Encrypted File Password"));
        const QList<QLineEdit *> edits = saving.findChildren<QLineEdit *>();
        QCOMPARE(edits.size(), 2);
        QStringList labels;
        for (QLabel *label : saving.findChildren<QLabel *>())
            labels.append(label->text());
        QCOMPARE(labels, QStringList({"Type Password:", "Re-Type Password:"}));
        for (QLineEdit *edit : edits)
            QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCheckBox *remember
            = checkBoxNamed(&saving, QStringLiteral("Remember password during this session"));
        QVERIFY(remember->isChecked());
        // A default button would react to Return, but here Return has to move from the first field
        // to the second and submit only from there.
        for (QPushButton *button : saving.findChildren<QPushButton *>())
            QVERIFY(!button->isDefault() && !button->autoDefault());

        // Must be in place before the second Return, which submits two empty fields and so raises
        // a modal message.
        BoxAnswer boxes(QMessageBox::Ok);
        QTest::keyClick(edits[0], Qt::Key_Return);
        QCOMPARE(saving.focusWidget(), edits[1]);
        QTest::keyClick(edits[1], Qt::Key_Return);
        // The texts differ only in the last character, which leads to the second message rather
        // than the one for empty passwords.
        edits[0]->setText(QStringLiteral("abc"));
        edits[1]->setText(QStringLiteral("abd"));
        buttonNamed(&saving, QStringLiteral("&OK"))->click();
        QCOMPARE(boxes.texts, QStringList({"Zero-length passwords are not permitted",
                                           "Re-typed password did not match"}));
        // Refused input leaves the dialog open with both fields cleared and the focus back on the
        // first, ready for a new try.
        QVERIFY(saving.isVisible());
        QVERIFY(edits[0]->text().isEmpty() && edits[1]->text().isEmpty());
        QCOMPARE(saving.focusWidget(), edits[0]);

        edits[0]->setText(QStringLiteral("p\u00e4ss"));
        edits[1]->setText(QStringLiteral("p\u00e4ss"));
        remember->setChecked(false);
        QTest::keyClick(edits[1], Qt::Key_Return);
        QCOMPARE(saving.result(), int(QDialog::Accepted));
        QCOMPARE(saving.password(), QStringLiteral("p\u00e4ss"));
        QVERIFY(!saving.rememberPassword());
        // The fields are emptied after acceptance too, although password() has just returned the
        // typed text.
        QVERIFY(edits[0]->text().isEmpty() && edits[1]->text().isEmpty());

        // the check box keeps its last state for the rest of the run
        PasswordDialog opening(false, QStringLiteral("n\u00f6tes.qrrx"));
        opening.show();
        QCOMPARE(opening.findChildren<QLineEdit *>().size(), 1);
        QCOMPARE(opening.findChild<QLabel *>()->text(),
                 QStringLiteral("Type Password for \"n\u00f6tes.qrrx\":"));
        QCheckBox *again
            = checkBoxNamed(&opening, QStringLiteral("Remember password during this session"));
        QVERIFY(!again->isChecked());
        // Turns remembering back on, so that the unchecked state does not carry over to dialogs in
        // later tests.
        again->setChecked(true);
        opening.findChild<QLineEdit *>()->setText(QStringLiteral("x"));
        QTest::keyClick(opening.findChild<QLineEdit *>(), Qt::Key_Return);
        QCOMPARE(opening.result(), int(QDialog::Accepted));
        // Still the two messages from the saving dialog: accepting the opening dialog raised none.
        QCOMPARE(boxes.texts.size(), 2);
    }

    void openingAsksUntilRight()
    {
        const QString path = writeDocument(m_env.root.filePath("g\u00e9heim/secret.qrrx"),
                                           QStringLiteral("Hidden"), false, QByteArray("right"));
        TreeMainControl control({});
        // a remembered password that no longer fits is forgotten, then the user is asked
        control.passwords[path] = QStringLiteral("stale");
        // Answers are used up in order. The stale password is tried without a prompt, then "wrong"
        // answers the first prompt and "right" the second, which makes two labels.
        PasswordAnswer prompts({QStringLiteral("wrong"), QStringLiteral("right")});
        BoxAnswer boxes(QMessageBox::Ok);
        control.openFile(path);
        const QString label = QStringLiteral("Type Password for \"secret.qrrx\":");
        QCOMPARE(prompts.labels, QStringList({label, label}));
        QVERIFY(boxes.texts.isEmpty());
        TreeLocalControl *doc = control.activeControl();
        QCOMPARE(doc->filePath(), path);
        QVERIFY(doc->encrypted);
        QVERIFY(!doc->compressed);
        QCOMPARE(doc->structure()->childList.front()->title(), QStringLiteral("Hidden"));
        // The password that worked has replaced the stale entry.
        QCOMPARE(control.passwords.at(path), QStringLiteral("right"));
    }

    void cancelledPromptKeepsADocument()
    {
        const QString path = writeDocument(m_env.root.filePath("cancel/secret.qrrx"),
                                           QStringLiteral("Hidden"), true, QByteArray("pw"));
        // With no answers prepared the prompt is cancelled, but its label is still recorded.
        PasswordAnswer prompts({});
        BoxAnswer boxes(QMessageBox::Ok);
        // The file is opened within the constructor, so both answer objects have to be created
        // before this line.
        TreeMainControl control({path});
        QCOMPARE(prompts.labels.size(), 1);
        QVERIFY(boxes.texts.isEmpty());
        // After the cancelled open there is still one document, an untitled one, so the program is
        // not left without any.
        QCOMPARE(control.localControls().size(), std::size_t(1));
        QVERIFY(control.activeControl()->filePath().isEmpty());
        QVERIFY(control.passwords.empty());
    }

    void containersReopenAndSaveAlike_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }

    void containersReopenAndSaveAlike()
    {
        QFETCH(bool, remember);
        const QString path = writeDocument(m_env.root.filePath("both/both.qrrx"),
                                           QStringLiteral("Packed"), true, QByteArray("pw"));
        TreeMainControl control({});
        // Two answers are supplied for both rows. When the password is remembered, only the first
        // is used, for opening.
        PasswordAnswer prompts({QStringLiteral("pw"), QStringLiteral("pw")}, remember);
        control.openFile(path);
        TreeLocalControl *doc = control.activeControl();
        QCOMPARE(doc->filePath(), path);
        QVERIFY(doc->compressed && doc->encrypted);
        renameFirstTop(doc, QStringLiteral("Changed"));
        QVERIFY(doc->fileSave());
        // without a remembered password the save asks, with a retype
        QCOMPARE(prompts.labels.size(), remember ? 1 : 2);
        if (!remember)
            QCOMPARE(prompts.labels.last(), QStringLiteral("Type Password:"));
        const QByteArray bytes = readFile(path);
        // The encryption marker comes first although the file is also compressed, so encryption is
        // the outer layer.
        QVERIFY(bytes.startsWith(FileContainer::encryptedMarker()));
        const OpenedDocument reopened = openWith(path, QStringLiteral("pw"));
        QVERIFY(reopened.compressed && reopened.encrypted);
        QCOMPARE(firstTitle(reopened), QStringLiteral("Changed"));
    }

    void cancelledSavePromptKeepsChanges()
    {
        const QString path = writeDocument(m_env.root.filePath("keep/keep.qrrx"),
                                           QStringLiteral("Old"), false, QByteArray("pw"));
        TreeMainControl control({});
        // The single answer serves the opening and is not remembered. The save then prompts again,
        // finds no answer left and is cancelled, which gives two labels in all.
        PasswordAnswer prompts({QStringLiteral("pw")}, false);
        control.openFile(path);
        TreeLocalControl *doc = control.activeControl();
        const QByteArray before = readFile(path);
        renameFirstTop(doc, QStringLiteral("New"));
        BoxAnswer boxes(QMessageBox::Ok);
        // A cancelled password prompt makes the save return false without a message, and the
        // document stays modified with the file on disk untouched.
        QVERIFY(!doc->fileSave());
        QCOMPARE(prompts.labels.size(), 2);
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(doc->isModified());
        QCOMPARE(readFile(path), before);
    }

    void propertiesDialog()
    {
        const QString path
            = writeDocument(m_env.root.filePath("props/props.qrrx"), QStringLiteral("P"));
        TreeMainControl control({path});
        TreeLocalControl *doc = control.activeControl();
        QAction *properties = doc->allActions.value(QStringLiteral("FileProperties"));
        QVERIFY(properties->isEnabled());
        {
            // The inner block ends this answer's life before the next one is set up, so the two do
            // not compete for the same dialog.
            ModalAnswer unchanged([](QWidget *modal) {
                if (!qobject_cast<FilePropertiesDialog *>(modal))
                    return false;
                buttonNamed(modal, QStringLiteral("&OK"))->click();
                return true;
            });
            properties->trigger();
            QCOMPARE(unchanged.count, 1);
        }
        QVERIFY(!doc->isModified());
        // Pressing OK without a change must not leave an empty undo step behind.
        QCOMPARE(doc->structure()->undoList->size(), 0);

        QStringList seen;
        // Records the window title and label texts, then changes four properties in one go, so
        // that the undo check below can tell one joint step from four single ones.
        ModalAnswer changed([&seen](QWidget *modal) {
            if (!qobject_cast<FilePropertiesDialog *>(modal))
                return false;
            seen.append(modal->windowTitle());
            for (QLabel *label : modal->findChildren<QLabel *>())
                seen.append(label->text());
            checkBoxNamed(modal, QStringLiteral("&Use file compression"))->setChecked(true);
            checkBoxNamed(modal, QStringLiteral("Use file &encryption"))->setChecked(true);
            checkBoxNamed(modal, QStringLiteral("&Treat blank fields as zeros"))->setChecked(false);
            modal->findChild<QLineEdit *>()->setText(QStringLiteral("de_DE"));
            buttonNamed(modal, QStringLiteral("&OK"))->click();
            return true;
        });
        properties->trigger();
        QCOMPARE(seen, QStringList({"File Properties", "Language code or\ndictionary (optional)"}));
        QVERIFY(doc->isModified());
        const FilePropertyValues values = doc->propertyValues();
        QVERIFY(values.compressed && values.encrypted && !values.mathZeroBlanks);
        QCOMPARE(values.spellCheckLang, QStringLiteral("de_DE"));

        // one undo step restores all four together, and redo brings them back
        QCOMPARE(doc->structure()->undoList->size(), 1);
        doc->allActions.value(QStringLiteral("EditUndo"))->trigger();
        // The file was written without special properties, so undoing leads back to a
        // default-constructed set of values.
        QVERIFY(doc->propertyValues() == FilePropertyValues());
        doc->allActions.value(QStringLiteral("EditRedo"))->trigger();
        QVERIFY(doc->propertyValues() == values);

        // the next save stores the file the new way
        PasswordAnswer prompts({QStringLiteral("pw")});
        QVERIFY(doc->fileSave());
        const OpenedDocument reopened = openWith(path, QStringLiteral("pw"));
        QVERIFY(reopened.compressed && reopened.encrypted);
        QCOMPARE(reopened.content.extras.spellCheckLang, QStringLiteral("de_DE"));
        QVERIFY(!reopened.content.structure->mathZeroBlanks);
    }

    void autoSaveWritesBackup_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false << false;
        QTest::newRow("compressed") << true << false;
        QTest::newRow("encrypted") << false << true;
    }

    void autoSaveWritesBackup()
    {
        QFETCH(bool, compressed);
        QFETCH(bool, encrypted);
        const QString dir = freshDir(QStringLiteral("auto s\u00e4ve"));
        std::optional<QByteArray> key;
        if (encrypted)
            key = QByteArray("pw");
        const QString path = writeDocument(dir + QStringLiteral("/doc.qrrx"),
                                           QStringLiteral("Saved"), compressed, key);
        const QByteArray saved = readFile(path);
        TreeMainControl control({});
        // Set before the file is opened. The timer still stays idle until the first change, as the
        // checks before and after the rename show.
        setAutoSaveMinutes(5);
        PasswordAnswer prompts({QStringLiteral("pw")});
        control.openFile(path);
        TreeLocalControl *doc = control.activeControl();
        QVERIFY(!doc->autoSaveTimer()->isActive());
        renameFirstTop(doc, QStringLiteral("Unsaved"));
        QVERIFY(doc->autoSaveTimer()->isActive());
        // The interval is in milliseconds, so 5 minutes give 300000.
        QCOMPARE(doc->autoSaveTimer()->interval(), 5 * 60000);

        doc->autoSave(); // what the timer runs on its tick
        const QString backup = path + QLatin1Char('~');
        // The backup has the document's name with a tilde added and lies beside it. The exact list
        // also shows that writing it left no other file behind.
        QCOMPARE(filesIn(dir), QStringList({"doc.qrrx", "doc.qrrx~"}));
        const OpenedDocument kept = openWith(backup, QStringLiteral("pw"));
        QCOMPARE(kept.compressed, compressed);
        QCOMPARE(kept.encrypted, encrypted);
        QCOMPARE(firstTitle(kept), QStringLiteral("Unsaved"));
        QCOMPARE(prompts.labels.size(), encrypted ? 1 : 0); // the remembered password serves
        // the document itself is left alone
        QCOMPARE(readFile(path), saved);
        QVERIFY(doc->isModified());
        // The asterisk after the name is the modified mark: writing a backup does not count as
        // saving.
        QVERIFY(doc->activeWindow()->windowTitle().startsWith(QStringLiteral("doc.qrrx* [")));

        // A real save makes the backup needless, so it is removed and the timer stops until the
        // next change.
        QVERIFY(doc->fileSave());
        QCOMPARE(filesIn(dir), QStringList{"doc.qrrx"});
        QVERIFY(!doc->autoSaveTimer()->isActive());
        setAutoSaveMinutes(0);
    }

    void noBackupForUntitledOrImported()
    {
        const QString dir = freshDir(QStringLiteral("imported"));
        const QString path = writeDocument(dir + QStringLiteral("/imp.qrrx"), QStringLiteral("I"));
        TreeMainControl control({});
        setAutoSaveMinutes(1);
        // Closes whatever dialog appears, so that an unexpected prompt fails the count below
        // instead of blocking the run.
        ModalAnswer anyDialog([](QWidget *modal) {
            modal->close();
            return true;
        });
        TreeLocalControl *untitled = control.activeControl();
        renameFirstTop(untitled, QStringLiteral("Changed"));
        untitled->autoSave();
        control.openFile(path, true);
        TreeLocalControl *imported = control.activeControl();
        QVERIFY(imported != untitled);
        // The flag is set by hand on an ordinary file with a path and unsaved changes, so the flag
        // alone is what keeps a backup from being written.
        imported->imported = true;
        renameFirstTop(imported, QStringLiteral("Changed"));
        imported->autoSave();
        // an untitled document's save would have asked for a name
        QCOMPARE(anyDialog.count, 0);
        QCOMPARE(filesIn(dir), QStringList{"imp.qrrx"});
        setAutoSaveMinutes(0);
    }

    void backupGoesWithDiscardAndOptionOff()
    {
        const QString dir = freshDir(QStringLiteral("discard"));
        const QString path = writeDocument(dir + QStringLiteral("/d.qrrx"), QStringLiteral("D"));
        const QByteArray saved = readFile(path);
        TreeMainControl control({path});
        setAutoSaveMinutes(1);
        TreeLocalControl *doc = control.activeControl();
        renameFirstTop(doc, QStringLiteral("Changed"));
        doc->autoSave();
        QCOMPARE(filesIn(dir).size(), 2);
        // auto-save switched off drops the backup
        setAutoSaveMinutes(0);
        // Applies the changed option to the open document. With 0 it stops the timer and deletes
        // the backup; with a positive value and changes still unsaved, as further down, it starts
        // the timer at once.
        doc->resetAutoSave();
        QVERIFY(!doc->autoSaveTimer()->isActive());
        QCOMPARE(filesIn(dir), QStringList{"d.qrrx"});
        setAutoSaveMinutes(1);
        doc->resetAutoSave();
        QVERIFY(doc->autoSaveTimer()->isActive());
        doc->autoSave();
        QCOMPARE(filesIn(dir).size(), 2);
        // so do discarded changes
        BoxAnswer boxes(QMessageBox::Discard);
        QVERIFY(doc->activeWindow()->close());
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(filesIn(dir), QStringList{"d.qrrx"});
        // The document file still has its first content, because auto-saving and discarding both
        // leave it alone.
        QCOMPARE(readFile(path), saved);
        setAutoSaveMinutes(0);
    }

    void recoveryPrompt_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("openedTitle"); // empty: nothing opened for the file
        QTest::addColumn<QStringList>("filesAfter");
        // Restoring uses up the backup: its content opens under the document's own name and only
        // one file remains.
        QTest::newRow("restore") << 3 << "&Restore Backup"
                                 << "Unsaved" << QStringList{"notes.qrrx"};
        QTest::newRow("delete") << 3 << "&Delete Backup"
                                << "Saved" << QStringList{"notes.qrrx"};
        // Cancelling opens nothing and keeps both files, so the user can decide again later.
        QTest::newRow("cancel") << 3 << "&Cancel File Open"
                                << "" << QStringList{"notes.qrrx", "notes.qrrx~"};
        // With auto-save off there is no prompt, hence no button to press. The saved document
        // opens and the old backup is left in place.
        QTest::newRow("auto-save off") << 0 << ""
                                       << "Saved" << QStringList{"notes.qrrx", "notes.qrrx~"};
    }

    void recoveryPrompt()
    {
        QFETCH(int, minutes);
        QFETCH(QString, button);
        QFETCH(QString, openedTitle);
        QFETCH(QStringList, filesAfter);
        // The row's tag is part of the folder name, as in "recövery cancel", so each row has its
        // own folder, and the paths contain a space and a non-ASCII letter.
        const QString dir = freshDir(QStringLiteral("rec\u00f6very ") + QTest::currentDataTag());
        const QString path
            = writeDocument(dir + QStringLiteral("/notes.qrrx"), QStringLiteral("Saved"));
        const QString backup = path + QLatin1Char('~');
        // The backup differs from the document in title and in compression, so both reveal which
        // of the two files was opened.
        writeDocument(backup, QStringLiteral("Unsaved"), true);
        const QByteArray backupBytes = readFile(backup);
        TreeMainControl control({});
        setAutoSaveMinutes(minutes);
        NamedBoxAnswer boxes(button);
        control.openFile(path);
        QCOMPARE(
            boxes.texts,
            minutes == 0
                ? QStringList()
                : QStringList{QStringLiteral("Backup file \"") + backup
                              + QStringLiteral("\" exists.\nA previous session may have crashed")});
        QCOMPARE(filesIn(dir), filesAfter);
        TreeLocalControl *doc = control.activeControl();
        if (openedTitle.isEmpty()) {
            QCOMPARE(control.localControls().size(), std::size_t(1));
            QVERIFY(doc->filePath().isEmpty());
        } else {
            QCOMPARE(doc->filePath(), path);
            QCOMPARE(doc->structure()->childList.front()->title(), openedTitle);
            // The bracket follows the name with no asterisk between them, so the document counts
            // as unmodified, even after a restore.
            QVERIFY(doc->activeWindow()->windowTitle().startsWith(QStringLiteral("notes.qrrx [")));
        }
        if (button == QLatin1String("&Restore Backup")) {
            // the backup became the document, container and all
            QCOMPARE(readFile(path), backupBytes);
            QVERIFY(doc->compressed);
        }
        setAutoSaveMinutes(0);
    }

    // A real program process: a user changes the document, the auto-save tick
    // writes the backup, the process is killed; the next opening restores it.
    void killedProcessBackupIsRestored()
    {
        // The child process gets an environment of its own, so its settings do not mix with those
        // used by the other tests.
        ProgramEnv env;
        env.prepareConfigDir();
        const QString config = env.home() + QStringLiteral("/.quarrix-3.1/");
        // The settings have to be on disk before the program starts. One minute keeps the wait for
        // the first tick short.
        writeFile(config + QStringLiteral("generalrc"), "{\n\"AutoSaveMinutes\": 1\n}");
        // Gives the properties dialog a known shortcut, which the key script below uses to open
        // it.
        writeFile(config + QStringLiteral("keyboardrc"),
                  "{\n\"FileProperties\": \"Ctrl+Alt+P\"\n}");
        const QString dir = env.root.filePath(QStringLiteral("cr\u00e4sh"));
        const QString path
            = writeDocument(dir + QStringLiteral("/notes.qrrx"), QStringLiteral("N"));
        const QByteArray saved = readFile(path);
        const QString backup = path + QLatin1Char('~');

        QProcess process;
        env.setup(process);
        // Setting a process environment replaces the previous one as a whole, so the additions are
        // made to a copy of the prepared environment.
        QProcessEnvironment environment = env.environment();
        // The macro must expand to a string literal naming the plugin folder. Qt loads the generic
        // plugin named below from there, and it feeds the key script to the program.
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(QUARRIX_TEST_PLUGINS));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                           QStringLiteral("scriptedinput"));
        // open the properties, switch compression on and set a spell-check language
        environment.insert(QStringLiteral("SCRIPTED_INPUT"),
                           QStringLiteral("@notes.qrrx Ctrl+Alt+P @File_Properties Alt+U Tab Tab "
                                          "d e Return"));
        process.setProcessEnvironment(environment);
        process.setArguments({path});
        process.start();
        QVERIFY(process.waitForStarted());
        // the first tick comes a minute after the change
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(backup), 180000);
        // The program is still running, so the backup came from the timer and not from shutting
        // down.
        QCOMPARE(process.state(), QProcess::Running);
        // Killing gives the program no chance to save or to remove its backup, which is the state
        // a crash leaves behind.
        process.kill();
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(readFile(path), saved);
        QCOMPARE(filesIn(dir), QStringList({"notes.qrrx", "notes.qrrx~"}));

        TreeMainControl control({});
        // Auto-save must be on in this process as well, or the backup would be passed over without
        // a prompt.
        setAutoSaveMinutes(1);
        NamedBoxAnswer boxes(QStringLiteral("&Restore Backup"));
        control.openFile(path);
        QCOMPARE(boxes.texts.size(), 1);
        TreeLocalControl *doc = control.activeControl();
        QCOMPARE(doc->filePath(), path);
        // The file was written uncompressed and without a language, so compression and "de", typed
        // as two keys by the script, can only have come from the backup.
        QVERIFY(doc->compressed);
        QCOMPARE(doc->propertyValues().spellCheckLang, QStringLiteral("de"));
        QCOMPARE(filesIn(dir), QStringList{"notes.qrrx"});
        setAutoSaveMinutes(0);
    }
};

// Creates the application object that widgets need before running the tests. The moc output is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDocumentStorage)
#include "tst_documentstorage.moc"

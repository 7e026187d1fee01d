/*
 * Drives the tree editor's windows, saving and commands from inside one process. A typical test
 * writes a document to disk, opens it through TreeMainControl, changes it through
 * TreeLocalControl, and then checks window titles, command states, message texts or the saved
 * bytes. A modal dialog blocks its caller, so the object that answers it is created before the
 * call that opens it, and afterwards it tells what was asked. Qt Test runs the private slots in
 * order, and a slot with a _data partner once per row. The option objects behind globalref are
 * shared between tests, so changed values are put back for the slots that follow.
 */
#include <csignal>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

#include "app/documentopen.h"
#include "app/filecontainer.h"
#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "givenpassword.h"
#include "modalanswer.h"
#include "model/documentfile.h"
#include "processutil.h"
#include "settings/options.h"
#include "testutil.h"
#include "views/breadcrumbview.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Chooses a name and a filter in the next file dialog, or cancels it.
struct FileDialogAnswer
{
    // Its count tells a test how many dialogs were answered, so a test can also prove that the
    // dialog really appeared.
    ModalAnswer answer;
    // An empty path means cancel. An empty filter leaves the dialog's preselected filter alone.
    // Both strings are captured by value, because the function runs later, when the modal dialog
    // is up.
    FileDialogAnswer(const QString &path, const QString &filter)
        : answer([path, filter](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            // Returning false reports that this modal widget was not handled here, so a message
            // box is not mistaken for the file dialog.
            if (!dialog)
                return false;
            if (path.isEmpty()) {
                dialog->reject();
                return true;
            }
            if (!filter.isEmpty())
                dialog->selectNameFilter(filter);
            // the dialog's own directory loading may clear a name set through
            // selectFile, so the name goes straight into its name field
            dialog->setDirectory(QFileInfo(path).absolutePath());
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(QFileInfo(path).fileName());
            // accept is protected in QFileDialog, so it is called by name through the meta-object
            // system. This takes the same route as the dialog's own button, including its handling
            // of the typed name.
            QMetaObject::invokeMethod(dialog, "accept");
            return true;
        })
    {}
};

// The top titles of the document at path, read in whatever container it is.
QStringList titlesIn(const QString &path, const QString &password = QString())
{
    OpenedDocument opened = openWith(path, password);
    QStringList titles;
    // A file that could not be read has no structure. The list then stays empty, so the caller's
    // comparison fails instead of a null pointer being followed.
    if (opened.content.structure) {
        for (TreeSpot *spot : opened.content.structure->rootSpots())
            titles.append(spot->nodeRef->title());
    }
    return titles;
}

// Makes an edit the way the tests need it: setTitle changes the node, and updateTreeNode lets the
// document react, which the tests see as the modified state, the new window titles and the enabled
// save command. The top-level list must not be empty; a new document without a file also meets
// this, as several tests rely on it.
void renameFirstTop(TreeLocalControl *control, const QString &title)
{
    TreeNode *node = control->structure()->childList.front();
    node->setTitle(title);
    control->updateTreeNode(node);
}

} // namespace

class TestTreeWindow : public QObject
{
    Q_OBJECT

private:
    // One root directory serves all the slots, so each test picks file names of its own to keep
    // clear of files left by earlier ones.
    ProgramEnv m_env;
    QString docPath(const QString &name) const { return m_env.root.filePath(name); }

private slots:
    // Qt Test calls this slot once before the first test, so the environment is in place before a
    // controller is created.
    void initTestCase() { m_env.useInThisProcess(); }

    // Follows one document through the whole cycle of clean, modified and saved, and checks that
    // the title, the save command and the tree model agree at each stage.
    void modifySaveReopen()
    {
        // The directory name holds a non-ASCII letter, so opening, the window title and saving are
        // all tried with such a path.
        const QString path = writeDoc(docPath(QStringLiteral("n\u00f6tes/save.qrrx")),
                                      makeDocument({"a:Alpha", "b:Beta"}, {"a", "b"}));
        {
            // The controller lives only inside this block. The titles compared after it therefore
            // come from a new read of the file and not from the open document.
            TreeMainControl control({path});
            TreeLocalControl *doc = control.activeControl();
            TreeWindow *window = doc->activeWindow();
            QAction *save = doc->allActions.value(QStringLiteral("FileSave"));
            QVERIFY(!save->isEnabled());
            const QString dir = QFileInfo(path).absolutePath();
            QCOMPARE(window->windowTitle(),
                     QStringLiteral("save.qrrx [") + dir + QStringLiteral("] - Quarrix"));

            renameFirstTop(doc, QStringLiteral("Gamma"));
            QVERIFY(doc->isModified());
            QVERIFY(save->isEnabled());
            // The star stands directly after the file name and before the bracketed directory.
            QCOMPARE(window->windowTitle(),
                     QStringLiteral("save.qrrx* [") + dir + QStringLiteral("] - Quarrix"));
            QCOMPARE(window->treeView->model()->index(0, 0).data().toString(),
                     QStringLiteral("Gamma"));

            // Triggers the action rather than calling fileSave, so the link from command to
            // document is tested too.
            save->trigger();
            QVERIFY(!doc->isModified());
            QVERIFY(!save->isEnabled());
            QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("File saved"));
            QVERIFY(!window->windowTitle().contains(QLatin1Char('*')));
        }
        QCOMPARE(titlesIn(path), QStringList({"Gamma", "Beta"}));
        // an unindented save writes each element on its own line
        const QByteArray text = readFile(path);
        QVERIFY(text.contains("\n\"formats\": [\n{\n"));
    }

    // Checks the indented form of the same file format, the counterpart of the byte check at the
    // end of modifySaveReopen.
    void prettyPrintIndents()
    {
        const QString path
            = writeDoc(docPath(QStringLiteral("pretty.qrrx")), makeDocument({"a:Alpha"}, {"a"}));
        TreeMainControl control({path});
        globalref::genOptions->changeValue(QStringLiteral("PrettyPrint"), true);
        renameFirstTop(control.activeControl(), QStringLiteral("Beta"));
        QVERIFY(control.activeControl()->fileSave());
        // Switched off before the file is examined, because later tests share this option and
        // expect unindented output.
        globalref::genOptions->changeValue(QStringLiteral("PrettyPrint"), false);
        // Each nesting level adds three spaces: the key sits one level deep and gets three, the
        // object inside its array two levels deep and gets six.
        QVERIFY(readFile(path).contains("\n   \"formats\": [\n      {\n"));
    }

    // Provokes two kinds of write failure, a write cut off midway and a directory that no longer
    // exists. In both the save must report false, show one message and leave the document
    // modified, so the user can try again.
    void failedSaveKeepsOldFile()
    {
        const QByteArray original = makeDocument({"a:Alpha"}, {"a"});
        const QString path = writeDoc(docPath(QStringLiteral("keep/keep.qrrx")), original);
        TreeMainControl control({path});
        TreeLocalControl *doc = control.activeControl();
        // a document far larger than the file-size limit below
        TreeNode *node = doc->structure()->childList.front();
        // 200000 characters of one byte each are about three times the limit of 64 * 1024 = 65536
        // bytes, so the write is sure to run into it partway through.
        node->setTitle(QString(200000, QLatin1Char('x')));
        doc->updateTreeNode(node);

        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Writing beyond RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write call fails with an error instead, and that error is what the
        // save has to handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights.
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool saved = true;
        {
            // The block ends this answering object here, before the second half of the test sets
            // up its own and counts from zero.
            BoxAnswer boxes(QMessageBox::Ok);
            saved = doc->fileSave();
            QCOMPARE(boxes.texts,
                     QStringList{QStringLiteral("Error - could not write to ") + path});
        }
        // The limit and the signal handling apply to the whole process, so both are restored
        // before anything else writes a file.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!saved);
        // The old bytes must survive in full: a save that truncated the target before writing
        // would fail here.
        QCOMPARE(readFile(path), original);
        QVERIFY(doc->isModified());
        // With one name in the listing, no partly written helper file was left beside the
        // document.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
                 QStringList{QStringLiteral("keep.qrrx")});

        // a directory that went away
        const QString gone = docPath(QStringLiteral("gone"));
        QDir().mkpath(gone);
        // The failed save left the file at path intact, so the copy is again a small, readable
        // document.
        QVERIFY(QFile::copy(path, gone + QStringLiteral("/gone.qrrx")));
        control.openFile(gone + QStringLiteral("/gone.qrrx"));
        TreeLocalControl *goneDoc = control.activeControl();
        renameFirstTop(goneDoc, QStringLiteral("Changed"));
        // The directory is removed only after the document was opened and changed, so the failure
        // can come only from saving.
        QVERIFY(QDir(gone).removeRecursively());
        BoxAnswer boxes(QMessageBox::Ok);
        QVERIFY(!goneDoc->fileSave());
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(goneDoc->isModified());
    }

    // Each row gives the name typed, the key of the filter chosen, and the file name and container
    // expected. The four expected names differ, so no row finds its target already there and an
    // overwrite question cannot disturb the dialog.
    void saveAs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filterKey");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("encrypted");
        // The typed name has no extension, so the one belonging to the filter is added.
        QTest::newRow("no extension") << "plain"
                                      << "qrrxsave"
                                      << "plain.qrrx" << false << false;
        // No filter is chosen here, and an extension that was typed is kept even though it is not
        // the usual one.
        QTest::newRow("own extension") << "other.json"
                                       << ""
                                       << "other.json" << false << false;
        // Compressed and encrypted files get the same extension as plain ones, so the name alone
        // does not tell the container; the test looks at the leading bytes for that.
        QTest::newRow("compressed filter") << "packed"
                                           << "qrrxgz"
                                           << "packed.qrrx" << true << false;
        QTest::newRow("encrypted filter") << "secret"
                                          << "qrrxenc"
                                          << "secret.qrrx" << false << true;
    }

    // Saves a new document without a file under the row's name, then checks the three places that
    // must agree: the document's own path and flags, the bytes on disk, and the window title.
    void saveAs()
    {
        QFETCH(QString, name);
        QFETCH(QString, filterKey);
        QFETCH(QString, expectedName);
        QFETCH(bool, compressed);
        QFETCH(bool, encrypted);
        const QString dir = docPath(QStringLiteral("save as \u00e9"));
        QDir().mkpath(dir);
        TreeMainControl control({});
        TreeLocalControl *doc = control.activeControl();
        renameFirstTop(doc, QStringLiteral("Named"));
        const QString filter = filterKey.isEmpty() ? QString() : globalref::fileFilter(filterKey);
        FileDialogAnswer dialog(dir + QLatin1Char('/') + name, filter);
        const QString password = QStringLiteral("p\u00e4ss w\u00f6rd");
        // The password and message answers are set up for every row. In the rows without
        // encryption the list of password labels must stay empty, which shows that no needless
        // prompt came up.
        PasswordAnswer prompts({password});
        BoxAnswer boxes(QMessageBox::Ok);
        doc->fileSaveAs();
        QCOMPARE(dialog.answer.count, 1);
        QVERIFY(boxes.texts.isEmpty());
        // saving encrypted asks with a retype; the password is then remembered for the new path
        QCOMPARE(prompts.labels,
                 encrypted ? QStringList{QStringLiteral("Type Password:")} : QStringList());
        const QString expected = dir + QLatin1Char('/') + expectedName;
        QCOMPARE(doc->filePath(), expected);
        QVERIFY(!doc->isModified());
        QCOMPARE(doc->compressed, compressed);
        QCOMPARE(doc->encrypted, encrypted);
        const QByteArray bytes = readFile(expected);
        QCOMPARE(bytes.startsWith(FileContainer::encryptedMarker()), encrypted);
        // 0x1f 0x8b are the two bytes that open a gzip stream.
        QCOMPARE(bytes.startsWith("\x1f\x8b"), compressed);
        // The password is passed for all rows; a file that is not encrypted must read the same
        // with it.
        QCOMPARE(titlesIn(expected, password), QStringList({"Named"}));
        QCOMPARE(doc->activeWindow()->windowTitle(),
                 expectedName + QStringLiteral(" [") + dir + QStringLiteral("] - Quarrix"));
        // Passwords are kept by file path, so the entry must be found under the new path: one for
        // the encrypted row, none for the others.
        QCOMPARE(control.passwords.count(expected), std::size_t(encrypted ? 1 : 0));
    }

    void cancelledSaveAsChangesNothing()
    {
        const QString path
            = writeDoc(docPath(QStringLiteral("cancel.qrrx")), makeDocument({"a:Alpha"}, {"a"}));
        TreeMainControl control({path});
        TreeLocalControl *doc = control.activeControl();
        // Both flags are set by hand before the dialog opens. A Save As that reset them before
        // knowing the answer would be caught by the checks below.
        doc->imported = true;
        doc->encrypted = true;
        // The empty path makes the dialog reject itself.
        FileDialogAnswer dialog{QString(), QString()};
        doc->fileSaveAs();
        QCOMPARE(dialog.answer.count, 1);
        QCOMPARE(doc->filePath(), path);
        QVERIFY(!doc->isModified());
        QVERIFY(doc->imported);
        QVERIFY(doc->encrypted);
        QVERIFY(!doc->allActions.value(QStringLiteral("FileSave"))->isEnabled());
        QVERIFY(!doc->activeWindow()->windowTitle().contains(QLatin1Char('*')));
    }

    // A document may be shown in several windows, and closing one of them loses nothing while
    // another remains. Only the last close puts unsaved changes at stake and has to ask.
    void secondWindowClosesWithoutPrompt()
    {
        const QString path = writeDoc(docPath(QStringLiteral("two windows.qrrx")),
                                      makeDocument({"a:Alpha"}, {"a"}));
        TreeMainControl control({path});
        TreeLocalControl *doc = control.activeControl();
        TreeWindow *first = doc->activeWindow();
        doc->allActions.value(QStringLiteral("WinNewWindow"))->trigger();
        QCOMPARE(doc->windowList().size(), std::size_t(2));
        TreeWindow *second = doc->windowList().back();
        QVERIFY(second != first);
        // Both views use the same model object, so an edit appears in both without any copying
        // between windows.
        QCOMPARE(second->treeView->model(), first->treeView->model());
        QCOMPARE(second->windowTitle(), first->windowTitle());
        renameFirstTop(doc, QStringLiteral("Changed"));
        QVERIFY(second->windowTitle().contains(QStringLiteral(".qrrx* [")));
        QVERIFY(first->windowTitle().contains(QStringLiteral(".qrrx* [")));

        // Cancel is prepared before the first close. The empty text list then proves that closing
        // the second window asked nothing, rather than that the question was answered.
        BoxAnswer boxes(QMessageBox::Cancel);
        QVERIFY(second->close());
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(doc->windowList().size(), std::size_t(1));
        // the last window asks, and Cancel keeps it open
        QVERIFY(!first->close());
        QCOMPARE(boxes.texts,
                 QStringList{QStringLiteral("Save changes to ") + path + QStringLiteral("?")});
        // The refused close must also keep the document registered with the controller.
        QCOMPARE(control.localControls().size(), std::size_t(1));
    }

    // Two windows share one modified document, so quitting must ask once and not once per window.
    void quitPromptsOncePerDocument()
    {
        TreeMainControl control({});
        TreeLocalControl *doc = control.activeControl();
        doc->windowNew();
        renameFirstTop(doc, QStringLiteral("Changed"));
        // QPointer turns null when its object is destroyed, so the windows can be watched past
        // their end; a plain pointer would dangle.
        QPointer<TreeWindow> first = doc->windowList().front();
        QPointer<TreeWindow> second = doc->windowList().back();
        BoxAnswer boxes(QMessageBox::Discard);
        control.allActions().value(QStringLiteral("FileQuit"))->trigger();
        // The document has no file yet, so the question names no path, unlike the one in
        // secondWindowClosesWithoutPrompt.
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Save changes?")});
        // Keeps the event loop running until both windows are gone, as their deletion may come
        // only after the quit command has returned.
        QTRY_VERIFY(!first && !second);
        QVERIFY(control.localControls().empty());
    }

    // A further window is shifted by 30 pixels both ways so that it does not cover the first: 100
    // + 30 = 130 and 120 + 30 = 150, with the size unchanged.
    void newWindowIsOffset()
    {
        TreeMainControl control({});
        TreeLocalControl *doc = control.activeControl();
        TreeWindow *first = doc->activeWindow();
        first->setGeometry(100, 120, 500, 400);
        doc->windowNew();
        TreeWindow *second = doc->windowList().back();
        QCOMPARE(second->geometry(), QRect(130, 150, 500, 400));
    }

    // With a stored size but no stored position, restoring must resize the window and leave its
    // place to whoever set it.
    void firstStartOnlySizes()
    {
        TreeMainControl control({});
        Options &hist = *globalref::histOptions;
        hist.resetToDefaults({QStringLiteral("WindowXPos"), QStringLiteral("WindowYPos")});
        hist.changeValue(QStringLiteral("WindowXSize"), 560);
        hist.changeValue(QStringLiteral("WindowYSize"), 430);
        TreeWindow *window = control.activeControl()->activeWindow();
        // An arbitrary place that the restore must not touch; the 30 passed to restoreWindowGeom
        // must not shift it either.
        window->move(77, 88);
        window->restoreWindowGeom(30);
        QCOMPARE(window->geometry().size(), QSize(560, 430));
        QCOMPARE(window->pos(), QPoint(77, 88));
        // Clears the sizes stored above, which would otherwise shape the windows of later tests.
        TreeWindow::resetWindowGeom();
    }

    // Saves the geometry of one window and opens a second from the stored values, so both
    // directions are tested against each other.
    void geometryIsStoredAndRestored()
    {
        TreeMainControl control({});
        TreeWindow *window = control.activeControl()->activeWindow();
        window->setGeometry(50, 60, 700, 500);
        window->treeSplitter->setSizes({300, 400});
        window->rightTabs->setCurrentIndex(2);
        window->breadcrumbView->hide();
        // Hiding the view changes the splitter sizes only once the layout has run, so the test
        // waits for the 0 before saving.
        QTRY_COMPARE(window->breadcrumbSplitter->sizes().value(0), 0);
        Options &hist = *globalref::histOptions;
        // 17 is put in beforehand as a recognisable old value; without it, a kept share could not
        // be told from a default.
        hist.changeValue(QStringLiteral("CrumbSplitPercent"), 17);
        window->saveWindowGeom();
        QCOMPARE(hist.intValue(QStringLiteral("WindowXPos")), 50);
        QCOMPARE(hist.intValue(QStringLiteral("WindowXSize")), 700);
        // The expected share is worked out from the actual sizes, because a splitter may adjust
        // the sizes it is given. If 300 and 400 were kept exactly, the integer division 300 * 100
        // / 700 gives 42.
        QCOMPARE(hist.intValue(QStringLiteral("TreeSplitPercent")),
                 window->treeSplitter->sizes().at(0) * 100
                     / (window->treeSplitter->sizes().at(0) + window->treeSplitter->sizes().at(1)));
        // the hidden breadcrumb's 0 % is refused and its old share stays
        QCOMPARE(hist.intValue(QStringLiteral("CrumbSplitPercent")), 17);
        QCOMPARE(hist.intValue(QStringLiteral("ActiveRightView")), 2);

        // With 0 as the second argument the new window takes the stored place exactly, without the
        // shift checked in newWindowIsOffset.
        control.activeControl()->windowNew(false, 0);
        TreeWindow *restored = control.activeControl()->windowList().back();
        QCOMPARE(restored->geometry(), QRect(50, 60, 700, 500));
        QCOMPARE(restored->rightTabs->currentIndex(), 2);
        TreeWindow::resetWindowGeom();
        QCOMPARE(hist.intValue(QStringLiteral("WindowXPos")), -1000);
        QCOMPARE(hist.intValue(QStringLiteral("ActiveRightView")), 0);
    }

    // Each text is a comma-separated list of command keys for one toolbar, and buttonCounts holds
    // the number of actions expected on each toolbar.
    void toolbarsFollowOptions_data()
    {
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("buttonCounts");
        // The empty item between the two commas also becomes an action, so the first toolbar
        // counts 3. The third toolbar has no text and must still exist, with 0 actions.
        QTest::newRow("third empty")
            << 3 << QStringList{"FileSave,,FileSaveAs", "WinNewWindow"} << QList<int>{3, 1, 0};
        QTest::newRow("unknown key skipped")
            << 1 << QStringList{"FileSave,NoSuchCommand,FileSaveAs"} << QList<int>{2};
        // The quantity decides, not the texts: a text is present, yet no toolbar is made.
        QTest::newRow("none") << 0 << QStringList{"FileSave"} << QList<int>{};
        QTest::newRow("extra texts ignored")
            << 1 << QStringList{"FileSave", "FileSaveAs"} << QList<int>{1};
    }

    // Changes the options behind a window that already exists and sets its toolbars up again, so
    // the old ones must be replaced and not added to.
    void toolbarsFollowOptions()
    {
        QFETCH(int, quantity);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, buttonCounts);
        TreeMainControl control({});
        Options &options = *globalref::toolbarOptions;
        options.changeValue(QStringLiteral("ToolbarQuantity"), quantity);
        options.changeDataList(QStringLiteral("ToolbarCommands"), JsonValue::fromStringList(texts));
        TreeWindow *window = control.activeControl()->activeWindow();
        window->setupToolbars();
        QCOMPARE(int(window->toolbars.size()), quantity);
        // Counts the real child objects of the window. Toolbars from the earlier setup would show
        // up here even if the toolbars list had already dropped them.
        QCOMPARE(window->findChildren<QToolBar *>().size(), quantity);
        for (int i = 0; i < quantity; ++i) {
            QToolBar *toolbar = window->toolbars[std::size_t(i)];
            QCOMPARE(toolbar->objectName(), QStringLiteral("Toolbar%1").arg(i));
            QCOMPARE(toolbar->windowTitle(), QStringLiteral("Toolbar%1").arg(i));
            QCOMPARE(toolbar->actions().size(), buttonCounts.at(i));
        }
        // Other tests create windows from these same options, so the defaults are put back.
        options.resetToDefaults(
            {QStringLiteral("ToolbarQuantity"), QStringLiteral("ToolbarCommands")});
    }

    // The shortcut reaches the command through a signal of the tree view, so the signal is emitted
    // directly and no key event or keyboard focus is needed.
    void shortcutRunsOnlyEnabledCommands()
    {
        TreeMainControl control({});
        TreeLocalControl *doc = control.activeControl();
        TreeWindow *window = doc->activeWindow();
        QAction *save = doc->allActions.value(QStringLiteral("FileSave"));
        // Counts real triggers of the action, so a shortcut that was silently ignored can be told
        // from one that ran.
        QSignalSpy triggered(save, &QAction::triggered);
        QVERIFY(!save->isEnabled());
        emit window->treeView->shortcutEntered(save->shortcut());
        QCOMPARE(triggered.count(), 0);
        // with a command enabled, the shortcut runs it (Save As then asks for a name)
        renameFirstTop(doc, QStringLiteral("Changed"));
        FileDialogAnswer dialog{QString(), QString()};
        emit window->treeView->shortcutEntered(save->shortcut());
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(dialog.answer.count, 1);
    }

    // Each row names the selected nodes, the state of clipboard and filter, and the complete set
    // of commands that must be on. A command that is wrongly on fails the row just as one that is
    // missing.
    void commandAvailability_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("clipNodes");
        QTest::addColumn<bool>("clipText");
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QStringList>("enabled");
        // tree: a(a1, a2(x)), b, c
        QTest::newRow("nothing") << QStringList() << false << false << false
                                 << QStringList{"NodeAddChild"};
        // A filter also takes away NodeAddChild, which is the one command left in the row before.
        QTest::newRow("filter, nothing")
            << QStringList() << false << false << true << QStringList();
        QTest::newRow("clipboard text")
            << QStringList() << false << true << false << QStringList{"EditPaste", "NodeAddChild"};
        // b lies between a and c, so it can move both ways and be indented under a. It is a top
        // node, so it cannot be unindented, and it has no children, so the category commands are
        // off.
        QTest::newRow("clipboard nodes")
            << QStringList{"b"} << true << false << false
            << QStringList{"EditPaste",           "EditPasteChild", "EditPasteCloneChild",
                           "EditPasteBefore",     "EditPasteAfter", "EditPasteCloneBefore",
                           "EditPasteCloneAfter", "NodeRename",     "NodeInsertBefore",
                           "NodeInsertAfter",     "NodeDelete",     "NodeIndent",
                           "NodeMoveUp",          "NodeMoveFirst",  "NodeMoveDown",
                           "NodeMoveLast",        "DataNodeType",   "NodeAddChild"};
        // a has children, which turns the category commands on, but no sibling before it, so
        // indenting and moving up or first are missing.
        QTest::newRow("first top node")
            << QStringList{"a"} << false << false << false
            << QStringList{"NodeRename",       "NodeInsertBefore", "NodeInsertAfter",
                           "NodeDelete",       "NodeMoveDown",     "NodeMoveLast",
                           "DataNodeType",     "DataFlatCategory", "DataAddCategory",
                           "DataSwapCategory", "NodeAddChild"};
        // All three top nodes are selected, so deleting them would leave the document empty and
        // NodeDelete is off. Renaming needs a single node, and no unselected sibling is left to
        // move past.
        QTest::newRow("every top node")
            << QStringList{"a", "b", "c"} << false << false << false
            << QStringList{"NodeInsertBefore", "NodeInsertAfter", "DataNodeType",
                           "DataFlatCategory", "DataAddCategory", "DataSwapCategory",
                           "NodeAddChild"};
        // Only a2 has a child, and that is enough for the category commands. Unindenting is
        // possible because the parent a is itself a node.
        QTest::newRow("children") << QStringList{"a1", "a2"} << false << false << false
                                  << QStringList{
                                         "NodeInsertBefore", "NodeInsertAfter",  "NodeDelete",
                                         "NodeUnindent",     "DataNodeType",     "DataFlatCategory",
                                         "DataAddCategory",  "DataSwapCategory", "NodeAddChild"};
        // Under a filter the commands that insert or move nodes are off, although a2 has a sibling
        // before it; renaming, deleting and changing the data remain.
        QTest::newRow("child under filter")
            << QStringList{"a2"} << false << false << true
            << QStringList{"NodeRename",       "NodeDelete",      "DataNodeType",
                           "DataFlatCategory", "DataAddCategory", "DataSwapCategory"};
    }

    // Calls the static rule directly with plain values, so every combination can be tried without
    // a window or the real clipboard.
    void commandAvailability()
    {
        QFETCH(QStringList, selected);
        QFETCH(bool, clipNodes);
        QFETCH(bool, clipText);
        QFETCH(bool, filter);
        QFETCH(QStringList, enabled);
        // Each string reads id:title:children, the children separated by commas; the second list
        // names the top nodes.
        const QByteArray text
            = makeDocument({"a:a:a1,a2", "a1:a1", "a2:a2:x", "x:x", "b:b", "c:c"}, {"a", "b", "c"});
        DocumentReadResult doc = DocumentFile::readBytes(text);
        QVERIFY(doc.structure);
        std::vector<TreeSpot *> spots;
        // Each node stands in one place in this tree, so its first spot is the only one. An id
        // missing from the document would give a null node here, so rows may use only the ids
        // listed above.
        for (const QString &id : selected)
            spots.push_back(doc.structure->nodeDict.value(id)->spotRefs.front());
        QStringList on;
        const CommandAvailability avail = TreeLocalControl::commandAvailability(
            spots, doc.structure->numChildren(), clipNodes, clipText, filter);
        for (const auto &[key, isOn] : avail) {
            if (isOn)
                on.append(key);
        }
        // Both lists are sorted because only the set of commands matters, not the order in which
        // they are reported or written in a row.
        on.sort();
        enabled.sort();
        QCOMPARE(on, enabled);
    }

    // Complements commandAvailability: there the rule is tested, here its result must arrive at
    // the real actions when the clipboard or the selection changes.
    void availabilityReachesTheCommands()
    {
        const QString path = writeDoc(docPath(QStringLiteral("avail.qrrx")),
                                      makeDocument({"a:A:b", "b:B"}, {"a"}));
        TreeMainControl control({path});
        TreeLocalControl *doc = control.activeControl();
        // The clipboard outlives single tests, so text left from before could enable pasting and
        // spoil the first check.
        QApplication::clipboard()->clear();
        QVERIFY(!doc->allActions.value(QStringLiteral("EditPaste"))->isEnabled());
        // The clipboard takes ownership of the object in setMimeData, so it is created with new
        // and not deleted here.
        auto *mime = new QMimeData;
        mime->setText(QStringLiteral("some text"));
        QApplication::clipboard()->setMimeData(mime);
        QVERIFY(doc->allActions.value(QStringLiteral("EditPaste"))->isEnabled());
        // Plain text allows the general paste but not the variants that need copied nodes.
        QVERIFY(!doc->allActions.value(QStringLiteral("EditPasteChild"))->isEnabled());
        // a command allowed by the selection is on
        doc->activeWindow()->treeView->treeSelection()->selectSpots(
            {doc->structure()->rootSpots().front()});
        QVERIFY(doc->structure()->childList.front()->numChildren() > 0);
        QVERIFY(doc->allActions.value(QStringLiteral("DataFlatCategory"))->isEnabled());
        // a is the only top node: there is no sibling before it to indent under, and deleting it
        // would empty the document.
        QVERIFY(doc->allActions.value(QStringLiteral("NodeIndent"))->isEnabled() == false);
        QVERIFY(doc->allActions.value(QStringLiteral("NodeDelete"))->isEnabled() == false);
        QVERIFY(doc->allActions.value(QStringLiteral("NodeAddChild"))->isEnabled());
    }

    void windowMenuEntries()
    {
        // The 45-character path is cut to 28. The cut falls at a slash, so no directory name is
        // split, and the dots show that the front is missing.
        QCOMPARE(TreeLocalControl::shortWindowPath(
                     QStringLiteral("/home/user/very/long/directory/name/file.qrrx")),
                 QStringLiteral(".../directory/name/file.qrrx"));
        QCOMPARE(TreeLocalControl::shortWindowPath(QStringLiteral("/short/path.qrrx")),
                 QStringLiteral("/short/path.qrrx"));
        const QString one
            = writeDoc(docPath(QStringLiteral("menu one.qrrx")), makeDocument({"a:A"}, {"a"}));
        const QString two
            = writeDoc(docPath(QStringLiteral("menu two.qrrx")), makeDocument({"b:B"}, {"b"}));
        TreeMainControl control({one, two});
        // The first document gets a second window, so three entries are expected: two for it, then
        // one for the second document.
        control.localControls().front()->windowNew();
        // Activation by the window system may come late or not at all in a test run, so the
        // controller is also told directly which document is current.
        control.localControls().back()->activeWindow()->activateWindow();
        control.updateLocalControlRef(control.localControls().back());
        QObject owner;
        const QList<QAction *> entries = control.windowMenuEntries(&owner);
        QCOMPARE(entries.size(), 3);
        // The ampersand makes the digit the entry's keyboard mnemonic in the menu.
        QVERIFY(entries[0]->text().startsWith(QStringLiteral("&1 ")));
        QCOMPARE(entries[2]->text().left(3), QStringLiteral("&3 "));
        // The status tip holds the full path, whereas the entry's text may carry a shortened one.
        QCOMPARE(entries[2]->statusTip(), two);
        QVERIFY(!entries[0]->isChecked());
        QVERIFY(entries[2]->isChecked());
        entries[1]->trigger();
    }

    void droppedFilesOpenOnlyTheFirst()
    {
        const QString one = writeDoc(docPath(QStringLiteral("drop one.qrrx")),
                                     makeDocument({"a:Dropped"}, {"a"}));
        const QString two = writeDoc(docPath(QStringLiteral("drop two.qrrx")),
                                     makeDocument({"b:Ignored"}, {"b"}));
        TreeMainControl control({});
        TreeWindow *window = control.activeControl()->activeWindow();
        QMimeData mime;
        // Must outlive both events below, since a drag or drop event only points to its data.
        mime.setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
        // A drop is delivered only where the drag was accepted first, so the enter event is sent
        // and checked before it.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        // Two documents are the untitled one from the start and the first dropped file; opening
        // both files would give three.
        QCOMPARE(control.localControls().size(), std::size_t(2));
        QCOMPARE(control.activeControl()->filePath(), one);
    }

    // With OpenNewWindow off, opening a file must keep the same window object and swap the
    // document behind it.
    void takeOverReusesTheWindow()
    {
        const QString one
            = writeDoc(docPath(QStringLiteral("take one.qrrx")), makeDocument({"a:First"}, {"a"}));
        const QString two
            = writeDoc(docPath(QStringLiteral("take two.qrrx")), makeDocument({"b:Second"}, {"b"}));
        TreeMainControl control({one});
        globalref::genOptions->changeValue(QStringLiteral("OpenNewWindow"), false);
        TreeWindow *window = control.activeControl()->activeWindow();
        control.openFile(two);
        globalref::genOptions->changeValue(QStringLiteral("OpenNewWindow"), true);
        QCOMPARE(control.activeControl()->activeWindow(), window);
        // The old document may be removed only after openFile has returned, so the test lets
        // events run until one is left.
        QTRY_COMPARE(control.localControls().size(), std::size_t(1));
        QCOMPARE(control.activeControl()->filePath(), two);
        QCOMPARE(window->treeView->model()->index(0, 0).data().toString(),
                 QStringLiteral("Second"));
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("take two.qrrx [")));
        // the taken-over window now answers to the new document's commands
        renameFirstTop(control.activeControl(), QStringLiteral("Renamed"));
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("take two.qrrx* [")));
    }

    // The parent's Total sums the Amount of its children, so changing the child must also update a
    // node that was not edited itself.
    void nodeChangeRecalculatesDependentMath()
    {
        // The raw string needs the delimiter doc because the equation contains a closing
        // parenthesis followed by a quote, which would end an undelimited one. The stored Total of
        // 5 already matches the child's Amount of 5, so a later 7 can come only from
        // recalculation.
        const QByteArray text = R"doc({"formats": [{"formatname": "Item", "fields": [
            {"fieldname": "Name", "fieldtype": "Text"},
            {"fieldname": "Amount", "fieldtype": "Number", "format": "#.##"},
            {"fieldname": "Total", "fieldtype": "Math", "eqn": "sum({*&Amount*})"}],
            "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}], "nodes": [
            {"uid": "p", "format": "Item", "data": {"Name": "P", "Total": "5"}, "children": ["c"]},
            {"uid": "c", "format": "Item", "data": {"Name": "C", "Amount": "5", "Total": "0"},
             "children": []}], "properties": {"topnodes": ["p"]}})doc";
        const QString path = writeDoc(docPath(QStringLiteral("math.qrrx")), text);
        TreeMainControl control({path});
        TreeLocalControl *doc = control.activeControl();
        TreeNode *child = doc->structure()->nodeDict.value(QStringLiteral("c"));
        TreeNode *parent = doc->structure()->nodeDict.value(QStringLiteral("p"));
        // Writing into the data map changes nothing else; updateTreeNode then recalculates the
        // dependent field, and the sum over the one child goes from 5 to 7.
        child->data.insert(QStringLiteral("Amount"), QStringLiteral("7"));
        doc->updateTreeNode(child);
        QCOMPARE(parent->data.value(QStringLiteral("Total")), QStringLiteral("7"));
        QVERIFY(doc->isModified());
    }

    // Runs the view commands of one window and checks that the actions and the widgets follow each
    // other.
    void viewCommands()
    {
        const QString path = writeDoc(docPath(QStringLiteral("view.qrrx")),
                                      makeDocument({"a:A:b", "b:B:c", "c:C", "d:D", "e:E", "f:F"},
                                                   {"a", "d", "e", "f", "b"}));
        TreeMainControl control({path});
        TreeWindow *window = control.activeControl()->activeWindow();
        TreeView *view = window->treeView;
        const QModelIndex a = view->model()->index(0, 0);
        QVERIFY(!view->isExpanded(a));
        // With nothing selected the branch commands must still reach the top nodes and everything
        // below them.
        view->treeSelection()->clearSelection();
        window->winActions.value(QStringLiteral("ViewExpandBranch"))->trigger();
        // b stands both under a and at the top level; this index is the one under a, which shows
        // that the expansion goes deeper than one level.
        const QModelIndex b = view->model()->index(0, 0, a);
        QVERIFY(view->isExpanded(a));
        QVERIFY(view->isExpanded(b));
        window->winActions.value(QStringLiteral("ViewCollapseBranch"))->trigger();
        QVERIFY(!view->isExpanded(a));
        // b must be collapsed itself and not merely hidden by its closed parent, or it would
        // appear open when a is expanded again.
        QVERIFY(!view->isExpanded(b));

        window->winActions.value(QStringLiteral("ViewTitleList"))->trigger();
        QCOMPARE(window->rightTabs->currentIndex(), 2);
        // The other direction: choosing a tab by hand must move the check mark to the matching
        // command.
        window->rightTabs->setCurrentIndex(1);
        QVERIFY(window->winActions.value(QStringLiteral("ViewDataEditor"))->isChecked());
        QAction *crumb = window->winActions.value(QStringLiteral("ViewBreadcrumb"));
        crumb->trigger();
        // Compares the two states instead of expecting a fixed one, so the check holds whether the
        // view was shown or hidden at the start.
        QCOMPARE(window->breadcrumbView->isVisible(), crumb->isChecked());
    }
};

// Supplies main with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestTreeWindow)
#include "tst_treewindow.moc"

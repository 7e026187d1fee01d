/*
 * Runs the program's global commands the way a user would and checks the documents, windows and
 * stored settings that result. A typical test writes small documents into a temporary home, builds
 * a TreeMainControl, triggers an action from allActions() and then reads the active document and
 * its view. Commands that open a modal dialog don't return until it closes, so a ModalAnswer or
 * BoxAnswer has to exist before the trigger. Tests of remembered state quit one control and build
 * another, with the history file as the only link between them. Before each test or table row the
 * config directory is made anew, so history and options don't carry over on disk.
 */
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

#include "app/dialogslot.h"
#include "app/globalref.h"
#include "app/recentfiles.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/optiondialog.h"
#include "dialogs/templatedialog.h"
#include "modalanswer.h"
#include "model/jsonvalue.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "settings/optiondefaults.h"
#include "settings/options.h"
#include "testutil.h"
#include "views/helpview.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// a(a1(a11), a2), b(b1), c
QByteArray treeDoc(const QString &topTitle = QStringLiteral("A"))
{
    // Each string holds an id, a title and the ids of the children; the second list names the top
    // nodes. Only the title of node a can vary, which lets a test tell which document was loaded.
    return makeDocument(
        {"a:" + topTitle + ":a1,a2", "a1:A1:a11", "a11:A11", "a2:A2", "b:B:b1", "b1:B1", "c:C"},
        {"a", "b", "c"});
}

// The id has to exist in the document, as the result of the lookup is used at once. Number 0 is
// enough here because each node has one place in treeDoc(). A spot belongs to its document, so
// look it up again after reopening.
TreeSpot *spotOf(TreeLocalControl *doc, const QString &id)
{
    return doc->structure()->nodeDict.value(id)->spotByNumber(0);
}

// Uses the display names, in which underscores have become spaces: the name "To_Do" is listed as
// "To Do".
QStringList names(const std::vector<TemplateItem> &items)
{
    QStringList result;
    for (const TemplateItem &item : items)
        result.append(item.displayName());
    return result;
}

// Picks the row with the given text in the template dialog and accepts it.
ModalAnswer *chooseTemplate(const QString &text, QStringList *shown = nullptr)
{
    // The callback runs later, when a modal widget appears, so the text is captured by value,
    // while the list behind shown must outlive the answerer. Returning false says that the widget
    // isn't the awaited one. The caller owns the returned object and has to keep it alive during
    // the trigger.
    return new ModalAnswer([text, shown](QWidget *modal) {
        auto *dialog = qobject_cast<TemplateFileDialog *>(modal);
        if (!dialog)
            return false;
        auto *list = dialog->findChild<QListWidget *>();
        if (shown) {
            shown->clear();
            for (int i = 0; i < list->count(); ++i)
                shown->append(list->item(i)->text());
            // The title goes in front, so the callers find it at index 0 and the rows from index 1
            // on.
            shown->prepend(dialog->windowTitle());
        }
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        // A missing row closes the dialog instead of leaving it open, since an open modal dialog
        // would keep the triggering action from returning. The test then fails on its own checks.
        if (found.isEmpty()) {
            dialog->reject();
            return true;
        }
        list->setCurrentItem(found.front());
        dialog->accept();
        return true;
    });
}

} // namespace

class TestGlobalCommands : public QObject
{
    Q_OBJECT

private:
    // Supplies the temporary home and the root directory for test files. Files below the root
    // aren't removed between tests, so each test uses a folder of its own, such as "zero" or
    // "quit".
    ProgramEnv m_env;
    // Templates, samples and help pages written below this path are found by the program, so it
    // has to be the directory the program itself uses.
    QString configDir() const { return m_env.home() + QStringLiteral("/.quarrix-3.1"); }

    // The paths of the recent-files list in the history file.
    static QStringList storedRecentPaths()
    {
        // Reads the file through a separate Options object, so the result shows what was written
        // to disk and not what a running control holds in memory.
        Options history(QStringLiteral("history"));
        history.add<DataListOptionItem>(QStringLiteral("RecentFiles"), JsonValue::array());
        // The marker text keeps a failed read apart from an empty list. Without it,
        // noRecentFilesWhenZero() would pass even if no history had been written.
        if (!history.readFile())
            return {QStringLiteral("unreadable")};
        QStringList paths;
        const JsonValue list = history.dataList(QStringLiteral("RecentFiles"));
        for (const JsonValue &item : list.elements())
            paths.append(item.member(QStringLiteral("path"))->toString());
        return paths;
    }

    // Changes the value for the running program and writes it to disk, so a control created later
    // reads the same value. The callers build a TreeMainControl first and set options afterwards.
    void setGeneral(const QString &key, const QVariant &value)
    {
        globalref::genOptions->changeValue(key, value);
        globalref::genOptions->writeFile();
    }

private slots:
    // QtTest calls this once, ahead of the first init(), so the environment is in place before any
    // control or option file is used.
    void initTestCase() { m_env.useInThisProcess(); }

    void init()
    {
        // every test starts from default options and an empty history
        QDir(configDir()).removeRecursively();
        m_env.prepareConfigDir();
    }

    void templateOrder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("expected");
        // Two files differ in their language code only, and "Misc" has neither number nor
        // language. For de_DE the German one stays and the English one goes; "Misc" is kept for
        // every language and comes last.
        const QStringList mixed{"10en_Long_Text", "10de_Langer_Text", "Misc"};
        QTest::newRow("German") << mixed << "de_DE"
                                << QStringList{"Default - Single Line Text", "Langer Text", "Misc"};
        QTest::newRow("English") << mixed << "en"
                                 << QStringList{"Default - Single Line Text", "Long Text", "Misc"};
        QTest::newRow("unknown language falls back to English")
            << mixed << "fr" << QStringList{"Default - Single Line Text", "Long Text", "Misc"};
        // With a single language in the directory nothing is filtered out, even though German is
        // asked for. Numbers are compared as numbers, so 3 comes before 20, where text order would
        // reverse them; the two files with 20 are then sorted by name, and "Notes" without a
        // number ends the list.
        QTest::newRow("one language keeps all, by number then name")
            << QStringList{"20en_Zebra", "3en_Budget", "20en_Apple", "Notes"} << "de"
            << QStringList{"Default - Single Line Text", "Budget", "Apple", "Zebra", "Notes"};
    }

    void templateOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, lang);
        QFETCH(QStringList, expected);
        // The accented name also sends a non-ASCII path through the search. QTemporaryDir replaces
        // the six X characters to make the directory unique.
        QTemporaryDir dir(m_env.root.filePath(QStringLiteral("vorl\u00e4gen-XXXXXX")));
        for (const QString &name : qAsConst(files))
            writeDoc(dir.filePath(name + QStringLiteral(".qrrx")), treeDoc());
        // The last argument adds the built-in default entry. It stands first and has an empty
        // path, which is how it can be told from a real template file.
        const std::vector<TemplateItem> items
            = TemplateFileDialog::findItems({dir.path()}, lang, true);
        QCOMPARE(names(items), expected);
        QVERIFY(items.front().path.isEmpty());
    }

    void templateDirectoriesAndNames()
    {
        QTemporaryDir first(m_env.root.filePath(QStringLiteral("one-XXXXXX")));
        QTemporaryDir second(m_env.root.filePath(QStringLiteral("two-XXXXXX")));
        const QString own = writeDoc(first.filePath("10en_To_Do.qrrx"), treeDoc());
        writeDoc(second.filePath("10en_To_Do.qrrx"), treeDoc());
        writeDoc(second.filePath("20en_Contacts.qrrx"), treeDoc());
        writeDoc(second.filePath("notes.txt"), "not a template");
        // Both directories hold a file called 10en_To_Do.qrrx, yet the list names it once. The
        // text file is skipped, and without the default entry only the two names are left.
        const std::vector<TemplateItem> items
            = TemplateFileDialog::findItems({first.path(), second.path()}, QString(), false);
        QCOMPARE(names(items), QStringList({"To Do", "Contacts"}));
        // the first directory's file wins; the name keeps its underscores
        QCOMPARE(items.front().path, own);
        QCOMPARE(items.front().name, QStringLiteral("To_Do"));
        QCOMPARE(items.front().langCode, QStringLiteral("en"));

        // an empty list leaves nothing to accept
        QTemporaryDir empty(m_env.root.filePath(QStringLiteral("empty-XXXXXX")));
        TemplateFileDialog dialog(QStringLiteral("Open Sample File"),
                                  QStringLiteral("&Select Sample"), {empty.path()}, false);
        // The dialog is never shown, only inspected. findChild() without a name returns the first
        // button it meets, so this check depends on the accept button being that one.
        QVERIFY(!dialog.findChild<QPushButton *>()->isEnabled());
    }

    void newFileFromTemplate()
    {
        // The number and language code in the file name aren't part of what the dialog shows:
        // 01en_My_Own is listed as "My Own".
        writeDoc(configDir() + QStringLiteral("/templates/01en_My_Own.qrrx"),
                 treeDoc(QStringLiteral("From template")));
        TreeMainControl control({});
        QStringList shown;
        // Has to exist before the action is triggered, because trigger() returns only after the
        // template dialog has been closed.
        std::unique_ptr<ModalAnswer> answer(chooseTemplate(QStringLiteral("My Own"), &shown));
        control.allActions().value(QStringLiteral("FileNew"))->trigger();
        QCOMPARE(shown.value(0), QStringLiteral("New File"));
        QCOMPARE(shown.value(1), QStringLiteral("Default - Single Line Text"));
        QCOMPARE(shown.value(2), QStringLiteral("My Own"));
        TreeLocalControl *doc = control.activeControl();
        QCOMPARE(doc->structure()->childList.front()->title(), QStringLiteral("From template"));
        // The content comes from the template but its path doesn't, so saving can't overwrite the
        // template. The window title therefore has nothing in front of the dash.
        QVERIFY(doc->filePath().isEmpty());
        QCOMPARE(doc->activeWindow()->windowTitle(), QStringLiteral("- Quarrix"));
        TreeView *view = doc->activeWindow()->treeView;
        QVERIFY(view->isSpotExpanded(spotOf(doc, "a")));
        QCOMPARE(view->treeSelection()->selectedSpots(), std::vector<TreeSpot *>{spotOf(doc, "a")});

        // the default entry gives the default document
        answer.reset(chooseTemplate(QStringLiteral("Default - Single Line Text")));
        control.allActions().value(QStringLiteral("FileNew"))->trigger();
        // The active control is fetched again because FileNew may have put another document in
        // front; the earlier pointer stands for the first one.
        QVERIFY(control.activeControl()->structure()->childList.front()->title()
                != QStringLiteral("From template"));
    }

    void newAsksToSaveFirst()
    {
        TreeMainControl control({});
        // With this option off, a new file takes over the current window, so the unsaved document
        // in it has to be dealt with first.
        setGeneral(QStringLiteral("OpenNewWindow"), false);
        TreeLocalControl *doc = control.activeControl();
        doc->setModified(true);
        BoxAnswer boxes(QMessageBox::Cancel);
        std::unique_ptr<ModalAnswer> answer(chooseTemplate(QStringLiteral("My Own")));
        control.allActions().value(QStringLiteral("FileNew"))->trigger();
        QCOMPARE(boxes.texts, QStringList({"Save changes?"}));
        // Cancelling the prompt has to stop the command before the template dialog comes up. The
        // answerer was ready for it, so a count of 0 shows that it never appeared.
        QCOMPARE(answer->count, 0);
        QCOMPARE(control.activeControl(), doc);
        QVERIFY(doc->isModified());
    }

    void sampleIsSavedUnderANewName()
    {
        writeDoc(configDir() + QStringLiteral("/samples/05en_Tiny_Sample.qrrx"), treeDoc("Sample"));
        TreeMainControl control({});
        QStringList shown;
        std::unique_ptr<ModalAnswer> answer(chooseTemplate(QStringLiteral("Tiny Sample"), &shown));
        control.allActions().value(QStringLiteral("FileOpenSample"))->trigger();
        QCOMPARE(shown.value(0), QStringLiteral("Open Sample File"));
        QVERIFY(!shown.contains(QStringLiteral("Default - Single Line Text")));
        TreeLocalControl *doc = control.activeControl();
        // The sample gets a bare file name without number, language code or directory. Together
        // with the imported flag this makes the next save ask for a place instead of writing to
        // the sample.
        QCOMPARE(doc->filePath(), QStringLiteral("Tiny_Sample.qrrx"));
        QVERIFY(doc->imported);
        // no file stands behind it, so no directory shows
        QVERIFY2(doc->activeWindow()->windowTitle().startsWith("Tiny_Sample.qrrx")
                     && !doc->activeWindow()->windowTitle().contains('['),
                 qPrintable(doc->activeWindow()->windowTitle()));

        int saveDialogs = 0;
        QString startDir;
        QString startName;
        const QString target = m_env.root.filePath(QStringLiteral("mine/s\u00e4mple.qrrx"));
        // Accepting the file dialog doesn't create directories, so the target's folder must exist
        // beforehand.
        QDir().mkpath(QFileInfo(target).absolutePath());
        ModalAnswer saveAs([&saveDialogs, &startDir, &startName, target](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            ++saveDialogs;
            // This is the object name of the line edit in Qt's own file dialog; a native system
            // dialog has no such child. The proposed directory and name are recorded before the
            // text is replaced by the target.
            auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            startDir = dialog->directory().absolutePath();
            startName = nameEdit->text();
            nameEdit->setText(target);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object system.
            QMetaObject::invokeMethod(dialog, "accept");
            return true;
        });
        // A plain Save, not Save As: the file dialog must open anyway because the document is
        // still marked as imported. After saving, that mark is gone and the path is the chosen
        // one.
        doc->allActions.value(QStringLiteral("FileSave"))->trigger();
        QCOMPARE(saveDialogs, 1);
        // the default directory: with no recent files, the home directory
        QCOMPARE(startDir, QDir(m_env.home()).absolutePath());
        QCOMPARE(startName, QStringLiteral("Tiny_Sample.qrrx"));
        QCOMPARE(doc->filePath(), target);
        QVERIFY(!doc->imported);
        QVERIFY(QFileInfo::exists(target));
        // a file saved under a new name is the most recent one
        QCOMPARE(control.recentFiles()->items().front().pathObj, target);
    }

    // Choosing Save in the prompt and then cancelling the file dialog keeps
    // the document and stops whatever asked.
    void cancelledSaveAsKeepsTheDocument_data()
    {
        // Each row names one way to lose the document. All of them have to pass through the same
        // two dialogs, so the test body differs only in the command it starts.
        QTest::addColumn<QString>("asker");
        QTest::newRow("close window") << "close";
        QTest::newRow("quit") << "quit";
        QTest::newRow("open in the same window") << "open";
        QTest::newRow("recent file in the same window") << "recent";
        QTest::newRow("new") << "new";
    }

    void cancelledSaveAsKeepsTheDocument()
    {
        QFETCH(QString, asker);
        const QString other = writeDoc(m_env.root.filePath("cancel/other.qrrx"), treeDoc());
        TreeMainControl control({});
        setGeneral(QStringLiteral("OpenNewWindow"), false);
        TreeLocalControl *doc = control.activeControl();
        TreeNode *top = doc->structure()->childList.front();
        // The document is changed through its structure, with no call to setModified(), so the
        // prompt also depends on these two steps marking it as modified.
        top->setTitle(QStringLiteral("Unsaved work"));
        doc->updateTreeNode(top);
        QStringList seen;
        ModalAnswer answer([&seen](QWidget *modal) {
            // The message box comes first and is answered with Save. As the document has no path
            // yet, a file dialog follows, and that one is rejected below.
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                seen.append(box->text());
                box->button(QMessageBox::Save)->click();
                return true;
            }
            // Catches every other modal widget, not just Save As. If the open or template dialog
            // came up after the cancelled save, its title would be added to the list and the
            // comparison below would fail.
            seen.append(modal->windowTitle());
            // A QWidget has no reject(), but calling it by name reaches the slot of whatever
            // dialog this is.
            QMetaObject::invokeMethod(modal, "reject");
            return true;
        });
        if (asker == QLatin1String("close"))
            doc->activeWindow()->close();
        else if (asker == QLatin1String("quit"))
            control.fileQuit();
        else if (asker == QLatin1String("open"))
            control.allActions().value(QStringLiteral("FileOpen"))->trigger();
        else if (asker == QLatin1String("recent"))
            control.openFile(other, false, true);
        else
            control.allActions().value(QStringLiteral("FileNew"))->trigger();
        // Objects released with deleteLater() normally wait for the event loop. Deleting them now
        // makes sure that a document closed in spite of the cancel is gone before it is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(seen, QStringList({"Save changes?", "Quarrix - Save As"}));
        QCOMPARE(control.localControls().size(), std::size_t(1));
        QCOMPARE(control.activeControl(), doc);
        QVERIFY(doc->isModified());
        QVERIFY(doc->activeWindow() && doc->activeWindow()->isVisible());
        QCOMPARE(doc->structure()->childList.front()->title(), QStringLiteral("Unsaved work"));
    }

    void recentFilesKeepTheLatest()
    {
        QStringList paths;
        // Six files against a list that holds four by default: after opening f0 to f5 in turn, f0
        // and f1 have dropped out and the rest stand as f5, f4, f3, f2.
        for (int i = 0; i < 6; ++i)
            paths.append(writeDoc(
                m_env.root.filePath(QStringLiteral("r\u00e9cent/f%1.qrrx").arg(i)), treeDoc()));
        {
            TreeMainControl control({});
            for (const QString &path : qAsConst(paths))
                control.openFile(path);
            TreeWindow *window = control.activeControl()->activeWindow();
            QMenu *fileMenu = window->menuBar()->actions().front()->menu();
            // The recent entries are put in when the menu is about to show. The test never opens
            // the menu, so it sends the signal itself.
            emit fileMenu->aboutToShow();
            QStringList entries;
            for (QAction *action : fileMenu->actions()) {
                // Recent entries are recognised by an ampersand and a digit, as in "&1 ". Their
                // status tip carries the full path, which is what gets compared.
                if (action->text().startsWith(QLatin1Char('&')) && action->text().at(1).isDigit())
                    entries.append(action->statusTip());
            }
            QCOMPARE(entries, QStringList({paths[5], paths[4], paths[3], paths[2]}));
            // the entries sit just above Quit, after its separator
            const QList<QAction *> actions = fileMenu->actions();
            QCOMPARE(actions.last()->objectName(), QStringLiteral("FileQuit"));
            QVERIFY(actions[actions.size() - 2]->isSeparator());
            // Counting from the end: Quit is last, its separator is before it, and in front of
            // that comes the oldest of the four entries.
            QCOMPARE(actions[actions.size() - 3]->statusTip(), paths[2]);
            // showing again replaces the entries
            emit fileMenu->aboutToShow();
            // The list is read again because the second signal replaces the entries, and the
            // action pointers collected earlier may no longer be valid.
            const QList<QAction *> again = fileMenu->actions();
            QCOMPARE(std::count_if(again.begin(), again.end(),
                                   [](QAction *a) { return a->text().startsWith("&1 "); }),
                     1);
            // Quitting before the block ends makes sure the history is on disk when it is read
            // back below.
            control.fileQuit();
        }
        // the history holds the same four, most recent first
        QCOMPARE(storedRecentPaths(), QStringList({paths[5], paths[4], paths[3], paths[2]}));

        // reopening the oldest of them moves it to the front
        TreeMainControl again({});
        // This file was the last of the four, so it moves to the front without being listed twice
        // and the count stays at four. The default directory follows the front entry.
        again.openFile(paths[2]);
        QCOMPARE(again.recentFiles()->items().front().pathObj, paths[2]);
        QCOMPARE(int(again.recentFiles()->items().size()), 4);
        QCOMPARE(again.defaultPathObj(true), QFileInfo(paths[2]).absolutePath());
    }

    void noRecentFilesWhenZero()
    {
        const QString path = writeDoc(m_env.root.filePath("zero/z.qrrx"), treeDoc());
        {
            TreeMainControl control({});
            setGeneral(QStringLiteral("RecentFiles"), 0);
            // The control built its recent list with the earlier option value, so it has to be
            // told about the change before a file is opened.
            control.recentFiles()->updateOptions();
            control.openFile(path);
            QVERIFY(control.recentFiles()->getActions(&control).isEmpty());
            control.fileQuit();
        }
        // Also requires that the history could be read, because a failed read returns a marker
        // text and not an empty list.
        QVERIFY(storedRecentPaths().isEmpty());
    }

    void treeStateComesBack()
    {
        const QString path = writeDoc(m_env.root.filePath("state/st\u00e4te.qrrx"), treeDoc());
        {
            TreeMainControl control({path});
            TreeLocalControl *doc = control.activeControl();
            TreeView *view = doc->activeWindow()->treeView;
            // Picks a state that differs from how a document opens without history. There the top
            // nodes are expanded and the first one is selected, so a collapsed a and a selection
            // of b1 and c can only come from the stored state.
            view->collapseSpot(spotOf(doc, "a"));
            view->expandSpot(spotOf(doc, "b"));
            view->treeSelection()->selectSpots({spotOf(doc, "b1"), spotOf(doc, "c")});
            control.fileQuit();
        }
        {
            TreeMainControl control({path});
            // This is a new document with spots of its own, so nothing from the first block could
            // be reused; the lookup by id finds the matching places.
            TreeLocalControl *doc = control.activeControl();
            TreeView *view = doc->activeWindow()->treeView;
            QVERIFY(!view->isSpotExpanded(spotOf(doc, "a")));
            QVERIFY(view->isSpotExpanded(spotOf(doc, "b")));
            QCOMPARE(view->treeSelection()->selectedSpots(),
                     std::vector<TreeSpot *>({spotOf(doc, "b1"), spotOf(doc, "c")}));
            control.fileQuit();
        }
        // changed by another program after the state was recorded
        QFile file(path);
        // ReadWrite leaves the content alone, while opening for writing only would truncate the
        // file. The file has to be open for setFileTime() to work.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A full minute ahead is more than any rounding of file times could hide. The stored state
        // is then ignored, since it may no longer fit the content, and the default view returns.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
        file.close();
        TreeMainControl control({path});
        TreeLocalControl *doc = control.activeControl();
        TreeView *view = doc->activeWindow()->treeView;
        QVERIFY(view->isSpotExpanded(spotOf(doc, "a")));
        QVERIFY(view->isSpotExpanded(spotOf(doc, "b")));
        QCOMPARE(view->treeSelection()->selectedSpots(), std::vector<TreeSpot *>{spotOf(doc, "a")});
    }

    void stateKeptWhenAnotherFileTakesTheWindow()
    {
        const QString first = writeDoc(m_env.root.filePath("take/first.qrrx"), treeDoc());
        const QString second = writeDoc(m_env.root.filePath("take/second.qrrx"), treeDoc());
        TreeMainControl control({first});
        // Files now replace each other in one window. The state of the first file must therefore
        // be recorded when it is pushed out, and not just on quitting.
        setGeneral(QStringLiteral("OpenNewWindow"), false);
        TreeLocalControl *doc = control.activeControl();
        doc->activeWindow()->treeView->collapseSpot(spotOf(doc, "a"));
        doc->activeWindow()->treeView->treeSelection()->selectSpots({spotOf(doc, "c")});
        control.openFile(second);
        QCOMPARE(control.localControls().size(), std::size_t(1));
        control.openFile(first);
        // The first control was replaced when the second file opened, so its pointer must not be
        // used any further.
        doc = control.activeControl();
        QCOMPARE(doc->filePath(), first);
        QVERIFY(!doc->activeWindow()->treeView->isSpotExpanded(spotOf(doc, "a")));
        QCOMPARE(doc->activeWindow()->treeView->treeSelection()->selectedSpots(),
                 std::vector<TreeSpot *>{spotOf(doc, "c")});
    }

    void recentEntryOpensBesideAModifiedDocument()
    {
        const QString path = writeDoc(m_env.root.filePath("beside/b.qrrx"), treeDoc());
        TreeMainControl control({});
        TreeLocalControl *modified = control.activeControl();
        control.openFile(path);
        // Opening the file and closing it again leaves its path in the recent list while no
        // document has it open. The starting document stays and is the one modified next.
        control.activeControl()->closeWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(control.localControls().size(), std::size_t(1));
        modified->setModified(true);
        // If a prompt did come up, Cancel would stop the opening, so both checks at the end would
        // notice it.
        BoxAnswer boxes(QMessageBox::Cancel);
        const QList<QAction *> entries = control.recentFiles()->getActions(&control);
        QCOMPARE(entries.size(), 1);
        // files open in new windows, so nothing has to be saved first
        entries.front()->trigger();
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(control.activeControl()->filePath(), path);
    }

    void staleStateFallsBackToTopNodes()
    {
        RecentFileItem item;
        const QString path = writeDoc(m_env.root.filePath("stale/s.qrrx"), treeDoc());
        TreeMainControl control({});
        control.openFile(path);
        control.fileQuit();
        // the stored state names a node that is gone
        Options history(QStringLiteral("history"));
        history.add<DataListOptionItem>(QStringLiteral("RecentFiles"), JsonValue::array());
        QVERIFY(history.readFile());
        JsonValue list = history.dataList(QStringLiteral("RecentFiles"));
        JsonValue entry = list.elements().front();
        // An entry names a node id and a spot number, as in "b:0". The unknown id stands in the
        // middle so that the test covers what happens before it and after it.
        entry.setMember(QStringLiteral("open"),
                        JsonValue::fromStringList({"b:0", "gone:0", "a1:0"}));
        // entry and list are copies, so each change has to be handed back: the entry to the list,
        // the list to the options, and the options to the file before the next control reads it.
        list.elements().front() = entry;
        history.changeDataList(QStringLiteral("RecentFiles"), list);
        QVERIFY(history.writeFile());

        TreeMainControl again({path});
        TreeLocalControl *doc = again.activeControl();
        TreeView *view = doc->activeWindow()->treeView;
        QVERIFY(view->isSpotExpanded(spotOf(doc, "b"))); // restored before the stale id
        // Restoring stops at the unknown id, so a1, which comes after it, stays closed. The top
        // nodes are then expanded and the first one is selected, as for a file without stored
        // state.
        QVERIFY(!view->isSpotExpanded(spotOf(doc, "a1")));
        QVERIFY(view->isSpotExpanded(spotOf(doc, "a")));
        QCOMPARE(view->treeSelection()->selectedSpots(), std::vector<TreeSpot *>{spotOf(doc, "a")});
    }

    void autoFileOpenReopensLast()
    {
        const QString path = writeDoc(m_env.root.filePath("auto/last.qrrx"), treeDoc());
        {
            TreeMainControl control({path});
            setGeneral(QStringLiteral("AutoFileOpen"), true);
            control.fileQuit();
        }
        {
            // Started without a file name, so the path can only come from the history left by the
            // first block.
            TreeMainControl control({});
            QCOMPARE(control.activeControl()->filePath(), path);
            control.fileQuit();
        }
        // The history still names the file, but it is gone. No answerer is set up here, so the
        // program has to pass over it without a modal box and start with a new document.
        QVERIFY(QFile::remove(path));
        TreeMainControl control({});
        QVERIFY(control.activeControl()->filePath().isEmpty());
    }

    void selectAllFollowsFocus()
    {
        TreeMainControl control({});
        TreeWindow *window = control.activeControl()->activeWindow();
        window->activateWindow();
        // Keyboard focus takes effect only in the active window. Activation and focus changes
        // arrive through events, which is why they are waited for and not checked at once.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QAction *selectAll = control.allActions().value(QStringLiteral("FormatSelectAll"));
        window->treeView->setFocus();
        QTRY_VERIFY(window->treeView->hasFocus());
        QVERIFY(!selectAll->isEnabled());
        auto *edit = new QLineEdit(QStringLiteral("some text"), window);
        edit->show();
        edit->setFocus();
        // The command follows the focus: it is off for the tree and on for a text field.
        // Triggering it has to act on the focused line edit, though that isn't part of the
        // window's usual layout.
        QTRY_VERIFY(selectAll->isEnabled());
        selectAll->trigger();
        QCOMPARE(edit->selectedText(), QStringLiteral("some text"));
        window->treeView->setFocus();
        QTRY_VERIFY(!selectAll->isEnabled());
    }

    void basicHelpAndAbout()
    {
        // The help pages are placed in the config directory, so the test doesn't depend on
        // installed documentation.
        writeDoc(configDir() + QStringLiteral("/doc/basichelp.html"),
                 "<html><body><p>Start here.</p><a href=\"second.html\">more</a></body></html>");
        writeDoc(configDir() + QStringLiteral("/doc/second.html"),
                 "<html><body><p>Second page</p></body></html>");
        TreeMainControl control({});
        control.allActions().value(QStringLiteral("HelpBasic"))->trigger();
        HelpView *help = control.helpView();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("Quarrix Basic Usage"));
        QVERIFY(help->viewer()->toPlainText().contains(QStringLiteral("Start here.")));
        // The relative address is resolved against the page now shown, which only works if the
        // first page was loaded from its real location.
        help->viewer()->setSource(QUrl(QStringLiteral("second.html")));
        QVERIFY(help->viewer()->toPlainText().contains(QStringLiteral("Second page")));
        QVERIFY(help->viewer()->isBackwardAvailable());
        // Going back is also needed for the search below, since the word it looks for stands on
        // the first page only.
        help->viewer()->backward();
        QVERIFY(help->viewer()->isForwardAvailable());
        help->findEdit()->setText(QStringLiteral("no such words"));
        help->findNext();
        QCOMPARE(help->statusBar()->currentMessage(), QStringLiteral("Text string not found"));
        help->findEdit()->setText(QStringLiteral("here"));
        // A hit has to select the text and clear the message left by the failed search before it.
        help->findNext();
        QCOMPARE(help->viewer()->textCursor().selectedText(), QStringLiteral("here"));
        QVERIFY(help->statusBar()->currentMessage().isEmpty());
        help->close();
        control.allActions().value(QStringLiteral("HelpBasic"))->trigger();
        QCOMPARE(control.helpView(), help); // the same window again

        QStringList lines;
        ModalAnswer about([&lines](QWidget *modal) {
            auto *dialog = qobject_cast<AboutDialog *>(modal);
            if (!dialog)
                return false;
            // The text is copied before the dialog closes, because the dialog may not exist any
            // more when the checks run.
            lines = dialog->textBox()->toPlainText().split(QLatin1Char('\n'));
            dialog->accept();
            return true;
        });
        control.allActions().value(QStringLiteral("HelpAbout"))->trigger();
        QCOMPARE(lines.value(0), QStringLiteral("Quarrix version " QUARRIX_VERSION));
        QVERIFY(lines.contains(QStringLiteral("Library versions:")));
        // qVersion() gives the version of the Qt library in use at run time, which can differ from
        // the one compiled against.
        QVERIFY(lines.contains(QStringLiteral("   Qt:  ") + QLatin1String(qVersion())));
        QVERIFY(lines.last().startsWith(QStringLiteral("   OS:  ")));
    }

    void missingDocumentationWarns()
    {
        TreeMainControl control({});
        // Needed even if the documentation is present: without an answer, the error box would
        // block the trigger in the other case.
        BoxAnswer boxes(QMessageBox::Ok);
        control.allActions().value(QStringLiteral("HelpFull"))->trigger();
        // Whether the document can be found depends on where the test runs, so the same search is
        // made here and the matching outcome is checked. The file name alone as path shows that it
        // opens as an imported document.
        const bool shipped
            = !control.findResourceFile(QStringLiteral("documentation.qrrx"), QStringLiteral("doc"))
                   .isEmpty();
        if (shipped) {
            QCOMPARE(control.activeControl()->filePath(), QStringLiteral("documentation.qrrx"));
            QVERIFY(control.activeControl()->imported);
        } else {
            QCOMPARE(boxes.texts, QStringList({"Error - documentation file not found"}));
        }
    }

    void sharedDialogKeepsItsContents()
    {
        TreeMainControl control({});
        int made = 0;
        int shows = 0;
        // Gives the command a function that makes the dialog and another that runs whenever it is
        // shown. Once both are set, the command is enabled and acts as a switch between showing
        // and hiding.
        control.setDialogSlot(
            QStringLiteral("ToolsFindCondition"),
            [&made] {
                ++made;
                auto *dialog = new QDialog;
                dialog->setWindowTitle(QStringLiteral("Conditional Find"));
                new QLineEdit(dialog);
                return dialog;
            },
            [&shows](QDialog *) { ++shows; });
        QAction *command = control.allActions().value(QStringLiteral("ToolsFindCondition"));
        QVERIFY(command->isEnabled() && command->isCheckable());
        command->trigger();
        QVERIFY(command->isChecked());
        QDialog *dialog = control.dialogSlot(QStringLiteral("ToolsFindCondition"))->dialog();
        QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
        // The typed text serves as a mark: it can only be there later if the dialog was hidden and
        // not built anew.
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Name == x"));

        // closed by its window: the command is unchecked
        dialog->close();
        QVERIFY(!command->isChecked());
        command->trigger();
        // Closing must only hide the dialog. If it were deleted on closing, this pointer and the
        // text in it would be lost.
        QCOMPARE(control.dialogSlot(QStringLiteral("ToolsFindCondition"))->dialog(), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit *>()->text(), QStringLiteral("Name == x"));
        // unchecking hides it
        command->trigger();
        QVERIFY(!command->isChecked());
        QVERIFY(!dialog->isVisible());
        // One dialog was made for two showings. Hiding it through the command doesn't call the
        // show function, so the count stays at two.
        QCOMPARE(made, 1);
        QCOMPARE(shows, 2);
    }

    void generalOptionsReachEveryDocument()
    {
        const QString path = writeDoc(m_env.root.filePath("opts/o.qrrx"), treeDoc());
        TreeMainControl control({path});
        // A second document is needed to see that the new value reaches all open ones and not only
        // the active one.
        control.createLocalControl();
        QStringList titles;
        ModalAnswer options([&titles](QWidget *modal) {
            auto *dialog = qobject_cast<OptionDialog *>(modal);
            if (!dialog)
                return false;
            titles.append(dialog->windowTitle());
            // The spin box is found by its option key, and the value takes effect only when OK is
            // pressed. The undo limit is chosen because each document keeps a list of its own that
            // has to be adjusted.
            qobject_cast<QSpinBox *>(dialog->control(QStringLiteral("UndoLevels")))->setValue(2);
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("&OK"))
                    button->click();
            }
            return true;
        });
        control.allActions().value(QStringLiteral("ToolsGenOptions"))->trigger();
        QCOMPARE(titles, QStringList({"General Options"}));
        for (TreeLocalControl *doc : control.localControls()) {
            QCOMPARE(doc->structure()->undoList->levels(), 2);
            // A change of program options isn't an edit, so it must not lead to a save prompt for
            // the documents.
            QVERIFY(!doc->isModified());
        }
        // written at once
        Options stored(QStringLiteral("general"));
        // The defaults define the known options, so they are set before the file is read into this
        // separate object. The control hasn't quit yet, which shows that the dialog itself caused
        // the writing.
        setGenOptionDefaults(stored);
        QVERIFY(stored.readFile());
        QCOMPARE(stored.intValue(QStringLiteral("UndoLevels")), 2);
    }

    void typeStructureOpensAsImportedDocument()
    {
        const QString path = writeDoc(m_env.root.filePath("types/t.qrrx"), treeDoc());
        TreeMainControl control({path});
        control.allActions().value(QStringLiteral("DataVisualConfig"))->trigger();
        QCOMPARE(control.localControls().size(), std::size_t(2));
        TreeLocalControl *doc = control.activeControl();
        // The document is built from the types of the open file and has a name but no directory.
        // The imported flag and the missing bracket in the title show that no file on disk stands
        // behind it.
        QCOMPARE(doc->filePath(), QStringLiteral("structure.qrrx"));
        QVERIFY(doc->activeWindow()->windowTitle().startsWith("structure.qrrx"));
        QVERIFY(!doc->activeWindow()->windowTitle().contains('['));
        QVERIFY(doc->imported);
        QVERIFY(!doc->structure()->childList.empty());
        QCOMPARE(doc->activeWindow()->rightTabs->currentIndex(), 0);
    }

    void quitClosesTheOthersWhenOneCancels()
    {
        const QString first = writeDoc(m_env.root.filePath("quit/one.qrrx"), treeDoc());
        const QString second = writeDoc(m_env.root.filePath("quit/two.qrrx"), treeDoc());
        TreeMainControl control({first, second});
        QCOMPARE(control.localControls().size(), std::size_t(2));
        // Only the first document has unsaved changes, so only that one asks, and its prompt is
        // cancelled.
        control.localControls().front()->setModified(true);
        BoxAnswer boxes(QMessageBox::Cancel);
        control.fileQuit();
        // Closed documents are released later by the event loop, so they are deleted now to make
        // the count exact.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(control.localControls().size(), std::size_t(1));
        // The cancel keeps its own document and doesn't bring back the other: the unmodified
        // second file is closed although quitting as a whole was stopped.
        QCOMPARE(control.localControls().front()->filePath(), first);
    }
};

// Creates a full QApplication, which the windows and dialogs here need, so a display or an
// offscreen platform must be available when it runs.
QTEST_MAIN(TestGlobalCommands)
#include "tst_globalcommands.moc"

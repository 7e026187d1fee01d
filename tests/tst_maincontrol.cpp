/*
 * Runs the program's main control inside the test process and checks which documents and windows
 * result from files, bad files, repeated opening and further program starts. Most tests write
 * documents below the root folder of the shared m_env, build a TreeMainControl on the stack and
 * look at its local controls and their active window. The constructor already opens the files and
 * may show a modal box, so whatever answers that box has to be set up before it. Further tests
 * cover the search for resource files, the file filters and two dialogs.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/exceptiondialog.h"
#include "dialogs/radiochoicedialog.h"
#include "modalanswer.h"
#include "processutil.h"
#include "testutil.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Reads the titles from the view's model and not from the document structure, so the tests compare
// what the window shows. rowCount() without an argument counts top-level rows only.
QStringList topTitles(TreeWindow *window)
{
    QStringList titles;
    QAbstractItemModel *model = window->treeView->model();
    for (int i = 0; i < model->rowCount(); ++i)
        titles.append(model->index(i, 0).data().toString());
    return titles;
}

} // namespace

class TestMainControl : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class, so each test uses file names of its own to keep clear of
    // files written earlier.
    ProgramEnv m_env;

private slots:
    // Qt Test calls this once before the first test, so the environment is in place before any
    // control is built. Child processes get theirs separately through m_env.setup.
    void initTestCase() { m_env.useInThisProcess(); }

    void opensFileInWindow()
    {
        // Each entry reads id, title and child ids, parted by colons: "a:One:x" is node a, titled
        // One, with the child x. The second list names the top nodes. The umlaut in the folder
        // name checks that paths beyond ASCII work.
        const QString path
            = writeDoc(m_env.root.filePath(QStringLiteral("d\u00f6cs/four.qrrx")),
                       makeDocument({"a:One:x", "b:Two", "c:Three", "d:Four", "x:Child"},
                                    {"a", "b", "c", "d"}));
        TreeMainControl control({path});
        // Checked first, because the rest needs the file opened here and not passed on to another
        // running instance.
        QVERIFY(!control.handedOff());
        QCOMPARE(control.localControls().size(), std::size_t(1));
        TreeWindow *window = control.activeControl()->activeWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("four.qrrx [")
                                            + QFileInfo(path).absolutePath()
                                            + QStringLiteral("] - Quarrix"));
        QCOMPARE(topTitles(window), QStringList({"One", "Two", "Three", "Four"}));
        // fewer than five top nodes open expanded, with their children filled in
        const QModelIndex first = window->treeView->model()->index(0, 0);
        QVERIFY(window->treeView->isExpanded(first));
        QCOMPARE(window->treeView->model()->rowCount(first), 1);
        QCOMPARE(first.model()->index(0, 0, first).data().toString(), QStringLiteral("Child"));
        // The first top node is current and is also the only one selected.
        QCOMPARE(window->treeView->currentIndex(), first);
        QCOMPARE(window->treeView->treeSelection()->selectedCount(), 1);
        // Marking the document as modified puts a star right after the file name in the title.
        control.activeControl()->setModified(true);
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("four.qrrx* [")));
    }

    // Five is the smallest number of top nodes that stays collapsed. Node a has a child, so there
    // is something that could have been expanded.
    void fiveTopNodesStayCollapsed()
    {
        const QString path = writeDoc(
            m_env.root.filePath(QStringLiteral("five.qrrx")),
            makeDocument({"a:A:x", "b:B", "c:C", "d:D", "e:E", "x:X"}, {"a", "b", "c", "d", "e"}));
        TreeMainControl control({path});
        TreeWindow *window = control.activeControl()->activeWindow();
        for (int i = 0; i < 5; ++i)
            QVERIFY(!window->treeView->isExpanded(window->treeView->model()->index(i, 0)));
    }

    // Without files the control still opens one document, with the single node Main. Having no
    // file name, its window title begins with the dash.
    void untitledDocument()
    {
        TreeMainControl control({});
        QCOMPARE(control.localControls().size(), std::size_t(1));
        QCOMPARE(control.activeControl()->activeWindow()->windowTitle(),
                 QStringLiteral("- Quarrix"));
        QCOMPARE(topTitles(control.activeControl()->activeWindow()), QStringList({"Main"}));
    }

    void badFilesLeaveADocumentOpen_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // a file of no known format offers the imports; cancelled, nothing opens
        QTest::newRow("invalid") << QByteArray("not a document")
                                 << "\"bad-invalid.qrrx\" is not a valid Quarrix file.\n\nUse "
                                    "an import filter?";
        // Empty content means that no file is written at all. The message ends with a space
        // because the test appends the path.
        QTest::newRow("missing") << QByteArray() << "Error - could not read file ";
    }

    void badFilesLeaveADocumentOpen()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // The row's tag becomes part of the file name, which is why the message of the "invalid"
        // row names bad-invalid.qrrx.
        const QString path
            = m_env.root.filePath(QStringLiteral("bad-%1.qrrx").arg(QTest::currentDataTag()));
        if (!content.isEmpty())
            writeDoc(path, content);
        QString shown;
        // This must exist before the control: the constructor does not return until its modal
        // window is closed.
        ModalAnswer answer([&shown](QWidget *modal) {
            // QMessageBox is a QDialog as well, so it has to be tried first. Otherwise the second
            // branch would close it and its text would not be recorded.
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                shown = box->text() + box->informativeText();
                box->accept();
                return true;
            }
            if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                // The import dialog is recognised by the title of its group box, and the message
                // is the label inside it. Rejecting the dialog stands for the user pressing
                // cancel.
                for (QGroupBox *group : dialog->findChildren<QGroupBox *>()) {
                    if (group->title() == QLatin1String("Invalid File"))
                        shown = group->findChild<QLabel *>()->text();
                }
                dialog->reject();
                return true;
            }
            return false;
        });
        TreeMainControl control({path});
        QCOMPARE(shown, content.isEmpty() ? message + path : message);
        QCOMPARE(control.localControls().size(), std::size_t(1));
        // The document left open is an untitled one; the bad path is not attached to it.
        QCOMPARE(control.activeControl()->filePath(), QString());
    }

    void corruptChildReferencesWarnOnce()
    {
        // Node a lists the children gone and b, but there is no node gone. The warning names the
        // parent by its title, not the missing id.
        const QString path = writeDoc(m_env.root.filePath(QStringLiteral("corrupt.qrrx")),
                                      makeDocument({"a:Parent:gone,b", "b:B"}, {"a"}));
        QString shown;
        // The timer is started before the control is built and fires in the event loop of the
        // message box, while the constructor waits. It fires once, so a second warning would stay
        // open and block the test.
        QTimer::singleShot(0, [&shown] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                    shown = box->text();
                    box->accept();
                }
            }
        });
        TreeMainControl control({path});
        QCOMPARE(shown,
                 QStringLiteral("Warning - file corruption!\nSkipped bad child references in the "
                                "following nodes:\n   \"Parent\""));
        // The list of faulty nodes is emptied once the warning has been shown.
        QVERIFY(control.activeControl()->structure()->childRefErrorNodes.empty());
    }

    void openingAnOpenFileRaisesIt()
    {
        const QString one = writeDoc(m_env.root.filePath(QStringLiteral("one.qrrx")),
                                     makeDocument({"a:A"}, {"a"}));
        const QString two = writeDoc(m_env.root.filePath(QStringLiteral("two.qrrx")),
                                     makeDocument({"b:B"}, {"b"}));
        TreeMainControl control({one, two});
        QCOMPARE(control.localControls().size(), std::size_t(2));
        TreeLocalControl *first = control.localControls().front();
        // With two files the one opened first is not active, so the change checked at the end can
        // only come from openFile.
        QVERIFY(control.activeControl() != first);
        control.openFile(one);
        QCOMPARE(control.localControls().size(), std::size_t(2));
        QCOMPARE(control.activeControl(), first);
    }

    void secondInstanceHandsOver()
    {
        TreeMainControl control({});
        // Quotes, a backslash and umlauts in the name show that the path reaches the running
        // instance unchanged; joining names into a message without proper escaping would spoil it.
        const QString odd
            = writeDoc(m_env.root.filePath(QStringLiteral("it's \"odd\" \\ \u00fcml\u00e4ut.qrrx")),
                       makeDocument({"a:Odd"}, {"a"}));
        QProcess second;
        m_env.setup(second);
        second.setArguments({odd});
        second.start();
        // The waiting macro keeps this process's event loop running, so the control can answer the
        // second process. A blocking wait would leave that process without a reply.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The second process may end before its file is open here, so this needs a wait too. The
        // count of two is the untitled document plus the one handed over.
        QTRY_COMPARE_WITH_TIMEOUT(control.localControls().size(), std::size_t(2), 5000);
        QCOMPARE(control.activeControl()->filePath(), odd);
        QCOMPARE(topTitles(control.activeControl()->activeWindow()), QStringList({"Odd"}));

        // a start without files raises the running instance's window
        TreeWindow *window = control.activeControl()->activeWindow();
        window->showMinimized();
        // The window system may apply the state later, so the test waits for it; otherwise the
        // check after the third start could pass without the window ever having been minimized.
        QTRY_VERIFY(window->isMinimized());
        QProcess third;
        m_env.setup(third);
        third.start();
        QTRY_COMPARE_WITH_TIMEOUT(third.state(), QProcess::NotRunning, 20000);
        QCOMPARE(third.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isMinimized(), 5000);
        // The start without files adds no untitled document.
        QCOMPARE(control.localControls().size(), std::size_t(2));
    }

    void garbageOnTheSocketIsIgnored()
    {
        TreeMainControl control({});
        QLocalSocket socket;
        socket.connectToServer(TreeMainControl::serverName());
        QVERIFY(socket.waitForConnected(2000));
        socket.write("this is not a list");
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        // Ignoring the data gives no signal to wait for, so the event loop gets a fixed time to
        // read it before the count is checked.
        QTest::qWait(200);
        QCOMPARE(control.localControls().size(), std::size_t(1));
    }

    void resourceFilesPreferTheLanguage()
    {
        TreeMainControl control({});
        const QString appDir = QCoreApplication::applicationDirPath();
        const QString docDir = QDir::cleanPath(appDir + QStringLiteral("/../doc"));
        // Remembered so that the folder is removed at the end only if this test created it.
        const bool existed = QFileInfo::exists(docDir);
        QDir().mkpath(docDir);
        writeDoc(docDir + QStringLiteral("/qtest_help.html"), "plain");
        writeDoc(docDir + QStringLiteral("/qtest_help_de.html"), "de");
        const QString oldLang = globalref::lang;
        // The file for the full language comes first, then the one for the language without
        // country, then the plain one. With de_DE set and no file for it yet, the _de file is
        // found; once the de_DE file is written, that one wins.
        globalref::lang = QStringLiteral("de_DE");
        QCOMPARE(QFileInfo(control.findResourceFile(QStringLiteral("qtest_help.html"),
                                                    QStringLiteral("doc")))
                     .fileName(),
                 QStringLiteral("qtest_help_de.html"));
        writeDoc(docDir + QStringLiteral("/qtest_help_de_DE.html"), "de_DE");
        QCOMPARE(QFileInfo(control.findResourceFile(QStringLiteral("qtest_help.html"),
                                                    QStringLiteral("doc")))
                     .fileName(),
                 QStringLiteral("qtest_help_de_DE.html"));
        // Without a language the plain file is chosen, although both German files are still there.
        globalref::lang = QString();
        QCOMPARE(QFileInfo(control.findResourceFile(QStringLiteral("qtest_help.html"),
                                                    QStringLiteral("doc")))
                     .fileName(),
                 QStringLiteral("qtest_help.html"));
        // A file that does not exist gives an empty string, not a path.
        QCOMPARE(control.findResourceFile(QStringLiteral("none.html"), QStringLiteral("doc")),
                 QString());
        // The language is a global that later tests would see, so the old value is put back.
        globalref::lang = oldLang;
        for (const char *name : {"qtest_help.html", "qtest_help_de.html", "qtest_help_de_DE.html"})
            QFile::remove(docDir + QLatin1Char('/') + QLatin1String(name));
        // rmdir removes empty folders only, so the files have to go first.
        if (!existed)
            QDir().rmdir(docDir);
        // With no saved document open, the default path is the home folder.
        QCOMPARE(control.defaultPathObj(), QDir::homePath());
    }

    void fileFiltersAreDistinct()
    {
        const auto filters = globalref::fileFilters();
        // A filter that is added or removed has to be counted here.
        QCOMPARE(filters.size(), 16);
        QCOMPARE(filters.value("qrrxopen"),
                 QStringLiteral("All Quarrix Files (*.qrrx *.qrrx.gz *.qrx)"));
        // All three pairs are compared, since two differences alone would still allow the first
        // and the last to be equal.
        QVERIFY(filters.value("qrrxsave") != filters.value("qrrxgz"));
        QVERIFY(filters.value("qrrxgz") != filters.value("qrrxenc"));
        QVERIFY(filters.value("qrrxsave") != filters.value("qrrxenc"));
    }

    void exceptionDialogInfo()
    {
        ExceptionDialog dialog(QStringLiteral("std::runtime_error"), QStringLiteral("boom"),
                               QString());
        const QStringList lines = dialog.infoText().split(QLatin1Char('\n'));
        // The time changes with each run, so only its form is checked, from the start to the end
        // of the line.
        QVERIFY(
            QRegularExpression(QStringLiteral("^When:  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                .match(lines[0])
                .hasMatch());
        // Compared exactly, so this line has to follow the program's version number. The Qt and
        // system lines are checked by their beginning only, as the rest depends on the machine.
        QCOMPARE(lines[1], QStringLiteral("Quarrix Version:  3.1.3"));
        QVERIFY(lines[2].startsWith(QStringLiteral("Qt Version:  5.")));
        QVERIFY(lines[3].startsWith(QStringLiteral("OS:  ")));
        QCOMPARE(lines[4], QString());
        QCOMPARE(lines[5], QStringLiteral("std::runtime_error: boom"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Quarrix - Serious Error"));
    }

    // An entry without a value is a group heading and gets no button, so three entries give two
    // buttons. The first one is chosen from the start.
    void radioChoiceDialog()
    {
        RadioChoiceDialog dialog(QStringLiteral("Quarrix"),
                                 QStringLiteral("Choose configuration file location"),
                                 {{QStringLiteral("Group"), std::nullopt},
                                  {QStringLiteral("User's home directory (recommended)"),
                                   QVariant(QStringLiteral("home"))},
                                  {QStringLiteral("Program directory (for portable use)"),
                                   QVariant(QStringLiteral("prog"))}});
        QCOMPARE(dialog.selectedValue().toString(), QStringLiteral("home"));
        const QList<QRadioButton *> buttons = dialog.findChildren<QRadioButton *>();
        QCOMPARE(buttons.size(), 2);
        buttons[1]->setChecked(true);
        QCOMPARE(dialog.selectedValue().toString(), QStringLiteral("prog"));
    }
};

// Unlike a main without GUI, this one creates a QApplication, which the windows and dialogs need.
QTEST_MAIN(TestMainControl)
#include "tst_maincontrol.moc"

/*
 * Feeds TreeMainControl::openFile with files that are not current documents and checks which
 * document results and which dialogs appear on the way. The tests share one pattern: write a small
 * file under m_env.root, set up a ModalAnswer whose callback deals with the modal dialogs, call
 * openFile, then look at the active control. The ModalAnswer has to exist before openFile, because
 * a modal dialog keeps that call from returning until it is closed.
 */
#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QRadioButton>
#include <QtTest>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/radiochoicedialog.h"
#include "modalanswer.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "views/treewindow.h"

namespace {

// Hands the path back so that a test can create a file and name it in one expression. The QFile
// closes when it goes out of scope, so the bytes are written out before openFile reads them.
QString write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Keeps the order of childList, so comparing the result with a list checks the number, order and
// text of the top nodes at once.
QStringList topTitles(const TreeLocalControl *doc)
{
    QStringList titles;
    for (const TreeNode *node : doc->structure()->childList)
        titles.append(node->title());
    return titles;
}

} // namespace

// Opening a file that is no document: the older XML format silently, then the
// import method dialog with its warning; and the Import command.
class TestImportWindow : public QObject
{
    Q_OBJECT

private:
    ProgramEnv m_env;

private slots:
    // Qt Test calls this once before the test slots, so the environment and the encoding hold for
    // all of them.
    void initTestCase()
    {
        m_env.useInThisProcess();
        globalref::localTextEncoding = "UTF-8";
    }

    void oldFormatOpensSilently()
    {
        const QString path = write(
            m_env.root.filePath("öld.qrx"),
            "<?xml version='1.0' encoding='utf-8'?>\n<ITEM item=\"y\" uniqueid=\"a\" "
            "qxversion=\"2.0.1\" line0=\"{*Name*}\" line1=\"{*Name*}\">\n<Name type=\"Text\" "
            "idref=\"y\">Ancient</Name>\n</ITEM>\n");
        TreeMainControl control({});
        int dialogs = 0;
        // Rejects whatever dialog turns up, so an unexpected one fails the count below and does
        // not hang the test. The callback receives a plain QWidget, which has no reject(), hence
        // the call by name.
        ModalAnswer none([&dialogs](QWidget *modal) {
            ++dialogs;
            QMetaObject::invokeMethod(modal, "reject");
            return true;
        });
        control.openFile(path, false, true);
        TreeLocalControl *doc = control.activeControl();
        // A failed QVERIFY leaves the test here, before doc is dereferenced.
        QVERIFY(doc);
        QCOMPARE(dialogs, 0);
        QCOMPARE(topTitles(doc), QStringList{"Ancient"});
        QVERIFY(doc->imported);
        QCOMPARE(doc->filePath(), path);
    }

    void invalidFileOffersTheImports()
    {
        const QString path = write(m_env.root.filePath("tablé.csv"), "Name,Size\nkiwi,3\n");
        TreeMainControl control({});
        QStringList warnings;
        ModalAnswer choose([&warnings](QWidget *modal) {
            auto *dialog = qobject_cast<RadioChoiceDialog *>(modal);
            if (!dialog)
                return false;
            // The warning must be read before accept() ends the dialog. Collecting into a list
            // also proves that exactly one group box carries this title.
            for (QGroupBox *box : dialog->findChildren<QGroupBox *>()) {
                if (box->title() == "Invalid File")
                    warnings.append(box->findChild<QLabel *>()->text());
            }
            for (QRadioButton *button : dialog->findChildren<QRadioButton *>()) {
                // text() returns the label with its mnemonic ampersand, so the prefix has to
                // include it.
                if (button->text().startsWith("Comma delimited (CSV) text table &with"))
                    button->setChecked(true);
            }
            dialog->accept();
            return true;
        });
        control.openFile(path, false, true);
        QCOMPARE(choose.count, 1);
        QCOMPARE(
            warnings,
            QStringList{"\"tablé.csv\" is not a valid Quarrix file.\n\nUse an import filter?"});
        TreeLocalControl *doc = control.activeControl();
        QVERIFY(doc && doc->imported);
        // The header line yields no node of its own: "Main" is the only top node and the row
        // "kiwi,3" becomes its child, titled by the first column.
        QCOMPARE(topTitles(doc), QStringList{"Main"});
        QCOMPARE(doc->structure()->childList.front()->childList.front()->title(),
                 QStringLiteral("kiwi"));
    }

    void cancelledImportLeavesADocument()
    {
        const QString path = write(m_env.root.filePath("nöthing.bin"), QByteArray("\x01\x02", 2));
        TreeMainControl control({});
        ModalAnswer cancel([](QWidget *modal) {
            if (!qobject_cast<RadioChoiceDialog *>(modal))
                return false;
            QMetaObject::invokeMethod(modal, "reject");
            return true;
        });
        control.openFile(path, false, true);
        QCOMPARE(cancel.count, 1);
        // Rejecting the choice still leaves a control with a document, one that is not marked as
        // imported.
        QVERIFY(!control.localControls().empty());
        QVERIFY(!control.activeControl()->imported);
    }

    void failedImportTellsWhy()
    {
        const QString path = write(m_env.root.filePath("bäd.csv"), "L,Name\nx,a\n");
        TreeMainControl control({});
        QStringList boxes;
        // Two dialogs come one after the other: the import choice, which is accepted, and then the
        // message box with the reason, whose text is kept for the comparison.
        ModalAnswer answer([&boxes](QWidget *modal) {
            if (auto *dialog = qobject_cast<RadioChoiceDialog *>(modal)) {
                for (QRadioButton *button : dialog->findChildren<QRadioButton *>()) {
                    if (button->text().startsWith("Co&mma"))
                        button->setChecked(true);
                }
                dialog->accept();
                return true;
            }
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxes.append(box->text());
                box->accept();
                return true;
            }
            return false;
        });
        control.openFile(path, false, true);
        QCOMPARE(boxes, QStringList{"Error - improper format in " + path
                                    + "\nInvalid level number on line 2"});
        QVERIFY(!control.activeControl()->imported);
    }
};

// The dialogs are widgets and need the full application object that QTEST_MAIN creates.
QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"

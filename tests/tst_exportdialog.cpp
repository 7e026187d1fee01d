/*
 * Drives the export wizard and the exporter behind it, as a user would, and compares the widgets,
 * the written text and the dialogs shown with fixed expectations. The wizard keeps its choices in
 * static state behind ExportDialog::choices(), so init() resets them before each test function and
 * each data row. Wizard tests move through the pages with goTo() and compare choices(), what is
 * remembered, with effectiveChoices(), what the current options force. Export tests write a small
 * outline to disk, load it with open() and hand the document to ExportControl. Modal dialogs block
 * the code that opens them, so an answer object has to exist before the call that leads to one.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QWizard>
#include <QtTest>

#include "app/exportcontrol.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/exportdialog.h"
#include "io/textexport.h"
#include "modalanswer.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "testutil.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// The labels keep their & mnemonic markers because QAbstractButton::text() returns them too and
// buttonNamed() compares whole strings. A label changed in the dialog has to be changed here as
// well.
const QString htmlType = QStringLiteral("&HTML");
const QString textType = QStringLiteral("&Text");
const QString htmlSingle = QStringLiteral("&Single HTML page");
const QString htmlNavSingle = QStringLiteral("Single &HTML page with navigation pane");
const QString htmlPages = QStringLiteral("Multiple HTML &pages with navigation pane");
const QString htmlTables = QStringLiteral("Multiple HTML &data tables");
const QString htmlLiveLink
    = QStringLiteral("Live tree view, linked to Quarrix file (for web server)");
const QString htmlLiveSingle = QStringLiteral("Live tree view, single file (embedded data)");
const QString textTitles = QStringLiteral("&Tabbed title text");
const QString textPlain = QStringLiteral("&Unformatted output of all text");
const QString textTableMultiCsv
    = QStringLiteral("&Comma delimited (CSV) table of descendants (level numbers)");
const QString textTableCsv
    = QStringLiteral("Comma &delimited (CSV) table of children (single level)");
const QString textTableTab = QStringLiteral("Tab &delimited table of children (&single level)");

// Alpha (Alpha child (Grandchild), Second child), Beta
QByteArray outlineDocument()
{
    // Each entry is id, title and child ids in order, and the second list names the top level
    // nodes. The ids are what spot(), select() and the selected and collapsed columns look up, and
    // the order fixes the expected text of the exports.
    return makeDocument(
        {"a:Alpha:a1,a2", "a1:Alpha child:g", "g:Grandchild", "a2:Second child", "b:Beta"},
        {"a", "b"});
}

// Keeps the order of the group, so comparing the result pins both the labels and their sequence.
QStringList buttonTexts(const QButtonGroup *group)
{
    QStringList texts;
    for (const QAbstractButton *button : group->buttons())
        texts.append(button->text());
    return texts;
}

// Null when the group has no such label. goTo() turns that into false, while tests that click the
// result directly count on the label being on the page.
QAbstractButton *buttonNamed(const QButtonGroup *group, const QString &text)
{
    for (QAbstractButton *button : group->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Empty when nothing is checked, so a missing default shows up as a failed comparison and not as a
// null dereference.
QString checkedText(const QButtonGroup *group)
{
    return group->checkedButton() ? group->checkedButton()->text() : QString();
}

// Back to the type page, then forward to the options of an export, clicking
// the buttons as a user does; false when a button or page is missing.
bool goTo(ExportDialog &dialog, const QString &type, const QString &subtype)
{
    // An id of -1 means the wizard has no current page, as before it is shown; back() could not
    // change that, and without this test the loop would not end.
    while (dialog.currentId() != ExportDialog::TypePage && dialog.currentId() != -1)
        dialog.back();
    QAbstractButton *typeButton = buttonNamed(dialog.typeGroup(), type);
    // The lookup above may have given null, so the button is used just after both conditions hold.
    if (dialog.currentId() != ExportDialog::TypePage || !typeButton)
        return false;
    // click() emits clicked() as a mouse press would, which setChecked() does not. Choosing a type
    // can put the subtype back to that type's first one, so the subtype is picked after this and
    // not before.
    typeButton->click();
    dialog.next();
    // Looked up after next(), since the subtype buttons are made again for the chosen type and a
    // pointer taken earlier could belong to the old set.
    QAbstractButton *subtypeButton = buttonNamed(dialog.subtypeGroup(), subtype);
    if (dialog.currentId() != ExportDialog::SubtypePage || !subtypeButton)
        return false;
    subtypeButton->click();
    dialog.next();
    // Also true for a table of children with nothing selected: the warning that closes the wizard
    // comes later, and childTablesNeedSelection() waits for it.
    return dialog.currentId() == ExportDialog::OptionsPage;
}

// A file name typed into the next file dialog, with what the dialog showed.
struct FileAnswer
{
    // These stay empty until a file dialog has been answered, so comparing the title with a real
    // one also proves that the dialog appeared.
    QString title;
    QString startName;
    QString startDir;
    QStringList filters;
    bool directoryMode = false;
    // Declared last because members are set up in this order: the fields its handler writes to
    // exist before it and outlive it. The handler holds this, so the object has to stay where it
    // was built.
    ModalAnswer answer;

    // an empty path cancels the dialog
    explicit FileAnswer(const QString &path)
        : answer([this, path](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            title = dialog->windowTitle();
            // This is the object name Qt gives the name field inside its own file dialog; a native
            // dialog has no such child. When the field is missing the start name stays empty.
            auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            startName = nameEdit ? nameEdit->text() : QString();
            startDir = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            // QFileDialog::getExistingDirectory() sets this option by default, which tells a
            // directory picker from a dialog that asks for a file name.
            directoryMode = dialog->testOption(QFileDialog::ShowDirsOnly);
            if (path.isEmpty()) {
                dialog->reject();
                return true;
            }
            nameEdit->setText(path);
            // accept() is protected in QFileDialog, but as a slot it can be called by name through
            // the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
            return true;
        })
    {}
};

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT

private:
    // One environment serves the whole run, so files written under its root by one test are still
    // there for the next. The tests therefore use different document names or remove old output
    // first.
    ProgramEnv m_env;

    // Holds a loaded document together with the control it came from. The two plain pointers are
    // borrowed from control, so an Opened has to be kept in a variable for as long as they are
    // used. Moving it is fine, because the objects pointed to stay in place.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        TreeWindow *window = nullptr;

        TreeSpot *spot(const QString &id) const
        {
            // Takes the first place of the node in the tree, which is enough as no node of the
            // outline has two parents. The id has to exist, since value() gives a default for an
            // unknown one and the result is dereferenced at once.
            return doc->structure()->nodeDict.value(id)->spotByNumber(0);
        }
        void select(const QStringList &ids) const
        {
            // An empty list of ids passes on an empty vector; the whole tree rows of the titles
            // test use that.
            std::vector<TreeSpot *> spots;
            for (const QString &id : ids)
                spots.push_back(spot(id));
            window->treeView->treeSelection()->selectSpots(spots);
        }
    };

    Opened open(const QString &name)
    {
        // The file is written first and its path given to the main control like a command line
        // argument, so the document becomes the active one. The name may contain a folder, as in
        // the file dialog test.
        Opened opened;
        const QString path = writeDoc(m_env.root.filePath(name), outlineDocument());
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        opened.window = opened.doc->activeWindow();
        return opened;
    }

private slots:
    // Runs once before the other slots, so the environment is in place before the first document
    // or dialog is made.
    void initTestCase() { m_env.useInThisProcess(); }

    // every test starts as a new run of the program would
    void init() { ExportDialog::resetChoices(); }

    void pagesStartWithDefaults()
    {
        // The argument tells the wizard that nodes are selected. With true the three scopes below
        // are enabled.
        ExportDialog dialog(true);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("File Export"));
        QCOMPARE(dialog.wizardStyle(), QWizard::ClassicStyle);
        QCOMPARE(dialog.currentId(), int(ExportDialog::TypePage));
        QCOMPARE(dialog.currentPage()->title(), QStringLiteral("Choose export format type"));
        QCOMPARE(buttonTexts(dialog.typeGroup()),
                 QStringList({htmlType, textType, "Quar&rix", "&XML (generic)", "&ODF Outline",
                              "Book&marks", "O&PML", "Mar&kdown"}));
        QCOMPARE(checkedText(dialog.typeGroup()), htmlType);

        dialog.next();
        QCOMPARE(dialog.currentId(), int(ExportDialog::SubtypePage));
        QCOMPARE(dialog.currentPage()->title(), QStringLiteral("Choose export format subtype"));
        QCOMPARE(buttonTexts(dialog.subtypeGroup()),
                 QStringList({htmlSingle, htmlNavSingle, htmlPages, htmlTables, htmlLiveLink,
                              htmlLiveSingle}));
        QCOMPARE(checkedText(dialog.subtypeGroup()), htmlSingle);

        dialog.next();
        QCOMPARE(dialog.currentId(), int(ExportDialog::OptionsPage));
        QCOMPARE(dialog.currentPage()->title(), QStringLiteral("Choose export options"));
        QVERIFY(dialog.currentPage()->isFinalPage());
        QCOMPARE(buttonTexts(dialog.whatGroup()),
                 QStringList({"&Entire tree", "Selected &branches", "Selected &nodes"}));
        // The button ids are the values of ExportOptions::Scope, which lets the tests cast between
        // the two.
        QCOMPARE(dialog.whatGroup()->checkedId(), int(ExportOptions::Scope::EntireTree));
        for (QAbstractButton *button : dialog.whatGroup()->buttons())
            QVERIFY(button->isEnabled());
        QCOMPARE(dialog.includeRootBox()->text(), QStringLiteral("&Include root nodes"));
        QCOMPARE(dialog.openOnlyBox()->text(), QStringLiteral("&Only open node children"));
        // The doubled ampersand is how Qt shows a literal & in a label, while the single one marks
        // the mnemonic.
        QCOMPARE(dialog.headerBox()->text(), QStringLiteral("Include &print header && footer"));
        for (QCheckBox *box : {dialog.includeRootBox(), dialog.openOnlyBox(), dialog.headerBox()}) {
            // The label is passed as the message, so a failure in the loop names the box it is
            // about.
            QVERIFY2(box->isEnabled() && !box->isChecked(), qPrintable(box->text()));
        }
        // isVisible() is true just when the parents are shown too, which is why the dialog was
        // shown before its widgets are asked.
        QVERIFY(dialog.columnsBox()->isVisible());
        QCOMPARE(dialog.columnsBox()->value(), 1);
        QCOMPARE(dialog.columnsBox()->minimum(), 1);
        QCOMPARE(dialog.columnsBox()->maximum(), 9);
        QVERIFY(dialog.columnsBox()->maximumWidth() <= 40);
        // The level box has its default even while hidden, so a later switch to the navigation
        // pane finds 2 in it.
        QVERIFY(!dialog.navLevelsBox()->isVisible());
        QCOMPARE(dialog.navLevelsBox()->value(), 2);
    }

    void typeClickResetsSubtype()
    {
        ExportDialog dialog(true);
        dialog.show();
        // Starts from a subtype that is not the default, as otherwise a missing reset would go
        // unnoticed.
        QVERIFY(goTo(dialog, htmlType, htmlPages));
        QCOMPARE(ExportDialog::choices().subtype, QStringLiteral("htmlPages"));

        // Two steps: from the options to the subtypes, then to the types.
        dialog.back();
        dialog.back();
        buttonNamed(dialog.typeGroup(), textType)->click();
        // Read before next() on purpose: the click itself has to reset the subtype, not the change
        // of page.
        QCOMPARE(ExportDialog::choices().type, QStringLiteral("text"));
        QCOMPARE(ExportDialog::choices().subtype, QStringLiteral("textTitles"));
        dialog.next();
        // the buttons are made again for the type now chosen
        QCOMPARE(
            buttonTexts(dialog.subtypeGroup()),
            QStringList({textTitles, textPlain, textTableMultiCsv, textTableCsv, textTableTab}));
        QCOMPARE(checkedText(dialog.subtypeGroup()), textTitles);

        dialog.back();
        buttonNamed(dialog.typeGroup(), htmlType)->click();
        dialog.next();
        // Returning to HTML gives its first subtype and not the multiple pages chosen at the
        // start, so the old subtype of a type is not kept.
        QCOMPARE(checkedText(dialog.subtypeGroup()), htmlSingle);
        QCOMPARE(ExportDialog::choices().subtype, QStringLiteral("htmlSingle"));
    }

    void childTablesNeedSelection_data()
    {
        QTest::addColumn<QString>("subtype");
        QTest::addColumn<bool>("selection");
        QTest::newRow("tab table, nothing selected") << textTableTab << false;
        QTest::newRow("csv table, nothing selected") << textTableCsv << false;
        QTest::newRow("tab table, nodes selected") << textTableTab << true;
        QTest::newRow("csv table, nodes selected") << textTableCsv << true;
    }

    void childTablesNeedSelection()
    {
        QFETCH(QString, subtype);
        QFETCH(bool, selection);
        // Set to the opposite of what a table of children forces, so the checks below can tell a
        // forced value from a remembered one.
        ExportDialog::choices().includeRoot = true;
        ExportDialog dialog(selection);
        dialog.show();
        // Has to exist before goTo(), because the message box is modal and would otherwise wait
        // for a click.
        BoxAnswer warnings(QMessageBox::Ok);
        QVERIFY(goTo(dialog, textType, subtype));
        if (!selection) {
            // The warning and the closing of the wizard come after goTo() has returned, so both
            // are polled while events are processed.
            QTRY_COMPARE(warnings.texts, QStringList{"Must select nodes prior to export"});
            QTRY_VERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            return;
        }
        // Gives a late warning time to appear; without the wait the empty list would prove
        // nothing.
        QTest::qWait(50);
        QVERIFY(warnings.texts.isEmpty());
        QVERIFY(dialog.isVisible());
        // Id 0 is the entire tree. It was the default after init(), so the scope has to move on to
        // the selected branches.
        QVERIFY(!dialog.whatGroup()->button(0)->isEnabled());
        QCOMPARE(dialog.whatGroup()->checkedId(), int(ExportOptions::Scope::SelectedBranches));
        // Unlike the forced check boxes, the replaced scope is written to the remembered choices.
        QCOMPARE(ExportDialog::choices().what, ExportOptions::Scope::SelectedBranches);
        // no root level in a table of children, whatever was remembered
        QVERIFY(!dialog.includeRootBox()->isEnabled());
        QVERIFY(!dialog.includeRootBox()->isChecked());
        QVERIFY(!ExportDialog::effectiveChoices().includeRoot);
        // a forced value is not remembered for the next export
        QVERIFY(ExportDialog::choices().includeRoot);
        QVERIFY(!dialog.openOnlyBox()->isEnabled());
        QVERIFY(!dialog.headerBox()->isEnabled());
    }

    void selectedNodesForceRootAndOpenOnly()
    {
        ExportDialog dialog(true);
        dialog.show();
        QVERIFY(goTo(dialog, htmlType, htmlSingle));
        // Leaves open only on and root nodes off, the reverse of what the selected nodes scope
        // forces. Both boxes therefore have to change below, and both have to change back.
        dialog.openOnlyBox()->click();
        QVERIFY(ExportDialog::choices().openOnly);
        QVERIFY(!ExportDialog::choices().includeRoot);

        dialog.whatGroup()->button(int(ExportOptions::Scope::SelectedNodes))->click();
        QCOMPARE(ExportDialog::choices().what, ExportOptions::Scope::SelectedNodes);
        QVERIFY(dialog.includeRootBox()->isChecked());
        QVERIFY(!dialog.includeRootBox()->isEnabled());
        QVERIFY(!dialog.openOnlyBox()->isChecked());
        QVERIFY(!dialog.openOnlyBox()->isEnabled());
        QVERIFY(ExportDialog::effectiveChoices().includeRoot);
        QVERIFY(!ExportDialog::effectiveChoices().openOnly);
        // what was forced is not remembered
        QVERIFY(!ExportDialog::choices().includeRoot);
        QVERIFY(ExportDialog::choices().openOnly);
        // The header does not depend on the scope, so it stays free.
        QVERIFY(dialog.headerBox()->isEnabled());

        // back on the whole tree both are free again, holding the user's choices
        dialog.whatGroup()->button(int(ExportOptions::Scope::EntireTree))->click();
        QVERIFY(dialog.includeRootBox()->isEnabled());
        QVERIFY(!dialog.includeRootBox()->isChecked());
        QVERIFY(dialog.openOnlyBox()->isEnabled());
        QVERIFY(dialog.openOnlyBox()->isChecked());
    }

    void scopeFollowsSubtype_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("subtype");
        QTest::addColumn<int>("after");
        // One flag for each scope button, in the order of the ids 0 to 2: entire tree, branches,
        // nodes.
        QTest::addColumn<QList<bool>>("enabled");
        const int entire = int(ExportOptions::Scope::EntireTree);
        const int branches = int(ExportOptions::Scope::SelectedBranches);
        const int nodes = int(ExportOptions::Scope::SelectedNodes);
        // This subtype cannot export single nodes, so the scope falls back to the entire tree,
        // although the selected branches would be enabled too.
        QTest::newRow("nodes to navigation pane")
            << nodes << htmlNavSingle << entire << QList<bool>{true, true, false};
        QTest::newRow("nodes to pages")
            << nodes << htmlPages << entire << QList<bool>{true, true, false};
        // A live link takes the entire tree alone, so even the branches scope is replaced.
        QTest::newRow("branches to live link")
            << branches << htmlLiveLink << entire << QList<bool>{true, false, false};
        // A scope the new subtype still offers is left as it was; nothing is reset without need.
        QTest::newRow("branches kept for tables")
            << branches << htmlTables << branches << QList<bool>{true, true, false};
        QTest::newRow("nodes kept for live single file")
            << nodes << htmlLiveSingle << nodes << QList<bool>{true, true, true};
    }

    void scopeFollowsSubtype()
    {
        QFETCH(int, before);
        QFETCH(QString, subtype);
        QFETCH(int, after);
        QFETCH(QList<bool>, enabled);
        ExportDialog dialog(true);
        dialog.show();
        // The single page offers the three scopes, so whichever one the row starts with can be
        // clicked.
        QVERIFY(goTo(dialog, htmlType, htmlSingle));
        dialog.whatGroup()->button(before)->click();
        QCOMPARE(int(ExportDialog::choices().what), before);

        QVERIFY(goTo(dialog, htmlType, subtype));
        QCOMPARE(dialog.whatGroup()->checkedId(), after);
        // The fallback is remembered as well. After nodes to pages, choices().what is the entire
        // tree and no longer the nodes.
        QCOMPARE(int(ExportDialog::choices().what), after);
        QList<bool> shown;
        // Collected in a list so that one comparison shows the state of the three buttons at once.
        for (int id = 0; id < 3; ++id)
            shown.append(dialog.whatGroup()->button(id)->isEnabled());
        QCOMPARE(shown, enabled);
    }

    void columnsOnlyForSinglePage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("subtype");
        // Whether the subtype takes a print header. As the header is switched on beforehand, the
        // same flag is the expected enabled and checked state of the box.
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("navLevels");
        QTest::newRow("navigation pane") << htmlType << htmlNavSingle << true << true;
        QTest::newRow("pages") << htmlType << htmlPages << false << false;
        QTest::newRow("tables") << htmlType << htmlTables << true << false;
        QTest::newRow("live link") << htmlType << htmlLiveLink << false << false;
        QTest::newRow("live single file") << htmlType << htmlLiveSingle << false << false;
        QTest::newRow("titles") << textType << textTitles << false << false;
        QTest::newRow("csv with levels") << textType << textTableMultiCsv << false << false;
    }

    void columnsOnlyForSinglePage()
    {
        QFETCH(QString, type);
        QFETCH(QString, subtype);
        QFETCH(bool, header);
        QFETCH(bool, navLevels);
        ExportDialog dialog(true);
        dialog.show();
        QVERIFY(goTo(dialog, htmlType, htmlSingle));
        // Three columns and a header differ from the defaults, so a value lost on the way to
        // another subtype would show.
        dialog.columnsBox()->setValue(3);
        dialog.headerBox()->click();
        QCOMPARE(ExportDialog::choices().numColumns, 3);
        QVERIFY(ExportDialog::choices().addHeader);

        QVERIFY(goTo(dialog, type, subtype));
        QVERIFY(!dialog.columnsBox()->isVisible());
        // The hidden box and the effective choices fall back to 1, while the remembered choices
        // keep the 3.
        QCOMPARE(dialog.columnsBox()->value(), 1);
        QCOMPARE(ExportDialog::effectiveChoices().numColumns, 1);
        QCOMPARE(ExportDialog::choices().numColumns, 3);
        QCOMPARE(dialog.navLevelsBox()->isVisible(), navLevels);
        QCOMPARE(dialog.headerBox()->isEnabled(), header);
        // a header option that is taken keeps the remembered choice
        QCOMPARE(dialog.headerBox()->isChecked(), header);
        QCOMPARE(ExportDialog::effectiveChoices().addHeader, header);
        QVERIFY(ExportDialog::choices().addHeader);

        // back on the single page the columns chosen there return
        QVERIFY(goTo(dialog, htmlType, htmlSingle));
        QVERIFY(dialog.columnsBox()->isVisible());
        QCOMPARE(dialog.columnsBox()->value(), 3);
        QVERIFY(!dialog.navLevelsBox()->isVisible());
    }

    void nextDialogStartsWithPreviousChoices()
    {
        {
            // The inner block destroys the first wizard before the second is made, so the static
            // choices are what links them.
            ExportDialog dialog(true);
            dialog.show();
            QVERIFY(goTo(dialog, htmlType, htmlNavSingle));
            // Set under the navigation pane and then left for a text export, where the levels have
            // no use, to see that they survive.
            dialog.navLevelsBox()->setValue(5);
            QVERIFY(goTo(dialog, textType, textPlain));
            dialog.whatGroup()->button(int(ExportOptions::Scope::SelectedBranches))->click();
            dialog.includeRootBox()->click();
            dialog.openOnlyBox()->click();
            dialog.button(QWizard::FinishButton)->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // A reference to the live state and not a copy, read after the first wizard is gone.
        const ExportChoices &kept = ExportDialog::choices();
        QCOMPARE(kept.type, QStringLiteral("text"));
        QCOMPARE(kept.subtype, QStringLiteral("textPlain"));
        QCOMPARE(kept.what, ExportOptions::Scope::SelectedBranches);
        QVERIFY(kept.includeRoot);
        QVERIFY(kept.openOnly);
        QCOMPARE(kept.navPaneLevels, 5);

        ExportDialog dialog(true);
        dialog.show();
        QCOMPARE(checkedText(dialog.typeGroup()), textType);
        dialog.next();
        QCOMPARE(checkedText(dialog.subtypeGroup()), textPlain);
        dialog.next();
        QCOMPARE(dialog.whatGroup()->checkedId(), int(ExportOptions::Scope::SelectedBranches));
        QVERIFY(dialog.includeRootBox()->isChecked());
        QVERIFY(dialog.openOnlyBox()->isChecked());
        // hidden for other subtypes, the levels were kept all along
        QVERIFY(goTo(dialog, htmlType, htmlNavSingle));
        QCOMPARE(dialog.navLevelsBox()->value(), 5);
    }

    void titlesWrittenFromChoicesAndSelection_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<bool>("includeRoot");
        QTest::addColumn<bool>("openOnly");
        QTest::addColumn<QStringList>("selected");
        // Ids of nodes to collapse. The test expands the others among a, a1 and b, so an empty
        // list means a fully open tree.
        QTest::addColumn<QStringList>("collapsed");
        // One title a line with a tab for each level, written with plain \n; the test puts in the
        // line end of the export before comparing.
        QTest::addColumn<QString>("expected");
        const int entire = int(ExportOptions::Scope::EntireTree);
        const int branches = int(ExportOptions::Scope::SelectedBranches);
        const int nodes = int(ExportOptions::Scope::SelectedNodes);
        QTest::newRow("entire tree with root nodes")
            << entire << true << false << QStringList() << QStringList()
            << "Alpha\n\tAlpha child\n\t\tGrandchild\n\tSecond child\nBeta\n";
        // Without root nodes Alpha and Beta are dropped and the children move up a level. Beta has
        // no children, so nothing is left of it.
        QTest::newRow("entire tree without root nodes")
            << entire << false << false << QStringList() << QStringList()
            << "Alpha child\n\tGrandchild\nSecond child\n";
        // A branch starts at its own node: Alpha child loses the tab it has in the whole tree and
        // Grandchild keeps one of its two.
        QTest::newRow("selected branch") << branches << true << false << QStringList{"a1"}
                                         << QStringList() << "Alpha child\n\tGrandchild\n";
        QTest::newRow("selected branches without root nodes")
            << branches << false << false << QStringList{"a", "b"} << QStringList()
            << "Alpha child\n\tGrandchild\nSecond child\n";
        // Single nodes come without their children, so Grandchild is missing and both titles stand
        // at the first level.
        QTest::newRow("selected nodes") << nodes << true << false << QStringList{"a1", "b"}
                                        << QStringList() << "Alpha child\nBeta\n";
        // Alpha child is collapsed, so it is written itself but its Grandchild is left out.
        QTest::newRow("only open node children")
            << entire << true << true << QStringList() << QStringList{"a1"}
            << "Alpha\n\tAlpha child\n\tSecond child\nBeta\n";
    }

    void titlesWrittenFromChoicesAndSelection()
    {
        QFETCH(int, scope);
        QFETCH(bool, includeRoot);
        QFETCH(bool, openOnly);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, collapsed);
        QFETCH(QString, expected);
        Opened t = open(QStringLiteral("Gliederung-\u00e4.qrrx"));
        for (const QString &id : QStringList{"a", "a1", "b"}) {
            if (collapsed.contains(id))
                t.window->treeView->collapseSpot(t.spot(id));
            else
                t.window->treeView->expandSpot(t.spot(id));
        }
        t.select(selected);
        // Filled in directly instead of through the wizard; init() has already put the remaining
        // choices back to their defaults.
        ExportChoices &choices = ExportDialog::choices();
        choices.type = QStringLiteral("text");
        choices.subtype = QStringLiteral("textTitles");
        choices.what = ExportOptions::Scope(scope);
        choices.includeRoot = includeRoot;
        choices.openOnly = openOnly;

        ExportControl exporter(t.doc);
        // the export covers the selection the control was made with
        t.select({QStringLiteral("a2")});
        const QString path
            = m_env.root.filePath(QStringLiteral("Ausgabe \u00fcber/Titel-\u00e9t\u00e9.txt"));
        // The folder has to exist, as exporting into a missing one fails; unwritableFileWarns()
        // relies on just that.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The rows share one path, so an old file is removed to keep the result of an earlier row
        // from passing for this one.
        QFile::remove(path);
        BoxAnswer warnings(QMessageBox::Ok);
        QVERIFY(exporter.exportTextTitles(path));
        QVERIFY(warnings.texts.isEmpty());
        // No override cursor may be left on the application once the export has returned.
        QVERIFY(!QApplication::overrideCursor());
        // replace() changes the fetched copy of this row, so the bytes in the file are compared
        // with their real line ends.
        QCOMPARE(QString::fromUtf8(readFile(path)),
                 expected.replace(QLatin1Char('\n'), TextExport::lineEnd()));
    }

    void fileDialogsOfExports_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        // An empty filter stands for an export that asks for a directory. The proposed name is
        // empty in those rows too and is not compared.
        QTest::addColumn<QString>("filter"); // none for a directory
        QTest::addColumn<QString>("proposed");
        const QString html = QStringLiteral("HTML Files (*.html *.htm)");
        const QString txt = QStringLiteral("Text Files (*.txt)");
        const QString csv = QStringLiteral("CSV (Comma Delimited) Files (*.csv)");
        const QString htmlTitle = QStringLiteral("Quarrix - Export HTML");
        const QString tablesTitle = QStringLiteral("Quarrix - Export Text Tables");
        // The proposed name is the base name of the document, Notizen, with the suffix of the
        // export.
        QTest::newRow("htmlSingle") << "htmlSingle" << htmlTitle << html << "Notizen.html";
        QTest::newRow("htmlNavSingle") << "htmlNavSingle" << htmlTitle << html << "Notizen.html";
        QTest::newRow("htmlPages") << "htmlPages" << htmlTitle << QString() << QString();
        QTest::newRow("htmlTables") << "htmlTables" << htmlTitle << QString() << QString();
        QTest::newRow("htmlLiveLink") << "htmlLiveLink" << htmlTitle << QString() << QString();
        QTest::newRow("htmlLiveSingle") << "htmlLiveSingle" << htmlTitle << html << "Notizen.html";
        QTest::newRow("textTitles") << "textTitles"
                                    << "Quarrix - Export Text Titles" << txt << "Notizen.txt";
        QTest::newRow("textPlain") << "textPlain"
                                   << "Quarrix - Export Plain Text" << txt << "Notizen.txt";
        QTest::newRow("textTableMultiCsv")
            << "textTableMultiCsv" << tablesTitle << csv << "Notizen.csv";
        QTest::newRow("textTableCsv") << "textTableCsv" << tablesTitle << csv << "Notizen.csv";
        QTest::newRow("textTableTab") << "textTableTab" << tablesTitle << txt << "Notizen.txt";
    }

    void fileDialogsOfExports()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, proposed);
        const QString docDir = m_env.root.filePath(QStringLiteral("dial\u00f6ge"));
        Opened t = open(QStringLiteral("dial\u00f6ge/Notizen.qrrx"));
        // Listed after open() has written the document, so the list holds it and any further file
        // would be the work of the export.
        const QStringList before = filesUnder(docDir);
        // A pointer to the member function that belongs to the key, or null when there is none,
        // which is checked before the call.
        const ExportControl::Operation run = ExportControl::operation(key);
        QVERIFY(run);
        ExportControl exporter(t.doc);
        // Has to live across the call below. Its empty path makes it cancel the dialog once the
        // details are noted.
        FileAnswer files{QString()};
        // Called through the member pointer. The empty file name makes the export ask for one, and
        // a cancelled dialog gives false.
        QVERIFY(!(exporter.*run)(QString()));
        QCOMPARE(files.title, title);
        QCOMPARE(files.directoryMode, filter.isEmpty());
        QCOMPARE(files.startDir, QDir(docDir).absolutePath());
        // A directory dialog has neither name filters nor a proposed name to compare.
        if (!filter.isEmpty()) {
            QCOMPARE(files.filters, QStringList({filter, "All Files (*)"}));
            QCOMPARE(files.startName, proposed);
        }
        // cancelled: nothing written
        QCOMPARE(filesUnder(docDir), before);
    }

    void unwritableFileWarns()
    {
        Opened t = open(QStringLiteral("Fehler.qrrx"));
        ExportControl exporter(t.doc);
        // The folder is not created here, so the file cannot be opened for writing and the export
        // has to report it.
        const QString path = m_env.root.filePath(QStringLiteral("fehlt/titles.txt"));
        BoxAnswer warnings(QMessageBox::Ok);
        QVERIFY(!exporter.exportTextTitles(path));
        QCOMPARE(warnings.texts, QStringList{"Error - could not write to file"});
        // The failing path has to restore the cursor as well.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!QFileInfo::exists(path));
    }

    void exportCommandWritesChosenExport()
    {
        Opened t = open(QStringLiteral("Befehl-\u00e4.qrrx"));
        t.select({QStringLiteral("a1")});
        const QString dir = m_env.root.filePath(QStringLiteral("Export \u00fcber"));
        QDir().mkpath(dir);
        // A log of the dialogs in the order they appear. An unexpected message box adds its text,
        // so the comparison at the end also shows that there was no warning.
        QStringList seen;
        QString startName;
        QStringList filters;
        // The handler is asked again for each step. A call deals with one page or one dialog and
        // returns true, and the next call finds whatever is then on screen. It returns false for a
        // widget it does not know.
        ModalAnswer answer([&](QWidget *modal) {
            if (auto *wizard = qobject_cast<ExportDialog *>(modal)) {
                // The wizard comes by once for each page, so its title is noted the first time
                // alone.
                if (seen.isEmpty())
                    seen.append(wizard->windowTitle());
                switch (wizard->currentId()) {
                case ExportDialog::TypePage:
                    buttonNamed(wizard->typeGroup(), textType)->click();
                    wizard->next();
                    break;
                case ExportDialog::SubtypePage:
                    buttonNamed(wizard->subtypeGroup(), textTitles)->click();
                    wizard->next();
                    break;
                // The options page. Finish closes the wizard, after which the file dialog opens.
                default:
                    wizard->whatGroup()
                        ->button(int(ExportOptions::Scope::SelectedBranches))
                        ->click();
                    // Clicked just when unchecked, since a click on a checked box would turn the
                    // root nodes off and drop Alpha child from the output.
                    if (!wizard->includeRootBox()->isChecked())
                        wizard->includeRootBox()->click();
                    wizard->button(QWizard::FinishButton)->click();
                    break;
                }
                return true;
            }
            if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                seen.append(files->windowTitle());
                auto *nameEdit = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                startName = nameEdit->text();
                filters = files->nameFilters();
                // no suffix typed: the export's own is added
                nameEdit->setText(dir + QStringLiteral("/Gliederung"));
                QMetaObject::invokeMethod(files, "accept");
                return true;
            }
            // Closes a warning so that the test ends with a failed comparison instead of hanging.
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                seen.append(box->text());
                box->button(QMessageBox::Ok)->click();
                return true;
            }
            return false;
        });
        // Opens the wizard and the file dialog modally, so trigger() returns after the whole
        // export and the results can be read at once.
        t.doc->allActions.value(QStringLiteral("FileExport"))->trigger();
        QCOMPARE(seen, QStringList({"File Export", "Quarrix - Export Text Titles"}));
        QCOMPARE(startName, QStringLiteral("Befehl-\u00e4.txt"));
        QCOMPARE(filters, QStringList({"Text Files (*.txt)", "All Files (*)"}));
        // The name was typed without a suffix, so finding the text here also proves that .txt was
        // added. The content is the selected branch a1 with its root node.
        QCOMPARE(QString::fromUtf8(readFile(dir + QStringLiteral("/Gliederung.txt"))),
                 QStringLiteral("Alpha child\n\tGrandchild\n")
                     .replace(QLatin1Char('\n'), TextExport::lineEnd()));
        QVERIFY(!QApplication::overrideCursor());
    }
};

// Provides main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"

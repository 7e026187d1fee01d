/*
 * Drives the print setup and print preview dialogs through their widgets, then checks what reaches
 * the document: stored settings, undo and redo lists, modified flag, printer and global options.
 * Each test opens a document written for it, takes a snapshot of the state, works the dialog and
 * compares afterwards. Calls that block on a modal window are answered by a ModalAnswer callback,
 * which has to exist before the call is made. The global options outlive a single test, so the
 * shared open helper resets the print unit each time.
 */
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/outputpage.h"
#include "dialogs/printdialogs.h"
#include "modalanswer.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "print/printcontrol.h"
#include "processutil.h"
#include "settings/options.h"
#include "testutil.h"
#include "views/treewindow.h"

namespace {

// Every kind of stored print setting away from its default, with values that
// a lossy unit conversion would change (0.33 in is 8 mm, which is 0.31 in).
const QByteArray storedSettings
    = ", \"printpapersize\": \"A4\", \"printportrait\": false, \"printmargins\": [0.6, 0.75, 0.55, "
      "0.5],"
      " \"printheadermargin\": 0.33, \"printnumcolumns\": 2, \"printcolumnspace\": 0.3,"
      " \"printindentfactor\": 1.5, \"printlines\": false, \"printheadertext\": \"a\\\\/b//c\","
      " \"printfootertext\": \"/{*!Page_Number*}\"";

// Two top nodes, one of them with a child. Any properties text is passed on as raw JSON;
// storedSettings starts with its own comma for that reason.
QByteArray smallDocument(const QByteArray &properties = QByteArray())
{
    return makeDocument({"a:Alpha:a1", "a1:Alpha child", "b:Beta"}, {"a", "b"}, properties);
}

// one parent with enough children for several printed pages
QByteArray longDocument(int children)
{
    QStringList ids;
    QStringList nodes;
    // Ids and nodes grow together, so each id in the root's child list has its node. Two children
    // give "r:Root:n0,n1", "n0:Item number 0" and "n1:Item number 1"; arg() fills both places of
    // %1 at once.
    for (int i = 0; i < children; ++i) {
        ids.append(QStringLiteral("n%1").arg(i));
        nodes.append(QStringLiteral("n%1:Item number %1").arg(i));
    }
    nodes.prepend(QStringLiteral("r:Root:") + ids.join(QLatin1Char(',')));
    return makeDocument(nodes, {"r"});
}

// Keeps the order of the members, so comparisons against a key list also check the order in which
// settings are written.
QStringList memberKeys(const JsonValue &value)
{
    QStringList keys;
    for (const JsonValue::Member &member : value.members())
        keys.append(member.first);
    return keys;
}

// A null pointer, as for a member that is not stored, gives an empty list. The caller's comparison
// then fails with a readable message instead of crashing.
QList<double> numbers(const JsonValue *value)
{
    QList<double> result;
    if (value) {
        for (const JsonValue &element : value->elements())
            result.append(element.toDouble());
    }
    return result;
}

// Steps through a combo box with the arrow keys, as a user does, so that the
// activated signal the pages listen to is sent; false when the entry is missing.
bool chooseEntry(QComboBox *combo, const QString &text)
{
    const int target = combo->findText(text);
    if (target < 0)
        return false;
    // One key press moves one entry, so going from index 0 to 3 sends three Down keys and may
    // activate the entries between. When the entry is already current no key is sent, and
    // therefore no signal either.
    while (combo->currentIndex() != target) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, target > before ? Qt::Key_Down : Qt::Key_Up);
        // An index that did not move would repeat the same key forever, so give up here.
        if (combo->currentIndex() == before)
            return false;
    }
    return true;
}

// The order is fixed, so a position in one returned list means the same box in the next. The unit
// test pairs its recorded values with the boxes this way.
QList<UnitSpinBox *> lengthBoxes(const PageSetupPage *page)
{
    return {page->widthBox(),
            page->heightBox(),
            page->marginBox(PageSetupPage::Left),
            page->marginBox(PageSetupPage::Top),
            page->marginBox(PageSetupPage::Right),
            page->marginBox(PageSetupPage::Bottom),
            page->headerMarginBox(),
            page->footerMarginBox(),
            page->columnSpaceBox()};
}

// What the preview's controls show at one moment.
struct PreviewState
{
    QString title;
    QString pageText;
    QString countText;
    QString zoomText;
    // A factor, not a percentage: 0.5 stands for 50%.
    double zoom = 0.0;
    int pageCount = 0;
    bool previous = false;
    bool next = false;
    bool fitWidth = false;
    // Read from the preview widget itself, while fitWidth comes from the action's check mark; the
    // two are compared to show that the control tells the truth.
    bool widthMode = false;
    QSize size;
};

// Copies plain values out of the dialog, because the assertions run only after printPreview has
// returned and the dialog has been closed.
PreviewState previewState(const PrintPreviewDialog *dialog)
{
    PreviewState state;
    state.title = dialog->windowTitle();
    state.pageText = dialog->pageEdit()->text();
    state.countText = dialog->pageCountLabel()->text();
    state.zoomText = dialog->zoomCombo()->currentText();
    state.widthMode = dialog->previewWidget()->zoomMode() == QPrintPreviewWidget::FitToWidth;
    state.zoom = dialog->previewWidget()->zoomFactor();
    state.pageCount = dialog->previewWidget()->pageCount();
    state.previous = dialog->previousAction()->isEnabled();
    state.next = dialog->nextAction()->isEnabled();
    state.fitWidth = dialog->fitWidthAction()->isChecked();
    state.size = dialog->size();
    return state;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the test
// of the same name, and each QFETCH there must match a column in both name and type.
class TestPrintDialogs : public QObject
{
    Q_OBJECT

private:
    // One environment for the whole class. Every test writes its document below this root under a
    // file name of its own; rows of one test reuse the name.
    ProgramEnv m_env;

    // Holds a document opened for one test. The raw pointers are reached through control and are
    // not owned here, so this object must outlive dialogs that use them. The tests declare their
    // dialogs after it, which destroys them first, before the window that is their parent.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        TreeWindow *window = nullptr;
        PrintControl *print = nullptr;

        // Tests compare this count before and after a dialog, so that an unwanted undo step shows
        // up even if the settings look the same.
        int undoSize() const { return doc->structure()->undoList->size(); }
        // The print settings in the form in which they are stored. A document with nothing but
        // defaults gives no members at all.
        JsonValue settings() const { return print->data().fileData(); }
    };

    // The file has to be written before the main control is built from its path, and the document,
    // window and print control are then looked up from there. The unique pointer makes the result
    // movable but not copyable.
    Opened open(const QString &name, const QByteArray &text)
    {
        Opened opened;
        const QString path = writeDoc(m_env.root.filePath(name), text);
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        opened.window = opened.doc->activeWindow();
        opened.print = opened.doc->printControl();
        // every test starts in inches, whatever unit an earlier one stored
        globalref::miscOptions->changeValue(QStringLiteral("PrintUnits"), QStringLiteral("in"));
        return opened;
    }

private slots:
    // Qt Test calls this before the first test, so the environment is in place before any control
    // is created.
    void initTestCase() { m_env.useInThisProcess(); }

    void okWithoutChangeKeepsDocument_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<double>("shownTop");
        QTest::addColumn<QString>("shownPaper");
        QTest::addColumn<QString>("shownHeaderLeft");
        QTest::newRow("defaults") << QByteArray() << 0.5 << "Letter (8.5 x 11 in.)"
                                  << "";
        // The margins are stored as left, top, right, bottom, so the top shows 0.75. In the stored
        // header the first slash is escaped and the next two separate parts, which gives "a/b", an
        // empty centre and "c".
        QTest::newRow("stored settings") << storedSettings << 0.75 << "A4 (210 x 297 mm)"
                                         << "a/b";
    }

    // Accepting the dialog untouched must neither mark the document as modified nor add an undo
    // step. The settings are compared as a whole, so values that the widgets show rounded must not
    // be written back rounded.
    void okWithoutChangeKeepsDocument()
    {
        QFETCH(QByteArray, properties);
        QFETCH(double, shownTop);
        QFETCH(QString, shownPaper);
        QFETCH(QString, shownHeaderLeft);
        Opened t = open(QStringLiteral("unchanged-\u00e9t\u00e9.qrrx"), smallDocument(properties));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        QVERIFY(!t.doc->isModified());
        const JsonValue before = t.settings();
        // Only the row without properties may start with no stored members; this proves that the
        // other row's settings were really read.
        QCOMPARE(before.members().empty(), properties.isEmpty());
        // a change undone leaves a redo step, which an unchanged OK must keep
        QVERIFY(t.print->changeSettings([&] {
            // Differs from the two columns in the stored row, so this is a real change there as
            // well.
            t.print->data().numColumns = 3;
            return true;
        }));
        t.doc->editUndo();
        QVERIFY(t.settings() == before);
        QVERIFY(!t.doc->isModified());
        // Counted after the undo, as the baseline for the check at the end.
        const int redoSteps = t.doc->structure()->redoList->size();
        QCOMPARE(redoSteps, 1);
        const int undoSteps = t.undoSize();

        PrintSetupDialog dialog(t.print, true, t.window);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Printing Setup"));
        QCOMPARE(dialog.pageSetupPage()->marginBox(PageSetupPage::Top)->inchValue(), shownTop);
        QCOMPARE(dialog.pageSetupPage()->paperCombo()->currentText(), shownPaper);
        QCOMPARE(dialog.headerFooterPage()->editor(0)->text(), shownHeaderLeft);
        dialog.okButton()->click();
        QVERIFY(!dialog.isVisible());
        // result() returns an int, and QCOMPARE needs both sides to have the same type, hence the
        // cast.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!t.doc->isModified());
        QCOMPARE(t.undoSize(), undoSteps);
        QCOMPARE(t.doc->structure()->redoList->size(), redoSteps);
        QVERIFY(t.settings() == before);
    }

    void unitSwitchKeepsInchValues_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        // 0.33 in is 8.382 mm or 0.838 cm, shown as 8 and 0.8. Converting the shown 8 mm back
        // would give about 0.315 in, so a value read from the display would be caught.
        QTest::addColumn<double>("shownHeaderMargin"); // 0.33 in
        QTest::newRow("millimetres") << "Millimeters (mm)"
                                     << "mm" << 8.0;
        QTest::newRow("centimetres") << "Centimeters (cm)"
                                     << "cm" << 0.8;
    }

    // Records text and inch value of the nine length boxes, switches the unit and back, and
    // compares both times. The display may be rounded, but the inch value behind it must stay
    // exactly what it was.
    void unitSwitchKeepsInchValues()
    {
        QFETCH(QString, label);
        QFETCH(QString, key);
        QFETCH(double, shownHeaderMargin);
        Opened t = open(QStringLiteral("units.qrrx"), smallDocument(storedSettings));
        const JsonValue before = t.settings();
        const int undoSteps = t.undoSize();
        PrintSetupDialog dialog(t.print, true, t.window);
        dialog.show();
        PageSetupPage *page = dialog.pageSetupPage();
        QCOMPARE(page->unitCombo()->currentText(), QStringLiteral("Inches (in)"));
        QStringList texts;
        QList<double> inches;
        for (const UnitSpinBox *box : lengthBoxes(page)) {
            texts.append(box->text());
            inches.append(box->inchValue());
        }
        // Makes sure that the awkward value arrived unrounded; without it the later comparisons
        // would prove little.
        QCOMPARE(page->headerMarginBox()->inchValue(), 0.33);

        QVERIFY(chooseEntry(page->unitCombo(), label));
        for (int i = 0; i < lengthBoxes(page).size(); ++i) {
            const UnitSpinBox *box = lengthBoxes(page).at(i);
            QCOMPARE(box->unit(), key);
            // The text ends in a blank and the unit key, such as " mm".
            QVERIFY2(box->text().endsWith(QLatin1Char(' ') + key), qPrintable(box->text()));
            QCOMPARE(box->inchValue(), inches.at(i));
        }
        QCOMPARE(page->headerMarginBox()->value(), shownHeaderMargin);

        // Back in inches even the texts must match the recorded ones, so no rounding from the
        // other unit has crept in.
        QVERIFY(chooseEntry(page->unitCombo(), QStringLiteral("Inches (in)")));
        for (int i = 0; i < lengthBoxes(page).size(); ++i) {
            QCOMPARE(lengthBoxes(page).at(i)->text(), texts.at(i));
            QCOMPARE(lengthBoxes(page).at(i)->inchValue(), inches.at(i));
        }

        // the unit is the user's preference, no change of the document
        QVERIFY(chooseEntry(page->unitCombo(), label));
        dialog.okButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(globalref::miscOptions->stringValue(QStringLiteral("PrintUnits")), key);
        QVERIFY(!t.doc->isModified());
        QCOMPARE(t.undoSize(), undoSteps);
        QVERIFY(t.settings() == before);
    }

    // Changing one margin must give exactly one undo step and one stored member, and undoing it
    // must take the member away again.
    void topMarginIsOneUndoStep()
    {
        Opened t = open(QStringLiteral("margin.qrrx"), smallDocument());
        QVERIFY(t.settings().members().empty());
        const int undoSteps = t.undoSize();
        {
            // The inner block destroys this dialog before the undo, so that the later one is built
            // afresh from the restored settings.
            PrintSetupDialog dialog(t.print, true, t.window);
            dialog.show();
            dialog.pageSetupPage()->marginBox(PageSetupPage::Top)->setValue(0.75);
            dialog.okButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(t.undoSize(), undoSteps + 1);
        QVERIFY(t.doc->isModified());
        const JsonValue stored = t.settings();
        QCOMPARE(memberKeys(stored), QStringList{"printmargins"});
        // The array is stored whole even though one value changed; the other three keep the
        // default of 0.5.
        QCOMPARE(numbers(stored.member(QStringLiteral("printmargins"))),
                 QList<double>({0.5, 0.75, 0.5, 0.5}));

        t.doc->editUndo();
        // Margins equal to the defaults are not written at all, so the undo leaves no key behind,
        // rather than a list of default values.
        QCOMPARE(memberKeys(t.settings()), QStringList());
        QCOMPARE(t.print->data().roundedMargins()[1], 0.5);
        // the dialog shows the restored setting
        PrintSetupDialog dialog(t.print, true, t.window);
        // This dialog is never shown, so its boxes must already be filled when it is constructed.
        QCOMPARE(dialog.pageSetupPage()->marginBox(PageSetupPage::Top)->inchValue(), 0.5);
    }

    void invalidMarginsRefused_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<double>("value");
        // The limit itself: 4.25 + 4.25 is the full 8.5 in of Letter paper and leaves nothing to
        // print on, so equality must be refused too. The next row does the same with 5.5 + 5.5 =
        // 11 in, and the last goes past the limit with 12 in.
        QTest::newRow("left and right fill the width")
            << int(PageSetupPage::Left) << int(PageSetupPage::Right) << 4.25;
        QTest::newRow("top and bottom fill the height")
            << int(PageSetupPage::Top) << int(PageSetupPage::Bottom) << 5.5;
        QTest::newRow("left and right beyond the width")
            << int(PageSetupPage::Left) << int(PageSetupPage::Right) << 6.0;
    }

    // Refused margins must leave the dialog open and the document alone, and the same dialog must
    // still work once a value is corrected.
    void invalidMarginsRefused()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(double, value);
        Opened t = open(QStringLiteral("invalid.qrrx"), smallDocument());
        const int undoSteps = t.undoSize();
        PrintSetupDialog dialog(t.print, true, t.window);
        dialog.show();
        PageSetupPage *page = dialog.pageSetupPage();
        // The rows carry plain ints because the same number later serves as index into the stored
        // margin list.
        page->marginBox(PageSetupPage::Margin(first))->setValue(value);
        page->marginBox(PageSetupPage::Margin(second))->setValue(value);
        QVERIFY(!page->isValid());

        QStringList boxes;
        // Must be in place before OK is clicked, since the message box blocks inside that click
        // until it is answered. The texts are collected so that they can be checked afterwards.
        ModalAnswer answer([&boxes](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            boxes.append(box->windowTitle() + QStringLiteral(": ") + box->text());
            box->button(QMessageBox::Ok)->click();
            return true;
        });
        dialog.okButton()->click();
        // Comparing the whole list also checks that exactly one message appeared.
        QCOMPARE(boxes, QStringList{"Quarrix: Error:  Page size or margins are invalid"});
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.result() != QDialog::Accepted);
        QVERIFY(!t.doc->isModified());
        QCOMPARE(t.undoSize(), undoSteps);
        QVERIFY(t.settings().members().empty());

        // corrected, the same dialog stores it
        page->marginBox(PageSetupPage::Margin(second))->setValue(0.5);
        // In the first row 4.25 + 0.5 now leaves 3.75 in of the width, and in the last 6.0 + 0.5
        // leaves 2 in, so the margins are accepted.
        dialog.okButton()->click();
        // Still the one message from before; the second OK raised none.
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The default margins with the one value that stayed changed; the margin's enum value
        // doubles as its position in the list.
        QList<double> expected{0.5, 0.5, 0.5, 0.5};
        expected[first] = value;
        QCOMPARE(numbers(t.settings().member(QStringLiteral("printmargins"))), expected);
        QCOMPARE(t.undoSize(), undoSteps + 1);
    }

    void namedPaperSizes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("width"); // inches, portrait
        QTest::addColumn<double>("height");
        // Metric sizes are expected in inches rounded to hundredths: 210 mm is 8.2677 in, taken as
        // 8.27, and 297 mm is 11.693 in, taken as 11.69.
        QTest::newRow("A4") << "A4 (210 x 297 mm)"
                            << "A4" << 8.27 << 11.69;
        QTest::newRow("A5") << "A5 (148 x 210 mm)"
                            << "A5" << 5.83 << 8.27;
        QTest::newRow("Legal") << "Legal (8.5 x 14 in.)"
                               << "Legal" << 8.5 << 14.0;
    }

    // Walks through custom, named and turned sizes in one dialog, then checks that only the final
    // choice is stored, as a single undo step.
    void namedPaperSizes()
    {
        QFETCH(QString, label);
        QFETCH(QString, key);
        QFETCH(double, width);
        QFETCH(double, height);
        Opened t = open(QStringLiteral("paper.qrrx"), smallDocument());
        const int undoSteps = t.undoSize();
        {
            PrintSetupDialog dialog(t.print, true, t.window);
            dialog.show();
            PageSetupPage *page = dialog.pageSetupPage();
            QVERIFY(page->portraitButton()->isChecked());
            // Passing through the custom size first shows the boxes enabled, so that the named
            // size has to disable them again.
            QVERIFY(chooseEntry(page->paperCombo(), QStringLiteral("Custom Size")));
            QVERIFY(page->widthBox()->isEnabled() && page->heightBox()->isEnabled());

            QVERIFY(chooseEntry(page->paperCombo(), label));
            QVERIFY(!page->widthBox()->isEnabled() && !page->heightBox()->isEnabled());
            QCOMPARE(page->widthBox()->inchValue(), width);
            QCOMPARE(page->heightBox()->inchValue(), height);
            // Turning the page swaps the two shown values: A4 goes from 8.27 x 11.69 to 11.69 x
            // 8.27.
            page->landscapeButton()->click();
            QCOMPARE(page->widthBox()->inchValue(), height);
            QCOMPARE(page->heightBox()->inchValue(), width);
            // a size chosen in landscape lies turned as well
            QVERIFY(chooseEntry(page->paperCombo(), QStringLiteral("Letter (8.5 x 11 in.)")));
            QCOMPARE(page->widthBox()->inchValue(), 11.0);
            QCOMPARE(page->heightBox()->inchValue(), 8.5);
            QVERIFY(chooseEntry(page->paperCombo(), label));
            QCOMPARE(page->widthBox()->inchValue(), height);
            QCOMPARE(page->heightBox()->inchValue(), width);
            dialog.okButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        const JsonValue stored = t.settings();
        // Width and height are not stored for a named size; its key and the orientation are enough
        // to restore them.
        QCOMPARE(memberKeys(stored), QStringList({"printpapersize", "printportrait"}));
        QCOMPARE(stored.member(QStringLiteral("printpapersize"))->toString(), key);
        // Checks the type first, so that a value of another kind cannot pass as false in the next
        // line.
        QVERIFY(stored.member(QStringLiteral("printportrait"))->isBool());
        QVERIFY(!stored.member(QStringLiteral("printportrait"))->toBool());
        QCOMPARE(t.undoSize(), undoSteps + 1);
        QVERIFY(t.doc->isModified());

        PrintSetupDialog dialog(t.print, true, t.window);
        QCOMPARE(dialog.pageSetupPage()->paperCombo()->currentText(), label);
        QVERIFY(dialog.pageSetupPage()->landscapeButton()->isChecked());
        // The reopened dialog has to apply the orientation too: the width box shows the portrait
        // height.
        QCOMPARE(dialog.pageSetupPage()->widthBox()->inchValue(), height);
    }

    void headerFooterStoredAndShown_data()
    {
        QTest::addColumn<int>("first"); // editor index: 0 header, 3 footer
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("stored");
        // The three parts are joined by slashes, and a slash within a part is escaped by a
        // backslash: "a/b", "" and "c" become a\/b//c.
        QTest::newRow("header slash, empty centre, right")
            << 0 << QStringList({"a/b", "", "c"}) << "a\\/b//c";
        // Leading empty parts keep their slash so that the position is known, while trailing ones
        // are dropped: "/mid" and not "/mid/".
        QTest::newRow("header centre only") << 0 << QStringList({"", "mid", ""}) << "/mid";
        QTest::newRow("footer right only") << 3 << QStringList({"", "", "r\u00e9"}) << "//r\u00e9";
        QTest::newRow("footer left only")
            << 3 << QStringList({"{*!File_Name*}", "", ""}) << "{*!File_Name*}";
    }

    // Writes three parts into either the header or the footer editors, checks the joined text in
    // the data and in the stored form, then reopens the dialog to see it split into the same parts
    // again.
    void headerFooterStoredAndShown()
    {
        QFETCH(int, first);
        QFETCH(QStringList, parts);
        QFETCH(QString, stored);
        Opened t = open(QStringLiteral("header.qrrx"), smallDocument());
        const int undoSteps = t.undoSize();
        {
            PrintSetupDialog dialog(t.print, true, t.window);
            dialog.show();
            for (int i = 0; i < 3; ++i)
                dialog.headerFooterPage()->editor(first + i)->setText(parts.at(i));
            dialog.okButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        const PrintData &data = t.print->data();
        QCOMPARE(first == 0 ? data.headerText : data.footerText, stored);
        // The line that was not edited must stay empty, which would fail if header and footer were
        // mixed up.
        QCOMPARE(first == 0 ? data.footerText : data.headerText, QString());
        const JsonValue settings = t.settings();
        const JsonValue *member = settings.member(first == 0 ? QStringLiteral("printheadertext")
                                                             : QStringLiteral("printfootertext"));
        // Checked before use because member() gives a null pointer for a key that is not stored.
        QVERIFY(member);
        QCOMPARE(member->toString(), stored);
        QCOMPARE(t.undoSize(), undoSteps + 1);
        QVERIFY(t.doc->isModified());

        PrintSetupDialog dialog(t.print, true, t.window);
        // Editors 0 to 2 are the header's left, centre and right, and 3 to 5 the footer's. Those
        // outside the written group must be empty.
        for (int i = 0; i < 6; ++i) {
            const bool written = i >= first && i < first + 3;
            QCOMPARE(dialog.headerFooterPage()->editor(i)->text(),
                     written ? parts.at(i - first) : QString());
        }
    }

    // Field references are edited as units: the buttons insert or remove a whole reference, and
    // which of them is enabled depends on where the cursor or selection lies in the current
    // editor.
    void fieldReferencesInsertedAndRemovedWhole()
    {
        Opened t = open(QStringLiteral("fields.qrrx"), smallDocument());
        PrintSetupDialog dialog(t.print, true, t.window);
        HeaderFooterPage *page = dialog.headerFooterPage();
        // Chosen before the dialog is shown, so that the first editor of this page can receive the
        // initial focus.
        dialog.tabs()->setCurrentWidget(page);
        dialog.show();
        // Widgets get keyboard focus only in an active window, and the checks below depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(page->currentEditor(), page->editor(0));
        // Focus arrives through events, so this waits for it instead of testing just once.
        QTRY_COMPARE(QApplication::focusWidget(), page->editor(0));
        QCOMPARE(page->fieldList()->currentRow(), 0);
        const QList<QListWidgetItem *> found
            = page->fieldList()->findItems(QStringLiteral("Page_Number"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        page->fieldList()->setCurrentItem(found.first());

        // the buttons work on the editor focused last, at its kept cursor
        TitleEdit *editor = page->editor(4);
        editor->setFocus();
        QCOMPARE(page->currentEditor(), editor);
        editor->setText(QStringLiteral("Page  of"));
        // Position 5 lies between the two blanks, so the inserted reference ends up with one blank
        // on each side.
        editor->setCursorPosition(5);
        QVERIFY(page->addButton()->isEnabled());
        QVERIFY(!page->removeButton()->isEnabled());
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QCOMPARE(editor->text(), QStringLiteral("Page {*!Page_Number*} of"));
        // After the click the editor must have the focus, so that typing can go on there.
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(page->editor(0)->text(), QString());

        // a selection inside the reference removes all of it
        editor->setSelection(8, 4);
        // The reference takes up positions 5 to 20, and the selection covers 8 to 11, wholly
        // inside it. Removing is allowed there, but inserting would break the reference apart.
        QVERIFY(!page->addButton()->isEnabled());
        QVERIFY(page->removeButton()->isEnabled());
        QTest::mouseClick(page->removeButton(), Qt::LeftButton);
        QCOMPARE(editor->text(), QStringLiteral("Page  of"));

        // so does a bare cursor inside it
        editor->setText(QStringLiteral("{*!File_Name*} x"));
        editor->setCursorPosition(6);
        // The 14 characters of the reference start at 0, so the cursor at 6 is inside it. Without
        // a selection the whole reference still goes and " x" remains.
        QVERIFY(page->removeButton()->isEnabled());
        QTest::mouseClick(page->removeButton(), Qt::LeftButton);
        QCOMPARE(editor->text(), QStringLiteral(" x"));

        // a selection reaching out of a reference allows neither
        editor->setText(QStringLiteral("{*!File_Name*} x"));
        editor->setSelection(10, 6);
        // The selection runs from 10 to 15, over the end of the reference (up to 13) and the two
        // characters after it. Neither inserting nor removing would have a clear meaning.
        QVERIFY(!page->addButton()->isEnabled());
        QVERIFY(!page->removeButton()->isEnabled());
    }

    // Choosing single nodes forces the root to be included and the open-only choice off, with both
    // boxes disabled. Choosing branches gives the boxes back to the user.
    void selectedNodesFixesIncludedNodes()
    {
        Opened t = open(QStringLiteral("scope.qrrx"), smallDocument());
        const int undoSteps = t.undoSize();
        PrintSetupDialog dialog(t.print, true, t.window);
        dialog.show();
        GeneralPage *page = dialog.generalPage();
        // The button ids in the group are the numeric values of the print scope.
        QAbstractButton *nodes = page->whatGroup()->button(int(PrintData::PrintScope::SelectNode));
        QAbstractButton *branches
            = page->whatGroup()->button(int(PrintData::PrintScope::SelectBranches));
        QCOMPARE(nodes->text(), QStringLiteral("Selected &nodes"));
        QVERIFY(page->includeRootBox()->isEnabled() && page->openOnlyBox()->isEnabled());
        // Both boxes are set to the opposite of what the next click must force, so that its effect
        // can be seen.
        page->includeRootBox()->setChecked(false);
        page->openOnlyBox()->setChecked(true);

        nodes->click();
        QVERIFY(page->includeRootBox()->isChecked());
        QVERIFY(!page->includeRootBox()->isEnabled());
        QVERIFY(!page->openOnlyBox()->isChecked());
        QVERIFY(!page->openOnlyBox()->isEnabled());
        branches->click();
        QVERIFY(page->includeRootBox()->isEnabled() && page->openOnlyBox()->isEnabled());
        page->openOnlyBox()->setChecked(true);

        // choices of this run only: kept, but no document change
        dialog.okButton()->click();
        const PrintData &data = t.print->data();
        QCOMPARE(data.printWhat, PrintData::PrintScope::SelectBranches);
        // The box was unchecked at first and not touched after the forced check, so this also
        // shows that returning to branches does not bring the earlier state back.
        QVERIFY(data.includeRoot);
        QVERIFY(data.openOnly);
        QCOMPARE(t.undoSize(), undoSteps);
        QVERIFY(!t.doc->isModified());
        PrintSetupDialog again(t.print, true, t.window);
        QVERIFY(again.generalPage()
                    ->whatGroup()
                    ->button(int(PrintData::PrintScope::SelectBranches))
                    ->isChecked());
        QVERIFY(again.generalPage()->openOnlyBox()->isChecked());
    }

    // printSetup blocks while its dialogs are open, so the callback answers them one after the
    // other: it picks the PDF entry and prints, then cancels the file dialog that follows.
    void pdfEntryPrintsThroughFileDialog()
    {
        Opened t = open(QStringLiteral("dr\u00fcck.qrrx"), smallDocument());
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        QStringList seen;
        QString proposed;
        ModalAnswer answer([&seen, &proposed](QWidget *modal) {
            // Has to be tried before the general QDialog cast below, which would match the setup
            // dialog as well and reject it.
            if (auto *setup = qobject_cast<PrintSetupDialog *>(modal)) {
                seen.append(setup->windowTitle());
                QComboBox *printers = setup->generalPage()->printerCombo();
                printers->setCurrentIndex(
                    printers->findText(QStringLiteral("Quarrix PDF Printer")));
                setup->printButton()->click();
                return true;
            }
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (!dialog)
                return false;
            // a system print dialog or a message would show up here too
            seen.append(QLatin1String(modal->metaObject()->className()) + QStringLiteral(": ")
                        + modal->windowTitle());
            // value(0) gives an empty string when nothing is selected, so the comparison fails
            // cleanly. The folder is cut off and only the proposed name is kept.
            if (auto *files = qobject_cast<QFileDialog *>(modal))
                proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
            dialog->reject();
            return true;
        });
        t.print->printSetup();
        // The exact list proves both the order and that no further dialog appeared.
        QCOMPARE(seen, QStringList({"Printing Setup", "QFileDialog: Quarrix - Export PDF"}));
        QCOMPARE(proposed, QStringLiteral("dr\u00fcck.pdf"));
        // The printer stays set to PDF even though the export was cancelled.
        QCOMPARE(t.print->printer()->outputFormat(), QPrinter::PdfFormat);
        QVERIFY(!QFile::exists(m_env.root.filePath(QStringLiteral("dr\u00fcck.pdf"))));
        QVERIFY(!t.doc->isModified());
    }

    // Opens the preview twice. The first run works its controls and takes a snapshot after each
    // step; the second only shows that a stored size is used.
    void previewShowsPagesAndControls()
    {
        Opened t = open(QStringLiteral("vorschau.qrrx"), longDocument(300));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        // Preconditions for the size checks: saving of window sizes is on and none is stored yet,
        // so the first preview opens with its own default size.
        QVERIFY(globalref::genOptions->boolValue(QStringLiteral("SaveWindowGeom")));
        QCOMPARE(globalref::histOptions->intValue(QStringLiteral("PrintPrevYSize")), 0);

        QList<PreviewState> states;
        QStringList others;
        int openings = 0;
        ModalAnswer answer([&states, &others, &openings](QWidget *modal) {
            auto *preview = qobject_cast<PrintPreviewDialog *>(modal);
            // Any other window is noted and closed, so the test fails on the list of titles
            // instead of hanging in a dialog nobody answers.
            if (!preview) {
                others.append(modal->windowTitle());
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                return true;
            }
            states.append(previewState(preview));
            // Counts over both previews, so the controls are worked only in the first and the
            // second adds a single snapshot.
            if (++openings == 1) {
                preview->nextAction()->trigger();
                states.append(previewState(preview));
                // a typed zoom, then one that cannot be read
                QLineEdit *zoomEdit = preview->zoomCombo()->lineEdit();
                zoomEdit->setText(QStringLiteral("50"));
                // setText alone does not commit an entry; the Return key does, as it would for a
                // user.
                QTest::keyClick(zoomEdit, Qt::Key_Return);
                states.append(previewState(preview));
                zoomEdit->setText(QStringLiteral("abc"));
                QTest::keyClick(zoomEdit, Qt::Key_Return);
                states.append(previewState(preview));
            }
            preview->reject();
            return true;
        });
        t.print->printPreview();
        QCOMPARE(others, QStringList());
        // In order: as opened, after the next page, after typing 50 and after typing abc.
        QCOMPARE(states.size(), 4);
        const int pages = t.print->data().numPages();
        // With a single page the next action would have nowhere to go, and the checks on the
        // second page would mean nothing.
        QVERIFY2(pages > 1, qPrintable(QString::number(pages)));

        const PreviewState &opened = states.at(0);
        QCOMPARE(opened.title, QStringLiteral("Print Preview"));
        QCOMPARE(opened.pageCount, pages);
        QCOMPARE(opened.countText, QStringLiteral(" / %1 ").arg(pages));
        QCOMPARE(opened.pageText, QStringLiteral("1"));
        QVERIFY(!opened.previous);
        QVERIFY(opened.next);
        QCOMPARE(opened.fitWidth, opened.widthMode);
        QVERIFY2(QRegularExpression(QStringLiteral("^ *\\d+%$")).match(opened.zoomText).hasMatch(),
                 qPrintable(opened.zoomText));
        // The number is padded to four places without decimals, so a zoom of 0.5 reads as two
        // blanks and "50%".
        QCOMPARE(opened.zoomText, QStringLiteral("%1%").arg(opened.zoom * 100.0, 4, 'f', 0));
        QCOMPARE(opened.size.height(), 600);

        const PreviewState &second = states.at(1);
        QCOMPARE(second.pageText, QStringLiteral("2"));
        QVERIFY(second.previous);
        // On page 2 there is a next page only if the document has at least three.
        QCOMPARE(second.next, pages > 2);

        const PreviewState &typed = states.at(2);
        QCOMPARE(typed.zoom, 0.5);
        QCOMPARE(typed.zoomText, QStringLiteral("  50%"));
        // A typed zoom ends the fit to width.
        QVERIFY(!typed.fitWidth);
        const PreviewState &unreadable = states.at(3);
        // Text that is no number leaves the zoom as it was, and the box returns to showing the
        // valid value.
        QCOMPARE(unreadable.zoom, 0.5);
        QCOMPARE(unreadable.zoomText, QStringLiteral("  50%"));

        // closing kept the size; a stored size is used the next time
        QCOMPARE(globalref::histOptions->intValue(QStringLiteral("PrintPrevYSize")), 600);
        globalref::histOptions->changeValue(QStringLiteral("PrintPrevXSize"), 640);
        globalref::histOptions->changeValue(QStringLiteral("PrintPrevYSize"), 480);
        // Emptied so that index 0 is the second preview's snapshot. The callback is still
        // installed and answers this opening too.
        states.clear();
        t.print->printPreview();
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.at(0).size, QSize(640, 480));
        QVERIFY(!t.doc->isModified());
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPrintDialogs)
#include "tst_printdialogs.moc"

/*
 * Runs the type configuration dialog against a small document that is written to disk anew for
 * each test that needs one. A test opens the document through the main control, drives the
 * dialog's pages by their own methods, and then compares two sets of types: the dialog's working
 * set in formatsRef and the document's set in treeFormats. Edits reach the first at once and the
 * second when applyChanges() runs. Dialogs that open on the way are answered by handlers, which
 * have to exist before the call that opens them.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "app/dialogslot.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/configdialog.h"
#include "dialogs/outputpage.h"
#include "formats/nodeformat.h"
#include "formats/numberfield.h"
#include "formats/treeformats.h"
#include "modalanswer.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "processutil.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Two types: ITEM (Name, Size) and TASK (Name, Due), with nodes of each.
const QByteArray document = R"json({"formats": [
    {"formatname": "ITEM", "fields": [{"fieldname": "Name", "fieldtype": "Text"},
     {"fieldname": "Size", "fieldtype": "Number", "format": "#"},
     {"fieldname": "Double", "fieldtype": "Math", "eqn": "{*Size*} * 2", "format": "#"}],
     "titleline": "{*Name*} ({*Size*})", "outputlines": ["{*Name*}", "size {*Size*}"]},
    {"formatname": "TASK", "childtype": "ITEM", "fields": [{"fieldname": "Name", "fieldtype": "Text"},
     {"fieldname": "Due", "fieldtype": "Text"}],
     "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}], "nodes": [
    {"uid": "i1", "format": "ITEM", "data": {"Name": "Box", "Size": "3", "Double": "6"},
     "children": []},
    {"uid": "t1", "format": "TASK", "data": {"Name": "Pack", "Due": "today"}, "children": []}],
    "properties": {"topnodes": ["i1", "t1"]}})json";

// Answers the name dialogs that open, one name each, in order.
struct NameAnswers
{
    // The queue is used up from the front, so a test can refill it between steps, once the earlier
    // names have been taken.
    QStringList names;
    // The handler holds this object's address, so a NameAnswers has to stay where it was built.
    // Both users keep it as a local variable for the whole test.
    ModalAnswer answer{[this](QWidget *modal) {
        auto *dialog = qobject_cast<NameEntryDialog *>(modal);
        // False is the reply to a modal widget that is no name dialog, and also to a name dialog
        // that opens after the names have run out.
        if (!dialog || names.isEmpty())
            return false;
        dialog->entry()->setText(names.takeFirst());
        dialog->accept();
        return true;
    }};
};

} // namespace

// Except for the name rules, which need no document, each test opens a file of its own name, so
// the edits and saves of one test do not reach another.
class TestConfigDialog : public QObject
{
    Q_OBJECT

private:
    ProgramEnv m_env;

    // Owns the main control; doc and dialog are plain pointers obtained from it and are used while
    // it lives. The unique_ptr makes the struct movable but not copyable.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        ConfigDialog *dialog = nullptr;

        // Looks the node up by its id at the time of the call, so a test can ask again after a
        // change instead of keeping a pointer.
        TreeNode *node(const QString &id) const { return doc->structure()->nodeDict.value(id); }
        // Brings the tab to the front before handing out its page, as a user would. The result is
        // null when the index belongs to a page of another class, so index and Page must match: 0
        // type list, 1 type settings, 2 field list, 3 field settings, 4 output.
        template <class Page> Page *page(int index) const
        {
            dialog->tabs()->setCurrentIndex(index);
            return qobject_cast<Page *>(dialog->page(index));
        }
    };

    // Writes the document to a file under the environment's root, starts a control on it and opens
    // the dialog through the menu command's action.
    Opened open(const QString &name)
    {
        const QString path = m_env.root.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(document);
        // Closing flushes the buffered text, so the control created next reads the complete file.
        file.close();
        Opened opened;
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        opened.control->allActions().value(QStringLiteral("DataConfigType"))->trigger();
        opened.dialog = opened.control->configDialog();
        return opened;
    }

private slots:
    // Qt Test calls this ahead of the other slots, so the environment is in place before the first
    // control exists.
    void initTestCase() { m_env.useInThisProcess(); }

    // An empty error column stands for a name that is accepted.
    void nameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << ""
                               << "The name cannot be empty";
        QTest::newRow("digit first") << "1st"
                                     << "The name must start with a letter";
        QTest::newRow("xml") << "xmlData"
                             << "The name cannot start with \"xml\"";
        QTest::newRow("XML in capitals") << "XMLish"
                                         << "The name cannot start with \"xml\"";
        QTest::newRow("space") << "my field"
                               << "The name cannot contain spaces";
        QTest::newRow("slash") << "a/b"
                               << "The following characters are not allowed: /";
        // The exclamation mark occurs twice in the name but once in the message, and the
        // characters come in the order of their first appearance.
        QTest::newRow("each bad character once") << "a!b!c?"
                                                 << "The following characters are not allowed: !?";
        // Taken because nameRules() passes "Name" as the one name already in use.
        QTest::newRow("taken") << "Name"
                               << "The name was already used";
        QTest::newRow("good") << "Item-2.b"
                              << "";
        QTest::newRow("letters beyond ASCII") << "Größe_1"
                                              << "";
    }

    void nameRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        // nameError() is called on the class, so the rules are checked without opening a dialog.
        QCOMPARE(NameEntryDialog::nameError(name, {"Name"}), error);
    }

    // Follows a new type the whole way: creation, fields, equation, templates, applying, use by a
    // node and the saved file.
    void designATypeAndApply()
    {
        Opened t = open(QStringLiteral("design.qrrx"));
        QVERIFY(t.dialog && t.dialog->isVisible());
        QCOMPARE(t.dialog->windowTitle(), QStringLiteral("Configure Data Types"));
        QCOMPARE(t.dialog->currentTypeName, QStringLiteral("ITEM"));
        QVERIFY(!t.dialog->applyButton()->isEnabled());

        // a new type with a number field and a math field over it
        NameAnswers answers;
        // newType() uses up the first name, and the two newField() calls take the other two.
        answers.names = QStringList{"BOOK", "Pages", "Weight"};
        auto *types = t.page<TypeListPage>(0);
        types->newType();
        QCOMPARE(t.dialog->currentTypeName, QStringLiteral("BOOK"));
        QVERIFY(t.dialog->applyButton()->isEnabled());
        auto *fields = t.page<FieldListPage>(2);
        fields->newField();
        fields->newField();
        // Two fields were added but three are expected: a new type starts with a Name field of its
        // own.
        QCOMPARE(t.dialog->formatsRef->formatByName("BOOK")->fieldNames(),
                 QStringList({"Name", "Pages", "Weight"}));
        auto *config = t.page<FieldConfigPage>(3);
        // The current field is set on the dialog directly, so updateContent() has to follow to
        // make the page show it before anything is edited.
        t.dialog->currentFieldName = QStringLiteral("Pages");
        config->updateContent();
        config->changeFieldType(config->fieldTypeCombo()->findData("Number"));
        config->formatEdit()->setText(QStringLiteral("#"));
        // Has to run while Pages is still the current field, since the lines after it turn the
        // page over to Weight.
        config->readChanges();
        t.dialog->currentFieldName = QStringLiteral("Weight");
        config->updateContent();
        config->changeFieldType(config->fieldTypeCombo()->findData("Math"));
        // Set up before defineEquation(), because the equation dialog is modal and the handler
        // must be ready when it opens.
        ModalAnswer equation([](QWidget *modal) {
            auto *dialog = qobject_cast<MathEquationDialog *>(modal);
            if (!dialog)
                return false;
            dialog->equationEdit()->setText(QStringLiteral("{*Pages*} / 100"));
            dialog->accept();
            return true;
        });
        config->defineEquation();
        // Fetched by name after the type change. The cast gives null for a field of another class,
        // so the check below also proves that Weight became a math field.
        auto *weight = dynamic_cast<MathField *>(
            t.dialog->formatsRef->formatByName("BOOK")->fieldByName("Weight"));
        QVERIFY(weight);
        QCOMPARE(weight->equationText(), QStringLiteral("{*Pages*} / 100"));

        // templates through the output page
        auto *output = t.page<OutputPage>(4);
        // The title starts empty, and rows 0 and 1 of the field list are Name and Pages. Title
        // references are joined with a space, and the same selection goes into the output template
        // one per line.
        output->titleEdit()->clear();
        output->fieldList()->clearSelection();
        output->fieldList()->topLevelItem(0)->setSelected(true);
        output->fieldList()->topLevelItem(1)->setSelected(true);
        output->insertTitleRefs();
        QCOMPARE(output->titleEdit()->text(), QStringLiteral("{*Name*} {*Pages*}"));
        output->outputEdit()->clear();
        output->insertOutputRefs();
        QCOMPARE(output->outputEdit()->toPlainText(), QStringLiteral("{*Name*}\n{*Pages*}"));
        // inside a reference: only removing it
        output->titleEdit()->setCursorPosition(3);
        output->updateButtons();
        // Position 3 lies inside the first reference, {*Name*}, which spans positions 0 to 8. The
        // whole reference goes, and the space that followed it stays at the front.
        output->deleteTitleRef();
        QCOMPARE(output->titleEdit()->text(), QStringLiteral(" {*Pages*}"));
        output->titleEdit()->setText(QStringLiteral("{*Name*}: {*Pages*} pages"));
        output->outputEdit()->setPlainText(QStringLiteral("{*Name*}\n\n{*Weight*} kg\n\n"));

        QVERIFY(t.dialog->applyChanges());
        QVERIFY(!t.dialog->applyButton()->isEnabled());
        // Read from the document's own types, not from the dialog's working set, to show that
        // applying carried the new type over.
        NodeFormat *book = t.doc->structure()->treeFormats->formatByName("BOOK");
        QVERIFY(book);
        // the blank line inside a plain type's output stays; the ends go
        QCOMPARE(book->getOutputLines(), QStringList({"{*Name*}", "", "{*Weight*} kg"}));

        // a node of the new type computes and shows it
        t.doc->activeWindow()->treeView->treeSelection()->selectSpots(
            {t.node("t1")->spotByNumber(0)});
        // Acts on the selection made just before, which moves t1 from TASK to BOOK. Its Name data
        // survives the change, as the title "Pack: 250 pages" shows.
        t.doc->dataSetType(QStringLiteral("BOOK"));
        TreeNode *node = t.node("t1");
        QCOMPARE(node->formatRef, book);
        // With Pages at 250 the equation {*Pages*} / 100 gives 2.5, which is read back from the
        // node's data and its output after updateTreeNode().
        node->setData(book->fieldByName("Pages"), QStringLiteral("250"));
        t.doc->updateTreeNode(node);
        QCOMPARE(node->title(), QStringLiteral("Pack: 250 pages"));
        QCOMPARE(node->data.value("Weight"), QStringLiteral("2.5"));
        QCOMPARE(node->output(true), QStringList({"Pack", "", "2.5 kg"}));
        QVERIFY(t.doc->fileSave());
        QFile saved(t.doc->filePath());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        // The file text is searched for both the type name and the equation, so a definition that
        // lived in memory alone would fail here.
        QVERIFY(text.contains("\"formatname\": \"BOOK\""));
        QVERIFY(text.contains("{*Pages*} / 100"));
    }

    // Collects several renames in the dialog before a single applyChanges(), to show that chains
    // and swaps of names are resolved together.
    void renameFieldAndTypesThenUndo()
    {
        Opened t = open(QStringLiteral("rename.qrrx"));
        QVERIFY(t.dialog);
        NameAnswers answers;
        // the field used by the equation and both templates, renamed twice
        answers.names = QStringList{"Volume", "Capacity"};
        auto *fields = t.page<FieldListPage>(2);
        t.dialog->currentTypeName = QStringLiteral("ITEM");
        t.dialog->currentFieldName = QStringLiteral("Size");
        fields->updateContent();
        // The second call relies on the dialog's current field following the first rename: Size
        // becomes Volume, then Volume becomes Capacity. The document's data must later go from
        // Size straight to Capacity.
        fields->renameField();
        fields->renameField();
        // the type names swapped through a third
        answers.names = QStringList{"TMP", "ITEM", "TASK"};
        auto *types = t.page<TypeListPage>(0);
        // A name in use is refused, so the swap needs a free one: ITEM becomes TMP, TASK becomes
        // ITEM, and TMP then becomes TASK. The current type is set before each step because
        // renameType() works on it.
        t.dialog->currentTypeName = QStringLiteral("ITEM");
        types->renameType();
        t.dialog->currentTypeName = QStringLiteral("TASK");
        types->renameType();
        t.dialog->currentTypeName = QStringLiteral("TMP");
        types->renameType();
        // Kept from before applying, so the comparisons below can tell a renamed format object
        // from a new one put in its place.
        NodeFormat *oldItem = t.node("i1")->formatRef;
        NodeFormat *oldTask = t.node("t1")->formatRef;
        const int undoSteps = t.doc->structure()->undoList->size();
        QVERIFY(t.dialog->applyChanges());
        // The field renames and the type renames together make one undo step.
        QCOMPARE(t.doc->structure()->undoList->size(), undoSteps + 1);

        TreeNode *item = t.node("i1");
        QCOMPARE(item->formatRef, oldItem);
        QCOMPARE(item->formatRef->name, QStringLiteral("TASK"));
        QCOMPARE(t.node("t1")->formatRef, oldTask);
        QCOMPARE(t.node("t1")->formatRef->name, QStringLiteral("ITEM"));
        // the old ITEM's default child type named it, and follows
        QCOMPARE(t.node("t1")->formatRef->childType, QStringLiteral("TASK"));
        // The value 3 has moved to the new key, and the next check makes sure that the old key is
        // gone.
        QCOMPARE(item->data.value("Capacity"), QStringLiteral("3"));
        QVERIFY(!item->data.contains("Size"));
        auto *doubled = dynamic_cast<MathField *>(item->formatRef->fieldByName("Double"));
        QCOMPARE(doubled->equationText(), QStringLiteral("{*Capacity*} * 2"));
        QCOMPARE(item->title(), QStringLiteral("Box (3)"));
        QCOMPARE(item->formatRef->getTitleLine(), QStringLiteral("{*Name*} ({*Capacity*})"));
        // Changing the renamed field shows that the equation really reads it: 5 * 2 gives 10.
        item->setData(item->formatRef->fieldByName("Capacity"), QStringLiteral("5"));
        t.doc->updateTreeNode(item);
        QCOMPARE(item->data.value("Double"), QStringLiteral("10"));

        // one undo takes all of it back, and the dialog shows the document's types again
        t.doc->editUndo();
        QCOMPARE(item->formatRef->name, QStringLiteral("ITEM"));
        QCOMPARE(t.node("t1")->formatRef->name, QStringLiteral("TASK"));
        QVERIFY(item->data.contains("Size"));
        // Undo acts on the document, yet the open dialog must follow it: its working types have
        // Size again and nothing is left to apply.
        QVERIFY(t.dialog->formatsRef->formatByName("ITEM")->hasField("Size"));
        QVERIFY(!t.dialog->applyButton()->isEnabled());
        t.doc->editRedo();
        QCOMPARE(item->formatRef->name, QStringLiteral("TASK"));
        QVERIFY(item->data.contains("Capacity"));
    }

    // Covers how settings on a page depend on each other, and what happens to input the dialog
    // turns down. Nothing is applied here, so the document's types must come out unchanged.
    void typeSettingsAndRefusals()
    {
        Opened t = open(QStringLiteral("settings.qrrx"));
        auto *page = t.page<TypeConfigPage>(1);
        t.dialog->currentTypeName = QStringLiteral("ITEM");
        page->updateContent();
        // Bullets need HTML, so the HTML box becomes checked and locked. Choosing tables then
        // clears bullets, and the second click on the table box clears that too and unlocks HTML.
        page->bulletsBox()->click();
        QVERIFY(page->htmlBox()->isChecked() && !page->htmlBox()->isEnabled());
        page->tableBox()->click();
        QVERIFY(!page->bulletsBox()->isChecked());
        page->tableBox()->click();
        QVERIFY(page->htmlBox()->isEnabled());
        // ITEM and TASK are the document's types, so checking both means no limit at all, and the
        // list of checked types is empty. Unchecking ITEM from that state leaves TASK as the
        // limit.
        page->limitCombo()->setChecked(QStringLiteral("ITEM"), true);
        page->limitCombo()->setChecked(QStringLiteral("TASK"), true);
        QCOMPARE(page->limitCombo()->currentText(), QStringLiteral("[All Types Available]"));
        QVERIFY(page->limitCombo()->checkedTypes().isEmpty());
        page->limitCombo()->setChecked(QStringLiteral("ITEM"), false);
        QCOMPARE(page->limitCombo()->currentText(), QStringLiteral("TASK"));
        page->readChanges();
        QCOMPARE(t.dialog->formatsRef->formatByName("ITEM")->childTypeLimit, QStringList{"TASK"});

        // a refused default value keeps the old one and says so
        auto *config = t.page<FieldConfigPage>(3);
        t.dialog->currentFieldName = QStringLiteral("Size");
        config->updateContent();
        config->defaultCombo()->setEditText(QStringLiteral("lots"));
        // Stays in place for the rest of the test and gathers the texts of the message boxes,
        // which is why the refusal to delete is read as the last of them.
        BoxAnswer box(QMessageBox::Ok);
        config->readChanges();
        QCOMPARE(box.texts.size(), 1);
        QVERIFY(config->messageLabel()->text().contains("lots"));
        QVERIFY(
            t.dialog->formatsRef->formatByName("ITEM")->fieldByName("Size")->initDefault.isEmpty());

        // deleting a type in use is refused
        auto *types = t.page<TypeListPage>(0);
        // Node t1 has this type, so it counts as in use.
        t.dialog->currentTypeName = QStringLiteral("TASK");
        types->deleteType();
        QCOMPARE(box.texts.last(), QStringLiteral("Cannot delete data type being used by nodes"));
        QVERIFY(t.dialog->formatsRef->formatByName("TASK"));

        // Cancel leaves the document's types as they were
        t.dialog->reset();
        // The limit set above went into the dialog's working types, so the document's ITEM must
        // still have none.
        QVERIFY(t.doc->structure()->treeFormats->formatByName("ITEM")->childTypeLimit.isEmpty());
        QVERIFY(!t.dialog->applyButton()->isEnabled());
    }
};

// The generated main() creates the QApplication that widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestConfigDialog)
#include "tst_configdialog.moc"

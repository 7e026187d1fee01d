/*
 * Drives the two data edit views of a real tree window with simulated mouse, key, drop and menu
 * events and compares the outcome with the node data, the undo list and the cell layouts. Most
 * tests build a small JSON document, write it to a file, open it through a TreeMainControl, select
 * nodes in the tree and then work on the rows that the selection produced. A few at the end use
 * editor widgets alone, without a document. The program options are global to the process, so a
 * value one test sets stays in force for the next until something changes it. Selecting nodes
 * rebuilds the rows, which is how data written straight into a node reaches the cells.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/linkdialogs.h"
#include "formats/choicefield.h"
#include "formats/datetimeformat.h"
#include "modalanswer.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "settings/commandset.h"
#include "settings/options.h"
#include "views/dataeditview.h"
#include "views/dateeditors.h"
#include "views/fieldeditors.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// ITEM: Name (Text), Notes (HtmlText, 5 lines), Count (Number), Kind
// (AutoChoice), Num (Numbering). NUMONLY: only a numbering field.
// Nodes are written "id|TYPE|Name|Count|Kind|child1,child2".
QByteArray document(const QStringList &nodes, const QStringList &topNodes)
{
    // BIG names ITEM as its generic type and applies when Count is above 10, so an ITEM node
    // becomes a BIG one once its count passes that limit. Its title line ends in an exclamation
    // mark, which makes the change of type visible in the title as well.
    QByteArray text
        = "{\"formats\": [{\"formatname\": \"ITEM\", \"fields\": ["
          "{\"fieldname\": \"Name\", \"fieldtype\": \"Text\"}, "
          "{\"fieldname\": \"Notes\", \"fieldtype\": \"HtmlText\", \"lines\": 5}, "
          "{\"fieldname\": \"Count\", \"fieldtype\": \"Number\", \"format\": \"#\"}, "
          "{\"fieldname\": \"Kind\", \"fieldtype\": \"AutoChoice\"}, "
          "{\"fieldname\": \"Num\", \"fieldtype\": \"Numbering\", \"format\": \"1\"}], "
          "\"titleline\": \"{*Name*}\", \"outputlines\": [\"{*Name*}\"]}, "
          "{\"formatname\": \"NUMONLY\", \"fields\": [{\"fieldname\": \"Num\", "
          "\"fieldtype\": \"Numbering\", \"format\": \"1\"}], \"titleline\": \"n{*Num*}\", "
          "\"outputlines\": [\"{*Num*}\"]}, "
          "{\"formatname\": \"BIG\", \"generic\": \"ITEM\", \"condition\": "
          "\"Count > \\\"10\\\"\", \"fields\": ["
          "{\"fieldname\": \"Name\", \"fieldtype\": \"Text\"}, "
          "{\"fieldname\": \"Notes\", \"fieldtype\": \"HtmlText\", \"lines\": 5}, "
          "{\"fieldname\": \"Count\", \"fieldtype\": \"Number\", \"format\": \"#\"}, "
          "{\"fieldname\": \"Kind\", \"fieldtype\": \"AutoChoice\"}, "
          "{\"fieldname\": \"Num\", \"fieldtype\": \"Numbering\", \"format\": \"1\"}], "
          "\"titleline\": \"{*Name*}!\", \"outputlines\": [\"{*Name*}\"]}, "
          "{\"formatname\": \"TAGGED\", \"fields\": [{\"fieldname\": \"Name\", "
          "\"fieldtype\": \"Text\"}, {\"fieldname\": \"Tags\", \"fieldtype\": "
          "\"Combination\", \"format\": \"red/green/blue\"}], \"titleline\": \"{*Name*}\", "
          "\"outputlines\": [\"{*Name*}\"]}], \"nodes\": [";
    QStringList records;
    // The first three parts of an entry are required, because they are read by index; the later
    // ones may be missing and then count as empty. Texts go into the JSON without escaping, so an
    // entry must not hold a double quote, a backslash or a line break, and a vertical bar would
    // start the next part.
    for (const QString &entry : nodes) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        QStringList children;
        // Skipping empty parts matters for nodes without children: splitting an empty string would
        // otherwise give one empty child id instead of an empty list.
        for (const QString &child : parts.value(5).split(QLatin1Char(','), Qt::SkipEmptyParts))
            children.append(QLatin1Char('"') + child + QLatin1Char('"'));
        // The six texts go through a single arg call, so a percent sign inside a name is not taken
        // for a later placeholder. Name, Count and Kind are written for every type, even where the
        // type has no such field, as with NUMONLY.
        records.append(QStringLiteral("{\"uid\": \"%1\", \"format\": \"%2\", \"data\": {\"Name\": "
                                      "\"%3\", \"Count\": \"%4\", \"Kind\": \"%5\"}, "
                                      "\"children\": [%6]}")
                           .arg(parts[0], parts[1], parts[2], parts.value(3), parts.value(4),
                                children.join(QLatin1Char(','))));
    }
    // The ids are joined with the quotes between them, while the outer quotes belong to the fixed
    // text around the list; the list of top nodes therefore has to hold at least one id.
    text += records.join(QLatin1Char(',')).toUtf8() + "], \"properties\": {\"topnodes\": [\""
            + topNodes.join(QStringLiteral("\", \"")).toUtf8() + "\"]}}";
    return text;
}

// Tests rely on the details here: "x" in Bean is not a number, Corn's 7 lies below the limit of
// BIG, and only Apple has children. Two tests replace entry 3, the one of node b, so the order
// counts too.
const QStringList sample
    = {"a|ITEM|Apple|3|fruit|a1,a2", "a1|ITEM|Seed|1|part|", "a2|ITEM|Core|1|part|",
       "b|ITEM|Bean|x|veg|",         "n|NUMONLY||||",        "c|ITEM|Corn|7|veg|"};

QStringList rowTexts(const QTableWidget *view, int column)
{
    QStringList texts;
    // A question mark stands for a cell without an item, which keeps it apart from an item whose
    // text is empty, as in the blank rows between nodes.
    for (int row = 0; row < view->rowCount(); ++row)
        texts.append(view->item(row, column) ? view->item(row, column)->text() : QString("?"));
    return texts;
}

} // namespace

// Each slot opens its own document through open() and drops the whole window again when its Opened
// goes out of scope, so no nodes or undo steps pass from one test to the next. Column 0 of a view
// holds type and field names, column 1 the title and the values; within a node's block the title
// row comes first and the fields follow in the order of the format.
class TestDataEditView : public QObject
{
    Q_OBJECT

private:
    // Supplies the root folder for the document files. As a member it outlives every Opened made
    // inside a slot.
    ProgramEnv m_env;

    // Holds one opened document. Only control is owned; the other pointers are taken from it and
    // are valid as long as it lives, so a test has to keep the Opened for as long as it uses a
    // node, a view or an editor.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        TreeWindow *window = nullptr;
        DataEditView *upper = nullptr;
        DataEditView *lower = nullptr;

        // Selects the given nodes in the tree by the first spot of each, in the order of the ids.
        // Every id must exist in the document, since the node found is used without a check. An
        // edit view shows the new rows afterwards, which is why tests select another node and come
        // back to refresh the cells.
        void select(const QStringList &ids) const
        {
            std::vector<TreeSpot *> spots;
            for (const QString &id : ids)
                spots.push_back(doc->structure()->nodeDict.value(id)->spotByNumber(0));
            window->treeView->treeSelection()->selectSpots(spots);
        }
        TreeNode *node(const QString &id) const { return doc->structure()->nodeDict.value(id); }
        // opens the editor of the cell in that row of the upper view
        FieldEditor *edit(int row) const
        {
            // Making the cell current is what opens the editor, so this also moves the view away
            // from an editor open in another row. The result is null if no editor came up or the
            // widget there is not a FieldEditor.
            upper->setCurrentItem(upper->item(row, 1));
            QWidget *widget = upper->cellWidget(row, 1);
            if (!widget)
                widget = upper->indexWidget(upper->model()->index(row, 1));
            // The cast goes sideways from the widget to the editor interface, so it has to be a
            // dynamic one. Key events are sent to inputWidget(), not to the pointer returned here.
            return dynamic_cast<FieldEditor *>(widget);
        }
    };

    // Writes the text to a file of that name, overwriting an earlier one, and opens it as the
    // program would when given the path. The data driven height test depends on the overwriting,
    // as it uses the same name for each of its rows.
    Opened open(const QString &name, const QByteArray &text)
    {
        const QString path = m_env.root.filePath(name);
        writeFile(path, text);
        Opened opened;
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        // where the pointer happens to rest must not open editors
        globalref::genOptions->changeValue(QStringLiteral("EditorOnHover"), false);
        opened.doc = opened.control->activeControl();
        opened.window = opened.doc->activeWindow();
        // A fixed size gives the value column a known room to wrap in and the view a height for
        // the limit on tall fields. Tab 1 is the one with the edit views; it has to be in front
        // for their cells to be visible and take events.
        opened.window->resize(1000, 800);
        opened.window->rightTabs->setCurrentIndex(1);
        opened.upper = opened.window->editorViews[0];
        opened.lower = opened.window->editorViews[1];
        return opened;
    }

private slots:
    // QtTest runs this once before the other slots, so the environment is in place before the
    // first document is opened.
    void initTestCase() { m_env.useInThisProcess(); }

    void hoverOpensEditor()
    {
        Opened t = open(QStringLiteral("hover.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"b"});
        // Row 3 is Count: the title row is 0, then come Name, Notes and Count.
        const QPoint countCell = t.upper->visualItemRect(t.upper->item(3, 1)).center();
        QTest::mouseMove(t.upper->viewport(), countCell);
        QVERIFY(!t.upper->cellWidget(3, 1));
        globalref::genOptions->changeValue(QStringLiteral("EditorOnHover"), true);
        // The pointer moves one pixel further because a move to the spot where it already rests
        // need not produce a new event. With the option now on, that event has to open the editor,
        // and the wait leaves time for it.
        QTest::mouseMove(t.upper->viewport(), countCell + QPoint(1, 0));
        QTRY_VERIFY(t.upper->cellWidget(3, 1));
        QCOMPARE(t.upper->currentRow(), 3);
        // a label row opens nothing
        QTest::mouseMove(t.upper->viewport(),
                         t.upper->visualItemRect(t.upper->item(0, 1)).center());
        // The current row stays on Count, so passing over the title row neither opens an editor
        // nor takes the current cell away from the field.
        QCOMPARE(t.upper->currentRow(), 3);
    }

    void blocksOfNodes()
    {
        // Three nodes give 13 rows: 0 to 4 for Bean, a blank row 5, the lone label row 6 of
        // NUMONLY, a blank row 7, and 8 to 12 for Corn.
        Opened t = open(QStringLiteral("blocks.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"b", "n", "c"});
        // numbering fields stay out unless asked for; the last node has no blank row after it
        QCOMPARE(rowTexts(t.upper, 0),
                 QStringList({"ITEM", "Name", "Notes", "Count", "Kind", "", "NUMONLY", "", "ITEM",
                              "Name", "Notes", "Count", "Kind"}));
        QCOMPARE(rowTexts(t.upper, 1).mid(0, 5), QStringList({"Bean", "Bean", "", "x", "veg"}));
        // With several nodes selected the upper view shows them all and the lower one has nothing
        // to show, so it hides.
        QVERIFY(t.lower->isHidden());
        auto *count = static_cast<DataEditCell *>(t.upper->item(3, 1));
        QVERIFY(count->errorFlag); // "x" is no number
        QVERIFY(!static_cast<DataEditCell *>(t.upper->item(12, 1))->errorFlag);
        // no editable cell in the label column or the blank rows
        QCOMPARE(t.upper->item(5, 1)->flags(), Qt::NoItemFlags);

        // nothing selected: the top nodes below, nothing above
        t.window->treeView->treeSelection()->selectSpots({});
        QVERIFY(t.upper->isHidden());
        QVERIFY(t.lower->isVisible());
        QCOMPARE(t.lower->item(0, 1)->text(), QStringLiteral("Apple"));

        // one node with children: its children below
        t.select({"a"});
        QVERIFY(t.lower->isVisible());
        QCOMPARE(t.lower->item(0, 1)->text(), QStringLiteral("Seed"));
        // Seed takes rows 0 to 4 and row 5 is blank, so the title of Core, the second child, is in
        // row 6.
        QCOMPARE(t.lower->item(6, 1)->text(), QStringLiteral("Core"));
    }

    // The name is laid out as rich text and the notes as plain source, so the same characters can
    // need different heights in the two columns of data: a line break in the name is mere white
    // space, while in the notes it starts a new line.
    void rowHeightsMatchLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("limit");
        // The phrase has 39 characters, so twelve of them make 468, enough to wrap in the value
        // column and to pass the limit of 100 characters that the test uses to tell long names
        // from short ones.
        const QString words
            = QStringLiteral("lorem ipsum dolor sit amet consectetur ").repeated(12);
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("short") << "Bean"
                               << "a note" << false;
        QTest::newRow("wrapping") << words << words << false;
        QTest::newRow("wrapping, limited") << words << words << true;
        QTest::newRow("latin") << QStringLiteral("Crème brûlée, Straße, Łódź ").repeated(8)
                               << QStringLiteral("Ærø, façade\nœuvre") << false;
        QTest::newRow("white space in rich text")
            << "  first\n\nsecond \t line " + words + "<br />x  y"
            << "a\n\n\nb" << false;
        QTest::newRow("line breaks") << "one<br />two<br />three"
                                     << "1\n2\n3\n4\n5\n6\n7" << false;
        QTest::newRow("long and short lines") << words + "<br />end" << words + "\nend" << false;
        // A word without a place to break has to be measured differently from running text, and x
        // and W differ in width, so a count of characters alone would not give the right height.
        QTest::newRow("one long word") << QString(400, 'x') << QString(400, 'W') << false;
        QTest::newRow("other scripts") << QStringLiteral("漢字 テキスト ").repeated(30)
                                       << QStringLiteral("שלום עולם ").repeated(20) << false;
        QTest::newRow("markup and spaces")
            << "<b>bold</b>  and  " + words << QStringLiteral("tab\there  two  spaces") << false;
    }

    // Every field row is exactly as high as its text laid out in the cell's
    // width, however it was measured.
    void rowHeightsMatchLayout()
    {
        QFETCH(QString, name);
        QFETCH(QString, notes);
        QFETCH(bool, limit);
        Opened t = open(QStringLiteral("heights.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        // The texts are put into the node after loading, since document() could not carry their
        // quotes and line breaks. No row shows this node yet; the selection below builds the rows
        // from the new data and under the chosen limit.
        t.node("b")->data.insert(QStringLiteral("Name"), name);
        t.node("b")->data.insert(QStringLiteral("Notes"), notes);
        globalref::genOptions->changeValue(QStringLiteral("EditorLimitHeight"), limit);
        t.select({"b"});
        QHeaderView *header = t.upper->verticalHeader();
        // No row is lower than this, whatever its text needs. An empty name, for example, still
        // gets the larger of the header's smallest section and the hint for row 0.
        const int floor = std::max(header->minimumSectionSize(), header->sectionSizeHint(0));
        // Lays the text out on its own with the editor font, a margin of 6 and the current width
        // of the value column, so it gives the height to expect without using the view's own way
        // of measuring. The limit is part of it: with a view 400 high, a text of 1000 is cut to
        // 400 * 9 / 10 = 360.
        auto laidOut = [&](const QString &text, bool rich) {
            QTextDocument doc;
            doc.setDefaultFont(DataEditView::editorFont());
            doc.setDocumentMargin(6);
            if (rich)
                doc.setHtml(text);
            else
                doc.setPlainText(text);
            doc.setTextWidth(t.upper->columnWidth(1));
            const int height = doc.size().toSize().height();
            // a tall field is cut to fit the view, unless the option is off
            return globalref::genOptions->boolValue(QStringLiteral("EditorLimitHeight"))
                       ? std::min(height, t.upper->height() * 9 / 10)
                       : height;
        };
        // Four line breaks make five lines, the number set for Notes in the format. A shorter note
        // still gets a row of that height, and a note of seven lines gets more.
        const int fiveLines = laidOut(QString(4, '\n'), false);
        // The 4 is added after the cut to the limit, so a limited text of 360 ends in a row of
        // 364. The lower bound comes last and applies to the sum.
        QCOMPARE(t.upper->rowHeight(1), std::max(floor, laidOut(name, true) + 4));
        QCOMPARE(t.upper->rowHeight(2),
                 std::max(floor, std::max(fiveLines, laidOut(notes, false)) + 4));
        // Guards against both rows merely sitting at the same lower bound: a short name must be
        // lower than the five lines of Notes. Names over 100 characters are let off, as they can
        // wrap to more lines than that.
        QVERIFY(t.upper->rowHeight(1) < t.upper->rowHeight(2) || name.size() > 100);
        // Switches the limit back on, because the option outlives this document and would
        // otherwise carry over from a row that had it off.
        globalref::genOptions->changeValue(QStringLiteral("EditorLimitHeight"), true);
    }

    void typingStoresAndGroupsUndo()
    {
        Opened t = open(QStringLiteral("typing.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"b"});
        FieldEditor *editor = t.edit(2); // Notes, plain HTML source
        QVERIFY(editor);
        QWidget *input = editor->inputWidget();
        UndoRedoList &undo = *t.doc->structure()->undoList;
        const int before = undo.size();
        // Every key stores the text in the node at once, yet the three letters share one undo
        // step, so the list grows by 1 and not by 3.
        QTest::keyClicks(input, QStringLiteral("abc"));
        QCOMPARE(t.node("b")->data.value("Notes"), QStringLiteral("abc"));
        QVERIFY(t.doc->isModified());
        QCOMPARE(undo.size(), before + 1);
        // Return opens a new step and the letter after it joins that one, which makes two steps
        // for "abc", line break and "d".
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClicks(input, QStringLiteral("d"));
        QCOMPARE(t.node("b")->data.value("Notes"), QStringLiteral("abc\nd"));
        QCOMPARE(undo.size(), before + 2);
        // a click into the same editor starts another step
        QTest::mousePress(input, Qt::LeftButton);
        QTest::mouseRelease(input, Qt::LeftButton);
        // The click may put the cursor anywhere in the text, so the place of the "e" is not fixed.
        // That is why the test after the undo only asks whether an "e" is left; "abc" and "d" hold
        // none of their own.
        QTest::keyClicks(input, QStringLiteral("e"));
        QCOMPARE(undo.size(), before + 3);
        t.doc->editUndo();
        QVERIFY(!t.node("b")->data.value("Notes").contains('e'));

        // the title follows a change of the title field at once
        t.select({"c"});
        editor = t.edit(1);
        // The keys are appended, as the cursor of a freshly opened editor is behind the text:
        // "Corn" becomes "Cornish". Both the node's title and the title row above the open editor
        // have to show it.
        QTest::keyClicks(editor->inputWidget(), QStringLiteral("ish"));
        QCOMPARE(t.node("c")->title(), QStringLiteral("Cornish"));
        QCOMPARE(t.upper->item(0, 1)->text(), QStringLiteral("Cornish"));
    }

    // a store that gives the node another type by its condition rebuilds the
    // rows, so that no editor keeps a field of the old type
    void conditionalTypeAfterAStore()
    {
        Opened t = open(QStringLiteral("retype.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"c"});
        FieldEditor *count = t.edit(3);
        // The cursor goes to the end first so that 7 and 5 read 75. One key is enough to pass the
        // limit of 10, so the type changes in the middle of typing.
        QTest::keyClick(count->inputWidget(), Qt::Key_End);
        QTest::keyClicks(count->inputWidget(), QStringLiteral("5"));
        QCOMPARE(t.node("c")->data.value("Count"), QStringLiteral("75"));
        QCOMPARE(t.node("c")->formatRef->name, QStringLiteral("BIG"));
        // The node has its new type as soon as the value is stored, but the rows follow later from
        // the event loop, hence the wait. The editor pointer from before must not be used from
        // here on, as the rows it belonged to are replaced.
        QTRY_COMPARE(t.upper->item(0, 0)->text(), QStringLiteral("BIG"));
        QCOMPARE(t.upper->item(0, 1)->text(), QStringLiteral("Corn!"));
        // No cell is current after the rebuild, so none of the new rows has an editor open. The
        // cell for Count must now point to the field object of BIG, not to the one of the same
        // name in ITEM.
        QVERIFY(!t.upper->currentItem());
        auto *cell = static_cast<DataEditCell *>(t.upper->item(3, 1));
        QCOMPARE(cell->field, t.node("c")->formatRef->fieldByName("Count"));
        // Undo brings back the 7, which fails the condition, and with it the generic type.
        t.doc->editUndo();
        QCOMPARE(t.node("c")->formatRef->name, QStringLiteral("ITEM"));
    }

    void matchOverTheWholeField()
    {
        QStringList nodes = sample;
        Opened t = open(QStringLiteral("match.qrrx"), document(nodes, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.node("b")->data.insert("Notes", "ab x\nab y");
        // Selecting Corn and then Bean again makes the view read the note that was written past
        // it.
        t.select({"c"});
        t.select({"b"});
        // The two numbers count from 0: field 1 is Notes, shown in row 2, and match 1 is the
        // second hit within that field. It lies in the second line, so the count has to run on
        // across text blocks and leave the first one unmarked.
        t.upper->highlightMatch(QStringLiteral("ab"), QRegularExpression(), 1, 1);
        QCoreApplication::processEvents();
        auto *cell = static_cast<DataEditCell *>(t.upper->item(2, 1));
        QVERIFY(cell->document().begin().layout()->formats().isEmpty());
        const auto second = cell->document().begin().next().layout()->formats();
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.first().start, 0);
        QCOMPARE(second.first().length, 2);

        // an HTML source cell counts what a reader sees, as a replace does:
        // the second "b" is the one after the tags
        t.node("b")->data.insert("Notes", "<b>b</b> &amp;b");
        t.select({"c"});
        t.select({"b"});
        t.upper->highlightMatch(QStringLiteral("b"), QRegularExpression(), 1, 1);
        QCoreApplication::processEvents();
        cell = static_cast<DataEditCell *>(t.upper->item(2, 1));
        const auto visible = cell->document().begin().layout()->formats();
        QCOMPARE(visible.size(), 1);
        // A reader sees "b &b". In the source the first b is at 3, the space at 8, the entity
        // fills 9 to 13 and the second b is at 14. The b letters inside the two tags are not
        // counted.
        QCOMPARE(visible.first().start, 14);
        QCOMPARE(visible.first().length, 1);
        t.upper->highlightMatch(QStringLiteral("&b"), QRegularExpression(), 1, 0);
        QCoreApplication::processEvents();
        cell = static_cast<DataEditCell *>(t.upper->item(2, 1));
        const auto entity = cell->document().begin().layout()->formats();
        QCOMPARE(entity.size(), 1);
        // One visible character can cover several in the source: "&b" begins with the entity at 9,
        // which has 5 characters, and takes in the b at 14, so the mark is 6 long.
        QCOMPARE(entity.first().start, 9);
        QCOMPARE(entity.first().length, 6);
    }

    void keysLeaveTheView()
    {
        Opened t = open(QStringLiteral("keys.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"b", "c"});
        // The signal's argument gives the direction, true for forward and false for backward. Each
        // check takes the signal out of the spy, so that the next count of 1 stands for a new one.
        QSignalSpy other(t.upper, &DataEditView::focusOtherView);
        FieldEditor *last = t.edit(t.upper->rowCount() - 1);
        QTest::keyClick(last->inputWidget(), Qt::Key_Tab);
        QCOMPARE(other.count(), 1);
        QCOMPARE(other.takeFirst().at(0).toBool(), true);
        // Row 1 is the first that can be edited, because the title row above it has no editor;
        // going back from there leaves the view.
        FieldEditor *first = t.edit(1);
        QTest::keyClick(first->inputWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(other.count(), 1);
        QCOMPARE(other.takeFirst().at(0).toBool(), false);
        // Ctrl+S inside an editor saves
        first = t.edit(1);
        QTest::keyClicks(first->inputWidget(), QStringLiteral("s"));
        QVERIFY(t.doc->isModified());
        QTest::keyClick(first->inputWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!t.doc->isModified());
        // Reading the file from disk shows that the text of the open editor was saved, not only
        // that the modified mark was cleared.
        QVERIFY(readFile(t.doc->filePath()).contains("Beans"));
    }

    void autoChoicesFromTheDocument()
    {
        Opened t = open(QStringLiteral("choices.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"b"});
        auto *combo = dynamic_cast<ComboEditor *>(t.edit(4));
        QVERIFY(combo);
        // Setting the edit text stores it in the node, just as typing does, and so the new value
        // can turn up in the list that is opened next.
        combo->setEditText(QStringLiteral("typed"));
        QCOMPARE(t.node("b")->data.value("Kind"), QStringLiteral("typed"));
        combo->showPopup();
        QStringList listed;
        for (int i = 0; i < combo->count(); ++i)
            listed.append(combo->itemText(i));
        // The list is gathered from the nodes of the document when it opens: each value once,
        // sorted, and without the empty one of node n. "veg" is still in it although Bean gave it
        // up, because Corn has it too.
        QCOMPARE(listed, QStringList({"fruit", "part", "typed", "veg"}));
        // Filling the list must not change the edit text, since a different current text could be
        // stored over the typed one.
        QCOMPARE(combo->currentText(), QStringLiteral("typed"));
        combo->hidePopup();
    }

    void combinationPicksSeveral()
    {
        QStringList nodes = sample;
        nodes.append("t|TAGGED|Tagged|||");
        Opened t = open(QStringLiteral("tags.qrrx"), document(nodes, {"a", "b", "n", "c", "t"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"t"});
        // TAGGED has only Name and Tags, so Tags is in row 2.
        auto *combo = dynamic_cast<CombinationEditor *>(t.edit(2));
        QVERIFY(combo);
        combo->showPopup();
        CombinationDialog *popup = combo->popup();
        QVERIFY(popup && popup->isVisible());
        const QList<QCheckBox *> boxes = popup->findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), 3);
        boxes[2]->click(); // blue
        boxes[0]->click(); // red
        // The boxes are clicked blue first, but the selection comes out in the order of the
        // format, red/green/blue. The stored text is compared with joinText() so that the test
        // doesn't depend on the separator.
        QCOMPARE(popup->selectList(), QStringList({"red", "blue"}));
        QCOMPARE(t.node("t")->data.value("Tags"),
                 ChoiceField::joinText(QStringList({"red", "blue"})));
        combo->hidePopup();
        // the boxes come back checked
        combo->showPopup();
        QCOMPARE(combo->popup()->selectList(), QStringList({"red", "blue"}));
        combo->hidePopup();
    }

    void highlighting()
    {
        Opened t = open(QStringLiteral("marks.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"b"});
        // Returns start and length of each marked range in the first block of a cell, which is
        // enough for the one-line fields used here. A highlighter formats the layout, not the
        // text, so the marks are read from the block's layout.
        const auto marked = [&t](int row) {
            QCoreApplication::processEvents(); // highlighters start on the next pass
            auto *cell = static_cast<DataEditCell *>(t.upper->item(row, 1));
            QList<QPair<int, int>> ranges;
            for (const QTextLayout::FormatRange &range :
                 cell->document().begin().layout()->formats())
                ranges.append({range.start, range.length});
            return ranges;
        };
        t.upper->highlightSearch({QStringLiteral("ea")}, {});
        // "ea" stands at 1 in "Bean" and has 2 characters.
        QCOMPARE(marked(1), (QList<QPair<int, int>>{{1, 2}}));
        QVERIFY(marked(4).isEmpty()); // "veg"
        // what an expression finds in the node's output; an empty match ends
        t.select({"c"});
        t.upper->highlightSearch({}, {QRegularExpression(QStringLiteral("o*"))});
        // The expression "o*" matches an empty string before the C of "Corn", which leaves no
        // mark; what remains is the one o at position 1.
        QCOMPARE(marked(1), (QList<QPair<int, int>>{{1, 1}}));
        // the second match of "n" in the name of Bean... of Corn: there is one
        t.select({"b"});
        t.upper->highlightMatch(QStringLiteral("e"), QRegularExpression(), 0, 0);
        QCOMPARE(marked(1), (QList<QPair<int, int>>{{1, 1}}));
        t.select({"b"});
        t.upper->updateContents();
        // In "Bean" the expression "x*" can match nothing but empty strings, so a second match has
        // no text to mark. The call has to come back all the same, and the check allows one range
        // at the most.
        t.upper->highlightMatch(QString(), QRegularExpression(QStringLiteral("x*")), 0, 1);
        QVERIFY(marked(1).size() <= 1);
    }

    void ctrlClickFollowsLinks()
    {
        QStringList nodes = sample;
        // The href is in single quotes because the entry goes into a JSON string unescaped, where
        // a double quote would end it.
        nodes[3] = "b|ITEM|<a href='#c'>to corn</a>|1|veg|";
        Opened t = open(QStringLiteral("follow.qrrx"), document(nodes, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"b"});
        const QRect rect = t.upper->visualItemRect(t.upper->item(1, 1));
        // The point lies 12 pixels in from the corner of the cell, far enough to be past the text
        // margin of 6 and on the first letters of the link. The target is the node whose id
        // follows the hash sign.
        QTest::mouseClick(t.upper->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          rect.topLeft() + QPoint(12, 12));
        QCOMPARE(t.window->treeView->treeSelection()->currentNode()->uId, QStringLiteral("c"));
    }

    void formatCommands()
    {
        Opened t = open(QStringLiteral("format.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        // The commands work on the editor that has the focus, and a widget gets it only in an
        // active window. For the same reason the test waits for the focus before it types or
        // triggers.
        t.window->activateWindow();
        t.select({"b"});
        QAction *bold = t.doc->allActions.value(QStringLiteral("FormatBoldFont"));
        QAction *date = t.doc->allActions.value(QStringLiteral("FormatInsertDate"));
        QVERIFY(!bold->isEnabled() && !date->isEnabled());

        // HTML source: tags around the selection, which stays selected
        auto *html = dynamic_cast<HtmlTextEditor *>(t.edit(2));
        QVERIFY(html);
        QTRY_VERIFY(html->hasFocus());
        QTest::keyClicks(html, QStringLiteral("one word"));
        // Positions 4 to 8 select "word" in "one word". Typing left the cursor at the end, so
        // without this the tags would be put in at position 8 around nothing.
        html->setCursorPos(4, 8);
        QVERIFY(bold->isEnabled() && !bold->isChecked());
        bold->trigger();
        QCOMPARE(t.node("b")->data.value("Notes"), QStringLiteral("one <b>word</b>"));
        QCOMPARE(html->textCursor().selectedText(), QStringLiteral("word"));
        QVERIFY(!bold->isChecked()); // the cursor moved
        // the Default size leaves the value after the colon empty
        QMenu *sizes = commandset::ownerSubmenu(t.doc->allActions.value("FormatFontSize"));
        // The selection still covers only "word" and not the tags around it, so the next pair of
        // tags goes inside the bold one.
        sizes->actions().at(1)->trigger();
        QCOMPARE(t.node("b")->data.value("Notes"),
                 QStringLiteral("one <b><span style=\"font-size:\">word</span></b>"));
        // With an empty selection at the start the date is inserted before everything else; the
        // tags behind it are left as they are, so only the beginning of the note is compared.
        html->setCursorPos(0, 0);
        date->trigger();
        QVERIFY(t.node("b")->data.value("Notes").startsWith(
            DateTimeFormat::formatDate(QDate::currentDate(), QStringLiteral("%m/%d/%y"))));

        // rich text: the format itself changes
        auto *rich = dynamic_cast<RichTextEditor *>(t.edit(1));
        QVERIFY(rich);
        QTRY_VERIFY(rich->hasFocus());
        QVERIFY(!bold->isChecked());
        rich->selectAll();
        bold->trigger();
        QCOMPARE(t.node("b")->data.value("Name"), QStringLiteral("<b>Bean</b>"));
        QVERIFY(bold->isChecked());
        t.doc->allActions.value(QStringLiteral("FormatClearFormat"))->trigger();
        QCOMPARE(t.node("b")->data.value("Name"), QStringLiteral("Bean"));

        // ending the editor closes it and its commands; one triggered for the
        // editor that is gone does nothing
        t.upper->endEditor();
        QVERIFY(!t.upper->cellWidget(1, 1));
        // The commands are updated on a later pass of the event loop, so they are asked about only
        // after the pending events have run.
        QCoreApplication::processEvents();
        QVERIFY(!bold->isEnabled() && !date->isEnabled());
        // Enabling the command by hand gets past the disabled state, so that the trigger really
        // reaches the handler while no editor is open. The name must come through unchanged.
        bold->setEnabled(true);
        bold->trigger();
        QCOMPARE(t.node("b")->data.value("Name"), QStringLiteral("Bean"));
    }

    void linkDialogs()
    {
        ExtLinkDialog external(false, QStringLiteral("/home/u/docs"));
        external.addressEdit()->setFocus();
        // Typing the scheme as part of the address selects its button, and as long as no name is
        // given the text before the @ sign serves as one. Browsing is for files only, so the
        // button is off here.
        QTest::keyClicks(external.addressEdit(), QStringLiteral("mailto:someone@example.org"));
        QVERIFY(external.schemeButton("mailto")->isChecked());
        QVERIFY(!external.browseButton()->isEnabled());
        QCOMPARE(external.htmlText(),
                 QStringLiteral("<a href=\"mailto:someone@example.org\">someone</a>"));
        // the file scheme keeps an address without a drive or root bare
        external.schemeButton("file")->click();
        QVERIFY(external.browseButton()->isEnabled());
        QCOMPARE(external.addressEdit()->text(), QStringLiteral("someone@example.org"));
        QVERIFY(external.relativeButton()->isChecked());
        // a quote in the address and markup in the name come back as typed
        external.setFromComponents(QStringLiteral("https://x.org/a\"b&c"), QStringLiteral("<b>"));
        QCOMPARE(external.htmlText(),
                 QStringLiteral("<a href=\"https://x.org/a&quot;b&amp;c\">&lt;b&gt;</a>"));
        QTextDocument back;
        back.setHtml(external.htmlText());
        QTextCursor link(&back);
        // A cursor reports the format of the character before it, so it must step past the first
        // one to read the link. Parsing the text back shows that the escaping loses nothing:
        // address and name equal what was put in.
        link.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(link.charFormat().anchorHref(), QStringLiteral("https://x.org/a\"b&c"));
        QCOMPARE(back.toPlainText(), QStringLiteral("<b>"));
        // The form shown in a field editor is the address, a space and the name in square
        // brackets. The name there is plain text, so its angle brackets are escaped in the HTML
        // and come back bare in editorText().
        external.setFromEditor(QStringLiteral("../pics/a.png [A <picture>]"));
        QVERIFY(external.relativeButton()->isChecked());
        QCOMPARE(external.htmlText(),
                 QStringLiteral("<a href=\"../pics/a.png\">A &lt;picture&gt;</a>"));
        QCOMPARE(external.editorText(), QStringLiteral("../pics/a.png [A <picture>]"));
    }

    void linksInEditors()
    {
        Opened t = open(QStringLiteral("links.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.window->activateWindow();
        t.select({"b"});
        auto *html = dynamic_cast<HtmlTextEditor *>(t.edit(2));
        QTRY_VERIFY(html->hasFocus());
        // an external link through its dialog, inserted as source text
        ModalAnswer fill([](QWidget *modal) {
            auto *dialog = qobject_cast<ExtLinkDialog *>(modal);
            if (!dialog)
                return false;
            QTest::keyClicks(dialog->addressEdit(), QStringLiteral("https://example.org/x"));
            dialog->nameEdit()->setText(QStringLiteral("Example"));
            dialog->accept();
            return true;
        });
        t.doc->allActions.value(QStringLiteral("FormatExtLink"))->trigger();
        QCOMPARE(fill.count, 1);
        QCOMPARE(t.node("b")->data.value("Notes"),
                 QStringLiteral("<a href=\"https://example.org/x\">Example</a>"));

        // an internal link: OK waits for a node clicked in the tree
        QCOMPARE(t.upper->cellWidget(2, 1), html); // the editor stays open
        t.window->activateWindow();                // back from the dialog
        QVERIFY(QTest::qWaitForWindowActive(t.window));
        html->setFocus();
        QTRY_VERIFY(html->hasFocus());
        // The source text is its own plain content, so its length is also the last cursor
        // position. The second link is therefore appended behind the first, and the check below
        // looks only at the end of the note.
        html->setCursorPos(html->contents().size(), html->contents().size());
        t.doc->allActions.value(QStringLiteral("FormatIntLink"))->trigger();
        auto *dialog = html->findChild<EmbedIntLinkDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!dialog->okButton()->isEnabled());
        // Both views take part in the link selection, since a click in the tree must name the
        // target instead of changing the nodes they show.
        QVERIFY(t.upper->inLinkSelectActive && t.lower->inLinkSelectActive);
        // The signal stands for a click on the node in the tree while the selection is held. It
        // enables OK and, as no name was typed, fills in the title of the target.
        emit t.window->treeView->skippedMouseSelect(t.node("c"));
        QVERIFY(dialog->okButton()->isEnabled());
        QCOMPARE(dialog->nameEdit()->text(), QStringLiteral("Corn"));
        dialog->okButton()->click();
        QTRY_VERIFY(!t.upper->inLinkSelectActive);
        QVERIFY(
            t.node("b")->data.value("Notes").endsWith(QStringLiteral("<a href=\"#c\">Corn</a>")));
    }

    // A date picked in the calendar, a time set in the clock dialog and an
    // internal link set by clicking its target in the tree, each stored in the
    // node and undone; the link then followed to its target.
    void dateTimeAndLinkThroughTheWindow()
    {
        // Written out by hand because document() has no type with date, time and link fields. The
        // fields give rows 1 to 4: Name, When, At and Ref. The second node serves only as the
        // target of the link.
        const QByteArray text = R"({"formats": [{"formatname": "EVENT", "fields": [
            {"fieldname": "Name", "fieldtype": "Text"}, {"fieldname": "When", "fieldtype": "Date"},
            {"fieldname": "At", "fieldtype": "Time"},
            {"fieldname": "Ref", "fieldtype": "InternalLink"}],
            "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}], "nodes": [
            {"uid": "e", "format": "EVENT", "data": {"Name": "Party"}, "children": []},
            {"uid": "x", "format": "EVENT", "data": {"Name": "Venue"}, "children": []}],
            "properties": {"topnodes": ["e", "x"]}})";
        Opened t = open(QStringLiteral("event.qrrx"), text);
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"e"});
        TreeNode *event = t.node("e");

        auto *date = dynamic_cast<DateEditor *>(t.edit(2));
        QVERIFY(date);
        date->showPopup();
        QVERIFY(date->hasOpenDialog());
        // Emitting the calendar's signal is the same as a click on that day: it stores the date in
        // its ISO form and closes the popup.
        emit date->calendar()->clicked(QDate(2025, 3, 14));
        QVERIFY(!date->hasOpenDialog());
        QCOMPARE(event->data.value("When"), QStringLiteral("2025-03-14"));

        auto *time = dynamic_cast<TimeEditor *>(t.edit(3));
        QVERIFY(time);
        time->showPopup();
        QVERIFY(time->dialog() && time->hasOpenDialog());
        // The dialog works in hours of 12, so 9:30 with PM is stored as 21:30:00. Only the first 8
        // characters are compared, which leaves open whether a fraction of a second follows.
        time->dialog()->hourBox()->setValue(9);
        time->dialog()->minuteBox()->setValue(30);
        time->dialog()->amPmBox()->setPm(true);
        time->hidePopup();
        QTRY_COMPARE(event->data.value("At").left(8), QStringLiteral("21:30:00"));

        auto *link = dynamic_cast<IntLinkEditor *>(t.edit(4));
        QVERIFY(link);
        link->showPopup();
        QVERIFY(t.upper->inLinkSelectActive);
        emit t.window->treeView->skippedMouseSelect(t.node("x"));
        QTRY_VERIFY(!t.upper->inLinkSelectActive);
        QVERIFY(event->data.value("Ref").contains(QStringLiteral("#x")));
        // Picking the target stores the link but does not move the tree selection; the node being
        // edited remains current until goToTarget() is called.
        QCOMPARE(t.window->treeView->treeSelection()->currentSpot()->nodeRef, event);
        link->goToTarget();
        QTRY_COMPARE(t.window->treeView->treeSelection()->currentSpot()->nodeRef, t.node("x"));

        t.doc->editUndo();
        QVERIFY(event->data.value("Ref").isEmpty());
        QCOMPARE(event->data.value("When"), QStringLiteral("2025-03-14"));
        // Hour, minute and PM are set one after the other and may have made more than one undo
        // step, so up to four are taken back. The loop stops as soon as the time is empty, since
        // one more undo would remove the date, which was stored before it.
        for (int step = 0; step < 4 && !event->data.value("At").isEmpty(); ++step)
            t.doc->editUndo();
        QVERIFY(event->data.value("At").isEmpty());
        QCOMPARE(event->data.value("When"), QStringLiteral("2025-03-14"));
        t.doc->editUndo();
        QVERIFY(event->data.value("When").isEmpty());
    }

    void droppedFiles()
    {
        Opened t = open(QStringLiteral("drops.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"b"});
        // The drag and drop events only point to this object, so it is declared outside the lambda
        // and outlives all of them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some dir/file.txt"))});
        // Plays a drag by hand in the order Qt would send it: enter, move, drop. If the move is
        // refused over that row, no drop follows and the result is false, as it would be for a
        // real drag.
        const auto dropOn = [&](int row) {
            const QPoint point = t.upper->visualItemRect(t.upper->item(row, 1)).center();
            QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(t.upper->viewport(), &enter);
            QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(t.upper->viewport(), &move);
            if (!move.isAccepted())
                return false;
            QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(t.upper->viewport(), &drop);
            return true;
        };
        QVERIFY(!dropOn(3)); // Count, a number
        QVERIFY(dropOn(2));  // Notes, HTML source
        // The link holds the local path without a scheme and with its space as it is, and the file
        // name alone becomes the link text.
        QCOMPARE(t.node("b")->data.value("Notes"),
                 QStringLiteral("<a href=\"/tmp/some dir/file.txt\">file.txt</a>"));
    }

    void editorContextMenus()
    {
        Opened t = open(QStringLiteral("menus.qrrx"), document(sample, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"b"});
        // Lists the entries of a widget's context menu as one line: a dash for a separator,
        // "sizes" for a submenu and the object name for each other action. If no popup appears the
        // line is empty, and the comparison fails instead of hanging.
        const auto menuOf = [](QWidget *target) {
            QStringList entries;
            // The timer must be started before the event is sent, because the menu runs its own
            // event loop inside sendEvent(). The timer fires in there, reads the entries and
            // closes the menu, which lets the call return. The list is captured by reference and
            // still exists at that time.
            QTimer::singleShot(50, [&entries] {
                if (QWidget *popup = QApplication::activePopupWidget()) {
                    for (QAction *action : popup->actions()) {
                        entries.append(action->isSeparator() ? QStringLiteral("-")
                                       : action->menu()      ? QStringLiteral("sizes")
                                                             : action->objectName());
                    }
                    popup->close();
                }
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    target->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(target, &event);
            return entries.join(' ');
        };
        FieldEditor *rich = t.edit(1);
        QCOMPARE(menuOf(rich->inputWidget()),
                 QStringLiteral("FormatBoldFont FormatItalicFont FormatUnderlineFont - sizes "
                                "FormatFontColor - FormatExtLink FormatIntLink FormatInsertDate - "
                                "FormatSelectAll FormatClearFormat - EditCut EditCopy EditPaste "
                                "EditPastePlain"));
        // Count has a plain line editor, so the formatting commands and the links are missing and
        // only selecting and the clipboard commands remain.
        FieldEditor *line = t.edit(3);
        QCOMPARE(menuOf(line->inputWidget()),
                 QStringLiteral("FormatSelectAll - EditCut EditCopy EditPaste"));
    }

    // The two columns show how the editor brings HTML into one form: a paragraph end becomes a
    // line break tag, the color span goes outside the bold tag and the underline outside the
    // italic, whatever the order was before. A link loses its underline.
    void richTextStoredForm_data()
    {
        QTest::addColumn<QString>("html"); // loaded into the editor
        QTest::addColumn<QString>("stored");
        QTest::newRow("escaped") << "a &lt; b &amp; c"
                                 << "a &lt; b &amp; c";
        QTest::newRow("paragraphs and line breaks") << "<p>one<br />two</p><p>three</p>"
                                                    << "one<br />two<br />three";
        QTest::newRow("bold and red")
            << "<p>a<b><span style=\"color:#ff0000\">b</span></b></p><p>c</p>"
            << "a<span style=\"color:#ff0000\"><b>b</b></span><br />c";
        QTest::newRow("underlined link keeps the link alone") << "<a href=\"#x\"><u>go</u></a>"
                                                              << "<a href=\"#x\">go</a>";
        QTest::newRow("link target escaped") << "<a href=\"a&quot;b&amp;c\">x</a>"
                                             << "<a href=\"a&quot;b&amp;c\">x</a>";
        QTest::newRow("italic underline") << "<i><u>w</u></i>"
                                          << "<u><i>w</i></u>";
    }

    void richTextStoredForm()
    {
        QFETCH(QString, html);
        QFETCH(QString, stored);
        RichTextEditor editor;
        editor.setContents(html);
        QCOMPARE(editor.contents(), stored);
        // Loading a text must not count as an edit, or merely opening an editor would mark a node
        // as changed even where the stored form differs from the one loaded.
        QVERIFY(!editor.modified);
    }

    void richTextTyping()
    {
        RichTextEditor editor;
        editor.show();
        QTest::keyClicks(&editor, QStringLiteral("a<b"));
        // Shift+Return breaks the line within a paragraph and Return starts a new one; both are
        // stored as the same line break tag. The typed "<" is text and so comes out escaped.
        QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(&editor, QStringLiteral("c"));
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, QStringLiteral("d"));
        QCOMPARE(editor.contents(), QStringLiteral("a&lt;b<br />c<br />d"));
        QVERIFY(editor.modified);
    }

    void oneLinePasteKeepsTheFirstLine()
    {
        OneLineTextEditor editor;
        editor.show();
        // Everything from the first line break on is dropped when pasting, and Return adds no line
        // either, so both ways of getting a second line into the field are covered.
        QApplication::clipboard()->setText(QStringLiteral("first\nsecond"));
        editor.paste();
        QCOMPARE(editor.contents(), QStringLiteral("first"));
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(editor.contents(), QStringLiteral("first"));
    }

    void htmlTagInsertion()
    {
        HtmlTextEditor editor;
        editor.setContents(QStringLiteral("one two"));
        QTextCursor cursor = editor.textCursor();
        // Positions 4 to 7 select "two" in "one two". After the insertion the selection has moved
        // along by the 3 characters of the opening tag and still covers the same word.
        cursor.setPosition(4);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        editor.insertTagText(QStringLiteral("<b>"), QStringLiteral("</b>"));
        QCOMPARE(editor.contents(), QStringLiteral("one <b>two</b>"));
        QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("two"));
        cursor = editor.textCursor();
        // Setting the position without keeping the anchor clears the selection, so the next pair
        // of tags is put in at the start with nothing between them.
        cursor.setPosition(0);
        editor.setTextCursor(cursor);
        editor.insertTagText(QStringLiteral("<span style=\"font-size:\">"),
                             QStringLiteral("</span>"));
        QCOMPARE(editor.contents(),
                 QStringLiteral("<span style=\"font-size:\"></span>one <b>two</b>"));
        // The opening tag has 25 characters, so the cursor stands between the two tags, where the
        // next typed text belongs.
        QCOMPARE(editor.textCursor().position(), 25);
    }

    void limitedHeight()
    {
        QStringList nodes = sample;
        // Puts a space after every 20 letters, which makes 150 words that can wrap; the field
        // grows tall by its many lines. The entry replaces that of node b.
        nodes[3] = "b|ITEM|" + QString(3000, 'w').replace(QRegularExpression("(w{20})"), "\\1 ")
                   + "|1|veg|";
        Opened t = open(QStringLiteral("tall.qrrx"), document(nodes, {"a", "b", "n", "c"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        globalref::genOptions->changeValue(QStringLiteral("EditorLimitHeight"), true);
        t.select({"b"});
        // The text is cut to nine tenths of the view and the row adds 4 to that, the same sum as
        // in the test of the row heights.
        QVERIFY(t.upper->rowHeight(1) <= t.upper->height() * 9 / 10 + 4);
        globalref::genOptions->changeValue(QStringLiteral("EditorLimitHeight"), false);
        // Going to Corn and back builds the rows of Bean anew under the changed option. Without
        // the limit the same text needs more than the full height of the view.
        t.select({"c"});
        t.select({"b"});
        QVERIFY(t.upper->rowHeight(1) > t.upper->height());
    }
};

// Makes a main function with a QApplication, which the widgets need, and runs the slots. The moc
// output is included below because the class with Q_OBJECT is defined in a source file and not in
// a header.
QTEST_MAIN(TestDataEditView)
#include "tst_dataeditview.moc"

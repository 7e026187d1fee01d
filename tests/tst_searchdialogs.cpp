/*
 * Drives the find, filter, replace and condition dialogs through the program's own command
 * actions, then checks the selection, the node data and the result labels. A test writes a
 * document under the directory of m_env, opens it as an Opened, gets a dialog by its command name
 * and calls the dialog's methods directly. Dialogs act on the document's current selection, so
 * tests select a start node where the outcome depends on it. initTestCase() puts m_env into use
 * before any control is created.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include "app/dialogslot.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/conditiondialog.h"
#include "dialogs/finddialogs.h"
#include "modalanswer.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "processutil.h"
#include "views/treefilterview.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Apple (with Apple seed and Core), Bean, Corn; Status and Size to search on,
// and Double, twice the Size.
const QByteArray document = R"({"formats": [{"formatname": "ITEM", "fields": [
    {"fieldname": "Name", "fieldtype": "Text"}, {"fieldname": "Status", "fieldtype": "Text"},
    {"fieldname": "Size", "fieldtype": "Number", "format": "#"},
    {"fieldname": "Double", "fieldtype": "Math", "eqn": "{*Size*} * 2", "format": "#"}],
    "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}], "nodes": [
    {"uid": "a", "format": "ITEM", "data": {"Name": "Apple", "Status": "open", "Size": "3", "Double": "6"},
     "children": ["a1", "a2"]},
    {"uid": "a1", "format": "ITEM", "data": {"Name": "Apple seed", "Status": "done"}, "children": []},
    {"uid": "a2", "format": "ITEM", "data": {"Name": "Core"}, "children": []},
    {"uid": "b", "format": "ITEM", "data": {"Name": "Bean", "Status": "done", "Size": "12",
     "Double": "24"},
     "children": []},
    {"uid": "c", "format": "ITEM", "data": {"Name": "Corn", "Status": "open", "Size": "7", "Double": "14"},
     "children": []}],
    "properties": {"topnodes": ["a", "b", "c"]}})";

} // namespace

class TestSearchDialogs : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests in the class, which is why each writes its document under a different
    // file name.
    ProgramEnv m_env;

    // Owns the main control; doc and window are plain pointers reached through it and must not be
    // used after control is gone.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        TreeWindow *window = nullptr;

        void select(const QString &id) const
        {
            // The id has to exist in the document, since the looked-up node is used without a
            // check. Spot 0 is the node's first place in the tree.
            window->treeView->treeSelection()->selectSpots(
                {doc->structure()->nodeDict.value(id)->spotByNumber(0)});
        }
        QString current() const
        {
            TreeSpot *spot = window->treeView->treeSelection()->currentSpot();
            // An empty string stands for no current spot, so a comparison with a real id fails
            // instead of crashing.
            return spot ? spot->nodeRef->uId : QString();
        }
        QString value(const QString &id, const QString &field) const
        {
            return doc->structure()->nodeDict.value(id)->data.value(field);
        }
        // Triggers the command as a menu would, then fetches the dialog from the slot of the same
        // name. The result is null if the dialog is of another class; an unknown command name is
        // not caught.
        template <class Dialog> Dialog *open(const char *command) const
        {
            control->allActions().value(QLatin1String(command))->trigger();
            return qobject_cast<Dialog *>(control->dialogSlot(QLatin1String(command))->dialog());
        }
    };

    Opened open(const QString &path)
    {
        Opened opened;
        // The control lives on the heap, so doc and window stay valid when the struct is moved out
        // to the caller.
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        opened.window = opened.doc->activeWindow();
        return opened;
    }

    QString writeDocument(const QString &name)
    {
        // The QFile closes when it goes out of scope, so the text is written out before the caller
        // opens the returned path.
        const QString path = m_env.root.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(document);
        return path;
    }

private slots:
    void initTestCase() { m_env.useInThisProcess(); }

    void findWalksAndWraps()
    {
        Opened t = open(writeDocument(QStringLiteral("find.qrrx")));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select(QStringLiteral("a"));
        auto *find = t.open<FindFilterDialog>("ToolsFindText");
        QVERIFY(find && find->isVisible());
        QCOMPARE(find->windowTitle(), QStringLiteral("Find"));
        find->textEntry()->setText(QStringLiteral("apple"));
        // The search ignores case and starts after the current node: from "Apple" the next hit for
        // "apple" is "Apple seed".
        find->find(true);
        QCOMPARE(t.current(), QStringLiteral("a1"));
        find->find(true); // past the end, back to the start
        QCOMPARE(t.current(), QStringLiteral("a"));
        // Wrapping works backwards too: "a" is the first node, so the previous hit is found from
        // the end of the tree.
        find->find(false);
        QCOMPARE(t.current(), QStringLiteral("a1"));
        QVERIFY(find->resultLabel()->text().isEmpty());

        // the current node alone never counts
        t.select(QStringLiteral("b"));
        find->textEntry()->setText(QStringLiteral("bean"));
        find->find(true);
        QCOMPARE(t.current(), QStringLiteral("b"));
        // The selection stays where it was after a failed search, and only the label tells the
        // user.
        QCOMPARE(find->resultLabel()->text(), QStringLiteral("Search string \"bean\" not found"));
        // the search text is shown as typed, never as markup
        find->textEntry()->setText(QStringLiteral("<b>zz</b>"));
        find->find(true);
        // A QLabel left to detect the format itself would take this text for rich text and show a
        // bold zz without the tags.
        QCOMPARE(find->resultLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(find->resultLabel()->text(),
                 QStringLiteral("Search string \"<b>zz</b>\" not found"));
        // editing the text clears the result
        find->textEntry()->setText(QStringLiteral("x"));
        QVERIFY(find->resultLabel()->text().isEmpty());

        // an expression that does not compile warns and finds nothing
        find->setType(FindType::RegExp);
        find->textEntry()->setText(QStringLiteral("(open"));
        // Has to exist before find() runs, because the warning is a modal box that waits for an
        // answer. The texts it met are collected for the check below.
        BoxAnswer warnings(QMessageBox::Ok);
        find->find(true);
        QCOMPARE(warnings.texts, QStringList{"Error - invalid regular expression"});
        QCOMPARE(t.current(), QStringLiteral("b"));
    }

    void filterAndFindInIt()
    {
        Opened t = open(writeDocument(QStringLiteral("filter.qrrx")));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        auto *filter = t.open<FindFilterDialog>("ToolsFilterText");
        QVERIFY(filter);
        QCOMPARE(filter->windowTitle(), QStringLiteral("Filter"));
        filter->textEntry()->setText(QStringLiteral("open"));
        filter->startFilter();
        TreeFilterView *list = t.window->treeFilterView;
        QVERIFY(list);
        // "open" is the Status of Apple and Corn, so the match covers fields beyond the title.
        QCOMPARE(list->count(), 2);

        // find next goes through the list only, wrapping
        t.select(QStringLiteral("a"));
        auto *find = t.open<FindFilterDialog>("ToolsFindText");
        // In the whole tree "o" also occurs in "done" and "Core", that is in a1, a2 and b. Going
        // from a straight to c shows that these are skipped while the filter is on.
        find->textEntry()->setText(QStringLiteral("o"));
        find->find(true);
        QCOMPARE(t.current(), QStringLiteral("c"));
        find->find(true);
        QCOMPARE(t.current(), QStringLiteral("a"));

        filter->endFilter();
        // The window's pointer is null whenever no filter is active, and this is how the end of
        // filtering can be seen.
        QVERIFY(!t.window->treeFilterView);
        find->find(true); // the whole tree again
        // With the filter gone the next hit after a is a1, through the "o" of its Status "done".
        QCOMPARE(t.current(), QStringLiteral("a1"));
    }

    void replaceOneThenAllAndUndo()
    {
        Opened t = open(writeDocument(QStringLiteral("replace.qrrx")));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select(QStringLiteral("a"));
        auto *replace = t.open<FindReplaceDialog>("ToolsFindReplace");
        QVERIFY(replace);
        QCOMPARE(replace->typeBox()->count(), 2); // [All Types], ITEM
        // Entry 0 of the field box is not a field, so the first field of the type is at index 1.
        QCOMPARE(replace->fieldBox()->itemText(1), QStringLiteral("Name"));
        replace->searchEntry()->setText(QStringLiteral("Corn"));
        replace->replaceEntry()->setText(QStringLiteral("Maize <&>"));
        // Moves to the match that replace() then works on; the replacement applies to this found
        // place, not to the whole node.
        replace->find(true);
        QCOMPARE(t.current(), QStringLiteral("c"));
        replace->replace();
        // The replacement is typed as plain text and escaped for storage, so "<&>" becomes
        // "&lt;&amp;&gt;".
        QCOMPARE(t.value("c", "Name"), QStringLiteral("Maize &lt;&amp;&gt;"));
        // replace() goes on to look for the next match by itself. The one "Corn" is gone by then,
        // which gives the not found message.
        QCOMPARE(replace->resultLabel()->text(), QStringLiteral("Search text \"Corn\" not found"));

        // every "open" at once, as one undo step
        t.select(QStringLiteral("a"));
        replace->searchEntry()->setText(QStringLiteral("open"));
        replace->replaceEntry()->setText(QStringLiteral("closed"));
        replace->find(true);
        // Taken after find() and right before replaceAll(), so the difference of one is due to the
        // replacement alone.
        const int undoSteps = t.doc->structure()->undoList->size();
        replace->replaceAll();
        QCOMPARE(replace->resultLabel()->text(), QStringLiteral("Replaced 2 matches"));
        QCOMPARE(t.value("a", "Status"), QStringLiteral("closed"));
        QCOMPARE(t.value("c", "Status"), QStringLiteral("closed"));
        QCOMPARE(t.doc->structure()->undoList->size(), undoSteps + 1);
        QVERIFY(t.doc->isModified());
        // A single undo must bring back both nodes. The earlier change of Corn's name is a step of
        // its own and stays, as the last check shows.
        t.doc->editUndo();
        QCOMPARE(t.value("a", "Status"), QStringLiteral("open"));
        QCOMPARE(t.value("c", "Status"), QStringLiteral("open"));
        QCOMPARE(t.value("c", "Name"), QStringLiteral("Maize &lt;&amp;&gt;"));
    }

    // Replacing in a field that no equation reads leaves the math alone;
    // replacing in one that an equation reads recalculates it, and so does undo.
    void replaceAllKeepsMathCurrent()
    {
        Opened t = open(writeDocument(QStringLiteral("math.qrrx")));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        QCOMPARE(t.value("a", "Double"), QStringLiteral("6"));
        auto *replace = t.open<FindReplaceDialog>("ToolsFindReplace");
        replace->searchEntry()->setText(QStringLiteral("Corn"));
        replace->replaceEntry()->setText(QStringLiteral("Maize"));
        // Works without a find() before it, unlike the single replacement.
        replace->replaceAll();
        QCOMPARE(t.value("c", "Name"), QStringLiteral("Maize"));
        QCOMPARE(t.value("c", "Double"), QStringLiteral("14"));

        // The digit 3 occurs in one value of the document, Apple's Size, so exactly one input of
        // the equation changes: 5 * 2 gives 10.
        replace->searchEntry()->setText(QStringLiteral("3"));
        replace->replaceEntry()->setText(QStringLiteral("5"));
        replace->replaceAll();
        QCOMPARE(t.value("a", "Size"), QStringLiteral("5"));
        QCOMPARE(t.value("a", "Double"), QStringLiteral("10"));
        t.doc->editUndo();
        QCOMPARE(t.value("a", "Size"), QStringLiteral("3"));
        // The recalculated value belongs to the same undo step as the Size, so one undo returns
        // both.
        QCOMPARE(t.value("a", "Double"), QStringLiteral("6"));
    }

    // A document big enough for Replace All to share the nodes among
    // threads gives the same result as one node at a time: every match in
    // tree order, one undo step.
    void replaceAllOnManyNodes()
    {
        constexpr int count = 60000;
        QByteArray text
            = "{\"formats\": [{\"formatname\": \"ITEM\", \"fields\": [{\"fieldname\": "
              "\"Name\", \"fieldtype\": \"Text\"}, {\"fieldname\": \"Status\", "
              "\"fieldtype\": \"Text\"}], \"titleline\": \"{*Name*}\", \"outputlines\": "
              "[\"{*Name*}\"]}], \"nodes\": [";
        QByteArray tops;
        // each += reserves exactly what it needs: without room ahead the text
        // would be copied once per node
        text.reserve(count * 160);
        // The longest entry here, such as , "n59999", has 10 characters. A node takes up to 109 in
        // text, and with its entry here, appended at the end, it stays within the 160 reserved.
        tops.reserve(count * 12);
        for (int i = 0; i < count; ++i) {
            const QByteArray id = "n" + QByteArray::number(i);
            text += (i ? ", " : "") + QByteArray("{\"uid\": \"") + id
                    + "\", \"format\": \"ITEM\", \"data\": {\"Name\": \"item "
                    + QByteArray::number(i) + "\", \"Status\": \""
                    + (i % 3 == 0 ? "open, open" : "done") + "\"}, \"children\": []}";
            // Every node is listed as a top node, so the tree is flat and its order is the order
            // of the numbers.
            tops += (i ? ", \"" : "\"") + id + "\"";
        }
        text += "], \"properties\": {\"topnodes\": [" + tops + "]}}";
        const QString path = m_env.root.filePath(QStringLiteral("many.qrrx"));
        writeFile(path, text);
        Opened t = open(path);
        auto *replace = t.open<FindReplaceDialog>("ToolsFindReplace");
        replace->searchEntry()->setText(QStringLiteral("open"));
        replace->replaceEntry()->setText(QStringLiteral("closed"));
        replace->replaceAll();
        // Every third node counting from 0 holds "open" twice. The division rounds up: (60000 + 2)
        // / 3 is 20000 nodes, hence 40000 matches.
        QCOMPARE(replace->resultLabel()->text(),
                 QStringLiteral("Replaced %1 matches").arg(2 * ((count + 2) / 3)));
        // Samples the start, middle and end of the range, with both kinds of node: 0, 3, 30000 and
        // 59997 are multiples of three, 1 and 59999 are not.
        for (int i : {0, 1, 3, count / 2, count - 3, count - 1}) {
            const QString id = QStringLiteral("n%1").arg(i);
            QCOMPARE(t.value(id, "Status"),
                     i % 3 == 0 ? QStringLiteral("closed, closed") : QStringLiteral("done"));
        }
        t.doc->editUndo();
        // Nodes near both ends are checked, so an undo that restored just one part of the range
        // would show.
        QCOMPARE(t.value(QStringLiteral("n%1").arg(count - 3), "Status"),
                 QStringLiteral("open, open"));
        QCOMPARE(t.value("n0", "Status"), QStringLiteral("open, open"));
    }

    void findPreviousInsideANode()
    {
        Opened t = open(writeDocument(QStringLiteral("previous.qrrx")));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select(QStringLiteral("b"));
        auto *replace = t.open<FindReplaceDialog>("ToolsFindReplace");
        replace->searchEntry()->setText(QStringLiteral("e"));
        // Unlike the plain text search, this one begins inside the current node, so the first hit
        // is in b itself.
        replace->find(true); // Bean
        replace->find(true); // done
        QCOMPARE(t.current(), QStringLiteral("b"));
        // The second member counts the matches within the node from 1: the "e" of "Bean" is 1,
        // that of "done" is 2.
        QCOMPARE(t.doc->findReplaceSpotRef.second, 2);
        replace->find(false); // back to the first match of the same node
        QCOMPARE(t.current(), QStringLiteral("b"));
        QCOMPARE(t.doc->findReplaceSpotRef.second, 1);
        // Going back from match 1 leaves the node. In tree order a2 comes right before b, as the
        // last child of a.
        replace->find(false); // the last match of the node before: Core's "e"
        QCOMPARE(t.current(), QStringLiteral("a2"));
    }

    void conditionalFilterWithSavedRules()
    {
        const QString path = writeDocument(QStringLiteral("condition.qrrx"));
        {
            // The inner block destroys the control at its end, so the part after it can get the
            // saved condition only from the file.
            Opened t = open(path);
            QVERIFY(QTest::qWaitForWindowExposed(t.window));
            auto *dialog = t.open<ConditionDialog>("ToolsFilterCondition");
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Conditional Filter"));
            QCOMPARE(dialog->ruleCount(), 1);
            dialog->ruleField(0)->setCurrentText(QStringLiteral("Status"));
            // Upper case on purpose: the data holds "open", and the comparison has to match all
            // the same.
            dialog->ruleValue(0)->setText(QStringLiteral("OPEN"));
            // The new rule is joined to the first with "and", as the condition text below shows.
            dialog->addNewRule();
            dialog->ruleField(1)->setCurrentText(QStringLiteral("Size"));
            dialog->ruleOperator(1)->setCurrentIndex(3); // >
            dialog->ruleValue(1)->setText(QStringLiteral("5"));
            QCOMPARE(dialog->conditional().conditionStr(),
                     QStringLiteral("Status == \"OPEN\" and Size > \"5\""));
            dialog->startFilter();
            QVERIFY(t.window->treeFilterView);
            // Apple is open but its Size 3 is too small, and Bean has 12 but is done. Corn with 7
            // passes both rules.
            QCOMPARE(t.window->treeFilterView->count(), 1);

            dialog->saveNameEntry()->setText(QStringLiteral("OpenBig"));
            dialog->saveCondition();
            QCOMPARE(dialog->savedList()->count(), 1);
            QVERIFY(dialog->saveNameEntry()->text().isEmpty());
            // saving is undoable, and redone
            t.doc->editUndo();
            // Reads the names from the document again, so that the count reflects the undo; the
            // same goes for the redo below.
            dialog->loadSavedNames();
            QCOMPARE(dialog->savedList()->count(), 0);
            t.doc->editRedo();
            dialog->loadSavedNames();
            QCOMPARE(dialog->savedList()->count(), 1);

            // a value the text form cannot carry is refused
            dialog->ruleValue(0)->setText(QStringLiteral("a\\\"b"));
            dialog->saveNameEntry()->setText(QStringLiteral("Broken"));
            BoxAnswer warnings(QMessageBox::Ok);
            dialog->saveCondition();
            QCOMPARE(warnings.texts.size(), 1);
            // Still the one condition from before: "Broken" must not be added in part or under its
            // name.
            QCOMPARE(dialog->savedList()->count(), 1);
            QVERIFY(t.doc->fileSave());
            t.doc->setModified(false);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The condition is kept in the file under its name with a prefix in front.
        QVERIFY(file.readAll().contains("glob-cond-OpenBig"));

        Opened t = open(path);
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        // Saved by the filter dialog, the condition must be offered by the find dialog as well.
        auto *dialog = t.open<ConditionDialog>("ToolsFindCondition");
        QCOMPARE(dialog->savedList()->count(), 1);
        dialog->savedList()->setCurrentRow(0);
        dialog->loadCondition();
        // Loading replaces the single rule a new dialog starts with, giving the two saved rules
        // and not three.
        QCOMPARE(dialog->ruleCount(), 2);
        QCOMPARE(dialog->ruleField(1)->currentText(), QStringLiteral("Size"));
        QCOMPARE(dialog->ruleValue(1)->text(), QStringLiteral("5"));
        t.select(QStringLiteral("a"));
        dialog->find(true);
        QCOMPARE(t.current(), QStringLiteral("c"));
        // Corn is the one match and already the current node, which does not count, so the search
        // reports nothing.
        dialog->find(true);
        QCOMPARE(dialog->resultLabel()->text(),
                 QStringLiteral("No conditional matches were found"));
    }
};

// Real windows are shown here, so the full GUI application object is needed.
QTEST_MAIN(TestSearchDialogs)
#include "tst_searchdialogs.moc"

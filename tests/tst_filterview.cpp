/*
 * Drives the filtered node list of a tree window with real widgets and a real main control. Each
 * test writes the same small document to its own file, opens it, sets a filter and then compares
 * the list with the tree. List and tree share one selection, so many checks act on one side and
 * look at the other. The rest covers renaming, deletion and undo, the context menu, and the mode
 * in which a click picks a link target.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QtTest>

#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "views/treefilterview.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// a(x), b, c(x), d: x is cloned under a and c; d's title is "name - number"
const QByteArray document = R"({"formats": [
    {"formatname": "DEFAULT", "fields": [{"fieldname": "Name", "fieldtype": "Text"}],
     "titleline": "{*Name*}", "outputlines": ["{*Name*}"]},
    {"formatname": "PAIR", "fields": [{"fieldname": "Name", "fieldtype": "Text"},
     {"fieldname": "Num", "fieldtype": "Text"}], "titleline": "{*Name*} - {*Num*}",
     "outputlines": ["{*Name*}"]}], "nodes": [
    {"uid": "a", "format": "DEFAULT", "data": {"Name": "Apple pie"}, "children": ["x"]},
    {"uid": "b", "format": "DEFAULT", "data": {"Name": "Red apple"}, "children": []},
    {"uid": "c", "format": "DEFAULT", "data": {"Name": "Pear"}, "children": ["x"]},
    {"uid": "x", "format": "DEFAULT", "data": {"Name": "apple tart"}, "children": []},
    {"uid": "d", "format": "PAIR", "data": {"Name": "apple", "Num": "7"}, "children": []}],
    "properties": {"topnodes": ["a", "b", "c", "d"]}})";

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Goes by row and not by the order of selection, so the expected lists are always ascending. Rows
// are given as strings so that a failed comparison prints them.
QStringList selectedRows(const QListWidget *list)
{
    QStringList rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            rows.append(QString::number(row));
    }
    return rows;
}

// The cast is unchecked: the row must exist, and the list must hold TreeFilterViewItem entries.
TreeSpot *spotOf(QListWidget *list, int row)
{
    return static_cast<TreeFilterViewItem *>(list->item(row))->spot;
}

} // namespace

class TestFilterView : public QObject
{
    Q_OBJECT

private:
    ProgramEnv m_env;

    // The control is the only owning member. The plain pointers are reached through it, so they
    // must not be used once this object is gone.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        TreeWindow *window = nullptr;
        TreeSelection *selection = nullptr;
        // The number picks one place of a cloned node: x has number 0 under a and 1 under c. The
        // id must exist in the document, since the looked-up node is used without a check.
        TreeSpot *spot(const char *id, int number = 0) const
        {
            return doc->structure()->nodeDict.value(QLatin1String(id))->spotByNumber(number);
        }
        // Setting the text alone changes nothing in the list; updateContents does the search. Each
        // call asks the window for a filter view, which replaces an earlier one, so callers must
        // go on with the returned pointer.
        TreeFilterView *filter(const QString &text)
        {
            TreeFilterView *view = window->filterView();
            view->filterStr = text;
            view->updateContents();
            return view;
        }
    };

    Opened open(const QString &name)
    {
        const QString path = m_env.root.filePath(name);
        writeFile(path, document);
        Opened opened;
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        opened.window = opened.doc->activeWindow();
        opened.selection = opened.window->treeView->treeSelection();
        return opened;
    }

private slots:
    // Qt Test runs this slot before the others, so the environment is in place before the first
    // control is made.
    void initTestCase() { m_env.useInThisProcess(); }

    void listsMatchesAndFollowsTheTree()
    {
        Opened t = open(QStringLiteral("list.qrrx"));
        // Chosen before filtering, as the test wants to see an existing selection carried into the
        // list. Node b matches the filter and ends up in row 2.
        t.selection->selectSpots({t.spot("b")});
        TreeFilterView *list = t.filter(QStringLiteral("apple"));
        QCOMPARE(t.window->treeFilterView, list);
        QCOMPARE(t.window->treeStack->currentWidget(), list);
        // tree order, a clone once per place
        QCOMPARE(itemTexts(list),
                 QStringList({"Apple pie", "apple tart", "Red apple", "apple tart", "apple - 7"}));
        // Both rows show the same title, so only the spots can tell them apart: row 1 is the place
        // under a, row 3 the one under c.
        QCOMPARE(spotOf(list, 1), t.spot("x", 0));
        QCOMPARE(spotOf(list, 3), t.spot("x", 1));
        QVERIFY(list->messageLabel);
        QCOMPARE(list->messageLabel->text(),
                 QStringLiteral("Filtering by \"apple\", found 5 nodes"));
        QVERIFY(t.window->statusBar()->isAncestorOf(list->messageLabel));
        // the tree's selected spot is selected in the list, the tree keeps it
        QCOMPARE(selectedRows(list), QStringList{"2"});
        QCOMPARE(t.selection->currentSpot(), t.spot("b"));
        // structure commands wait for the filter to end
        QVERIFY(!t.doc->allActions.value(QStringLiteral("NodeAddChild"))->isEnabled());
        QVERIFY(!t.doc->allActions.value(QStringLiteral("NodeMoveDown"))->isEnabled());
        // Deleting stays possible, unlike adding and moving, which depend on neighbours that the
        // list may not show.
        QVERIFY(t.doc->allActions.value(QStringLiteral("NodeDelete"))->isEnabled());

        // choosing in the list chooses in the tree, and the other way round
        list->setCurrentItem(list->item(3));
        // Row 3 is the second place of x. The tree must select just that spot and not the other
        // place of the same node.
        QCOMPARE(t.selection->selectedSpots(), std::vector<TreeSpot *>{t.spot("x", 1)});
        t.selection->selectSpots({t.spot("a"), t.spot("x", 0)});
        QCOMPARE(selectedRows(list), QStringList({"0", "1"}));

        // stepping wraps around, and knows only listed spots
        QCOMPARE(list->nextPrevSpot(spotOf(list, 4)), spotOf(list, 0));
        // The second argument false steps backwards, so the first row leads to the last. A spot
        // that is not listed, like c, gives null.
        QCOMPARE(list->nextPrevSpot(spotOf(list, 0), false), spotOf(list, 4));
        QCOMPARE(list->nextPrevSpot(spotOf(list, 1)), spotOf(list, 2));
        QVERIFY(!list->nextPrevSpot(t.spot("c")));

        // a new filter replaces the list; ending it brings the tree back
        QPointer<QLabel> label = list->messageLabel;
        TreeFilterView *second = t.filter(QStringLiteral("pear"));
        QVERIFY(second != list);
        QCOMPARE(itemTexts(second), QStringList{"Pear"});
        // These guarded pointers turn null when their labels are destroyed, which makes the
        // removal of both visible further down.
        QPointer<QLabel> secondLabel = second->messageLabel;
        t.window->removeFilterView();
        QVERIFY(!t.window->treeFilterView);
        QCOMPARE(t.window->treeStack->currentWidget(), t.window->treeView);
        // Objects given to deleteLater go away only when their event is handled. No event loop
        // runs at this point, so the pending deletions are carried out by hand before the pointers
        // are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!label && !secondLabel);
        QVERIFY(t.doc->allActions.value(QStringLiteral("NodeAddChild"))->isEnabled());
    }

    void firstItemIsChosenWhenNoSelectedSpotMatches()
    {
        Opened t = open(QStringLiteral("first.qrrx"));
        // Pear does not contain the filter word, so no listed row matches the tree's selection.
        // The list then picks its first row, and that choice moves the tree's current spot from c
        // to b.
        t.selection->selectSpots({t.spot("c")});
        TreeFilterView *list = t.filter(QStringLiteral("red"));
        QCOMPARE(itemTexts(list), QStringList{"Red apple"});
        QCOMPARE(selectedRows(list), QStringList{"0"});
        QCOMPARE(t.selection->currentSpot(), t.spot("b"));
        // nothing found: an empty list, and the tree's selection stays
        list = t.filter(QStringLiteral("plum"));
        QCOMPARE(list->count(), 0);
        QCOMPARE(list->messageLabel->text(),
                 QStringLiteral("Filtering by \"plum\", found 0 nodes"));
        QCOMPARE(t.selection->currentSpot(), t.spot("b"));
    }

    void scopeKindAndCondition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("titlesOnly");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("key full words")
            << "apple" << int(FindType::FullWords) << false << QString()
            << QStringList({"Apple pie", "apple tart", "Red apple", "apple tart", "apple - 7"})
            << "Filtering by \"apple\", found 5 nodes";
        QTest::newRow("stored values, not only titles")
            << "7" << int(FindType::KeyWords) << false << QString() << QStringList{"apple - 7"}
            << "Filtering by \"7\", found 1 nodes";
        // One title has pie and another has red, but none has both. The empty result shows that
        // the words must all be found in the same title.
        QTest::newRow("titles only") << "pie red" << int(FindType::KeyWords) << true << QString()
                                     << QStringList() << "Filtering by \"pie red\", found 0 nodes";
        // The pattern asks for a leading capital, which leaves out the lower-case titles of x and
        // d. It shows that, unlike the word searches, this kind respects case.
        QTest::newRow("regular expression")
            << "^[A-Z]" << int(FindType::RegExp) << true << QString()
            << QStringList({"Apple pie", "Red apple", "Pear"})
            << "Filtering by \"^[A-Z]\", found 3 nodes";
        // Comes without a search text, so the message has no text to quote. The cloned node is
        // counted once for each of its places.
        QTest::newRow("condition")
            << QString() << 0 << false << R"(Name == "apple tart")"
            << QStringList({"apple tart", "apple tart"}) << "Conditional filtering, found 2 nodes";
    }

    void scopeKindAndCondition()
    {
        QFETCH(QString, text);
        QFETCH(int, how);
        QFETCH(bool, titlesOnly);
        QFETCH(QString, condition);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);
        Opened t = open(QStringLiteral("kinds.qrrx"));
        // This test takes the view without the filter() helper because kind, scope and condition
        // must all be set before updateContents runs.
        TreeFilterView *list = t.window->filterView();
        list->filterStr = text;
        // The kind travels through the data table as a plain number and is turned back into its
        // enum here.
        list->filterHow = FindType(how);
        list->filterWhat = titlesOnly ? FindScope::TitlesOnly : FindScope::FullData;
        if (!condition.isEmpty())
            list->conditionalFilter = Conditional(condition);
        list->updateContents();
        QCOMPARE(itemTexts(list), expected);
        QCOMPARE(list->messageLabel->text(), message);
    }

    void renamingAnItem_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("steps");
        QTest::newRow("accepted") << 0 << "Apple crumble"
                                  << "Apple crumble" << 1;
        // The title line of this format is a name, a dash and a number. A text without the dash
        // cannot be split into these fields, so the old title comes back and no undo step is
        // added.
        QTest::newRow("refused by the title pattern") << 4 << "no dash"
                                                      << "apple - 7" << 0;
    }

    void renamingAnItem()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, steps);
        Opened t = open(QStringLiteral("rename.qrrx"));
        TreeFilterView *list = t.filter(QStringLiteral("apple"));
        const int before = t.doc->structure()->undoList->size();
        // Setting the text from code takes the same path as an edit in the list: the change is
        // passed on to the node.
        list->item(row)->setText(text);
        QCOMPARE(spotOf(list, row)->nodeRef->title(), title);
        // In the refused case this shows that the row does not keep the rejected text but goes
        // back to the node's title.
        QCOMPARE(list->item(row)->text(), title);
        QCOMPARE(t.doc->structure()->undoList->size(), before + steps);
    }

    void renamingByClickAndCommand()
    {
        Opened t = open(QStringLiteral("click.qrrx"));
        TreeFilterView *list = t.filter(QStringLiteral("apple"));
        // Keyboard focus decides what a click does here, and a window gets focus reliably only
        // once it is active.
        QVERIFY(QTest::qWaitForWindowActive(t.window));
        const QPoint point = list->visualItemRect(list->item(2)).center();
        // the click that focuses the list only selects; the next one on it renames
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(selectedRows(list), QStringList{"2"});
        // An editor may be absent or merely hidden; both count as not editing.
        QVERIFY(!list->findChild<QLineEdit *>() || !list->findChild<QLineEdit *>()->isVisible());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        auto *editor = list->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        editor->setText(QStringLiteral("Green apple"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Waits for the title, since the editor may hand over its text only after the key press
        // has been processed.
        QTRY_COMPARE(t.spot("b")->nodeRef->title(), QStringLiteral("Green apple"));

        // the rename command edits the current item, and Ctrl+S still saves
        list->setCurrentItem(list->item(0));
        t.doc->allActions.value(QStringLiteral("NodeRename"))->trigger();
        editor = list->findChild<QLineEdit *>();
        QTRY_VERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("Apple pie"));
        // The rename above has left unsaved changes. Without this check the last line could pass
        // even if Ctrl+S did nothing.
        QVERIFY(t.doc->isModified());
        // The key goes to the open line editor, which must not swallow the save shortcut.
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!t.doc->isModified());
    }

    void listFollowsChanges()
    {
        Opened t = open(QStringLiteral("changes.qrrx"));
        TreeFilterView *list = t.filter(QStringLiteral("apple"));
        // a node changed elsewhere shows its new title
        TreeNode *a = t.spot("a")->nodeRef;
        a->setTitle(QStringLiteral("Apple strudel"));
        // The title was changed directly on the node; this call is what brings the change to the
        // views.
        t.doc->updateTreeNode(a);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Apple strudel"));
        // a deletion from the list rebuilds it
        list->setCurrentItem(list->item(2));
        t.doc->allActions.value(QStringLiteral("NodeDelete"))->trigger();
        // Row 2 was Red apple, the only place of b. Both rows of x remain, as their node was not
        // touched.
        QCOMPARE(itemTexts(list),
                 QStringList({"Apple strudel", "apple tart", "apple tart", "apple - 7"}));
        QCOMPARE(list->messageLabel->text(),
                 QStringLiteral("Filtering by \"apple\", found 4 nodes"));
        t.doc->allActions.value(QStringLiteral("EditUndo"))->trigger();
        // Undo restores the node, and the list picks it up again without a new filter call.
        QCOMPARE(list->count(), 5);
    }

    void menuAndLinkPicking()
    {
        Opened t = open(QStringLiteral("menu.qrrx"));
        TreeFilterView *list = t.filter(QStringLiteral("apple"));
        QMenu *menu = list->contextMenu();
        // A second request must give the same menu object, not build another one.
        QCOMPARE(list->contextMenu(), menu);
        QStringList entries;
        // Separators have no object name and appear as empty strings, so the comparison also fixes
        // where the groups are divided.
        for (QAction *action : menu->actions())
            entries.append(action->menu() ? QStringLiteral("submenu") : action->objectName());
        QCOMPARE(entries, QStringList({"EditCut", "EditCopy", "NodeRename", "", "NodeDelete", "",
                                       "submenu"}));
        // The type submenu is the very object that the document's own action belongs to, not a
        // copy, so both places show the same entries.
        QCOMPARE(menu->actions().last()->menu(),
                 commandset::ownerSubmenu(t.doc->allActions.value(QStringLiteral("DataNodeType"))));

        // while a link target is picked, a click names the node and selects nothing
        list->setCurrentItem(list->item(0));
        list->toggleNoMouseSelectMode(true);
        std::vector<TreeNode *> picked;
        connect(list, &TreeFilterView::skippedMouseSelect, this,
                [&picked](TreeNode *node) { picked.push_back(node); });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(2)).center());
        // The signal names the node of the clicked row and comes exactly once. Row 0 stays
        // selected, so picking a target does not disturb what the user was working on.
        QCOMPARE(picked, std::vector<TreeNode *>{t.spot("b")->nodeRef});
        QCOMPARE(selectedRows(list), QStringList{"0"});
    }
};

// Widgets need a full QApplication, which this macro sets up.
QTEST_MAIN(TestFilterView)
#include "tst_filterview.moc"

/*
 * Drives the title lists and the breadcrumb table of a real tree window and checks the results
 * against the node structure. Each test writes the same small document to a file of its own, opens
 * it through a main control, selects nodes in the tree and then edits the text of a list or reads
 * the crumbs. The text goes in as a whole, one line for each node, so the tests show how a list
 * turns a difference between lines into renames, additions and deletions.
 */
#include <QTextBlock>
#include <QtTest>

#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "views/breadcrumbview.h"
#include "views/titlelistview.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// R holds P1 and P2; K is a clone under both; P1 also holds A and B.
const QByteArray document = R"({"formats": [{"formatname": "ITEM", "childtype": "ITEM",
    "fields": [{"fieldname": "Name", "fieldtype": "Text"}], "titleline": "{*Name*}",
    "outputlines": ["{*Name*}"]}], "nodes": [
    {"uid": "r", "format": "ITEM", "data": {"Name": "R"}, "children": ["p1", "p2"]},
    {"uid": "p1", "format": "ITEM", "data": {"Name": "P1"}, "children": ["a", "b", "k"]},
    {"uid": "p2", "format": "ITEM", "data": {"Name": "P2"}, "children": ["k"]},
    {"uid": "a", "format": "ITEM", "data": {"Name": "Apple"}, "children": []},
    {"uid": "b", "format": "ITEM", "data": {"Name": "Bean"}, "children": []},
    {"uid": "k", "format": "ITEM", "data": {"Name": "Kiwi"}, "children": []}],
    "properties": {"topnodes": ["r"]}})";

// Reads the titles from the structure, not from a view, so a comparison shows what an edit did to
// the nodes. Only direct children are listed, in child order.
QStringList childTitles(const TreeNode *node)
{
    QStringList titles;
    for (const TreeNode *child : node->childList)
        titles.append(child->title());
    return titles;
}

} // namespace

class TestTitleListView : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests of this class, which is why each passes open() a different file name.
    ProgramEnv m_env;

    // Only control is owned here. doc and window are plain pointers obtained through it, so keep
    // the whole struct for as long as either is used.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        TreeWindow *window = nullptr;
        // Gives null for an id that is not in the document; childLinesEditChildren uses that to
        // see that nodes are gone.
        TreeNode *node(const QString &id) const { return doc->structure()->nodeDict.value(id); }
        // Picks spot number 0 of each node, so a clone is selected at its first appearance: "k"
        // means Kiwi under P1. The ids must exist, because the node is dereferenced.
        void select(const QStringList &ids) const
        {
            std::vector<TreeSpot *> spots;
            for (const QString &id : ids)
                spots.push_back(node(id)->spotByNumber(0));
            window->treeView->treeSelection()->selectSpots(spots);
        }
    };

    Opened open(const QString &name)
    {
        const QString path = m_env.root.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(document);
        // Closing flushes the buffered bytes, so the document is complete on disk before the
        // control gets its path.
        file.close();
        Opened opened;
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        opened.window = opened.doc->activeWindow();
        opened.window->resize(1000, 700);
        opened.window->rightTabs->setCurrentIndex(2);
        return opened;
    }

private slots:
    void initTestCase() { m_env.useInThisProcess(); }

    void childLinesEditChildren()
    {
        Opened t = open("children.qrrx");
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"p1"});
        TitleListView *children = t.window->titleViews[1];
        QVERIFY(children->isVisible());
        QCOMPARE(children->toPlainText(), QStringLiteral("Apple\nBean\nKiwi"));
        TreeNode *apple = t.node("a");
        // renaming a line keeps the node
        children->setPlainText("Apricot\nBean\nKiwi");
        QCOMPARE(t.node("p1")->childList.front(), apple);
        QCOMPARE(apple->title(), QStringLiteral("Apricot"));
        // a new line is a new child of the child type, at its place
        children->setPlainText("Apricot\nBean\nKiwi\n  Date   palm ");
        // Outer blanks are dropped and inner runs shrink to one: "  Date   palm " becomes "Date
        // palm".
        QCOMPARE(childTitles(t.node("p1")), QStringList({"Apricot", "Bean", "Kiwi", "Date palm"}));
        QCOMPARE(t.node("p1")->childList.back()->formatRef->name, QStringLiteral("ITEM"));
        // joining two lines with one Backspace deletes both and adds the joined one
        children->setPlainText("ApricotBean\nKiwi\nDate palm");
        QCOMPARE(childTitles(t.node("p1")), QStringList({"ApricotBean", "Kiwi", "Date palm"}));
        QVERIFY(!t.node("a") && !t.node("b"));
        // one undo step per change of the list
        t.doc->editUndo();
        // The joined line had removed two nodes and added one, yet a single undo brings back all
        // four titles.
        QCOMPARE(childTitles(t.node("p1")), QStringList({"Apricot", "Bean", "Kiwi", "Date palm"}));

        // emptying the top level is refused: the list comes back
        t.window->treeView->treeSelection()->selectSpots({});
        // With nothing selected the list shows the top-level nodes, here R alone.
        QCOMPARE(children->toPlainText(), QStringLiteral("R"));
        children->setPlainText(QString());
        QCOMPARE(children->toPlainText(), QStringLiteral("R"));
        QCOMPARE(t.doc->structure()->childList.size(), std::size_t(1));
    }

    // a node deleted through one window's list leaves no other window's
    // selection pointing at it
    void deletionClearsOtherWindowsSelections()
    {
        Opened t = open("windows.qrrx");
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.doc->windowNew();
        TreeWindow *other = t.doc->activeWindow();
        // The new window must have become the active one, or the test would compare a window with
        // itself.
        QVERIFY(other && other != t.window);
        other->treeView->treeSelection()->selectSpots({t.node("b")->spotByNumber(0)});
        t.select({"p1"});
        // Leaving out the middle line deletes Bean, the node selected in the other window.
        t.window->titleViews[1]->setPlainText("Apple\nKiwi");
        QCOMPARE(childTitles(t.node("p1")), QStringList({"Apple", "Kiwi"}));
        // Lets queued events run first, so the other window's selection is examined after any
        // delayed update.
        QApplication::processEvents();
        for (TreeSpot *spot : other->treeView->treeSelection()->selectedSpots())
            QVERIFY(spot->isValid());
        TreeSpot *current = other->treeView->treeSelection()->currentSpot();
        QVERIFY(!current || current->isValid());
        other->close();
    }

    void parentLinesRenameOnly()
    {
        Opened t = open("parents.qrrx");
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"a", "b"});
        // View 0 lists the selected nodes themselves, while view 1 lists the children of a single
        // selected node.
        TitleListView *parents = t.window->titleViews[0];
        QCOMPARE(parents->toPlainText(), QStringLiteral("Apple\nBean"));
        QVERIFY(t.window->titleViews[1]->isHidden()); // several selected
        parents->moveCursor(QTextCursor::End);
        QTest::keyClick(parents, Qt::Key_Return);
        QCOMPARE(parents->toPlainText(), QStringLiteral("Apple\nBean"));
        // Three lines for two nodes would mean adding one, so the text goes back. With the line
        // count unchanged, as in the next edit, the second line simply renames Bean.
        parents->setPlainText("Apple\nBean\nExtra");
        QCOMPARE(parents->toPlainText(), QStringLiteral("Apple\nBean")); // discarded
        parents->setPlainText("Apple\nBeans");
        QCOMPARE(t.node("b")->title(), QStringLiteral("Beans"));
    }

    void highlightAndSelectInTree()
    {
        Opened t = open("highlight.qrrx");
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"p1"});
        TitleListView *children = t.window->titleViews[1];
        // an expression that matches the empty text neither hangs nor marks nothing
        children->highlightSearch({}, {QRegularExpression("x*"), QRegularExpression("ea")});
        // None of the titles has an x, so "x*" gives only empty matches, and "ea" occurs once, in
        // Bean. One highlight remains.
        QCOMPARE(children->extraSelections().size(), 1);
        QCOMPARE(children->extraSelections().front().cursor.selectedText(), QStringLiteral("ea"));
        children->highlightSearch({"APPLE"});
        // The count stays at one because the new search replaces the old highlight; it also
        // ignores case.
        QCOMPARE(children->extraSelections().size(), 1);
        // Blocks count from 0, so block 1 is the line "Bean".
        QTextCursor cursor(children->document()->findBlockByNumber(1));
        children->setTextCursor(cursor);
        children->selectLineInTree();
        QCOMPARE(t.window->treeView->treeSelection()->currentNode(), t.node("b"));
    }

    void breadcrumbsOfAClone()
    {
        Opened t = open("crumbs.qrrx");
        t.window->breadcrumbView->show();
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"k"});
        BreadcrumbView *crumbs = t.window->breadcrumbView;
        crumbs->updateContents();
        // Kiwi has two appearances, hence two rows. Titles sit in columns 0, 2 and 4 with arrows
        // between them, as in R, P1, Kiwi, which makes five columns.
        QCOMPARE(crumbs->rowCount(), 2);
        QCOMPARE(crumbs->columnCount(), 5);
        QCOMPARE(crumbs->item(0, 0)->text(), QStringLiteral("R"));
        QCOMPARE(crumbs->rowSpan(0, 0), 2); // the shared top crumb, once
        // The cell is covered by the span that starts one row above, so it holds no item.
        QVERIFY(!crumbs->item(1, 0));
        QCOMPARE(crumbs->item(0, 1)->text(), QStringLiteral("\u25ba"));
        QCOMPARE(crumbs->item(0, 2)->text(), QStringLiteral("P1"));
        QCOMPARE(crumbs->item(1, 2)->text(), QStringLiteral("P2"));
        QCOMPARE(crumbs->item(1, 4)->text(), QStringLiteral("Kiwi"));
        // the selected appearance is the one under P1; the other stays clickable
        QVERIFY(static_cast<CrumbItem *>(crumbs->item(0, 4))->selectedSpot);
        QVERIFY(!static_cast<CrumbItem *>(crumbs->item(1, 4))->selectedSpot);
        crumbs->changeSelection(crumbs->item(1, 2));
        QCOMPARE(t.window->treeView->treeSelection()->currentNode(), t.node("p2"));
        // several selected: no crumbs
        t.select({"a", "b"});
        crumbs->updateContents();
        QCOMPARE(crumbs->rowCount(), 0);
    }
};

QTEST_MAIN(TestTitleListView)
#include "tst_titlelistview.moc"

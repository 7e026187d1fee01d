/*
 * Drives the category, clone, sort, numbering and type-copy commands of a document control and
 * checks the tree they leave behind. Each test writes a small JSON document into the shared test
 * environment, opens it through a main control and calls commands on the local control, mostly
 * after selecting nodes. Results are read from the node table by id and compared as child titles,
 * spot counts or the saved text. Undo and redo then have to lead back to the same states, so the
 * order of commands within one opened document matters.
 */
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QtTest>

#include "app/dialogslot.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/sortdialogs.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "modalanswer.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "processutil.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// BOOK: Title, Author, Year, No, Twice (twice No); AUTHOR: Author, Born; SHELF: Name.
// Records are "id|TYPE|field=value;field=value|child,child".
QByteArray document(const QStringList &records, const QStringList &tops)
{
    // A record needs at least an id and a type; value() reads a missing data or child part as
    // empty text, so "x1|BOOK" gives a node with neither. Field pairs are written in the order
    // given, which lets a test make two nodes with equal data in different order.
    QStringList nodes;
    for (const QString &record : records) {
        const QStringList parts = record.split('|');
        QStringList data;
        for (const QString &pair : parts.value(2).split(';', Qt::SkipEmptyParts))
            data.append(QStringLiteral("\"%1\": \"%2\"")
                            .arg(pair.section('=', 0, 0), pair.section('=', 1)));
        QStringList children;
        for (const QString &child : parts.value(3).split(',', Qt::SkipEmptyParts))
            children.append('"' + child + '"');
        nodes.append(QStringLiteral("{\"uid\": \"%1\", \"format\": \"%2\", \"data\": {%3}, "
                                    "\"children\": [%4]}")
                         .arg(parts[0], parts[1], data.join(", "), children.join(", ")));
    }
    QStringList quotedTops;
    for (const QString &top : tops)
        quotedTops.append('"' + top + '"');
    // Both lists go in with one arg call, so a percent sign in the node text isn't taken for a
    // second placeholder.
    return QStringLiteral(R"({"formats": [
        {"formatname": "BOOK", "fields": [{"fieldname": "Title", "fieldtype": "Text"},
          {"fieldname": "Author", "fieldtype": "Text"}, {"fieldname": "Year", "fieldtype": "Text"},
          {"fieldname": "No", "fieldtype": "Numbering", "format": "1"},
          {"fieldname": "Twice", "fieldtype": "Math", "eqn": "{*No*} * 2", "format": "#"}],
         "titleline": "{*Title*}", "outputlines": ["{*Title*}"]},
        {"formatname": "AUTHOR", "fields": [{"fieldname": "Author", "fieldtype": "Text"},
          {"fieldname": "Born", "fieldtype": "Text"}],
         "titleline": "{*Author*}", "outputlines": ["{*Author*}"]},
        {"formatname": "SHELF", "fields": [{"fieldname": "Name", "fieldtype": "Text"}],
         "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}],
        "nodes": [%1], "properties": {"topnodes": [%2]}})")
        .arg(nodes.join(", "), quotedTops.join(", "))
        .toUtf8();
}

// Titles in child order, so one comparison checks both which nodes are there and how they are
// arranged.
QStringList titles(const std::vector<TreeNode *> &nodes)
{
    QStringList out;
    for (const TreeNode *node : nodes)
        out.append(node->title());
    return out;
}

} // namespace

// The slots run one after another in one process and share m_env, but each opens its own file and
// its own control.
class TestCategoryCommands : public QObject
{
    Q_OBJECT

private:
    ProgramEnv m_env;

    // An open document. The control is owned here and doc is borrowed from it, so doc must not be
    // used after this object is gone. Moving the struct is fine, since the control itself stays at
    // its address.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        // Looks the id up anew at each call. An id that has left the table gives null, so callers
        // that follow the pointer must know the node is there.
        TreeNode *node(const QString &id) const { return doc->structure()->nodeDict.value(id); }
        // Selects the first spot of each node. For a clone that is just one of its places; tests
        // that need another place select the spot directly.
        void select(const QStringList &ids) const
        {
            std::vector<TreeSpot *> spots;
            for (const QString &id : ids)
                spots.push_back(node(id)->spotByNumber(0));
            doc->activeWindow()->treeView->treeSelection()->selectSpots(spots);
        }
    };

    Opened open(const QString &name, const QByteArray &text)
    {
        const QString path = m_env.root.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        // Closed before the control is made, so that the buffered text is on disk when the path is
        // read.
        file.close();
        Opened opened;
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        return opened;
    }

    // Austen has two books with Herbert's between them, so grouping by author has to gather nodes
    // that aren't neighbours, and the order after flattening differs from the order here.
    const QStringList library = {
        "s|SHELF|Name=Shelf|b1,b2,b3",
        "b1|BOOK|Title=Emma;Author=Austen;Year=1815",
        "b2|BOOK|Title=Dune;Author=Herbert;Year=1965",
        "b3|BOOK|Title=Persuasion;Author=Austen;Year=1817",
    };

private slots:
    // Qt Test runs this once before the first test, so the environment is in place before any
    // control is created.
    void initTestCase() { m_env.useInThisProcess(); }

    void addAndFlattenCategory()
    {
        // Groups the books by author, checks undo and redo of that, then flattens the grouped tree
        // that the redo restored.
        Opened t = open("category.qrrx", document(library, {"s"}));
        t.select({"s"});
        t.doc->addCategoryLevel({"Author"});
        TreeNode *shelf = t.node("s");
        // one category node per author, in order of first appearance, of a new type
        QCOMPARE(titles(shelf->childList), QStringList({"Austen", "Herbert"}));
        // The document already defines AUTHOR with an Author field. Year, which no type but BOOK
        // holds, leads to the name YEAR_TYPE in the next test.
        QCOMPARE(shelf->childList.front()->formatRef->name, QStringLiteral("AUTHOR"));
        QCOMPARE(titles(shelf->childList.front()->childList), QStringList({"Emma", "Persuasion"}));
        // Persuasion has moved one level down, so its spot must have been rebuilt under the new
        // parent.
        QVERIFY(t.node("b3")->spotByNumber(0)->isValid());
        // one undo step brings the flat list back
        t.doc->editUndo();
        QCOMPARE(titles(shelf->childList), QStringList({"Emma", "Dune", "Persuasion"}));
        t.doc->editRedo();
        QCOMPARE(titles(shelf->childList), QStringList({"Austen", "Herbert"}));

        // flattening copies the author's fields down and drops the level
        shelf->childList.front()->data.insert("Born", "1775");
        t.doc->dataFlatCategory();
        // The books stay in grouped order: Austen's two first, then Herbert's. Flattening doesn't
        // bring back Emma, Dune, Persuasion.
        QCOMPARE(titles(shelf->childList), QStringList({"Emma", "Persuasion", "Dune"}));
        QCOMPARE(t.node("b1")->data.value("Born"), QStringLiteral("1775"));
        // BOOK starts without a Born field, so the type has to gain it along with the copied
        // value.
        QVERIFY(t.node("b1")->formatRef->hasField("Born"));
        QVERIFY(t.node("b1")->spotByNumber(0)->isValid());
    }

    void newCategoryTypeNamedByField()
    {
        Opened t = open("year.qrrx", document(library, {"s"}));
        t.select({"s"});
        t.doc->addCategoryLevel({"Year"});
        const NodeFormat *type = t.node("s")->childList.front()->formatRef;
        QCOMPARE(type->name, QStringLiteral("YEAR_TYPE"));
        // Three different years make three categories. They stand in book order, with 1965 before
        // 1817, and aren't sorted.
        QCOMPARE(titles(t.node("s")->childList), QStringList({"1815", "1965", "1817"}));
    }

    void swapLevels()
    {
        // year -> month nodes; year y1 holds months m1 and m2, y2 holds m3
        const QStringList records
            = {"top|SHELF|Name=Top|y1,y2", "y1|SHELF|Name=1999|m1,m2", "y2|SHELF|Name=2000|m3",
               "m1|SHELF|Name=Jan",        "m2|SHELF|Name=Feb",        "m3|SHELF|Name=Mar"};
        Opened t = open("swap.qrrx", document(records, {"top"}));
        t.select({"top"});
        t.doc->dataSwapCategory();
        // The months move up in the order a walk through the years meets them, and each takes its
        // year as a child.
        QCOMPARE(titles(t.node("top")->childList), QStringList({"Jan", "Feb", "Mar"}));
        QCOMPARE(titles(t.node("m1")->childList), QStringList{"1999"});
        QCOMPARE(titles(t.node("m2")->childList), QStringList{"1999"});
        QCOMPARE(t.node("y1")->spotRefs.size(), 2); // a clone under both months
        // A year that kept its months would now be both below and above them.
        QVERIFY(t.node("y1")->childList.empty());
        t.doc->editUndo();
        QCOMPARE(titles(t.node("top")->childList), QStringList({"1999", "2000"}));
        // Undo also has to take away the spot that the clone gained, not just restore the child
        // lists.
        QCOMPARE(t.node("y1")->spotRefs.size(), 1);
    }

    // Every command is one undo step that gives back the document exactly,
    // and its redo gives back exactly what the command made.
    void undoRedoByteForByte_data()
    {
        // The word in this column picks the branch in the test body. A word that matches no branch
        // changes nothing and fails at the check that the text differs.
        QTest::addColumn<QString>("command");
        QTest::newRow("sort by title") << "sort-title";
        QTest::newRow("sort by key field, backward") << "sort-field";
        QTest::newRow("number the entire tree") << "number";
        QTest::newRow("add a category level") << "add-category";
        QTest::newRow("flatten a category") << "flatten";
        QTest::newRow("swap category levels") << "swap";
        QTest::newRow("clone all matched") << "clone";
        QTest::newRow("detach clones") << "detach";
    }

    void undoRedoByteForByte()
    {
        QFETCH(QString, command);
        // a shelf of books, one author with a book, and a copy of that pair
        // elsewhere whose data entries come in another order
        const QStringList records = {"s|SHELF|Name=Shelf|b1,b2,b3,a",
                                     "b1|BOOK|Title=Emma;Author=Austen;Year=1815",
                                     "b2|BOOK|Title=Dune;Author=Herbert",
                                     "b3|BOOK|Title=Persuasion;Author=Austen",
                                     "a|AUTHOR|Author=Austen;Born=1775|a1",
                                     "a1|BOOK|Title=Emma;Year=1815",
                                     "o|SHELF|Name=Other|c",
                                     "c|AUTHOR|Born=1775;Author=Austen|c1",
                                     "c1|BOOK|Year=1815;Title=Emma"};
        // The copy's entries, Born before Author, must still match for cloning. Undo then has to
        // restore that order too, because the comparison is of saved bytes.
        Opened t = open("bytes.qrrx", document(records, {"s", "o"}));
        // With the shelf selected, the sort of children and the category commands act on its three
        // books and the author.
        t.select({"s"});
        // Reads the structure at each call, so the same lambda gives the text before the command,
        // after it, and after undo and redo.
        const auto text
            = [&t] { return DocumentFile::toText(*t.doc->structure(), t.doc->extras(), 0); };
        const QByteArray before = text();
        // Counted rather than taken as zero, so that the later check measures just what the
        // command adds.
        const int steps = t.doc->structure()->undoList->size();
        if (command == "sort-title")
            t.doc->sortNodes(TreeLocalControl::SortWhat::SelectChildren,
                             TreeLocalControl::SortMethod::TitleSort, true);
        else if (command == "sort-field")
            t.doc->sortNodes(TreeLocalControl::SortWhat::EntireTree,
                             TreeLocalControl::SortMethod::FieldSort, false);
        else if (command == "number")
            t.doc->updateNumbering(TreeLocalControl::NumberingScope::EntireTree, true,
                                   TreeLocalControl::NumberingNoField::ReserveNoField);
        else if (command == "add-category")
            t.doc->addCategoryLevel({"Author"});
        else if (command == "flatten")
            t.doc->dataFlatCategory();
        else if (command == "swap")
            t.doc->dataSwapCategory();
        else if (command == "clone")
            QCOMPARE(t.doc->cloneMatchedNodes(), 1); // c and a, the siblings' parents differ
        else if (command == "detach") {
            // Detaching needs a clone to work on, so this branch first merges c into a and then
            // takes that state as its starting point.
            QCOMPARE(t.doc->cloneMatchedNodes(), 1);
            // Number 1 is the second place of the node, the one that was added by cloning.
            TreeSpot *second = t.node("a")->spotByNumber(1);
            QVERIFY(second);
            t.doc->activeWindow()->treeView->treeSelection()->selectSpots({second});
            // Drops the clone step, so that a list size of 1 below proves that detaching is
            // exactly one step.
            t.doc->structure()->undoList->clearList();
            const QByteArray cloned = text();
            t.doc->dataDetachClones();
            const QByteArray detached = text();
            QVERIFY(detached != cloned);
            QCOMPARE(t.doc->structure()->undoList->size(), 1);
            t.doc->editUndo();
            QCOMPARE(text(), cloned);
            t.doc->editRedo();
            QCOMPARE(text(), detached);
            // Leaves before the common checks: one undo here returns to the cloned text, not to
            // the text before cloning.
            return;
        }
        const QByteArray after = text();
        // Without this, a command that did nothing could pass the undo and redo comparisons.
        QVERIFY(after != before);
        QCOMPARE(t.doc->structure()->undoList->size(), steps + 1);
        t.doc->editUndo();
        QCOMPARE(text(), before);
        t.doc->editRedo();
        QCOMPARE(text(), after);
    }

    void swapRefusedWhereANodeWouldHoldItself()
    {
        // m is both a month of the year and, through a clone, a year itself
        const QStringList records
            = {"top|SHELF|Name=Top|y,m", "y|SHELF|Name=1999|m", "m|SHELF|Name=Jan"};
        Opened t = open("loop.qrrx", document(records, {"top"}));
        t.select({"top"});
        const QByteArray before = DocumentFile::toText(*t.doc->structure(), t.doc->extras(), 0);
        // Set up ahead of the command, so that it is there to answer the message and keep its
        // text.
        BoxAnswer box(QMessageBox::Ok);
        t.doc->dataSwapCategory();
        QCOMPARE(box.texts, QStringList{"Cannot swap these levels: a node would hold itself"});
        // The refusal has to come before any change; a half-swapped tree would show in the saved
        // text.
        QCOMPARE(DocumentFile::toText(*t.doc->structure(), t.doc->extras(), 0), before);
    }

    void cloneMatchesThenDetach()
    {
        // two identical branches under different parents, and identical siblings
        const QStringList records = {"p1|SHELF|Name=One|a,x1,x2", "p2|SHELF|Name=Two|b",
                                     "a|AUTHOR|Author=Austen|a1", "a1|BOOK|Title=Emma",
                                     "b|AUTHOR|Author=Austen|b1", "b1|BOOK|Title=Emma",
                                     "x1|BOOK|Title=Same",        "x2|BOOK|Title=Same"};
        Opened t = open("clones.qrrx", document(records, {"p1", "p2"}));
        // One match is counted for the whole branch, although both the author and the book below
        // it are merged.
        QCOMPARE(t.doc->cloneMatchedNodes(), 1);
        TreeNode *author = t.node("p1")->childList.front();
        QCOMPARE(t.node("p2")->childList.front(), author);
        QCOMPARE(author->spotRefs.size(), 2);
        // Eight records were opened; one author and one book are gone, which leaves six.
        QCOMPARE(t.doc->structure()->nodeDict.size(), 6); // the merged-away pair left
        // siblings under one parent stay apart
        QVERIFY(t.node("x1") && t.node("x2"));
        // A second run finds nothing left to merge, which also confirms that x1 and x2 don't count
        // as a match.
        QCOMPARE(t.doc->cloneMatchedNodes(), 0);

        // detaching the clone under Two makes two independent nodes again
        t.doc->activeWindow()->treeView->treeSelection()->selectSpots(
            {author->spotRefs[1]->parentSpot->nodeRef == t.node("p2") ? author->spotRefs[1]
                                                                      : author->spotRefs[0]});
        // The selected spot is the one whose parent is Two, found by looking, so the test doesn't
        // rely on the order of spotRefs.
        t.doc->dataDetachClones();
        TreeNode *first = t.node("p1")->childList.front();
        TreeNode *second = t.node("p2")->childList.front();
        QVERIFY(first != second);
        QCOMPARE(first->spotRefs.size(), 1);
        QCOMPARE(second->spotRefs.size(), 1);
        QCOMPARE(first->data, second->data);
        // The child must be copied as well; a shared book would still tie the two branches
        // together.
        QVERIFY(first->childList.front() != second->childList.front());
        QCOMPARE(second->childList.front()->title(), QStringLiteral("Emma"));
        t.doc->editUndo();
        // The same node object is under both parents again, not merely one with equal data.
        QCOMPARE(t.node("p1")->childList.front(), t.node("p2")->childList.front());
    }

    void copyTypes()
    {
        Opened t = open("target.qrrx", document(library, {"s"}));
        // a file with a new type and a different BOOK
        const QString other = m_env.root.filePath("typesé.qrrx");
        // The file name has a non-ASCII letter, so the path must come through the file code
        // unchanged.
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // This BOOK has the field Other and no Title, so a look at Title later tells which of the
        // two definitions was kept.
        file.write(R"({"formats": [{"formatname": "MAGAZINE", "fields": [
            {"fieldname": "Issue", "fieldtype": "Number"}], "titleline": "{*Issue*}",
            "outputlines": ["{*Issue*}"]}, {"formatname": "BOOK", "fields": [
            {"fieldname": "Other", "fieldtype": "Text"}], "titleline": "{*Other*}",
            "outputlines": []}], "nodes": [], "properties": {"topnodes": []}})");
        file.close();
        QVERIFY(t.doc->copyTypesFromFile(other));
        const TreeFormats &formats = *t.doc->structure()->treeFormats;
        QVERIFY(formats.formatByName("MAGAZINE"));
        QVERIFY(formats.formatByName("BOOK")->hasField("Title")); // the present one stays
        t.doc->editUndo();
        // Asks the structure again instead of using the reference above, which would be stale if
        // undo puts another formats object in place.
        QVERIFY(!t.doc->structure()->treeFormats->formatByName("MAGAZINE"));
        // an unreadable file warns and changes nothing
        BoxAnswer box(QMessageBox::Ok);
        QVERIFY(!t.doc->copyTypesFromFile(m_env.root.filePath("missing.qrrx")));
        QCOMPARE(box.texts, QStringList{"Error - could not read file missing.qrrx"});

        // equations that read each other in a circle are refused before anything changes
        const QString circle = m_env.root.filePath("circle.qrrx");
        QFile circleFile(circle);
        QVERIFY(circleFile.open(QIODevice::WriteOnly));
        // A reads B and B reads A, the smallest circle two fields can make.
        circleFile.write(R"({"formats": [{"formatname": "LOOP", "fields": [
            {"fieldname": "A", "fieldtype": "Math", "eqn": "{*B*} + 1"},
            {"fieldname": "B", "fieldtype": "Math", "eqn": "{*A*} + 1"}],
            "titleline": "{*A*}", "outputlines": []}],
            "nodes": [], "properties": {"topnodes": []}})");
        circleFile.close();
        const QByteArray before = DocumentFile::toText(*t.doc->structure(), t.doc->extras(), 0);
        const int steps = t.doc->structure()->undoList->size();
        // Removes the message about the missing file, so that the next comparison sees just the
        // one this copy adds.
        box.texts.clear();
        QVERIFY(!t.doc->copyTypesFromFile(circle));
        QCOMPARE(box.texts, QStringList{"Error - circular reference in math field equations"});
        QCOMPARE(DocumentFile::toText(*t.doc->structure(), t.doc->extras(), 0), before);
        // A refused copy must not leave an empty undo step behind.
        QCOMPARE(t.doc->structure()->undoList->size(), steps);
    }

    void sortAndNumberThroughTheControl()
    {
        Opened t = open("sort.qrrx", document(library, {"s"}));
        t.select({"s"});
        // The last argument true sorts forward: Emma, Dune, Persuasion becomes Dune, Emma,
        // Persuasion.
        t.doc->sortNodes(TreeLocalControl::SortWhat::SelectChildren,
                         TreeLocalControl::SortMethod::TitleSort, true);
        QCOMPARE(titles(t.node("s")->childList), QStringList({"Dune", "Emma", "Persuasion"}));
        t.doc->editUndo();
        QCOMPARE(titles(t.node("s")->childList), QStringList({"Emma", "Dune", "Persuasion"}));
        QVERIFY(t.doc->updateNumbering(TreeLocalControl::NumberingScope::EntireTree, true,
                                       TreeLocalControl::NumberingNoField::IgnoreNoField));
        // the shelf has no numbering field: its books number from 1 at its level
        QCOMPARE(t.node("b1")->data.value("No"), QStringLiteral("1"));
        // Persuasion is the third child, so it gets 3, and Twice, whose equation is No times 2,
        // gets 6.
        QCOMPARE(t.node("b3")->data.value("No"), QStringLiteral("3"));
        // an equation reads the numbers
        QCOMPARE(t.node("b3")->data.value("Twice"), QStringLiteral("6"));
        t.doc->editUndo();
        QVERIFY(t.node("b1")->data.value("No").isEmpty());
        // The calculated value has to go with the number it was read from, although the undo step
        // began as a numbering command.
        QVERIFY(t.node("b3")->data.value("Twice").isEmpty());

        // the dialog, with its scope rules
        t.select({"b1"});
        t.control->allActions().value("DataSortNodes")->trigger();
        // The dialog is fetched under the same key as the action; the cast gives null if the slot
        // holds another kind of dialog.
        auto *sort = qobject_cast<SortDialog *>(t.control->dialogSlot("DataSortNodes")->dialog());
        QVERIFY(sort && sort->isVisible());
        QVERIFY(!sort->whatGroup()->button(1)->isEnabled()); // b1 has no children
        QVERIFY(sort->whatGroup()->button(3)->isEnabled());  // but siblings
        sort->whatGroup()->button(3)->setChecked(true);
        sort->methodGroup()->button(1)->setChecked(true);
        sort->directionGroup()->button(1)->setChecked(true);
        // Calls the dialog's own sort with the buttons as set. Persuasion, Emma, Dune is neither
        // the stored order nor its reverse, so only a descending title sort gives it.
        sort->sortNodes();
        QCOMPARE(titles(t.node("s")->childList), QStringList({"Persuasion", "Emma", "Dune"}));
    }
};

// Creates a QApplication, which the views, dialogs and message boxes need.
QTEST_MAIN(TestCategoryCommands)
#include "tst_categorycommands.moc"

/*
 * Checks tree editing end to end: a small document is built from short node descriptions, edited
 * through a list of spots, and compared as serialised text before the edit, after it, after undo
 * and after redo. Doc bundles a structure with linked undo and redo lists and a Host that plays
 * the user interface, while runEdit turns an operation name from a data table into the matching
 * call. Undo runs on the undo list, and redo is the same undo() call on the redo list. Clipboard
 * contents have to be taken before the edit that pastes them. Equation results are checked by
 * comparing the partial recalculation with a complete one.
 */
#include <QtTest>

#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/documentfile.h"
#include "model/treespotlist.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "testutil.h"

namespace {

// Stands in for a document control: a selection and a modified flag.
struct Host : UndoHost
{
    // Tests fill this before an edit so that the undo entry has a selection to remember, and clear
    // it afterwards to see undo bring it back.
    std::vector<TreeSpot *> selection;
    bool modified = false;
    std::vector<TreeSpot *> undoSelection() const override { return selection; }
    void restoreUndoSelection(const std::vector<TreeSpot *> &spots) override { selection = spots; }
    bool undoModified() const override { return modified; }
    void setUndoModified(bool value) override { modified = value; }
};

// a: A(a1, a2(x)), b: B(x), c, d — x is cloned under a2 and b
const QStringList nodes{"a:A:a1,a2", "a1:A1", "a2:A2:x", "x:X:x1", "x1:X1", "b:B:x", "c:C", "d:D"};

// One document under test. The undo lists are given the address of this object's own host, so a
// Doc has to stay where it was constructed.
struct Doc
{
    std::unique_ptr<TreeStructure> structure;
    Host host;
    Doc(const QByteArray &text = makeDocument(nodes, {"a", "b", "c", "d"}))
    {
        structure = DocumentFile::readBytes(text).structure;
        // Five levels is a number undoLevelsAndSkipSame counts on: its sixth entry has to push out
        // the first.
        structure->undoList = std::make_unique<UndoRedoList>(structure.get(), &host, 5);
        structure->redoList = std::make_unique<UndoRedoList>(structure.get(), &host, 5);
        // Each list needs the other as its counterpart: undoing an entry of one leaves the reverse
        // entry in the other. Without the link, redoList->undo() would find nothing to redo.
        structure->undoList->setAltList(structure->redoList.get());
        structure->redoList->setAltList(structure->undoList.get());
    }
    UndoRedoList &undo() { return *structure->undoList; }
    // Uses the same arguments as fullyRecalculated, so that the two texts can be compared byte for
    // byte.
    QByteArray text() const { return DocumentFile::toText(*structure, DocumentExtras(), 0); }
    // every spot of the tree by id and position, and the dictionary's size
    QStringList spots() const
    {
        // A cloned node gives one entry for each of its places, so x is listed twice in the
        // default tree. Text alone can't show whether the spots were kept in step with the child
        // lists, which is why tests compare this list as well.
        QStringList ids;
        for (TreeSpot *spot : structure->structSpot()->spotDescendantOnlyGen()) {
            QStringList key;
            for (int i : spot->sortKey())
                key.append(QString::number(i));
            ids.append(spot->nodeRef->uId + QLatin1Char('@') + key.join(QLatin1Char('.')));
            if (!spot->isValid())
                ids.append(QStringLiteral("INVALID"));
            // The markers are extra entries in the list, so a test can look for them with
            // contains() and a comparison with an earlier list fails on them too.
            if (spot->nodeRef->spotRefs.size() != int(spot->nodeRef->sortedSpots().size()))
                ids.append(QStringLiteral("BADREFS"));
        }
        // The count reveals a node that stayed in the dictionary although no place in the tree
        // leads to it any more, which the walk above can't notice.
        ids.append(QStringLiteral("dict=%1").arg(structure->nodeDict.size()));
        return ids;
    }
    // The id has to exist, because an unknown one gives a null node that is dereferenced at once.
    // The number n counts a clone's places from zero.
    TreeSpot *spot(const QString &id, int n = 0) const
    {
        return structure->nodeDict.value(id)->spotByNumber(n);
    }
    TreeSpotList list(const QStringList &ids) const
    {
        // An id may carry a place number after a hash sign: "x#1" splits into "x" and "1" and
        // picks the second place of x, while plain "x" means place 0. An empty list of ids gives
        // an empty selection.
        std::vector<TreeSpot *> spots;
        for (const QString &id : ids) {
            const QStringList parts = id.split(QLatin1Char('#'));
            spots.push_back(spot(parts[0], parts.size() > 1 ? parts[1].toInt() : 0));
        }
        return TreeSpotList(spots);
    }
    // titles with their children in parentheses, top nodes separated by blanks
    QString outline() const
    {
        // The default tree reads "A(A1,A2(X(X1))) B(X(X1)) C D". A clone is written out in full
        // under each parent, so an edit inside it has to show at both places.
        QStringList tops;
        for (const TreeNode *top : structure->childList)
            tops.append(outlineOf(top));
        return tops.join(QLatin1Char(' '));
    }
    static QString outlineOf(const TreeNode *node)
    {
        QStringList inner;
        for (const TreeNode *child : node->childList)
            inner.append(outlineOf(child));
        return node->title()
               + (inner.isEmpty() ? QString()
                                  : QLatin1Char('(') + inner.join(',') + QLatin1Char(')'));
    }
    // With no id the structure itself is the parent, as its child list holds the top nodes.
    // Otherwise the id has to be in the dictionary.
    QStringList titles(const QString &parentId = QString()) const
    {
        TreeNode *parent = parentId.isEmpty() ? static_cast<TreeNode *>(structure.get())
                                              : structure->nodeDict.value(parentId);
        QStringList result;
        for (TreeNode *child : parent->childList)
            result.append(child->title());
        return result;
    }
};

// Node descriptions of a parent with count children c0, c1, ...
QStringList withChildren(const QString &parent, int count)
{
    // For "p" and 2 the result is "p:P:c0,c1", "c0:c0", "c1:c1". The children's titles equal their
    // ids, so an expected outline can be joined directly from ids().
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("c%1").arg(i));
    QStringList nodes{parent + QLatin1Char(':') + parent.toUpper() + QLatin1Char(':')
                      + names.join(QLatin1Char(','))};
    // qAsConst keeps the loop from detaching the shared list, which a range-for over a non-const
    // Qt container may do.
    for (const QString &name : qAsConst(names))
        nodes.append(name + QLatin1Char(':') + name);
    return nodes;
}

// Both ends are included: ids(5, 7) gives c5, c6, c7 and ids(0, 0) just c0. If from is greater
// than to, the list is empty.
QStringList ids(int from, int to)
{
    QStringList result;
    for (int i = from; i <= to; ++i)
        result.append(QStringLiteral("c%1").arg(i));
    return result;
}

// Performs the named edit and tells whether it reported success, which means a non-empty list of
// spots, a non-null next selection or true, depending on the call. The clipboard is read by the
// paste operations alone. The trailing flag picks the direction: true stands for before, up or
// first.
bool runEdit(Doc &doc, const QString &operation, const TreeSpotList &spots, const QByteArray &clip)
{
    TreeStructure &s = *doc.structure;
    if (operation == QLatin1String("addChild"))
        return !spots.addChild(s, doc.undo()).empty();
    if (operation == QLatin1String("insertBefore"))
        return !spots.insertSibling(s, doc.undo(), true).empty();
    if (operation == QLatin1String("insertAfter"))
        return !spots.insertSibling(s, doc.undo(), false).empty();
    if (operation == QLatin1String("delete"))
        return spots.deleteSpots(s, doc.undo()) != nullptr;
    if (operation == QLatin1String("indent"))
        return !spots.indent(s, doc.undo()).empty();
    if (operation == QLatin1String("unindent"))
        return !spots.unindent(s, doc.undo()).empty();
    if (operation == QLatin1String("moveUp"))
        return !spots.move(s, doc.undo(), true).empty();
    if (operation == QLatin1String("moveDown"))
        return !spots.move(s, doc.undo(), false).empty();
    if (operation == QLatin1String("moveFirst"))
        return !spots.moveToEnd(s, doc.undo(), true).empty();
    if (operation == QLatin1String("moveLast"))
        return !spots.moveToEnd(s, doc.undo(), false).empty();
    if (operation == QLatin1String("pasteChild"))
        return spots.pasteChild(s, doc.undo(), clip);
    if (operation == QLatin1String("pasteBefore"))
        return spots.pasteSibling(s, doc.undo(), clip, true);
    if (operation == QLatin1String("pasteCloneChild"))
        return spots.pasteCloneChild(s, doc.undo(), clip);
    if (operation == QLatin1String("pasteCloneAfter"))
        return spots.pasteCloneSibling(s, doc.undo(), clip, false);
    // A misspelt name in a data row ends here, and the false result fails the caller's QVERIFY
    // instead of letting the row pass without an edit.
    qWarning("unknown operation");
    return false;
}

// The selection is widened to whole branches first, so copying a2 also takes x and x1 along.
QByteArray copyOf(Doc &doc, const QStringList &ids)
{
    return clipboardDocument(*doc.structure, doc.list(ids).branchSpots().relatedNodes());
}

// The tree of `nodes` in one type whose equations read children, the parent,
// the root, the child count and the node itself.
QByteArray mathDocument()
{
    // Totals flow up from the children while Depth flows down from the parent, so neither a
    // top-down nor a bottom-up pass alone gives right values. Share also stands before Total
    // although it reads it, so the listed order of the fields is not the order of calculation.
    QByteArray text = R"({"formats": [{"formatname": "M", "fields": [
        {"fieldname": "Name", "fieldtype": "Text"},
        {"fieldname": "Amount", "fieldtype": "Number"},
        {"fieldname": "Share", "fieldtype": "Math", "eqn": "{*Total*} * 2"},
        {"fieldname": "Total", "fieldtype": "Math", "eqn": "sum({*&Total*}) + {*Amount*}"},
        {"fieldname": "Depth", "fieldtype": "Math", "eqn": "{**Depth*} + 1"},
        {"fieldname": "Count", "fieldtype": "Math", "eqn": "{*#Name*} * 100 + {*$Amount*}"}],
        "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}], "nodes": [)";
    QStringList records;
    // Amounts are multiples of 7 in the order of nodes, so each node has its own: a 7, a1 14, a2
    // 21, x 28, x1 35, b 42. Total is then 35 for x1, 63 for x, 84 for a2 and 105 for a, which is
    // 7 + 14 + 84.
    int amount = 1;
    for (const QString &entry : nodes) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        QStringList children;
        if (parts.size() > 2)
            for (const QString &child : parts[2].split(QLatin1Char(','), Qt::SkipEmptyParts))
                children.append(QLatin1Char('"') + child + QLatin1Char('"'));
        // Passing the four strings to one arg() call replaces all markers in a single pass, so a
        // percent sign followed by a digit inside a value would not be taken for another marker.
        records.append(QStringLiteral(R"({"uid": "%1", "format": "M", "data": {"Name": "%2",
            "Amount": "%3"}, "children": [%4]})")
                           .arg(parts[0], parts[1], QString::number(amount++ * 7),
                                children.join(QLatin1Char(','))));
    }
    text += records.join(QLatin1Char(',')).toUtf8();
    return text + R"(], "properties": {"topnodes": ["a", "b", "c", "d"]}})";
}

// The document's text after recalculating everything from scratch.
QByteArray fullyRecalculated(const QByteArray &text)
{
    // Works on a separate structure parsed from the text, so the document being tested keeps its
    // own values and its own record of what changed. The text has to be loadable, as the structure
    // is used without a check.
    std::unique_ptr<TreeStructure> copy = DocumentFile::readBytes(text).structure;
    copy->updateAllMathFields();
    return DocumentFile::toText(*copy, DocumentExtras(), 0);
}

} // namespace

// Qt Test calls each private slot as a test, except that a slot ending in _data only supplies the
// rows for the slot of the same name. Tests build their own Doc, so rows don't depend on each
// other.
class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    // These rows serve two tests, the one for exact undo and the one for equations, so a new row
    // has to work with both documents. The operation must be a name that runEdit knows, and an
    // empty "copied" column means that no clipboard is made.
    void everyEditIsReversible_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QStringList>("copied");
        QTest::newRow("add child") << "addChild" << QStringList{"a2"} << QStringList();
        QTest::newRow("add child to clone") << "addChild" << QStringList{"x"} << QStringList();
        // With nothing selected, adding a child works on the top level.
        QTest::newRow("add top node") << "addChild" << QStringList() << QStringList();
        QTest::newRow("insert before") << "insertBefore" << QStringList{"a1", "c"} << QStringList();
        QTest::newRow("insert after clone") << "insertAfter" << QStringList{"x#1"} << QStringList();
        // Node a takes a2 and with it one place of x, but x also hangs under b. The node therefore
        // has to survive with one spot fewer, and undo has to give that spot back.
        QTest::newRow("delete branch with clone") << "delete" << QStringList{"a"} << QStringList();
        QTest::newRow("delete one appearance") << "delete" << QStringList{"x"} << QStringList();
        // Indenting puts b under its previous sibling a, so both places of x end up inside the
        // same top branch.
        QTest::newRow("indent clone") << "indent" << QStringList{"b"} << QStringList();
        QTest::newRow("indent run") << "indent" << QStringList{"b", "c"} << QStringList();
        QTest::newRow("unindent") << "unindent" << QStringList{"a1", "a2"} << QStringList();
        QTest::newRow("unindent clone") << "unindent" << QStringList{"x#1"} << QStringList();
        QTest::newRow("move up") << "moveUp" << QStringList{"c", "d"} << QStringList();
        QTest::newRow("move down") << "moveDown" << QStringList{"a", "b"} << QStringList();
        QTest::newRow("move first") << "moveFirst" << QStringList{"c", "d"} << QStringList();
        QTest::newRow("move last") << "moveLast" << QStringList{"a", "b"} << QStringList();
        QTest::newRow("paste child") << "pasteChild" << QStringList{"c", "d"} << QStringList{"a"};
        QTest::newRow("paste sibling")
            << "pasteBefore" << QStringList{"a1"} << QStringList{"b", "c"};
        QTest::newRow("paste clone child")
            << "pasteCloneChild" << QStringList{"c"} << QStringList{"a2"};
        QTest::newRow("paste clone after")
            << "pasteCloneAfter" << QStringList{"d"} << QStringList{"a1", "a2"};
    }

    // After each edit, and after its undo and redo, recalculating around the
    // change gives exactly the values of recalculating everything.
    void editsRecalculateMathAroundThem_data() { everyEditIsReversible_data(); }

    void editsRecalculateMathAroundThem()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, selection);
        QFETCH(QStringList, copied);
        // The start has to be fully calculated already. Otherwise undo could not lead back to the
        // same text, because the partial update would fill in values that were missing at first.
        Doc doc(fullyRecalculated(mathDocument()));
        const QByteArray start = doc.text();
        // Guards against an empty success: if no Total had been written, the comparisons below
        // would hold without any equation having run.
        QVERIFY(start.contains("\"Total\": \""));
        const QByteArray clip = copied.isEmpty() ? QByteArray() : copyOf(doc, copied);
        QVERIFY(runEdit(doc, operation, doc.list(selection), clip));
        doc.structure->updateChangedMathFields();
        const QByteArray after = doc.text();
        // The text is parsed and calculated anew, so a stale value left by the partial update
        // shows up as a difference.
        QCOMPARE(after, fullyRecalculated(after));
        // Undo and redo change the tree too, so each needs its own update before the text is
        // compared.
        doc.undo().undo();
        doc.structure->updateChangedMathFields();
        QCOMPARE(doc.text(), start);
        doc.structure->redoList->undo();
        doc.structure->updateChangedMathFields();
        QCOMPARE(doc.text(), after);
    }

    // A data change seen through its undo entry: everything that reads the
    // node is recalculated — the parents of a clone, the readers of a top
    // node's fields through root references — before and after undo.
    void dataChangesRecalculateTheirReaders_data()
    {
        // The rows differ in the path a change takes. Setting the Amount of x1 from 35 to 1000
        // lifts the Total of x from 63 to 1028. Through the clone this reaches both top nodes: a2
        // becomes 1049, and a and b both come to 1070.
        QTest::addColumn<QString>("id");
        QTest::newRow("top node read by root references") << "a";
        QTest::newRow("clone under two parents") << "x";
        QTest::newRow("child of a clone") << "x1";
    }

    void dataChangesRecalculateTheirReaders()
    {
        QFETCH(QString, id);
        Doc doc(fullyRecalculated(mathDocument()));
        const QByteArray start = doc.text();
        TreeNode *node = doc.structure->nodeDict.value(id);
        // The entry has to be recorded before the data is written, since it keeps the old values
        // for undo.
        DataUndo::record(doc.undo(), {node});
        node->data.insert(QStringLiteral("Amount"), QStringLiteral("1000"));
        doc.structure->updateChangedMathFields();
        const QByteArray after = doc.text();
        // Makes sure that the change had an effect, as two unchanged texts would also agree with
        // each other.
        QVERIFY(after != start);
        QCOMPARE(after, fullyRecalculated(after));
        doc.undo().undo();
        doc.structure->updateChangedMathFields();
        QCOMPARE(doc.text(), start);
    }

    void everyEditIsReversible()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, selection);
        QFETCH(QStringList, copied);
        Doc doc;
        const QByteArray clip = copied.isEmpty() ? QByteArray() : copyOf(doc, copied);
        const QByteArray before = doc.text();
        const QStringList spotsBefore = doc.spots();
        // Set ahead of the edit, because the undo entry made during the edit is what remembers the
        // selection.
        doc.host.selection = doc.list(selection);
        QVERIFY(runEdit(doc, operation, doc.list(selection), clip));
        const QByteArray after = doc.text();
        const QStringList spotsAfter = doc.spots();
        QVERIFY(after != before);
        QVERIFY(!spotsAfter.contains(QStringLiteral("INVALID")));
        QVERIFY(!spotsAfter.contains(QStringLiteral("BADREFS")));
        // Puts the host into a state that differs from the one before the edit, so that the checks
        // after undo prove that flag and selection were really restored and not just left alone.
        doc.host.modified = true;
        doc.host.selection.clear();

        doc.undo().undo();
        QCOMPARE(doc.text(), before);
        QCOMPARE(doc.spots(), spotsBefore);
        QVERIFY(!doc.host.modified);
        QCOMPARE(doc.host.selection.size(), std::size_t(selection.size()));
        // An empty undo list and a single redo entry show that the whole edit counts as one step,
        // however many nodes it touched.
        QVERIFY(doc.undo().isEmpty());
        QCOMPARE(doc.structure->redoList->size(), 1);

        doc.structure->redoList->undo();
        QCOMPARE(doc.text(), after);
        QCOMPARE(doc.spots(), spotsAfter);
        // The modified flag was true when undo ran, and redo has to bring that state back rather
        // than leave the false that undo had set.
        QVERIFY(doc.host.modified);
    }

    // Many siblings, nested selections and clones around them: the result is
    // that of editing the spots one by one in tree order, and undo and redo
    // give back both states exactly.
    void editsAmongManySiblings_data()
    {
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("tops");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("expected");
        const QStringList small{"p:P:1,2,3,4", "1:1", "2:2", "3:3", "4:4"};
        const QStringList nested{"p:P:1,2,3", "1:1", "2:2:21,22", "21:21", "22:22", "3:3"};
        const QStringList clonedParent{"a:A:p", "b:B:p", "p:P:1,2,3", "1:1", "2:2", "3:3"};
        // p with children c0 .. c39 under g, with an empty sibling q
        const QStringList many = QStringList{"g:G:p,q", "q:Q"} + withChildren("p", 40);
        auto c = [](int from, int to) { return ids(from, to); };
        // Node 1 has no sibling before it and stays. Nodes 2 and 3 then both go under 1, not 3
        // under 2.
        QTest::newRow("indent leading run")
            << small << QStringList{"p"} << "indent" << QStringList{"1", "2", "3"} << "P(1(2,3),4)";
        // Once 2 has gone under 1, the sibling before 3 is 1, so 3 follows 2 there. Node 22
        // separately goes under 21 inside the moved branch.
        QTest::newRow("indent nested selection")
            << nested << QStringList{"p"} << "indent" << QStringList{"2", "22", "3"}
            << "P(1(2(21(22)),3))";
        // Node 1 has a single child list shared by its two places, so 2 appears under Q as well
        // and gains a second spot.
        QTest::newRow("indent under cloned sibling")
            << QStringList{"p:P:1,2", "1:1", "2:2", "q:Q:1"} << QStringList{"p", "q"} << "indent"
            << QStringList{"2"} << "P(1(2)) Q(1(2))";
        // The unselected c20 splits the selection into two runs: c0 takes c1 to c19, and c20 takes
        // c21 to c39.
        QTest::newRow("indent many around one that stays")
            << many << QStringList{"g"} << "indent" << c(0, 19) + c(21, 39)
            << "G(P(c0(" + c(1, 19).join(',') + "),c20(" + c(21, 39).join(',') + ")),Q)";
        // The inner node has to go first: 11 moves out behind 1 and is still inside P, then 1
        // moves out behind P. The other way round 11 would end up at the top level.
        QTest::newRow("unindent nested selection")
            << QStringList{"p:P:1,2", "1:1:11,12", "11:11", "12:12", "2:2"} << QStringList{"p"}
            << "unindent" << QStringList{"1", "11"} << "P(11,2) 1(12)";
        QTest::newRow("unindent from two parents")
            << QStringList{"g:G:p,q", "p:P:1", "1:1", "q:Q:2", "2:2"} << QStringList{"g"}
            << "unindent" << QStringList{"1", "2"} << "G(P,1,Q,2)";
        QTest::newRow("unindent some of many")
            << many << QStringList{"g"} << "unindent" << c(5, 9) + c(30, 30)
            << "G(P(" + (c(0, 4) + c(10, 29) + c(31, 39)).join(',') + ")," + c(5, 9).join(',')
                   + ",c30,Q)";
        // Each run passes just the one unselected sibling before it, so c0 lands behind c19 and
        // c20 behind c39, while the order within a run stays the same.
        QTest::newRow("move up many")
            << many << QStringList{"g"} << "moveUp" << c(1, 19) + c(21, 39)
            << "G(P(" + (c(1, 19) + c(0, 0) + c(21, 39) + c(20, 20)).join(',') + "),Q)";
        QTest::newRow("move down many")
            << many << QStringList{"g"} << "moveDown" << c(0, 19) + c(21, 38)
            << "G(P(" + (c(20, 20) + c(0, 19) + c(39, 39) + c(21, 38)).join(',') + "),Q)";
        QTest::newRow("move first many")
            << many << QStringList{"g"} << "moveFirst" << c(10, 12) + c(30, 30)
            << "G(P(" + (c(10, 12) + c(30, 30) + c(0, 9) + c(13, 29) + c(31, 39)).join(',')
                   + "),Q)";
        // The two spots belong to one node in one child list, so the node must be moved once and
        // the result shows at both places.
        QTest::newRow("move first, one node at both places of a cloned parent")
            << clonedParent << QStringList{"a", "b"} << "moveFirst" << QStringList{"3", "3#1"}
            << "A(P(3,1,2)) B(P(3,1,2))";
        // The spots come from different places of P but refer to the same child list. Nodes 1 and
        // 2 go behind 3 together and keep their order.
        QTest::newRow("move last from both places of a cloned parent")
            << clonedParent << QStringList{"a", "b"} << "moveLast" << QStringList{"1", "2#1"}
            << "A(P(3,1,2)) B(P(3,1,2))";
        // The patterns look at the last digit of the id, so the odd children are deleted and the
        // even ones remain.
        QTest::newRow("delete every other of many")
            << many << QStringList{"g"} << "delete"
            << c(0, 39).filter(QRegularExpression("[13579]$"))
            << "G(P(" + c(0, 39).filter(QRegularExpression("[02468]$")).join(',') + "),Q)";
    }

    void editsAmongManySiblings()
    {
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, tops);
        QFETCH(QString, operation);
        QFETCH(QStringList, selection);
        QFETCH(QString, expected);
        Doc doc(makeDocument(nodes, tops));
        const QByteArray before = doc.text();
        const QStringList spotsBefore = doc.spots();
        QVERIFY(runEdit(doc, operation, doc.list(selection), QByteArray()));
        // The outline is compared with a result written by hand, since undo and redo could agree
        // with each other even if the edit itself were wrong.
        QCOMPARE(doc.outline(), expected);
        const QByteArray after = doc.text();
        const QStringList spotsAfter = doc.spots();
        QVERIFY(!spotsAfter.contains(QStringLiteral("INVALID")));
        QVERIFY(!spotsAfter.contains(QStringLiteral("BADREFS")));
        doc.undo().undo();
        QCOMPARE(doc.text(), before);
        QCOMPARE(doc.spots(), spotsBefore);
        doc.structure->redoList->undo();
        QCOMPARE(doc.text(), after);
        QCOMPARE(doc.spots(), spotsAfter);
    }

    // ChildPositions has to give the same answers as the spots' own methods, for p with its 40
    // children as well as for the short lists around it.
    void childPositionsAnswerLikeTheSpots()
    {
        // a long list is looked up through its map, a short one searched
        Doc doc(
            makeDocument(QStringList{"g:G:p,q", "q:Q:x", "x:X"} + withChildren("p", 40), {"g"}));
        ChildPositions positions;
        for (TreeSpot *spot : doc.structure->structSpot()->spotDescendantGen()) {
            QCOMPARE(positions.row(spot), spot->row());
            QCOMPARE(positions.prevSiblingSpot(spot), spot->prevSiblingSpot());
            QCOMPARE(positions.nextSiblingSpot(spot), spot->nextSiblingSpot());
            QCOMPARE(positions.sortKey(spot), spot->sortKey());
        }
        TreeNode *p = doc.structure->nodeDict.value(QStringLiteral("p"));
        TreeNode *x = doc.structure->nodeDict.value(QStringLiteral("x"));
        // Node x is a child of q and not of p, so the lookup has to report -1 instead of some row.
        QCOMPARE(positions.indexOf(p, x), -1);
        QVERIFY(!positions.hasChild(p, x));
        // The swap goes through positions so that its stored rows follow the child list.
        // Afterwards row 3 holds c37, and each child is looked up again to find rows that were not
        // updated.
        positions.swap(p, 3, 37);
        QCOMPARE(p->childList[3]->uId, QStringLiteral("c37"));
        for (TreeNode *child : p->childList)
            QCOMPARE(positions.indexOf(p, child), p->childIndex(child));
        // a spot whose node left the list is no longer valid
        TreeSpot *gone = doc.spot(QStringLiteral("c5"));
        // Here the list is changed directly, behind the back of positions, so a new ChildPositions
        // is used for the checks that follow. The spot itself still exists, but its node is
        // missing from the parent's list.
        p->childList.erase(p->childList.begin() + p->childIndex(gone->nodeRef));
        ChildPositions after;
        QVERIFY(!after.isValid(gone));
        for (TreeNode *node : doc.structure->nodeDict) {
            for (TreeSpot *spot : node->spotRefs)
                QCOMPARE(after.isValid(spot), spot->isValid());
        }
    }

    // The choice goes to the next sibling, then to the previous one, then to the parent. When a
    // and a1 are deleted together, a2 disappears with a, so the selection has to land on b.
    void deleteChoosesTheNextSelection_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("expected");
        QTest::newRow("next sibling") << QStringList{"a1"} << "a2";
        QTest::newRow("previous sibling") << QStringList{"a2"} << "a1";
        QTest::newRow("parent of only child") << QStringList{"x1"} << "x";
        QTest::newRow("node with its first child") << QStringList{"a", "a1"} << "b";
    }

    void deleteChoosesTheNextSelection()
    {
        QFETCH(QStringList, selection);
        QFETCH(QString, expected);
        Doc doc;
        TreeSpot *next = doc.list(selection).deleteSpots(*doc.structure, doc.undo());
        QVERIFY(next);
        QCOMPARE(next->nodeRef->uId, expected);
        QVERIFY(next->isValid());
    }

    void structureEdits()
    {
        // indenting the second and third of four siblings
        Doc doc(makeDocument({"p:P:1,2,3,4", "1:1", "2:2", "3:3", "4:4"}, {"p"}));
        doc.list({"2", "3"}).indent(*doc.structure, doc.undo());
        QCOMPARE(doc.titles("p"), QStringList({"1", "4"}));
        QCOMPARE(doc.titles("1"), QStringList({"2", "3"}));
        // unindenting the first two children of P places them right after P
        Doc other(makeDocument({"p:P:1,2,3", "1:1", "2:2", "3:3", "q:Q"}, {"p", "q"}));
        other.list({"1", "2"}).unindent(*other.structure, other.undo());
        QCOMPARE(other.titles(), QStringList({"P", "1", "2", "Q"}));
        // two adjacent siblings move up together
        other.list({"1", "2"}).move(*other.structure, other.undo(), true);
        QCOMPARE(other.titles(), QStringList({"1", "2", "P", "Q"}));
        // These steps build on each other: P,1,2,Q becomes 1,2,P,Q and then P,Q,1,2. The spots are
        // looked up by id again before each call.
        other.list({"1", "2"}).moveToEnd(*other.structure, other.undo(), false);
        QCOMPARE(other.titles(), QStringList({"P", "Q", "1", "2"}));
    }

    void pasteMakesIndependentCopies()
    {
        Doc doc;
        const QByteArray clip = copyOf(doc, {"a2"});
        QVERIFY(doc.list({"c"}).pasteChild(*doc.structure, doc.undo(), clip));
        QVERIFY(doc.list({"c"}).pasteChild(*doc.structure, doc.undo(), clip));
        TreeNode *c = doc.structure->nodeDict.value(QStringLiteral("c"));
        QCOMPARE(c->childList.size(), std::size_t(2));
        // Both pastes come from the same clipboard, yet each copy needs an id of its own, because
        // the dictionary holds one node per id and a2 is already taken.
        QVERIFY(c->childList[0]->uId != c->childList[1]->uId);
        QVERIFY(c->childList[0]->uId != QStringLiteral("a2"));
        QCOMPARE(doc.structure->nodeDict.value(QStringLiteral("a2"))->childList.front()->uId,
                 QStringLiteral("x"));
        // into another document the ids stay when they are free there
        Doc fresh(makeDocument({"n:N"}, {"n"}));
        // Nothing in this document uses a2, so no new id is needed.
        QVERIFY(fresh.list({"n"}).pasteChild(*fresh.structure, fresh.undo(), clip));
        QVERIFY(fresh.structure->nodeDict.value(QStringLiteral("a2")));
    }

    // Each row would break a rule for clones: a node can't lie inside its own branch, and a parent
    // can't hold the same child twice. In the last row a1 and a2 share the parent a, so d would be
    // added to it once for each.
    void clonePasteRefusals_data()
    {
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("asChild");
        QTest::newRow("under own descendant") << QStringList{"a"} << QStringList{"a2"} << true;
        QTest::newRow("under itself") << QStringList{"c"} << QStringList{"c"} << true;
        QTest::newRow("sibling of itself") << QStringList{"c"} << QStringList{"c"} << false;
        QTest::newRow("already a child") << QStringList{"x"} << QStringList{"b"} << true;
        QTest::newRow("two spots, one parent")
            << QStringList{"d"} << QStringList{"a1", "a2"} << false;
    }

    void clonePasteRefusals()
    {
        QFETCH(QStringList, copied);
        QFETCH(QStringList, selection);
        QFETCH(bool, asChild);
        Doc doc;
        const QByteArray clip = copyOf(doc, copied);
        const QByteArray before = doc.text();
        const TreeSpotList spots = doc.list(selection);
        const bool done = asChild ? spots.pasteCloneChild(*doc.structure, doc.undo(), clip)
                                  : spots.pasteCloneSibling(*doc.structure, doc.undo(), clip);
        // A refusal has to come before anything is changed: the text stays the same and no undo
        // entry is left behind for an edit that never happened.
        QVERIFY(!done);
        QCOMPARE(doc.text(), before);
        QVERIFY(doc.undo().isEmpty());
        // and a clipboard from another document is refused as well
        Doc other(makeDocument({"z:Z"}, {"z"}));
        QVERIFY(!other.list({"z"}).pasteCloneChild(*other.structure, other.undo(), clip));
    }

    void clonesKeepClipboardOrder()
    {
        Doc doc(makeDocument({"a:A", "b:B", "c:C", "p:P:x", "x:X"}, {"a", "b", "c", "p"}));
        const QByteArray clip = copyOf(doc, {"a", "b", "c"});
        QVERIFY(doc.list({"x"}).pasteCloneSibling(*doc.structure, doc.undo(), clip, true));
        QCOMPARE(doc.titles("p"), QStringList({"A", "B", "C", "X"}));
        // One spot is the old top-level place and the other is the new one under p, which shows
        // that the node was cloned and not copied.
        QCOMPARE(doc.structure->nodeDict.value(QStringLiteral("a"))->spotRefs.size(), 2);
    }

    void undoLevelsAndSkipSame()
    {
        Doc doc;
        TreeNode *c = doc.structure->nodeDict.value(QStringLiteral("c"));
        // Each entry saves the title as it was before the change, so the six entries hold C, 0, 1,
        // 2, 3 and 4. The limit of five drops the one with C, and five undos therefore end at "0".
        for (int i = 0; i < 6; ++i) {
            DataUndo::record(doc.undo(), {c});
            c->setTitle(QString::number(i));
        }
        QCOMPARE(doc.undo().size(), 5);
        for (int i = 0; i < 5; ++i)
            doc.undo().undo();
        QCOMPARE(c->title(), QStringLiteral("0"));
        QCOMPARE(doc.structure->redoList->size(), 5);
        // a new change voids the redo list
        DataUndo::record(doc.undo(), {c});
        QVERIFY(doc.structure->redoList->isEmpty());
        // a run of edits to one field collapses into one step
        doc.undo().clearList();
        // The entries collapse because node and field name are the same each time. The field name
        // X below differs and so starts a second step.
        for (int i = 0; i < 3; ++i)
            DataUndo::record(doc.undo(), {c}, false, false, true, QStringLiteral("Name"));
        QCOMPARE(doc.undo().size(), 1);
        UndoBase *entry
            = DataUndo::record(doc.undo(), {c}, false, false, true, QStringLiteral("X"));
        QCOMPARE(doc.undo().size(), 2);
        // Removes the given entry only while it is the last one in the list. The second call finds
        // another entry at the end and leaves it alone.
        doc.undo().removeLastUndo(entry);
        QCOMPARE(doc.undo().size(), 1);
        doc.undo().removeLastUndo(entry);
        QCOMPARE(doc.undo().size(), 1);
        // no levels keep nothing
        doc.undo().setNumLevels(0);
        QVERIFY(doc.undo().isEmpty());
        // With zero levels record() returns null, so a caller can't count on getting an entry.
        QVERIFY(!DataUndo::record(doc.undo(), {c}));
    }

    // A paste can bring along a node type that the document lacks. Undo has to take the type out
    // together with the node, and redo has to add both again.
    void undoOfPasteRemovesNewType()
    {
        Doc source(QByteArray(R"({"formats": [{"formatname": "Book", "fields": [{"fieldname":
            "Name", "fieldtype": "Text"}], "titleline": "{*Name*}", "outputlines": []}], "nodes":
            [{"uid": "k", "format": "Book", "data": {"Name": "Kept"}, "children": []}],
            "properties": {"topnodes": ["k"]}})"));
        const QByteArray clip = copyOf(source, {"k"});
        Doc doc;
        const QByteArray before = doc.text();
        QVERIFY(doc.list({"c"}).pasteChild(*doc.structure, doc.undo(), clip));
        QVERIFY(doc.structure->treeFormats->contains(QStringLiteral("Book")));
        doc.undo().undo();
        QVERIFY(!doc.structure->treeFormats->contains(QStringLiteral("Book")));
        QCOMPARE(doc.text(), before);
        doc.structure->redoList->undo();
        TreeNode *pasted = doc.structure->nodeDict.value(QStringLiteral("k"));
        QVERIFY(pasted);
        // Comparing pointers makes sure that the restored node uses the type object now held by
        // the document, not another one with the same name.
        QCOMPARE(pasted->formatRef,
                 doc.structure->treeFormats->formatByName(QStringLiteral("Book")));
    }

    void clipboardFormat()
    {
        Doc doc;
        const QByteArray clip = copyOf(doc, {"a2", "x1"});
        std::unique_ptr<TreeStructure> parsed = structFromClipboard(clip);
        QVERIFY(parsed);
        // x1 lies inside a2's branch: one branch, each node once
        QCOMPARE(parsed->childList.size(), std::size_t(1));
        // The three nodes are a2, x and x1. Had x1 been taken as a branch of its own, there would
        // be two top nodes.
        QCOMPARE(parsed->nodeDict.size(), 3);
        QVERIFY(!clip.contains("zeroblanks"));
        // The cast is needed where char is signed: a byte of 0x80 or more would be negative there
        // and pass the comparison unnoticed.
        for (char ch : clip)
            QVERIFY(uchar(ch) < 0x80);
        // Each level adds one tab, and the top node of the copied branch starts without any.
        QCOMPARE(clipboardTitleText({doc.structure->nodeDict.value(QStringLiteral("a"))}),
                 QStringLiteral("A\n\tA1\n\tA2\n\t\tX\n\t\t\tX1"));
        // Unreadable and empty input both give a null structure, so callers have to check the
        // result.
        QVERIFY(!structFromClipboard("not json"));
        QVERIFY(!structFromClipboard(QByteArray()));
    }

    // The column bananaKept tells whether the node with id ba survives. "Ban" is the beginning of
    // "Banana", so that node is renamed and keeps its id. "Cherry" matches nothing, so ba leaves
    // the dictionary and a new node takes its place.
    void replaceChildrenFromTitles_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("bananaKept");
        QTest::newRow("prefix reuses")
            << QStringList{"Apple", "Ban"} << QStringList{"Apple", "Ban"} << true;
        QTest::newRow("new title")
            << QStringList{"Apple", "Cherry"} << QStringList{"Apple", "Cherry"} << false;
        QTest::newRow("reorder") << QStringList{"Banana", "Apple"} << QStringList{"Banana", "Apple"}
                                 << true;
    }

    void replaceChildrenFromTitles()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QFETCH(bool, bananaKept);
        Doc doc(makeDocument({"p:P:ap,ba", "ap:Apple", "ba:Banana"}, {"p"}));
        TreeNode *p = doc.structure->nodeDict.value(QStringLiteral("p"));
        p->replaceChildren(lines, doc.structure.get());
        QCOMPARE(doc.titles("p"), expected);
        QCOMPARE(bool(doc.structure->nodeDict.value(QStringLiteral("ba"))), bananaKept);
        QVERIFY(!doc.spots().contains(QStringLiteral("INVALID")));
    }

    void loadChildNodeLevels()
    {
        Doc doc(makeDocument({"p:P"}, {"p"}));
        NodeArena *arena = doc.structure->arena();
        // Nodes come from the document's arena and take its first type, so the list of types must
        // not be empty.
        auto make = [&](const QString &title) {
            TreeNode *node = arena->createNode(doc.structure->treeFormats->formats().front());
            node->setTitle(title);
            return node;
        };
        TreeNode root(arena, nullptr, QString());
        // A level is the depth below the node that loads the list: 0 makes a direct child, and a
        // higher level goes under the latest node one level above it. So 1.1.1 ends up two steps
        // below 1, and the second 0 starts a new child.
        std::vector<std::pair<TreeNode *, int>> good{
            {make("1"), 0}, {make("1.1"), 1}, {make("1.1.1"), 2}, {make("2"), 0}};
        QVERIFY(root.loadChildNodeLevels(good));
        QCOMPARE(root.childList.size(), std::size_t(2));
        QCOMPARE(root.childList[0]->childList[0]->childList[0]->title(), QStringLiteral("1.1.1"));
        TreeNode other(arena, nullptr, QString());
        // Going from level 0 straight to 2 leaves no parent at level 1, so the list has to be
        // refused.
        std::vector<std::pair<TreeNode *, int>> jump{{make("1"), 0}, {make("deep"), 2}};
        QVERIFY(!other.loadChildNodeLevels(jump));
    }
};

// Runs the tests with a core application, so no display is needed. The include that follows is
// required because a class with Q_OBJECT is defined in a source file here, and its generated code
// has to be compiled along with it.
QTEST_GUILESS_MAIN(TestEditing)
#include "tst_editing.moc"

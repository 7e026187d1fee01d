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
    std::vector<TreeSpot *> selection;
    bool modified = false;
    std::vector<TreeSpot *> undoSelection() const override { return selection; }
    void restoreUndoSelection(const std::vector<TreeSpot *> &spots) override { selection = spots; }
    bool undoModified() const override { return modified; }
    void setUndoModified(bool value) override { modified = value; }
};

// a: A(a1, a2(x)), b: B(x), c, d — x is cloned under a2 and b
const QStringList nodes{"a:A:a1,a2", "a1:A1", "a2:A2:x", "x:X:x1", "x1:X1", "b:B:x", "c:C", "d:D"};

struct Doc
{
    std::unique_ptr<TreeStructure> structure;
    Host host;
    Doc(const QByteArray &text = makeDocument(nodes, {"a", "b", "c", "d"}))
    {
        structure = DocumentFile::readBytes(text).structure;
        structure->undoList = std::make_unique<UndoRedoList>(structure.get(), &host, 5);
        structure->redoList = std::make_unique<UndoRedoList>(structure.get(), &host, 5);
        structure->undoList->setAltList(structure->redoList.get());
        structure->redoList->setAltList(structure->undoList.get());
    }
    UndoRedoList &undo() { return *structure->undoList; }
    QByteArray text() const { return DocumentFile::toText(*structure, DocumentExtras(), 0); }
    // every spot of the tree by id and position, and the dictionary's size
    QStringList spots() const
    {
        QStringList ids;
        for (TreeSpot *spot : structure->structSpot()->spotDescendantOnlyGen()) {
            QStringList key;
            for (int i : spot->sortKey())
                key.append(QString::number(i));
            ids.append(spot->nodeRef->uId + QLatin1Char('@') + key.join(QLatin1Char('.')));
            if (!spot->isValid())
                ids.append(QStringLiteral("INVALID"));
            if (spot->nodeRef->spotRefs.size() != int(spot->nodeRef->sortedSpots().size()))
                ids.append(QStringLiteral("BADREFS"));
        }
        ids.append(QStringLiteral("dict=%1").arg(structure->nodeDict.size()));
        return ids;
    }
    TreeSpot *spot(const QString &id, int n = 0) const
    {
        return structure->nodeDict.value(id)->spotByNumber(n);
    }
    TreeSpotList list(const QStringList &ids) const
    {
        std::vector<TreeSpot *> spots;
        for (const QString &id : ids) {
            const QStringList parts = id.split(QLatin1Char('#'));
            spots.push_back(spot(parts[0], parts.size() > 1 ? parts[1].toInt() : 0));
        }
        return TreeSpotList(spots);
    }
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

QByteArray copyOf(Doc &doc, const QStringList &ids)
{
    return clipboardDocument(*doc.structure, doc.list(ids).branchSpots().relatedNodes());
}

} // namespace

class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    void everyEditIsReversible_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QStringList>("copied");
        QTest::newRow("add child") << "addChild" << QStringList{"a2"} << QStringList();
        QTest::newRow("add child to clone") << "addChild" << QStringList{"x"} << QStringList();
        QTest::newRow("add top node") << "addChild" << QStringList() << QStringList();
        QTest::newRow("insert before") << "insertBefore" << QStringList{"a1", "c"} << QStringList();
        QTest::newRow("insert after clone") << "insertAfter" << QStringList{"x#1"} << QStringList();
        QTest::newRow("delete branch with clone") << "delete" << QStringList{"a"} << QStringList();
        QTest::newRow("delete one appearance") << "delete" << QStringList{"x"} << QStringList();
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

    void everyEditIsReversible()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, selection);
        QFETCH(QStringList, copied);
        Doc doc;
        const QByteArray clip = copied.isEmpty() ? QByteArray() : copyOf(doc, copied);
        const QByteArray before = doc.text();
        const QStringList spotsBefore = doc.spots();
        doc.host.selection = doc.list(selection);
        const TreeSpotList spots = doc.list(selection);
        TreeStructure &s = *doc.structure;
        bool changed = true;
        if (operation == QLatin1String("addChild"))
            changed = !spots.addChild(s, doc.undo()).empty();
        else if (operation == QLatin1String("insertBefore"))
            changed = !spots.insertSibling(s, doc.undo(), true).empty();
        else if (operation == QLatin1String("insertAfter"))
            changed = !spots.insertSibling(s, doc.undo(), false).empty();
        else if (operation == QLatin1String("delete"))
            spots.deleteSpots(s, doc.undo());
        else if (operation == QLatin1String("indent"))
            changed = !spots.indent(s, doc.undo()).empty();
        else if (operation == QLatin1String("unindent"))
            changed = !spots.unindent(s, doc.undo()).empty();
        else if (operation == QLatin1String("moveUp"))
            spots.move(s, doc.undo(), true);
        else if (operation == QLatin1String("moveDown"))
            spots.move(s, doc.undo(), false);
        else if (operation == QLatin1String("moveFirst"))
            spots.moveToEnd(s, doc.undo(), true);
        else if (operation == QLatin1String("moveLast"))
            spots.moveToEnd(s, doc.undo(), false);
        else if (operation == QLatin1String("pasteChild"))
            changed = spots.pasteChild(s, doc.undo(), clip);
        else if (operation == QLatin1String("pasteBefore"))
            changed = spots.pasteSibling(s, doc.undo(), clip, true);
        else if (operation == QLatin1String("pasteCloneChild"))
            changed = spots.pasteCloneChild(s, doc.undo(), clip);
        else if (operation == QLatin1String("pasteCloneAfter"))
            changed = spots.pasteCloneSibling(s, doc.undo(), clip, false);
        else
            QFAIL("unknown operation");
        QVERIFY(changed);
        const QByteArray after = doc.text();
        const QStringList spotsAfter = doc.spots();
        QVERIFY(after != before);
        QVERIFY(!spotsAfter.contains(QStringLiteral("INVALID")));
        QVERIFY(!spotsAfter.contains(QStringLiteral("BADREFS")));
        doc.host.modified = true;
        doc.host.selection.clear();

        doc.undo().undo();
        QCOMPARE(doc.text(), before);
        QCOMPARE(doc.spots(), spotsBefore);
        QVERIFY(!doc.host.modified);
        QCOMPARE(doc.host.selection.size(), std::size_t(selection.size()));
        QVERIFY(doc.undo().isEmpty());
        QCOMPARE(doc.structure->redoList->size(), 1);

        doc.structure->redoList->undo();
        QCOMPARE(doc.text(), after);
        QCOMPARE(doc.spots(), spotsAfter);
        QVERIFY(doc.host.modified);
    }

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
        QVERIFY(c->childList[0]->uId != c->childList[1]->uId);
        QVERIFY(c->childList[0]->uId != QStringLiteral("a2"));
        QCOMPARE(doc.structure->nodeDict.value(QStringLiteral("a2"))->childList.front()->uId,
                 QStringLiteral("x"));
        // into another document the ids stay when they are free there
        Doc fresh(makeDocument({"n:N"}, {"n"}));
        QVERIFY(fresh.list({"n"}).pasteChild(*fresh.structure, fresh.undo(), clip));
        QVERIFY(fresh.structure->nodeDict.value(QStringLiteral("a2")));
    }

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
        QCOMPARE(doc.structure->nodeDict.value(QStringLiteral("a"))->spotRefs.size(), 2);
    }

    void undoLevelsAndSkipSame()
    {
        Doc doc;
        TreeNode *c = doc.structure->nodeDict.value(QStringLiteral("c"));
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
        for (int i = 0; i < 3; ++i)
            DataUndo::record(doc.undo(), {c}, false, false, true, QStringLiteral("Name"));
        QCOMPARE(doc.undo().size(), 1);
        UndoBase *entry
            = DataUndo::record(doc.undo(), {c}, false, false, true, QStringLiteral("X"));
        QCOMPARE(doc.undo().size(), 2);
        doc.undo().removeLastUndo(entry);
        QCOMPARE(doc.undo().size(), 1);
        doc.undo().removeLastUndo(entry);
        QCOMPARE(doc.undo().size(), 1);
        // no levels keep nothing
        doc.undo().setNumLevels(0);
        QVERIFY(doc.undo().isEmpty());
        QVERIFY(!DataUndo::record(doc.undo(), {c}));
    }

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
        QCOMPARE(parsed->nodeDict.size(), 3);
        QVERIFY(!clip.contains("zeroblanks"));
        for (char ch : clip)
            QVERIFY(uchar(ch) < 0x80);
        QCOMPARE(clipboardTitleText({doc.structure->nodeDict.value(QStringLiteral("a"))}),
                 QStringLiteral("A\n\tA1\n\tA2\n\t\tX\n\t\t\tX1"));
        QVERIFY(!structFromClipboard("not json"));
        QVERIFY(!structFromClipboard(QByteArray()));
    }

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
        auto make = [&](const QString &title) {
            TreeNode *node = arena->createNode(doc.structure->treeFormats->formats().front());
            node->setTitle(title);
            return node;
        };
        TreeNode root(arena, nullptr, QString());
        std::vector<std::pair<TreeNode *, int>> good{
            {make("1"), 0}, {make("1.1"), 1}, {make("1.1.1"), 2}, {make("2"), 0}};
        QVERIFY(root.loadChildNodeLevels(good));
        QCOMPARE(root.childList.size(), std::size_t(2));
        QCOMPARE(root.childList[0]->childList[0]->childList[0]->title(), QStringLiteral("1.1.1"));
        TreeNode other(arena, nullptr, QString());
        std::vector<std::pair<TreeNode *, int>> jump{{make("1"), 0}, {make("deep"), 2}};
        QVERIFY(!other.loadChildNodeLevels(jump));
    }
};

QTEST_GUILESS_MAIN(TestEditing)
#include "tst_editing.moc"

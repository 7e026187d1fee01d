/*
 * Checks the document tree: how nodes map to spots, how the tree is walked, edited, merged and
 * reconfigured, and how the node dictionary and new ids behave. Most slots parse a small JSON
 * document through load(), fetch nodes by uid from nodeDict, change something, then compare spots,
 * titles or stored data. The raw node and spot pointers belong to the loaded structure, so each
 * slot keeps its unique_ptr in a local until the last check. The class has no fields, so no slot
 * depends on what another one did.
 */
#include <QtTest>

#include "model/documentfile.h"
#include "testutil.h"

class TestModel : public QObject
{
    Q_OBJECT

private:
    // Ends the run when the text does not parse, so callers use the result without a null check.
    // Passing false for addSpots suits a structure that is to be merged into another, where the
    // nodes get their spots on joining the target.
    static std::unique_ptr<TreeStructure> load(const QByteArray &text, bool addSpots = true)
    {
        DocumentReadResult result = DocumentFile::readBytes(text, addSpots);
        if (!result.structure)
            qFatal("fixture does not load: %s", qPrintable(result.error));
        return std::move(result.structure);
    }

    // a(b(d,e), c(d)), f: d is cloned under b and c
    static std::unique_ptr<TreeStructure> cloneFixture()
    {
        // Each string gives uid, title and child uids, and the second list names the top-level
        // nodes. Because d hangs under both b and c, and g under d, the 7 nodes make 9 spots.
        return load(makeDocument({"a:A:b,c", "b:B:d,e", "c:C:d", "d:D:g", "e:E", "f:F", "g:G"},
                                 {"a", "f"}));
    }

    // Clones share a title, so this shows the order of a walk but not which spot was met; tests
    // that care about identity compare the pointers.
    static QStringList titles(const std::vector<TreeSpot *> &spots)
    {
        QStringList result;
        for (TreeSpot *spot : spots)
            result.append(spot->nodeRef->title());
        return result;
    }

private slots:
    // A spot id is the node's uid plus the spot's number, and the numbers follow tree order, not
    // the order in which spots were made.
    void spotsOfClones()
    {
        auto doc = cloneFixture();
        TreeNode *d = doc->nodeDict.value(QStringLiteral("d"));
        QCOMPARE(d->spotRefs.size(), 2);
        // g is listed by one parent, but that parent has two spots, so g has two as well.
        QCOMPARE(doc->nodeDict.value(QStringLiteral("g"))->spotRefs.size(), 2);
        TreeSpot *first = d->spotByNumber(0);
        TreeSpot *second = d->spotByNumber(1);
        QCOMPARE(first->parentSpot->nodeRef->uId, QStringLiteral("b"));
        QCOMPARE(first->spotId(), QStringLiteral("d:0"));
        QCOMPARE(second->spotId(), QStringLiteral("d:1"));
        QCOMPARE(doc->spotById(QStringLiteral("d:1")), second);
        // A number past the last spot, an unknown uid and an id without a number all give null.
        QCOMPARE(doc->spotById(QStringLiteral("d:2")), nullptr);
        QCOMPARE(doc->spotById(QStringLiteral("zz:0")), nullptr);
        QCOMPARE(doc->spotById(QStringLiteral("d")), nullptr);

        // swap the order of b and c: the same spot objects swap their numbers
        TreeNode *a = doc->nodeDict.value(QStringLiteral("a"));
        // The child list is edited directly and nothing is regenerated, so the numbers must come
        // from the current order of the children. With c ahead of b, the spot that was d:0 becomes
        // d:1.
        std::swap(a->childList[0], a->childList[1]);
        QCOMPARE(first->spotId(), QStringLiteral("d:1"));
        QCOMPARE(second->spotId(), QStringLiteral("d:0"));
    }

    void treeOrderNavigation()
    {
        auto doc = cloneFixture();
        std::vector<TreeSpot *> order;
        // The walk starts at the first top-level spot and goes on into the next one, which is how
        // F is reached after the whole branch of A.
        for (TreeSpot *spot = doc->rootSpots().front(); spot; spot = spot->nextTreeSpot())
            order.push_back(spot);
        QCOMPARE(titles(order), QStringList({"A", "B", "D", "G", "E", "C", "D", "G", "F"}));
        std::vector<TreeSpot *> back;
        for (TreeSpot *spot = order.back(); spot; spot = spot->prevTreeSpot())
            back.push_back(spot);
        std::reverse(back.begin(), back.end());
        // Compares pointers, so the walk back must meet the very same spots, not just equal
        // titles.
        QCOMPARE(back, order);
        // With true the walk wraps round at either end; with false it ends in null.
        QCOMPARE(order.back()->nextTreeSpot(true), order.front());
        QCOMPARE(order.front()->prevTreeSpot(true), order.back());
        QCOMPARE(order.back()->nextTreeSpot(false), nullptr);
        QCOMPARE(order.front()->prevTreeSpot(false), nullptr);
        // The branch walk includes its starting spot and stays inside the branch, so it gives
        // everything except F, the last entry.
        QCOMPARE(titles(doc->rootSpots().front()->spotDescendantGen()),
                 titles(std::vector<TreeSpot *>(order.begin(), order.end() - 1)));
        // order[3] is the first G. Its chain A, B, D, G counts itself, which makes 4, while the
        // set of parents leaves it out, which makes 3.
        QCOMPARE(order[3]->spotChain().size(), std::size_t(4));
        QCOMPARE(order[3]->parentSpotSet().size(), std::size_t(3));
        QCOMPARE(order[3]->rootSpot(), doc->structSpot());
        // The key holds the child position at each level from the top. The first G is at position
        // 0 throughout; the second goes through C, which is child 1 of A, giving 0, 1, 0, 0.
        QCOMPARE(order[3]->sortKey(), std::vector<int>({0, 0, 0, 0}));
        QCOMPARE(order[7]->sortKey(), std::vector<int>({0, 1, 0, 0}));
    }

    void levelGenerator()
    {
        auto doc = cloneFixture();
        TreeSpot *a = doc->rootSpots().front();
        const auto all = [](const TreeSpot *) { return true; };
        // The start spot is included as level 0, and the limit of 2 counts levels, so levels 0 and
        // 1 come out and D at level 2 does not.
        const auto levels = a->levelSpotDescendantGen(all, true, 2);
        QStringList seen;
        for (const auto &[spot, level] : levels)
            seen.append(spot->nodeRef->title() + QString::number(level));
        QCOMPARE(seen, QStringList({"A0", "B1", "C1"}));
        // Without the start spot the numbering begins at the given level 1, and the seven spots
        // below A remain: B, D, G, E, C, D, G.
        const auto children = a->levelSpotDescendantGen(all, false, -1, false, 1);
        QCOMPARE(children.front().second, 1);
        QCOMPARE(children.size(), std::size_t(7));
        // The callback reports each spot as closed, so the walk does not descend and the start
        // spot is all that is left.
        const auto closed
            = a->levelSpotDescendantGen([](const TreeSpot *) { return false; }, true, -1, true);
        QCOMPARE(closed.size(), std::size_t(1));
    }

    void topNodeAlsoChild()
    {
        auto doc = load(makeDocument({"a:A:b", "b:B"}, {"a", "b"}));
        TreeNode *b = doc->nodeDict.value(QStringLiteral("b"));
        QCOMPARE(b->spotRefs.size(), 2);
        // The structure is itself a node and counts as the parent of top-level nodes, so b has two
        // parents: the structure and a.
        const std::vector<TreeNode *> parents = b->parents();
        QCOMPARE(parents.size(), std::size_t(2));
        QVERIFY(std::find(parents.begin(), parents.end(), doc.get()) != parents.end());
        QVERIFY(std::find(parents.begin(), parents.end(), doc->nodeDict.value(QStringLiteral("a")))
                != parents.end());
        QCOMPARE(b->treeStructureRef(), doc.get());
    }

    void deleteAppearanceKeepsOutsideClone()
    {
        auto doc = cloneFixture();
        TreeNode *d = doc->nodeDict.value(QStringLiteral("d"));
        TreeNode *g = doc->nodeDict.value(QStringLiteral("g"));
        TreeSpot *bSpot = doc->nodeDict.value(QStringLiteral("b"))->spotRefs[0];
        // Fetched before the deletion, because afterwards number 0 belongs to the spot under c.
        TreeSpot *oldDSpot = d->spotByNumber(0);
        // b and e have no other parent and leave the dictionary, while d and g live on through c
        // with one spot each.
        doc->deleteNodeSpot(bSpot);
        QVERIFY(!doc->nodeDict.contains(QStringLiteral("b")));
        QVERIFY(!doc->nodeDict.contains(QStringLiteral("e")));
        QVERIFY(doc->nodeDict.contains(QStringLiteral("d")));
        QCOMPARE(d->spotRefs.size(), 1);
        QCOMPARE(d->spotRefs[0]->parentSpot->nodeRef->uId, QStringLiteral("c"));
        QCOMPARE(g->spotRefs.size(), 1);
        // The removed spots are read through raw pointers, so the test relies on spot objects
        // outliving their removal from the tree.
        QVERIFY(!bSpot->isValid());
        QVERIFY(!oldDSpot->isValid());
        QVERIFY(d->spotRefs[0]->isValid());
    }

    void deleteBranchWithBothAppearances()
    {
        auto doc = cloneFixture();
        // Both parents of d lie inside this branch, so unlike in the previous test no appearance
        // is left to keep d and g.
        doc->deleteNodeSpot(doc->nodeDict.value(QStringLiteral("a"))->spotRefs[0]);
        for (const char *id : {"a", "b", "c", "d", "e", "g"})
            QVERIFY2(!doc->nodeDict.contains(QLatin1String(id)), id);
        QVERIFY(doc->nodeDict.contains(QStringLiteral("f")));
        QCOMPARE(doc->rootSpots().size(), std::size_t(1));
    }

    void spotMaintenance()
    {
        auto doc = cloneFixture();
        TreeNode *c = doc->nodeDict.value(QStringLiteral("c"));
        TreeNode *f = doc->nodeDict.value(QStringLiteral("f"));
        TreeNode *g = doc->nodeDict.value(QStringLiteral("g"));
        // clone c under f as well: c, d and g gain one spot each
        f->childList.push_back(c);
        // Child list and spots are updated in two steps, list first. One call on c also gives its
        // descendants d and g their new spots.
        c->addSpotRef(f);
        QCOMPARE(c->spotRefs.size(), 2);
        QCOMPARE(g->spotRefs.size(), 3);
        // and take it away again
        f->childList.clear();
        // The same order when taking away: with the list already changed, the call on c also drops
        // the stale spot of g.
        c->removeInvalidSpotRefs();
        QCOMPARE(c->spotRefs.size(), 1);
        QCOMPARE(g->spotRefs.size(), 2);
        for (TreeSpot *spot : doc->structSpot()->spotDescendantGen())
            QVERIFY(spot->isValid());
    }

    void mergeStructure()
    {
        auto doc = cloneFixture();
        // This document defines DEFAULT with another field and the title "x", so the title of n2
        // later tells which of the two definitions was used.
        auto other = load(
            R"({"formats": [{"formatname": "DEFAULT", "fields": [{"fieldname": "Other"}], "titleline": "x"},
            {"formatname": "NEW", "fields": [{"fieldname": "Name"}], "titleline": "{*Name*}"}],
            "nodes": [{"uid": "n1", "format": "NEW", "data": {"Name": "N1"}, "children": ["n2"]},
                      {"uid": "n2", "format": "DEFAULT", "data": {"Name": "N2"}}],
            "properties": {"topnodes": ["n1"]}})",
            false);
        TreeNode *f = doc->nodeDict.value(QStringLiteral("f"));
        doc->addNodesFromStruct(*other, f);
        other.reset(); // the document now owns the merged nodes
        TreeNode *n1 = doc->nodeDict.value(QStringLiteral("n1"));
        TreeNode *n2 = doc->nodeDict.value(QStringLiteral("n2"));
        QVERIFY(n1 && n2);
        // The target had no type NEW, so it is taken over from the merged document.
        QCOMPARE(n1->formatRef, doc->treeFormats->formatByName(QStringLiteral("NEW")));
        // existing types win
        QCOMPARE(n2->formatRef, doc->treeFormats->formatByName(QStringLiteral("DEFAULT")));
        QCOMPARE(n2->title(), QStringLiteral("N2"));
        QCOMPARE(n2->spotRefs.size(), 1);
        QVERIFY(n2->spotRefs[0]->isValid());
        QCOMPARE(titles(f->spotRefs[0]->childSpots()), QStringList({"N1"}));
    }

    void mergeAtPosition()
    {
        auto doc = cloneFixture();
        auto other = TreeStructure::createDefault(false);
        // The target's ids are made distinct from the incoming ones first, since the merge puts
        // both sets of nodes into one dictionary.
        doc->replaceDuplicateIds(other->nodeDict);
        // Passing the structure as parent makes the new node top-level, and position 1 puts it
        // between A and F.
        doc->addNodesFromStruct(*other, doc.get(), 1);
        QCOMPARE(titles(doc->rootSpots()), QStringList({"A", "Main", "F"}));
    }

    void replaceDuplicateIds()
    {
        auto doc = cloneFixture();
        auto other = load(makeDocument({"d:X"}, {"d"}));
        TreeNode *d = doc->nodeDict.value(QStringLiteral("d"));
        // It is the document the method is called on that gives way: its d gets a new 32-character
        // uid and is filed under it, while the other dictionary is just read for clashes.
        doc->replaceDuplicateIds(other->nodeDict);
        QVERIFY(d->uId != QStringLiteral("d"));
        QCOMPARE(d->uId.size(), 32);
        QCOMPARE(doc->nodeDict.value(d->uId), d);
        QVERIFY(!doc->nodeDict.contains(QStringLiteral("d")));
    }

    void titlesAndTypes()
    {
        auto doc = TreeStructure::createDefault();
        TreeNode *node = doc->childList.front();
        QCOMPARE(node->title(), QStringLiteral("Main"));
        // Setting the title a node already has reports no change; a new title is written back into
        // the field that the title line shows.
        QVERIFY(!node->setTitle(QStringLiteral("Main")));
        QVERIFY(node->setTitle(QStringLiteral("Other")));
        QCOMPARE(node->data.value(QStringLiteral("Name")), QStringLiteral("Other"));

        auto format = std::make_unique<NodeFormat>(QStringLiteral("TASK"));
        format->addField(QStringLiteral("Task"));
        format->addField(QStringLiteral("Status"))->initDefault = QStringLiteral("open");
        format->changeTitleLine(QStringLiteral("{*Task*}"));
        NodeFormat *task = doc->treeFormats->addFormat(std::move(format));
        // Status has no value yet and takes the initial default, while the old title "Other" is
        // carried into Task, the title field of the new type.
        node->changeDataType(task);
        QCOMPARE(node->data.value(QStringLiteral("Status")), QStringLiteral("open"));
        QCOMPARE(node->data.value(QStringLiteral("Task")), QStringLiteral("Other"));
        QCOMPARE(node->title(), QStringLiteral("Other"));
        QVERIFY(doc->usesType(QStringLiteral("TASK")));
        QVERIFY(!doc->usesType(TreeFormats::defaultTypeName()));

        // the old Name value is stale for the new type and goes with a purge
        QVERIFY(node->data.contains(QStringLiteral("Name")));
        doc->purgeOldFieldData();
        QVERIFY(!node->data.contains(QStringLiteral("Name")));
        QVERIFY(node->data.contains(QStringLiteral("Task")));
    }

    void configurationSwapsRenamedFields()
    {
        auto doc = load(
            R"({"formats": [{"formatname": "T", "fields": [{"fieldname": "A"}, {"fieldname": "B"}],
            "titleline": "{*A*}"}], "nodes": [{"uid": "n", "format": "T", "data": {"A": "one", "B": "two"}}],
            "properties": {"topnodes": ["n"]}})");
        TreeFormats *copy = doc->getConfigDialogFormats();
        QVERIFY(copy != doc->treeFormats.get());
        NodeFormat *type = copy->formatByName(QStringLiteral("T"));
        type->changeTitleLine(QStringLiteral("{*B*} / {*A*}"));
        // Both renames have to work on the original values at once. Done one after the other, the
        // first would overwrite a value that the second still needs.
        copy->fieldRenameDict[QStringLiteral("T")] = {{"A", "B"}, {"B", "A"}};
        QVERIFY(doc->applyConfigDialogFormats());
        TreeNode *node = doc->nodeDict.value(QStringLiteral("n"));
        QCOMPARE(node->formatRef, doc->treeFormats->formatByName(QStringLiteral("T")));
        QCOMPARE(node->data.value(QStringLiteral("A")), QStringLiteral("two"));
        QCOMPARE(node->data.value(QStringLiteral("B")), QStringLiteral("one"));
        QCOMPARE(node->title(), QStringLiteral("one / two"));
        // The renames are used up by applying them, so another apply would not swap the values
        // back.
        QVERIFY(copy->fieldRenameDict.empty());
    }

    void configurationAsDocument()
    {
        auto doc = load(R"({"formats": [{"formatname": "T", "fields": [{"fieldname": "A"},
            {"fieldname": "When", "fieldtype": "Date"}], "titleline": "{*A*}", "formathtml": true,
            "outputlines": ["<b>{*A*}</b>"]}], "nodes": [{"uid": "n", "format": "T"}],
            "properties": {"topnodes": ["n"]}})");
        // Types become nodes of a new document: the path titles the root, its children are the
        // types and their children the fields.
        auto config = doc->treeFormats->visualConfigStructure(QStringLiteral("/tmp/x.qrrx"));
        QCOMPARE(titles(config->rootSpots()), QStringList({"/tmp/x.qrrx"}));
        TreeSpot *typeSpot = config->rootSpots().front()->childSpots().front();
        QCOMPARE(typeSpot->nodeRef->title(), QStringLiteral("T"));
        // The markup of the output line is escaped, so that it shows as text in the configuration
        // document.
        QCOMPARE(typeSpot->nodeRef->data.value(QStringLiteral("OutputFormat")),
                 QStringLiteral("&lt;b&gt;{*A*}&lt;/b&gt;"));
        QCOMPARE(titles(typeSpot->childSpots()), QStringList({"A (Text)", "When (Date)"}));
        // no sort keys: the first field shows as the first key
        QCOMPARE(typeSpot->childSpots().front()->nodeRef->data.value(QStringLiteral("SortKeyNum")),
                 QStringLiteral("1"));
    }

    void rebuildDictionary()
    {
        auto doc = load(makeDocument({"a:A:b", "b:B", "x:Unreached"}, {"a"}));
        QCOMPARE(doc->nodeDict.size(), 3);
        // Loading keeps x in the dictionary although no parent lists it; the rebuild collects
        // nodes from the tree and so drops it.
        doc->rebuildNodeDict();
        QCOMPARE(doc->nodeDict.size(), 2);
        QVERIFY(!doc->nodeDict.contains(QStringLiteral("x")));
        QCOMPARE(doc->descendantGen().size(), std::size_t(2));
    }

    void nodeDictionary()
    {
        // many inserts and removals, so that probe runs wrap and shift
        NodeArena arena;
        NodeDict dict;
        std::vector<TreeNode *> nodes;
        for (int i = 0; i < 5000; ++i)
            nodes.push_back(arena.createNode(nullptr, QString::number(i * 7919)));
        for (TreeNode *node : nodes)
            QCOMPARE(dict.insert(node), nullptr);
        QCOMPARE(dict.size(), 5000);
        TreeNode *twin = arena.createNode(nullptr, nodes[42]->uId);
        // insert() returns the node it displaces, or null when the uid is new. Putting the
        // original back afterwards keeps the nodes list valid for the loops below.
        QCOMPARE(dict.insert(twin), nodes[42]);
        QCOMPARE(dict.value(nodes[42]->uId), twin);
        QCOMPARE(dict.insert(nodes[42]), twin);
        // Removes indexes 0, 3, 6 and so on, 1667 of the 5000, so the iteration below must meet
        // 3333 nodes.
        for (std::size_t i = 0; i < nodes.size(); i += 3)
            QCOMPARE(dict.remove(nodes[i]->uId), nodes[i]);
        QCOMPARE(dict.remove(QStringLiteral("absent")), nullptr);
        int seen = 0;
        for (TreeNode *node : dict) {
            QVERIFY(node);
            ++seen;
        }
        QCOMPARE(seen, dict.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
            QCOMPARE(dict.value(nodes[i]->uId), i % 3 == 0 ? nullptr : nodes[i]);
        NodeDict moved = std::move(dict);
        // After the move the old dictionary has to be empty yet still answer lookups.
        QCOMPARE(dict.size(), 0);
        QCOMPARE(dict.value(nodes[1]->uId), nullptr);
        QCOMPARE(moved.value(nodes[1]->uId), nodes[1]);
    }

    void newIdsAreVersionOne()
    {
        QSet<QString> ids;
        // The form is a UUID in lower-case hex without dashes: 12 digits, the version digit 1, 3
        // digits, a variant digit from 8 to b, then 15 more, 32 in all.
        const QRegularExpression form(
            QStringLiteral("^[0-9a-f]{12}1[0-9a-f]{3}[89ab][0-9a-f]{15}$"));
        for (int i = 0; i < 10000; ++i) {
            const QString id = TreeNode::newId();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            ids.insert(id);
        }
        QCOMPARE(ids.size(), 10000);
    }
};

// The tests need an event-loop application but no GUI. Since the class is declared in this source
// file, its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"

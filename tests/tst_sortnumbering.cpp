/*
 * Checks how nodes are sorted by title and by key fields, how sort keys compare, and how numbering
 * fields are filled. Tests describe a tree as short colon-separated records, which nodes() turns
 * into JSON and document() wraps with the formats; DocumentFile::readBytes builds the structure
 * that a test changes and reads back. Numbering takes the field map from the formats first, then
 * passes one sequence and one set of finished nodes through the top nodes in turn, since these
 * carry the state from one top to the next.
 */
#include <limits>
#include <unordered_set>

#include <QtTest>

#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/documentfile.h"
#include "model/treestructure.h"

namespace {

// ITEM: Name (key 2, reverse) and Rank (Number, key 1); WORD: Name only
// (its first field keys); NUM: Name and a numbering field; PLAIN: no numbering.
QByteArray document(const QString &nodes, const QString &tops)
{
    // Both values go in through a single arg() call, so a "%2" inside the node text would not be
    // replaced again.
    return QStringLiteral(R"({"formats": [
        {"formatname": "ITEM", "fields": [
          {"fieldname": "Name", "fieldtype": "Text", "sortkeynum": 2, "sortkeyfwd": false},
          {"fieldname": "Rank", "fieldtype": "Number", "sortkeynum": 1}],
         "titleline": "{*Name*}", "outputlines": ["{*Name*}"]},
        {"formatname": "WORD", "fields": [{"fieldname": "Name", "fieldtype": "Text"}],
         "titleline": "{*Name*}", "outputlines": ["{*Name*}"]},
        {"formatname": "NUM", "fields": [{"fieldname": "Name", "fieldtype": "Text"},
          {"fieldname": "No", "fieldtype": "Numbering", "format": "1"}],
         "titleline": "{*Name*}", "outputlines": ["{*Name*}"]},
        {"formatname": "PLAIN", "fields": [{"fieldname": "Name", "fieldtype": "Text"}],
         "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}],
        "nodes": [%1], "properties": {"topnodes": [%2]}})")
        .arg(nodes, tops)
        .toUtf8();
}

// "id:TYPE:Name:Rank:child,child" records.
QString nodes(const QStringList &records)
{
    // A record needs at least id, type and name, because p[0] to p[2] are read unchecked; value()
    // gives an empty string for parts left off the end. "b:NUM:b::b1,b2" has an empty rank and two
    // children.
    QStringList out;
    for (const QString &record : records) {
        const QStringList p = record.split(':');
        QStringList children;
        for (const QString &child : p.value(4).split(',', Qt::SkipEmptyParts))
            children.append('"' + child + '"');
        out.append(QStringLiteral(R"({"uid": "%1", "format": "%2", "data": {"Name": "%3"%4},
            "children": [%5]})")
                       .arg(p[0], p[1], p[2],
                            p.value(3).isEmpty() ? QString() : ", \"Rank\": \"" + p[3] + '"',
                            children.join(',')));
    }
    return out.join(',');
}

QStringList childNames(const TreeNode *node)
{
    QStringList names;
    for (const TreeNode *child : node->childList)
        names.append(child->data.value("Name"));
    return names;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data; QFETCH names
// must match the column names there.
class TestSortNumbering : public QObject
{
    Q_OBJECT

private slots:
    void sortByTitle()
    {
        auto structure
            = DocumentFile::readBytes(
                  document(nodes({"p:WORD:top::b,a,c", "b:WORD:b", "a:WORD:A", "c:WORD:c"}),
                           "\"p\""))
                  .structure;
        QVERIFY(structure);
        TreeNode *top = structure->childList.front();
        top->sortChildrenByTitle(false, true);
        QCOMPARE(childNames(top), QStringList({"A", "b", "c"}));
        top->sortChildrenByTitle(false, false);
        QCOMPARE(childNames(top), QStringList({"c", "b", "A"}));
    }

    void sortByKeyFields_data()
    {
        // In the first row rank 1 gives pear and kiwi, rank 2 fig and apple. Name is a reverse
        // key, so within a rank pear comes before kiwi and fig before apple.
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QStringList>("order");
        // Rank first; Name (reverse) only for ties; equal keys keep their order
        QTest::newRow("first key, ties by the second")
            << QStringList{"x1:ITEM:apple:2", "x2:ITEM:pear:1", "x3:ITEM:fig:2", "x4:ITEM:kiwi:1"}
            << true << QStringList{"pear", "kiwi", "fig", "apple"};
        // Sorting in reverse flips both keys: rank 2 comes first and the names within a rank run
        // forwards.
        QTest::newRow("reverse") << QStringList{"x1:ITEM:apple:2", "x2:ITEM:pear:1",
                                                "x3:ITEM:fig:2", "x4:ITEM:kiwi:1"}
                                 << false << QStringList{"apple", "fig", "kiwi", "pear"};
        QTest::newRow("equal keys stay") << QStringList{"x1:ITEM:same:1", "x2:ITEM:same:1"} << true
                                         << QStringList{"same", "same"};
        // ITEM nodes are keyed by the number in Rank, WORD nodes by the text in Name: 3 and 9 come
        // first, then alpha and beta.
        QTest::newRow("numbers before texts")
            << QStringList{"w1:WORD:beta", "x1:ITEM:zed:9", "w2:WORD:alpha", "x2:ITEM:ann:3"}
            << true << QStringList{"ann", "zed", "alpha", "beta"};
    }

    // keys that are not numbers keep the order strict: after every number,
    // equal to each other
    void sortKeyOrder_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<bool>("less");
        QTest::addColumn<bool>("greater");
        // A plain < is false both ways for NaN, which would make it equal to 1 and to 2 while
        // those two still differ. A sort needs equality to carry over between keys, so NaN gets a
        // fixed place.
        const QVariant nan(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("number, NaN") << QVariant(1.5) << nan << true << false;
        QTest::newRow("whole number, NaN") << QVariant(qlonglong(7)) << nan << true << false;
        QTest::newRow("NaN, NaN") << nan << nan << false << false;
        QTest::newRow("infinity, NaN")
            << QVariant(std::numeric_limits<double>::infinity()) << nan << true << false;
        QTest::newRow("numbers") << QVariant(2.0) << QVariant(qlonglong(3)) << true << false;
    }

    void sortKeyOrder()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(bool, less);
        QFETCH(bool, greater);
        const QString group = QStringLiteral("20_num");
        QCOMPARE(TreeNode::sortKeyLess({group, a}, {group, b}), less);
        QCOMPARE(TreeNode::sortKeyLess({group, b}, {group, a}), greater);
        // A strict order never puts a key before itself; the standard sort algorithms rely on
        // this.
        QVERIFY(!TreeNode::sortKeyLess({group, a}, {group, a}));
    }

    void sortByKeyFields()
    {
        QFETCH(QStringList, children);
        QFETCH(bool, forward);
        QFETCH(QStringList, order);
        QStringList ids;
        for (const QString &child : children)
            ids.append(child.section(':', 0, 0));
        // The double colon leaves the rank empty and puts the ids in the fifth part, where nodes()
        // looks for children.
        QStringList records{"p:WORD:top::" + ids.join(',')};
        records += children;
        auto structure = DocumentFile::readBytes(document(nodes(records), "\"p\"")).structure;
        QVERIFY(structure);
        TreeNode *top = structure->childList.front();
        top->sortChildrenByField(false, forward);
        QCOMPARE(childNames(top), order);
    }

    void numbering_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<bool>("reserve");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QStringList>("numbers"); // id=number, in record order
        // Children add a level to their parent's number, so b1 is 2.1; the top count then goes on,
        // and c is 3.
        QTest::newRow("entire tree")
            << QStringList{"a:NUM:a::", "b:NUM:b::b1,b2", "b1:NUM:b1", "b2:NUM:b2", "c:NUM:c"}
            << false << false << QStringList{"a=1", "b=2", "b1=2.1", "b2=2.2", "c=3"};
        // b has no numbering field, yet with reserve it uses up 2. In the next row it uses up
        // nothing, so c is 2.
        QTest::newRow("reserve numbers") << QStringList{"a:NUM:a", "b:PLAIN:b", "c:NUM:c"} << true
                                         << false << QStringList{"a=1", "b=", "c=3"};
        QTest::newRow("ignore and skip") << QStringList{"a:NUM:a", "b:PLAIN:b", "c:NUM:c"} << false
                                         << false << QStringList{"a=1", "b=", "c=2"};
        QTest::newRow("restart after a node without the field")
            << QStringList{"a:NUM:a", "b:PLAIN:b", "c:NUM:c"} << false << true
            << QStringList{"a=1", "b=", "c=1"};
    }

    void numbering()
    {
        QFETCH(QStringList, records);
        QFETCH(bool, reserve);
        QFETCH(bool, restart);
        QFETCH(QStringList, numbers);
        // Top nodes are those that no record lists as a child. The children are gathered in a pass
        // of their own, so a record may stand before or after its parent.
        QStringList tops;
        QSet<QString> children;
        for (const QString &record : records) {
            for (const QString &child : record.section(':', 4).split(',', Qt::SkipEmptyParts))
                children.insert(child);
        }
        for (const QString &record : records) {
            if (!children.contains(record.section(':', 0, 0)))
                tops.append('"' + record.section(':', 0, 0) + '"');
        }
        auto structure
            = DocumentFile::readBytes(document(nodes(records), tops.join(','))).structure;
        QVERIFY(structure);
        const auto fieldMap = structure->treeFormats->numberingFieldDict();
        // The sequence is shared by the top nodes; a new one for each would number them all 1.
        std::vector<int> sequence{1};
        std::unordered_set<const TreeNode *> done;
        for (TreeNode *top : structure->childList)
            top->updateNumbering(fieldMap, sequence, 1000, done, true, reserve, restart);
        // A node without the field gives an empty value, which equals the empty text after the =
        // in "b=".
        for (const QString &expected : numbers) {
            TreeNode *node = structure->nodeDict.value(expected.section('=', 0, 0));
            QCOMPARE(node->data.value("No"), expected.section('=', 1));
        }
    }

    void cloneNumberedOnce()
    {
        // k appears under both a and b
        auto structure = DocumentFile::readBytes(
                             document(nodes({"a:NUM:a::k", "b:NUM:b::k,m", "k:NUM:k", "m:NUM:m"}),
                                      "\"a\", \"b\""))
                             .structure;
        QVERIFY(structure);
        const auto fieldMap = structure->treeFormats->numberingFieldDict();
        // The shared set of done nodes keeps the visit to k under b from overwriting 1.1. That
        // visit uses up no number either, so m is 2.1 and not 2.2.
        std::vector<int> sequence{1};
        std::unordered_set<const TreeNode *> done;
        for (TreeNode *top : structure->childList)
            top->updateNumbering(fieldMap, sequence, 1000, done);
        QCOMPARE(structure->nodeDict.value("k")->data.value("No"), QStringLiteral("1.1"));
        // its later sibling under b is still numbered
        QCOMPARE(structure->nodeDict.value("m")->data.value("No"), QStringLiteral("2.1"));
    }

    // A chain 100,000 levels deep is sorted without recursion; numbering one
    // writes numbers as long as the chain is deep (their total grows with the
    // square of the depth), so its walk is shown on 5,000 levels.
    void deepChain_data()
    {
        // Level k gets k ones and k - 1 dots, so n levels take n * n characters in all: 25 million
        // for 5,000 levels, but 10 billion for 100,000.
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("number");
        QTest::newRow("sorted") << 100000 << false;
        QTest::newRow("numbered") << 5000 << true;
    }

    void deepChain()
    {
        QFETCH(int, depth);
        QFETCH(bool, number);
        QStringList records;
        records.reserve(depth);
        for (int i = 0; i < depth; ++i) {
            const QString child = i + 1 < depth ? QStringLiteral("n%1").arg(i + 1) : QString();
            records.append(QStringLiteral("n%1:NUM:n%1::%2").arg(i).arg(child));
        }
        auto structure = DocumentFile::readBytes(document(nodes(records), "\"n0\"")).structure;
        QVERIFY(structure);
        TreeNode *top = structure->childList.front();
        // No parent has more than one child, so the order cannot change; what counts is that both
        // sorts get through the full depth.
        top->sortChildrenByTitle(true, true);
        top->sortChildrenByField(true, false);
        if (!number)
            return;
        const auto fieldMap = structure->treeFormats->numberingFieldDict();
        std::vector<int> sequence{1};
        std::unordered_set<const TreeNode *> done;
        top->updateNumbering(fieldMap, sequence, std::numeric_limits<int>::max(), done);
        // n4999 is on level 5,000, so its number has 5,000 parts and 4,999 dots.
        const QString deepest
            = structure->nodeDict.value(QStringLiteral("n%1").arg(depth - 1))->data.value("No");
        QCOMPARE(deepest.count(QLatin1Char('.')), depth - 1);
        QVERIFY(deepest.startsWith(QStringLiteral("1.1.1")));
    }
};

// No window is needed, so this main runs without a GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSortNumbering)
#include "tst_sortnumbering.moc"

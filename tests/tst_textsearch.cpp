#include <QtTest>

#include "model/documentfile.h"
#include "model/textsearch.h"
#include "model/treestructure.h"

namespace {

// Name makes the title; Notes holds rich text with its markup.
const QByteArray document = R"({"formats": [{"formatname": "ITEM", "fields": [
    {"fieldname": "Name", "fieldtype": "Text"}, {"fieldname": "Notes", "fieldtype": "HtmlText"}],
    "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}], "nodes": [
    {"uid": "n1", "format": "ITEM", "data": {"Name": "Red Apple", "Notes": "fresh"}, "children": []},
    {"uid": "n2", "format": "ITEM", "data": {"Name": "apple pie", "Notes": "red sauce"}, "children": []},
    {"uid": "n3", "format": "ITEM", "data": {"Name": "Apples", "Notes": "green"}, "children": []},
    {"uid": "n4", "format": "ITEM", "data": {"Name": "Plain", "Notes": "<b>bold</b> category"},
     "children": []},
    {"uid": "n5", "format": "ITEM", "data": {"Name": "ab", "Notes": "c"}, "children": []},
    {"uid": "n6", "format": "ITEM", "data": {"Name": "Cat"}, "children": []}],
    "properties": {"topnodes": ["n1", "n2", "n3", "n4", "n5", "n6"]}})";

} // namespace

class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void criteriaMatchNodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("titlesOnly");
        QTest::addColumn<QStringList>("found");
        const int words = int(FindType::KeyWords);
        const int fullWords = int(FindType::FullWords);
        const int phrase = int(FindType::FullPhrase);
        const int regExp = int(FindType::RegExp);
        QTest::newRow("key words in any order")
            << "red APPLE" << words << false << QStringList{"n1", "n2"};
        QTest::newRow("key word inside a longer word")
            << "apple" << words << false << QStringList{"n1", "n2", "n3"};
        QTest::newRow("key full word") << "apple" << fullWords << false << QStringList{"n1", "n2"};
        QTest::newRow("key full words, every one")
            << "apple red" << fullWords << false << QStringList{"n1", "n2"};
        QTest::newRow("titles only") << "red" << words << true << QStringList{"n1"};
        QTest::newRow("markup is searched") << "b" << fullWords << false << QStringList{"n4"};
        QTest::newRow("markup is not a title") << "b" << fullWords << true << QStringList();
        QTest::newRow("no match across fields") << "bc" << words << false << QStringList();
        QTest::newRow("full phrase") << "  Red Apple " << phrase << false << QStringList{"n1"};
        QTest::newRow("expression is case-sensitive")
            << "^Apple" << regExp << false << QStringList{"n3"};
        QTest::newRow("expression with its own options")
            << "(?i)^apple" << regExp << false << QStringList{"n2", "n3"};
        QTest::newRow("full word cat") << "cat" << fullWords << false << QStringList{"n6"};
        QTest::newRow("key word cat") << "cat" << words << false << QStringList{"n4", "n6"};
    }

    void criteriaMatchNodes()
    {
        QFETCH(QString, text);
        QFETCH(int, how);
        QFETCH(bool, titlesOnly);
        QFETCH(QStringList, found);
        std::unique_ptr<TreeStructure> structure = DocumentFile::readBytes(document).structure;
        QVERIFY(structure);
        const SearchCriteria criteria = searchCriteria(text, FindType(how));
        QVERIFY(criteria.isValid());
        QStringList matched;
        for (TreeNode *node : structure->childList) {
            if (criteria.matches(*node, titlesOnly))
                matched.append(node->uId);
        }
        QCOMPARE(matched, found);
    }

    void criteriaFromText()
    {
        const SearchCriteria words
            = searchCriteria(QStringLiteral(" Red\tapple  "), FindType::KeyWords);
        QCOMPARE(words.words, QStringList({"red", "apple"}));
        QVERIFY(!words.usesExpressions);
        const SearchCriteria phrase
            = searchCriteria(QStringLiteral(" Red  Apple "), FindType::FullPhrase);
        QCOMPARE(phrase.words, QStringList{"red  apple"});
        const SearchCriteria literal = searchCriteria(QStringLiteral("a.b"), FindType::FullWords);
        QCOMPARE(literal.expressions.size(), 1);
        QVERIFY(!literal.expressions.front().match(QStringLiteral("axb")).hasMatch());
        QVERIFY(!searchCriteria(QStringLiteral("(unclosed"), FindType::RegExp).isValid());
    }
};

QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"

/*
 * Checks node searching and replacing on two small documents parsed from JSON. The search tests
 * turn typed text into a SearchCriteria and try it on six nodes, while the replace tests put
 * stored values into one node and compare what searchReplace reports and leaves in the field.
 * Replacing works on the visible text of a marked-up field and has to map a match back to the
 * stored markup; the last test checks that mapping on VisibleText itself. The find types travel
 * through the tables as integers and are turned back into enums in the tests.
 */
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

// One node of each text kind: Name (rich text), Notes (HTML source), Plain
// (spacing kept, stored escaped).
const QByteArray replaceDocument = R"({"formats": [{"formatname": "ITEM", "fields": [
    {"fieldname": "Name", "fieldtype": "Text"}, {"fieldname": "Plain", "fieldtype": "SpacedText"},
    {"fieldname": "Notes", "fieldtype": "HtmlText"}],
    "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}], "nodes": [
    {"uid": "n1", "format": "ITEM", "data": {}, "children": []}],
    "properties": {"topnodes": ["n1"]}})";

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
        // The enum values go through the table as int, since a column type has to be known to
        // QVariant; the test casts them back with FindType.
        const int words = int(FindType::KeyWords);
        const int fullWords = int(FindType::FullWords);
        const int phrase = int(FindType::FullPhrase);
        const int regExp = int(FindType::RegExp);
        // n2 has apple in its name and red in its notes, so the words may lie in different fields
        // as long as the node holds both.
        QTest::newRow("key words in any order")
            << "red APPLE" << words << false << QStringList{"n1", "n2"};
        QTest::newRow("key word inside a longer word")
            << "apple" << words << false << QStringList{"n1", "n2", "n3"};
        QTest::newRow("key full word") << "apple" << fullWords << false << QStringList{"n1", "n2"};
        QTest::newRow("key full words, every one")
            << "apple red" << fullWords << false << QStringList{"n1", "n2"};
        QTest::newRow("titles only") << "red" << words << true << QStringList{"n1"};
        // The b comes from the tag in the notes of n4. The whole-word rule keeps n5 out, whose ab
        // only contains the letter.
        QTest::newRow("markup is searched") << "b" << fullWords << false << QStringList{"n4"};
        QTest::newRow("markup is not a title") << "b" << fullWords << true << QStringList();
        // n5 holds ab and c in two fields. Joined without a separator they would read abc and
        // match, so the fields have to stay apart.
        QTest::newRow("no match across fields") << "bc" << words << false << QStringList();
        // Spaces at the ends are dropped and case is ignored, but the words have to stand next to
        // each other in this order, which rules out n2.
        QTest::newRow("full phrase") << "  Red Apple " << phrase << false << QStringList{"n1"};
        QTest::newRow("expression is case-sensitive")
            << "^Apple" << regExp << false << QStringList{"n3"};
        QTest::newRow("expression with its own options")
            << "(?i)^apple" << regExp << false << QStringList{"n2", "n3"};
        // The two cat rows differ by n4 alone: category contains cat but is not that word.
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
        // A phrase loses the spaces at its ends but keeps the two inside, which therefore have to
        // appear in the searched text.
        QCOMPARE(phrase.words, QStringList{"red  apple"});
        const SearchCriteria literal = searchCriteria(QStringLiteral("a.b"), FindType::FullWords);
        QCOMPARE(literal.expressions.size(), 1);
        // The dot is escaped when the expression for a full word is built, otherwise it would
        // match the x in axb.
        QVERIFY(!literal.expressions.front().match(QStringLiteral("axb")).hasMatch());
        QVERIFY(!searchCriteria(QStringLiteral("(unclosed"), FindType::RegExp).isValid());
    }

    void replaceInField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("count");
        const int any = int(FindReplaceType::AnyMatch);
        const int words = int(FindReplaceType::FullWords);
        const int regExp = int(FindReplaceType::RegExp);
        // The search goes on behind the inserted text. Going back over it would find a again in aa
        // without end.
        QTest::newRow("replacement holds the match") << "Plain"
                                                     << "a"
                                                     << "a" << any << "aa"
                                                     << "aa" << 1;
        QTest::newRow("every match goes") << "Plain"
                                          << "abab"
                                          << "ab" << any << ""
                                          << "" << 2;
        QTest::newRow("case ignored") << "Plain"
                                      << "Apple apple"
                                      << "APPLE" << any << "pear"
                                      << "pear pear" << 2;
        QTest::newRow("group by number") << "Plain"
                                         << "key:"
                                         << "(\\w+):" << regExp << "\\1 is"
                                         << "key is" << 1;
        QTest::newRow("groups by name form") << "Plain"
                                             << "left-right"
                                             << "(\\w+)-(\\w+)" << regExp << "\\g<2>-\\g<1>"
                                             << "right-left" << 1;
        // The optional group matched nothing, so \1 puts an empty text between the brackets.
        QTest::newRow("group that took no part") << "Plain"
                                                 << "ab"
                                                 << "(x)?b" << regExp << "[\\1]"
                                                 << "a[]" << 1;
        // x* matches the empty text at 0, 1 and 2 in ab. After an empty match the search has to
        // step one character ahead or it would find the same place for good.
        QTest::newRow("empty matches move on") << "Plain"
                                               << "ab"
                                               << "x*" << regExp << "-"
                                               << "-a-b-" << 3;
        QTest::newRow("full words only") << "Plain"
                                         << "cat category"
                                         << "cat" << words << "dog"
                                         << "dog category" << 1;
        // A border test that knows ASCII letters only would see no word start before ü and find
        // nothing.
        QTest::newRow("full words beyond ASCII") << "Plain"
                                                 << "über überall"
                                                 << "über" << words << "x"
                                                 << "x überall" << 1;
        QTest::newRow("not inside tags") << "Name"
                                         << "<b>bold</b> b"
                                         << "b" << any << "X"
                                         << "<b>Xold</b> X" << 2;
        QTest::newRow("entities are characters") << "Name"
                                                 << "fish &amp; chips"
                                                 << "&" << any << "and"
                                                 << "fish and chips" << 1;
        QTest::newRow("inserted text escaped") << "Name"
                                               << "x"
                                               << "x" << any << "<i> & \""
                                               << "&lt;i&gt; &amp; \"" << 1;
        // W goes in where the match begins, wo and rd are removed around the opening tag, and the
        // now empty pair of tags stays, so the markup remains balanced.
        QTest::newRow("match across markup keeps the tags") << "Name"
                                                            << "wo<b>rd</b>!"
                                                            << "word" << any << "W"
                                                            << "W<b></b>!" << 1;
        // A line break counts as a visible character, so unlike the b tags above it disappears
        // along with the match that covers it.
        QTest::newRow("line break is a newline") << "Name"
                                                 << "one<br />two"
                                                 << "e\nt" << regExp << "E T"
                                                 << "onE Two" << 1;
        // Replacing leaves tags alone in HTML fields as well, although the node search above does
        // look into them.
        QTest::newRow("HTML source fields too") << "Notes"
                                                << "<b>b</b>"
                                                << "b" << any << "X"
                                                << "<b>X</b>" << 1;
        // An empty search stands for a field with no content, so it counts one match here and none
        // in the next row.
        QTest::newRow("empty search fills an empty field") << "Plain"
                                                           << ""
                                                           << "" << any << "filled"
                                                           << "filled" << 1;
        QTest::newRow("empty search skips a filled field") << "Plain"
                                                           << "text"
                                                           << "" << any << "filled"
                                                           << "text" << 0;
    }

    // Replace All inside one field, and what it reports.
    void replaceInField()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, search);
        QFETCH(int, how);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        QFETCH(int, count);
        std::unique_ptr<TreeStructure> structure
            = DocumentFile::readBytes(replaceDocument).structure;
        QVERIFY(structure);
        TreeNode *node = structure->childList.front();
        node->data.insert(field, stored);
        const ReplaceCriteria criteria = replaceCriteria(search, FindReplaceType(how));
        QVERIFY(criteria.isValid());
        // The 0 skips no match, the empty type name sets no limit on the type, and the last
        // argument has the further matches in the field replaced as well.
        const ReplaceResult replaced = node->searchReplace(
            criteria.searchText, criteria.expression(), 0, QString(), field, replacement, true);
        QCOMPARE(node->data.value(field), result);
        QCOMPARE(replaced.matchCount, count);
        // An empty field name is the sign that nothing was found, so it must not be set when the
        // count is 0.
        QCOMPARE(replaced.fieldName, count > 0 ? field : QString());
    }

    void skippingMatches_data()
    {
        QTest::addColumn<int>("skip");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("matchCount");
        QTest::addColumn<int>("fieldCount");
        // The node holds "a b" in Name and "b-B" in Plain, which makes three matches when case is
        // ignored. matchCount is the found match's number within the node and fieldCount its
        // number within the field: after one skipped match, the first b in Plain is second in the
        // node and first in its field.
        QTest::newRow("first") << 0 << "Name" << 1 << 1;
        QTest::newRow("second, in the next field") << 1 << "Plain" << 2 << 1;
        QTest::newRow("third") << 2 << "Plain" << 3 << 2;
        QTest::newRow("last of the node") << -1 << "Plain" << 3 << 2;
        QTest::newRow("past the node") << 3 << "" << 0 << 0;
    }

    void skippingMatches()
    {
        QFETCH(int, skip);
        QFETCH(QString, field);
        QFETCH(int, matchCount);
        QFETCH(int, fieldCount);
        std::unique_ptr<TreeStructure> structure
            = DocumentFile::readBytes(replaceDocument).structure;
        TreeNode *node = structure->childList.front();
        node->data.insert(QStringLiteral("Name"), QStringLiteral("a b"));
        node->data.insert(QStringLiteral("Plain"), QStringLiteral("b-B"));
        const ReplaceResult found = node->searchReplace(QStringLiteral("b"), nullptr, skip);
        QCOMPARE(found.fieldName, field);
        QCOMPARE(found.matchCount, matchCount);
        QCOMPARE(found.fieldCount, fieldCount);
        // a type or field the node does not have finds nothing
        QVERIFY(node->searchReplace(QStringLiteral("b"), nullptr, 0, QStringLiteral("OTHER"))
                    .fieldName.isEmpty());
        QVERIFY(node->searchReplace(QStringLiteral("b"), nullptr, 0, QString(),
                                    QStringLiteral("Missing"))
                    .fieldName.isEmpty());
    }

    void replacementHelpers()
    {
        const QRegularExpression exp(QStringLiteral("(a)(b)?"));
        const QRegularExpressionMatch match = exp.match(QStringLiteral("a"));
        // Group 1 and group 0 both are a, which gives aa; group 2 took no part and group 9 does
        // not exist, so both give nothing. Forms that are no group reference, such as \x, stay as
        // written.
        QCOMPARE(expandReplacement(QStringLiteral("\\1\\2\\g<0>\\9\\x\\g<z>"), match),
                 QStringLiteral("aa\\x\\g<z>"));
        QCOMPARE(highestGroupReference(QStringLiteral("\\1 \\g<12> \\q")), 12);
        QCOMPARE(highestGroupReference(QStringLiteral("plain")), -1);
        const ReplaceCriteria any
            = replaceCriteria(QStringLiteral("Cat"), FindReplaceType::AnyMatch);
        // True means the new text would match the search again, ignoring case as the search does:
        // CATS contains cat.
        QVERIFY(replacementRepeatsMatch(any, QStringLiteral("CATS")));
        QVERIFY(!replacementRepeatsMatch(any, QStringLiteral("dog")));
        const ReplaceCriteria grouped
            = replaceCriteria(QStringLiteral("(x)"), FindReplaceType::RegExp);
        QVERIFY(replacementRepeatsMatch(grouped, QStringLiteral("[\\1]")));
        QVERIFY(
            replacementRepeatsMatch(replaceCriteria(QStringLiteral("x"), FindReplaceType::RegExp),
                                    QStringLiteral("\\g<0>")));
        // The expression has no group 1, so the reference adds nothing and x cannot come back.
        QVERIFY(!replacementRepeatsMatch(
            replaceCriteria(QStringLiteral("x"), FindReplaceType::RegExp), QStringLiteral("\\1")));
        const VisibleText visible
            = VisibleText::fromHtml(QStringLiteral("a<br/>&#x1F600;&bogus;<"));
        QCOMPARE(visible.text, QStringLiteral("a\n\U0001F600&bogus;<"));
        // start and end give, for a position in the visible text, the range it came from. The line
        // break covers 1 to 6 and the emoji's reference 6 to 15. The emoji is two UTF-16 units in
        // the visible text, at 2 and 3, so start[2] is where the reference begins and end[3] where
        // it ends.
        QCOMPARE(visible.start[1], 1);
        QCOMPARE(visible.end[1], 6);
        QCOMPARE(visible.start[2], 6);
        QCOMPARE(visible.end[3], 15);
    }
};

QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"

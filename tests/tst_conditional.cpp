/*
 * Tests conditions such as Status == "done": reading them from text and writing them back,
 * comparing single values, evaluating them on a node, and moving a node to another type of its
 * family when a condition calls for it. The text and operator tests work without nodes, so a
 * failure there is separate from any type handling. Tests that need nodes build their own Library,
 * whose formats and arena have to live as long as the nodes are used. Dates typed into conditions
 * depend on the editor format that initTestCase() sets once for the whole run.
 */
#include <memory>

#include <QDate>
#include <QtTest>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/conditional.h"
#include "model/treenode.h"
#include "settings/editorformats.h"

namespace {

// Types for the tests: a plain Book, and a Task family whose members carry
// conditions (Task: low priority, Done: status done, Urgent: high priority,
// Note: none).
struct Library
{
    // Done, Urgent and Note name Task as their generic type. updateDerivedRefs() comes last
    // because the links from a generic type to its derived types can be complete only when all
    // types have been added.
    Library()
    {
        addType(QStringLiteral("Book"), QString(), QString());
        addType(QStringLiteral("Task"), QString(), QStringLiteral(R"(Priority == "low")"));
        addType(QStringLiteral("Done"), QStringLiteral("Task"),
                QStringLiteral(R"(Status == "done")"));
        addType(QStringLiteral("Urgent"), QStringLiteral("Task"),
                QStringLiteral(R"(Priority == "high")"));
        addType(QStringLiteral("Note"), QStringLiteral("Task"), QString());
        formats.updateDerivedRefs();
    }

    // Gives each type the same four fields, so a node can change its type within the family and
    // conditions still find their fields. The format is set up completely before the last line,
    // because the move leaves the local pointer empty.
    void addType(const QString &name, const QString &generic, const QString &condition)
    {
        auto format = std::make_unique<NodeFormat>(name, &formats);
        format->addField(TextField::create(QStringLiteral("Status"), QStringLiteral("Text")));
        format->addField(TextField::create(QStringLiteral("Priority"), QStringLiteral("Text")));
        format->addField(TextField::create(QStringLiteral("Due"), QStringLiteral("Date")));
        format->addField(TextField::create(QStringLiteral("Read"), QStringLiteral("Boolean")));
        format->genericType = generic;
        // Types without condition text get no Conditional object at all. An empty one would be
        // different: it holds for any node, as the row "no rules" in evaluate_data() shows.
        if (!condition.isEmpty())
            format->conditional = std::make_unique<Conditional>(condition);
        formats.addFormat(std::move(format));
    }

    // Sets just Status and Priority; tests that need Due or Read insert them afterwards. The
    // result comes from the arena and is not to be deleted by the caller.
    TreeNode *node(const QString &type, const QString &status, const QString &priority = QString())
    {
        TreeNode *result = arena.createNode(formats.formatByName(type), QStringLiteral("id"));
        result->data.insert(QStringLiteral("Status"), status);
        result->data.insert(QStringLiteral("Priority"), priority);
        return result;
    }

    TreeFormats formats;
    // Declared after formats and therefore destroyed before it, since nodes refer to their format.
    NodeArena arena;
};

} // namespace

class TestConditional : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parseAndWrite_data();
    void parseAndWrite();
    void valueSurvivesText_data();
    void valueSurvivesText();
    void applyOperator_data();
    void applyOperator();
    void evaluate_data();
    void evaluate();
    void evaluateBoolean_data();
    void evaluateBoolean();
    void dateNow_data();
    void dateNow();
    void typeRestriction_data();
    void typeRestriction();
    void conditionalType_data();
    void conditionalType();
    void descendantTypes();
    void savedConditions();
    void renameFields();
};

// Runs once before the first test. The row "date in editor form" relies on this month/day/year
// order to read 3/7/24 as 7 March 2024.
void TestConditional::initTestCase()
{
    // dates typed into conditions read in the editor format, whatever the user's options say
    EditorFormats::setFormats("%m/%d/%y", "%-H:%M:%S");
}

void TestConditional::parseAndWrite_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rules"); // bool operator|field|operator|value
    QTest::addColumn<QString>("written");

    // The first rule has no word in front of it in the text, yet it is stored with "and". Writing
    // leaves that word out again, so the text comes back unchanged.
    QTest::newRow("two rules") << R"(Status == "done" or Pages > "300")"
                               << QStringList{"and|Status|==|done", "or|Pages|>|300"}
                               << R"(Status == "done" or Pages > "300")";
    QTest::newRow("escaped quote")
        << R"(Title == "a\"b")" << QStringList{"and|Title|==|a\"b"} << R"(Title == "a\"b")";
    // The condition is a raw string with two backslashes, the expected rule an ordinary literal
    // with an escaped one: both stand for the value c:\dir with a single backslash.
    QTest::newRow("backslash") << R"(Path contains "c:\\dir")"
                               << QStringList{"and|Path|contains|c:\\dir"}
                               << R"(Path contains "c:\\dir")";
    // The two backslashes form one escaped backslash, so the quote behind them closes the value.
    // Taking the second backslash together with the quote would swallow the start of the next
    // rule.
    QTest::newRow("backslash before closing quote")
        << R"(Path ends with "x\\" and Name == "y")"
        << QStringList{"and|Path|ends with|x\\", "and|Name|==|y"}
        << R"(Path ends with "x\\" and Name == "y")";
    // Operators may consist of two words, and a rule needs its quoted value even when the operator
    // ignores it, as True does.
    QTest::newRow("operator with blanks and empty value")
        << R"(Name starts with "" or Flag True "")"
        << QStringList{"and|Name|starts with|", "or|Flag|True|"}
        << R"(Name starts with "" or Flag True "")";
    // The escaped quotes keep the inner text part of the value, so one rule results although it
    // looks like two.
    QTest::newRow("value with rule words")
        << R"(Note == "x\" or B == \"y")" << QStringList{"and|Note|==|x\" or B == \"y"}
        << R"(Note == "x\" or B == \"y")";
    QTest::newRow("non-ASCII field")
        << R"(Größe >= "10")" << QStringList{"and|Größe|>=|10"} << R"(Größe >= "10")";
    // Parsing keeps an operator it does not know, so the text survives a round trip; evaluating
    // such a rule gives false.
    QTest::newRow("unknown operator kept")
        << R"(A ~ "x")" << QStringList{"and|A|~|x"} << R"(A ~ "x")";
    // Text that fits no rule is passed over and lost on writing, which is why the written form
    // differs from the input here.
    QTest::newRow("junk between rules skipped")
        << R"(A == "1" junk or B != "2")" << QStringList{"and|A|==|1", "or|B|!=|2"}
        << R"(A == "1" or B != "2")";
    QTest::newRow("empty") << QString() << QStringList() << QString();
    QTest::newRow("no rule") << "nonsense" << QStringList() << QString();
    // A value without quotes makes no rule, so the condition ends up empty, and an empty condition
    // is written as empty text.
    QTest::newRow("unquoted value") << "A == 1" << QStringList() << QString();
}

void TestConditional::parseAndWrite()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rules);
    QFETCH(QString, written);

    const Conditional condition(text);
    QStringList parsed;
    // Joins the four parts of a rule with bars, so that a failed comparison prints readable text.
    for (const ConditionLine &line : condition.conditionLines)
        parsed.append(QStringList{line.boolOper, line.fieldName, line.oper, line.value}.join('|'));
    QCOMPARE(parsed, rules);
    QCOMPARE(condition.size(), rules.size());
    QCOMPARE(condition.isEmpty(), rules.isEmpty());
    QCOMPARE(condition.conditionStr(), written);
    // Reading the written form again has to give the same rules, also in the rows where writing
    // changed the text.
    QCOMPARE(Conditional(written).conditionLines, condition.conditionLines);
}

// Takes the opposite way to parseAndWrite_data(): it starts from the raw value and gives the text
// expected for it.
void TestConditional::valueSurvivesText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << "done"
                           << R"(F == "done")";
    QTest::newRow("quotes") << R"("quoted")"
                            << R"(F == "\"quoted\"")";
    // The value has four backslashes and the text eight, as each one is doubled.
    QTest::newRow("backslashes") << R"(a\b\\c\)"
                                 << R"(F == "a\\b\\\\c\\")";
    // Fixes the order of escaping. The quote becomes backslash and quote, the backslash becomes
    // two. Replacing quotes first and backslashes second would double the backslash just added for
    // the quote.
    QTest::newRow("quote before backslash") << R"("\)"
                                            << R"(F == "\"\\")";
}

void TestConditional::valueSurvivesText()
{
    QFETCH(QString, value);
    QFETCH(QString, text);

    Conditional condition;
    condition.conditionLines.emplace_back("and", "F", "==", value);
    condition.conditionLines.emplace_back("or", "G", "!=", value);
    // The first five characters of text are the field, the operator and two blanks, so mid(5) is
    // the quoted value. For done the whole result is F == "done" or G != "done".
    QCOMPARE(condition.conditionStr(), text + " or G != " + text.mid(5));
    QCOMPARE(Conditional(condition.conditionStr()).conditionLines, condition.conditionLines);
}

// Feeds values straight to the operator, without a node or a field format, so the rows show how
// mixed types compare before any clean-up of field text.
void TestConditional::applyOperator_data()
{
    QTest::addColumn<QString>("oper");
    QTest::addColumn<QVariant>("nodeValue");
    QTest::addColumn<QVariant>("ruleValue");
    QTest::addColumn<bool>("expected");

    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    const QVariantList list1_9{1, 9};
    const QVariantList list1_10{1, 10};
    QTest::newRow("3 > 2.5") << ">" << QVariant(3) << QVariant(2.5) << true;
    QTest::newRow("3 < 2.5") << "<" << QVariant(3) << QVariant(2.5) << false;
    QTest::newRow("3.0 == 3") << "==" << QVariant(3.0) << QVariant(3) << true;
    QTest::newRow("2.5 <= 3") << "<=" << QVariant(2.5) << QVariant(qlonglong(3)) << true;
    // A double cannot hold 9007199254740993; converting it gives 9007199254740992 and the two
    // would be equal. The comparison therefore has to be exact, not made in double.
    QTest::newRow("2^53+1 > 2^53 as fraction")
        << ">" << QVariant(qlonglong(9007199254740993)) << QVariant(9007199254740992.0) << true;
    // NaN follows the usual floating-point rule: it equals nothing, not even itself, so != holds
    // while == and >= do not.
    QTest::newRow("NaN == NaN") << "==" << nan << nan << false;
    QTest::newRow("NaN != NaN") << "!=" << nan << nan << true;
    QTest::newRow("NaN >= 0") << ">=" << nan << QVariant(0) << false;
    QTest::newRow("false < true") << "<" << QVariant(false) << QVariant(true) << true;
    QTest::newRow("true >= false") << ">=" << QVariant(true) << QVariant(false) << true;
    QTest::newRow("true == 1") << "==" << QVariant(true) << QVariant(1) << true;
    // Lists compare item by item as numbers: 10 is above 9, although the text 1.10 sorts below
    // 1.9. When one list is the start of the other, the shorter one is smaller.
    QTest::newRow("1.10 > 1.9") << ">" << QVariant(list1_10) << QVariant(list1_9) << true;
    QTest::newRow("1.9 == 1.9") << "==" << QVariant(list1_9) << QVariant(list1_9) << true;
    QTest::newRow("1.9 < 1.9.0") << "<" << QVariant(list1_9) << QVariant(QVariantList{1, 9, 0})
                                 << true;
    // Order goes by character code, without regard to language or case: B is 66 and a is 97.
    QTest::newRow("text by code") << "<" << QVariant("B") << QVariant("a") << true;
    QTest::newRow("text above ASCII") << ">" << QVariant("é") << QVariant("z") << true;
    // The order is by code point, not by UTF-16 unit. In UTF-16 the first character starts with
    // the surrogate 0xD83D, which is below 0xFFFD, so comparing the units would give the opposite
    // answer.
    QTest::newRow("text beyond basic plane") << ">" << QVariant(QString::fromUcs4(U"\U0001F600"))
                                             << QVariant(QString(QChar(0xFFFD))) << true;
    QTest::newRow("text !=") << "!=" << QVariant("done") << QVariant("done ") << true;
    // Text operators work on the written form of any value: 12.5 contains 2.5 as characters, and
    // the list row expects a form with commas and a closing bracket.
    QTest::newRow("number contains") << "contains" << QVariant(12.5) << QVariant(2.5) << true;
    QTest::newRow("number starts with")
        << "starts with" << QVariant(12.5) << QVariant("12.") << true;
    QTest::newRow("boolean ends with") << "ends with" << QVariant(true) << QVariant("rue") << true;
    QTest::newRow("list contains")
        << "contains" << QVariant(QVariantList{1, 2, 3}) << QVariant("2, 3]") << true;
    QTest::newRow("text number mixed ==") << "==" << QVariant("3") << QVariant(3) << true;
    QTest::newRow("text number mixed <") << "<" << QVariant("abc") << QVariant(3) << false;
    // True and False give a fixed answer whatever the values are. In evaluate() this holds just
    // for fields that exist, see the row "True on missing field".
    QTest::newRow("True ignores values") << "True" << QVariant("x") << QVariant(1) << true;
    QTest::newRow("False ignores values") << "False" << QVariant("x") << QVariant("x") << false;
    QTest::newRow("unknown operator") << "=~" << QVariant("x") << QVariant("x") << false;
}

void TestConditional::applyOperator()
{
    QFETCH(QString, oper);
    QFETCH(QVariant, nodeValue);
    QFETCH(QVariant, ruleValue);
    QFETCH(bool, expected);

    QCOMPARE(ConditionLine::applyOperator(oper, nodeValue, ruleValue), expected);
}

// Each row sets Status and Due on a Book node. Pages is not a field of that type and stands for a
// missing field.
void TestConditional::evaluate_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("due");
    QTest::addColumn<bool>("expected");

    // Evaluation ignores letter case, unlike applyOperator() on its own, which puts B before a.
    QTest::newRow("case ignored") << R"(Status == "Done")"
                                  << "done"
                                  << "" << true;
    QTest::newRow("trailing blank differs") << R"(Status == "Done")"
                                            << "done "
                                            << "" << false;
    // The stored text is reduced to what a reader sees: the tags go and &lt; becomes a less-than
    // sign, leaving A<B, which matches a<b without regard to case.
    QTest::newRow("markup ignored") << R"(Status == "a<b")"
                                    << "<b>A</b>&lt;B"
                                    << "" << true;
    QTest::newRow("starts with") << R"(Status starts with "Do")"
                                 << "done"
                                 << "" << true;
    QTest::newRow("ends with") << R"(Status ends with "ne")"
                               << "open"
                               << "" << false;
    QTest::newRow("contains") << R"(Status contains "PE")"
                              << "open"
                              << "" << true;
    QTest::newRow("text order") << R"(Status < "e")"
                                << "done"
                                << "" << true;
    // A rule on a missing field is false even against an empty value; the field does not count as
    // empty.
    QTest::newRow("missing field") << R"(Pages == "")"
                                   << "done"
                                   << "" << false;
    QTest::newRow("or missing keeps true") << R"(Status == "done" or Pages > "300")"
                                           << "done"
                                           << "" << true;
    // A missing field makes just its own rule false, so the other rules joined by "or" decide:
    // here Status is done, not open, and both sides fail.
    QTest::newRow("or missing keeps false") << R"(Status == "open" or Pages > "300")"
                                            << "done"
                                            << "" << false;
    QTest::newRow("or after missing") << R"(Pages > "300" or Status == "done")"
                                      << "done"
                                      << "" << true;
    // Rules are joined strictly from left to right: (true or false) and false gives false. If
    // "and" bound tighter, true or (false and false) would give true.
    QTest::newRow("no precedence") << R"(Status == "done" or Status == "x" and Due < "2000-01-01")"
                                   << "done"
                                   << "2024-03-07" << false;
    QTest::newRow("True") << R"(Status True "")"
                          << ""
                          << "" << true;
    QTest::newRow("False") << R"(Status False "")"
                           << "done"
                           << "" << false;
    QTest::newRow("True on missing field") << R"(Pages True "")"
                                           << ""
                                           << "" << false;
    QTest::newRow("unknown operator") << R"(Status ~ "done")"
                                      << "done"
                                      << "" << false;
    QTest::newRow("no rules") << ""
                              << ""
                              << "" << true;
    QTest::newRow("date stored form") << R"(Due > "2024-03-06")"
                                      << ""
                                      << "2024-03-07" << true;
    // The value is trimmed and read by the editor format, then compared with the stored form
    // 2024-03-07.
    QTest::newRow("date in editor form") << R"(Due == " 3/7/24 ")"
                                         << ""
                                         << "2024-03-07" << true;
    // A value that is no date is compared as typed. As text, 2024-03-07 is below someday because
    // the digit 2 comes before the letter s.
    QTest::newRow("date no date as typed") << R"(Due < "someday")"
                                           << ""
                                           << "2024-03-07" << true;
    // Due exists here with an empty text, so it equals the empty value, in contrast to the missing
    // field Pages above.
    QTest::newRow("empty date") << R"(Due == "")"
                                << ""
                                << "" << true;
}

void TestConditional::evaluateBoolean_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");

    QTest::newRow("format word") << R"(Read == "yes")"
                                 << "True" << true;
    // Besides the words of the field's own format, general words for true and false are
    // understood, here f for a stored False.
    QTest::newRow("general word") << R"(Read == "f")"
                                  << "False" << true;
    // An empty Boolean field counts as false, so it equals no.
    QTest::newRow("empty is false") << R"(Read == "no")"
                                    << "" << true;
    QTest::newRow("false before true") << R"(Read < "yes")"
                                       << "False" << true;
    QTest::newRow("not above true") << R"(Read > "no")"
                                    << "False" << false;
    // Text operators see the word shown by the format, not the stored one: yes starts with y,
    // while True does not.
    QTest::newRow("text operator on read word") << R"(Read starts with "y")"
                                                << "True" << true;
    QTest::newRow("text operator other word") << R"(Read contains "n")"
                                              << "True" << false;
}

void TestConditional::evaluateBoolean()
{
    QFETCH(QString, condition);
    QFETCH(QString, stored);
    QFETCH(bool, expected);

    Library library;
    TreeNode *node = library.node("Book", QString());
    node->data.insert("Read", stored);
    QCOMPARE(Conditional(condition).evaluate(*node), expected);
}

void TestConditional::evaluate()
{
    QFETCH(QString, condition);
    QFETCH(QString, status);
    QFETCH(QString, due);
    QFETCH(bool, expected);

    Library library;
    TreeNode *node = library.node("Book", status);
    // Inserted even when the row leaves it empty, so Due is present in the node's data in every
    // row.
    node->data.insert("Due", due);
    QCOMPARE(Conditional(condition).evaluate(*node), expected);
}

void TestConditional::dateNow_data()
{
    QTest::addColumn<int>("daysFromToday");
    QTest::addColumn<bool>("expected");

    QTest::newRow("yesterday") << -1 << false;
    QTest::newRow("today") << 0 << true;
    QTest::newRow("tomorrow") << 1 << true;
}

void TestConditional::dateNow()
{
    QFETCH(int, daysFromToday);
    QFETCH(bool, expected);

    Library library;
    TreeNode *node = library.node("Book", QString());
    // The due date is worked out from the current day and stored in ISO form, since "Now" stands
    // for the day on which the condition is evaluated. Only yesterday fails the test for today or
    // later.
    node->data.insert("Due", QDate::currentDate().addDays(daysFromToday).toString(Qt::ISODate));
    QCOMPARE(Conditional(R"(Due >= "Now")").evaluate(*node), expected);
}

void TestConditional::typeRestriction_data()
{
    QTest::addColumn<QString>("conditionType");
    QTest::addColumn<QString>("nodeType");
    QTest::addColumn<bool>("expected");

    QTest::newRow("own type") << "Task"
                              << "Task" << true;
    QTest::newRow("derived type") << "Task"
                                  << "Done" << true;
    QTest::newRow("other type") << "Task"
                                << "Book" << false;
    // The restriction reaches from a type down to its derived types, not up: a condition for Done
    // does not apply to a Task node.
    QTest::newRow("generic of derived") << "Done"
                                        << "Task" << false;
    QTest::newRow("all types") << ""
                               << "Book" << true;
}

void TestConditional::typeRestriction()
{
    QFETCH(QString, conditionType);
    QFETCH(QString, nodeType);
    QFETCH(bool, expected);

    Library library;
    // The formats are passed along because the type name alone does not tell which types derive
    // from it.
    const Conditional condition(R"(Status == "open")", conditionType, &library.formats);
    QCOMPARE(condition.origNodeFormatName(), conditionType);
    QCOMPARE(condition.evaluate(*library.node(nodeType, "open")), expected);
    // A fitting type is not enough by itself; the rule still has to hold.
    QVERIFY(!condition.evaluate(*library.node(nodeType, "closed")));
}

// The rows follow one order of choice. A type whose own condition holds is kept; otherwise a
// family member whose condition holds is taken; if there is none, the member without a condition.
void TestConditional::conditionalType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("priority");
    QTest::addColumn<QString>("expected");

    // Task wants low priority and fails. Done and Urgent both hold for these values, and Done is
    // expected to win.
    QTest::newRow("generic to first met") << "Task"
                                          << "done"
                                          << "high"
                                          << "Done";
    QTest::newRow("generic to later met") << "Task"
                                          << ""
                                          << "high"
                                          << "Urgent";
    QTest::newRow("own condition holds") << "Urgent"
                                         << "done"
                                         << "high"
                                         << "Urgent";
    QTest::newRow("stays though generic also holds") << "Done"
                                                     << "done"
                                                     << "low"
                                                     << "Done";
    // The node's own condition is looked at first: low priority suits Task, so it stays although
    // Done would hold as well.
    QTest::newRow("generic stays though derived holds") << "Task"
                                                        << "done"
                                                        << "low"
                                                        << "Task";
    QTest::newRow("to generic when it holds") << "Done"
                                              << ""
                                              << "low"
                                              << "Task";
    // With both fields empty, the conditions of Done, Task and Urgent all fail, which leaves Note.
    QTest::newRow("to type without condition") << "Done"
                                               << ""
                                               << ""
                                               << "Note";
    QTest::newRow("generic to type without condition") << "Task"
                                                       << ""
                                                       << ""
                                                       << "Note";
    QTest::newRow("no condition stays") << "Note"
                                        << ""
                                        << ""
                                        << "Note";
    // Having no condition does not count as a condition that holds, so Note gives way to Done.
    QTest::newRow("no condition to met") << "Note"
                                         << "done"
                                         << ""
                                         << "Done";
    QTest::newRow("type outside families") << "Book"
                                           << "done"
                                           << "high"
                                           << "Book";
}

void TestConditional::conditionalType()
{
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(QString, priority);
    QFETCH(QString, expected);

    Library library;
    TreeNode *node = library.node(type, status, priority);
    // The return value tells whether the type has changed, so it is expected to be true exactly
    // when the expected type differs from the first one.
    QCOMPARE(setConditionalType(*node, library.formats), expected != type);
    QCOMPARE(node->formatRef->name, expected);
    QCOMPARE(node->data.value("Status"), status);
    // A second call must change nothing, or nodes would switch back and forth between types. After
    // Task became Done, for example, the condition of Done itself holds and keeps it.
    QVERIFY(!setConditionalType(*node, library.formats));
}

void TestConditional::descendantTypes()
{
    Library library;
    TreeNode *top = library.node("Task", "", "low");
    TreeNode *done = library.node("Task", "done", "");
    TreeNode *urgent = library.node("Note", "", "high");
    TreeNode *book = library.node("Book", "done", "high");
    // The Urgent candidate hangs below the Book node, which belongs to no family. This shows that
    // the walk goes on below nodes that keep their type.
    top->childList = {done, book};
    book->childList = {urgent};

    // Two nodes change: the second Task becomes Done and the Note becomes Urgent. The top node has
    // low priority and stays a Task.
    QCOMPARE(setDescendantConditionalTypes(*top, library.formats), 2);
    QCOMPARE(top->formatRef->name, QString("Task"));
    QCOMPARE(done->formatRef->name, QString("Done"));
    QCOMPARE(book->formatRef->name, QString("Book"));
    QCOMPARE(urgent->formatRef->name, QString("Urgent"));
    QCOMPARE(setDescendantConditionalTypes(*top, library.formats), 0);
}

void TestConditional::savedConditions()
{
    Library library;
    library.formats.savedConditionText["open"] = R"(Status == "open")";
    library.formats.savedConditionText["late"] = R"(Due < "Now")";
    // Uses the name "open" a second time, now at a type. The type's condition replaces the general
    // one in the result, so three stored texts give two entries.
    library.formats.formatByName("Task")->savedConditionText["open"] = R"(Status != "closed")";

    const std::map<QString, Conditional> saved = Conditional::savedConditions(library.formats);
    QCOMPARE(int(saved.size()), 2);
    const Conditional &open = saved.at("open");
    QCOMPARE(open.conditionStr(), QString(R"(Status != "closed")"));
    QCOMPARE(open.origNodeFormatName(), QString("Task"));
    const QSet<QString> family{"Task", "Done", "Urgent", "Note"};
    // A condition saved at Task covers Task and its derived types, while "late", saved for the
    // whole file, has no type name.
    QCOMPARE(open.nodeFormatNames(), family);
    QCOMPARE(saved.at("late").conditionStr(), QString(R"(Due < "Now")"));
    QVERIFY(saved.at("late").origNodeFormatName().isEmpty());
}

void TestConditional::renameFields()
{
    Conditional condition(R"(Status == "a" or Priority == "b" and Status != "c")");
    // Renames the field in each rule that uses it, here the first and the third, and leaves
    // Priority as well as operators and values alone.
    condition.renameFields("Status", "State");
    QCOMPARE(condition.conditionStr(),
             QString(R"(State == "a" or Priority == "b" and State != "c")"));
}

// The guiless variant starts a core application only, as nothing here needs a window system.
QTEST_GUILESS_MAIN(TestConditional)
#include "tst_conditional.moc"

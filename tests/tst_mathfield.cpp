/*
 * Checks math fields with Qt Test, from evaluating one equation to recalculating whole trees. Most
 * tests build a small document in memory: formats first, then nodes with parents before children,
 * then the step that links the tree and works out the order of the math fields, and only then a
 * recalculation. Expected values are compared as the strings stored in the node data, so number
 * formatting and the "#####" error marker are part of what is checked. The recalculation tests
 * rest on one contract: an update returns true only if some stored value changed, which is how
 * they detect stale results.
 */
#include <map>
#include <memory>

#include <QRandomGenerator>
#include <QtTest>

#include "formats/datetimeformat.h"
#include "formats/numberfield.h"
#include "formats/treeformats.h"
#include "model/documentfile.h"
#include "model/treestructure.h"

namespace {

// A name that typeFromName does not know becomes Number, so a misspelt result type in a test row
// runs as a number test instead of failing here.
MathResultType resultType(const QString &name)
{
    return MathResult::typeFromName(name).value_or(MathResultType::Number);
}

// A document built in code. Fields are written "Name" or "Name:Type", math
// fields "Name=equation" or "Name=equation=result type"; node data "Field=value".
class Doc
{
public:
    // Starts from an empty structure, so a test has exactly the formats and nodes it adds.
    Doc()
        : tree(TreeStructure::createEmpty())
    {}

    // The '=' test comes first, so an entry with an equation is a math field even if the equation
    // contains a colon. "Later={*Begin*} + 90=time" gives the name Later, the equation "{*Begin*}
    // + 90" and the result type time; "Qty:Number" gives a Number field, and a bare "Text" gives a
    // field of that name with type Text.
    NodeFormat *type(const QString &name, const QStringList &fields)
    {
        auto format = std::make_unique<NodeFormat>(name, tree->treeFormats.get());
        for (const QString &entry : fields) {
            if (entry.contains('=')) {
                // Splits at each '=', so an equation written here cannot contain one itself: "=="
                // or "<=" would cut it short and shift the result type.
                const QStringList parts = entry.split('=');
                auto field = std::make_unique<MathField>(parts[0]);
                field->setEquation(std::make_unique<MathEquation>(parts[1]));
                field->changeResultType(resultType(parts.value(2, "number")));
                format->addField(std::move(field));
            } else {
                const QStringList parts = entry.split(':');
                format->addField(TextField::create(parts[0], parts.value(1, "Text")));
            }
        }
        // Ownership moves to the format collection. The pointer handed back is for passing to
        // node() and for looking up fields.
        return tree->treeFormats->addFormat(std::move(format));
    }

    // The parent must have been added before, as nodes.at() throws for an unknown id. An empty
    // parentId puts the node at the top level, and siblings keep the order of the calls.
    TreeNode *
    node(const QString &id, NodeFormat *format, const QString &parentId, const QStringList &data)
    {
        TreeNode *node = tree->sharedArena()->createNode(format, id);
        for (const QString &entry : data) {
            // Cuts at the first '=' only, so a value may contain further ones.
            const int eq = entry.indexOf('=');
            node->data.insert(entry.left(eq), entry.mid(eq + 1));
        }
        (parentId.isEmpty() ? static_cast<TreeNode *>(tree.get()) : nodes.at(parentId))
            ->childList.push_back(node);
        // Enters the node in the tree's own dictionary; the map below serves just the lookups by
        // id in the tests.
        tree->addNodeDictRef(node);
        nodes[id] = node;
        return node;
    }

    // Call once the formats and nodes are in place and before any recalculation: spots are
    // generated from the child lists that node() fills, and the evaluation order comes from the
    // equations in the formats. Returns false when the math fields refer to each other in a
    // circle.
    bool finish()
    {
        tree->generateSpots(nullptr);
        return tree->treeFormats->updateMathFieldRefs();
    }

    // A field without an entry gives an empty string, so comparing with QString() covers both a
    // missing and a blank value.
    QString value(const QString &id, const QString &field) const
    {
        return nodes.at(id)->data.value(field);
    }

    // Uses at() so that a wrong id throws instead of adding a null node to the map.
    TreeNode *operator[](const QString &id) const { return nodes.at(id); }

    // Must outlive the raw pointers in the map below, as the nodes are created in its arena.
    std::unique_ptr<TreeStructure> tree;
    std::map<QString, TreeNode *> nodes;
};

// One input field for each kind of value the equations read. A row that gives no data for a field
// tests it as blank.
const QStringList sampleFields{"Price:Number", "Qty:Number", "Name:Text",   "Done:Boolean",
                               "Start:Date",   "Begin:Time", "Formula:Text"};

// The argument is pasted in as raw JSON, so the caller supplies the quotes and can add further
// members after the equation. The stored M of "4" agrees with A * 2 for A = 2.
QByteArray documentWithEquation(const QByteArray &equation)
{
    return R"({"formats": [{"formatname": "T", "fields": [{"fieldname": "A", "fieldtype":
        "Number"}, {"fieldname": "M", "fieldtype": "Math", "eqn": )"
           + equation + R"(}], "titleline": "{*A*}", "outputlines": ["{*M*}"]}],
        "nodes": [{"uid": "a", "format": "T", "data": {"A": "2", "M": "4"}}],
        "properties": {"topnodes": ["a"]}})";
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus "_data"
// first to fill its table of rows. The tests build their own documents or fields, so they do not
// depend on their order.
class TestMathField : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives an equation, its result type, the node data, the blank setting and the text
    // expected in storage. An empty expected text means the equation has no value.
    void equationValue_data()
    {
        QTest::addColumn<QString>("equation");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<bool>("zeroBlanks");
        QTest::addColumn<QString>("stored");

        const QStringList none;
        QTest::newRow("product") << "{*Price*} * {*Qty*}"
                                 << "number" << QStringList{"Price=2.5", "Qty=4"} << true << "10.0";
        // Qty has no data and counts as 0, and 2.5 * 0 stays a float, hence "0.0" and not "0".
        QTest::newRow("blank is zero") << "{*Price*} * {*Qty*}"
                                       << "number" << QStringList{"Price=2.5"} << true << "0.0";
        // The same data with the blank setting off: one blank reference leaves the whole result
        // empty.
        QTest::newRow("blank is absent") << "{*Price*} * {*Qty*}"
                                         << "number" << QStringList{"Price=2.5"} << false << "";
        // The value goes into the equation as bare text, giving -5**2. The power binds tighter
        // than the minus sign, so this is -(5**2) = -25; the next row shows that parentheses give
        // 25.
        QTest::newRow("negative value keeps its sign")
            << "{*Price*}**2"
            << "number" << QStringList{"Price=-5"} << true << "-25";
        QTest::newRow("parenthesised negative value")
            << "({*Price*})**2"
            << "number" << QStringList{"Price=-5"} << true << "25";
        // Textual insertion again: "2" followed by "-5" reads as 2-5 = -3.
        QTest::newRow("negative value joined as text")
            << "2{*Price*}"
            << "number" << QStringList{"Price=-5"} << true << "-3";
        QTest::newRow("conditional true") << "'x' if {*Done*} else 'y'"
                                          << "text" << QStringList{"Done=True"} << true << "x";
        QTest::newRow("conditional false") << "'x' if {*Done*} else 'y'"
                                           << "text" << QStringList{"Done=False"} << true << "y";
        QTest::newRow("text result") << "upper({*Name*})"
                                     << "text" << QStringList{"Name=abc"} << true << "ABC";
        // A number result does not reject text when it is stored. The marker appears on output
        // instead, as the "number of text" row of output_data shows.
        QTest::newRow("text in number result")
            << "upper({*Name*})"
            << "number" << QStringList{"Name=abc"} << true << "ABC";
        // Stored text is escaped, while equations work on plain text: "a &amp; b" is read as "a &
        // b", joined with "<b>", and the whole is escaped once for storage. Skipping the first
        // step would give "&amp;amp;".
        QTest::newRow("text escaped")
            << "{*Name*} + '<b>'"
            << "text" << QStringList{"Name=a &amp; b"} << true << "a &amp; b&lt;b&gt;";
        // A failed evaluation is stored as the marker "#####", not as a blank, so it counts as a
        // value and as a change.
        QTest::newRow("division by zero") << "1/0"
                                          << "number" << none << true << "#####";
        QTest::newRow("date a week later")
            << "{*Start*} + 7"
            << "date" << QStringList{"Start=2024-03-07"} << true << "2024-03-14";
        // Dates count as whole days since 1970-01-01. 2024-03-07 is day 19789, and 19788.5 drops
        // its fraction to day 19788, the day before.
        QTest::newRow("date from fraction")
            << "{*Start*} - 0.5"
            << "date" << QStringList{"Start=2024-03-07"} << true << "2024-03-06";
        // A billion days is over two million years, which must end in the error marker and not in
        // a wrapped date.
        QTest::newRow("date out of range") << "10**9"
                                           << "date" << none << true << "#####";
        // Times are seconds since midnight, taken modulo one day: 84600 + 3600 = 88200, less 86400
        // leaves 1800, which is 00:30.
        QTest::newRow("time wraps past midnight")
            << "{*Begin*} + 3600"
            << "time" << QStringList{"Begin=23:30:00.000000"} << true << "00:30:00.000000";
        // The wrap also works below zero: -0.25 becomes 86399.75, a quarter second before
        // midnight.
        QTest::newRow("time with fraction")
            << "{*Begin*} - 0.25"
            << "time" << QStringList{"Begin=00:00:00.000000"} << true << "23:59:59.750000";
        // A large value must keep its fraction through the modulo: 8.3e13 leaves 12800 seconds
        // after whole days, which is 03:33:20, and the half second survives.
        QTest::newRow("time of many days") << "8.3e13 + 0.5"
                                           << "time" << none << true << "03:33:20.500000";
        QTest::newRow("time of text") << "'noon'"
                                      << "time" << none << true << "#####";
        // For a number result, text that forms an expression is calculated: 2*3 + 1 = 7. The next
        // two rows mark the limits: a plain word fails, and in a text result the same content
        // stays literal.
        QTest::newRow("formula text") << "{*Formula*} + 1"
                                      << "number" << QStringList{"Formula=2*3"} << true << "7";
        QTest::newRow("word text") << "{*Formula*} + 1"
                                   << "number" << QStringList{"Formula=abc"} << true << "#####";
        QTest::newRow("formula text in text result")
            << "{*Formula*} + '!'"
            << "text" << QStringList{"Formula=2*3"} << true << "2*3!";
        QTest::newRow("boolean") << "{*Done*} and {*Qty*} > 1"
                                 << "boolean" << QStringList{"Done=True", "Qty=3"} << true
                                 << "True";
        // A blank boolean counts as false, so its negation is true.
        QTest::newRow("blank boolean") << "not {*Done*}"
                                       << "boolean" << none << true << "True";
        // A reference to a field the format does not have is treated like a blank one: 0 + 1 = 1
        // here, and no value in the next row, where blanks are not zero.
        QTest::newRow("missing field") << "{*Missing*} + 1"
                                       << "number" << none << true << "1";
        QTest::newRow("missing field absent") << "{*Missing*} + 1"
                                              << "number" << none << false << "";
        QTest::newRow("not a number stored")
            << "{*Price*} + 1"
            << "number" << QStringList{"Price=abc"} << true << "#####";
        QTest::newRow("float result") << "2 ** 0.5"
                                      << "number" << none << true << "1.4142135623730951";
        QTest::newRow("date counts days")
            << "{*Start*}"
            << "number" << QStringList{"Start=1970-01-02"} << true << "1";
        QTest::newRow("time counts seconds")
            << "{*Begin*}"
            << "number" << QStringList{"Begin=00:01:00.000000"} << true << "60";
        // A list turned into text keeps the quotes around its text items, while the number from
        // Qty appears bare.
        QTest::newRow("text of a list") << "[{*Qty*}, 'a']"
                                        << "text" << QStringList{"Qty=3"} << true << "[3, 'a']";
    }

    // Checks each equation twice, by evaluating the field directly and by a recalculation that
    // stores the result.
    void equationValue()
    {
        QFETCH(QString, equation);
        QFETCH(QString, result);
        QFETCH(QStringList, data);
        QFETCH(bool, zeroBlanks);
        QFETCH(QString, stored);

        Doc doc;
        // The equation is joined into the "Name=equation=type" notation, so the rows must not use
        // '=' in their equations.
        NodeFormat *type
            = doc.type("T", sampleFields + QStringList{"M=" + equation + "=" + result});
        doc.node("n", type, "", data);
        QVERIFY(doc.finish());
        // The setting is read during evaluation, so it has to be set before the calls below; the
        // default would make the "absent" rows fail.
        doc.tree->mathZeroBlanks = zeroBlanks;
        const auto *field = dynamic_cast<MathField *>(type->fieldByName("M"));
        QCOMPARE(field->equationValue(*doc["n"]), stored);
        // The node starts without a value for M, so an empty result leaves nothing changed and the
        // update must return false.
        QVERIFY(doc.tree->updateAllMathFields() == !stored.isEmpty());
        QCOMPARE(doc.value("n", "M"), stored);
    }

    // Now_Date works without a field of that name and gives today's day number, but a field the
    // format defines itself takes precedence, so the second node yields its stored 5.
    void nowValues()
    {
        Doc doc;
        NodeFormat *plain = doc.type("P", {"M={*Now_Date*}"});
        NodeFormat *own = doc.type("O", {"Now_Date:Number", "M={*Now_Date*}"});
        doc.node("p", plain, "", {});
        doc.node("o", own, "", {"Now_Date=5"});
        QVERIFY(doc.finish());
        const qint64 today = QDate(1970, 1, 1).daysTo(QDate::currentDate());
        doc.tree->updateAllMathFields();
        // One day of tolerance, because midnight may pass between reading the date above and the
        // recalculation.
        QVERIFY(qAbs(doc.value("p", "M").toLongLong() - today) <= 1);
        QCOMPARE(doc.value("o", "M"), QString("5"));
    }

    // Pairs a stored value with its displayed form. A value that does not fit the result type,
    // such as "ABC" for a number or "3" for a boolean, is shown as the error marker.
    void output_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("output");

        // The '#' digits after the point are optional and the point is not, so "10.0" loses its
        // zero but keeps the point.
        QTest::newRow("number") << "number"
                                << "#.##"
                                << "10.0"
                                << "10.";
        QTest::newRow("number of text") << "number"
                                        << "#.##"
                                        << "ABC"
                                        << "#####";
        QTest::newRow("date") << "date"
                              << "%Y/%m/%d"
                              << "2024-03-14"
                              << "2024/03/14";
        QTest::newRow("bad date") << "date"
                                  << "%Y/%m/%d"
                                  << "#####"
                                  << "#####";
        QTest::newRow("time") << "time"
                              << "%H:%M"
                              << "00:30:00.000000"
                              << "00:30";
        QTest::newRow("boolean") << "boolean"
                                 << "yes/no"
                                 << "True"
                                 << "yes";
        QTest::newRow("boolean of number") << "boolean"
                                           << "yes/no"
                                           << "3"
                                           << "#####";
        // Stored text is already escaped and must not be escaped a second time on output.
        QTest::newRow("text stays escaped") << "text"
                                            << ""
                                            << "a &amp; b"
                                            << "a &amp; b";
    }

    void output()
    {
        QFETCH(QString, result);
        QFETCH(QString, format);
        QFETCH(QString, stored);
        QFETCH(QString, output);
        MathField field("M");
        // The result type is set before the format, since changing to another type replaces the
        // format with that type's default.
        field.changeResultType(resultType(result));
        field.setFormat(format);
        QCOMPARE(field.formatOutput(stored, false, false, false), output);
    }

    // mathValue is what other equations read, compareValue what comparisons use. Dates and times
    // become counts for math but stay text for comparing, as their stored form already sorts in
    // time order. Text loses its tags for both and is also lowercased for comparing.
    void resultTypes_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("defaultFormat");
        QTest::addColumn<QString>("sortGroup");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("mathValue");
        QTest::addColumn<QVariant>("compareValue");

        QTest::newRow("number") << "number"
                                << "#.##"
                                << "20_num"
                                << "2.5" << QVariant::fromValue(GenNumber(2.5)) << QVariant(2.5);
        QTest::newRow("date") << "date"
                              << "%B %-d, %Y"
                              << "40_date"
                              << "1970-01-03" << QVariant(qlonglong(2)) << QVariant("1970-01-03");
        QTest::newRow("time") << "time"
                              << "%-I:%M:%S %p"
                              << "50_time"
                              << "00:01:00.000000" << QVariant(qlonglong(60))
                              << QVariant("00:01:00.000000");
        QTest::newRow("boolean") << "boolean"
                                 << "yes/no"
                                 << "30_bool"
                                 << "True" << QVariant(true) << QVariant(true);
        QTest::newRow("text") << "text"
                              << ""
                              << "80_text"
                              << "<b>Ab</b>" << QVariant("Ab") << QVariant("ab");
    }

    // Shows that the result type drives the default format, sort group, value conversion and
    // result class together.
    void resultTypes()
    {
        QFETCH(QString, result);
        QFETCH(QString, defaultFormat);
        QFETCH(QString, sortGroup);
        QFETCH(QString, stored);
        QFETCH(QVariant, mathValue);
        QFETCH(QVariant, compareValue);

        Doc doc;
        NodeFormat *type = doc.type("T", {"M=1"});
        auto *field = dynamic_cast<MathField *>(type->fieldByName("M"));
        field->setFormat("custom");
        field->changeResultType(resultType(result));
        // "M=1" starts as a number field, so changing it to number is no change and keeps the
        // custom format; another type brings in its own default.
        QCOMPARE(field->format(), result == "number" ? QString("custom") : defaultFormat);
        // Goes through a different type and back, so that the number row also loses its custom
        // format.
        field->changeResultType(result == "number" ? MathResultType::Text : MathResultType::Number);
        field->changeResultType(resultType(result));
        QCOMPARE(field->format(), defaultFormat);
        QCOMPARE(field->sortTypeStr(), sortGroup);
        QCOMPARE(field->resultClass()->typeName(), QString(result == "number"    ? "Number"
                                                           : result == "date"    ? "Date"
                                                           : result == "time"    ? "Time"
                                                           : result == "boolean" ? "Boolean"
                                                                                 : "Text"));
        // The value is planted directly and nothing is recalculated, so the conversions below read
        // the row's text and not the result of "M=1".
        TreeNode *node = doc.node("n", type, "", {"M=" + stored});
        QVariant value = field->mathValue(*node);
        // GenNumber is unwrapped so that its own equality decides, not the comparison of two
        // QVariants.
        if (value.userType() == qMetaTypeId<GenNumber>())
            QCOMPARE(value.value<GenNumber>(), mathValue.value<GenNumber>());
        else
            QCOMPARE(value, mathValue);
        QCOMPARE(field->compareValue(*node), compareValue);
        QCOMPARE(field->sortKey(*node).first, sortGroup);
        QCOMPARE(field->editorClassName(), QString("ReadOnlyEditor"));
    }

    // Covers reading and writing the equation and result type of a math field.
    void storedRecords()
    {
        // a valid equation and a result type are kept, an invalid equation is dropped
        DocumentReadResult valid = DocumentFile::readBytes(documentWithEquation("\"{*A*} * 2\""));
        QVERIFY2(valid.structure, qPrintable(valid.error));
        const auto *field = dynamic_cast<MathField *>(
            valid.structure->treeFormats->formatByName("T")->fieldByName("M"));
        QVERIFY(field && field->equation());
        QCOMPARE(field->equationText(), QString("{*A*} * 2"));
        QVERIFY(DocumentFile::toText(*valid.structure, valid.extras, 0).contains("\"eqn\""));
        // reading does not recalculate: the stored value stays until something changes
        QCOMPARE(valid.structure->nodeDict.value("a")->data.value("M"), QString("4"));

        // "{*A*} +" lacks an operand. The document must still open with the field kept as a math
        // field, but without an equation, so nothing is written back for it and no evaluation
        // level is made.
        DocumentReadResult invalid = DocumentFile::readBytes(documentWithEquation("\"{*A*} +\""));
        QVERIFY(invalid.structure);
        field = dynamic_cast<MathField *>(
            invalid.structure->treeFormats->formatByName("T")->fieldByName("M"));
        QVERIFY(field && !field->equation());
        QVERIFY(!DocumentFile::toText(*invalid.structure, invalid.extras, 0).contains("\"eqn\""));
        QVERIFY(invalid.structure->treeFormats->mathLevelList.empty());

        // The text closes the equation's quote and adds a second JSON member, which puts a result
        // type into the same field record.
        QByteArray dated = documentWithEquation("\"{*A*}\", \"resulttype\": \"date\"");
        DocumentReadResult date = DocumentFile::readBytes(dated);
        field = dynamic_cast<MathField *>(
            date.structure->treeFormats->formatByName("T")->fieldByName("M"));
        QCOMPARE(field->resultType(), MathResultType::Date);
        QVERIFY(DocumentFile::toText(*date.structure, date.extras, 0)
                    .contains("\"resulttype\": \"date\""));
    }

    // In the equations {*X*} reads the node itself, {**X*} its parent, {*&X*} its children and
    // {*$X*} its top node, while {*#X*} counts children. Reading the same field of a parent or
    // child is fine, because the chain ends at the top or the leaves. A circle that comes back to
    // the same node is not.
    void circularReferences_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("own field") << QStringList{"Total={*Total*} + 1"} << false;
        QTest::newRow("two fields") << QStringList{"A={*B*}", "B={*A*} + 1"} << false;
        // A parent's B needs A from its children, and each child's A needs that same parent's B,
        // so neither can be calculated first.
        QTest::newRow("through the parent") << QStringList{"A={**B*}", "B=sum({*&A*})"} << false;
        QTest::newRow("own field of the children") << QStringList{"Total=sum({*&Total*})"} << true;
        QTest::newRow("own field of the parent") << QStringList{"Depth={**Depth*} + 1"} << true;
        // The reference gives the number of children and reads no stored Count, so sharing the
        // field's name makes no circle.
        QTest::newRow("child count") << QStringList{"Count={*#Count*}"} << true;
        // Listed with the dependent fields first, so the order must come from the references and
        // not from the list.
        QTest::newRow("chain") << QStringList{"A={*B*}", "B={*C*}", "C=1"} << true;
    }

    // No nodes are added: circles are found from the formats alone.
    void circularReferences()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, accepted);
        Doc doc;
        doc.type("T", fields);
        QCOMPARE(doc.finish(), accepted);
        QCOMPARE(doc.tree->treeFormats->hasCircularMath(), !accepted);
        // the references are rebuilt even when the order cannot be
        QVERIFY(!doc.tree->treeFormats->mathFieldRefDict.empty());
    }

    // A document whose field refers to itself still opens. A full recalculation has no levels to
    // work through and changes nothing, while a change at one node raises the stored 4 to 5
    // exactly once.
    void circularDocumentOpens()
    {
        QByteArray text = documentWithEquation("\"{*M*} + 1\"");
        DocumentReadResult result = DocumentFile::readBytes(text);
        QVERIFY2(result.structure, qPrintable(result.error));
        QVERIFY(result.structure->treeFormats->hasCircularMath());
        QVERIFY(result.structure->treeFormats->mathLevelList.empty());
        QVERIFY(!result.structure->updateAllMathFields());
        // a change recalculates the field once instead of chasing its own value
        TreeNode *node = result.structure->nodeDict.value("a");
        QVERIFY(node->updateNodeMathFields(*result.structure->treeFormats));
        QCOMPARE(node->data.value("M"), QString("5"));
    }

    // Fields in a level are calculated in one pass over the tree. "up" takes children before
    // parents, as sums of children need, "down" takes parents first, and "optional" means either
    // order will do.
    void levels_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("levels"); // per level: direction and type.field entries

        // Share reads the Total of its node and of its parent, and a parent's Total is done late
        // in an upward pass, so Share needs a level after it. By then all totals exist, and the
        // direction no longer matters.
        QTest::newRow("sum then share")
            << QStringList{"Share={*Total*} * 100 // {**Total*}", "Total=sum({*&Total*}) + {*A*}"}
            << "up T.Total | optional T.Share";
        // S2 reads S1 of the children, which an upward pass has finished before it reaches the
        // parent, so one pass serves both.
        QTest::newRow("same direction shares a level")
            << QStringList{"S1=sum({*&S1*}) + {*A*}", "S2=sum({*&S1*})"} << "up T.S1 T.S2";
        // The two fields do not depend on each other but need opposite directions. The downward
        // level comes first even though U is listed first.
        QTest::newRow("downward before upward")
            << QStringList{"U=sum({*&U*})", "D={**D*} + 1"} << "down T.D | up T.U";
        // O reads just a plain field, so it fits into the existing pass and costs no extra one.
        QTest::newRow("optional joins the previous")
            << QStringList{"D={**D*} + {*A*}", "O={*A*} * 2"} << "down T.D T.O";
        // B reads C of the same node, so it gets a level of its own after C although neither needs
        // a direction.
        QTest::newRow("dependent optional comes later")
            << QStringList{"B={*C*} + 1", "C={*A*} * 2"} << "optional T.C | optional T.B";
    }

    void levels()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, levels);
        Doc doc;
        // A is a plain input that the equations can refer to; it has no equation and so never
        // appears in a level.
        doc.type("T", QStringList{"A:Number"} + fields);
        QVERIFY(doc.finish());
        QStringList described;
        // Writes the levels as one string, so a row fixes the order of the levels and of the
        // entries within them.
        for (const MathLevel &level : doc.tree->treeFormats->mathLevelList) {
            const EvalDirection direction = level.direction();
            QString text = direction == EvalDirection::Upward     ? "up"
                           : direction == EvalDirection::Downward ? "down"
                                                                  : "optional";
            for (const auto &entry : level.entries)
                text += " " + entry->typeName + "." + entry->fieldName;
            described.append(text);
        }
        QCOMPARE(described.join(" | "), levels);
    }

    void fullRecalculation()
    {
        // sums of children, a parent reference, a root reference and a child count
        Doc doc;
        // Amount is the one input. The condition in Share avoids dividing by zero at the top node,
        // where the parent's Total is blank.
        NodeFormat *item
            = doc.type("ITEM", {"Amount:Number", "Total=sum({*&Total*}) + {*Amount*}",
                                "Share={*Total*} * 100 // {**Total*} if {**Total*} else 0",
                                "OfRoot={*Total*} * 100 // {*$Total*}", "Count={*#Count*}",
                                "Mean=mean({*&Amount*})"});
        NodeFormat *note = doc.type("NOTE", {"Text"});
        doc.node("r", item, "", {"Amount=1"});
        doc.node("a", item, "r", {"Amount=2"});
        doc.node("a1", item, "a", {"Amount=3"});
        // The note has neither Total nor Amount: it adds nothing to sums while blanks are zero,
        // but the child count includes it.
        doc.node("n", note, "a", {});
        doc.node("b", item, "r", {"Amount=4"});
        QVERIFY(doc.finish());
        QVERIFY(doc.tree->updateAllMathFields());
        QCOMPARE(doc.value("a1", "Total"), QString("3"));
        QCOMPARE(doc.value("a", "Total"), QString("5"));
        QCOMPARE(doc.value("b", "Total"), QString("4"));
        // Built from the bottom: a1 is 3, a is 3 + 2 = 5, b is 4, and r is 5 + 4 + 1 = 10. The
        // shares follow from these: 500 // 10 = 50 for a and 300 // 5 = 60 for a1.
        QCOMPARE(doc.value("r", "Total"), QString("10"));
        QCOMPARE(doc.value("a", "Share"), QString("50"));
        QCOMPARE(doc.value("a1", "Share"), QString("60"));
        QCOMPARE(doc.value("r", "Share"), QString("0"));
        QCOMPARE(doc.value("a1", "OfRoot"), QString("30"));
        QCOMPARE(doc.value("a", "Count"), QString("2"));
        QCOMPARE(doc.value("b", "Count"), QString("0"));
        QCOMPARE(doc.value("r", "Mean"), QString("3.0"));
        // a node without children: the list holds the blank value
        QCOMPARE(doc.value("b", "Mean"), QString("0.0"));
        // A second pass finds nothing to change, so the first one left no field calculated from an
        // outdated value.
        QVERIFY(!doc.tree->updateAllMathFields());

        // without blanks as zero a child lacking the field leaves the sum empty
        doc.tree->mathZeroBlanks = false;
        doc.tree->updateAllMathFields();
        // The note under a has no Total, which now makes the sum blank. Node b has no children at
        // all, which is not a blank: its sum is 0 and its Total stays 4.
        QCOMPARE(doc.value("a", "Total"), QString());
        QCOMPARE(doc.value("b", "Total"), QString("4"));
    }

    void meanOfChildren()
    {
        Doc doc;
        NodeFormat *type = doc.type("T", {"Score:Number", "Mean=mean({*&Score*})"});
        doc.node("p", type, "", {});
        doc.node("c1", type, "p", {"Score=1"});
        doc.node("c2", type, "p", {"Score=2"});
        doc.node("c3", type, "p", {"Score=4"});
        QVERIFY(doc.finish());
        doc.tree->updateAllMathFields();
        // 7 / 3 with the digits needed to read back the same double, not a rounded value.
        QCOMPARE(doc.value("p", "Mean"), QString("2.3333333333333335"));
    }

    // Changes one leaf and checks which nodes are recalculated: its ancestors for Total, and for
    // Share also the children of each node whose Total changed.
    void incrementalRecalculation()
    {
        Doc doc;
        NodeFormat *item
            = doc.type("ITEM", {"Amount:Number", "Total=sum({*&Total*}) + {*Amount*}",
                                "Share={*Total*} * 100 // {**Total*} if {**Total*} else 0"});
        doc.node("r", item, "", {"Amount=1"});
        doc.node("a", item, "r", {"Amount=2"});
        doc.node("a1", item, "a", {"Amount=3"});
        doc.node("b", item, "r", {"Amount=4"});
        doc.node("b1", item, "b", {"Amount=5"});
        QVERIFY(doc.finish());
        doc.tree->updateAllMathFields();
        QCOMPARE(doc.value("r", "Total"), QString("15"));

        // a value planted where nothing depends on the change must stay
        doc["b1"]->data.insert("Share", "planted");
        doc["a1"]->data.insert("Amount", "13");
        QVERIFY(doc["a1"]->updateNodeMathFields(*doc.tree->treeFormats));
        QCOMPARE(doc.value("a1", "Total"), QString("13"));
        QCOMPARE(doc.value("a", "Total"), QString("15"));
        QCOMPARE(doc.value("r", "Total"), QString("25"));
        QCOMPARE(doc.value("a1", "Share"), QString("86"));
        QCOMPARE(doc.value("a", "Share"), QString("60"));
        // b's own Total is still 9, but its parent's went from 15 to 25: 900 // 25 = 36. The
        // change travels up through Total and back down through Share.
        QCOMPARE(doc.value("b", "Share"), QString("36")); // the root total changed
        QCOMPARE(doc.value("b1", "Share"), QString("planted"));

        // the same values again: nothing changes
        QVERIFY(!doc["a1"]->updateNodeMathFields(*doc.tree->treeFormats));
        // the result equals a full recalculation, apart from the planted value
        doc["b1"]->data.insert("Share", "55");
        QVERIFY(!doc.tree->updateAllMathFields());
    }

    // After any single edit, incremental recalculation leaves exactly what a
    // full one would: random edits over a tree with every kind of reference,
    // by both ways a change is recalculated.
    void incrementalEqualsFull_data()
    {
        QTest::addColumn<bool>("noted");
        QTest::newRow("node recalculation") << false;
        QTest::newRow("noted changes") << true;
    }

    void incrementalEqualsFull()
    {
        QFETCH(bool, noted);
        Doc doc;
        NodeFormat *item = doc.type(
            "ITEM", {"Amount:Number", "Total=sum({*&Total*}) + {*Amount*}",
                     "Share={*Total*} * 100 // {**Total*} if {**Total*} else 0",
                     "OfRoot={*Amount*} - {*$Amount*}", "RootTotal={*$Total*} + {*#Count*}",
                     "Count={*#Count*}", "Mean=mean({*&Amount*})"});
        NodeFormat *note = doc.type("NOTE", {"Amount:Number"});
        // The fixed seed repeats the same tree and edits in each run, so a failure can be
        // reproduced from the step and node in its message.
        QRandomGenerator random(20261215);
        QStringList ids;
        for (int i = 0; i < 60; ++i) {
            const QString id = QString("n%1").arg(i);
            // The first three nodes are top nodes, so root references lead to different roots.
            // Later ones hang under any earlier node, which keeps parents ahead of their children.
            const QString parent = i < 3 ? QString() : ids.at(random.bounded(ids.size()));
            // Every seventh node is a note with an Amount but no math fields, so totals and parent
            // references also meet nodes that lack them.
            doc.node(id, i % 7 == 6 ? note : item, parent,
                     {QString("Amount=%1").arg(random.bounded(100))});
            ids.append(id);
        }
        QVERIFY(doc.finish());
        doc.tree->updateAllMathFields();
        for (int step = 0; step < 400; ++step) {
            TreeNode *node = doc[ids.at(random.bounded(ids.size()))];
            node->data.insert("Amount", QString::number(random.bounded(100)));
            if (noted) {
                // The second way records the changed node first and recalculates for the recorded
                // changes in a separate call.
                doc.tree->noteNodeChange(node);
                doc.tree->updateChangedMathFields();
            } else {
                node->updateNodeMathFields(*doc.tree->treeFormats);
            }
            // The full pass is the check and also the clean start for the next step: if it changes
            // anything, the incremental update missed a field. The update's own return value is
            // not tested, since a random Amount may equal the old one.
            QVERIFY2(!doc.tree->updateAllMathFields(),
                     qPrintable(QString("step %1, node %2").arg(step).arg(node->uId)));
        }
    }

    // For a top node the root reference means the node itself, so a change of A must reach its own
    // Root as well as the child's.
    void topNodeReadsItsOwnRoot()
    {
        Doc doc;
        NodeFormat *type = doc.type("T", {"A:Number", "Root={*$A*} * 10"});
        doc.node("top", type, "", {"A=1"});
        doc.node("child", type, "top", {});
        QVERIFY(doc.finish());
        doc.tree->updateAllMathFields();
        QCOMPARE(doc.value("top", "Root"), QString("10"));
        doc["top"]->data.insert("A", "2");
        QVERIFY(doc["top"]->updateNodeMathFields(*doc.tree->treeFormats));
        QCOMPARE(doc.value("top", "Root"), QString("20"));
        QCOMPARE(doc.value("child", "Root"), QString("20"));
    }

    void downwardChain()
    {
        // a change at the top reaches every level below through parent references
        Doc doc;
        NodeFormat *type = doc.type("T", {"Base:Number", "Depth={**Depth*} + {*Base*}"});
        doc.node("n0", type, "", {"Base=1"});
        QString parent = "n0";
        // Each Depth adds 1 to that of its parent, and n0 starts from a blank parent, so n1999
        // ends at 2000. Raising the first Base from 1 to 11 must add 10 all the way down.
        for (int i = 1; i < 2000; ++i) {
            const QString id = QString("n%1").arg(i);
            doc.node(id, type, parent, {"Base=1"});
            parent = id;
        }
        QVERIFY(doc.finish());
        doc.tree->updateAllMathFields();
        QCOMPARE(doc.value("n1999", "Depth"), QString("2000"));
        doc["n0"]->data.insert("Base", "11");
        QVERIFY(doc["n0"]->updateNodeMathFields(*doc.tree->treeFormats));
        QCOMPARE(doc.value("n1999", "Depth"), QString("2010"));
    }

    void mathFieldReadsMathField()
    {
        // a time result read by another equation counts seconds since midnight
        Doc doc;
        // 01:00 is 3600 seconds, and 3600 + 90 = 3690 is stored as the time 01:01:30. Secs reads
        // it back as 3690, so Later has to be calculated first.
        NodeFormat *type
            = doc.type("T", {"Begin:Time", "Later={*Begin*} + 90=time", "Secs={*Later*}"});
        doc.node("n", type, "", {"Begin=01:00:00.000000"});
        QVERIFY(doc.finish());
        doc.tree->updateAllMathFields();
        QCOMPARE(doc.value("n", "Later"), QString("01:01:30.000000"));
        QCOMPARE(doc.value("n", "Secs"), QString("3690"));
    }

    // Once the field is plain text and the references are rebuilt, its last result stays as
    // ordinary data: changing A to 3 must leave the 4 and not store 6.
    void removedEquationTouchesNothing()
    {
        Doc doc;
        NodeFormat *type = doc.type("T", {"A:Number", "M={*A*} * 2"});
        doc.node("n", type, "", {"A=2"});
        QVERIFY(doc.finish());
        QVERIFY(doc.tree->updateAllMathFields());
        type->changeFieldType("M", "Text");
        // The levels come from the references, so they must be rebuilt after a field type changes
        // and before the next recalculation.
        QVERIFY(doc.tree->treeFormats->updateMathFieldRefs());
        QVERIFY(doc.tree->treeFormats->mathLevelList.empty());
        doc["n"]->data.insert("A", "3");
        QVERIFY(!doc.tree->updateAllMathFields());
        QVERIFY(!doc["n"]->updateNodeMathFields(*doc.tree->treeFormats));
        QCOMPARE(doc.value("n", "M"), QString("4"));
    }

    // A clone must own its equation and the references in it, which is why the pointers are
    // compared for being different while the texts are equal.
    void fieldCopies()
    {
        MathField field("M");
        field.setEquation(std::make_unique<MathEquation>("{*A*} + 1"));
        field.changeResultType(MathResultType::Text);
        const std::unique_ptr<TextField> copy = field.clone();
        auto *mathCopy = dynamic_cast<MathField *>(copy.get());
        QVERIFY(mathCopy);
        QCOMPARE(mathCopy->equationText(), QString("{*A*} + 1"));
        QVERIFY(mathCopy->equation() != field.equation());
        QVERIFY(mathCopy->equation()->fieldRefs()[0] != field.equation()->fieldRefs()[0]);
        QCOMPARE(mathCopy->resultType(), MathResultType::Text);
        QCOMPARE(field.formatData().member("eqn")->toString(), QString("{*A*} + 1"));
        QCOMPARE(field.formatData().member("resulttype")->toString(), QString("text"));
        // With no equation and the default number result there is nothing to record, so neither
        // member is written.
        MathField plain("P");
        QVERIFY(!plain.formatData().member("eqn"));
        QVERIFY(!plain.formatData().member("resulttype"));
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc output is included
// after it because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMathField)
#include "tst_mathfield.moc"

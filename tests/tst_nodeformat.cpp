/*
 * Checks how node types and their fields turn stored data into titles and output lines, and how
 * edited titles turn back into data, along with changing, copying, deriving and storing types.
 * Most slots build a document in memory through Doc: types first, then nodes that use them, then
 * finish() to create the spots. After that they call the type or the node and compare plain
 * strings or lists. Larger checks are tables, where a slot ending in _data supplies rows to the
 * slot of the same name. Each test run builds its own document, so types may be altered freely.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <typeinfo>

#include <QtTest>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/conditional.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "settings/editorformats.h"
#include "testutil.h"

namespace {

// A small document built in code. Fields are written "Name" or "Name:Type",
// node data "Field=value"; a clone is an existing node added under a second parent.
class Doc
{
public:
    Doc()
        : tree(TreeStructure::createEmpty())
    {}

    // Fields go in before the templates, because a reference to a name the type lacks is kept as
    // literal text. The collection takes ownership, and the returned pointer stays usable as long
    // as the tree keeps the type.
    NodeFormat *type(const QString &name,
                     const QStringList &fields,
                     const QString &title = QString(),
                     const QStringList &output = QStringList(),
                     bool html = false)
    {
        auto format = std::make_unique<NodeFormat>(name, tree->treeFormats.get());
        for (const QString &entry : fields) {
            const QStringList parts = entry.split(':');
            // An entry without a colon makes a Text field: "Qty:Number" gives a Number, "Label" a
            // Text.
            format->addField(TextField::create(parts[0], parts.value(1, "Text")));
        }
        format->formatHtml = html;
        format->changeTitleLine(title);
        // Blank lines are kept here, so a test sees exactly the lines it passed in.
        format->changeOutputLines(output, true);
        return tree->treeFormats->addFormat(std::move(format));
    }

    // The parent must have been added before, as it is looked up by id. The node gets no spot yet;
    // that is left to finish().
    TreeNode *
    node(const QString &id, NodeFormat *format, const QString &parentId, const QStringList &data)
    {
        TreeNode *node = tree->sharedArena()->createNode(format, id);
        for (const QString &entry : data) {
            // Splits at the first equals sign, so a value may contain further ones. "Name=" stores
            // an empty value, whereas leaving the entry out stores nothing for that field.
            const int eq = entry.indexOf('=');
            node->data.insert(entry.left(eq), entry.mid(eq + 1));
        }
        parent(parentId)->childList.push_back(node);
        tree->addNodeDictRef(node);
        nodes[id] = node;
        return node;
    }

    // Puts the same node pointer into a second child list. The node is already in the dictionary,
    // so nothing else is registered, and its second spot appears with finish().
    void clone(const QString &id, const QString &parentId)
    {
        parent(parentId)->childList.push_back(nodes.at(id));
    }

    // Call this after the last node() and clone(), since the spots are built from the child lists
    // as they stand then.
    void finish() { tree->generateSpots(nullptr); }

    TreeNode *operator[](const QString &id) const { return nodes.at(id); }

    // The spot of the node under the given parent; none for an empty parent id.
    TreeSpot *spot(const QString &id, const QString &parentId) const
    {
        if (parentId.isEmpty())
            return nullptr;
        for (TreeSpot *spot : nodes.at(id)->spotRefs) {
            // A top-level spot has the structure as its parent, which is not in the nodes map, so
            // such a spot cannot be asked for by a parent id.
            if (spot->parentSpot && spot->parentSpot->nodeRef == nodes.at(parentId))
                return spot;
        }
        qFatal("no such spot");
        return nullptr;
    }

    // Owns the types and nodes; the map below merely gives quick access to them by id.
    std::unique_ptr<TreeStructure> tree;
    std::map<QString, TreeNode *> nodes;

private:
    // An empty id stands for the structure itself, which is how a node becomes top-level.
    TreeNode *parent(const QString &id) { return id.isEmpty() ? tree.get() : nodes.at(id); }
};

// One type with a single field F holding the given value.
struct OneField
{
    // By default the title and the one output line both consist of the field, so title() and
    // output() show directly what the field makes of its value.
    OneField(const QString &fieldType,
             const QString &value,
             bool html,
             const QString &title = "{*F*}",
             const QStringList &output = {"{*F*}"})
    {
        format = doc.type("T", {"F:" + fieldType}, title, output, html);
        field = format->fieldByName("F");
        node = doc.node("n", format, "", {"F=" + value});
        doc.finish();
    }
    // Owns everything the three pointers below refer to, so they are good for as long as this
    // object lives.
    Doc doc;
    NodeFormat *format;
    TextField *field;
    TreeNode *node;
};

// Lists the chosen fields as "Key=value" in the order of the keys, so one comparison also proves
// that the other fields were left alone.
QStringList dataText(const TreeNode &node, const QStringList &keys)
{
    QStringList result;
    for (const QString &key : keys)
        result.append(key + '=' + node.data.value(key));
    return result;
}

// Reads one optional setting as text, with an empty string for a setting that is absent. Besides
// "condition" and "limit", any kind means the saved condition filed under "open".
QString attribute(const NodeFormat &format, const QString &kind)
{
    if (kind == "condition")
        return format.hasCondition() ? format.conditional->conditionText() : QString();
    if (kind == "limit")
        return format.childTypeLimit.join(',');
    const auto saved = format.savedConditionText.find("open");
    return saved == format.savedConditionText.end() ? QString() : saved->second;
}

// Counterpart of attribute() with the same kinds. The values set here are not empty, so an empty
// result from attribute() does mean that the setting is missing.
void setAttribute(NodeFormat &format, const QString &kind)
{
    if (kind == "condition")
        format.conditional = std::make_unique<Conditional>("Name == \"x\"");
    else if (kind == "limit")
        format.childTypeLimit = QStringList{"S"};
    else
        format.savedConditionText["open"] = "Name == \"x\"";
}

// A document whose stored type list holds a file-info record with the given prefix.
QByteArray fileInfoDocument(const QString &prefix)
{
    QByteArray text = makeDocument({"a:A"}, {"a"});
    // The raw string is split to let the prefix in between the quotes. It goes in unescaped, so a
    // prefix given here must not contain quotes or backslashes.
    const QByteArray record = R"({"formatname": "INT_QX_FILE_DATA_FORM", "fields": [
        {"fieldname": "File_Name", "fieldtype": "Text", "prefix": ")"
                              + prefix.toUtf8() + R"("}], "titleline": "", "outputlines": [""]}, )";
    // Goes in ahead of the first type record. The record ends in a comma, which keeps the JSON
    // array valid.
    return text.insert(text.indexOf("{\"formatname\""), record);
}

} // namespace

// Qt Test runs a slot once for each row of its _data slot, and QFETCH reads the row's column of
// that name. A column's name and type must therefore agree in both slots.
class TestNodeFormat : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the other slots, so they all see the same editor formats for dates and
    // times.
    void initTestCase()
    {
        // independent of any option file of the user running the tests
        EditorFormats::setFormats("%Y-%m-%d", "%H:%M:%S");
    }

    // ---- fields ----

    void removeMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");

        // Entities are decoded in a single pass: an ampersand that was escaped twice comes out
        // escaped once.
        QTest::newRow("double escaped amp") << "x &amp;amp; y"
                                            << "x &amp; y";
        QTest::newRow("entities") << "&lt;b&gt; &amp; &quot;"
                                  << "<b> & &quot;";
        // Break tags become line breaks whatever their case, their slash or the blanks before it,
        // while the other tags in the next row vanish without a trace.
        QTest::newRow("break tags") << "a<br>b<BR />c<br/>d<Br  >e"
                                    << "a\nb\nc\nd\ne";
        QTest::newRow("other tags") << "<p class=\"x\"><b>bold</b></p><hr/>"
                                    << "bold";
        // A tag has to close on the line it opened on; with a line break inside, the text is kept
        // as it is.
        QTest::newRow("tag across line break stays") << "a <b\n> c"
                                                     << "a <b\n> c";
        QTest::newRow("no markup") << "plain 3 > 2"
                                   << "plain 3 > 2";
    }

    void removeMarkup()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);

        // The leading colons reach the free function; without them the name would find this slot.
        QCOMPARE(::removeMarkup(text), plain);
    }

    void escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");

        // Quotes of either kind stay as they are; the two angle brackets and the ampersand are
        // replaced.
        QTest::newRow("three characters") << "a & <b> \"q\" 'r'"
                                          << "a &amp; &lt;b&gt; \"q\" 'r'";
        // The ampersand of text that already looks like an entity must be escaped too, or
        // unescaping would turn it into a bracket that was not in the text.
        QTest::newRow("entity text") << "&lt;"
                                     << "&amp;lt;";
        QTest::newRow("none") << "plain"
                              << "plain";
    }

    void escaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);

        // Checks both directions on each row, so escaping and unescaping have to be exact
        // opposites for these texts.
        QCOMPARE(escapeHtml(text), escaped);
        QCOMPARE(unescapeHtml(escaped), text);
    }

    void affixesAndMarkup_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("fieldType");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("title");

        QTest::newRow("parentheses") << false << "Text"
                                     << "("
                                     << ")"
                                     << "abc"
                                     << "(abc)"
                                     << "(abc)";
        // Prefix and suffix belong to a value: with nothing stored they are left out too, rather
        // than giving an empty pair of parentheses.
        QTest::newRow("parentheses around nothing") << false << "Text"
                                                    << "("
                                                    << ")"
                                                    << ""
                                                    << ""
                                                    << "";
        // In a plain type the affixes are literal text, so their brackets are escaped, and the
        // title shows the same escaped form.
        QTest::newRow("tag prefix in plain type") << false << "Text"
                                                  << "<b>"
                                                  << "</b>"
                                                  << "x"
                                                  << "&lt;b&gt;x&lt;/b&gt;"
                                                  << "&lt;b&gt;x&lt;/b&gt;";
        // In an HTML type the same affixes are real markup: they stay in the output and are
        // stripped from the title.
        QTest::newRow("tag prefix in html type") << true << "Text"
                                                 << "<b>"
                                                 << "</b>"
                                                 << "x"
                                                 << "<b>x</b>"
                                                 << "x";
        // The output keeps the break, but a title is one line, so it ends where the first break
        // was.
        QTest::newRow("text with a break") << false << "Text"
                                           << ""
                                           << ""
                                           << "first<br />second"
                                           << "first<br />second"
                                           << "first";
        // This field type cuts at the first break in the output as well, not just in the title.
        QTest::newRow("one-line text") << false << "OneLineText"
                                       << ""
                                       << ""
                                       << "first<br />second"
                                       << "first"
                                       << "first";
        // The value is markup even though the type is plain, so the output keeps its tags. The
        // title loses them and has its entity decoded.
        QTest::newRow("html text in plain type") << false << "HtmlText"
                                                 << "["
                                                 << "]"
                                                 << "<i>x</i> &amp; y"
                                                 << "[<i>x</i> &amp; y]"
                                                 << "[x & y]";
        // Text is stored in escaped form, so the output passes it on untouched and the title
        // decodes it.
        QTest::newRow("stored entity") << false << "Text"
                                       << ""
                                       << ""
                                       << "a &lt; b"
                                       << "a &lt; b"
                                       << "a < b";
    }

    void affixesAndMarkup()
    {
        QFETCH(bool, html);
        QFETCH(QString, fieldType);
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QFETCH(QString, stored);
        QFETCH(QString, output);
        QFETCH(QString, title);

        OneField one(fieldType, stored, html);
        // The affixes are set after the document is finished; output and title are worked out on
        // request, so they pick up the change.
        one.field->prefix = prefix;
        one.field->suffix = suffix;
        QCOMPARE(one.field->outputText(*one.node, false, false, html), output);
        QCOMPARE(one.node->title(), title);
        // A line whose fields are all empty is dropped, so the expected list has no entry at all
        // then, not one empty string.
        QCOMPARE(one.node->output(), output.isEmpty() ? QStringList() : QStringList{output});
    }

    // Follows one value through its forms: as typed, as stored, as shown again in the editor, and
    // as output with and without markup.
    void textConversions_data()
    {
        QTest::addColumn<QString>("fieldType");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("plainOutput");

        QTest::newRow("text") << "Text"
                              << "a<br />b &amp; c"
                              << "a<br />b &amp; c"
                              << "a<br />b &amp; c"
                              << "a<br />b &amp; c"
                              << "a\nb & c";
        // Storing keeps the whole text; the cut to the first line happens on reading, for the
        // editor as well as for the output.
        QTest::newRow("one-line text") << "OneLineText"
                                       << "a<br />b"
                                       << "a<br />b"
                                       << "a"
                                       << "a"
                                       << "a";
        // The typed bracket is escaped for storage and restored for the editor. The pre element
        // keeps blanks and line breaks visible in rich output and is left off in plain output.
        QTest::newRow("spaced text two lines") << "SpacedText"
                                               << "  one\n    two < 3"
                                               << "  one\n    two &lt; 3"
                                               << "  one\n    two < 3"
                                               << "<pre>  one\n    two &lt; 3</pre>"
                                               << "  one\n    two < 3";
    }

    void textConversions()
    {
        QFETCH(QString, fieldType);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, editor);
        QFETCH(QString, output);
        QFETCH(QString, plainOutput);

        OneField one(fieldType, QString(), false);
        // Starts from an empty value, so the typed text is a real change and setData() has to
        // report success.
        QVERIFY(one.node->setData(one.field, typed));
        QCOMPARE(one.node->data.value("F"), stored);
        // The editor text is optional; a missing value would fail here, as it is not the same as
        // an empty string.
        QCOMPARE(one.field->editorText(*one.node), std::optional<QString>(editor));
        QCOMPARE(one.node->output(), QStringList{output});
        QCOMPARE(one.node->output(true), QStringList{plainOutput});
    }

    // A typed title is plain text, so its brackets and ampersands must be escaped when stored, or
    // they would later be read as markup.
    void titleStoring_data()
    {
        QTest::addColumn<QString>("fieldType");
        QTest::addColumn<QString>("stored");

        QTest::newRow("text escapes") << "Text"
                                      << "a &lt; b &amp;&gt;";
        QTest::newRow("one-line text escapes") << "OneLineText"
                                               << "a &lt; b &amp;&gt;";
        QTest::newRow("spaced text escapes") << "SpacedText"
                                             << "a &lt; b &amp;&gt;";
        // The HTML text field is the exception: its content is markup by definition and goes in as
        // typed.
        QTest::newRow("html text keeps") << "HtmlText"
                                         << "a < b &>";
    }

    void titleStoring()
    {
        QFETCH(QString, fieldType);
        QFETCH(QString, stored);

        OneField one(fieldType, "old", false);
        // The title line consists of F alone, so the whole new title ends up in that field.
        QVERIFY(one.node->setTitle("a < b &>"));
        QCOMPARE(one.node->data.value("F"), stored);
    }

    void changeFieldType_data()
    {
        QTest::addColumn<QString>("fromType");
        QTest::addColumn<bool>("fromEvalHtml");
        QTest::addColumn<QString>("toType");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("evalHtml");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("title");

        // The new field gets the default date format of its own type, which turns 2024-03-07 into
        // March 7, 2024. The affixes around it come from the old field.
        QTest::newRow("number to date") << "Number" << false << "Date"
                                        << "%B %-d, %Y" << false << "2024-03-07"
                                        << "$March 7, 2024!";
        // The HTML setting is true before and after, so a choice field takes it over from the
        // field it replaces.
        QTest::newRow("html text to choice keeps html") << "HtmlText" << true << "Choice"
                                                        << "1/2/3/4" << true << "2"
                                                        << "$2!";
        // Here the setting does not carry over: it was true on the choice field, yet a number
        // field has it at false. The value 5 prints as "5." because the format "#.##" writes its
        // radix even without decimals.
        QTest::newRow("choice to number takes fixed setting") << "Choice" << true << "Number"
                                                              << "#.##" << false << "5"
                                                              << "$5.!";
        // The opposite fixed setting: an HTML text field has it at true although the old field had
        // false, so the tags in the value are stripped from the title.
        QTest::newRow("text to html text") << "Text" << false << "HtmlText"
                                           << "" << true << "<i>x</i>"
                                           << "$x!";
    }

    void changeFieldType()
    {
        QFETCH(QString, fromType);
        QFETCH(bool, fromEvalHtml);
        QFETCH(QString, toType);
        QFETCH(QString, format);
        QFETCH(bool, evalHtml);
        QFETCH(QString, stored);
        QFETCH(QString, title);

        Doc doc;
        // F sits between two other fields, so the check of the names also shows that the new field
        // takes the old position.
        NodeFormat *type = doc.type("T", {"A", "F:" + fromType, "Z"}, "{*F*}", {"{*A*} {*F*}"});
        TextField *old = type->fieldByName("F");
        // Each setting gets a value unlike the usual one, so a setting that fails to carry over
        // shows up below.
        old->evalHtml = fromEvalHtml;
        old->prefix = "$";
        old->suffix = "!";
        old->initDefault = "7";
        old->numLines = 3;
        old->sortKeyNum = 2;
        old->sortKeyForward = false;
        TreeNode *node = doc.node("n", type, "", {"F=" + stored});
        doc.finish();

        // An object of another class takes the old field's place, so from here on the returned
        // pointer has to be used instead of the old one.
        TextField *changed = type->changeFieldType("F", toType);
        QVERIFY(changed);
        QCOMPARE(type->fieldNames(), QStringList({"A", "F", "Z"}));
        QCOMPARE(type->fieldByName("F"), changed);
        QCOMPARE(changed->typeName(), toType);
        // The format is not carried over, as a format for one type means nothing to another.
        QCOMPARE(changed->format(), format);
        QCOMPARE(changed->evalHtml, evalHtml);
        QCOMPARE(changed->prefix, QString("$"));
        QCOMPARE(changed->suffix, QString("!"));
        QCOMPARE(changed->initDefault, QString("7"));
        QCOMPARE(changed->numLines, 3);
        QCOMPARE(changed->sortKeyNum, 2);
        QCOMPARE(changed->sortKeyForward, false);
        // the templates now reach the new field
        QCOMPARE(type->getTitleLine(), QString("{*F*}"));
        QCOMPARE(node->title(), title);
    }

    void fieldRecord_data()
    {
        QTest::addColumn<QString>("fieldType"); // empty: no type key
        QTest::addColumn<int>("lines");         // 0: no line count key
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<int>("storedLines"); // -1: not written

        QTest::newRow("no field type") << "" << 0 << "Text" << -1;
        // A type that is not known is read as Text, like a missing one, and the unknown name is
        // not written back.
        QTest::newRow("unknown field type") << "Bogus" << 0 << "Text" << -1;
        // One line is the default and is left out of the record, while three lines are written.
        QTest::newRow("one line") << "Text" << 1 << "Text" << -1;
        QTest::newRow("three lines") << "SpacedText" << 3 << "SpacedText" << 3;
    }

    void fieldRecord()
    {
        QFETCH(QString, fieldType);
        QFETCH(int, lines);
        QFETCH(QString, typeName);
        QFETCH(int, storedLines);

        JsonValue record = JsonValue::object();
        record.setMember("fieldname", QString("F"));
        // Keys are set just for rows that ask for them, so the absence of a key is tested and not
        // an empty value.
        if (!fieldType.isEmpty())
            record.setMember("fieldtype", fieldType);
        if (lines)
            record.setMember("lines", lines);
        QString error;
        const std::unique_ptr<TextField> field = TextField::fromRecord(record, &error);
        QVERIFY2(field, qPrintable(error));
        QCOMPARE(field->typeName(), typeName);
        const TextField &made = *field;
        // typeName() alone could come from a subclass; comparing typeid makes sure the object is
        // exactly the base field class.
        if (typeName == "Text")
            QVERIFY(typeid(made) == typeid(TextField));

        const JsonValue written = field->formatData();
        QCOMPARE(written.member("fieldtype")->toString(), typeName);
        const JsonValue *writtenLines = written.member("lines");
        // member() gives null for a key that was not written, which is turned into the -1 of the
        // table.
        QCOMPARE(writtenLines ? int(writtenLines->toInt()) : -1, storedLines);
    }

    void sortGroupOrder()
    {
        // Listed in the order the groups should sort, which lets the last check compare the sorted
        // list with the unsorted one.
        const QStringList types{"Numbering", "Number", "Boolean",      "Date",
                                "DateTime",  "Time",   "ExternalLink", "Text"};
        QStringList groups;
        for (const QString &type : types)
            groups.append(TextField::create("F", type)->sortTypeStr());
        QCOMPARE(groups, QStringList({"10_numbering", "20_num", "30_bool", "40_date", "45_datetime",
                                      "50_time", "60_link", "80_text"}));
        // The two digits in front make an ordinary string sort give the wanted order, so a new
        // group has to fit in with its number.
        QStringList sorted = groups;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(sorted, groups);
    }

    void siblingsSortByFieldGroup()
    {
        Doc doc;
        NodeFormat *numbered = doc.type("Num", {"Label", "Qty:Number"}, "{*Qty*}");
        NodeFormat *named = doc.type("Txt", {"Label"}, "{*Label*}");
        // Numbered nodes sort by Qty; the other type has no sort key set and falls back to its
        // first field, Label.
        numbered->fieldByName("Qty")->sortKeyNum = 1;
        doc.node("p", named, "", {"Label=parent"});
        doc.node("t1", named, "p", {"Label=pear"});
        doc.node("n1", numbered, "p", {"Qty=7", "Label=a"});
        doc.node("t2", named, "p", {"Label=Apple"});
        doc.node("n2", numbered, "p", {"Qty=3", "Label=z"});
        doc.finish();

        // sortFields is filled by this call, so it must run before the first key is read below.
        numbered->loadSortFields();
        named->loadSortFields();
        // Sorts a copy, so the child list of the document keeps its order.
        std::vector<TreeNode *> children = doc["p"]->childList;
        const auto key = [](const TreeNode *node) {
            return node->formatRef->sortFields.front()->sortKey(*node);
        };
        std::stable_sort(children.begin(), children.end(), [&](TreeNode *a, TreeNode *b) {
            const auto keyA = key(a);
            const auto keyB = key(b);
            // Groups are compared before values, so a number is not compared with a text. Qty is
            // in "20_num" and Label in "80_text", which puts 3 and 7 ahead of Apple and pear.
            if (keyA.first != keyB.first)
                return keyA.first < keyB.first;
            return ConditionLine::applyOperator("<", keyA.second, keyB.second);
        });
        QStringList titles;
        for (const TreeNode *child : children)
            titles.append(child->title());
        // the default number format "#.##" writes the radix even without decimals
        QCOMPARE(titles, QStringList({"3.", "7.", "Apple", "pear"}));
    }

    // ---- node types ----

    void lineParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<int>("fieldParts");

        // Runs of blanks, tabs and line breaks shrink to one blank and the ends are trimmed, while
        // adjacent references stay joined.
        QTest::newRow("spacing") << "{*Name*}   -  {*Kind*}"
                                 << "{*Name*} - {*Kind*}" << 2;
        QTest::newRow("tabs and breaks") << " \t{*Name*}\n\n{*Kind*}  "
                                         << "{*Name*} {*Kind*}" << 2;
        QTest::newRow("adjacent") << "{*Name*}{*Kind*}"
                                  << "{*Name*}{*Kind*}" << 2;
        // A name the type does not have leaves the reference as literal text, so it is kept in the
        // line but not counted.
        QTest::newRow("misspelt") << "{*Nmae*} x"
                                  << "{*Nmae*} x" << 0;
        // Ancestor references count even for Other, a field this type lacks, because the ancestor
        // may be of another type.
        QTest::newRow("ancestor levels") << "{**Name*}{***Other*}"
                                         << "{**Name*}{***Other*}" << 2;
        QTest::newRow("any ancestor and child list") << "{*?Name*} {*&Name*}"
                                                     << "{*?Name*} {*&Name*}" << 2;
        // A count needs a level of at least 1: Level2 and L10 qualify, Level0 and the one without
        // digits do not, which makes 2 of 4.
        QTest::newRow("counts") << "{*#Level2*} {*#Level0*} {*#Count*} {*#L10*}"
                                << "{*#Level2*} {*#Level0*} {*#Count*} {*#L10*}" << 2;
        // File references are checked against the names of the file-info fields, so of these two
        // the misspelt one stays literal.
        QTest::newRow("file info") << "{*!File_Name*} {*!File_Nmae*}"
                                   << "{*!File_Name*} {*!File_Nmae*}" << 1;
        QTest::newRow("names with dots, dashes and other scripts") << "{*a-b.c*} {*Größe_2*}"
                                                                   << "{*a-b.c*} {*Größe_2*}" << 2;
        // A blank after the star, a missing closing star and an empty name each keep the text from
        // being a reference.
        QTest::newRow("not a reference") << "{* Name*} {*Name} {*!*}"
                                         << "{* Name*} {*Name} {*!*}" << 0;
        QTest::newRow("blank") << "  \t "
                               << "" << 0;
    }

    void lineParsing()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QFETCH(int, fieldParts);

        Doc doc;
        NodeFormat *type = doc.type("T", {"Name", "Kind", "a-b.c", "Größe_2"});
        type->changeTitleLine(text);
        QCOMPARE(type->getTitleLine(), normalized);
        const ParsedLine parts = type->parseLine(text);
        // The field pointer is null for literal parts, which is what makes them countable.
        QCOMPARE(int(std::count_if(parts.begin(), parts.end(),
                                   [](const LinePart &part) { return part.field; })),
                 fieldParts);
        // Putting the parts together again has to give the normalized line, so nothing may be lost
        // between parsing and writing.
        QCOMPARE(NodeFormat::lineText(parts), normalized);
        // Output lines go through the same normalizing as the title line; the second line shows
        // that the first does not spill over, even when blank.
        type->changeOutputLines({text, "x"}, true);
        QCOMPARE(type->getOutputLines(), QStringList({normalized, "x"}));
    }

    void outputLines_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("plainText");
        QTest::addColumn<bool>("keepBlanks");
        QTest::addColumn<QStringList>("output");

        const QStringList noteLines{"Name: {*Name*}", "Note: {*Note*}", "----"};
        // A line with references disappears when all its fields are empty. "----" has no reference
        // and therefore stays.
        QTest::newRow("empty field line disappears")
            << false << noteLines << "" << false << false << QStringList{"Name: n", "----"};
        QTest::newRow("filled field line stays") << false << noteLines << "x" << false << false
                                                 << QStringList{"Name: n", "Note: x", "----"};
        QTest::newRow("blanks kept on request") << false << noteLines << "" << false << true
                                                << QStringList{"Name: n", "Note: ", "----"};
        // One filled field is enough to keep the line, and the empty one beside it leaves its
        // literals standing.
        QTest::newRow("one filled field keeps the line")
            << false << QStringList{"{*Note*} / {*Name*}"} << "" << false << false
            << QStringList{" / n"};
        // When an HTML line is dropped, the break at its end moves to the last kept line, so the
        // layout keeps its line break.
        QTest::newRow("html break tag carried over")
            << true << QStringList{"{*Name*}", "{*Note*}<br/>"} << "" << false << false
            << QStringList{"n<br/>"};
        QTest::newRow("html upper case break with space")
            << true << QStringList{"{*Name*}", "{*Note*}<BR />"} << "" << false << false
            << QStringList{"n<BR />"};
        // The blank in front of the rule tag is not carried along, so it follows the n directly.
        QTest::newRow("html rule tag carried over")
            << true << QStringList{"{*Name*}", "{*Note*} <hr>"} << "" << false << false
            << QStringList{"n<hr>"};
        // Lower-case and upper-case tags are recognized, but this mixture is not, so it goes with
        // its line.
        QTest::newRow("html mixed case tag not carried")
            << true << QStringList{"{*Name*}", "{*Note*}<Br>"} << "" << false << false
            << QStringList{"n"};
        // The dropped line comes first, so there is no earlier line that could take its tag.
        QTest::newRow("html nothing kept before")
            << true << QStringList{"{*Note*}<br/>", "{*Name*}"} << "" << false << false
            << QStringList{"n"};
        QTest::newRow("html plain text carries nothing")
            << true << QStringList{"{*Name*}", "{*Note*}<br/>"} << "" << true << false
            << QStringList{"n"};
        QTest::newRow("plain type carries nothing")
            << false << QStringList{"{*Name*}", "{*Note*}<br/>"} << "" << false << false
            << QStringList{"n"};
        // Literal text of a plain type is escaped for rich output and left as typed in plain text,
        // as the next row shows.
        QTest::newRow("plain literal escaped") << false << QStringList{"a < b & {*Name*}"} << ""
                                               << false << false << QStringList{"a &lt; b &amp; n"};
        QTest::newRow("plain literal kept in plain text")
            << false << QStringList{"a < b & {*Name*}"} << "" << true << false
            << QStringList{"a < b & n"};
        QTest::newRow("html literal kept") << true << QStringList{"<i>{*Name*}</i> &amp;"} << ""
                                           << false << false << QStringList{"<i>n</i> &amp;"};
        // In plain text an HTML template loses its tags and has its entities decoded.
        QTest::newRow("html literal without markup in plain text")
            << true << QStringList{"<i>{*Name*}</i> &amp;"} << "" << true << false
            << QStringList{"n &"};
        // The misspelt reference does not count as a filled field: the first line goes because
        // Note is empty, while the second has no real reference and stays.
        QTest::newRow("misspelt reference stays")
            << false << QStringList{"{*Nmae*}: {*Note*}", "{*Nmae*}"} << "" << false << false
            << QStringList{"{*Nmae*}"};
    }

    void outputLines()
    {
        QFETCH(bool, html);
        QFETCH(QStringList, lines);
        QFETCH(QString, note);
        QFETCH(bool, plainText);
        QFETCH(bool, keepBlanks);
        QFETCH(QStringList, output);

        Doc doc;
        NodeFormat *type = doc.type("T", {"Name", "Note"}, "{*Name*}", lines, html);
        TreeNode *node = doc.node("n", type, "", {"Name=n", "Note=" + note});
        doc.finish();
        QCOMPARE(node->output(plainText, keepBlanks), output);
    }

    void titles_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("result");

        // Unlike in the output, the literal bracket is not escaped, since a title is plain text.
        QTest::newRow("plain literal unescaped") << false << "a < b {*Name*}"
                                                 << "n"
                                                 << "a < b n";
        // Literal tags of an HTML type stay in the title, although markup from a field or its
        // affixes is stripped there.
        QTest::newRow("html literal as written") << true << "<i>{*Name*}</i>"
                                                 << "n"
                                                 << "<i>n</i>";
        // The blank left in front of the empty field is trimmed off.
        QTest::newRow("trimmed around empty field") << false << "x {*Name*}"
                                                    << ""
                                                    << "x";
        QTest::newRow("misspelt reference") << false << "{*Nmae*}"
                                            << "n"
                                            << "{*Nmae*}";
    }

    void titles()
    {
        QFETCH(bool, html);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, result);

        Doc doc;
        NodeFormat *type = doc.type("T", {"Name"}, title, {}, html);
        TreeNode *node = doc.node("n", type, "", {"Name=" + name});
        doc.finish();
        QCOMPARE(node->title(), result);
    }

    // Titles with square brackets around the reference make an empty result visible and shield its
    // blanks from trimming.
    void references_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("parent"); // the spot's parent; empty: none given
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("result");

        QTest::newRow("parent of a top-level node") << "T"
                                                    << ""
                                                    << "[{**Name*}]"
                                                    << "[]";
        QTest::newRow("parent") << "A"
                                << ""
                                << "{**Name*}"
                                << "top";
        // Each further star climbs one level: from A, two stars reach T and three the structure,
        // which has no Name to show.
        QTest::newRow("grandparent is the root") << "A"
                                                 << ""
                                                 << "[{***Name*}]"
                                                 << "[]";
        // Climbing past the structure is harmless and gives an empty text.
        QTest::newRow("beyond the root") << "A"
                                         << ""
                                         << "[{****Name*}]"
                                         << "[]";
        QTest::newRow("clone under its first parent") << "C"
                                                      << "A"
                                                      << "{**Name*}"
                                                      << "alpha";
        QTest::newRow("clone under its second parent") << "C"
                                                       << "B"
                                                       << "{**Kind*}"
                                                       << "bee";
        // A fixed level looks at that one ancestor and nowhere else. B is of type Other, which has
        // no Name, so the result is empty.
        QTest::newRow("clone parent without the field") << "C"
                                                        << "B"
                                                        << "[{**Name*}]"
                                                        << "[]";
        // With no spot given, title() works from the node's first spot, which is the one under A.
        QTest::newRow("clone without a spot uses its first") << "C"
                                                             << ""
                                                             << "{**Name*}"
                                                             << "alpha";
        QTest::newRow("clone grandparent") << "C"
                                           << "B"
                                           << "{***Name*}"
                                           << "top";
        QTest::newRow("own field of a clone") << "C"
                                              << "B"
                                              << "{*Name*}"
                                              << "c";
        QTest::newRow("any ancestor nearest") << "C"
                                              << "A"
                                              << "{*?Name*}"
                                              << "alpha";
        // The search passes over B, whose type has no Name field, and goes on to T.
        QTest::newRow("any ancestor skips types without it") << "C"
                                                             << "B"
                                                             << "{*?Name*}"
                                                             << "top";
        // U does have a Name field, though an empty one, and that ends the search: having the
        // field counts, not the value.
        QTest::newRow("any ancestor stops at an empty value") << "D"
                                                              << ""
                                                              << "[{*?Name*}]"
                                                              << "[]";
        // Three stars address T directly, so the empty value of U in between does not matter.
        QTest::newRow("fixed ancestor passes the empty value") << "D"
                                                               << ""
                                                               << "{***Name*}"
                                                               << "top";
        QTest::newRow("any ancestor of a top-level node") << "T"
                                                          << ""
                                                          << "[{*?Name*}]"
                                                          << "[]";
        // y has no name, but its type has the field, so it keeps an empty place between the
        // separators.
        QTest::newRow("child list with an empty value") << "L"
                                                        << ""
                                                        << "{*&Name*}"
                                                        << "a, , c";
        // Of the children A, B and U, B is left out because its type lacks the field, while U adds
        // an empty entry after the separator.
        QTest::newRow("child list skips other types") << "T"
                                                      << ""
                                                      << "[{*&Name*}]"
                                                      << "[alpha, ]";
        QTest::newRow("child list without children") << "D"
                                                     << ""
                                                     << "[{*&Name*}]"
                                                     << "[]";
        QTest::newRow("children") << "L"
                                  << ""
                                  << "{*#Level1*}"
                                  << "3";
        // x has two children and y has one, which makes 3 at the second level.
        QTest::newRow("grandchildren") << "L"
                                       << ""
                                       << "{*#Level2*}"
                                       << "3";
        // The word in front of the digits is free, as Gen3 shows, and a level without nodes prints
        // 0 instead of nothing.
        QTest::newRow("great-grandchildren") << "L"
                                             << ""
                                             << "{*#Gen3*}"
                                             << "0";
        // Digits of any script are accepted; this one is the Arabic-Indic two, so the result
        // equals that of Level2.
        QTest::newRow("level in another script's digits") << "L"
                                                          << ""
                                                          << "{*#Level٢*}"
                                                          << "3";
        QTest::newRow("level zero stays literal") << "L"
                                                  << ""
                                                  << "{*#Level0*}"
                                                  << "{*#Level0*}";
        QTest::newRow("count without a level stays literal") << "L"
                                                             << ""
                                                             << "{*#Count*}"
                                                             << "{*#Count*}";
        // The value comes from the file-info node of the tree, the same for each node and spot.
        QTest::newRow("file info") << "C"
                                   << "B"
                                   << "{*!File_Name*}"
                                   << "doc.qrrx";
        QTest::newRow("misspelt file info stays literal") << "T"
                                                          << ""
                                                          << "{*!File_Nmae*}"
                                                          << "{*!File_Nmae*}";
    }

    void references()
    {
        QFETCH(QString, node);
        QFETCH(QString, parent);
        QFETCH(QString, title);
        QFETCH(QString, result);

        // T(top) - A(alpha) - C(c)      L(list) - x(a) - x1, x2
        //        - B(bee)   - C (clone)         - y()  - y1
        //        - U()      - D(d)              - z(c)
        Doc doc;
        NodeFormat *person = doc.type("Person", {"Name", "Note"});
        NodeFormat *other = doc.type("Other", {"Kind"});
        NodeFormat *leaf = doc.type("Leaf", {"Name", "Kind"});
        doc.node("T", person, "", {"Name=top"});
        doc.node("A", person, "T", {"Name=alpha"});
        doc.node("B", other, "T", {"Kind=bee"});
        doc.node("U", person, "T", {"Name="});
        doc.node("C", leaf, "A", {"Name=c"});
        doc.clone("C", "B");
        doc.node("D", leaf, "U", {"Name=d"});
        doc.node("L", person, "", {"Name=list"});
        doc.node("x", leaf, "L", {"Name=a"});
        doc.node("y", leaf, "L", {});
        doc.node("z", leaf, "L", {"Name=c"});
        doc.node("x1", leaf, "x", {});
        doc.node("x2", leaf, "x", {});
        doc.node("y1", leaf, "y", {});
        doc.finish();
        // Nothing was loaded from a file, so the name has to be put into the file-info node by
        // hand.
        doc.tree->fileInfoNode->data.insert("File_Name", "doc.qrrx");

        // The title line is changed on the shared type and so affects all its nodes. The rows stay
        // independent because each has its own document.
        doc[node]->formatRef->changeTitleLine(title);
        // An empty parent column yields a null spot, the case in which title() picks one itself.
        QCOMPARE(doc[node]->title(doc.spot(node, parent)), result);
    }

    void childListSeparator()
    {
        Doc doc;
        NodeFormat *type = doc.type("T", {"Name"}, "{*Name*}", {"{*&Name*}"});
        // Replaces the comma used in the reference tests; the middle child has an empty name and
        // still gets its place between two separators.
        type->outputSeparator = " | ";
        doc.node("p", type, "", {"Name=p"});
        for (const QString &name : QStringList{"a", "", "c"})
            doc.node(name.isEmpty() ? "empty" : name, type, "p", {"Name=" + name});
        doc.finish();
        QCOMPARE(doc["p"]->output(), QStringList{"a |  | c"});
    }

    void extractTitle_data()
    {
        QTest::addColumn<QString>("titleTemplate");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("data"); // every field afterwards

        // The earlier field takes as much as it can, so the split is at the last blank: "red
        // green" and "blue".
        QTest::newRow("earlier field greedy")
            << "{*First*} {*Last*}"
            << "red green blue" << true
            << QStringList{"First=red green", "Last=blue", "Name=n0", "Kind=k0", "When="};
        QTest::newRow("greedy around a literal")
            << "{*First*} - {*Last*}"
            << "x - y - z" << true
            << QStringList{"First=x - y", "Last=z", "Name=n0", "Kind=k0", "When="};
        // The literal parts of the title line must be found in the text. If they are not, the
        // title is refused and the data stays as it was.
        QTest::newRow("literal missing")
            << "{*Name*} ({*Kind*})"
            << "Text without parentheses" << false
            << QStringList{"First=f0", "Last=l0", "Name=n0", "Kind=k0", "When="};
        // The last opening parenthesis that fits is used, so the first pair stays part of the
        // name, and the closing one is taken as literal and not stored.
        QTest::newRow("literal found")
            << "{*Name*} ({*Kind*})"
            << "Text (with) (parentheses)" << true
            << QStringList{"First=f0", "Last=l0", "Name=Text (with)", "Kind=parentheses", "When="};
        // With one field and no literals nothing has to be matched: the text goes in whole, with
        // its outer blanks and even what looks like a reference.
        QTest::newRow("single field takes all")
            << "{*Name*}"
            << " any (thing) - {*Kind*} at all " << true
            << QStringList{"First=f0", "Last=l0", "Name= any (thing) - {*Kind*} at all ", "Kind=k0",
                           "When="};
        QTest::newRow("single field escapes")
            << "{*Name*}"
            << "a < b" << true
            << QStringList{"First=f0", "Last=l0", "Name=a &lt; b", "Kind=k0", "When="};
        // Where just blanks separate the fields, a text without a blank is still accepted: the
        // first field takes it all and the other is emptied.
        QTest::newRow("spaces only: first field takes all")
            << "{*First*} {*Last*}"
            << "single" << true
            << QStringList{"First=single", "Last=", "Name=n0", "Kind=k0", "When="};
        QTest::newRow("leading literal")
            << "Title: {*Name*}"
            << "Title: x" << true
            << QStringList{"First=f0", "Last=l0", "Name=x", "Kind=k0", "When="};
        QTest::newRow("leading literal missing")
            << "Title: {*Name*}"
            << "Other: x" << false
            << QStringList{"First=f0", "Last=l0", "Name=n0", "Kind=k0", "When="};
        // Both parts match and are stored in turn, "a" and then "b", so the later one remains.
        QTest::newRow("repeated field: later part wins")
            << "{*Name*} / {*Name*}"
            << "a / b" << true << QStringList{"First=f0", "Last=l0", "Name=b", "Kind=k0", "When="};
        QTest::newRow("date field accepts")
            << "{*Name*} {*When*}"
            << "a b 2024-03-07" << true
            << QStringList{"First=f0", "Last=l0", "Name=a b", "Kind=k0", "When=2024-03-07"};
        // Name alone could take "a b", but the date field refuses "soon". Either all fields are
        // stored or none, so Name keeps n0.
        QTest::newRow("date field refuses: nothing changes")
            << "{*Name*} {*When*}"
            << "a b soon" << false
            << QStringList{"First=f0", "Last=l0", "Name=n0", "Kind=k0", "When="};
        // Without a blank in the text the first field is offered everything, and being a date
        // field it refuses.
        QTest::newRow("date field refuses the whole title")
            << "{*When*} {*Name*}"
            << "someday" << false
            << QStringList{"First=f0", "Last=l0", "Name=n0", "Kind=k0", "When="};
    }

    void extractTitle()
    {
        QFETCH(QString, titleTemplate);
        QFETCH(QString, edited);
        QFETCH(bool, accepted);
        QFETCH(QStringList, data);

        Doc doc;
        const QStringList fields{"First", "Last", "Name", "Kind", "When:Date"};
        NodeFormat *type = doc.type("T", fields, titleTemplate);
        TreeNode *node
            = doc.node("n", type, "", {"First=f0", "Last=l0", "Name=n0", "Kind=k0", "When="});
        doc.finish();
        // Called on the type directly with the node's data, which it changes in place when it
        // accepts the text.
        QCOMPARE(type->extractTitleData(edited, node->data), accepted);
        QCOMPARE(dataText(*node, {"First", "Last", "Name", "Kind", "When"}), data);
    }

    // The prefix column holds what goes before a run of siblings, and the decorated column the
    // lines of a single node.
    void decoration_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("decorated");

        const QString table = "<table border=\"1\" cellpadding=\"3\">";
        // The li element spans all lines of a node: it opens in the first line and closes in the
        // last.
        QTest::newRow("bullets") << "bullets" << QStringList{"{*A*}", "{*B*}"} << "<ul>"
                                 << QStringList{"<li>{*A*}", "{*B*}</li>"};
        QTest::newRow("bullets one line")
            << "bullets" << QStringList{"{*A*}"} << "<ul>" << QStringList{"<li>{*A*}</li>"};
        // A type without any output text is left undecorated, as it would otherwise print an empty
        // bullet.
        QTest::newRow("bullets single empty line")
            << "bullets" << QStringList{""} << "<ul>" << QStringList{""};
        // Literal text before a colon becomes a column heading and leaves the cell. A line without
        // one still needs an empty heading, so that the columns match.
        QTest::newRow("tables with a heading")
            << "tables" << QStringList{"Name: {*A*}", "{*B*}"}
            << table + "<tr><th>Name</th><th></th></tr>"
            << QStringList{"<tr><td>{*A*}</td>", "<td>{*B*}</td></tr>"};
        // Here the text before the colon contains a field and so is no heading. When no line has
        // one, the heading row is left out.
        QTest::newRow("tables without headings")
            << "tables" << QStringList{"{*A*}", "{*B*}: x"} << table
            << QStringList{"<tr><td>{*A*}</td>", "<td>{*B*}: x</td></tr>"};
        // The first colon splits, so the second stays in the cell, and no blank is needed after
        // it. The empty line makes neither a heading nor a cell.
        QTest::newRow("tables drop empty lines")
            << "tables" << QStringList{"First: {*A*} : {*B*}", "", "Last:x"}
            << table + "<tr><th>First</th><th>Last</th></tr>"
            << QStringList{"<tr><td>{*A*} : {*B*}</td>", "<td>x</td></tr>"};
        QTest::newRow("tables without lines")
            << "tables" << QStringList{""} << table << QStringList{""};
    }

    void decoration()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, lines);
        QFETCH(QString, prefix);
        QFETCH(QStringList, decorated);

        Doc doc;
        NodeFormat *type = doc.type("T", {"A", "B"}, "{*A*}", lines, true);
        const QString suffix = mode == "bullets" ? "</ul>" : "</table>";
        (mode == "bullets" ? type->useBullets : type->useTables) = true;
        // The flag is set just before; it says which decoration the type has, and this call then
        // applies it to the lines.
        mode == "bullets" ? type->addBullets() : type->addTables();
        QCOMPARE(type->siblingPrefix, prefix);
        QCOMPARE(type->siblingSuffix, suffix);
        // With true the lines come as they are printed, without it as the user wrote them; a
        // configuration editor has to work with the latter.
        QCOMPARE(type->getOutputLines(true), decorated);
        QCOMPARE(type->getOutputLines(), lines);

        // the stored record holds the undecorated lines; reading it decorates again
        const JsonValue record = type->storeFormat();
        QStringList stored;
        for (const JsonValue &line : record.member("outputlines")->elements())
            stored.append(line.toString());
        QCOMPARE(stored, lines);
        // Builds a second type of the same name straight from the record, without adding it to the
        // collection.
        NodeFormat reread("T", doc.tree->treeFormats.get(), &record);
        QCOMPARE(reread.getOutputLines(true), decorated);
        QCOMPARE(reread.siblingPrefix, prefix);

        (mode == "bullets" ? type->useBullets : type->useTables) = false;
        // The flag is switched off before the call, and afterwards the printed lines and the
        // user's lines are the same again.
        type->clearBulletsAndTables();
        QCOMPARE(type->getOutputLines(true), lines);
        QCOMPARE(type->siblingPrefix, QString());
        QCOMPARE(type->siblingSuffix, QString());
    }

    void bulletsToTablesAndBack()
    {
        Doc doc;
        // Mixes a heading, an empty line and inline markup, the three things that decorating could
        // damage.
        const QStringList lines{"Name: {*A*}", "", "{*B*} <b>x</b>"};
        NodeFormat *type = doc.type("T", {"A", "B"}, "{*A*}", lines, true);
        TreeNode *node = doc.node("n", type, "", {"A=a", "B=b"});
        doc.finish();

        type->useBullets = true;
        type->addBullets();
        // Blanks are kept here to show the empty middle line; the li element closes in the last
        // line, not in that one.
        QCOMPARE(node->output(false, true), QStringList({"<li>Name: a", "", "b <b>x</b></li>"}));
        type->useBullets = false;
        type->useTables = true;
        // Applied on top of the bullets without clearing them first, so the table has to start
        // from the undecorated lines: no li tag may turn up in a cell.
        type->addTables();
        QCOMPARE(node->output(), QStringList({"<tr><td>a</td>", "<td>b <b>x</b></td></tr>"}));
        // The table dropped the empty line and moved the heading away, yet both are still in the
        // user's lines, so those cannot be worked out from the decorated ones.
        QCOMPARE(type->getOutputLines(), lines);
        type->useTables = false;
        type->clearBulletsAndTables();
        QCOMPARE(type->getOutputLines(true), lines);
        QCOMPARE(type->getOutputLines(), lines);
        QCOMPARE(type->siblingPrefix, QString());
    }

    void changeOutputLines_data()
    {
        QTest::addColumn<bool>("bullets");
        QTest::addColumn<bool>("keepBlanks");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("decorated");

        // The middle line holds just blanks, which count as empty: it is dropped, or shortened to
        // an empty string when blanks are kept.
        const QStringList lines{"{*A*}", "  ", "{*B*}"};
        QTest::newRow("blanks dropped") << false << false << lines << QStringList{"{*A*}", "{*B*}"};
        QTest::newRow("blanks kept") << false << true << lines << QStringList{"{*A*}", "", "{*B*}"};
        QTest::newRow("bullets, blanks dropped")
            << true << false << lines << QStringList{"<li>{*A*}", "{*B*}</li>"};
        // The tags go to the first and last line, and a blank line in between is left alone.
        QTest::newRow("bullets, blanks kept")
            << true << true << lines << QStringList{"<li>{*A*}", "", "{*B*}</li>"};
    }

    void changeOutputLines()
    {
        QFETCH(bool, bullets);
        QFETCH(bool, keepBlanks);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, decorated);

        Doc doc;
        NodeFormat *type = doc.type("T", {"A", "B"}, "{*A*}", {"{*B*}"}, true);
        type->useBullets = bullets;
        if (bullets)
            type->addBullets();
        type->changeOutputLines(lines, keepBlanks);
        QCOMPARE(type->getOutputLines(true), decorated);
        // The undecorated form is worked out from the table: the opening tag can be in the first
        // line and the closing one in the last, which may be one and the same.
        QStringList undecorated = decorated;
        if (bullets) {
            undecorated.first().remove("<li>");
            undecorated.last().remove("</li>");
        }
        QCOMPARE(type->getOutputLines(), undecorated);
    }

    void removeField_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("undecorated");
        QTest::addColumn<QStringList>("decorated");

        // A line made of the removed field alone goes away, the mixed one shrinks to "x y" with
        // its blanks tidied, and the last one stays because it refers to a parent's field.
        QTest::newRow("plain lines")
            << "" << QStringList{"{*A*}", "{*B*}", "x  {*B*} y{*B*}", "{**B*}"}
            << QStringList{"{*A*}", "x y", "{**B*}"} << QStringList{"{*A*}", "x y", "{**B*}"};
        // The field goes from the middle line, so the opening and closing tags must still sit on
        // the lines around it.
        QTest::newRow("bullets") << "bullets" << QStringList{"{*A*}", "{*B*}", "{*C*}"}
                                 << QStringList{"{*A*}", "{*C*}"}
                                 << QStringList{"<li>{*A*}", "{*C*}</li>"};
        // The literal "B:" is left in the user's line, so the table keeps that column with an
        // empty cell.
        QTest::newRow("tables") << "tables" << QStringList{"{*A*}", "B: {*B*}", "{*C*}"}
                                << QStringList{"{*A*}", "B:", "{*C*}"}
                                << QStringList{"<tr><td>{*A*}</td>", "<td></td>",
                                               "<td>{*C*}</td></tr>"};
    }

    void removeField()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, undecorated);
        QFETCH(QStringList, decorated);

        Doc doc;
        NodeFormat *type = doc.type("T", {"A", "B", "C"}, "{*A*} ({*B*})", lines, true);
        if (mode == "bullets") {
            type->useBullets = true;
            type->addBullets();
        } else if (mode == "tables") {
            type->useTables = true;
            type->addTables();
        }
        type->removeField(type->fieldByName("B"));
        // Literals around the reference are kept, so the parentheses stay behind empty.
        QCOMPARE(type->getTitleLine(), QString("{*A*} ()"));
        QCOMPARE(type->getOutputLines(), undecorated);
        QCOMPARE(type->getOutputLines(true), decorated);
    }

    void derivedTypeFollowsGeneric()
    {
        Doc doc;
        NodeFormat *generic = doc.type("G", {"Name", "Kind"}, "{*Name*}");
        NodeFormat *derived
            = doc.type("D", {"Name", "Kind:Number", "Extra"}, "{*Name*} {*Kind*} {*Extra*}");
        // The link is stored as a name; updateDerivedRefs() turns it into the pointer list of the
        // generic type, so it has to run before that list is used.
        derived->genericType = "G";
        derived->fieldByName("Name")->prefix = "D:";
        // Kept to prove below that this field object itself survives, not just one with the same
        // name.
        TextField *ownName = derived->fieldByName("Name");
        doc.tree->treeFormats->updateDerivedRefs();
        QCOMPARE(generic->derivedTypes, std::vector<NodeFormat *>{derived});

        // the generic type gains a field in the middle
        generic->addField(TextField::create("Added", "Date"));
        generic->reorderFields({"Name", "Added", "Kind"});
        // Changes to the generic type do not reach the derived one by themselves; this call passes
        // them on.
        generic->updateDerivedTypes();

        // The generic type decides which fields there are and in what order: Added comes in the
        // middle, and Extra, which the generic type lacks, is dropped.
        QCOMPARE(derived->fieldNames(), QStringList({"Name", "Added", "Kind"}));
        // Name has the same type in both, so the derived type keeps its own object and with it the
        // prefix "D:".
        QCOMPARE(derived->fieldByName("Name"), ownName);
        QCOMPARE(derived->fieldByName("Name")->prefix, QString("D:"));
        QCOMPARE(derived->fieldByName("Added")->typeName(), QString("Date"));
        // Kind was a Number here and a Text in the generic type, so it is replaced to match.
        QCOMPARE(derived->fieldByName("Kind")->typeName(), QString("Text"));
        // Fields that are taken over are copies, so a later change to one type's field does not
        // alter the other's.
        QVERIFY(derived->fieldByName("Kind") != generic->fieldByName("Kind"));
        QVERIFY(derived->fieldByName("Added") != generic->fieldByName("Added"));
        // the dropped field's reference is literal text now
        const ParsedLine title = derived->parseLine(derived->getTitleLine());
        // The four parts are Name, a blank, Kind and the literal rest; the blank before the
        // dropped reference has merged with it.
        QCOMPARE(title.size(), std::size_t(4));
        QVERIFY(!title.back().field);
        QCOMPARE(title.back().text, QString(" {*Extra*}"));

        // a type that is not derived is left alone, also when looked up by name
        NodeFormat *alone = doc.type("S", {"Own"});
        // With null the generic type is looked up by name in the collection. This type names none,
        // so its field has to stay.
        alone->updateFromGeneric(nullptr, doc.tree->treeFormats.get());
        QCOMPARE(alone->fieldNames(), QStringList{"Own"});
        derived->updateFromGeneric(nullptr, doc.tree->treeFormats.get());
        QCOMPARE(derived->fieldNames(), QStringList({"Name", "Added", "Kind"}));
    }

    void conditionalFamily()
    {
        Doc doc;
        NodeFormat *generic = doc.type("G", {"Name"});
        NodeFormat *first = doc.type("D1", {"Name"});
        NodeFormat *second = doc.type("D2", {"Name"});
        NodeFormat *alone = doc.type("S", {"Name"});
        first->genericType = second->genericType = "G";
        TreeFormats &formats = *doc.tree->treeFormats;
        formats.updateDerivedRefs();
        QVERIFY(formats.conditionalTypes.empty());

        first->conditional = std::make_unique<Conditional>("Name == \"x\"");
        alone->conditional = std::make_unique<Conditional>("Name == \"y\"");
        formats.updateDerivedRefs();
        // One condition in the family puts all its members into the set, since a node may switch
        // between the generic type and the derived ones.
        QCOMPARE(formats.conditionalTypes, (std::set<NodeFormat *>{generic, first, second}));
        // A condition chooses between types of a family. S belongs to none, so the update removes
        // its condition.
        QVERIFY(!alone->hasCondition());
        QVERIFY(first->hasCondition());
    }

    void copySettings_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sourceHas");
        QTest::addColumn<bool>("targetHas");

        for (const char *kind : {"condition", "limit", "saved"}) {
            // Two rows for each setting: the target has it and must lose it, or the source has it
            // and must pass it on.
            QTest::addRow("%s dropped", kind) << kind << false << true;
            QTest::addRow("%s copied", kind) << kind << true << false;
        }
    }

    void copySettings()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sourceHas);
        QFETCH(bool, targetHas);

        Doc doc;
        NodeFormat *source = doc.type("S", {"Name", "Kind"}, "{*Name*}", {"{*Kind*}"}, true);
        // The source is decorated, so the copy must carry both forms of the lines along with the
        // sibling prefix.
        source->useBullets = true;
        source->addBullets();
        // A local object that is not part of the collection, with a field of its own that the copy
        // has to replace.
        NodeFormat target("T", doc.tree->treeFormats.get());
        target.addField(TextField::create("Other", "Number"));
        if (sourceHas)
            setAttribute(*source, kind);
        if (targetHas)
            setAttribute(target, kind);

        target.copySettings(*source);
        QCOMPARE(attribute(target, kind), attribute(*source, kind));
        // Guards the comparison before it: two settings that are both missing by mistake would be
        // equal as well.
        QCOMPARE(attribute(target, kind).isEmpty(), !sourceHas);
        QCOMPARE(target.name, QString("S"));
        QCOMPARE(target.fieldNames(), QStringList({"Name", "Kind"}));
        // The fields must be copies, as each type needs its own objects.
        QVERIFY(target.fieldByName("Name") != source->fieldByName("Name"));
        QCOMPARE(target.getOutputLines(true), QStringList{"<li>{*Kind*}</li>"});
        QCOMPARE(target.getOutputLines(), QStringList{"{*Kind*}"});
        QCOMPARE(target.siblingPrefix, QString("<ul>"));
        // Compares the complete stored records and so covers settings not named above.
        QCOMPARE(target.storeFormat(), source->storeFormat());
    }

    void loadSortFields_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("sortFields");

        // Without any key the first field is used, so a type that has fields also has something to
        // sort by.
        QTest::newRow("no sort keys") << QList<int>{0, 0, 0} << QStringList{"A"};
        // B has number 2 and C has 1, so C comes first; A has 0, which means it takes no part.
        QTest::newRow("by key number") << QList<int>{0, 2, 1} << QStringList{"C", "B"};
        // A and C share number 1 and stay in field order.
        QTest::newRow("equal numbers keep field order")
            << QList<int>{1, 0, 1} << QStringList{"A", "C"};
        QTest::newRow("no fields") << QList<int>{} << QStringList();
    }

    void loadSortFields()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, sortFields);

        Doc doc;
        // As many fields as there are keys, so the row without keys makes a type without fields.
        const QStringList names = QStringList{"A", "B", "C"}.mid(0, keys.size());
        NodeFormat *type = doc.type("T", names);
        for (int i = 0; i < keys.size(); ++i)
            type->fieldByName(names[i])->sortKeyNum = keys[i];
        type->loadSortFields();
        QStringList loaded;
        for (const TextField *field : type->sortFields)
            loaded.append(field->name);
        QCOMPARE(loaded, sortFields);
    }

    // ---- type collection ----

    void typeNamesByCharacterCode()
    {
        Doc doc;
        for (const char *name : {"beta", "Alpha", "alpha"})
            doc.type(name, {"Name"});
        // Capitals come before small letters by code, so "Alpha" precedes "alpha"; the order does
        // not depend on the locale.
        QCOMPARE(doc.tree->treeFormats->typeNames(), QStringList({"Alpha", "alpha", "beta"}));
    }

    void renamesOnCopy_data()
    {
        QTest::addColumn<QStringList>("steps"); // "old>new" as typed in the dialog
        QTest::addColumn<QString>("nameOfA");
        QTest::addColumn<QString>("nameOfB");

        // Both steps have to be recorded as one rename from A to D, since the document knows
        // nothing of the name C.
        QTest::newRow("twice") << QStringList{"A>C", "C>D"} << "D"
                               << "B";
        // B gives up its name before A takes it, so "B" means two different types before and
        // after.
        QTest::newRow("into a freed name") << QStringList{"B>X", "A>B"} << "B"
                                           << "X";
        // A swap goes through the spare name T, which must not turn up in the result.
        QTest::newRow("swap") << QStringList{"A>T", "B>A", "T>B"} << "B"
                              << "A";
    }

    void renamesOnCopy()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, nameOfA);
        QFETCH(QString, nameOfB);

        Doc doc;
        // Each type has a field name of its own, by which the checks can tell the types apart once
        // their names have moved.
        doc.type("A", {"Fa"}, "{*Fa*}");
        doc.type("B", {"Fb"}, "{*Fb*}");
        TreeNode *nodeA = doc.node("a", doc.tree->treeFormats->formatByName("A"), "", {"Fa=1"});
        TreeNode *nodeB = doc.node("b", doc.tree->treeFormats->formatByName("B"), "", {"Fb=2"});
        doc.finish();

        // the dialog's copy records each type's original name -> its current name
        std::unique_ptr<TreeFormats> copy = doc.tree->treeFormats->clone();
        std::map<QString, QString> current{{"A", "A"}, {"B", "B"}};
        for (const QString &step : steps) {
            const QString oldName = step.section('>', 0, 0);
            const QString newName = step.section('>', 1, 1);
            copy->renameFormat(copy->formatByName(oldName), newName);
            // Looks for the type that has the old name at present. In the swap, A becomes T, then
            // B becomes A, then T becomes B, which ends with A as B and B as A.
            for (auto &entry : current) {
                if (entry.second == oldName)
                    entry.second = newName;
            }
        }
        for (const auto &entry : current) {
            // Types that end up with their own name are not recorded, as there is nothing to
            // rename.
            if (entry.first != entry.second)
                copy->typeRenameDict[entry.first] = entry.second;
        }

        TreeFormats &formats = *doc.tree->treeFormats;
        formats.copySettings(*copy);
        // The nodes were not touched, so their type pointers must still lead to their own type
        // under its new name.
        QCOMPARE(nodeA->formatRef->name, nameOfA);
        QCOMPARE(nodeB->formatRef->name, nameOfB);
        QCOMPARE(formats.formatByName(nameOfA), nodeA->formatRef);
        QCOMPARE(formats.formatByName(nameOfB), nodeB->formatRef);
        QCOMPARE(nodeA->formatRef->fieldNames(), QStringList{"Fa"});
        QCOMPARE(nodeB->formatRef->fieldNames(), QStringList{"Fb"});
        // Two types before and two after: no old name may leave a type behind.
        QCOMPARE(formats.formats().size(), std::size_t(2));
        // The renames have been carried out and must not be applied a second time.
        QVERIFY(copy->typeRenameDict.empty());
    }

    void fileInfoRecord_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("written");

        QTest::newRow("changed") << "File: " << true;
        // A record that says nothing beyond the defaults is not written back.
        QTest::newRow("as the defaults") << "" << false;
    }

    void fileInfoRecord()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, written);

        DocumentReadResult result = DocumentFile::readBytes(fileInfoDocument(prefix));
        QVERIFY2(result.structure, qPrintable(result.error));
        TreeFormats &formats = *result.structure->treeFormats;
        // The file-info record was in the stored type list, but it is kept apart and does not show
        // up among the type names.
        QCOMPARE(formats.typeNames(), QStringList{"DEFAULT"});
        QCOMPARE(formats.fileInfoFormat()->fieldByName("File_Name")->prefix, prefix);
        QStringList stored;
        // Looks at the records a save would write, where the file-info type does appear if it was
        // changed.
        for (const JsonValue &record : formats.storeFormats())
            stored.append(record.member("formatname")->toString());
        QCOMPARE(stored.contains(TreeFormats::fileInfoTypeName()), written);
    }
};

// As the tests use no widgets, no GUI application is started, and the moc output follows because
// the class is declared in this source file.
QTEST_GUILESS_MAIN(TestNodeFormat)
#include "tst_nodeformat.moc"

/*
 * Checks the five choice-like field types in tables: what the editor may hand in, what is stored,
 * what is shown, and which choices are offered. Each test builds a field from a type name, a
 * format text and an HTML flag, and where output or values are needed puts a stored text into a
 * node under the field's name. The stored form is kept apart from the editor form, so the tests
 * cover both directions of that conversion. The last tests take the word parser for booleans on
 * its own.
 */
#include <QtTest>

#include "formats/choicefield.h"
#include "formats/nodeformat.h"
#include "model/treenode.h"

namespace {

// Builds a field named "F", the key under which the tests store node data. The HTML flag is set
// before the format, so a field that reads its format under that flag finds the final value.
std::unique_ptr<TextField> makeField(const QString &type, const QString &format, bool html)
{
    std::unique_ptr<TextField> field = TextField::create("F", type);
    field->evalHtml = html;
    field->setFormat(format);
    return field;
}

} // namespace

// Qt Test runs each function once per row of the matching "_data" function. QFETCH finds a column
// by name and type, so both must be the same in the two functions.
class TestChoiceField : public QObject
{
    Q_OBJECT

private slots:
    void fieldTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("autoAdd");
        QTest::addColumn<QString>("sortGroup");
        QTest::addColumn<QStringList>("helpInserts");

        // The texts that the format help menu would insert, in menu order. An empty text is an
        // entry whose label is empty as well.
        const QStringList choiceHelp{"/", "", "//", "", "1/2/3/4"};
        QTest::newRow("choice") << "Choice"
                                << "ComboEditor" << 1 << false << "80_text" << choiceHelp;
        QTest::newRow("auto choice") << "AutoChoice"
                                     << "ComboEditor" << 1 << true << "80_text" << QStringList();
        QTest::newRow("combination")
            << "Combination"
            << "CombinationEditor" << 2 << false << "80_text" << choiceHelp;
        QTest::newRow("auto combination")
            << "AutoCombination"
            << "CombinationEditor" << 2 << true << "80_text" << QStringList();
        QTest::newRow("boolean") << "Boolean"
                                 << "ComboEditor" << 1 << false << "30_bool"
                                 << QStringList{"true/false", "T/F", "",   "yes/no",
                                                "Y/N",        "",    "1/0"};
    }

    void fieldTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, editorClass);
        QFETCH(int, columns);
        QFETCH(bool, autoAdd);
        QFETCH(QString, sortGroup);
        QFETCH(QStringList, helpInserts);

        QVERIFY(createChoiceField("F", type) != nullptr);
        // The checks run on a clone whose original is destroyed at the end of this statement, so
        // the copy must keep the type and must not lean on the original.
        const std::unique_ptr<TextField> field = TextField::create("F", type)->clone();
        QCOMPARE(field->typeName(), type);
        // The choice list is reached through a separate interface that each of these field types
        // also implements.
        QVERIFY(dynamic_cast<ComboChoiceSource *>(field.get()) != nullptr);
        QCOMPARE(field->evalHtml, false);
        QCOMPARE(field->editorClassName(), editorClass);
        QCOMPARE(field->numChoiceColumns(), columns);
        QCOMPARE(field->autoAddChoices(), autoAdd);
        QCOMPARE(field->sortTypeStr(), sortGroup);
        QStringList inserts;
        for (const FormatHelpItem &item : field->formatHelpMenuList()) {
            // Either both halves of an entry are empty or neither is; a label without a text, or
            // the reverse, fails here.
            QCOMPARE(item.first.isEmpty(), item.second.isEmpty());
            inserts.append(item.second);
        }
        QCOMPARE(inserts, helpInserts);
    }

    void otherTypesAreNotChoices()
    {
        // Null means that the type isn't a choice type, so a caller can go on to look elsewhere.
        QVERIFY(createChoiceField("F", "Text") == nullptr);
        QVERIFY(createChoiceField("F", "Date") == nullptr);
    }

    void splitAndJoin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("joined");

        QTest::newRow("plain") << "red/green/blue" << QStringList{"red", "green", "blue"}
                               << "red/green/blue";
        // Two slashes stand for one that belongs to the item: "a//b/c" is the two items "a/b" and
        // "c", and joining doubles the slash again.
        QTest::newRow("doubled slash") << "a//b/c" << QStringList{"a/b", "c"} << "a//b/c";
        // The pieces are " b ", " a ", "b", " " and "". After trimming, the second b and the two
        // blanks drop out, and the first appearance sets the order.
        QTest::newRow("trimmed, empty and repeated dropped")
            << " b / a /b/ /" << QStringList{"b", "a"} << "b/a";
        QTest::newRow("empty") << "" << QStringList() << "";
    }

    void splitAndJoin()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QString, joined);

        QCOMPARE(ChoiceField::splitText(text), items);
        // Joining starts from the items, not from the original text, so an untidy input comes back
        // in its tidy form.
        QCOMPARE(ChoiceField::joinText(items), joined);
    }

    void storedText_data()
    {
        // For a refused row the stored column is just a filler; the test doesn't compare it.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");

        QTest::newRow("choice") << "Choice"
                                << "red/green/blue" << false << "green" << true << "green";
        QTest::newRow("choice not listed") << "Choice"
                                           << "red/green/blue" << false << "yellow" << false << "";
        // Empty text is accepted although the list has no empty item, so a field can be cleared.
        QTest::newRow("choice empty") << "Choice"
                                      << "red/green/blue" << false << "" << true << "";
        // Without the HTML flag the editor holds plain text and the stored form is escaped, so "&"
        // becomes "&amp;".
        QTest::newRow("choice escaped") << "Choice"
                                        << "x & y/z" << false << "x & y" << true << "x &amp; y";
        // With the HTML flag the text is taken as markup already and stored as typed.
        QTest::newRow("choice html") << "Choice"
                                     << "x & y/z" << true << "x & y" << true << "x & y";
        QTest::newRow("auto choice escaped") << "AutoChoice"
                                             << "" << false << "a < b" << true << "a &lt; b";
        // The order comes from the format, not from the typing: "3/1" is stored as "1/3".
        QTest::newRow("combination list order") << "Combination"
                                                << "1/2/3/4" << false << "3/1" << true << "1/3";
        // One unknown item refuses the whole text; the valid 1 isn't kept on its own.
        QTest::newRow("combination not listed") << "Combination"
                                                << "1/2/3/4" << false << "1/5" << false << "";
        // "c/a//b" is split into "c" and "a/b", put in list order and joined with the slash
        // doubled again.
        QTest::newRow("combination slash choice")
            << "Combination"
            << "a//b/c" << false << "c/a//b" << true << "a//b/c";
        // There is no list to give an order here, so the items are sorted.
        QTest::newRow("auto combination sorted")
            << "AutoCombination"
            << "" << false << "pear/Apple/fig" << true << "Apple/fig/pear";
        // The case of the typed word doesn't matter, and what is stored is the neutral word True,
        // not the word from the format.
        QTest::newRow("boolean format word") << "Boolean"
                                             << "Done/Open" << false << "done" << true << "True";
        // General words such as yes and n are accepted beside the format's own words.
        QTest::newRow("boolean general yes") << "Boolean"
                                             << "Done/Open" << false << "yes" << true << "True";
        QTest::newRow("boolean false word") << "Boolean"
                                            << "Done/Open" << false << "Open" << true << "False";
        QTest::newRow("boolean general n") << "Boolean"
                                           << "Done/Open" << false << "n" << true << "False";
        // The digits aren't general words. They count when the format itself is "1/0", as the next
        // two rows show.
        QTest::newRow("boolean 1 refused") << "Boolean"
                                           << "Done/Open" << false << "1" << false << "";
        QTest::newRow("boolean 1 of 1/0") << "Boolean"
                                          << "1/0" << false << "1" << true << "True";
        QTest::newRow("boolean 0 of 1/0") << "Boolean"
                                          << "1/0" << false << "0" << true << "False";
        QTest::newRow("boolean empty") << "Boolean"
                                       << "Done/Open" << false << "" << true << "";
        // The doubled slash keeps the closing tag in one piece, so the words are "<b>Done</b>" and
        // "Open". The editor works with them without tags.
        QTest::newRow("boolean html edits plain words")
            << "Boolean"
            << "<b>Done<//b>/Open" << true << "Done" << true << "True";
    }

    void storedText()
    {
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(bool, html);
        QFETCH(QString, editorText);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);

        const std::unique_ptr<TextField> field = makeField(type, format, html);
        // No value means the text is refused, while an empty string is a valid result. The two
        // must not be confused.
        const std::optional<QString> result = field->storedText(editorText);
        QCOMPARE(result.has_value(), accepted);
        if (accepted)
            QCOMPARE(*result, stored);
    }

    void editorText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("editorText");

        // The reverse of storing: "&amp;" is turned back into "&" for the editor.
        QTest::newRow("choice unescaped") << "Choice"
                                          << "x & y/z" << false << "x &amp; y" << true << "x & y";
        // A stored value that is no longer in the list has no editor text, rather than being
        // passed through.
        QTest::newRow("choice not listed") << "Choice"
                                           << "red/green/blue" << false << "yellow" << false << "";
        QTest::newRow("auto choice") << "AutoChoice"
                                     << "" << false << "a &lt; b" << true << "a < b";
        QTest::newRow("combination") << "Combination"
                                     << "1/2/3/4" << false << "1/3" << true << "1/3";
        QTest::newRow("combination not listed") << "Combination"
                                                << "1/2/3/4" << false << "1/5" << false << "";
        // The text is split into items and each is unescaped; the stored order is kept.
        QTest::newRow("auto combination") << "AutoCombination"
                                          << "" << false << "a &amp; b/c" << true << "a & b/c";
        // Here the neutral word is translated into the format's own: True gives "Done" and False
        // gives "Open".
        QTest::newRow("boolean true") << "Boolean"
                                      << "Done/Open" << false << "True" << true << "Done";
        QTest::newRow("boolean false") << "Boolean"
                                       << "Done/Open" << false << "False" << true << "Open";
        QTest::newRow("boolean html stripped")
            << "Boolean"
            << "<b>Done<//b>/Open" << true << "True" << true << "Done";
        QTest::newRow("boolean not a word") << "Boolean"
                                            << "Done/Open" << false << "maybe" << false << "";
        QTest::newRow("boolean empty") << "Boolean"
                                       << "Done/Open" << false << "" << true << "";
    }

    void editorText()
    {
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(bool, html);
        QFETCH(QString, stored);
        QFETCH(bool, accepted);
        QFETCH(QString, editorText);

        const std::unique_ptr<TextField> field = makeField(type, format, html);
        // The same convention as for storing: no value reports a stored text that doesn't fit the
        // format.
        const std::optional<QString> result = field->formatEditorText(stored);
        QCOMPARE(result.has_value(), accepted);
        if (accepted)
            QCOMPARE(*result, editorText);
    }

    void outputText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("output");

        const QString comma = ", ";
        QTest::newRow("choice") << "Choice"
                                << "red/green/blue" << false << comma << "green"
                                << "green";
        // A value outside the list is shown as a row of number signs, so that it stands out in the
        // output.
        QTest::newRow("choice imported not listed")
            << "Choice"
            << "red/green/blue" << false << comma << "yellow"
            << "#####";
        // The output is markup, so the stored escape is left in place, unlike in the editor.
        QTest::newRow("choice escaped") << "Choice"
                                        << "x & y/z" << false << comma << "x &amp; y"
                                        << "x &amp; y";
        // The items are put in list order before they are joined, so "3/1" comes out as "1 + 3".
        QTest::newRow("combination separator") << "Combination"
                                               << "1/2/3/4" << false << " + "
                                               << "3/1"
                                               << "1 + 3";
        QTest::newRow("combination not listed") << "Combination"
                                                << "1/2/3/4" << false << " + "
                                                << "1/5"
                                                << "#####";
        // The output of an automatic combination follows the stored text. Sorting takes place when
        // the text is stored, not here.
        QTest::newRow("auto combination stored order") << "AutoCombination"
                                                       << "" << false << "; "
                                                       << "pear/Apple"
                                                       << "pear; Apple";
        QTest::newRow("boolean true") << "Boolean"
                                      << "Done/Open" << false << comma << "True"
                                      << "Done";
        QTest::newRow("boolean false") << "Boolean"
                                       << "Done/Open" << false << comma << "False"
                                       << "Open";
        // Stored data may hold a general word, for example from an import; it is read as its truth
        // value and shown with the format's word.
        QTest::newRow("boolean general word stored") << "Boolean"
                                                     << "Done/Open" << false << comma << "yes"
                                                     << "Done";
        QTest::newRow("boolean not a word") << "Boolean"
                                            << "Done/Open" << false << comma << "maybe"
                                            << "#####";
        // The word comes from the format as plain text and is escaped on the way out.
        QTest::newRow("boolean word escaped") << "Boolean"
                                              << "x & y/no" << false << comma << "True"
                                              << "x &amp; y";
        QTest::newRow("boolean html word") << "Boolean"
                                           << "<b>Done<//b>/Open" << true << comma << "True"
                                           << "<b>Done</b>";
        // A format needs two different, non-empty words. Without a slash there is no second word,
        // so even a valid True can't be shown.
        QTest::newRow("boolean format without slash") << "Boolean"
                                                      << "Done" << false << comma << "True"
                                                      << "#####";
        // The words are compared without regard to case, so "Same" and "same" couldn't be told
        // apart when typed.
        QTest::newRow("boolean equal words") << "Boolean"
                                             << "Same/same" << false << comma << "True"
                                             << "#####";
        QTest::newRow("boolean empty word") << "Boolean"
                                            << "/no" << false << comma << "False"
                                            << "#####";
    }

    void outputText()
    {
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(bool, html);
        QFETCH(QString, separator);
        QFETCH(QString, stored);
        QFETCH(QString, output);

        const std::unique_ptr<TextField> field = makeField(type, format, html);
        NodeArena arena;
        NodeFormat nodeFormat("T");
        nodeFormat.outputSeparator = separator;
        // The arena creates the node and keeps it; the test holds a plain pointer and must not
        // delete it.
        TreeNode *node = arena.createNode(&nodeFormat, "id1");
        node->data.insert("F", stored);
        QCOMPARE(field->outputText(*node, false, false, false), output);
        // The prefix goes in front of any output that isn't empty, the number signs included.
        field->prefix = "(";
        QCOMPARE(field->outputText(*node, false, false, false), "(" + output);
        node->data.insert("F", "");
        // An empty value gives no output at all, so the prefix that is still set must not appear
        // alone.
        QCOMPARE(field->outputText(*node, false, false, false), QString());
    }

    // One field object serves every node type; each output uses its own node's separator.
    void combinationSeparatorFollowsNode()
    {
        const std::unique_ptr<TextField> field = makeField("Combination", "1/2/3/4", false);
        NodeArena arena;
        NodeFormat plus("Plus");
        plus.outputSeparator = " + ";
        NodeFormat semicolon("Semicolon");
        semicolon.outputSeparator = "; ";
        TreeNode *first = arena.createNode(&plus, "id1");
        TreeNode *second = arena.createNode(&semicolon, "id2");
        first->data.insert("F", "1/3");
        second->data.insert("F", "2/4");
        QCOMPARE(field->outputText(*first, false, false, false), "1 + 3");
        // The second call uses "; ". A field that remembered the separator of the first node would
        // give "2 + 4".
        QCOMPARE(field->outputText(*second, false, false, false), "2; 4");
    }

    void comboChoices_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QStringList>("collected");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("initDefaults");

        // The doubled slash is resolved for the list, and the same items are offered as initial
        // defaults.
        QTest::newRow("choice") << "Choice"
                                << "a//b/c" << false << QStringList() << QStringList{"a/b", "c"}
                                << QStringList{"a/b", "c"};
        QTest::newRow("choice escaped format")
            << "Choice"
            << "x & y/z" << false << QStringList() << QStringList{"x & y", "z"}
            << QStringList{"x & y", "z"};
        // The choices are the same as for a plain choice, but a combination offers no initial
        // defaults.
        QTest::newRow("combination")
            << "Combination"
            << "x & y/z" << false << QStringList() << QStringList{"x & y", "z"} << QStringList();
        // Collected values are unescaped, blanks and repeats are dropped, and the rest is sorted.
        // "a & b" comes before "Apple", so the sort doesn't go by plain character codes, which put
        // capitals first.
        QTest::newRow("auto choice")
            << "AutoChoice"
            << "" << false << QStringList{"pear", "Apple", "a &amp; b", "", "pear"}
            << QStringList{"a & b", "Apple", "pear"} << QStringList();
        // Each collected value is split into its items first, so pear, present in both, is listed
        // once.
        QTest::newRow("auto combination") << "AutoCombination"
                                          << "" << false << QStringList{"pear/Apple", "fig/pear"}
                                          << QStringList{"Apple", "fig", "pear"} << QStringList();
        QTest::newRow("boolean") << "Boolean"
                                 << "Done/Open" << false << QStringList()
                                 << QStringList{"Done", "Open"} << QStringList{"Done", "Open"};
        QTest::newRow("boolean html") << "Boolean"
                                      << "<b>Done<//b>/Open" << true << QStringList()
                                      << QStringList{"Done", "Open"} << QStringList{"Done", "Open"};
        // An unusable format offers no choices instead of the one word it has.
        QTest::newRow("boolean bad format")
            << "Boolean"
            << "Done" << false << QStringList() << QStringList() << QStringList();
    }

    void comboChoices()
    {
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(bool, html);
        QFETCH(QStringList, collected);
        QFETCH(QStringList, choices);
        QFETCH(QStringList, initDefaults);

        const std::unique_ptr<TextField> field = makeField(type, format, html);
        // Points into the field, which stays the owner.
        auto *source = dynamic_cast<ComboChoiceSource *>(field.get());
        QVERIFY(source);
        // collecting twice shows that the list is rebuilt, not extended
        source->addChoice("stale");
        source->clearChoices();
        for (const QString &value : collected)
            source->addChoice(value);
        // For the types with a fixed list, the values passed to addChoice must not show up; the
        // list comes from the format.
        QCOMPARE(source->comboChoices(), choices);
        QCOMPARE(field->initDefaultChoices(), initDefaults);
    }

    void comboActiveChoices_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<QStringList>("active");

        // 5 isn't in the format, so it is left out and 1 and 3 remain. Storing the same kind of
        // text would refuse it as a whole.
        QTest::newRow("list order, unknown dropped") << "Combination"
                                                     << "1/2/3/4"
                                                     << "3/1/5" << QStringList{"1", "3"};
        // The format's items are matched in plain editor form, so "x & y" is found without
        // escaping.
        QTest::newRow("escaped choices") << "Combination"
                                         << "x & y/z"
                                         << "z/x & y" << QStringList{"x & y", "z"};
        QTest::newRow("automatic sorted")
            << "AutoCombination"
            << ""
            << "pear/Apple/fig" << QStringList{"Apple", "fig", "pear"};
    }

    void comboActiveChoices()
    {
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(QString, editorText);
        QFETCH(QStringList, active);

        const std::unique_ptr<TextField> field = makeField(type, format, false);
        // The cast must also succeed for an AutoCombination, so that type has to derive from
        // CombinationField.
        auto *combination = dynamic_cast<CombinationField *>(field.get());
        QVERIFY(combination);
        QCOMPARE(combination->comboActiveChoices(editorText), active);
    }

    void booleanValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("zeroBlanks");
        QTest::addColumn<QVariant>("math");
        QTest::addColumn<bool>("compare");

        // With zeroBlanks a missing value counts as false in an equation; without it the result is
        // an invalid QVariant, which marks the value as absent.
        QTest::newRow("empty counts false") << "" << true << QVariant(false) << false;
        QTest::newRow("empty absent") << "" << false << QVariant() << false;
        QTest::newRow("true") << "True" << true << QVariant(true) << true;
        QTest::newRow("false") << "False" << false << QVariant(false) << false;
        // A text that is no boolean word isn't a blank, so zeroBlanks doesn't turn it into false.
        // Comparison does treat it as false.
        QTest::newRow("not a word") << "maybe" << true << QVariant() << false;
    }

    void booleanValues()
    {
        QFETCH(QString, stored);
        QFETCH(bool, zeroBlanks);
        QFETCH(QVariant, math);
        QFETCH(bool, compare);

        const std::unique_ptr<TextField> field = makeField("Boolean", "Done/Open", false);
        NodeArena arena;
        NodeFormat nodeFormat("T");
        TreeNode *node = arena.createNode(&nodeFormat, "id1");
        // For the empty rows the key is left out of the data altogether, so this covers a missing
        // entry and not an empty string.
        if (!stored.isEmpty())
            node->data.insert("F", stored);
        QCOMPARE(field->mathValue(*node, zeroBlanks), math);
        QCOMPARE(field->compareValue(*node), QVariant(compare));
        QCOMPARE(field->sortKey(*node).first, "30_bool");
        // Sorting uses the same value as comparison, so blank and unreadable entries are placed
        // with the false ones.
        QCOMPARE(field->sortKey(*node).second, QVariant(compare));
    }

    void booleanConditionValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("value");

        QTest::newRow("format word") << "DONE" << true;
        QTest::newRow("format false word") << "open" << false;
        QTest::newRow("general word") << "y" << true;
        // A condition needs some value to compare with, so an unknown word becomes false. The
        // editor refuses such a word instead.
        QTest::newRow("anything else") << "whatever" << false;
    }

    void booleanConditionValue()
    {
        QFETCH(QString, typed);
        QFETCH(bool, value);

        const std::unique_ptr<TextField> field = makeField("Boolean", "Done/Open", false);
        QCOMPARE(field->adjustedCompareValue(typed), QVariant(value));
    }

    void generalWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("value");

        QTest::newRow("true") << "true" << true << true;
        QTest::newRow("FALSE") << "FALSE" << true << false;
        QTest::newRow("Yes") << "Yes" << true << true;
        QTest::newRow("no") << "no" << true << false;
        QTest::newRow("t") << "t" << true << true;
        QTest::newRow("F") << "F" << true << false;
        QTest::newRow("Y") << "Y" << true << true;
        QTest::newRow("n") << "n" << true << false;
        // Left out of the general words so that digits are accepted just where a format asks for
        // them.
        QTest::newRow("1") << "1" << false << false;
        QTest::newRow("0") << "0" << false << false;
        QTest::newRow("empty") << "" << false << false;
        // Whole words and single letters count; a beginning such as "tr" doesn't.
        QTest::newRow("partial word") << "tr" << false << false;
    }

    void generalWords()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(bool, value);

        const std::optional<GenBoolean> result = GenBoolean::fromText(text);
        QCOMPARE(result.has_value(), accepted);
        if (accepted) {
            QCOMPARE(result->value, value);
            // Whatever form was typed, the text is written as True or False, so "y" and "Yes" end
            // up alike.
            QCOMPARE(result->text(), value ? "True" : "False");
        }
    }

    void formatWords_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("written");

        QTest::newRow("true word any case") << "Done/Open"
                                            << "dONE" << true << true << "Done";
        QTest::newRow("false word") << "Done/Open"
                                    << "Open" << true << false << "Open";
        // This parser looks at the format's two words alone. After the refusal the value is still
        // false, so "Open" is what gets written.
        QTest::newRow("general word is not a format word") << "Done/Open"
                                                           << "yes" << false << false << "Open";
        QTest::newRow("1/0") << "1/0"
                             << "1" << true << true << "1";
        QTest::newRow("doubled slash") << "a//b/c"
                                       << "A/B" << true << true << "a/b";
        // The first single slash separates the words: "a" is true and "b/c" is false, with its
        // slash left in.
        QTest::newRow("only first slash splits") << "a/b/c"
                                                 << "b/c" << true << false << "b/c";
        // Without two usable words nothing can be parsed or written, and the same holds for the
        // equal and empty words below.
        QTest::newRow("no slash") << "Done"
                                  << "Done" << false << false << "";
        QTest::newRow("equal words") << "Same/same"
                                     << "same" << false << false << "";
        QTest::newRow("empty true word") << "/no"
                                         << "no" << false << false << "";
        QTest::newRow("empty false word") << "yes/"
                                          << "yes" << false << false << "";
    }

    void formatWords()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(bool, value);
        QFETCH(QString, written);

        GenBoolean result;
        QCOMPARE(result.setFromStr(typed, format), accepted);
        // Compared for refused rows as well: a failed parse must leave the default of false
        // untouched.
        QCOMPARE(result.value, value);
        // an unusable format writes nothing
        QCOMPARE(result.boolStr(format).value_or(QString()), written);
    }
};

// No GUI application is needed, because the tests check editor classes by name and create no
// widgets.
QTEST_GUILESS_MAIN(TestChoiceField)
#include "tst_choicefield.moc"

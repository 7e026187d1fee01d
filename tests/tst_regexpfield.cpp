/*
 * Checks the RegularExpression field type through the TextField interface. A pattern goes in with
 * setFormat(), typed text passes through storedText() to its stored form, and formatEditorText()
 * and formatOutput() turn stored text back for the editor and the display. Text that does not fit
 * gives an empty optional on the way in and a run of # signs on the way out. QtTest feeds the rows
 * of a slot ending in _data to the slot of the same name, one call per row.
 */
#include <QtTest>

#include "formats/regexpfield.h"
#include "model/jsonvalue.h"

class TestRegExpField : public QObject
{
    Q_OBJECT

private slots:
    void fieldType()
    {
        // The checks run on a clone, so they also show that copying keeps the type and its default
        // format.
        const std::unique_ptr<TextField> field
            = TextField::create("F", "RegularExpression")->clone();
        QCOMPARE(field->typeName(), QString("RegularExpression"));
        QCOMPARE(field->format(), QString(".*"));
        QCOMPARE(field->editorClassName(), QString("LineEditor"));
        QCOMPARE(field->sortTypeStr(), QString("80_text"));
        QCOMPARE(field->evalHtml, false);
        QVERIFY(!TextField::fixesEvalHtml("RegularExpression"));
        QVERIFY(field->supportsInitDefault());
        QVERIFY(createRegExpField("F", "Text") == nullptr);

        QStringList inserts;
        for (const FormatHelpItem &item : field->formatHelpMenuList()) {
            // Label and inserted text must be empty together; such an entry shows up as "" in the
            // list below.
            QCOMPARE(item.first.isEmpty(), item.second.isEmpty());
            inserts.append(item.second);
        }
        QCOMPARE(inserts, QStringList({".", "$", "", "*", "+", "?", "", "[0-9]", "[a-z]", "[A-Z]",
                                       "[^0-9]", "", "|", "\\"}));
    }

    void values_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");

        QTest::newRow("three digits") << "[0-9]{3}" << false << "123" << true << "123";
        QTest::newRow("too short") << "[0-9]{3}" << false << "12" << false << "";
        QTest::newRow("too long") << "[0-9]{3}" << false << "1234" << false << "";
        // Accepted although the pattern asks for three digits, so a field can be left blank
        // whatever its format.
        QTest::newRow("empty always fits") << "[0-9]{3}" << false << "" << true << "";
        QTest::newRow("whole text, not a part") << "b" << false << "abc" << false << "";
        // With anchors bound to single alternatives, as in ^a|b$, "ab" would match through its
        // leading a. The pattern has to be grouped before it is anchored.
        QTest::newRow("alternatives anchored as a whole") << "a|b" << false << "ab" << false << "";
        QTest::newRow("alternative") << "a|bc" << false << "bc" << true << "bc";
        // The pattern sees the typed text, not the escaped one: the dot takes the single "<",
        // while "&lt;" would be four characters.
        QTest::newRow("escaped when HTML is off") << "a.b" << false << "a<b" << true << "a&lt;b";
        QTest::newRow("kept when HTML is on") << "a.b" << true << "a<b" << true << "a<b";
        QTest::newRow("default takes one line")
            << ".*" << false << "any text" << true << "any text";
        // The value has 10002 characters and needs 5001 rounds of the group, so the match limit
        // must leave room for long but simple matches.
        QTest::newRow("long value within the limit")
            << "(ab|cd)*" << false << QString("ab").repeated(5000) + "cd" << true
            << QString("ab").repeated(5000) + "cd";
        QTest::newRow("unicode word") << "\\w+" << false << "Grüße" << true << "Grüße";
    }

    void values()
    {
        QFETCH(QString, format);
        QFETCH(bool, html);
        QFETCH(QString, editorText);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);

        const std::unique_ptr<TextField> field = TextField::create("F", "RegularExpression");
        field->evalHtml = html;
        QVERIFY(field->setFormat(format));
        const std::optional<QString> result = field->storedText(editorText);
        QCOMPARE(result.has_value(), accepted);
        // A refused value has no stored form, so the round trip below is left out and the row's
        // last column goes unused.
        if (!accepted)
            return;
        QCOMPARE(*result, stored);
        // The trip back undoes the escaping: stored "a&lt;b" is "a<b" in the editor again, while
        // the output keeps the stored form.
        QCOMPARE(field->formatEditorText(stored).value(), editorText);
        QCOMPARE(field->formatOutput(stored, false, false, false), stored);
    }

    void storedValueThatDoesNotFit()
    {
        const std::unique_ptr<TextField> field = TextField::create("F", "RegularExpression");
        QVERIFY(field->setFormat("[0-9]{3}"));
        field->prefix = "#";
        // The prefix is added to the error marker too: one "#" plus the five of "#####".
        QCOMPARE(field->formatOutput("12", false, false, false), QString("######"));
        QVERIFY(!field->formatEditorText("12"));
        QCOMPARE(field->formatOutput("123", false, false, false), QString("#123"));
    }

    void badFormatKeepsThePrevious_data()
    {
        QTest::addColumn<QString>("format");

        QTest::newRow("open set") << "[0-9";
        QTest::newRow("open group") << "(ab";
        // Put inside a group this becomes (?:a)|(b), which compiles, so the format has to be
        // checked on its own as well.
        QTest::newRow("stray closing group") << "a)|(b";
        QTest::newRow("nothing to repeat") << "*a";
        // Such an option is recognised only at the very start of a pattern, so it fails once a
        // group is opened before it.
        QTest::newRow("start-of-pattern option") << "(*UTF)a";
        // Without \E the quote runs to the end of the pattern and would swallow a closing bracket
        // appended after it.
        QTest::newRow("unfinished quote") << "\\Qab";
    }

    void badFormatKeepsThePrevious()
    {
        QFETCH(QString, format);

        const std::unique_ptr<TextField> field = TextField::create("F", "RegularExpression");
        QVERIFY(field->setFormat("[0-9]{3}"));
        QVERIFY(!field->setFormat(format));
        QCOMPARE(field->format(), QString("[0-9]{3}"));
        // The matching must stay with the old pattern too, not just the format text: three digits
        // still fit and letters do not.
        QVERIFY(field->storedText("123"));
        QVERIFY(!field->storedText("ab"));
    }

    void badFormatFromFileShowsErrors()
    {
        JsonValue record = JsonValue::object();
        record.setMember("fieldname", QString("F"));
        record.setMember("fieldtype", QString("RegularExpression"));
        record.setMember("format", QString("[0-9"));
        QString error;
        // Unlike setFormat(), which refuses a bad pattern, loading still yields a field.
        const std::unique_ptr<TextField> field = TextField::fromRecord(record, &error);
        QVERIFY2(field, qPrintable(error));
        // the file keeps its format; no value fits it
        QCOMPARE(field->formatData().member("format")->toString(), QString("[0-9"));
        QCOMPARE(field->formatOutput("1", false, false, false), QString("#####"));
        QVERIFY(!field->storedText("1"));
        QCOMPARE(field->storedText("").value(), QString());
    }

    void runawayPatternFailsInsteadOfHanging_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fitting");

        // no literal that must appear, so the matcher cannot reject early
        QTest::newRow("nested repetition") << "([a-z]+)+[0-9]" << QString(64, 'a') << "abc1";
        // A run of a's can be split into ones and twos in a huge number of ways, and all of them
        // fail for want of a final b or c.
        QTest::newRow("nested alternatives") << "(a|aa)*[bc]" << QString(200, 'a') << "aaab";
        QTest::newRow("repeated backreference") << "((a*)*\\2)*[bc]" << QString(100, 'a') << "aab";
        QTest::newRow("words and spaces") << "(\\w*\\s?)*[0-9]" << QString(500, 'a') << "a b 7";
    }

    void runawayPatternFailsInsteadOfHanging()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, fitting);

        // without a limit each of these would backtrack for longer than the
        // age of the universe; with it they are refused as no match
        const std::unique_ptr<TextField> field = TextField::create("F", "RegularExpression");
        QVERIFY(field->setFormat(format));
        QVERIFY(!field->storedText(text));
        QCOMPARE(field->formatOutput(text, false, false, false), QString("#####"));
        // the same pattern still works on values it can decide
        QVERIFY(field->storedText(fitting));
    }
};

// No widgets are used, so the test runs without a GUI application object. The moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRegExpField)
#include "tst_regexpfield.moc"

/*
 * Checks how numbers such as 2.3.1 are split into levels, written through a format pattern,
 * validated and sorted. The rows in the _data slots feed the slots of the same name, whose QFETCH
 * names must match the column names. The first tests work straight on NumberingGroup and
 * BasicNumbering, which parse the pattern; the later ones mostly go through a TextField from the
 * factory, so they also cover prefix, escaping, error text and compare values. No state is shared
 * between slots: fields and groups are built where they are used.
 */
#include <QtTest>

#include "formats/nodeformat.h"
#include "formats/numberingfield.h"
#include "formats/treeformats.h"
#include "model/conditional.h"
#include "model/treenode.h"

class TestNumberingField : public QObject
{
    Q_OBJECT

private slots:
    // A pattern with slashes is an outline: the depth of the stored number picks the format, and
    // only the last number is printed. A pattern split by single dots is a section: all numbers
    // are printed, joined by dots. A doubled separator stands for the character itself, so A.. is
    // a letter followed by a dot.
    void numString_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");

        const QString outline = "I../A../1../a)/i)";
        QTest::newRow("outline top level") << outline << "2"
                                           << "II.";
        // Two levels pick the second format, A.., and the last number, 3, becomes C.
        QTest::newRow("outline level 2") << outline << "2.3"
                                         << "C.";
        QTest::newRow("outline level 3") << outline << "2.3.1"
                                         << "1.";
        QTest::newRow("outline level 4") << outline << "2.3.1.4"
                                         << "d)";
        // Six numbers but five formats: the last format, i), serves the deeper level as well, so 6
        // becomes vi).
        QTest::newRow("outline beyond the levels") << outline << "2.3.1.4.5.6"
                                                   << "vi)";
        QTest::newRow("section") << "1.1.1"
                                 << "2.3.4"
                                 << "2.3.4";
        // The 1 formats 2, A turns 3 into C, and A is used again for the third level, where 4
        // gives D.
        QTest::newRow("section repeats last format") << "1.A"
                                                     << "2.3.4"
                                                     << "2.C.D";
        QTest::newRow("section with fewer levels") << "1.A.a"
                                                   << "2"
                                                   << "2";
        QTest::newRow("prefix and suffix") << "Chapter 1:"
                                           << "7"
                                           << "Chapter 7:";
        // After z the letters start again, one longer: 28 is 26 + 2, so the second letter is
        // written twice.
        QTest::newRow("letters repeat") << "(a)"
                                        << "28"
                                        << "(bb)";
        // The doubled dot is a literal, so this is an outline of one level and not a section; only
        // the 5 of 2.5 is printed.
        QTest::newRow("default format") << "1.."
                                        << "2.5"
                                        << "5.";
        QTest::newRow("letter Z") << "A"
                                  << "26"
                                  << "Z";
        QTest::newRow("letters AAA") << "A"
                                     << "53"
                                     << "AAA";
        QTest::newRow("double letters") << "aa"
                                        << "2"
                                        << "bb";
        // Double letters start with two, so 1 to 26 use two letters and 27 is the first with
        // three.
        QTest::newRow("double letters repeat") << "AA"
                                               << "27"
                                               << "AAA";
        QTest::newRow("mixed case double letters") << "Aa"
                                                   << "3"
                                                   << "cc";
        QTest::newRow("roman") << "I"
                               << "1984"
                               << "MCMLXXXIV";
        QTest::newRow("roman 3999") << "i"
                                    << "3999"
                                    << "mmmcmxcix";
        // Beyond 3999 the numeral is left out, while prefix and suffix stay.
        QTest::newRow("roman stops at 4000") << "(I)"
                                             << "4000"
                                             << "()";
        QTest::newRow("double I is roman") << "II"
                                           << "4"
                                           << "IV";
        QTest::newRow("Ai is roman") << "Ai"
                                     << "9"
                                     << "ix";
        // 11 is read as a two-character Roman series and not as decimal digits; having no
        // capitals, it gives lower case.
        QTest::newRow("11 is roman") << "11"
                                     << "14"
                                     << "xiv";
        // Without a series in the pattern the whole of it is prefix, and the number follows in
        // decimal.
        QTest::newRow("no series at the end") << "Item"
                                              << "7"
                                              << "Item7";
        QTest::newRow("shortest prefix") << "Part AA-"
                                         << "1"
                                         << "Part AA-";
        QTest::newRow("zero number") << "#1."
                                     << "0"
                                     << "#.";
        QTest::newRow("negative letter") << "a)"
                                         << "-1"
                                         << ")";
        QTest::newRow("slash character") << "1)//"
                                         << "5"
                                         << "5)/";
        // The first two dots are one literal dot and the next single dot splits the levels, which
        // leaves the formats "1.-" and "1". Their results "3.-" and "4" are joined by a dot.
        QTest::newRow("dot character in a section") << "1..-.1"
                                                    << "3.4"
                                                    << "3.-.4";
        QTest::newRow("empty format") << ""
                                      << "12"
                                      << "12";
        // An empty value is valid and gives empty text, unlike the malformed values further down,
        // which give no result at all.
        QTest::newRow("empty value") << outline << ""
                                     << "";
    }

    void numString()
    {
        QFETCH(QString, format);
        QFETCH(QString, stored);
        QFETCH(QString, text);

        const NumberingGroup group(format);
        QCOMPARE(group.numString(stored).value(), text);
    }

    void styles_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("section");
        QTest::addColumn<int>("levels");

        QTest::newRow("outline") << "I../A../1../a)/i)" << false << 5;
        QTest::newRow("section") << "1.1.1.1" << true << 4;
        QTest::newRow("default") << "1.." << false << 1;
        // The outer slashes leave empty parts, which are dropped, and the inner pair is a literal
        // slash, so a single format remains.
        QTest::newRow("empty parts dropped") << "/1//2/" << false << 1;
        // The pair is a literal slash, which still counts as one format, so the list of formats
        // does not end up empty.
        QTest::newRow("only separators") << "//" << false << 1;
    }

    void styles()
    {
        QFETCH(QString, format);
        QFETCH(bool, section);
        QFETCH(int, levels);

        const NumberingGroup group(format);
        QCOMPARE(group.sectionStyle, section);
        QCOMPARE(int(group.basicFormats.size()), levels);
    }

    void basicFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("prefix");
        // The enum travels through the table as int, so it needs no registered meta type.
        QTest::addColumn<int>("series");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QString>("suffix");

        using S = BasicNumbering::Series;
        QTest::newRow("decimal") << "1."
                                 << "" << int(S::Number) << false << ".";
        QTest::newRow("letter") << "(a) "
                                << "(" << int(S::Letter) << false << ") ";
        QTest::newRow("capital letter") << "A"
                                        << "" << int(S::Letter) << true << "";
        QTest::newRow("double letter") << "AA"
                                       << "" << int(S::DoubleLetter) << true << "";
        QTest::newRow("roman") << "Chapter I:"
                               << "Chapter " << int(S::Roman) << true << ":";
        QTest::newRow("no series") << "Item"
                                   << "Item" << int(S::Number) << false << "";
        // Letters follow the 1 directly, so it is not taken as a series; the whole word is prefix
        // and the series falls back to decimal.
        QTest::newRow("word after series") << "1st"
                                           << "1st" << int(S::Number) << false << "";
    }

    void basicFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, prefix);
        QFETCH(int, series);
        QFETCH(bool, upper);
        QFETCH(QString, suffix);

        const BasicNumbering basic(format);
        QCOMPARE(basic.prefix, prefix);
        QCOMPARE(int(basic.series), series);
        QCOMPARE(basic.upperCase, upper);
        QCOMPARE(basic.suffix, suffix);
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("stored");

        QTest::newRow("word") << "x";
        QTest::newRow("empty level") << "1..2";
        QTest::newRow("trailing dot") << "1.2.";
        QTest::newRow("letter level") << "1.a";
        QTest::newRow("space") << " 1";
        QTest::newRow("fraction") << "1,5";
        QTest::newRow("sign only") << "-";
        // Twenty digits are beyond the 64-bit range, which ends near 9.2e18.
        QTest::newRow("too large") << "99999999999999999999";
    }

    void malformed()
    {
        QFETCH(QString, stored);

        // Parsing, formatting, storing and editing all report failure by an empty result. Output
        // and sorting have to deliver something, so they use a substitute: the error mark behind
        // the field's prefix, and a list with a single zero.
        QVERIFY(!NumberingGroup::numbers(stored));
        QVERIFY(!NumberingGroup("1.1").numString(stored));
        const std::unique_ptr<TextField> field = TextField::create("F", "Numbering");
        field->prefix = "No. ";
        QVERIFY(!field->storedText(stored));
        QVERIFY(!field->formatEditorText(stored));
        QCOMPARE(field->formatOutput(stored, false, false, false), QString("No. #####"));
        QCOMPARE(field->adjustedCompareValue(stored), QVariant(QVariantList{qint64(0)}));
    }

    void hugeLetterNumbersShowAnError()
    {
        // The text grows by one letter every 26 numbers: 2600 / 26 gives 100 times z, while
        // 9000000000000000 / 26 would be about 3.5e14 letters.
        const std::unique_ptr<TextField> field = TextField::create("F", "Numbering");
        QVERIFY(field->setFormat("a"));
        // a sane letter number is written; one that would need millions of
        // letters is shown as an error instead of filling the memory
        QCOMPARE(field->formatOutput("2600", false, false, false), QString(100, 'z'));
        QCOMPARE(field->formatOutput("9000000000000000", false, false, false), QString("#####"));
        // The limit concerns output only; the same number is still accepted for storing.
        QCOMPARE(field->storedText("9000000000000000").value(), QString("9000000000000000"));
    }

    void field()
    {
        // The checks run on a clone. Its source is destroyed at the end of this statement, so the
        // clone has to carry its settings itself.
        const std::unique_ptr<TextField> field = TextField::create("F", "Numbering")->clone();
        QCOMPARE(field->typeName(), QString("Numbering"));
        QCOMPARE(field->format(), QString("1.."));
        QCOMPARE(field->editorClassName(), QString("LineEditor"));
        QCOMPARE(field->sortTypeStr(), QString("10_numbering"));
        QCOMPARE(field->evalHtml, false);
        QVERIFY(TextField::fixesEvalHtml("Numbering"));
        QVERIFY(createNumberingField("F", "Number") == nullptr);

        QStringList inserts;
        // Entries with neither label nor insert text split the menu into groups; they appear as
        // the empty strings in the list below.
        for (const FormatHelpItem &item : field->formatHelpMenuList()) {
            QCOMPARE(item.first.isEmpty(), item.second.isEmpty());
            inserts.append(item.second);
        }
        QCOMPARE(inserts, QStringList({"1", "A", "a", "I", "i", "", "/", ".", "", "//", "..", "",
                                       "I../A../1../a)/i)", "1.1.1.1"}));

        QCOMPARE(field->storedText("2.3.1").value(), QString("2.3.1"));
        QCOMPARE(field->storedText("").value(), QString());
        QCOMPARE(field->formatEditorText("2.3.1").value(), QString("2.3.1"));
        // The default format has one level, so just the last of the three numbers is shown.
        QCOMPARE(field->formatOutput("2.3.1", false, false, false), QString("1."));

        // the format is plain text: escaped in output, shown as typed in titles
        QVERIFY(field->setFormat("<1>"));
        QCOMPARE(field->formatOutput("4", false, false, false), QString("&lt;4&gt;"));
        QCOMPARE(field->formatOutput("4", true, true, false), QString("<4>"));
    }

    void sortsLevelByLevel_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("higher");

        // Compared as numbers 9 is below 10; compared as text 1.10 would come first.
        QTest::newRow("tenth after ninth") << "1.9"
                                           << "1.10";
        QTest::newRow("deeper after parent") << "2"
                                             << "2.1";
        QTest::newRow("malformed as zero") << "x"
                                           << "1";
        // Empty text becomes the list (0), the beginning of (0, 1), and the shorter list sorts
        // first.
        QTest::newRow("empty as zero") << ""
                                       << "0.1";
    }

    void sortsLevelByLevel()
    {
        QFETCH(QString, lower);
        QFETCH(QString, higher);

        const std::unique_ptr<TextField> field = TextField::create("F", "Numbering");
        const QVariant low = field->adjustedCompareValue(lower);
        const QVariant high = field->adjustedCompareValue(higher);
        QVERIFY(ConditionLine::applyOperator("<", low, high));
        QVERIFY(ConditionLine::applyOperator(">", high, low));
        QVERIFY(!ConditionLine::applyOperator("==", low, high));
    }

    void compareValueIsTheNumberList()
    {
        const std::unique_ptr<TextField> field = TextField::create("F", "Numbering");
        // A negative level is accepted, and the sign is kept in the compare value.
        QCOMPARE(field->adjustedCompareValue("1.10.-2"),
                 QVariant(QVariantList{qint64(1), qint64(10), qint64(-2)}));
        QCOMPARE(field->adjustedCompareValue(""), QVariant(QVariantList{qint64(0)}));
    }

    void typeListsNumberingFields()
    {
        // Declared before the type that receives its address, so it is destroyed after it.
        TreeFormats formats;
        NodeFormat format("T", &formats);
        format.addField(TextField::create("Name", "Text"));
        format.addField(TextField::create("Outline", "Numbering"));
        format.addField(TextField::create("Count", "Number"));
        format.addField(TextField::create("Section", "Numbering"));
        QCOMPARE(format.numberingFieldList(), QStringList({"Outline", "Section"}));
    }
};

// Runs with a core application, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestNumberingField)
#include "tst_numberingfield.moc"

/*
 * Checks how GenNumber reads, stores and writes numbers, and how NumberField uses number formats
 * for output, editing and storing. Most tests come in pairs: a slot ending in _data fills a table,
 * and QtTest runs the slot of the same name once for each row. A row's text usually becomes a
 * GenNumber, goes through one conversion, and is compared as text, so exact digits count and not
 * just the value. Where a conversion may give no result, the tables use a word such as "none" or
 * "refused", which the test puts in place of the empty optional. The tests share no state and can
 * run in any order.
 */
#include <cmath>
#include <limits>

#include <QtTest>

#include "formats/gennumber.h"
#include "formats/numberfield.h"

namespace {

// Turns a row's text into a number for tests that aren't about reading. Text that fromText refuses
// ends the whole run through qFatal, not just the row, so only values it accepts belong in such
// rows: "1234.5" works, "1,234" would abort.
GenNumber number(const QString &text)
{
    const std::optional<GenNumber> value = GenNumber::fromText(text);
    if (!value)
        qFatal("not a number: %s", qPrintable(text));
    return *value;
}

} // namespace

// Has no fields, so a row can't influence the next one. A new test needs a private slot, and a
// table for it must be named after that slot with _data added, or QtTest won't connect the two.
class TestGenNumber : public QObject
{
    Q_OBJECT

private slots:
    void fromText_data()
    {
        // The values of a row are streamed in the order of these columns and must have their exact
        // types. For rows that aren't valid, the last two values are never compared, because
        // fromText() returns before reaching them.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("stored");

        QTest::newRow("whole") << "12" << true << true << "12";
        // Outer spaces and leading zeros are dropped but the sign stays, so " -0012 " is stored as
        // "-12".
        QTest::newRow("signs and spaces") << " -0012 " << true << true << "-12";
        QTest::newRow("plus") << "+5" << true << true << "5";
        // Thirty digits fit neither a 64-bit integer nor a double's 17 or so significant digits,
        // so a whole number has to keep its digits exactly.
        QTest::newRow("beyond 64 bits") << "-123456789012345678901234567890" << true << true
                                        << "-123456789012345678901234567890";
        QTest::newRow("decimal") << "1234.5" << true << false << "1234.5";
        // A point or an exponent makes the number real even if its value is integral. The stored
        // "1000.0" keeps its ".0" so that reading it again doesn't turn it into a whole number.
        QTest::newRow("exponent") << "1e3" << true << false << "1000.0";
        QTest::newRow("point first") << ".5" << true << false << "0.5";
        QTest::newRow("point last") << "5." << true << false << "5.0";
        // Too small and too large are treated differently: 1e-999 becomes zero, while 1e999 is
        // refused instead of becoming infinity.
        QTest::newRow("underflow is zero") << "1e-999" << true << false << "0.0";
        QTest::newRow("overflow") << "1e999" << false << false << "";
        // Here the exponent itself doesn't fit an integer type, so its sign has to decide: a
        // positive one is refused as overflow, a negative one in the next row gives zero.
        QTest::newRow("exponent beyond 64 bits")
            << "1e123456789012345678901234567890" << false << false << "";
        QTest::newRow("negative exponent beyond 64 bits")
            << "5e-123456789012345678901234567890" << true << false << "0.0";
        QTest::newRow("word") << "abc" << false << false << "";
        QTest::newRow("empty") << "" << false << false << "";
        // Refused on reading, although an infinite GenNumber is written as "inf"; see
        // doubleText_data().
        QTest::newRow("infinity word") << "inf" << false << false << "";
        QTest::newRow("separator") << "1,234" << false << false << "";
        QTest::newRow("bare exponent") << "1e" << false << false << "";
        // U+0663 counts as a digit in Unicode, so a test such as QChar::isDigit() would let it
        // through. Only ASCII digits may be read.
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0663") << false << false << "";
    }

    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, whole);
        QFETCH(QString, stored);

        const std::optional<GenNumber> value = GenNumber::fromText(text);
        QCOMPARE(bool(value), valid);
        // Reached without a value only when the row expects that, since QCOMPARE leaves the
        // function on a mismatch. The optional must not be dereferenced after this point if it is
        // empty.
        if (!value)
            return;
        QCOMPARE(value->isWhole(), whole);
        QCOMPARE(value->text(), stored);
        // Stored text has to be stable: "1e3" becomes "1000.0", and reading that must give
        // "1000.0" again, or values would change each time they are saved.
        QCOMPARE(GenNumber::fromText(value->text())->text(), stored);
    }

    void doubleText_data()
    {
        // The rows mark where the notation changes: 0.0001 and 1e15 are written out in full, while
        // 1e-05 and 1e16 take an exponent.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("positional") << 1234.5 << "1234.5";
        QTest::newRow("whole value keeps point") << 100.0 << "100.0";
        QTest::newRow("small positional") << 0.0001 << "0.0001";
        QTest::newRow("large exponent") << 1e16 << "1e+16";
        QTest::newRow("small exponent") << 1e-05 << "1e-05";
        QTest::newRow("last positional") << 1e15 << "1000000000000000.0";
        // The sum is a neighbour of the double nearest to 0.3, and it takes all 17 digits to tell
        // the two apart. Writing fewer would read back as another value.
        QTest::newRow("shortest round trip") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        // The exponent has at least two digits, as in 1e-05, and grows to three when needed.
        QTest::newRow("three exponent digits") << 1.5e300 << "1.5e+300";
        QTest::newRow("long mantissa") << 123456789012345678.0 << "1.2345678901234568e+17";
        QTest::newRow("negative small") << -2.5e-7 << "-2.5e-07";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "nan";
    }

    void doubleText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(GenNumber(value).text(), text);
        // Infinity and NaN are left out of the way back because their texts aren't accepted by
        // fromText().
        if (std::isfinite(value)) {
            const std::optional<GenNumber> back = GenNumber::fromText(text);
            // A real value must come back as real: 100.0 is written "100.0", and losing the ".0"
            // would make it whole here.
            QVERIFY(back && !back->isWhole());
            QCOMPARE(back->real(), value);
        }
    }

    void numStr_data()
    {
        // In a format, # is a digit place that may stay empty and 0 one that must be filled. The
        // rows cover separators, radix choice, signs, rounding and exponents, roughly in that
        // order.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text"); // "none" when the format cannot write it

        QTest::newRow("default format") << "1234.5"
                                        << "#.##"
                                        << "1234.5";
        QTest::newRow("required decimals") << "1234.5"
                                           << "#,###.00"
                                           << "1,234.50";
        // Separators aren't repeated every three digits. The format has one comma, so 1234567.891
        // gets one, and the digits left over stand in front of it as "1234".
        QTest::newRow("separator only where pictured") << "1234567.891"
                                                       << "#,###.##"
                                                       << "1234,567.89";
        QTest::newRow("negative") << "-1234.5"
                                  << "#,###.##"
                                  << "-1,234.5";
        QTest::newRow("required digits") << "5"
                                         << "000"
                                         << "005";
        // The escaped period is a literal, which leaves the comma to be the radix: 1234.5 becomes
        // "1.234,5".
        QTest::newRow("comma radix") << "1234.5"
                                     << "#\\.###,##"
                                     << "1.234,5";
        QTest::newRow("space separator") << "1234567"
                                         << "# ###"
                                         << "1234 567";
        QTest::newRow("leading spaces") << "5"
                                        << "   #"
                                        << "   5";
        // The sign takes the place of the last leading space, so "-5" and "5" fill the same width
        // of four characters.
        QTest::newRow("sign in leading spaces") << "-5"
                                                << "   #"
                                                << "  -5";
        QTest::newRow("required sign") << "5"
                                       << "+#"
                                       << "+5";
        // A minus in the format shows a sign for negative numbers only, whereas the plus in the
        // row above also shows it for positive ones.
        QTest::newRow("optional sign positive") << "5"
                                                << "-#"
                                                << "5";
        QTest::newRow("optional sign negative") << "-5"
                                                << "-#"
                                                << "-5";
        // 0.125 is exact in binary and so a true tie between 0.12 and 0.13; the even last digit
        // wins.
        QTest::newRow("round half even") << "0.125"
                                         << "#.##"
                                         << "0.12";
        // The digit places before the radix set the size of the mantissa. Two of them turn 12345
        // into 12.34 with exponent 3, not 1.23 with exponent 4.
        QTest::newRow("exponent picture") << "12345"
                                          << "##.##e0"
                                          << "12.34e3";
        QTest::newRow("signed exponent") << "12345.678"
                                         << "0.00e+00"
                                         << "1.23e+04";
        QTest::newRow("negative exponent") << "0.000123"
                                           << "#.##E-#"
                                           << "1.23E-4";
        // The mantissa 9.9999 rounds to 10.0, which is one digit too wide. It is shifted to 1.0
        // and the exponent goes from 2 to 3; then the optional zero is dropped but the radix
        // stays, giving "1.e3".
        QTest::newRow("mantissa rounds up") << "999.99"
                                            << "#.#e0"
                                            << "1.e3";
        QTest::newRow("radix without decimals") << "5"
                                                << "#.##"
                                                << "5.";
        QTest::newRow("one decimal") << "5.5"
                                     << "#.##"
                                     << "5.5";
        // The double nearest to 5.555 lies slightly below it, so this isn't a tie. Rounding the
        // decimal text half to even would give 5.56 instead; the 2.675 row shows the same effect.
        QTest::newRow("just below the tie") << "5.555"
                                            << "#.##"
                                            << "5.55";
        QTest::newRow("tie to even down") << "2.5"
                                          << "#"
                                          << "2";
        QTest::newRow("tie to even up") << "3.5"
                                        << "#"
                                        << "4";
        QTest::newRow("binary value below tie") << "2.675"
                                                << "#.##"
                                                << "2.67";
        // The sign comes from the value before rounding, so it stays even when the digits become
        // zero.
        QTest::newRow("negative rounds to zero") << "-0.4"
                                                 << "#"
                                                 << "-0";
        QTest::newRow("whole number with decimals") << "5"
                                                    << "0.00"
                                                    << "5.00";
        QTest::newRow("whole with radix") << "1234"
                                          << "#.##"
                                          << "1234.";
        QTest::newRow("radix only") << "5"
                                    << "#."
                                    << "5.";
        QTest::newRow("no radix") << "5.7"
                                  << "#"
                                  << "6";
        // The period comes first and is the radix, so the comma after it is a literal among the
        // decimals. With a single decimal to write it isn't reached and doesn't show.
        QTest::newRow("comma in fraction is literal") << "1234.5"
                                                      << "#.###,##"
                                                      << "1234.5";
        // The required zeros to the left of the comma force it to be written. With # in their
        // place the number 5 wouldn't reach that far.
        QTest::newRow("literal kept by a zero") << "5"
                                                << "0\\,000"
                                                << "0,005";
        QTest::newRow("beyond 64 bits") << "123456789012345678901234567890"
                                        << "#\\,###"
                                        << "123456789012345678901234567,890";
        QTest::newRow("beyond 64 bits with exponent") << "123456789012345678901234567890"
                                                      << "0.00e+00"
                                                      << "1.23e+29";
        // Zero has no leading digit that could fix a power of ten, so an exponent format yields no
        // text. Without an exponent, as in the next row, zero is written as "0.".
        QTest::newRow("zero with exponent") << "0"
                                            << "#.##e0"
                                            << "none";
        QTest::newRow("zero") << "0"
                              << "#.##"
                              << "0.";
    }

    void numStr()
    {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        // An empty optional means the format can't write the value; "none" makes that case
        // comparable with the table.
        const std::optional<QString> written = number(value).numStr(format);
        QCOMPARE(written.value_or(QStringLiteral("none")), text);
    }

    void setFromStr_data()
    {
        // The format matters for reading because it decides which character is the radix and which
        // ones are separators to skip.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("stored"); // empty when refused

        QTest::newRow("separators typed") << "1,234.5"
                                          << "#,###.##"
                                          << "1234.5";
        QTest::newRow("comma radix") << "1.234,5"
                                     << "#\\.###,##"
                                     << "1234.5";
        QTest::newRow("spaces") << " 12.50 "
                                << "#.##"
                                << "12.5";
        QTest::newRow("whole") << "12"
                               << "#.##"
                               << "12";
        // Exponent notation is accepted even though the format has no exponent. The result is real
        // and so stored as "1000.0".
        QTest::newRow("exponent") << "1e3"
                                  << "#.##"
                                  << "1000.0";
        QTest::newRow("word") << "abc"
                              << "#.##"
                              << "";
        QTest::newRow("literals left out") << "1234.5"
                                           << "#,###.##"
                                           << "1234.5";
        QTest::newRow("negative") << "-1,000"
                                  << "#\\,###"
                                  << "-1000";
        // With no other radix in the format, the comma takes that part, so "2,5" is two and a half
        // and not 25.
        QTest::newRow("lone comma is the radix") << "2,5"
                                                 << "#,##"
                                                 << "2.5";
    }

    void setFromStr()
    {
        QFETCH(QString, typed);
        QFETCH(QString, format);
        QFETCH(QString, stored);
        const std::optional<GenNumber> value = GenNumber::setFromStr(typed, format);
        // The null string for a refused value equals the empty text in the table, because
        // QString's comparison doesn't distinguish null from empty.
        QCOMPARE(value ? value->text() : QString(), stored);
    }

    void numberField_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("editor"); // "refused" when the editor refuses

        QTest::newRow("default format") << "#.##"
                                        << "5"
                                        << "5."
                                        << "5.";
        QTest::newRow("separators") << "#,###.##"
                                    << "1234567.891"
                                    << "1234,567.89"
                                    << "1234,567.89";
        // Text that isn't a number is shown as "#####" in output, but the editor gets no text at
        // all and can tell the failure apart from a value.
        QTest::newRow("no number") << "#.##"
                                   << "abc"
                                   << "#####"
                                   << "refused";
        // a literal needs a digit or a required digit on its left to be written
        QTest::newRow("literal escaped") << "<#>"
                                         << "5"
                                         << "5&gt;"
                                         << "5>";
        QTest::newRow("zero with exponent") << "#e0"
                                            << "0"
                                            << "#####"
                                            << "refused";
    }

    void numberField()
    {
        QFETCH(QString, format);
        QFETCH(QString, stored);
        QFETCH(QString, output);
        QFETCH(QString, editor);
        NumberField field(QStringLiteral("N"), QStringLiteral("Number"));
        field.setFormat(format);
        // Output and editor text start from the same stored text but differ in escaping: ">" comes
        // out as "&gt;" in the first and unchanged in the second.
        QCOMPARE(field.formatOutput(stored, false, false, false), output);
        QCOMPARE(field.formatEditorText(stored).value_or(QStringLiteral("refused")), editor);
    }

    void numberFieldStoring_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "refused" when refused
        QTest::newRow("separator typed") << "1,234.5"
                                         << "1234.5";
        QTest::newRow("whole") << "12"
                               << "12";
        QTest::newRow("word") << "abc"
                              << "refused";
        // Empty input is accepted and stored as empty text, which clears the field. That differs
        // from "refused", where storedText() returns no value.
        QTest::newRow("empty") << ""
                               << "";
    }

    void numberFieldStoring()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        NumberField field(QStringLiteral("N"), QStringLiteral("Number"));
        field.setFormat(QStringLiteral("#,###.##"));
        QCOMPARE(field.storedText(typed).value_or(QStringLiteral("refused")), stored);
    }

    void numberFieldCompareValues()
    {
        NumberField field(QStringLiteral("N"), QStringLiteral("Number"));
        QCOMPARE(field.adjustedCompareValue(QStringLiteral("12")), QVariant(qlonglong(12)));
        QCOMPARE(field.adjustedCompareValue(QStringLiteral("1.5")), QVariant(1.5));
        // Text that can't be read and missing text both compare as whole zero, so a comparison
        // always has a number to work with.
        QCOMPARE(field.adjustedCompareValue(QStringLiteral("abc")), QVariant(qlonglong(0)));
        QCOMPARE(field.adjustedCompareValue(QString()), QVariant(qlonglong(0)));
        QCOMPARE(field.sortTypeStr(), QStringLiteral("20_num"));
        QCOMPARE(field.editorClassName(), QStringLiteral("LineEditor"));
        // The second part of each help item is compared in menu order, so adding or moving an
        // entry in the format help means changing this list too.
        QStringList inserts;
        for (const FormatHelpItem &item : field.formatHelpMenuList())
            inserts.append(item.second);
        QCOMPARE(inserts, QStringList({"#", "0", " ", "", ".", ",", "", "\\,", "\\.", " ", "", "-",
                                       "+", "", "E", "e"}));
    }
};

// Creates a QCoreApplication without a GUI, so tests here can't make widgets. The moc include that
// follows is needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestGenNumber)
#include "tst_gennumber.moc"

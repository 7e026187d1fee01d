/*
 * Drives DateTimeFormat through tables of percent-code patterns, covering output, strict reading,
 * the fixed stored text form, lenient reading of typed input and the numbers used in equations. Qt
 * Test runs a slot once for each row that its twin with the _data suffix adds, and QFETCH picks up
 * the columns by name and type. Values that may fail to read come back as optionals, which the
 * stored() helpers flatten to text so that a failure compares equal to an empty expected column.
 * Locales are passed explicitly as the two constants, since month names, weekday names and markers
 * depend on them.
 */
#include <QtTest>

#include "formats/datetimeformat.h"

// Qt Test keeps table cells as metatypes, so addColumn and QFETCH with PreciseDateTime do not
// compile without this declaration, which has to stand before their first use.
Q_DECLARE_METATYPE(PreciseDateTime)

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// The microsecond part is a count from 0 to 999999 within the second, so at(date, QTime(0, 0, 1),
// 123) means 00:00:01.000123.
PreciseDateTime at(const QDate &date, const QTime &time, int microsecond = 0)
{
    return PreciseDateTime(date, PreciseTime(time, microsecond));
}

// Failures read as empty text so tables can hold one expected column.
QString stored(const std::optional<PreciseDateTime> &value)
{
    return value ? DateTimeFormat::storedDateTime(*value) : QString();
}

// Overload resolution on the optional's type picks the matching stored form, which lets the
// reading tests wrap their result in the same call whatever kind of value they get.
QString stored(const std::optional<PreciseTime> &value)
{
    return value ? DateTimeFormat::storedTime(*value) : QString();
}

QString stored(const std::optional<QDate> &value)
{
    return value ? DateTimeFormat::storedDate(*value) : QString();
}

} // namespace

class TestDateTimeFormat : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name once, ahead of the test functions, so the default locale
    // is fixed before the first row is formatted.
    void initTestCase()
    {
        // nothing below may depend on the machine's locale
        QLocale::setDefault(QLocale::c());
    }

    void format_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<PreciseDateTime>("value");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");

        const QDate march7(2024, 3, 7);
        const PreciseDateTime afternoon = at(march7, QTime(14, 5, 9));
        QTest::newRow("default date") << "%B %-d, %Y" << afternoon << english << "March 7, 2024";
        QTest::newRow("default time") << "%-I:%M:%S %p" << afternoon << english << "2:05:09 PM";
        QTest::newRow("german month") << "%B" << afternoon << german << "März";
        QTest::newRow("names") << "%a %A %b" << afternoon << english << "Thu Thursday Mar";
        QTest::newRow("german names") << "%a %A %b" << afternoon << german << "Do. Donnerstag März";
        // The year 2005 is chosen because its last two digits start with a zero: %y keeps it as
        // 05, while %-y in the next row drops it and gives 5.
        QTest::newRow("padded") << "%d/%m/%y %H:%M:%S" << at(QDate(2005, 3, 7), QTime(9, 5, 3))
                                << english << "07/03/05 09:05:03";
        QTest::newRow("unpadded") << "%-d/%-m/%-y %-H:%-M:%-S"
                                  << at(QDate(2005, 3, 7), QTime(9, 5, 3)) << english
                                  << "7/3/5 9:5:3";
        // The # flag has the same effect as the - flag, so either spelling removes the leading
        // zero.
        QTest::newRow("windows flag") << "%#d.%#m.%Y" << afternoon << english << "7.3.2024";
        // Hour 0 has no 0 on a 12-hour clock: 00:30 is shown as 12 with AM, and the noon row shows
        // 12 with PM.
        QTest::newRow("midnight 12h")
            << "%I %-I %p" << at(march7, QTime(0, 30)) << english << "12 12 AM";
        QTest::newRow("noon 12h") << "%I %p" << at(march7, QTime(12, 0)) << english << "12 PM";
        // Days of the year count from 1 and pad to three digits, so January 5 is 005, or 5 with
        // the flag.
        QTest::newRow("day of year")
            << "%j %-j" << at(QDate(2024, 1, 5), QTime(0, 0)) << english << "005 5";
        // Weeks start on Sunday and days before the year's first Sunday belong to week 0. The
        // first Sunday of 2024 is January 7, so Friday the 5th gives week 00 and weekday 5.
        QTest::newRow("week 0") << "%U %-U %w" << at(QDate(2024, 1, 5), QTime(0, 0)) << english
                                << "00 0 5";
        // March 7 is day 67 of 2024 and a Thursday. Sunday March 3 is the ninth Sunday of the
        // year, which makes this week 9 with weekday 4.
        QTest::newRow("week 9") << "%U %-U %w" << afternoon << english << "09 9 4";
        // When January 1 is itself a Sunday it opens week 1, so such a year has no week 0. Sunday
        // is weekday 0, not 7.
        QTest::newRow("sunday starts week")
            << "%U %w" << at(QDate(2023, 1, 1), QTime(0, 0)) << english << "01 0";
        QTest::newRow("last week")
            << "%U %j" << at(QDate(2024, 12, 31), QTime(0, 0)) << english << "52 366";
        // The fraction is padded to six digits on the left, 123 becoming 000123. With the flag the
        // bare count 123 is written, which no longer reads as a decimal fraction.
        QTest::newRow("microseconds")
            << "%S.%f|%-f" << at(march7, QTime(0, 0, 1), 123) << english << "01.000123|123";
        // Years below 1000 are filled up to four digits, and %y takes the last two of them.
        QTest::newRow("short year")
            << "%Y %y" << at(QDate(999, 1, 2), QTime(0, 0)) << english << "0999 99";
        // A doubled percent sign must be consumed as a pair. Otherwise its second half would join
        // the Y and print the year instead of the text %Y.
        QTest::newRow("percent") << "%%Y 100%%" << afternoon << english << "%Y 100%";
        // Codes that are not recognised pass through with their flag, and so does a lone percent
        // sign at the end, where there is no character left to look at.
        QTest::newRow("unknown code") << "%Q %-Q %" << afternoon << english << "%Q %-Q %";
    }

    void format()
    {
        QFETCH(QString, pattern);
        QFETCH(PreciseDateTime, value);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(DateTimeFormat::formatDateTime(value, pattern, locale), expected);
    }

    // A date or a time alone still goes with a pattern that asks for the other half, so the
    // missing half needs fixed values.
    void formatDateAndTimeAlone()
    {
        // A bare date counts as midnight.
        QCOMPARE(DateTimeFormat::formatDate(QDate(2024, 3, 7), "%Y-%m-%d %H:%M", english),
                 QString("2024-03-07 00:00"));
        // A bare time takes the year 1900, the same default the reading side uses. The 250
        // milliseconds of the QTime carry over as 250000 microseconds.
        QCOMPARE(DateTimeFormat::formatTime(QTime(14, 5, 9, 250), "%Y %H:%M:%S.%f", english),
                 QString("1900 14:05:09.250000"));
        // An invalid date yields empty text rather than the pattern with blanks or zeros in it.
        QVERIFY(DateTimeFormat::formatDate(QDate(), "%Y", english).isEmpty());
    }

    void read_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected"); // stored form; empty when reading fails

        const QString march7 = "2024-03-07 00:00:00.000000";
        QTest::newRow("one digit fields") << "%Y-%m-%d"
                                          << "2024-3-7" << english << march7;
        // Names match without regard to case, in the German row also for the umlaut.
        QTest::newRow("upper month") << "%d %B %Y"
                                     << "7 MARCH 2024" << english << march7;
        QTest::newRow("german month") << "%d %B %Y"
                                      << "7 märz 2024" << german << march7;
        // English month names are accepted under another locale too, besides that locale's own
        // names.
        QTest::newRow("english in german") << "%d %B %Y"
                                           << "7 march 2024" << german << march7;
        QTest::newRow("short for long") << "%d %B %Y"
                                        << "7 Mar 2024" << english << march7;
        // March 7, 2024 is a Thursday, yet "sun" is accepted: a weekday name has to be readable
        // but is not checked against the date.
        QTest::newRow("weekday ignored") << "%a %d %b %Y"
                                         << "sun 07 mar 2024" << english << march7;
        // One blank in the pattern matches a run of any whitespace, here two spaces and a tab. It
        // does not match nothing, as the next row shows.
        QTest::newRow("whitespace run") << "%d %m %Y"
                                        << "7  \t3 2024" << english << march7;
        // The day can only take the 7, since 73 is out of range, and then the pattern wants
        // whitespace where the 3 stands.
        QTest::newRow("whitespace needed") << "%d %m %Y"
                                           << "73 2024" << english << "";
        QTest::newRow("unpadded flag") << "%-d/%-m/%Y"
                                       << "7/3/2024" << english << march7;
        // The pattern has to use up the whole text, so a single character left over makes the read
        // fail.
        QTest::newRow("trailing text") << "%Y-%m-%d"
                                       << "2024-03-07x" << english << "";
        QTest::newRow("invalid date") << "%Y-%m-%d"
                                      << "2023-02-30" << english << "";
        // Each number takes as many digits as still give a value in range: 2024, then month 3
        // because 37 is too big, day 7 because 71 is too big, hour 14 and minute 5.
        QTest::newRow("no separators") << "%Y%m%d%H%M"
                                       << "202437145" << english << "2024-03-07 14:05:00.000000";
        // The day of the year sets month and day by itself: 31 + 29 + 7 = 67 is March 7 in a leap
        // year.
        QTest::newRow("day of year") << "%Y %j"
                                     << "2024 67" << english << march7;
        // 366 is within the range of the code, so this can fail only once the year is known to
        // have 365 days.
        QTest::newRow("day 366 non-leap") << "%Y %j"
                                          << "2023 366" << english << "";
        // A week number and a weekday together with the year also fix a date, the reverse of the
        // formatting row for week 9.
        QTest::newRow("week and weekday") << "%Y %U %w"
                                          << "2024 09 4" << english << march7;
        // Two-digit years split between 68 and 69: 69 to 99 fall in the 1900s, 00 to 68 in the
        // 2000s. Month and day, which the pattern lacks, default to 1.
        QTest::newRow("y 69") << "%y"
                              << "69" << english << "1969-01-01 00:00:00.000000";
        QTest::newRow("y 68") << "%y"
                              << "68" << english << "2068-01-01 00:00:00.000000";
        QTest::newRow("y 00") << "%y"
                              << "00" << english << "2000-01-01 00:00:00.000000";
        // With no date codes at all the result falls on January 1, 1900.
        QTest::newRow("time defaults date") << "%H:%M"
                                            << "9:05" << english << "1900-01-01 09:05:00.000000";
        QTest::newRow("hour 24") << "%H:%M"
                                 << "24:00" << english << "";
        // Without a marker, 12 on the 12-hour clock is taken as hour 0, just as if "am" had been
        // given.
        QTest::newRow("12 without marker") << "%I:%M"
                                           << "12:30" << english << "1900-01-01 00:30:00.000000";
        QTest::newRow("12 am") << "%I:%M %p"
                               << "12:30 am" << english << "1900-01-01 00:30:00.000000";
        QTest::newRow("12 pm") << "%I:%M %p"
                               << "12:30 PM" << english << "1900-01-01 12:30:00.000000";
        QTest::newRow("1 pm") << "%I:%M%p"
                              << "1:30Pm" << english << "1900-01-01 13:30:00.000000";
        // Digits of a fraction count from the left, so .5 is filled up to 500000 and is not 5
        // microseconds.
        QTest::newRow("fraction padded") << "%H:%M:%S.%f"
                                         << "10:30:00.5" << english << "1900-01-01 10:30:00.500000";
        // The fraction takes at most six digits, so the seventh stays behind as unmatched text.
        QTest::newRow("fraction too long") << "%H:%M:%S.%f"
                                           << "10:30:00.1234567" << english << "";
        QTest::newRow("percent") << "100%% %d"
                                 << "100% 07" << english << "1900-01-07 00:00:00.000000";
        QTest::newRow("unknown code literal") << "%Q %d"
                                              << "%Q 07" << english << "1900-01-07 00:00:00.000000";
    }

    void read()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(stored(DateTimeFormat::readDateTime(text, pattern, locale)), expected);
    }

    // Formats a value and reads the text back with the same pattern and locale, so the two
    // directions are checked against each other and not only against fixed text.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<PreciseDateTime>("value");

        const QList<PreciseDateTime> samples{
            at(QDate(2024, 1, 5), QTime(0, 0)),                // week 0, midnight
            at(QDate(1999, 11, 28), QTime(12, 30, 5), 1),      // a Sunday, noon hour
            at(QDate(2024, 12, 31), QTime(23, 59, 59), 999999) // leap day 366
        };
        // Each pattern carries enough to rebuild a sample in full: a date as day and month, as day
        // of the year or as week and weekday, the marker wherever the 12-hour code is used, and
        // the microseconds. A pattern that loses any of these would fail here.
        const QStringList patterns{
            "%Y-%m-%d %H:%M:%S.%f",
            "%-d.%-m.%-y %-H:%-M:%-S.%f",
            "%A %d %B %Y %I:%M:%S.%f %p",
            "%a %#d %b %Y %-I %M %S %f%p",
            "%Y %j %H%M%S%f",
            "%Y %-j %-U %w %H:%M:%S.%f",
            "%Y %U %w %H:%M:%S.%f 100%%",
        };
        // Seven patterns, two locales and three samples give 42 rows, named by all three so that a
        // failing combination can be told from the log.
        for (const QString &pattern : patterns) {
            for (const QLocale &locale : {english, german}) {
                for (const PreciseDateTime &sample : samples) {
                    const QString name = pattern + ' ' + locale.name() + ' '
                                         + DateTimeFormat::storedDateTime(sample);
                    QTest::newRow(qPrintable(name)) << pattern << locale << sample;
                }
            }
        }
    }

    void roundTrip()
    {
        QFETCH(QString, pattern);
        QFETCH(QLocale, locale);
        QFETCH(PreciseDateTime, value);
        const QString text = DateTimeFormat::formatDateTime(value, pattern, locale);
        const auto back = DateTimeFormat::readDateTime(text, pattern, locale);
        // Ends the row before the empty optional is dereferenced, and logs the text that could not
        // be read.
        QVERIFY2(back, qPrintable(text));
        QCOMPARE(DateTimeFormat::storedDateTime(*back), DateTimeFormat::storedDateTime(value));
    }

    // The stored form is strict: a time needs its fraction and a date and time needs both halves.
    // A readable text must come back unchanged when written again.
    void storedForms_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");

        QTest::newRow("date") << "date"
                              << "2024-03-07" << true;
        QTest::newRow("bad date") << "date"
                                  << "2024-02-30" << false;
        QTest::newRow("time") << "time"
                              << "14:05:09.000000" << true;
        QTest::newRow("time fraction") << "time"
                                       << "00:00:00.000001" << true;
        QTest::newRow("time without fraction") << "time"
                                               << "10:30:00" << false;
        QTest::newRow("datetime") << "datetime"
                                  << "2024-03-07 14:05:09.123456" << true;
        QTest::newRow("datetime without time") << "datetime"
                                               << "2024-03-07" << false;
    }

    void storedForms()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QString written;
        // The three readers return different optional types, so the kind column selects the call
        // and stored() brings the results together as text.
        if (kind == "date")
            written = stored(DateTimeFormat::dateFromStored(text));
        else if (kind == "time")
            written = stored(DateTimeFormat::timeFromStored(text));
        else
            written = stored(DateTimeFormat::dateTimeFromStored(text));
        QCOMPARE(written, readable ? text : QString());
    }

    // Typed dates are read more freely than stored ones: outer blanks and runs of blanks do not
    // matter, and a four-digit year is accepted where the format has %y.
    void dateFromEditor_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("short year") << "%m/%d/%y"
                                    << "3/7/24"
                                    << "2024-03-07";
        QTest::newRow("full year") << "%m/%d/%y"
                                   << "03/07/2024"
                                   << "2024-03-07";
        QTest::newRow("70") << "%m/%d/%y"
                            << "3/7/70"
                            << "1970-03-07";
        QTest::newRow("68") << "%m/%d/%y"
                            << "3/7/68"
                            << "2068-03-07";
        QTest::newRow("spaces") << "%d %B %Y"
                                << "  7   March 2024 "
                                << "2024-03-07";
        // The year may have two or four digits but not five. Cutting 20245 to 2024 would silently
        // change what was typed.
        QTest::newRow("five-digit year") << "%m/%d/%y"
                                         << "3/7/20245"
                                         << "";
        QTest::newRow("invalid") << "%m/%d/%y"
                                 << "2/30/24"
                                 << "";
    }

    void dateFromEditor()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(stored(DateTimeFormat::dateFromEditor(text, format, english)), expected);
    }

    // Seconds and marker may be left out of typed times, alone or together, even if the format has
    // them.
    void timeFromEditor_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("seconds left out") << "%-H:%M:%S"
                                          << "14:05"
                                          << "14:05:00.000000";
        QTest::newRow("seconds") << "%-H:%M:%S"
                                 << "14:05:09"
                                 << "14:05:09.000000";
        // The marker is accepted only if the format has one. Ignoring it here would turn 2 pm into
        // 02:00.
        QTest::newRow("marker not in format") << "%-H:%M:%S"
                                              << "2 pm"
                                              << "";
        QTest::newRow("marker") << "%I:%M %p"
                                << "2:30 pm"
                                << "14:30:00.000000";
        // Without its marker a 12-hour time counts as morning, so 2:30 becomes 02:30 and not
        // 14:30.
        QTest::newRow("marker left out") << "%I:%M %p"
                                         << "2:30"
                                         << "02:30:00.000000";
        QTest::newRow("both left out") << "%-I:%M:%S %p"
                                       << " 2:30 "
                                       << "02:30:00.000000";
        QTest::newRow("seconds out, marker in") << "%-I:%M:%S %p"
                                                << "2:30  PM"
                                                << "14:30:00.000000";
        QTest::newRow("garbage") << "%-I:%M:%S %p"
                                 << "half past two"
                                 << "";
    }

    void timeFromEditor()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(stored(DateTimeFormat::timeFromEditor(text, format, english)), expected);
    }

    // These rows combine the freedoms of both halves, such as a four-digit year with the seconds
    // left out. Only the time as a whole cannot be missing.
    void dateTimeFromEditor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("complete") << "3/7/24 2:30:15 PM"
                                  << "2024-03-07 14:30:15.000000";
        QTest::newRow("full year, no seconds") << "3/7/2024 2:30 pm"
                                               << "2024-03-07 14:30:00.000000";
        QTest::newRow("no marker") << "3/7/24 2:30:15"
                                   << "2024-03-07 02:30:15.000000";
        QTest::newRow("full year, bare time") << "03/07/2024  2:30"
                                              << "2024-03-07 02:30:00.000000";
        QTest::newRow("date alone") << "3/7/24"
                                    << "";
    }

    void dateTimeFromEditor()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto value
            = DateTimeFormat::dateTimeFromEditor(text, "%m/%d/%y", "%-I:%M:%S %p", english);
        QCOMPARE(stored(value), expected);
    }

    void formatAdjustments_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("literalMarker");

        QTest::newRow("time") << "%-I:%M:%S %p"
                              << "%I:%M:%S %p"
                              << "%-I:%M:%S PM";
        // The first %p is an escaped percent sign followed by a letter. It has to survive while
        // the second is replaced, so the format must be walked code by code and not searched as
        // plain text.
        QTest::newRow("escaped marker") << "%%p %-d %p"
                                        << "%%p %d %p"
                                        << "%%p %-d PM";
        QTest::newRow("no marker") << "%-H:%M"
                                   << "%H:%M"
                                   << "%-H:%M";
    }

    void formatAdjustments()
    {
        QFETCH(QString, format);
        QFETCH(QString, in);
        QFETCH(QString, literalMarker);
        const PreciseTime afternoon(QTime(14, 5, 9));
        // The output format comes back as it was, while the input format loses its - flags, since
        // reading takes numbers with or without leading zeros.
        QCOMPARE(DateTimeFormat::adjOutDateFormat(format), format);
        QCOMPARE(DateTimeFormat::adjInDateFormat(format), in);
        // English has its own marker, so the code stays for the locale to fill in
        QCOMPARE(DateTimeFormat::adjTimeAmPm(format, afternoon, english), format);
        QCOMPARE(DateTimeFormat::literalAmPm(format, afternoon), literalMarker);
    }

    void literalMarkerOutput_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");

        QTest::newRow("afternoon") << QTime(14, 5, 9) << "2:05:09 PM";
        // 00:05:09 checks the hour as well as the marker: it has to read 12:05:09 AM.
        QTest::newRow("morning") << QTime(0, 5, 9) << "12:05:09 AM";
    }

    void literalMarkerOutput()
    {
        // Qt 5.15 gives every locale an AM/PM text, so a locale without one is stood in for by
        // writing the marker literally, which is what adjTimeAmPm does for such a locale
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        // The marker depends on the time, so a format prepared this way fits only the time it was
        // made for.
        const QString format = DateTimeFormat::literalAmPm("%-I:%M:%S %p", time);
        QCOMPARE(DateTimeFormat::formatTime(time, format, german), expected);
    }

    // Dates become days since January 1, 1970, times become whole seconds since midnight, and both
    // together become seconds since that day began, as a double.
    void equationValues_data()
    {
        QTest::addColumn<PreciseDateTime>("value");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<double>("dateTime");

        QTest::newRow("epoch") << at(QDate(1970, 1, 1), QTime(0, 0)) << qint64(0) << qint64(0)
                               << 0.0;
        QTest::newRow("next day, one minute")
            << at(QDate(1970, 1, 2), QTime(0, 1)) << qint64(1) << qint64(60) << 86460.0;
        // Before 1970 the day is negative while the time still counts forward. The fraction is
        // dropped from the time number but kept in the sum: -1 * 86400 + 86399.5 = -0.5.
        QTest::newRow("fraction") << at(QDate(1969, 12, 31), QTime(23, 59, 59), 500000)
                                  << qint64(-1) << qint64(86399) << -0.5;
    }

    void equationValues()
    {
        QFETCH(PreciseDateTime, value);
        QFETCH(qint64, days);
        QFETCH(qint64, seconds);
        QFETCH(double, dateTime);
        QCOMPARE(DateTimeFormat::dateNumber(value.date), days);
        QCOMPARE(DateTimeFormat::timeNumber(value.time), seconds);
        QCOMPARE(DateTimeFormat::dateTimeNumber(value), dateTime);
    }
};

// Provides main() with a QCoreApplication, so no display is needed. The class is declared in a
// source file, so its moc output has to be included below it.
QTEST_GUILESS_MAIN(TestDateTimeFormat)
#include "tst_datetimeformat.moc"

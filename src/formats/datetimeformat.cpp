/*
 * Writes dates and times into strftime-style patterns and reads them back without calling the C
 * library. Writing is one walk over the pattern in formatParts. Reading first cuts the pattern
 * into pieces, then PatternReader matches them against the whole text and collects raw numbers,
 * and readParts turns those into a checked date and time. The public functions differ in the
 * pattern and locale they pass in: the stored forms fix both, while the editor forms try several
 * relaxed patterns in turn. The number functions at the end give plain counts of days or seconds.
 */
#include "formats/datetimeformat.h"

#include <utility>
#include <vector>

#include <QRegularExpression>
#include <QStringList>

namespace {

QTime wholeSeconds(const QTime &time)
{
    return time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime();
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "%#" is the Windows C library's spelling of "%-", so formats written there keep working here.
bool isNoPadFlag(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('#');
}

// C numbers the weekdays from Sunday = 0, Qt from Monday = 1 to Sunday = 7.
int cWeekday(const QDate &date)
{
    return date.dayOfWeek() % 7;
}

// Width counts digits only, because the sign is added after the padding: -5 with width 4 gives
// "-0005". A number longer than width is never cut.
QString number(qint64 value, int width, bool pad)
{
    QString digits = QString::number(qAbs(value));
    if (pad && digits.size() < width)
        digits.prepend(QString(width - digits.size(), QLatin1Char('0')));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// Expects a valid date and time, which the public format functions check first. Each code is
// replaced as it is met, and all other text is copied.
QString formatParts(const QString &format,
                    const QDate &date,
                    const PreciseTime &time,
                    const QLocale &locale)
{
    QString out;
    out.reserve(format.size() + 16);
    const QTime &clock = time.time;
    for (int i = 0; i < format.size(); ++i) {
        if (format.at(i) != QLatin1Char('%') || i + 1 == format.size()) {
            out += format.at(i);
            continue;
        }
        int j = i + 1;
        const bool pad = !isNoPadFlag(format.at(j));
        // If the pattern ends right after the flag, j stays on the flag, and the default branch
        // copies "%-" unchanged.
        if (!pad && j + 1 < format.size())
            ++j;
        switch (format.at(j).unicode()) {
        case 'a':
            out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case 'A':
            out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case 'b':
            out += locale.monthName(date.month(), QLocale::ShortFormat);
            break;
        case 'B':
            out += locale.monthName(date.month(), QLocale::LongFormat);
            break;
        case 'd':
            out += number(date.day(), 2, pad);
            break;
        case 'm':
            out += number(date.month(), 2, pad);
            break;
        case 'y':
            out += number(qAbs(date.year()) % 100, 2, pad);
            break;
        case 'Y':
            out += number(date.year(), 4, pad);
            break;
        case 'j':
            out += number(date.dayOfYear(), 3, pad);
            break;
        case 'U':
            // Weeks start on Sunday, and the days before the first Sunday are week 0. In 2024, 1
            // January is a Monday, so (1 + 6 - 1) / 7 gives 0; Sunday, 7 January gives (7 + 6 - 0)
            // / 7 = 1.
            out += number((date.dayOfYear() + 6 - cWeekday(date)) / 7, 2, pad);
            break;
        case 'w':
            out += number(cWeekday(date), 1, pad);
            break;
        case 'H':
            out += number(clock.hour(), 2, pad);
            break;
        case 'I':
            // Maps 0 to 23 onto the clock face: 0 gives 11 % 12 + 1 = 12, and 13 gives 24 % 12 + 1
            // = 1.
            out += number((clock.hour() + 11) % 12 + 1, 2, pad);
            break;
        case 'M':
            out += number(clock.minute(), 2, pad);
            break;
        case 'S':
            out += number(clock.second(), 2, pad);
            break;
        case 'f':
            out += number(time.microsecond, 6, pad);
            break;
        case 'p':
            out += clock.hour() < 12 ? locale.amText() : locale.pmText();
            break;
        case '%':
            out += QLatin1Char('%');
            break;
        default:
            out += format.midRef(i, j - i + 1);
        }
        i = j;
    }
    return out;
}

enum class PieceKind { Literal, Space, Field };

// One step of a pattern: code is set only for a Field and literal only for a Literal.
struct Piece
{
    PieceKind kind;
    QChar code;
    QString literal;
};

bool isReadCode(QChar code)
{
    // A code listed here also needs a branch in match or a range in numberRange; with neither it
    // gets zero digits and can never match.
    return QStringLiteral("aAbBdmyYHIMSfjUwp").contains(code);
}

// Runs of whitespace become one Space and neighbouring literal characters one Literal, so "%d of
// %m" gives Field d, Space, Literal "of", Space, Field m.
std::vector<Piece> parsePattern(const QString &format)
{
    std::vector<Piece> pieces;
    const auto addLiteral = [&pieces](const QString &text) {
        if (!pieces.empty() && pieces.back().kind == PieceKind::Literal)
            pieces.back().literal += text;
        else
            pieces.push_back({PieceKind::Literal, QChar(), text});
    };
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c.isSpace()) {
            while (i + 1 < format.size() && format.at(i + 1).isSpace())
                ++i;
            pieces.push_back({PieceKind::Space, QChar(), QString()});
        } else if (c == QLatin1Char('%') && i + 1 < format.size()) {
            int j = i + 1;
            if (isNoPadFlag(format.at(j)) && j + 1 < format.size())
                ++j;
            const QChar code = format.at(j);
            if (isReadCode(code))
                pieces.push_back({PieceKind::Field, code, QString()});
            else if (code == QLatin1Char('%'))
                addLiteral(QStringLiteral("%"));
            else
                addLiteral(format.mid(i, j - i + 1));
            i = j;
        } else {
            addLiteral(c);
        }
    }
    return pieces;
}

// The defaults describe 1900-01-01 at midnight. Where 0 is a legal value, as for week and weekday,
// -1 means not read; yearDay and hour12 start at 1, so 0 serves there.
struct ReadFields
{
    int year = 1900;
    int month = 1;
    int day = 1;
    // Once set, readParts builds the date from month and day and ignores yearDay and week.
    bool haveMonthOrDay = false;
    int yearDay = 0;
    int week = -1;
    int weekday = -1;
    int hour = 0;
    int hour12 = 0; // 1 to 12 when read with %I
    bool pm = false;
    int minute = 0;
    int second = 0;
    int microsecond = 0;
};

// Both limits are inclusive, and maxDigits is an upper bound: fewer digits are accepted too.
struct NumberRange
{
    int maxDigits;
    int min;
    int max;
};

NumberRange numberRange(QChar code)
{
    switch (code.unicode()) {
    case 'd':
        return {2, 1, 31};
    case 'm':
        return {2, 1, 12};
    case 'y':
        return {2, 0, 99};
    case 'Y':
        return {4, 1, 9999};
    case 'H':
        return {2, 0, 23};
    case 'I':
        return {2, 1, 12};
    case 'M':
    case 'S':
        return {2, 0, 59};
    case 'f':
        return {6, 0, 999999};
    case 'j':
        return {3, 1, 366};
    case 'U':
        return {2, 0, 53};
    case 'w':
        return {1, 0, 6};
    }
    return {0, 0, 0};
}

void storeNumber(ReadFields &fields, QChar code, int value)
{
    switch (code.unicode()) {
    case 'd':
        fields.day = value;
        fields.haveMonthOrDay = true;
        break;
    case 'm':
        fields.month = value;
        fields.haveMonthOrDay = true;
        break;
    case 'y':
        // Two-digit years split at 69, as in POSIX: 68 becomes 2068 and 69 becomes 1969.
        fields.year = value < 69 ? 2000 + value : 1900 + value;
        break;
    case 'Y':
        fields.year = value;
        break;
    case 'H':
        fields.hour = value;
        fields.hour12 = 0;
        break;
    case 'I':
        fields.hour12 = value;
        break;
    case 'M':
        fields.minute = value;
        break;
    case 'S':
        fields.second = value;
        break;
    case 'f':
        fields.microsecond = value;
        break;
    case 'j':
        fields.yearDay = value;
        break;
    case 'U':
        fields.week = value;
        break;
    case 'w':
        fields.weekday = value;
        break;
    }
}

using NameList = std::vector<std::pair<QString, int>>;

// Matches the whole text against the pieces, backtracking over field widths and names so that
// adjacent fields without separators still split the way the pattern means.
class PatternReader
{
public:
    PatternReader(const QString &format, const QString &text, const QLocale &locale)
        : m_pieces(parsePattern(format))
        , m_text(text)
        , m_locale(locale)
    {}

    std::optional<ReadFields> read()
    {
        if (!match(0, 0, ReadFields()))
            return std::nullopt;
        return m_result;
    }

private:
    static void addName(NameList &list, const QString &name, int value)
    {
        // An empty name would match at any position without using up text, so %p could read as AM
        // in a locale without markers.
        if (!name.isEmpty())
            list.emplace_back(name, value);
    }

    // Stored dates are numeric; the locale's names are gathered only for a
    // pattern that asks for them.
    void gatherNames()
    {
        // This guards more than speed: matchName gets here again while an outer matchName is still
        // looping over one of the lists, and adding names then would invalidate that loop.
        if (m_haveNames)
            return;
        m_haveNames = true;
        const QLocale english = QLocale::c();
        // The English names follow those of the locale, so a text written with them reads under
        // any locale. Standalone forms are added because some languages spell a month differently
        // outside a full date.
        for (const QLocale &names : {m_locale, english}) {
            for (int month = 1; month <= 12; ++month) {
                for (const auto length : {QLocale::LongFormat, QLocale::ShortFormat}) {
                    addName(m_months, names.monthName(month, length), month);
                    addName(m_months, names.standaloneMonthName(month, length), month);
                }
            }
            for (int day = 1; day <= 7; ++day) {
                for (const auto length : {QLocale::LongFormat, QLocale::ShortFormat}) {
                    addName(m_weekdays, names.dayName(day, length), day);
                    addName(m_weekdays, names.standaloneDayName(day, length), day);
                }
            }
            addName(m_amPm, names.amText(), 0);
            addName(m_amPm, names.pmText(), 1);
        }
    }

    // Tries to match the pieces from index on against the text from pos on, calling itself for the
    // rest. Fields are passed as const and copied before each change, so a failed attempt leaves
    // no trace in the next one. Only a match that uses up both pieces and text is kept in
    // m_result.
    bool match(std::size_t index, int pos, const ReadFields &fields)
    {
        if (index == m_pieces.size()) {
            if (pos != m_text.size())
                return false;
            m_result = fields;
            return true;
        }
        const Piece &piece = m_pieces[index];
        switch (piece.kind) {
        case PieceKind::Literal:
            return m_text.midRef(pos, piece.literal.size()) == piece.literal
                   && match(index + 1, pos + piece.literal.size(), fields);
        case PieceKind::Space: {
            int end = pos;
            while (end < m_text.size() && m_text.at(end).isSpace())
                ++end;
            return end > pos && match(index + 1, end, fields);
        }
        case PieceKind::Field:
            break;
        }
        switch (piece.code.unicode()) {
        case 'a':
        case 'A':
            return matchName(index, pos, fields, m_weekdays);
        case 'b':
        case 'B':
            return matchName(index, pos, fields, m_months);
        case 'p':
            return matchName(index, pos, fields, m_amPm);
        }
        return matchNumber(index, pos, fields);
    }

    bool matchName(std::size_t index, int pos, const ReadFields &fields, const NameList &names)
    {
        // The names parameter refers to one of the member lists, which may still be empty at this
        // point; it has to be filled before the loop starts.
        gatherNames();
        const QChar code = m_pieces[index].code;
        for (const auto &[name, value] : names) {
            if (m_text.midRef(pos, name.size()).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            ReadFields next = fields;
            if (code == QLatin1Char('p')) {
                next.pm = value == 1;
            } else if (code == QLatin1Char('b') || code == QLatin1Char('B')) {
                next.month = value;
                next.haveMonthOrDay = true;
            }
            if (match(index + 1, pos + name.size(), next))
                return true;
        }
        return false;
    }

    bool matchNumber(std::size_t index, int pos, const ReadFields &fields)
    {
        const QChar code = m_pieces[index].code;
        const NumberRange range = numberRange(code);
        int available = 0;
        while (available < range.maxDigits && pos + available < m_text.size()
               && isAsciiDigit(m_text.at(pos + available)))
            ++available;
        // The longest run is tried first, then shorter ones. With "%m%d" and the text "31", month
        // 31 is out of range, so the month becomes 3 and the day 1.
        for (int length = available; length > 0; --length) {
            int value = m_text.midRef(pos, length).toInt();
            if (code == QLatin1Char('f')) {
                // a fraction: "5" is half a second
                for (int digit = length; digit < 6; ++digit)
                    value *= 10;
            }
            if (value < range.min || value > range.max)
                continue;
            ReadFields next = fields;
            storeNumber(next, code, value);
            if (match(index + 1, pos + length, next))
                return true;
        }
        return false;
    }

    const std::vector<Piece> m_pieces;
    // Text and locale are held by reference, so a reader must not outlive them; readParts creates
    // and uses it within one expression.
    const QString &m_text;
    const QLocale &m_locale;
    bool m_haveNames = false;
    NameList m_months;
    NameList m_weekdays;
    NameList m_amPm;
    ReadFields m_result;
};

// Month or day codes take precedence over a day of the year, and that over a week with its
// weekday. A result that is no real date, such as 31 April, is refused.
std::optional<PreciseDateTime>
readParts(const QString &text, const QString &format, const QLocale &locale)
{
    const std::optional<ReadFields> fields = PatternReader(format, text, locale).read();
    if (!fields)
        return std::nullopt;
    QDate date;
    if (!fields->haveMonthOrDay && fields->yearDay > 0) {
        date = QDate(fields->year, 1, 1).addDays(fields->yearDay - 1);
        // Day 366 in a common year runs over into the next: 2023-01-01 plus 365 days is
        // 2024-01-01, which is refused.
        if (date.year() != fields->year)
            return std::nullopt;
    } else if (!fields->haveMonthOrDay && fields->week >= 0 && fields->weekday >= 0) {
        // week 1 starts on the year's first Sunday; the days before it are week 0
        const QDate newYear(fields->year, 1, 1);
        // Reverses %U and %w. 2024 starts on a Monday, so firstSunday is 1 + (7 - 1) % 7 = 7, and
        // week 1 with weekday 0 adds 6 days to reach 7 January.
        const int firstSunday = 1 + (7 - cWeekday(newYear)) % 7;
        date = newYear.addDays(firstSunday - 1 + 7 * (fields->week - 1) + fields->weekday);
    } else {
        date = QDate(fields->year, fields->month, fields->day);
    }
    // Taking % 12 first turns 12 AM into 0 and 12 PM into 0 + 12 = 12. Without a %p the hour
    // counts as morning.
    const int hour
        = fields->hour12 > 0 ? fields->hour12 % 12 + (fields->pm ? 12 : 0) : fields->hour;
    const QTime time(hour, fields->minute, fields->second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return PreciseDateTime(date, PreciseTime(time, fields->microsecond));
}

// Serves both typed text and patterns, so that the gap a removed code leaves cannot stop a match.
// Only runs of spaces are merged, but any whitespace is trimmed from the ends.
QString normalizedSpaces(const QString &text)
{
    static const QRegularExpression spaceRun(QStringLiteral(" {2,}"));
    return QString(text).replace(spaceRun, QStringLiteral(" ")).trimmed();
}

// Removes the seconds together with the colon in front: "%I:%M:%S %p" becomes "%I:%M %p". Seconds
// behind another separator stay.
QString withoutSeconds(const QString &format)
{
    return normalizedSpaces(QString(format).remove(QLatin1String(":%S")));
}

QString withoutAmPm(const QString &format)
{
    return normalizedSpaces(QString(format).remove(QLatin1String("%p")));
}

QString withFullYear(const QString &format)
{
    return QString(format).replace(QLatin1String("%y"), QLatin1String("%Y"));
}

} // namespace

PreciseTime::PreciseTime(const QTime &time)
    : time(wholeSeconds(time))
    , microsecond(time.isValid() ? time.msec() * 1000 : 0)
{}

// Any microsecond value is taken as given; isValid is what rejects one outside 0 to 999999.
PreciseTime::PreciseTime(const QTime &time, int microsecond)
    : time(wholeSeconds(time))
    , microsecond(microsecond)
{}

bool PreciseTime::isValid() const
{
    return time.isValid() && microsecond >= 0 && microsecond <= 999999;
}

PreciseDateTime::PreciseDateTime(const QDate &date, const PreciseTime &time)
    : date(date)
    , time(time)
{}

PreciseDateTime::PreciseDateTime(const QDateTime &dateTime)
    : date(dateTime.date())
    , time(dateTime.time())
{}

bool PreciseDateTime::isValid() const
{
    return date.isValid() && time.isValid();
}

bool operator==(const PreciseTime &a, const PreciseTime &b)
{
    return a.time == b.time && a.microsecond == b.microsecond;
}

bool operator!=(const PreciseTime &a, const PreciseTime &b)
{
    return !(a == b);
}

bool operator==(const PreciseDateTime &a, const PreciseDateTime &b)
{
    return a.date == b.date && a.time == b.time;
}

bool operator!=(const PreciseDateTime &a, const PreciseDateTime &b)
{
    return !(a == b);
}

namespace DateTimeFormat {

QString formatDate(const QDate &date, const QString &format, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    return formatParts(format, date, PreciseTime(QTime(0, 0)), locale);
}

QString formatTime(const PreciseTime &time, const QString &format, const QLocale &locale)
{
    if (!time.isValid())
        return QString();
    return formatParts(format, QDate(1900, 1, 1), time, locale);
}

QString
formatDateTime(const PreciseDateTime &dateTime, const QString &format, const QLocale &locale)
{
    if (!dateTime.isValid())
        return QString();
    return formatParts(format, dateTime.date, dateTime.time, locale);
}

std::optional<QDate> readDate(const QString &text, const QString &format, const QLocale &locale)
{
    if (const auto parts = readParts(text, format, locale))
        return parts->date;
    return std::nullopt;
}

std::optional<PreciseTime>
readTime(const QString &text, const QString &format, const QLocale &locale)
{
    if (const auto parts = readParts(text, format, locale))
        return parts->time;
    return std::nullopt;
}

std::optional<PreciseDateTime>
readDateTime(const QString &text, const QString &format, const QLocale &locale)
{
    return readParts(text, format, locale);
}

QString adjOutDateFormat(const QString &format)
{
    // our own formatter takes "%-" on every platform, so nothing needs translating
    return format;
}

QString adjInDateFormat(const QString &format)
{
    // With the flag gone, the later searches for "%y" and ":%S" also find codes written as "%-y"
    // or ":%-S".
    return QString(format).replace(QLatin1String("%-"), QLatin1String("%"));
}

QString adjTimeAmPm(const QString &format, const PreciseTime &time, const QLocale &locale)
{
    if (!locale.amText().isEmpty() || !format.contains(QLatin1String("%p")))
        return format;
    return literalAmPm(format, time);
}

QString literalAmPm(const QString &format, const PreciseTime &time)
{
    const QString marker = time.time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    QString out;
    for (int i = 0; i < format.size(); ++i) {
        const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (format.at(i) == QLatin1Char('%') && next == QLatin1Char('p')) {
            out += marker;
            ++i;
        } else if (format.at(i) == QLatin1Char('%') && next == QLatin1Char('%')) {
            // An escaped percent sign is copied as a pair, so "%%p" stays a percent sign and a
            // letter p and is not mistaken for a marker code.
            out += QLatin1String("%%");
            ++i;
        } else {
            out += format.at(i);
        }
    }
    return out;
}

QString storedDate(const QDate &date)
{
    return formatDate(date, storedDateFormat, QLocale::c());
}

QString storedTime(const PreciseTime &time)
{
    return formatTime(time, storedTimeFormat, QLocale::c());
}

// The codes are numeric and zero-padded, so with four-digit years the stored texts sort in order
// of time.
QString storedDateTime(const PreciseDateTime &dateTime)
{
    return formatDateTime(dateTime, storedDateTimeFormat, QLocale::c());
}

std::optional<QDate> dateFromStored(const QString &text)
{
    return readDate(text, storedDateFormat, QLocale::c());
}

// %f takes one to six digits but not zero, so the fraction must be present.
std::optional<PreciseTime> timeFromStored(const QString &text)
{
    return readTime(text, storedTimeFormat, QLocale::c());
}

std::optional<PreciseDateTime> dateTimeFromStored(const QString &text)
{
    return readDateTime(text, storedDateTimeFormat, QLocale::c());
}

std::optional<QDate>
dateFromEditor(const QString &text, const QString &editorFormat, const QLocale &locale)
{
    const QString entry = normalizedSpaces(text);
    const QString format = adjInDateFormat(editorFormat);
    if (const auto date = readDate(entry, format, locale))
        return date;
    // A pattern with %y reads "3/5/24", but for "3/5/2024" it takes 20 and leaves "24" over, so
    // the whole match fails; the second try with %Y reads 2024.
    if (format.contains(QLatin1String("%y")))
        return readDate(entry, withFullYear(format), locale);
    return std::nullopt;
}

std::optional<PreciseTime>
timeFromEditor(const QString &text, const QString &editorFormat, const QLocale &locale)
{
    const QString entry = normalizedSpaces(text);
    const QString format = adjInDateFormat(editorFormat);
    const QString noSeconds = withoutSeconds(format);
    // The complete pattern comes first so that typed seconds and markers count. With "%I:%M:%S
    // %p", the text "7:30" fails on the first three candidates and reads as 07:30 with the last,
    // "%I:%M".
    for (const QString &candidate :
         {format, noSeconds, withoutAmPm(format), withoutAmPm(noSeconds)}) {
        if (const auto time = readTime(entry, candidate, locale))
            return time;
    }
    return std::nullopt;
}

std::optional<PreciseDateTime> dateTimeFromEditor(const QString &text,
                                                  const QString &editorDateFormat,
                                                  const QString &editorTimeFormat,
                                                  const QLocale &locale)
{
    const QString entry = normalizedSpaces(text);
    const QString format
        = adjInDateFormat(editorDateFormat) + QLatin1Char(' ') + adjInDateFormat(editorTimeFormat);
    // Builds eight patterns: the full one, the one without seconds, both again without the marker,
    // and then all four with a four-digit year. The loop bounds are constants because the list
    // grows inside the loops.
    QStringList formats{format, withoutSeconds(format)};
    for (int i = 0; i < 2; ++i)
        formats.append(withoutAmPm(formats.at(i)));
    for (int i = 0; i < 4; ++i)
        formats.append(withFullYear(formats.at(i)));
    for (const QString &candidate : qAsConst(formats)) {
        if (const auto dateTime = readDateTime(entry, candidate, locale))
            return dateTime;
    }
    return std::nullopt;
}

// Dates before the epoch are negative: 1969-12-31 gives -1. Qt returns 0 for an invalid date, the
// same as for the epoch itself, so callers have to check first.
qint64 dateNumber(const QDate &date)
{
    return QDate(1970, 1, 1).daysTo(date);
}

qint64 timeNumber(const PreciseTime &time)
{
    return QTime(0, 0).secsTo(time.time);
}

double dateTimeNumber(const PreciseDateTime &dateTime)
{
    // For example, 1970-01-02 00:00:01.5 gives 1 * 86400 + 1 + 0.5 = 86401.5.
    return static_cast<double>(dateNumber(dateTime.date)) * 86400.0
           + static_cast<double>(timeNumber(dateTime.time)) + dateTime.time.microsecond / 1e6;
}

} // namespace DateTimeFormat

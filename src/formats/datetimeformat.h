#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QLocale>
#include <QString>
#include <QTime>

// A time of day to the microsecond; QTime alone stops at milliseconds.
struct PreciseTime
{
    PreciseTime() = default;
    // Implicit so that any QTime can be formatted; its milliseconds become microseconds.
    PreciseTime(const QTime &time);
    // Keeps the whole seconds of time and replaces the fraction by microsecond.
    PreciseTime(const QTime &time, int microsecond);

    bool isValid() const;

    QTime time; // whole seconds only, the fraction lives in microsecond
    int microsecond = 0;
};

// A naive (zone-less) date and time as the document stores it.
struct PreciseDateTime
{
    PreciseDateTime() = default;
    PreciseDateTime(const QDate &date, const PreciseTime &time);
    // Takes the date and the wall-clock time; the time zone is dropped.
    PreciseDateTime(const QDateTime &dateTime);

    bool isValid() const;

    QDate date;
    PreciseTime time;
};

bool operator==(const PreciseTime &a, const PreciseTime &b);
bool operator!=(const PreciseTime &a, const PreciseTime &b);
bool operator==(const PreciseDateTime &a, const PreciseDateTime &b);
bool operator!=(const PreciseDateTime &a, const PreciseDateTime &b);

// Date and time formats use the C library's strftime codes, but are written and read here
// so that a document shows and accepts the same text on every platform.
namespace DateTimeFormat {

inline constexpr QLatin1String storedDateFormat{"%Y-%m-%d", 8};
inline constexpr QLatin1String storedTimeFormat{"%H:%M:%S.%f", 11};
inline constexpr QLatin1String storedDateTimeFormat{"%Y-%m-%d %H:%M:%S.%f", 20};

// Invalid values are written as empty text. A date alone formats with a midnight time and a
// time alone with the date 1900-01-01, as strftime does.
QString formatDate(const QDate &date, const QString &format, const QLocale &locale = QLocale());
QString
formatTime(const PreciseTime &time, const QString &format, const QLocale &locale = QLocale());
QString formatDateTime(const PreciseDateTime &dateTime,
                       const QString &format,
                       const QLocale &locale = QLocale());

// The whole text must match the format; date parts it leaves out default to 1900-01-01.
std::optional<QDate>
readDate(const QString &text, const QString &format, const QLocale &locale = QLocale());
std::optional<PreciseTime>
readTime(const QString &text, const QString &format, const QLocale &locale = QLocale());
std::optional<PreciseDateTime>
readDateTime(const QString &text, const QString &format, const QLocale &locale = QLocale());

QString adjOutDateFormat(const QString &format);
QString adjInDateFormat(const QString &format);
// Writes AM or PM literally for locales that have no marker of their own.
QString
adjTimeAmPm(const QString &format, const PreciseTime &time, const QLocale &locale = QLocale());
// Replaces every %p code by the literal English marker for the time.
QString literalAmPm(const QString &format, const PreciseTime &time);

QString storedDate(const QDate &date);
QString storedTime(const PreciseTime &time);
QString storedDateTime(const PreciseDateTime &dateTime);
std::optional<QDate> dateFromStored(const QString &text);
std::optional<PreciseTime> timeFromStored(const QString &text);
std::optional<PreciseDateTime> dateTimeFromStored(const QString &text);

// Typed text, read leniently: four-digit years, left-out seconds and AM/PM markers.
std::optional<QDate>
dateFromEditor(const QString &text, const QString &editorFormat, const QLocale &locale = QLocale());
std::optional<PreciseTime>
timeFromEditor(const QString &text, const QString &editorFormat, const QLocale &locale = QLocale());
std::optional<PreciseDateTime> dateTimeFromEditor(const QString &text,
                                                  const QString &editorDateFormat,
                                                  const QString &editorTimeFormat,
                                                  const QLocale &locale = QLocale());

// Values for equations: days since 1970-01-01, seconds since midnight, and seconds since
// 1970-01-01 00:00 with the stored date and time taken as UTC.
qint64 dateNumber(const QDate &date);
qint64 timeNumber(const PreciseTime &time);
double dateTimeNumber(const PreciseDateTime &dateTime);

} // namespace DateTimeFormat

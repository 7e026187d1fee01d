/*
 * Turns dates, times and date-times between their stored text, the text shown in output and the
 * text typed in an editor. The base class deals with blanks, the "now" word, affixes and number
 * types, and leaves the rest to hooks that each field type fills in: writeStored(), readEditor(),
 * editorFormat(), nowStored() and numberOf(). Each conversion goes through a parsed value, and an
 * empty optional reports text that can't be read. Output follows the field's own format, while
 * editing follows the formats in the settings.
 */
#include "formats/datetimefield.h"

#include <QDateTime>

#include "formats/datetimeformat.h"
#include "settings/editorformats.h"

namespace {

// Trims the ends and shrinks inner runs of whitespace to one space, so "  5:00   PM " becomes
// "5:00 PM" and text made only of spaces counts as blank.
QString normalizeSpaces(const QString &text)
{
    return text.simplified();
}

// QTime stops at milliseconds, so the part below a second is passed separately in microseconds:
// 12:30:05.250 becomes 12:30:05 and 250000.
PreciseTime currentTime()
{
    const QTime now = QTime::currentTime();
    return PreciseTime(QTime(now.hour(), now.minute(), now.second()), now.msec() * 1000);
}

// Each entry pairs a description with the code it stands for; an entry with two empty strings
// separates groups. The tr() calls name the base class because a free function has no translation
// context.
std::vector<FormatHelpItem> dateHelp()
{
    return {{DateTimeFieldBase::tr("Day (1 or 2 digits)"), QStringLiteral("%-d")},
            {DateTimeFieldBase::tr("Day (2 digits)"), QStringLiteral("%d")},
            {QString(), QString()},
            {DateTimeFieldBase::tr("Weekday Abbreviation"), QStringLiteral("%a")},
            {DateTimeFieldBase::tr("Weekday Name"), QStringLiteral("%A")},
            {QString(), QString()},
            {DateTimeFieldBase::tr("Month (1 or 2 digits)"), QStringLiteral("%-m")},
            {DateTimeFieldBase::tr("Month (2 digits)"), QStringLiteral("%m")},
            {DateTimeFieldBase::tr("Month Abbreviation"), QStringLiteral("%b")},
            {DateTimeFieldBase::tr("Month Name"), QStringLiteral("%B")},
            {QString(), QString()},
            {DateTimeFieldBase::tr("Year (2 digits)"), QStringLiteral("%y")},
            {DateTimeFieldBase::tr("Year (4 digits)"), QStringLiteral("%Y")},
            {QString(), QString()},
            {DateTimeFieldBase::tr("Week Number (0 to 53)"), QStringLiteral("%-U")},
            {DateTimeFieldBase::tr("Day of year (1 to 366)"), QStringLiteral("%-j")}};
}

// The 12-hour codes give the same digits for 03:00 and 15:00, so a format using them needs %p to
// tell the two apart.
std::vector<FormatHelpItem> timeHelp()
{
    return {{DateTimeFieldBase::tr("Hour (0-23, 1 or 2 digits)"), QStringLiteral("%-H")},
            {DateTimeFieldBase::tr("Hour (00-23, 2 digits)"), QStringLiteral("%H")},
            {DateTimeFieldBase::tr("Hour (1-12, 1 or 2 digits)"), QStringLiteral("%-I")},
            {DateTimeFieldBase::tr("Hour (01-12, 2 digits)"), QStringLiteral("%I")},
            {QString(), QString()},
            {DateTimeFieldBase::tr("Minute (1 or 2 digits)"), QStringLiteral("%-M")},
            {DateTimeFieldBase::tr("Minute (2 digits)"), QStringLiteral("%M")},
            {QString(), QString()},
            {DateTimeFieldBase::tr("Second (1 or 2 digits)"), QStringLiteral("%-S")},
            {DateTimeFieldBase::tr("Second (2 digits)"), QStringLiteral("%S")},
            {QString(), QString()},
            {DateTimeFieldBase::tr("Microseconds (6 digits)"), QStringLiteral("%f")},
            {QString(), QString()},
            {DateTimeFieldBase::tr("AM/PM"), QStringLiteral("%p")}};
}

} // namespace

// Names must match exactly, including case; "date" gives null just as an unrelated type name does.
std::unique_ptr<TextField> createDateTimeField(const QString &name, const QString &typeName)
{
    if (typeName == QLatin1String("Date"))
        return std::make_unique<DateField>(name, typeName);
    if (typeName == QLatin1String("Time"))
        return std::make_unique<TimeField>(name, typeName);
    if (typeName == QLatin1String("DateTime"))
        return std::make_unique<DateTimeField>(name, typeName);
    return nullptr;
}

// ---- common behaviour ----

QString DateTimeFieldBase::formatOutput(const QString &storedText,
                                        bool oneLine,
                                        bool noHtml,
                                        bool formatHtml) const
{
    // Stored text that can't be read shows the error text in place of a value, still with the
    // field's affixes.
    std::optional<QString> text = writeStored(storedText, m_format);
    if (!text)
        return addAffixes(errorText(), oneLine, noHtml, formatHtml);
    // Escaping covers the finished text, including literal characters from the format: with HTML
    // off, "%-d & %-m" for 5 March gives "5 &amp; 3". The affixes are passed on separately and are
    // not escaped here.
    return addAffixes(evalHtml ? *text : escapeHtml(*text), oneLine, noHtml, formatHtml);
}

// A blank value gives an empty text, which is a valid result; none is kept for stored text that
// can't be read.
std::optional<QString> DateTimeFieldBase::formatEditorText(const QString &storedText) const
{
    if (storedText.isEmpty())
        return QString();
    return writeStored(storedText, editorFormat());
}

// Clearing the editor is valid and stores an empty string. The readEditor() hooks therefore
// receive only text that is not blank and has single spaces.
std::optional<QString> DateTimeFieldBase::storedText(const QString &editorText) const
{
    const QString text = normalizeSpaces(editorText);
    if (text.isEmpty())
        return QString();
    return readEditor(text);
}

// The "now" word is resolved on each call, so the default moves with the clock instead of staying
// at the moment it was set.
QString DateTimeFieldBase::getInitDefault() const
{
    if (initDefault == nowText())
        return nowStored();
    return initDefault;
}

// The word itself is kept, not the date or time it means at this moment; getInitDefault() depends
// on finding it unchanged. The test uses normalized text, so extra spaces around the word don't
// matter.
bool DateTimeFieldBase::setInitDefault(const QString &editorText)
{
    if (normalizeSpaces(editorText) == nowText()) {
        initDefault = nowText();
        return true;
    }
    return TextField::setInitDefault(editorText);
}

// Shows the word again instead of the current date or time, so that saving the shown text back
// keeps a moving default.
QString DateTimeFieldBase::getEditorInitDefault() const
{
    if (initDefault == nowText())
        return nowText();
    return TextField::getEditorInitDefault();
}

QVariant DateTimeFieldBase::mathValue(const TreeNode &node, bool zeroBlanks, bool noMarkup) const
{
    Q_UNUSED(noMarkup)
    const QString stored = nodeValue(node);
    // Only a blank value can become 0, and only when zeroBlanks is set. A value that is present
    // but unreadable gives an invalid QVariant either way.
    if (stored.isEmpty())
        return zeroBlanks ? QVariant(qlonglong(0)) : QVariant();
    const std::optional<double> number = numberOf(stored);
    if (!number)
        return QVariant();
    // dates count whole days and times whole seconds; only date-times keep a fraction
    if (m_typeName != QLatin1String("DateTime"))
        return QVariant(qlonglong(*number));
    return QVariant(*number);
}

// Brings a comparison value into stored form, so that it can be compared with what nodes hold. The
// "now" word becomes the current moment at each call, and text that can't be read is returned
// exactly as it was given.
QVariant DateTimeFieldBase::adjustedCompareValue(const QString &value) const
{
    const QString text = normalizeSpaces(value);
    if (text.isEmpty())
        return QString();
    if (text == nowText())
        return nowStored();
    return storedText(text).value_or(value);
}

// ---- Date ----

std::unique_ptr<TextField> DateField::clone() const
{
    return std::make_unique<DateField>(*this);
}

std::vector<FormatHelpItem> DateField::formatHelpMenuList() const
{
    return dateHelp();
}

// Serves both directions of display: formatOutput() passes the field's format as the pattern,
// formatEditorText() the one from the settings.
std::optional<QString> DateField::writeStored(const QString &storedText,
                                              const QString &pattern) const
{
    const std::optional<QDate> date = DateTimeFormat::dateFromStored(storedText);
    if (!date)
        return std::nullopt;
    return DateTimeFormat::formatDate(*date, DateTimeFormat::adjOutDateFormat(pattern));
}

// Typed text is read with the editor format, so changing the field's output format doesn't change
// what can be typed.
std::optional<QString> DateField::readEditor(const QString &editorText) const
{
    const std::optional<QDate> date = DateTimeFormat::dateFromEditor(editorText, editorFormat());
    if (!date)
        return std::nullopt;
    return DateTimeFormat::storedDate(*date);
}

QString DateField::editorFormat() const
{
    return EditorFormats::dateFormat();
}

QString DateField::nowStored() const
{
    return DateTimeFormat::storedDate(QDate::currentDate());
}

// The whole day number is widened to double only to fit the shared hook; mathValue() turns it back
// into an integer.
std::optional<double> DateField::numberOf(const QString &storedText) const
{
    const std::optional<QDate> date = DateTimeFormat::dateFromStored(storedText);
    if (!date)
        return std::nullopt;
    return double(DateTimeFormat::dateNumber(*date));
}

// ---- Time ----

std::unique_ptr<TextField> TimeField::clone() const
{
    return std::make_unique<TimeField>(*this);
}

std::vector<FormatHelpItem> TimeField::formatHelpMenuList() const
{
    return timeHelp();
}

// The AM/PM step needs the time itself, so the adjusted pattern fits this one value and must be
// worked out again for each time.
std::optional<QString> TimeField::writeStored(const QString &storedText,
                                              const QString &pattern) const
{
    const std::optional<PreciseTime> time = DateTimeFormat::timeFromStored(storedText);
    if (!time)
        return std::nullopt;
    const QString adjusted
        = DateTimeFormat::adjTimeAmPm(DateTimeFormat::adjOutDateFormat(pattern), *time);
    return DateTimeFormat::formatTime(*time, adjusted);
}

std::optional<QString> TimeField::readEditor(const QString &editorText) const
{
    const std::optional<PreciseTime> time
        = DateTimeFormat::timeFromEditor(editorText, editorFormat());
    if (!time)
        return std::nullopt;
    return DateTimeFormat::storedTime(*time);
}

QString TimeField::editorFormat() const
{
    return EditorFormats::timeFormat();
}

QString TimeField::nowStored() const
{
    return DateTimeFormat::storedTime(currentTime());
}

std::optional<double> TimeField::numberOf(const QString &storedText) const
{
    const std::optional<PreciseTime> time = DateTimeFormat::timeFromStored(storedText);
    if (!time)
        return std::nullopt;
    return double(DateTimeFormat::timeNumber(*time));
}

// The list doesn't depend on the typed text. It starts with the current time, marked with the
// "now" word in brackets, followed by every third hour from 6 to 21 and then midnight, which have
// no note.
std::vector<std::pair<QString, QString>>
TimeField::annotatedComboChoices(const QString &editorText) const
{
    Q_UNUSED(editorText)
    const auto write = [this](const PreciseTime &time) {
        // Choices are written in the editor format because a chosen text is read back by
        // readEditor() with that same format.
        const QString pattern
            = DateTimeFormat::adjTimeAmPm(DateTimeFormat::adjOutDateFormat(editorFormat()), time);
        return DateTimeFormat::formatTime(time, pattern);
    };
    std::vector<std::pair<QString, QString>> choices;
    choices.emplace_back(write(currentTime()), QLatin1Char('(') + nowText() + QLatin1Char(')'));
    for (int hour : {6, 9, 12, 15, 18, 21, 0})
        choices.emplace_back(write(PreciseTime(QTime(hour, 0))), QString());
    return choices;
}

// ---- DateTime ----

std::unique_ptr<TextField> DateTimeField::clone() const
{
    return std::make_unique<DateTimeField>(*this);
}

std::vector<FormatHelpItem> DateTimeField::formatHelpMenuList() const
{
    std::vector<FormatHelpItem> items = dateHelp();
    const std::vector<FormatHelpItem> timeItems = timeHelp();
    items.insert(items.end(), timeItems.begin(), timeItems.end());
    return items;
}

std::optional<QString> DateTimeField::writeStored(const QString &storedText,
                                                  const QString &pattern) const
{
    const std::optional<PreciseDateTime> value = DateTimeFormat::dateTimeFromStored(storedText);
    if (!value)
        return std::nullopt;
    // Only the time part decides AM or PM, but the adjusted pattern is then applied to the whole
    // value.
    const QString adjusted
        = DateTimeFormat::adjTimeAmPm(DateTimeFormat::adjOutDateFormat(pattern), value->time);
    return DateTimeFormat::formatDateTime(*value, adjusted);
}

std::optional<QString> DateTimeField::readEditor(const QString &editorText) const
{
    // The two formats are handed over separately, not as the joined text from editorFormat(),
    // which serves only for writing.
    const std::optional<PreciseDateTime> value = DateTimeFormat::dateTimeFromEditor(
        editorText, EditorFormats::dateFormat(), EditorFormats::timeFormat());
    if (!value)
        return std::nullopt;
    return DateTimeFormat::storedDateTime(*value);
}

// The single space between the halves agrees with normalizeSpaces(), which reduces any typed gap
// to one space.
QString DateTimeField::editorFormat() const
{
    return EditorFormats::dateFormat() + QLatin1Char(' ') + EditorFormats::timeFormat();
}

QString DateTimeField::nowStored() const
{
    return DateTimeFormat::storedDateTime(PreciseDateTime(QDate::currentDate(), currentTime()));
}

// Unlike the other two types, this number can have a fraction, and mathValue() passes it on as a
// double.
std::optional<double> DateTimeField::numberOf(const QString &storedText) const
{
    const std::optional<PreciseDateTime> value = DateTimeFormat::dateTimeFromStored(storedText);
    if (!value)
        return std::nullopt;
    return DateTimeFormat::dateTimeNumber(*value);
}

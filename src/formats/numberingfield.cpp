/*
 * Shows a stored position such as 2.3, one number per level joined by dots, through an outline or
 * section format. The field keeps the format text and a group parsed from it, and setFormat has to
 * update both. The group splits the format into one entry per level, and each entry splits its
 * part into prefix, series and suffix and writes a single number. Output, editing and sorting all
 * read positions through the same strict parser, so they agree on what is valid.
 */
#include "formats/numberingfield.h"

#include <algorithm>

#include <QStringList>
#include <QVariantList>

namespace {

// Letter series longer than this are not written: a number from a file
// must not be able to fill the memory with letters.
constexpr qint64 maxLetterRepeats = 1000;

bool isWordChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

bool isSeriesChar(QChar ch)
{
    return ch == QLatin1Char('1') || ch == QLatin1Char('A') || ch == QLatin1Char('a')
           || ch == QLatin1Char('I') || ch == QLatin1Char('i');
}

// Splits at the separator; a doubled separator stands for itself and empty
// parts are dropped.
QStringList splitDoubled(const QString &text, QChar separator)
{
    // With a slash as separator, "a//b/c" gives "a/b" and "c".
    QStringList parts;
    QString current;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != separator) {
            current += ch;
        } else if (i + 1 < text.size() && text.at(i + 1) == separator) {
            current += ch;
            // Skips the second of the pair, so in a run of three the first two make one literal
            // character and the third splits.
            ++i;
        } else {
            parts.append(current);
            current.clear();
        }
    }
    parts.append(current);
    // Without this a leading or trailing separator would add an empty level.
    parts.removeAll(QString());
    return parts;
}

QString romanNumeral(qint64 num)
{
    static const char *const thousands[] = {"", "M", "MM", "MMM"};
    static const char *const hundreds[]
        = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char *const tens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char *const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    // The tables have no zero and end at 3999, so this test also keeps the indices in range.
    // Within it each decimal digit picks one entry: 1994 joins M, CM, XC and IV.
    if (num <= 0 || num >= 4000)
        return QString();
    return QLatin1String(thousands[num / 1000]) + QLatin1String(hundreds[num / 100 % 10])
           + QLatin1String(tens[num / 10 % 10]) + QLatin1String(units[num % 10]);
}

} // namespace

std::unique_ptr<TextField> createNumberingField(const QString &name, const QString &typeName)
{
    if (typeName == QLatin1String("Numbering"))
        return std::make_unique<NumberingField>(name, typeName);
    return nullptr;
}

// ---- BasicNumbering ----

BasicNumbering::BasicNumbering(const QString &format)
{
    setFormat(format);
}

// In "Item A)" the suffix is the bracket, the series is A and the prefix is "Item " with its
// space.
void BasicNumbering::setFormat(const QString &format)
{
    // the suffix is the run of non-word characters at the end; the series is
    // the one or two series characters before it, the prefix all the rest
    int suffixStart = format.size();
    while (suffixStart > 0 && !isWordChar(format.at(suffixStart - 1)))
        --suffixStart;
    int seriesStart = suffixStart;
    while (seriesStart > 0 && suffixStart - seriesStart < 2
           && isSeriesChar(format.at(seriesStart - 1)))
        --seriesStart;
    // With no series character the whole format, closing punctuation included, goes before a plain
    // number, so "Step:" writes 3 as "Step:3". All members are set, leaving nothing from an
    // earlier format.
    if (seriesStart == suffixStart) {
        prefix = format;
        suffix.clear();
        series = Series::Number;
        upperCase = false;
        return;
    }
    prefix = format.left(seriesStart);
    suffix = format.mid(suffixStart);
    const QString seriesChars = format.mid(seriesStart, suffixStart - seriesStart);
    const QString lower = seriesChars.toLower();
    if (seriesChars == QLatin1String("1"))
        series = Series::Number;
    else if (lower == QLatin1String("a"))
        series = Series::Letter;
    else if (lower == QLatin1String("aa"))
        series = Series::DoubleLetter;
    else
        series = Series::Roman;
    // The digit 1 equals its own lower case and so never counts as upper case; a mixed pair such
    // as "Aa" counts as lower case.
    upperCase = seriesChars != lower && seriesChars == seriesChars.toUpper();
}

// Fails only when a letter series grows too long. A number that the series cannot express leaves
// its text empty, but prefix and suffix are still written.
std::optional<QString> BasicNumbering::numString(qint64 num) const
{
    const std::optional<QString> text = seriesText(num);
    if (!text)
        return std::nullopt;
    return prefix + *text + suffix;
}

std::optional<QString> BasicNumbering::seriesText(qint64 num) const
{
    switch (series) {
    case Series::Number:
        return num > 0 ? QString::number(num) : QString();
    case Series::Letter:
    case Series::DoubleLetter: {
        if (num <= 0)
            return QString();
        // Letters repeat after z: 26 is "z", 27 is "aa" and 28 is "bb". The double series is one
        // letter longer, so 1 is "aa" and 27 is "aaa".
        const qint64 repeats = (num - 1) / 26 + (series == Series::Letter ? 1 : 2);
        // Tested before the count is narrowed to int. The last number a single-letter series can
        // write is 26000.
        if (repeats > maxLetterRepeats)
            return std::nullopt;
        const QChar letter(char16_t((upperCase ? u'A' : u'a') + (num - 1) % 26));
        return QString(int(repeats), letter);
    }
    case Series::Roman:
        return upperCase ? romanNumeral(num) : romanNumeral(num).toLower();
    }
    return QString();
}

// ---- NumberingGroup ----

NumberingGroup::NumberingGroup(const QString &format)
{
    setFormat(format);
}

void NumberingGroup::setFormat(const QString &format)
{
    // Slashes are tried first. Dots are then ordinary characters, written doubled in the format,
    // so "I../A../1." gives the levels "I.", "A." and "1.".
    QStringList parts = splitDoubled(
        QString(format).replace(QLatin1String(".."), QLatin1String(".")), QLatin1Char('/'));
    sectionStyle = false;
    if (parts.size() < 2) {
        const QStringList sections = splitDoubled(
            QString(format).replace(QLatin1String("//"), QLatin1String("/")), QLatin1Char('.'));
        if (sections.size() >= 2) {
            parts = sections;
            sectionStyle = true;
        }
    }
    // levelFormat takes its last index from the size, so the list must never be empty. The empty
    // entry writes a plain number.
    if (parts.isEmpty())
        parts.append(QString());
    basicFormats.clear();
    basicFormats.reserve(std::size_t(parts.size()));
    for (const QString &part : qAsConst(parts))
        basicFormats.emplace_back(part);
}

// Levels deeper than the format describes reuse its last entry.
const BasicNumbering &NumberingGroup::levelFormat(std::size_t level) const
{
    return basicFormats[std::min(level, basicFormats.size() - 1)];
}

// Empty text is valid and gives an empty list. No value means malformed text, such as "1..2" or a
// lone sign.
std::optional<std::vector<qint64>> NumberingGroup::numbers(const QString &storedText)
{
    std::vector<qint64> result;
    if (storedText.isEmpty())
        return result;
    for (const QStringRef &part : storedText.splitRef(QLatin1Char('.'))) {
        int digitStart = 0;
        if (part.startsWith(QLatin1Char('-')) || part.startsWith(QLatin1Char('+')))
            digitStart = 1;
        if (part.size() <= digitStart)
            return std::nullopt;
        // Spaces and digits of other scripts are refused here, which leaves toLongLong to catch
        // numbers beyond 64 bits.
        for (int i = digitStart; i < part.size(); ++i) {
            const ushort code = part.at(i).unicode();
            if (code < '0' || code > '9')
                return std::nullopt;
        }
        bool ok = false;
        const qint64 num = part.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        result.push_back(num);
    }
    return result;
}

std::optional<QString> NumberingGroup::numString(const QString &storedText) const
{
    const std::optional<std::vector<qint64>> nums = numbers(storedText);
    if (!nums)
        return std::nullopt;
    if (nums->empty())
        return QString();
    // Outline style writes only the deepest number, in the format of its depth: 2.3 with "I../A."
    // gives "C.".
    if (!sectionStyle)
        return levelFormat(nums->size() - 1).numString(nums->back());
    QStringList texts;
    texts.reserve(int(nums->size()));
    // Section style writes each level and joins them, so 2.3 with "1.A" gives "2.C". One level
    // that cannot be written fails the whole text.
    for (std::size_t level = 0; level < nums->size(); ++level) {
        const std::optional<QString> text = levelFormat(level).numString((*nums)[level]);
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    return texts.join(QLatin1Char('.'));
}

// ---- NumberingField ----

NumberingField::NumberingField(const QString &name, const QString &typeName)
    : HtmlTextField(name, typeName)
{
    // A virtual call made while the base is being constructed cannot reach this class, so the
    // group is built here from the format the base holds.
    NumberingField::setFormat(m_format);
}

std::unique_ptr<TextField> NumberingField::clone() const
{
    return std::make_unique<NumberingField>(*this);
}

// Any text is accepted as a format, so the result is true in every case.
bool NumberingField::setFormat(const QString &format)
{
    m_format = format;
    m_group.setFormat(format);
    return true;
}

std::vector<FormatHelpItem> NumberingField::formatHelpMenuList() const
{
    return {{tr("Number"), QStringLiteral("1")},
            {tr("Capital Letter"), QStringLiteral("A")},
            {tr("Small Letter"), QStringLiteral("a")},
            {tr("Capital Roman Numeral"), QStringLiteral("I")},
            {tr("Small Roman Numeral"), QStringLiteral("i")},
            {QString(), QString()},
            {tr("Level Separator"), QStringLiteral("/")},
            {tr("Section Separator"), QStringLiteral(".")},
            {QString(), QString()},
            {tr("\"/\" Character"), QStringLiteral("//")},
            {tr("\".\" Character"), QStringLiteral("..")},
            {QString(), QString()},
            {tr("Outline Example"), QStringLiteral("I../A../1../a)/i)")},
            {tr("Section Example"), QStringLiteral("1.1.1.1")}};
}

QString NumberingField::formatOutput(const QString &storedText,
                                     bool oneLine,
                                     bool noHtml,
                                     bool formatHtml) const
{
    const std::optional<QString> text = m_group.numString(storedText);
    if (!text)
        return addAffixes(errorText(), oneLine, noHtml, formatHtml);
    // the numbering format is plain text
    return addAffixes(escapeHtml(*text), oneLine, noHtml, formatHtml);
}

// The editor shows the bare numbers, without the numbering format, and refuses text that the
// parser rejects.
std::optional<QString> NumberingField::formatEditorText(const QString &storedText) const
{
    if (!NumberingGroup::numbers(storedText))
        return std::nullopt;
    return storedText;
}

std::optional<QString> NumberingField::storedText(const QString &editorText) const
{
    if (!NumberingGroup::numbers(editorText))
        return std::nullopt;
    // The text is kept as typed, so a plus sign or leading zeros stay in it.
    return editorText;
}

// A list lets levels compare as numbers: 1.10 gives 1 and 10, where plain text would place it
// before 1.9. Empty or malformed text counts as a single zero.
QVariant NumberingField::adjustedCompareValue(const QString &value) const
{
    const std::optional<std::vector<qint64>> nums = NumberingGroup::numbers(value);
    if (!nums || nums->empty())
        return QVariantList{qint64(0)};
    QVariantList list;
    list.reserve(int(nums->size()));
    for (qint64 num : *nums)
        list.append(num);
    return list;
}

/*
 * Holds a number as a 64-bit integer, a GMP integer or a double, and converts it from and to text.
 * Reading picks the kind: a plain run of digits becomes an integer of any length, while other text
 * must scan as a double or is refused. Writing under a format first settles whether point or comma
 * is the radix, then fits the digits, rounded if they come from a double, into the positions of
 * the picture. A format with an exponent is split, and each half goes through that same plain
 * layout. An empty optional means refusal, so callers must test a result before using it.
 */
#include "formats/gennumber.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool isAsciiDigit(QChar ch)
{
    // QChar::isDigit would also accept the digits of other scripts.
    return ch.unicode() >= '0' && ch.unicode() <= '9';
}

// The text as plain ASCII, or empty when it holds anything else.
std::string asciiOf(const QString &text)
{
    std::string result;
    result.reserve(std::size_t(text.size()));
    for (QChar ch : text) {
        if (ch.unicode() > 127)
            return std::string();
        result += char(ch.unicode());
    }
    return result;
}

// Reads the text (already trimmed) as a double in the form sign, digits with
// an optional point, optional exponent; too large values are refused, too small
// ones become zero.
std::optional<double> readDouble(const std::string &text, bool overflowToInfinity = false)
{
    // The form is checked by hand first because from_chars would also accept words such as inf and
    // nan, which fail here for want of a digit.
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        ++pos;
    const std::size_t start = pos;
    std::size_t digits = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            ++pos;
            ++digits;
        }
    }
    // The digits may stand on either side of the point, so "5." and ".5" pass, while "." and a
    // lone sign do not.
    if (digits == 0)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            ++pos;
        std::size_t expDigits = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            ++pos;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    double value = 0.0;
    // from_chars takes no leading plus, so the sign is left out here and applied to the result at
    // the end.
    const char *first = text.data() + start;
    const char *last = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(first, last, value);
    // An out-of-range number still moves ptr to its end, so this test can come before the range
    // test.
    if (result.ptr != last)
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars does not say which way it went out of range: the power of
        // ten of the first significant digit does
        const std::size_t mantissaEnd = std::min(text.find_first_of("eE", start), text.size());
        const std::string mantissa = text.substr(start, mantissaEnd - start);
        // exponents of any length: only the direction matters here
        const long exponent
            = mantissaEnd < text.size()
                  ? std::clamp(std::strtol(text.c_str() + mantissaEnd + 1, nullptr, 10),
                               -1000000000L, 1000000000L)
                  : 0;
        // In "123e400" the point counts as standing at 3 and the first significant digit at 0, so
        // the power is 400 + 3 - 0 - 1 = 402, an overflow. In "0.001e-400" they stand at 1 and 4,
        // which gives -400 - 3 = -403, an underflow.
        const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
        const std::size_t lead = mantissa.find_first_not_of("0.");
        // A mantissa of zeros alone is zero whatever its exponent says.
        if (lead == std::string::npos)
            return negative ? -0.0 : 0.0;
        const long power
            = lead < point ? exponent + long(point - lead) - 1 : exponent - long(lead - point);
        if (power > 0 && !overflowToInfinity)
            return std::nullopt;
        if (power > 0)
            return negative ? -HUGE_VAL : HUGE_VAL;
        return negative ? -0.0 : 0.0;
    }
    if (result.ec != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

// An escaped comma settles it for the point. Otherwise the comma is the radix if the point is
// escaped, or if there is a comma and no point. So "#,##" and "#\.###,##" use the comma, "#\,###"
// and "#,###.##" the point. This has to be asked before unescapeFormat runs, which removes the
// backslashes it looks for.
QChar findRadix(const QString &format)
{
    if (!format.contains(QLatin1String("\\,"))
        && (format.contains(QLatin1String("\\."))
            || (format.contains(QLatin1Char(',')) && !format.contains(QLatin1Char('.')))))
        return QLatin1Char(',');
    return QLatin1Char('.');
}

// The escaped other separator becomes a plain literal.
QString unescapeFormat(QString format, QChar radix)
{
    if (radix == QLatin1Char('.'))
        format.replace(QLatin1String("\\,"), QLatin1String(","));
    else
        format.replace(QLatin1String("\\."), QLatin1String("."));
    return format;
}

bool isDigitPosition(QChar ch)
{
    return ch == QLatin1Char('#') || ch == QLatin1Char('0');
}

int countDigitPositions(const QString &picture)
{
    int count = 0;
    for (QChar ch : picture) {
        if (isDigitPosition(ch))
            ++count;
    }
    return count;
}

// Fixed-point text of a double with the given decimals, rounded from the exact
// binary value with ties to even; "-" leads when the value is negative.
std::string fixedText(double value, int decimals)
{
    // The largest double has 309 whole digits, so 400 extra characters leave room for them, the
    // sign and the point.
    std::string buffer(std::size_t(decimals) + 400, '\0');
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                      value, std::chars_format::fixed, decimals);
    buffer.resize(std::size_t(result.ptr - buffer.data()));
    return buffer;
}

// Lays the digits out in the whole and fraction pictures.
QString layoutNumber(const QString &wholePic,
                     const QString &fracPic,
                     bool hasRadix,
                     QChar radix,
                     QString wholeDigits,
                     const QString &fracDigits,
                     bool negative)
{
    QString reversed; // the whole part, built from the right
    bool signTaken = false;
    // Takes the digits still waiting when a sign place or the end of the picture is reached. A
    // picture with too few positions thus widens instead of losing leading digits: 1234 under "0"
    // gives 1234.
    const auto flushDigits = [&]() {
        for (int i = wholeDigits.size() - 1; i >= 0; --i)
            reversed += wholeDigits.at(i);
        wholeDigits.clear();
    };
    // The whole part fills from the right so that the units meet the last position. With the
    // picture "#,##0" the digits 1234567 place 7, 6, 5, the comma and 4, then flush 3, 2 and 1,
    // giving 1234,567.
    for (int i = wholePic.size() - 1; i >= 0; --i) {
        const QChar ch = wholePic.at(i);
        if (ch == QLatin1Char('#')) {
            if (!wholeDigits.isEmpty()) {
                reversed += wholeDigits.back();
                wholeDigits.chop(1);
            }
        } else if (ch == QLatin1Char('0')) {
            if (!wholeDigits.isEmpty()) {
                reversed += wholeDigits.back();
                wholeDigits.chop(1);
            } else {
                reversed += QLatin1Char('0');
            }
        } else if (ch == QLatin1Char(' ')) {
            reversed += QLatin1Char(' ');
        } else if (ch == QLatin1Char('-') || ch == QLatin1Char('+')) {
            // The waiting digits belong between the sign and those already placed, so they go in
            // first: "-#" with -12 gives -12.
            flushDigits();
            if (negative)
                reversed += QLatin1Char('-');
            else if (ch == QLatin1Char('+'))
                reversed += QLatin1Char('+');
            signTaken = true;
        } else if (!wholeDigits.isEmpty() || wholePic.leftRef(i).contains(QLatin1Char('0'))) {
            // A literal shows while digits remain or a 0 further left will still print one. The
            // digits 42 give 42 in "#,##0", without the comma, but 0,042 in "0,000".
            reversed += ch;
        }
    }
    flushDigits();
    QString result;
    result.reserve(reversed.size() + fracPic.size() + 2);
    for (int i = reversed.size() - 1; i >= 0; --i)
        result += reversed.at(i);
    if (negative && !signTaken) {
        // Without a sign place in the picture, the minus takes the last leading space, which keeps
        // the width: "  0" with -5 gives " -5". With no such space it goes in front.
        int spaces = 0;
        while (spaces < result.size() && result.at(spaces) == QLatin1Char(' '))
            ++spaces;
        if (spaces > 0)
            result[spaces - 1] = QLatin1Char('-');
        else
            result.prepend(QLatin1Char('-'));
    }
    if (hasRadix)
        result += radix;
    int next = 0;
    // The fraction fills from the left. It arrives without trailing zeros, so 2.5 shows as 2.5
    // under "0.0##" but as 2.50 under "0.00".
    for (int i = 0; i < fracPic.size(); ++i) {
        const QChar ch = fracPic.at(i);
        if (ch == QLatin1Char('#')) {
            if (next < fracDigits.size())
                result += fracDigits.at(next++);
        } else if (ch == QLatin1Char('0') || ch == QLatin1Char(' ')) {
            result += next < fracDigits.size() ? fracDigits.at(next++) : QLatin1Char('0');
        } else if (next < fracDigits.size() || fracPic.midRef(i + 1).contains(QLatin1Char('0'))) {
            result += ch;
        }
    }
    return result;
}

double powerOfTen(int exponent)
{
    return std::pow(10.0, double(exponent));
}

// Whole digits of a non-negative value below 1e17 or so, as text length.
int wholeDigitCount(double value)
{
    // The text of such a value would still hold one character, so it is given zero here.
    if (value < 1.0)
        return 0;
    const std::string text = fixedText(value, 0);
    return int(text.size());
}

} // namespace

// Brings the integer down to the 64-bit kind when it fits, so a 19-digit text that fromText reads
// through GMP need not stay big.
GenNumber::GenNumber(const mpz_class &value)
{
    if (const std::optional<std::int64_t> small = toInt64(value))
        m_value = *small;
    else
        m_value = value;
}

std::optional<std::int64_t> GenNumber::toInt64(const mpz_class &value)
{
    // The size ignores the sign. At most 63 bits keeps the magnitude within 2^63 - 1, so negating
    // it cannot overflow; -2^63 needs 64 bits and stays a GMP integer.
    if (mpz_sizeinbase(value.get_mpz_t(), 2) > 63)
        return std::nullopt;
    // mpz_export writes nothing for zero, so this start value is then the result.
    std::uint64_t magnitude = 0;
    mpz_export(&magnitude, nullptr, -1, sizeof(magnitude), 0, 0, value.get_mpz_t());
    return sgn(value) < 0 ? -std::int64_t(magnitude) : std::int64_t(magnitude);
}

mpz_class GenNumber::fromInt64(std::int64_t value)
{
    // long is 32 bits on some platforms, so the magnitude goes in as raw limbs
    const std::uint64_t magnitude
        = value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    // The unsigned negation above copes with -2^63, whose magnitude has no signed form. mpz_import
    // reads a magnitude without a sign, so the minus is applied afterwards.
    mpz_class result;
    mpz_import(result.get_mpz_t(), 1, -1, sizeof(magnitude), 0, 0, &magnitude);
    if (value < 0)
        result = -result;
    return result;
}

std::optional<GenNumber> GenNumber::fromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    int pos = 0;
    if (trimmed.at(0) == QLatin1Char('-') || trimmed.at(0) == QLatin1Char('+'))
        pos = 1;
    // A lone sign does not count as whole and then fails in readDouble. "12" becomes an integer,
    // while "12.0" and "1e3" become doubles.
    bool whole = pos < trimmed.size();
    for (int i = pos; i < trimmed.size() && whole; ++i)
        whole = isAsciiDigit(trimmed.at(i));
    const std::string ascii = asciiOf(trimmed);
    if (ascii.empty())
        return std::nullopt;
    if (whole) {
        const bool negative = ascii[0] == '-';
        const std::size_t digits = ascii.size() - std::size_t(pos);
        // Eighteen digits stay below 10^18 and 2^63 is about 9.22 * 10^18, so this loop cannot
        // overflow. Longer texts, leading zeros included, go through GMP.
        if (digits <= 18) {
            std::int64_t value = 0;
            for (std::size_t i = std::size_t(pos); i < ascii.size(); ++i)
                value = value * 10 + (ascii[i] - '0');
            return GenNumber(negative ? -value : value);
        }
        mpz_class value;
        if (value.set_str(ascii.substr(std::size_t(pos)), 10) != 0)
            return std::nullopt;
        if (negative)
            value = -value;
        return GenNumber(value);
    }
    const std::optional<double> value = readDouble(ascii);
    if (!value)
        return std::nullopt;
    return GenNumber(*value);
}

// Takes the format's literals out of the typed text before reading it: with "#,##0.0", "1,234.5"
// loses its comma and reads as 1234.5.
std::optional<GenNumber> GenNumber::setFromStr(const QString &text, const QString &format)
{
    const QChar radix = findRadix(format);
    const QString cleanFormat = unescapeFormat(format, radix).trimmed();
    QString typed = text;
    for (QChar ch : cleanFormat) {
        if (ch == QLatin1Char('#') || ch == QLatin1Char('0') || ch.isSpace()
            || ch == QLatin1Char('e') || ch == QLatin1Char('E') || ch == QLatin1Char('-')
            || ch == QLatin1Char('+') || ch == radix)
            continue;
        typed.remove(ch);
    }
    // This must follow the removal above. Under "#\.##0,0" the typed "1.234,5" first loses its
    // point and then has its comma turned into one; in the other order both would be removed.
    if (radix == QLatin1Char(','))
        typed.replace(QLatin1Char(','), QLatin1Char('.'));
    return fromText(typed);
}

// Gives a double even for text that fromText would read as an integer. With overflowToInfinity,
// too large a number gives an infinity instead of a refusal.
std::optional<double> GenNumber::readReal(const QString &text, bool overflowToInfinity)
{
    const std::string ascii = asciiOf(text.trimmed());
    if (ascii.empty())
        return std::nullopt;
    return readDouble(ascii, overflowToInfinity);
}

bool GenNumber::isNegative() const
{
    if (const auto *small = std::get_if<std::int64_t>(&m_value))
        return *small < 0;
    if (const auto *big = std::get_if<mpz_class>(&m_value))
        return sgn(*big) < 0;
    // signbit makes -0.0 negative, although isZero holds for it too.
    return std::signbit(real());
}

bool GenNumber::isZero() const
{
    if (const auto *small = std::get_if<std::int64_t>(&m_value))
        return *small == 0;
    if (const auto *big = std::get_if<mpz_class>(&m_value))
        return sgn(*big) == 0;
    return real() == 0.0;
}

mpz_class GenNumber::whole() const
{
    if (const auto *small = std::get_if<std::int64_t>(&m_value))
        return fromInt64(*small);
    if (const auto *big = std::get_if<mpz_class>(&m_value))
        return *big;
    // GMP cuts the fraction off toward zero, so -2.7 gives -2. The double must be finite, since no
    // integer stands for an infinity or nan.
    return mpz_class(real());
}

std::optional<double> GenNumber::toDouble() const
{
    // Beyond 2^53 not every integer has a double of its own, so this may round.
    if (const auto *small = std::get_if<std::int64_t>(&m_value))
        return double(*small);
    if (const auto *big = std::get_if<mpz_class>(&m_value)) {
        // More than 1024 bits means at least 2^1024, which is above the largest double.
        if (mpz_sizeinbase(big->get_mpz_t(), 2) > 1024)
            return std::nullopt;
        const double value = big->get_d();
        if (!std::isfinite(value))
            return std::nullopt;
        return value;
    }
    return real();
}

QString GenNumber::wholeText(const mpz_class &value)
{
    return QString::fromStdString(value.get_str(10));
}

// Writes the shortest digits that read back as the same double. A finite value gets a point or an
// exponent, so fromText makes a double of it again and not an integer.
QString GenNumber::doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const std::to_chars_result result
        = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    // text is "[-]d[.ddd]e[+-]xx": the shortest digits and the exponent of the first
    const bool negative = text[0] == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    std::string out = negative ? "-" : "";
    // Values from 10^-4 up to but not including 10^16 are written out: 10^15 gives
    // 1000000000000000.0 and 10^16 gives 1e+16.
    if (exponent >= -4 && exponent < 16) {
        if (exponent >= 0) {
            // 1250 has the digits 125 and the exponent 3, so the whole part is padded to 1250 and
            // the fraction becomes 0. 12.5 has the exponent 1 and splits into 12 and 5.
            std::string whole
                = digits.substr(0, std::min(digits.size(), std::size_t(exponent + 1)));
            whole.append(std::size_t(exponent + 1) - whole.size(), '0');
            std::string fraction = digits.size() > std::size_t(exponent + 1)
                                       ? digits.substr(std::size_t(exponent + 1))
                                       : "0";
            out += whole + "." + fraction;
        } else {
            // 0.00012 has the digits 12 and the exponent -4, so three zeros go before them.
            out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
        }
    } else {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        const int absExp = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        // The exponent has at least two digits, as in 1e-05.
        if (absExp < 10)
            out += '0';
        out += std::to_string(absExp);
    }
    return QString::fromLatin1(out.c_str(), int(out.size()));
}

QString GenNumber::text() const
{
    if (const auto *small = std::get_if<std::int64_t>(&m_value))
        return QString::number(qint64(*small));
    if (const auto *big = std::get_if<mpz_class>(&m_value))
        return wholeText(*big);
    return doubleText(real());
}

std::optional<QString> GenNumber::basicNumStr(const QString &format) const
{
    const QChar radix = findRadix(format);
    const QString picture = unescapeFormat(format, radix);
    const int radixPos = picture.indexOf(radix);
    const QString wholePic = radixPos < 0 ? picture : picture.left(radixPos);
    const QString fracPic = radixPos < 0 ? QString() : picture.mid(radixPos + 1);
    const int decimals = countDigitPositions(fracPic);
    QString wholeDigits;
    QString fracDigits;
    bool negative = false;
    if (isWhole()) {
        // An integer goes by its exact decimal text, so no digit is lost to a double however long
        // it is.
        const QString digits = text();
        negative = digits.startsWith(QLatin1Char('-'));
        wholeDigits = negative ? digits.mid(1) : digits;
    } else {
        const double value = real();
        if (!std::isfinite(value))
            return std::nullopt;
        // Rounding comes before the layout so that a carry reaches the whole digits: 9.996 under
        // "0.00" gives 10.00.
        const std::string fixed = fixedText(value, decimals);
        negative = fixed[0] == '-';
        const std::size_t start = negative ? 1 : 0;
        const std::size_t point = fixed.find('.');
        wholeDigits
            = QString::fromLatin1(fixed.c_str() + start,
                                  int((point == std::string::npos ? fixed.size() : point) - start));
        if (point != std::string::npos) {
            std::string fraction = fixed.substr(point + 1);
            // Trailing zeros go so that a # place can stay empty; layoutNumber puts them back at
            // the 0 places.
            while (!fraction.empty() && fraction.back() == '0')
                fraction.pop_back();
            fracDigits = QString::fromLatin1(fraction.c_str(), int(fraction.size()));
        }
    }
    return layoutNumber(wholePic, fracPic, radixPos >= 0, radix, wholeDigits, fracDigits, negative);
}

std::optional<QString> GenNumber::numStr(const QString &format) const
{
    // A small e is looked for before a capital one, and the mark written at the end must follow
    // the same preference.
    int split = format.indexOf(QLatin1Char('e'));
    if (split < 0)
        split = format.indexOf(QLatin1Char('E'));
    if (split < 0)
        return basicNumStr(format);
    const QString mainPic = format.left(split);
    const QString expPic = format.mid(split + 1);
    // Zero has no leading digit to set an exponent by, and log10 would give minus infinity below.
    if (isZero())
        return std::nullopt;

    double mantissa = 0.0;
    long exponent = 0;
    const std::optional<double> asDouble = toDouble();
    if (asDouble) {
        if (!std::isfinite(*asDouble))
            return std::nullopt;
        // The power of ten of the first significant digit: 12300 gives 4 and leaves a mantissa of
        // 1.23.
        exponent = long(std::floor(std::log10(std::fabs(*asDouble))));
        mantissa = *asDouble / powerOfTen(int(exponent));
    } else {
        // beyond a double: the leading digits carry all that can be shown
        const std::string digits = whole().get_str(10);
        const bool negative = digits[0] == '-';
        const std::string magnitude = digits.substr(negative ? 1 : 0);
        exponent = long(magnitude.size()) - 1;
        // Takes 17 significant digits, enough to fix a double. The number has over 300 digits
        // here, so both pieces exist.
        const std::string lead = magnitude.substr(0, 1) + "." + magnitude.substr(1, 16);
        double value = 0.0;
        std::from_chars(lead.data(), lead.data() + lead.size(), value);
        mantissa = negative ? -value : value;
    }
    // The mantissa has one digit before the point, so the other positions of the picture are its
    // decimals: "##0.0" has four and gives three.
    const int decimals = std::max(countDigitPositions(mainPic) - 1, 0);
    // Rounding first lets a carry still move the exponent. 9996 under "0.00e0" has the mantissa
    // 9.996, which rounds to 10.00; the shift of -1 below then makes it 1.00e4.
    const std::string rounded = fixedText(mantissa, decimals);
    std::from_chars(rounded.data() + (rounded[0] == '-' ? 1 : 0), rounded.data() + rounded.size(),
                    mantissa);
    if (rounded[0] == '-')
        mantissa = -mantissa;

    const QChar radix = findRadix(mainPic);
    const QString cleanMain = unescapeFormat(mainPic, radix);
    const int radixPos = cleanMain.indexOf(radix);
    const int wholePositions
        = countDigitPositions(radixPos < 0 ? cleanMain : cleanMain.left(radixPos));
    // Fills the whole positions of the picture and pays for it in the exponent. 12300 under
    // "##0.0e0" has the mantissa 1.23 and three positions, so the shift is 2, the mantissa 123 and
    // the exponent 4 - 2 = 2, giving 123.0e2.
    const int shift = wholePositions - wholeDigitCount(std::fabs(mantissa));
    if (shift > 0)
        mantissa *= powerOfTen(shift);
    else if (shift < 0)
        mantissa /= powerOfTen(-shift);
    exponent -= shift;

    // The picture goes in with its escapes, because basicNumStr looks for the radix itself. Given
    // the cleaned "#,##0" in place of "#\,##0", it would take the comma for the radix.
    const std::optional<QString> mainText = GenNumber(mantissa).basicNumStr(mainPic);
    const std::optional<QString> expText = GenNumber(std::int64_t(exponent)).basicNumStr(expPic);
    if (!mainText || !expText)
        return std::nullopt;
    const QChar mark = format.contains(QLatin1Char('e')) ? QLatin1Char('e') : QLatin1Char('E');
    return *mainText + mark + *expText;
}

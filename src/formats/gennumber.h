#pragma once

#include <cstdint>
#include <gmpxx.h>
#include <optional>
#include <variant>

#include <QMetaType>
#include <QString>

// A number of a number field or an equation: a whole number of any size or a
// double. Whole numbers that fit 64 bits are kept without GMP, since nearly all do.
class GenNumber
{
public:
    GenNumber() = default;
    explicit GenNumber(std::int64_t value)
        : m_value(value)
    {}
    explicit GenNumber(double value)
        : m_value(value)
    {}
    explicit GenNumber(const mpz_class &value);

    // A whole number when the text is one (sign, digits, surrounding
    // whitespace), else a floating number; none for anything else.
    static std::optional<GenNumber> fromText(const QString &text);
    // Reads text typed with a number format: the format's literals may be typed
    // or left out, and a comma radix is read as a point.
    static std::optional<GenNumber> setFromStr(const QString &text, const QString &format);
    // A decimal (point and exponent allowed) as a double; values too large for
    // a double are refused or, when asked, read as infinity.
    static std::optional<double> readReal(const QString &text, bool overflowToInfinity = false);

    bool isWhole() const { return !std::holds_alternative<double>(m_value); }
    bool isSmall() const { return std::holds_alternative<std::int64_t>(m_value); }
    bool isNegative() const;
    bool isZero() const;
    std::int64_t small() const { return std::get<std::int64_t>(m_value); }
    double real() const { return std::get<double>(m_value); }
    mpz_class whole() const;
    // The value as a double; whole numbers beyond its range give none.
    std::optional<double> toDouble() const;

    // The stored form: a whole number in decimal, a floating number as the
    // shortest text that reads back to the same double, with a point or an exponent.
    QString text() const;
    // Written with a number format, exponent formats included; none when the
    // format cannot write the value (zero with an exponent, inf, nan).
    std::optional<QString> numStr(const QString &format) const;
    // Written with a format that has no exponent part.
    std::optional<QString> basicNumStr(const QString &format) const;

    bool operator==(const GenNumber &other) const { return m_value == other.m_value; }
    bool operator!=(const GenNumber &other) const { return !(*this == other); }

    static QString doubleText(double value);
    // Whole numbers move between GMP and 64 bits here, whatever the size of long.
    static std::optional<std::int64_t> toInt64(const mpz_class &value);
    static mpz_class fromInt64(std::int64_t value);
    static QString wholeText(const mpz_class &value);

private:
    std::variant<std::int64_t, mpz_class, double> m_value{std::int64_t(0)};
};

Q_DECLARE_METATYPE(GenNumber)

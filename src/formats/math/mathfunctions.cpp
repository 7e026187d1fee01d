/*
 * Implements the functions that an equation can call by name, with the table that finds them.
 * findMathFunction() returns a table entry, and evaluateMath() runs the entry of a call node with
 * the evaluated arguments and the equation's budget. Functions with a fixed range of arguments
 * check the count first, because the code after that reads the arguments by index. Whole numbers
 * stay exact where the function allows it, and other numbers go through double. Failures leave
 * through throwMathError(), so a returned value is a result and not an error mark, and nothing is
 * kept between calls.
 */
#include "formats/math/mathfunctions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr double pi = 3.141592653589793;

// Marked as not returning, which lets fnLen() end in this call without a return statement.
[[noreturn]] void typeError(const QString &message)
{
    throwMathError(MathError::Type, message);
}

[[noreturn]] void domainError()
{
    throwMathError(MathError::Value, QStringLiteral("math domain error"));
}

[[noreturn]] void rangeError()
{
    throwMathError(MathError::Overflow, QStringLiteral("math range error"));
}

// Both limits are inclusive. It must run before a function touches args[0], since the argument
// vector holds only what the equation passed.
void checkArgCount(const char *name, const MathArgs &args, std::size_t low, std::size_t high)
{
    if (args.size() >= low && args.size() <= high)
        return;
    QString expected;
    // Equal limits get the "exactly" wording. Otherwise the count missed just one limit, and only
    // that one is named: pow() with one argument reports "at least 2 arguments (1 given)".
    if (low == high)
        expected = low == 1 ? QStringLiteral("exactly one argument")
                            : QStringLiteral("exactly %1 arguments").arg(low);
    else if (args.size() < low)
        expected = QStringLiteral("at least %1 argument%2")
                       .arg(low)
                       .arg(QLatin1String(low == 1 ? "" : "s"));
    else
        expected = QStringLiteral("at most %1 argument%2")
                       .arg(high)
                       .arg(QLatin1String(high == 1 ? "" : "s"));
    typeError(QStringLiteral("%1() takes %2 (%3 given)")
                  .arg(QLatin1String(name), expected)
                  .arg(args.size()));
}

// All arguments, each list or tuple argument contributing its items.
MathArgs flatItems(const MathArgs &args, MathBudget &budget)
{
    MathArgs items;
    for (const MathValue &arg : args) {
        // Only one level is opened: ([1, 2], 3) becomes 1, 2, 3, but a list inside a list stays a
        // single item. The charge comes before the copy, so a long list is paid for before the
        // work is done.
        if (arg.isSequence()) {
            budget.charge(std::int64_t(arg.items().size()));
            items.insert(items.end(), arg.items().begin(), arg.items().end());
        } else {
            items.push_back(arg);
        }
    }
    return items;
}

double realArg(const MathValue &value)
{
    return MathOps::toReal(value);
}

// Refuses a result that is not a number or infinite from finite input, as the C
// library's math functions report them.
MathValue checkedReal(double input, double result, bool canOverflow)
{
    // A NaN that came in may go out again, but one that arises from another input is an error: the
    // square root of -1 and the sine of infinity both end here.
    if (std::isnan(result) && !std::isnan(input))
        domainError();
    // Infinity is an error only when the input was finite. exp of infinity is therefore infinity,
    // while exp(1000), which exceeds the range of a double, is a range error.
    if (std::isinf(result) && std::isfinite(input)) {
        if (canOverflow)
            rangeError();
        domainError();
    }
    return MathValue::real(result);
}

// Takes the function as a template argument, which also picks the double overload of names such as
// std::sin. It reads args[0] unchecked, so the caller must have checked the argument count.
template <double (*fn)(double), bool canOverflow> MathValue unaryReal(const MathArgs &args)
{
    const double x = realArg(args[0]);
    return checkedReal(x, fn(x), canOverflow);
}

QString textOf(const MathValue &value, MathBudget &budget)
{
    return value.plainText(budget);
}

// Code points, as people count characters.
std::int64_t codePointCount(const QString &text)
{
    std::int64_t count = 0;
    // QString stores UTF-16, where a character beyond the basic plane takes two units. Such a pair
    // counts once, so a text of one letter and one emoji stored as a pair has length 2. A
    // surrogate without its partner counts as one.
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

// Expects a value that its caller has already rounded or truncated, as the conversion itself would
// just drop a fraction. NaN and infinity have no whole number and are refused first, since neither
// conversion below can take them.
MathValue wholeFromReal(double value)
{
    if (std::isnan(value))
        throwMathError(MathError::Value, QStringLiteral("cannot convert float NaN to integer"));
    if (std::isinf(value))
        throwMathError(MathError::Overflow,
                       QStringLiteral("cannot convert float infinity to integer"));
    // The bound lies a little below 2**63, about 9.22e18, so the cast cannot leave the 64-bit
    // range, where its result would be undefined. Larger values go through GMP, which takes the
    // whole part of a double at any size.
    if (std::fabs(value) < 9.0e18)
        return MathValue::whole(std::int64_t(value));
    return MathValue::whole(mpz_class(value));
}

// Natural logarithm of a positive number, whole numbers of any size included.
double logOf(const MathValue &value)
{
    // Such a number may be beyond the largest double, about 1.8e308, so it is not converted
    // directly.
    if (value.isNumeric() && value.numberValue().isWhole() && !value.numberValue().isSmall()) {
        const mpz_class number = value.numberValue().whole();
        if (sgn(number) <= 0)
            domainError();
        long exponent = 0;
        // Splits the number into mantissa * 2**exponent with the mantissa from 0.5 up to 1, so ln
        // is ln(mantissa) + exponent * ln(2). For 2**1100 that is 0.5 and 1101, giving 1100 *
        // ln(2), about 762.5.
        const double mantissa = mpz_get_d_2exp(&exponent, number.get_mpz_t());
        return std::log(mantissa) + double(exponent) * std::log(2.0);
    }
    const double x = realArg(value);
    // NaN must be handled before the range test, as comparing it with 0 is false and gives no
    // decision.
    if (std::isnan(x))
        return x;
    if (x <= 0.0)
        domainError();
    return std::log(x);
}

// Sum of doubles without rounding errors, by keeping exact partial sums.
double exactSum(const std::vector<double> &values)
{
    std::vector<double> partials;
    double specialSum = 0.0;
    double infSum = 0.0;
    for (double x : values) {
        // Infinities and NaN stay out of the partial sums, whose error terms would turn into NaN.
        // They are added up separately and decide the result after the loop.
        if (!std::isfinite(x)) {
            if (std::isinf(x))
                infSum += x;
            specialSum += x;
            continue;
        }
        std::size_t used = 0;
        for (double y : partials) {
            // The larger magnitude must be in x for the next two lines to hold: high is then the
            // rounded sum and low exactly what the rounding lost. For 1e16 and 1 this gives high
            // 1e16 and low 1.
            if (std::fabs(x) < std::fabs(y))
                std::swap(x, y);
            const double high = x + y;
            const double low = y - (high - x);
            // Nonzero errors are written back into the vector being read. This works because used
            // never passes the position of the partial just read, so no unread one is overwritten.
            if (low != 0.0)
                partials[used++] = low;
            x = high;
        }
        // Drops the leftover old partials before the new largest one is added, which keeps them
        // ordered from small to large magnitude.
        partials.resize(used);
        if (!std::isfinite(x))
            throwMathError(MathError::Overflow, QStringLiteral("intermediate overflow in fsum"));
        partials.push_back(x);
    }
    // This test is also true for NaN. Infinities of both signs make infSum NaN and are a domain
    // error, while a NaN among the inputs without that clash is simply returned.
    if (specialSum != 0.0) {
        if (std::isnan(infSum))
            domainError();
        return specialSum;
    }
    double high = 0.0;
    if (!partials.empty()) {
        std::size_t n = partials.size();
        high = partials[--n];
        double low = 0.0;
        // Adds the partials from the largest down and stops at the first rounding error, because
        // smaller ones can matter only for a tie.
        while (n > 0) {
            const double x = high;
            const double y = partials[--n];
            high = x + y;
            const double yr = high - x;
            low = y - yr;
            if (low != 0.0)
                break;
        }
        // half-way cases round to even: look at the next partial
        if (n > 0
            && ((low < 0.0 && partials[n - 1] < 0.0) || (low > 0.0 && partials[n - 1] > 0.0))) {
            // Doubling low tests for an exact tie: if high moves by exactly that much, low was
            // half a step. For 1e16, 1 and 1e-16, high is 1e16 and low is 1, and the remaining
            // 1e-16 shows that the true sum lies above the tie, so the result is 1e16 + 2.
            const double y = low * 2.0;
            const double x = high + y;
            const double yr = x - high;
            if (y == yr)
                high = x;
        }
    }
    return high;
}

// Rounds the exact value of a double to a number of decimals (negative: to
// tens, hundreds, ...), ties to even, and reads the decimal result back.
double roundReal(double value, std::int64_t decimals)
{
    // Returning zero unchanged also keeps the sign of -0.0.
    if (!std::isfinite(value) || value == 0.0)
        return value;
    // With more decimals than this, the rounding error is smaller than half the distance between
    // the tiniest doubles, so the text would read back as the same value.
    if (decimals > 323)
        return value;
    // Half of 10**309 is already more than the largest double, so every value rounds to zero here,
    // with its sign kept.
    if (decimals < -308)
        return std::copysign(0.0, value);
    std::string text;
    if (decimals >= 0) {
        // The largest double has 309 digits before the point, so 400 extra characters hold them
        // with the sign and the point.
        std::string buffer(std::size_t(decimals) + 400, '\0');
        // Formatting works on the exact binary value. 2.675 is stored slightly below its decimal
        // form, so two decimals give 2.67 and not 2.68.
        const std::to_chars_result result
            = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                            std::chars_format::fixed, int(decimals));
        text.assign(buffer.data(), result.ptr);
    } else {
        // A fraction holds the double exactly, so dividing by the power of ten adds no rounding
        // error that could create or hide a tie.
        mpq_class exact(value);
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(-decimals));
        exact /= scale;
        mpz_class quotient;
        mpz_class remainder;
        // Floor division leaves a remainder that is not negative, so the test below serves both
        // signs. Rounding -1250 to hundreds gives quotient -13 and remainder 1 over 2, a tie; -13
        // is odd, so it goes up to -12 and the text is "-12e2", or -1200.
        mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), exact.get_num_mpz_t(),
                    exact.get_den_mpz_t());
        const int half = cmp(mpz_class(remainder * 2), exact.get_den());
        if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t())))
            ++quotient;
        text = quotient.get_str(10) + "e" + std::to_string(-decimals);
    }
    double result = 0.0;
    const bool negative = !text.empty() && text[0] == '-';
    const char *first = text.data() + (negative ? 1 : 0);
    const std::from_chars_result parsed = std::from_chars(first, text.data() + text.size(), result);
    // Rounding up can pass the largest double: 1.7e308 rounded to 308 places before the point
    // becomes 2e308.
    if (parsed.ec == std::errc::result_out_of_range)
        throwMathError(MathError::Overflow, QStringLiteral("rounded value too large to represent"));
    // The sign was skipped when reading, so it is put back here. copysign() covers a negative
    // value that rounded to a text without a sign: -3 rounded to tens reads "0e1" and gives -0.0.
    return negative ? -result : std::copysign(result, value);
}

// The name in what appears only in the overflow message. The type is tested first because
// numberValue() and small() are meant for numbers that have passed these tests.
std::int64_t wholeArg(const MathValue &value, const char *what)
{
    if (!value.isWholeNumeric())
        typeError(QStringLiteral("'%1' object cannot be interpreted as an integer")
                      .arg(value.typeName()));
    const GenNumber number = value.numberValue();
    if (!number.isSmall())
        throwMathError(MathError::Overflow,
                       QStringLiteral("%1 too large").arg(QLatin1String(what)));
    return number.small();
}

// ---- the functions ----

MathValue fnAbs(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("abs", args, 1, 1);
    if (!args[0].isNumeric())
        typeError(QStringLiteral("bad operand type for abs(): '%1'").arg(args[0].typeName()));
    const GenNumber number = args[0].numberValue();
    // A number that is not negative needs no arithmetic, so only negation gets the budget.
    if (!number.isNegative())
        return MathValue::number(number);
    return MathOps::unary(MathOp::Neg, args[0], budget);
}

MathValue fnFloat(const MathArgs &args, MathBudget &)
{
    checkArgCount("float", args, 0, 1);
    if (args.empty())
        return MathValue::real(0.0);
    if (args[0].kind() == MathValue::Kind::Text) {
        const QString text = args[0].textValue().trimmed();
        const QString lower = text.toLower();
        // One leading sign is cut off so that "-inf", "+Infinity" and "nan" are matched in any
        // letter case. The sign itself is applied separately.
        const QString word
            = lower.startsWith(QLatin1Char('-')) || lower.startsWith(QLatin1Char('+'))
                  ? lower.mid(1)
                  : lower;
        const double sign = lower.startsWith(QLatin1Char('-')) ? -1.0 : 1.0;
        if (word == QLatin1String("inf") || word == QLatin1String("infinity"))
            return MathValue::real(sign * HUGE_VAL);
        // copysign() sets the sign bit directly, as multiplying a NaN by -1 does not reliably do
        // so.
        if (word == QLatin1String("nan"))
            return MathValue::real(std::copysign(std::nan(""), sign));
        const std::optional<GenNumber> number = GenNumber::fromText(text);
        if (number) {
            // A number without a double value is too large for one and becomes infinity with the
            // sign of the text.
            if (const std::optional<double> real = number->toDouble())
                return MathValue::real(*real);
            return MathValue::real(sign * HUGE_VAL);
        }
        // a decimal too large for a double reads as infinity
        if (const std::optional<double> real = GenNumber::readReal(text, true))
            return MathValue::real(*real);
        // The error text is made with a budget of its own, so its cost is not charged to the
        // equation.
        MathBudget scratch;
        throwMathError(
            MathError::Value,
            QStringLiteral("could not convert string to float: %1").arg(args[0].literal(scratch)));
    }
    if (!args[0].isNumeric())
        typeError(QStringLiteral("float() argument must be a string or a real number, not '%1'")
                      .arg(args[0].typeName()));
    return MathValue::real(realArg(args[0]));
}

MathValue fnInt(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("int", args, 0, 1);
    if (args.empty())
        return MathValue::whole(std::int64_t(0));
    const MathValue &value = args[0];
    if (value.kind() == MathValue::Kind::Text) {
        const QString text = value.textValue().trimmed();
        bool whole = !text.isEmpty();
        // Accepts only the digits 0 to 9 with one optional sign in front, so "12.5" and "1e3" are
        // refused although float() may read them. The limit of 128 keeps out digits of other
        // scripts, which isDigit() also accepts. A lone sign passes this loop and has to be caught
        // by the number test below.
        for (int i = 0; i < text.size() && whole; ++i) {
            const QChar ch = text.at(i);
            whole = ch.unicode() < 128
                    && (ch.isDigit()
                        || (i == 0 && (ch == QLatin1Char('-') || ch == QLatin1Char('+'))));
        }
        const std::optional<GenNumber> number = whole ? GenNumber::fromText(text) : std::nullopt;
        if (!number || !number->isWhole()) {
            MathBudget scratch;
            throwMathError(MathError::Value,
                           QStringLiteral("invalid literal for int() with base 10: %1")
                               .arg(value.literal(scratch)));
        }
        budget.charge(text.size());
        return MathValue::number(*number);
    }
    if (!value.isNumeric())
        typeError(QStringLiteral("int() argument must be a string or a real number, not '%1'")
                      .arg(value.typeName()));
    const GenNumber number = value.numberValue();
    if (number.isWhole())
        return MathValue::number(number);
    // Truncation goes toward zero, so -2.7 gives -2 where floor() gives -3.
    return wholeFromReal(std::trunc(number.real()));
}

MathValue fnLen(const MathArgs &args, MathBudget &)
{
    checkArgCount("len", args, 1, 1);
    if (args[0].kind() == MathValue::Kind::Text)
        return MathValue::whole(codePointCount(args[0].textValue()));
    // Counts the items of the outer list only; a list inside it counts as one.
    if (args[0].isSequence())
        return MathValue::whole(std::int64_t(args[0].items().size()));
    typeError(QStringLiteral("object of type '%1' has no len()").arg(args[0].typeName()));
}

MathValue fnRound(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("round", args, 1, 2);
    const MathValue &value = args[0];
    if (!value.isNumeric())
        typeError(QStringLiteral("type %1 doesn't define __round__ method").arg(value.typeName()));
    const GenNumber number = value.numberValue();
    // Without a number of decimals, or with none as its value, the result is a whole number.
    // Passing 0 is different: round(2.5) gives 2, but round(2.5, 0) gives the real number 2.0.
    if (args.size() == 1 || args[1].isNone()) {
        if (number.isWhole())
            return MathValue::number(number);
        // Under the default rounding mode ties go to the even neighbour, so 2.5 gives 2 and 3.5
        // gives 4.
        return wholeFromReal(std::nearbyint(number.real()));
    }
    const std::int64_t decimals = wholeArg(args[1], "number of decimals");
    if (!number.isWhole())
        return MathValue::real(roundReal(number.real(), decimals));
    if (decimals >= 0)
        return MathValue::number(number);
    const mpz_class whole = number.whole();
    const std::size_t digits = mpz_sizeinbase(whole.get_mpz_t(), 10);
    // Negating as unsigned also works for the smallest 64-bit number, whose positive form does not
    // fit in the signed type.
    const std::uint64_t places = 0 - std::uint64_t(decimals);
    // Leaves before the power of ten is computed, which could otherwise be enormous. For 7 rounded
    // to thousands, 3 places exceed 1 + 1 digits, and the result is 0.
    if (places > digits + 1)
        return MathValue::whole(std::int64_t(0));
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(places));
    budget.charge(std::int64_t(mpz_size(whole.get_mpz_t())) * 4);
    mpz_class quotient;
    mpz_class remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), whole.get_mpz_t(), scale.get_mpz_t());
    const int half = cmp(mpz_class(remainder * 2), scale);
    // Ties go to the even quotient: 1250 rounded to hundreds is 12 with remainder 50 and gives
    // 1200, while 1350 is 13 with remainder 50 and gives 1400.
    if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t())))
        ++quotient;
    return MathValue::whole(mpz_class(quotient * scale));
}

MathValue fnPow(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("pow", args, 2, 3);
    if (args.size() == 2)
        return MathOps::binary(MathOp::Pow, args[0], args[1], budget);
    if (!args[0].isWholeNumeric() || !args[1].isWholeNumeric() || !args[2].isWholeNumeric())
        typeError(
            QStringLiteral("pow() 3rd argument not allowed unless all arguments are integers"));
    const mpz_class base = args[0].numberValue().whole();
    const mpz_class exponent = args[1].numberValue().whole();
    const mpz_class modulus = args[2].numberValue().whole();
    // GMP cannot reduce by zero and would stop the program with a division error, so this comes
    // before the calculation.
    if (sgn(modulus) == 0)
        throwMathError(MathError::Value, QStringLiteral("pow() 3rd argument cannot be 0"));
    const mpz_class size = abs(modulus);
    const std::int64_t limbs = std::int64_t(mpz_size(size.get_mpz_t()));
    // The estimate grows with the bits of the exponent and the square of the modulus size, like
    // repeated squaring, and is charged before the work begins.
    budget.charge(std::int64_t(mpz_sizeinbase(exponent.get_mpz_t(), 2)) * (limbs * limbs / 4 + 1)
                  + std::int64_t(mpz_size(base.get_mpz_t())));
    mpz_class reduced = base;
    mpz_class positive = exponent;
    if (sgn(exponent) < 0) {
        // A negative exponent uses the inverse of the base: for pow(3, -1, 7) it is 5, as 3 * 5 =
        // 15 leaves 1. The inverse exists only if base and modulus share no factor.
        if (mpz_invert(reduced.get_mpz_t(), base.get_mpz_t(), size.get_mpz_t()) == 0)
            throwMathError(MathError::Value,
                           QStringLiteral("base is not invertible for the given modulus"));
        positive = -exponent;
    }
    mpz_class result;
    mpz_powm(result.get_mpz_t(), reduced.get_mpz_t(), positive.get_mpz_t(), size.get_mpz_t());
    // The calculation used the size of the modulus, so the result is moved to the modulus's sign:
    // pow(2, 3, -5) first gives 3 and then 3 - 5 = -2. Zero stays zero.
    if (sgn(modulus) < 0 && sgn(result) != 0)
        result += modulus;
    return MathValue::whole(result);
}

MathValue fnSum(const MathArgs &args, MathBudget &budget)
{
    // Starting from a whole 0 makes the sum of nothing 0. It also means that the first item is
    // added to a number, whatever its type.
    MathValue total = MathValue::whole(std::int64_t(0));
    for (const MathValue &item : flatItems(args, budget))
        total = MathOps::binary(MathOp::Add, total, item, budget);
    return total;
}

MathValue extreme(const MathArgs &args, MathBudget &budget, MathOp better)
{
    const MathArgs items = flatItems(args, budget);
    if (items.empty())
        return MathValue::whole(std::int64_t(0));
    const MathValue *best = &items.front();
    for (std::size_t i = 1; i < items.size(); ++i) {
        // The comparison is strict, so of several equal items the first is kept: max(1, 1.0) gives
        // the whole 1. best points into items, which does not change during the loop, and the
        // result is copied out on return.
        if (MathOps::compare(better, items[i], *best, budget))
            best = &items[i];
    }
    return *best;
}

MathValue fnMax(const MathArgs &args, MathBudget &budget)
{
    return extreme(args, budget, MathOp::Gt);
}

MathValue fnMin(const MathArgs &args, MathBudget &budget)
{
    return extreme(args, budget, MathOp::Lt);
}

MathValue fnMean(const MathArgs &args, MathBudget &budget)
{
    const MathArgs items = flatItems(args, budget);
    // No items give 0 here, as the division below would otherwise be by zero.
    if (items.empty())
        return MathValue::whole(std::int64_t(0));
    MathValue total = MathValue::whole(std::int64_t(0));
    for (const MathValue &item : items)
        total = MathOps::binary(MathOp::Add, total, item, budget);
    // Divides by the number of flattened items, not of arguments: mean([1, 2], 6) is 9 / 3.
    return MathOps::binary(MathOp::Div, total, MathValue::whole(std::int64_t(items.size())),
                           budget);
}

MathValue roundingFunction(const char *name, const MathArgs &args, double (*fn)(double))
{
    checkArgCount(name, args, 1, 1);
    if (!args[0].isNumeric())
        typeError(QStringLiteral("must be real number, not %1").arg(args[0].typeName()));
    const GenNumber number = args[0].numberValue();
    // A whole number is already its own ceiling, floor and truncation. Returning it directly keeps
    // digits that a detour through double would lose.
    if (number.isWhole())
        return MathValue::number(number);
    // For -1.5, ceil and trunc give -1 and floor gives -2.
    return wholeFromReal(fn(number.real()));
}

MathValue fnCeil(const MathArgs &args, MathBudget &)
{
    return roundingFunction("ceil", args, std::ceil);
}

MathValue fnFloor(const MathArgs &args, MathBudget &)
{
    return roundingFunction("floor", args, std::floor);
}

MathValue fnTrunc(const MathArgs &args, MathBudget &)
{
    return roundingFunction("trunc", args, std::trunc);
}

MathValue fnFabs(const MathArgs &args, MathBudget &)
{
    checkArgCount("fabs", args, 1, 1);
    // Unlike abs(), this gives a real number for a whole argument too.
    return MathValue::real(std::fabs(realArg(args[0])));
}

MathValue fnFactorial(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("factorial", args, 1, 1);
    if (!args[0].isWholeNumeric())
        typeError(QStringLiteral("factorial() only accepts integral values"));
    const GenNumber number = args[0].numberValue();
    if (number.isNegative())
        throwMathError(MathError::Value,
                       QStringLiteral("factorial() not defined for negative values"));
    // The size test must come first, so that small() is read only for a number that fits it. The
    // limit is enforced before GMP builds a result that grows very fast.
    if (!number.isSmall() || number.small() > MathLimits::maxFactorial)
        throwMathError(MathError::Limit, QStringLiteral("factorial() argument too large"));
    budget.charge(number.small() * 4);
    mpz_class result;
    mpz_fac_ui(result.get_mpz_t(), static_cast<unsigned long>(number.small()));
    return MathValue::whole(result);
}

MathValue fnFmod(const MathArgs &args, MathBudget &)
{
    checkArgCount("fmod", args, 2, 2);
    const double x = realArg(args[0]);
    const double y = realArg(args[1]);
    // NaN is passed on before the domain test, so fmod(nan, 0) is NaN and not an error.
    if (std::isnan(x) || std::isnan(y))
        return MathValue::real(std::nan(""));
    if (std::isinf(x) || y == 0.0)
        domainError();
    // The result has the sign of x: fmod(-7, 3) is -1.
    return MathValue::real(std::fmod(x, y));
}

MathValue fnFsum(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("fsum", args, 1, 1);
    // Takes one list instead of separate arguments, unlike sum(), and its items are not flattened
    // further.
    if (!args[0].isSequence())
        typeError(QStringLiteral("'%1' object is not iterable").arg(args[0].typeName()));
    std::vector<double> values;
    values.reserve(args[0].items().size());
    budget.charge(std::int64_t(args[0].items().size()) * 4);
    for (const MathValue &item : args[0].items())
        values.push_back(realArg(item));
    return MathValue::real(exactSum(values));
}

MathValue fnExp(const MathArgs &args, MathBudget &)
{
    checkArgCount("exp", args, 1, 1);
    // The only function here that may overflow from finite input, hence the true that turns
    // infinity into a range error.
    return unaryReal<std::exp, true>(args);
}

MathValue fnLog(const MathArgs &args, MathBudget &)
{
    checkArgCount("log", args, 1, 2);
    const double value = logOf(args[0]);
    if (args.size() == 1)
        return MathValue::real(value);
    const double base = logOf(args[1]);
    // A base of 1 has the logarithm 0 and would divide by zero. Otherwise the quotient changes the
    // base: log(8, 2) is ln 8 / ln 2 = 3.
    if (base == 0.0)
        throwMathError(MathError::ZeroDivision, QStringLiteral("float division by zero"));
    return MathValue::real(value / base);
}

MathValue fnLog10(const MathArgs &args, MathBudget &)
{
    checkArgCount("log10", args, 1, 1);
    // Whole numbers beyond the small range take the route through logOf(), which does not need
    // them to fit a double.
    if (args[0].isNumeric() && args[0].numberValue().isWhole() && !args[0].numberValue().isSmall())
        return MathValue::real(logOf(args[0]) / std::log(10.0));
    const double x = realArg(args[0]);
    if (std::isnan(x))
        return MathValue::real(x);
    if (x <= 0.0)
        domainError();
    return MathValue::real(std::log10(x));
}

MathValue fnSqrt(const MathArgs &args, MathBudget &)
{
    checkArgCount("sqrt", args, 1, 1);
    return unaryReal<std::sqrt, false>(args);
}

MathValue fnHypot(const MathArgs &args, MathBudget &budget)
{
    budget.charge(std::int64_t(args.size()));
    std::vector<double> values;
    double largest = 0.0;
    bool anyNan = false;
    for (const MathValue &arg : args) {
        const double x = std::fabs(realArg(arg));
        // An infinite argument decides the result at once, even after a NaN was seen, so the NaN
        // answer has to wait until the loop is over.
        if (std::isinf(x))
            return MathValue::real(HUGE_VAL);
        anyNan = anyNan || std::isnan(x);
        largest = std::max(largest, x);
        values.push_back(x);
    }
    if (anyNan)
        return MathValue::real(std::nan(""));
    // Also the result for no arguments, and it keeps the scaling below from dividing by zero.
    if (largest == 0.0)
        return MathValue::real(0.0);
    double sum = 0.0;
    // Scaling by the largest value keeps the squares from overflowing. For 3 and 4 the sum is
    // 0.5625 + 1 = 1.5625, its root 1.25, and 4 * 1.25 = 5; 3e200 and 4e200 work the same way,
    // though their squares exceed a double.
    for (double x : values)
        sum += (x / largest) * (x / largest);
    return MathValue::real(largest * std::sqrt(sum));
}

MathValue fnSin(const MathArgs &args, MathBudget &)
{
    checkArgCount("sin", args, 1, 1);
    // Angles are in radians, here and in the other trigonometric functions, so degrees must go
    // through radians() first.
    return unaryReal<std::sin, false>(args);
}

MathValue fnCos(const MathArgs &args, MathBudget &)
{
    checkArgCount("cos", args, 1, 1);
    return unaryReal<std::cos, false>(args);
}

MathValue fnTan(const MathArgs &args, MathBudget &)
{
    checkArgCount("tan", args, 1, 1);
    return unaryReal<std::tan, false>(args);
}

MathValue fnAsin(const MathArgs &args, MathBudget &)
{
    checkArgCount("asin", args, 1, 1);
    // Input outside -1 to 1 gives NaN in the C library, which unaryReal() reports as a domain
    // error.
    return unaryReal<std::asin, false>(args);
}

MathValue fnAcos(const MathArgs &args, MathBudget &)
{
    checkArgCount("acos", args, 1, 1);
    return unaryReal<std::acos, false>(args);
}

MathValue fnAtan(const MathArgs &args, MathBudget &)
{
    checkArgCount("atan", args, 1, 1);
    return unaryReal<std::atan, false>(args);
}

MathValue fnDegrees(const MathArgs &args, MathBudget &)
{
    checkArgCount("degrees", args, 1, 1);
    return MathValue::real(realArg(args[0]) * (180.0 / pi));
}

MathValue fnRadians(const MathArgs &args, MathBudget &)
{
    checkArgCount("radians", args, 1, 1);
    return MathValue::real(realArg(args[0]) * (pi / 180.0));
}

MathValue fnStartsWith(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("startswith", args, 2, 2);
    const QString text = textOf(args[0], budget);
    const QString first = textOf(args[1], budget);
    // An empty beginning matches every text, and the test settles this without relying on how Qt
    // treats null strings. The comparison is case sensitive.
    return MathValue::boolean(first.isEmpty() || text.startsWith(first));
}

MathValue fnEndsWith(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("endswith", args, 2, 2);
    const QString text = textOf(args[0], budget);
    const QString last = textOf(args[1], budget);
    return MathValue::boolean(last.isEmpty() || text.endsWith(last));
}

MathValue fnContains(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("contains", args, 2, 2);
    const QString text = textOf(args[0], budget);
    const QString inner = textOf(args[1], budget);
    budget.charge(text.size());
    return MathValue::boolean(inner.isEmpty() || text.contains(inner));
}

MathValue fnJoin(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("join", args, 1, MathLimits::maxListItems);
    const QString separator = textOf(args[0], budget);
    // The first argument is the separator; only those after it are flattened and joined.
    const MathArgs items = flatItems(MathArgs(args.begin() + 1, args.end()), budget);
    QString result;
    bool first = true;
    for (const MathValue &item : items) {
        const QString text = textOf(item, budget);
        // Empty items are left out together with their separator, so joining "a", "" and "b" with
        // ", " gives "a, b". first is cleared only by an item that was added, so empty items at
        // the start leave no separator behind.
        if (text.isEmpty())
            continue;
        if (!first)
            result += separator;
        result += text;
        first = false;
        budget.charge(text.size() + separator.size());
        // Checked after each item, so the text cannot grow on past the limit through the remaining
        // items.
        if (result.size() > MathLimits::maxTextLength)
            throwMathError(MathError::Limit, QStringLiteral("text too long"));
    }
    return MathValue::text(result);
}

MathValue fnUpper(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("upper", args, 1, 1);
    const QString text = textOf(args[0], budget);
    budget.charge(text.size());
    return MathValue::text(text.toUpper());
}

MathValue fnLower(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("lower", args, 1, 1);
    const QString text = textOf(args[0], budget);
    budget.charge(text.size());
    return MathValue::text(text.toLower());
}

MathValue fnReplace(const MathArgs &args, MathBudget &budget)
{
    checkArgCount("replace", args, 3, 3);
    const QString text = textOf(args[0], budget);
    const QString before = textOf(args[1], budget);
    const QString after = textOf(args[2], budget);
    // an empty old text stands between every two characters and at both ends
    const std::int64_t count = before.isEmpty() ? text.size() + 1 : text.count(before);
    // The length is worked out before anything is built, so a short call cannot first create a
    // huge text. Replacing "" by "-" in "ab" has 3 places, so 2 + 3 * 1 = 5, the length of
    // "-a-b-".
    const std::int64_t length = text.size() + count * (after.size() - before.size());
    if (length > MathLimits::maxTextLength)
        throwMathError(MathError::Limit, QStringLiteral("text too long"));
    budget.charge(text.size() + length);
    if (!before.isEmpty()) {
        // replace() changes the string it is called on, so it works on a copy of the constant
        // text.
        QString result = text;
        return MathValue::text(result.replace(before, after));
    }
    // Starts with one replacement and adds another after each unit, which makes text.size() + 1 of
    // them, as counted above. An empty text gives just the replacement.
    QString result = after;
    for (QChar ch : text) {
        result += ch;
        result += after;
    }
    return MathValue::text(result);
}

// Pairs each name an equation can use with its function. A function written above can be called
// only when it is listed here.
const MathFunction functions[] = {
    {"abs", fnAbs},
    {"float", fnFloat},
    {"int", fnInt},
    {"len", fnLen},
    {"round", fnRound},
    {"pow", fnPow},
    {"sum", fnSum},
    {"max", fnMax},
    {"min", fnMin},
    {"mean", fnMean},
    {"ceil", fnCeil},
    {"floor", fnFloor},
    {"trunc", fnTrunc},
    {"fabs", fnFabs},
    {"factorial", fnFactorial},
    {"fmod", fnFmod},
    {"fsum", fnFsum},
    {"exp", fnExp},
    {"log", fnLog},
    {"log10", fnLog10},
    {"sqrt", fnSqrt},
    {"hypot", fnHypot},
    {"sin", fnSin},
    {"cos", fnCos},
    {"tan", fnTan},
    {"asin", fnAsin},
    {"acos", fnAcos},
    {"atan", fnAtan},
    {"degrees", fnDegrees},
    {"radians", fnRadians},
    {"startswith", fnStartsWith},
    {"endswith", fnEndsWith},
    {"contains", fnContains},
    {"join", fnJoin},
    {"upper", fnUpper},
    {"lower", fnLower},
    {"replace", fnReplace},
};

} // namespace

// Compares names exactly, including case, and gives a null pointer for an unknown one. The
// returned entry belongs to the constant table, so it stays valid for the whole run and must not
// be deleted.
const MathFunction *findMathFunction(const QString &name)
{
    for (const MathFunction &function : functions) {
        if (name == QLatin1String(function.name))
            return &function;
    }
    return nullptr;
}

// Arithmetic and comparison of equation values. Kinds mix as in common
// scripting languages: true/false count as 1 and 0, whole op whole stays
// whole except for "/", a floating operand makes the result floating.
#include <cmath>
#include <limits>

#include "formats/math/mathvalue.h"

namespace {

// Marked noreturn so that callers such as binary() and order() may end in a type error without a
// return statement after it.
[[noreturn]] void typeError(const QString &message)
{
    throwMathError(MathError::Type, message);
}

// The text goes into error messages only. Sub and Neg share "-" and Add and Pos share "+", so the
// symbol alone does not identify the op.
const char *opSymbol(MathOp op)
{
    switch (op) {
    case MathOp::Add:
        return "+";
    case MathOp::Sub:
        return "-";
    case MathOp::Mul:
        return "*";
    case MathOp::Div:
        return "/";
    case MathOp::FloorDiv:
        return "//";
    case MathOp::Mod:
        return "%";
    case MathOp::Pow:
        return "**";
    case MathOp::Neg:
        return "-";
    case MathOp::Pos:
        return "+";
    case MathOp::Invert:
        return "~";
    case MathOp::Lt:
        return "<";
    case MathOp::Le:
        return "<=";
    case MathOp::Gt:
        return ">";
    case MathOp::Ge:
        return ">=";
    case MathOp::Eq:
        return "==";
    case MathOp::Ne:
        return "!=";
    case MathOp::In:
        return "in";
    case MathOp::NotIn:
        return "not in";
    case MathOp::Is:
        return "is";
    case MathOp::IsNot:
        return "is not";
    }
    return "?";
}

// Last resort of binary(), reached once no rule fits the two operand kinds. The operands are named
// in source order, so the message must be built from a and b before any swapping.
[[noreturn]] void unsupported(MathOp op, const MathValue &a, const MathValue &b)
{
    typeError(QStringLiteral("unsupported operand type(s) for %1: '%2' and '%3'")
                  .arg(QLatin1String(opSymbol(op)), a.typeName(), b.typeName()));
}

// Whole numbers up to 2^53 convert to doubles without rounding.
bool exactInDouble(std::int64_t value)
{
    return value >= -(1LL << 53) && value <= (1LL << 53);
}

// Length of the magnitude in bits; the sign does not count. Zero needs its own case because
// mpz_sizeinbase reports 1 for it. Examples: 0 gives 0, 7 gives 3, -8 gives 4.
std::size_t bitsOf(const mpz_class &value)
{
    return sgn(value) == 0 ? 0 : mpz_sizeinbase(value.get_mpz_t(), 2);
}

// Size in GMP machine words, the unit in which work on big numbers is charged to the budget.
std::int64_t limbsOf(const mpz_class &value)
{
    return std::int64_t(mpz_size(value.get_mpz_t()));
}

// Charges for the size of the result on top of what the caller charged for the operands, so large
// results use up the budget even when they are cheap to compute.
MathValue wholeResult(const mpz_class &value, MathBudget &budget)
{
    budget.charge(limbsOf(value));
    return MathValue::whole(value);
}

// Floor division and modulo of doubles, with the result signs of whole numbers.
std::pair<double, double> realDivMod(double x, double y)
{
    // fmod gives the remainder the sign of x, while floor division needs the sign of y. For -7 and
    // 2, mod is -1 and div is -3; the signs differ, so mod becomes 1 and div becomes -4, and -4 *
    // 2 + 1 is -7 again.
    double mod = std::fmod(x, y);
    double div = (x - mod) / y;
    if (mod != 0.0) {
        if ((y < 0) != (mod < 0)) {
            mod += y;
            div -= 1.0;
        }
    } else {
        // An exact division still yields a signed zero, which takes the sign of the divisor:
        // fmod(-4, 2) is -0.0 and becomes 0.0.
        mod = std::copysign(0.0, y);
    }
    double floorDiv = 0.0;
    if (div != 0.0) {
        floorDiv = std::floor(div);
        // div should be whole by now, but rounding in the division may leave it just below the
        // true value, and floor would then be one too low. A gap above 0.5 reveals that case.
        if (div - floorDiv > 0.5)
            floorDiv += 1.0;
    } else {
        // A zero quotient keeps the sign that x / y would have, so -0.0 divided by 2 gives -0.0.
        floorDiv = std::copysign(0.0, x / y);
    }
    return {floorDiv, mod};
}

// Power with the failures turned into errors before or after std::pow, which would otherwise
// report them as infinity or NaN. wholePower() also comes here for negative exponents.
double realPower(double x, double y)
{
    if (x == 0.0 && y < 0.0)
        throwMathError(MathError::ZeroDivision,
                       QStringLiteral("0.0 cannot be raised to a negative power"));
    // Such a power has no real result. y != floor(y) detects the fraction: -8 to the power 0.5 is
    // refused, -8 to the power 3.0 goes through. Infinite operands are left to std::pow.
    if (x < 0.0 && std::isfinite(x) && std::isfinite(y) && y != std::floor(y))
        throwMathError(MathError::Value,
                       QStringLiteral("negative number cannot be raised to a fractional power"));
    const double result = std::pow(x, y);
    // An infinite result counts as overflow only if both operands were finite; infinity raised to
    // 2 is rightly infinity.
    if (std::isinf(result) && std::isfinite(x) && std::isfinite(y))
        throwMathError(MathError::Overflow, QStringLiteral("Numerical result out of range"));
    return result;
}

// Division, floor division and modulo test for a zero divisor themselves, since floating-point
// hardware would return infinity or NaN instead of failing. Sums, products and quotients get no
// range check here, unlike powers.
MathValue realArithmetic(MathOp op, double x, double y)
{
    switch (op) {
    case MathOp::Add:
        return MathValue::real(x + y);
    case MathOp::Sub:
        return MathValue::real(x - y);
    case MathOp::Mul:
        return MathValue::real(x * y);
    case MathOp::Div:
        if (y == 0.0)
            throwMathError(MathError::ZeroDivision, QStringLiteral("float division by zero"));
        return MathValue::real(x / y);
    case MathOp::FloorDiv:
        if (y == 0.0)
            throwMathError(MathError::ZeroDivision, QStringLiteral("float floor division by zero"));
        return MathValue::real(realDivMod(x, y).first);
    case MathOp::Mod:
        if (y == 0.0)
            throwMathError(MathError::ZeroDivision, QStringLiteral("float modulo"));
        return MathValue::real(realDivMod(x, y).second);
    // Every op not listed above is computed as a power, so callers must pass binary arithmetic ops
    // only.
    default:
        return MathValue::real(realPower(x, y));
    }
}

// Exact quotient of two whole numbers as a double.
double wholeTrueDivide(const mpz_class &a, const mpz_class &b)
{
    if (sgn(b) == 0)
        throwMathError(MathError::ZeroDivision, QStringLiteral("division by zero"));
    // Both operands fit a double's 53-bit mantissa without loss, so the division is the only step
    // that rounds.
    if (bitsOf(a) <= 53 && bitsOf(b) <= 53)
        return a.get_d() / b.get_d();
    // Larger operands may not fit a double although their quotient does: 10^400 / 10^399 is near
    // 10. The division therefore runs in GMP floating point with at least 128 bits, and only the
    // quotient is converted.
    mpf_class quotient(0, 128);
    mpf_div(quotient.get_mpf_t(), mpf_class(a, 128).get_mpf_t(), mpf_class(b, 128).get_mpf_t());
    long exponent = 0;
    const double mantissa = mpf_get_d_2exp(&exponent, quotient.get_mpf_t());
    // The mantissa's magnitude lies in [0.5, 1), so an exponent of 1024 still means a value below
    // 2^1024, which a double can hold; 1025 does not fit.
    if (exponent > 1024)
        throwMathError(MathError::Overflow,
                       QStringLiteral("integer division result too large for a float"));
    // The lower clamp keeps the exponent within int. Anything near 2^-2000 is far below the
    // smallest double, so ldexp gives zero there just as it would for the unclamped exponent.
    return std::ldexp(mantissa, int(std::max(exponent, -2000L)));
}

// Two stages: 64-bit arithmetic when both operands are small, then GMP. A break in the first
// switch means that the short way cannot deliver the result, and the same op starts again below
// with the untouched operands. Pow does not belong here; binary() sends it to wholePower().
MathValue wholeArithmetic(MathOp op, const GenNumber &a, const GenNumber &b, MathBudget &budget)
{
    if (a.isSmall() && b.isSmall()) {
        const std::int64_t x = a.small();
        const std::int64_t y = b.small();
        std::int64_t result = 0;
        switch (op) {
        case MathOp::Add:
            if (!__builtin_add_overflow(x, y, &result))
                return MathValue::whole(result);
            break;
        case MathOp::Sub:
            if (!__builtin_sub_overflow(x, y, &result))
                return MathValue::whole(result);
            break;
        case MathOp::Mul:
            if (!__builtin_mul_overflow(x, y, &result))
                return MathValue::whole(result);
            break;
        case MathOp::Div:
            if (y == 0)
                throwMathError(MathError::ZeroDivision, QStringLiteral("division by zero"));
            // Beyond 2^53 the conversion to double could round an operand before the division, so
            // 2^53 + 1 takes the GMP route.
            if (exactInDouble(x) && exactInDouble(y))
                return MathValue::real(double(x) / double(y));
            break;
        case MathOp::FloorDiv:
        case MathOp::Mod:
            if (y == 0)
                throwMathError(MathError::ZeroDivision,
                               QStringLiteral("integer division or modulo by zero"));
            // The lowest 64-bit value divided by -1 does not fit 64 bits, and in C++ both / and %
            // are undefined for that pair. The remainder by -1 is zero for every x; the quotient
            // is left to GMP.
            if (y == -1) {
                if (op == MathOp::Mod)
                    return MathValue::whole(std::int64_t(0));
                break; // the negation may overflow
            }
            {
                std::int64_t quotient = x / y;
                std::int64_t remainder = x % y;
                // C++ division truncates toward zero, so a remainder whose sign differs from the
                // divisor's needs one step down. For -7 and 2, quotient -3 and remainder -1 become
                // -4 and 1. A zero remainder means the quotient is already exact.
                if (remainder != 0 && ((remainder < 0) != (y < 0))) {
                    --quotient;
                    remainder += y;
                }
                return MathValue::whole(op == MathOp::Mod ? remainder : quotient);
            }
        default:
            break;
        }
    }
    const mpz_class x = a.whole();
    const mpz_class y = b.whole();
    // Charged before the work starts, so that an exhausted budget can stop the operation rather
    // than merely record it.
    budget.charge(limbsOf(x) + limbsOf(y));
    switch (op) {
    case MathOp::Add:
        return wholeResult(x + y, budget);
    case MathOp::Sub:
        return wholeResult(x - y, budget);
    case MathOp::Mul:
        // A product of non-zero numbers has as many bits as both factors together, or one fewer: 4
        // * 4 = 16 has 5 bits, 7 * 7 = 49 has 6. The extra 1 in the limit means that only products
        // certain to be too long are refused, and this happens before they are computed.
        if (bitsOf(x) + bitsOf(y) > MathLimits::maxWholeBits + 1)
            throwMathError(MathError::Limit, QStringLiteral("whole number too large"));
        // Multiplication and division cost grows with the product of the operand lengths. The
        // integer division by 16 makes this part free for short operands: 3 by 5 limbs adds 0, 8
        // by 8 adds 4.
        budget.charge(limbsOf(x) * limbsOf(y) / 16);
        return wholeResult(x * y, budget);
    case MathOp::Div:
        return MathValue::real(wholeTrueDivide(x, y));
    case MathOp::FloorDiv:
    case MathOp::Mod: {
        if (sgn(y) == 0)
            throwMathError(MathError::ZeroDivision,
                           QStringLiteral("integer division or modulo by zero"));
        budget.charge(limbsOf(x) * limbsOf(y) / 16);
        mpz_class result;
        // The fdiv functions round toward minus infinity, which matches the sign correction in the
        // 64-bit branch. The truncating tdiv variants would make results depend on operand size.
        if (op == MathOp::FloorDiv)
            mpz_fdiv_q(result.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
        else
            mpz_fdiv_r(result.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
        return wholeResult(result, budget);
    }
    default:
        break;
    }
    return MathValue();
}

// A negative exponent gives a floating result, any other a whole one. The size of a whole result
// is estimated before it is computed, because a short equation can ask for an enormous number.
MathValue wholePower(const GenNumber &a, const GenNumber &b, MathBudget &budget)
{
    const mpz_class base = a.whole();
    const mpz_class exponent = b.whole();
    if (sgn(exponent) < 0) {
        if (sgn(base) == 0)
            throwMathError(MathError::ZeroDivision,
                           QStringLiteral("0.0 cannot be raised to a negative power"));
        // toReal() raises an overflow error if either operand is too large for a double, even
        // where the power itself would be close to zero.
        return MathValue::real(realPower(MathOps::toReal(MathValue::number(a)),
                                         MathOps::toReal(MathValue::number(b))));
    }
    // Bases 0, 1 and -1 must be settled before the size check: their powers stay tiny for any
    // exponent, and the check would refuse exponents longer than 32 bits. 0 to the power 0 is 1.
    if (base == 0)
        return MathValue::whole(std::int64_t(sgn(exponent) == 0 ? 1 : 0));
    if (base == 1)
        return MathValue::whole(std::int64_t(1));
    // Only the parity of the exponent matters, so it may be of any length.
    if (base == -1)
        return MathValue::whole(std::int64_t(mpz_odd_p(exponent.get_mpz_t()) ? -1 : 1));
    // |base| >= 2, so the result has at least as many bits as the exponent says
    if (bitsOf(exponent) > 32 || (bitsOf(base) - 1) * exponent.get_ui() > MathLimits::maxWholeBits)
        throwMathError(MathError::Limit, QStringLiteral("whole number too large"));
    const unsigned long power = exponent.get_ui();
    // Upper estimate of the result's length. For 10 to the power 100, the base has 4 bits, so 400
    // / 64 + 1 gives 7 limbs and the charge is 49 / 16 + 7 = 10.
    const std::int64_t resultLimbs = std::int64_t(bitsOf(base) * power / 64 + 1);
    budget.charge(resultLimbs * resultLimbs / 16 + resultLimbs);
    mpz_class result;
    mpz_pow_ui(result.get_mpz_t(), base.get_mpz_t(), power);
    return wholeResult(result, budget);
}

// Handles text, list and tuple; the caller guarantees that sequence is one of these and that count
// is whole or true/false. Counts of zero or below give an empty value of the same kind. Length
// limits are tested before anything is allocated.
MathValue repeat(const MathValue &sequence, const MathValue &count, MathBudget &budget)
{
    const GenNumber times = count.numberValue();
    // Tested ahead of the limits, so a hugely negative count yields an empty result instead of an
    // error. After this test, a negative value of small can only mean a count beyond 64 bits.
    const bool none = times.isNegative() || times.isZero();
    // counts beyond 64 bits are too large for any text or list
    const std::int64_t small = times.isSmall() ? times.small() : -1;
    if (sequence.kind() == MathValue::Kind::Text) {
        const QString &text = sequence.textValue();
        if (none || text.isEmpty())
            return MathValue::text(QString());
        // Dividing the limit avoids the overflow that small * text.size() could cause. The empty
        // text has returned already, so the divisor is not zero.
        if (small < 0 || small > MathLimits::maxTextLength / text.size())
            throwMathError(MathError::Limit, QStringLiteral("text too long"));
        budget.charge(small * text.size());
        return MathValue::text(text.repeated(int(small)));
    }
    const MathValue::Items &items = sequence.items();
    MathValue::Items result;
    if (!none && !items.empty()) {
        // Same division trick as for text; the check for an empty list above keeps the divisor
        // from being zero.
        if (small < 0 || std::uint64_t(small) > MathLimits::maxListItems / items.size())
            throwMathError(MathError::Limit, QStringLiteral("list too long"));
        budget.charge(small * std::int64_t(items.size()));
        result.reserve(items.size() * std::size_t(small));
        for (std::int64_t i = 0; i < small; ++i)
            result.insert(result.end(), items.begin(), items.end());
    }
    return sequence.kind() == MathValue::Kind::List ? MathValue::list(std::move(result))
                                                    : MathValue::tuple(std::move(result));
}

// Code point order: UTF-16 units alone would put characters beyond the basic
// plane before those from U+E000 on.
int compareTexts(const QString &a, const QString &b)
{
    const int length = std::min(a.size(), b.size());
    for (int i = 0; i < length; ++i) {
        ushort unitA = a.at(i).unicode();
        ushort unitB = b.at(i).unicode();
        if (unitA == unitB)
            continue;
        // Surrogates (D800 to DFFF) stand for characters beyond U+FFFF and must sort last, so they
        // move up to F800 to FFFF while E000 to FFFF move down to D800 to F7FF. U+FFFD against the
        // surrogate D83D becomes F7FD against F83D and sorts first. If one unit is below D800,
        // plain order is already right.
        if (unitA >= 0xD800 && unitB >= 0xD800) {
            unitA = unitA >= 0xE000 ? ushort(unitA - 0x800) : ushort(unitA + 0x2000);
            unitB = unitB >= 0xE000 ? ushort(unitB - 0x800) : ushort(unitB + 0x2000);
        }
        return unitA < unitB ? -1 : 1;
    }
    // With no difference in the common part, the shorter text comes first, as "ab" before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Returns -1, 0 or 1, or no value if a NaN is involved. Callers must treat the missing value as
// neither equal nor ordered.
std::optional<int> compareNumbers(const GenNumber &a, const GenNumber &b)
{
    const auto threeWay = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.isSmall() && b.isSmall())
        return threeWay(a.small(), b.small());
    if (a.isWhole() && b.isWhole())
        return threeWay(cmp(a.whole(), b.whole()), 0);
    if (!a.isWhole() && !b.isWhole()) {
        if (std::isnan(a.real()) || std::isnan(b.real()))
            return std::nullopt;
        return threeWay(a.real(), b.real());
    }
    const bool realFirst = !a.isWhole();
    const double real = realFirst ? a.real() : b.real();
    const GenNumber &whole = realFirst ? b : a;
    // Must come before mpz_cmp_d, which accepts infinities but has no defined result for NaN.
    if (std::isnan(real))
        return std::nullopt;
    int order = 0; // whole against real
    // Whole numbers outside the exact range are compared by GMP without conversion. Converted to a
    // double, 2^53 + 1 would round to 2^53 and wrongly equal the real 2^53.
    if (whole.isSmall() && exactInDouble(whole.small()))
        order = threeWay(double(whole.small()), real);
    else
        order = threeWay(mpz_cmp_d(whole.whole().get_mpz_t(), real), 0);
    // order was worked out as whole against real, so the sign flips when the real was the left
    // operand.
    return realFirst ? -order : order;
}

// Stricter than equals(): kinds must match, so true is not identical to 1, and whole 1 is not
// identical to 1.0. A NaN is not identical to itself, since the number case ends in equals().
bool identical(const MathValue &a, const MathValue &b, MathBudget &budget)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case MathValue::Kind::None:
        return true;
    case MathValue::Kind::Bool:
        return a.boolValue() == b.boolValue();
    case MathValue::Kind::Number:
        return a.rawNumber().isWhole() == b.rawNumber().isWhole() && MathOps::equals(a, b, budget);
    case MathValue::Kind::Text:
        return a.textValue() == b.textValue();
    default:
        // Sequences match by the address of their item storage; equal contents alone are not
        // enough.
        return &a.items() == &b.items();
    }
}

// For text this searches for a substring, so "bc" is in "abcd", and a non-text item is a type
// error. For lists and tuples it compares whole elements through equals(), which charges the
// budget per element, and stops at the first match.
bool contains(const MathValue &container, const MathValue &item, MathBudget &budget)
{
    if (container.kind() == MathValue::Kind::Text) {
        if (item.kind() != MathValue::Kind::Text)
            typeError(QStringLiteral("'in <string>' requires string as left operand, not %1")
                          .arg(item.typeName()));
        budget.charge(container.textValue().size());
        return container.textValue().contains(item.textValue());
    }
    if (!container.isSequence())
        typeError(
            QStringLiteral("argument of type '%1' is not iterable").arg(container.typeName()));
    for (const MathValue &element : container.items()) {
        if (MathOps::equals(element, item, budget))
            return true;
    }
    return false;
}

} // namespace

namespace MathOps {

void checkWholeSize(const mpz_class &value)
{
    if (bitsOf(value) > MathLimits::maxWholeBits)
        throwMathError(MathError::Limit, QStringLiteral("whole number too large"));
}

// context, if given, starts the type error message, so that the user sees which operand or
// function was meant. Whole numbers outside the range of a double raise an overflow error rather
// than turn into infinity.
double toReal(const MathValue &value, const char *context)
{
    if (value.kind() == MathValue::Kind::Bool)
        return value.boolValue() ? 1.0 : 0.0;
    if (value.kind() != MathValue::Kind::Number) {
        if (context)
            typeError(QStringLiteral("%1 must be real number, not %2")
                          .arg(QLatin1String(context), value.typeName()));
        typeError(QStringLiteral("must be real number, not %1").arg(value.typeName()));
    }
    const std::optional<double> real = value.rawNumber().toDouble();
    if (!real)
        throwMathError(MathError::Overflow, QStringLiteral("int too large to convert to float"));
    return *real;
}

// Numeric pairs are settled first, with true/false among them, so true + true is the whole number
// 2. Then come joining with "+" and repetition with "*"; whatever is left is a type error.
MathValue binary(MathOp op, const MathValue &a, const MathValue &b, MathBudget &budget)
{
    budget.charge(1);
    if (a.isNumeric() && b.isNumeric()) {
        const GenNumber x = a.numberValue();
        const GenNumber y = b.numberValue();
        if (x.isWhole() && y.isWhole()) {
            if (op == MathOp::Pow)
                return wholePower(x, y, budget);
            return wholeArithmetic(op, x, y, budget);
        }
        // One floating operand is enough to get here. toReal() converts the other and may raise an
        // overflow error if it is a very long whole number.
        return realArithmetic(op, toReal(a), toReal(b));
    }
    if (op == MathOp::Add) {
        if (a.kind() == MathValue::Kind::Text && b.kind() == MathValue::Kind::Text) {
            if (a.textValue().size() + b.textValue().size() > MathLimits::maxTextLength)
                throwMathError(MathError::Limit, QStringLiteral("text too long"));
            budget.charge(a.textValue().size() + b.textValue().size());
            return MathValue::text(a.textValue() + b.textValue());
        }
        // Kinds must match exactly: a list and a tuple do not join and end in the error below.
        if (a.isSequence() && a.kind() == b.kind()) {
            if (a.items().size() + b.items().size() > MathLimits::maxListItems)
                throwMathError(MathError::Limit, QStringLiteral("list too long"));
            budget.charge(std::int64_t(a.items().size() + b.items().size()));
            MathValue::Items joined = a.items();
            joined.insert(joined.end(), b.items().begin(), b.items().end());
            return a.kind() == MathValue::Kind::List ? MathValue::list(std::move(joined))
                                                     : MathValue::tuple(std::move(joined));
        }
        // Applies only if the left operand is a text or sequence; 1 + "a" goes on to the general
        // message of unsupported().
        if (a.kind() == MathValue::Kind::Text || a.isSequence())
            typeError(QStringLiteral("can only concatenate %1 (not \"%2\") to %1")
                          .arg(a.typeName(), b.typeName()));
    }
    if (op == MathOp::Mul) {
        const bool textOrList = a.kind() == MathValue::Kind::Text || a.isSequence();
        // Repetition works in both orders, "ab" * 3 as well as 3 * "ab". If both operands are
        // sequences, the left one is repeated and the right one fails as a count.
        const MathValue &sequence = textOrList ? a : b;
        const MathValue &count = textOrList ? b : a;
        if (sequence.kind() == MathValue::Kind::Text || sequence.isSequence()) {
            if (count.isWholeNumeric())
                return repeat(sequence, count, budget);
            typeError(QStringLiteral("can't multiply sequence by non-int of type '%1'")
                          .arg(count.typeName()));
        }
    }
    unsupported(op, a, b);
}

MathValue unary(MathOp op, const MathValue &a, MathBudget &budget)
{
    budget.charge(1);
    // true/false pass as 1 and 0, so minus true is -1.
    if (!a.isNumeric())
        typeError(QStringLiteral("bad operand type for unary %1: '%2'")
                      .arg(QLatin1String(opSymbol(op)), a.typeName()));
    const GenNumber number = a.numberValue();
    if (!number.isWhole()) {
        if (op == MathOp::Invert)
            typeError(QStringLiteral("bad operand type for unary ~: 'float'"));
        return MathValue::real(op == MathOp::Neg ? -number.real() : number.real());
    }
    if (op == MathOp::Pos)
        return MathValue::number(number);
    // Negating the lowest 64-bit value would overflow, so it goes to GMP, as does the value next
    // to it. Invert is -x - 1, which turns 5 into -6.
    if (number.isSmall() && number.small() > std::numeric_limits<std::int64_t>::min() + 1)
        return MathValue::whole(op == MathOp::Neg ? -number.small() : -number.small() - 1);
    const mpz_class value = number.whole();
    return wholeResult(op == MathOp::Neg ? mpz_class(-value) : mpz_class(-value - 1), budget);
}

// Numbers and true/false compare by value across kinds, so 1, 1.0 and true are equal. Other
// differing kinds are unequal without an error, unlike in order(). Every nested element costs
// budget through the recursive call.
bool equals(const MathValue &a, const MathValue &b, MathBudget &budget)
{
    budget.charge(1);
    if (a.isNumeric() && b.isNumeric()) {
        const std::optional<int> result = compareNumbers(a.numberValue(), b.numberValue());
        // A missing result means NaN, which equals nothing; a list that holds a NaN is therefore
        // not equal even to itself.
        return result && *result == 0;
    }
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case MathValue::Kind::None:
        return true;
    case MathValue::Kind::Text:
        // Comparing characters is cheap, so eight of them count as one unit; contains() charges
        // the full length for its search.
        budget.charge(a.textValue().size() / 8);
        return a.textValue() == b.textValue();
    case MathValue::Kind::List:
    case MathValue::Kind::Tuple: {
        const MathValue::Items &x = a.items();
        const MathValue::Items &y = b.items();
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!equals(x[i], y[i], budget))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// Result as in compareNumbers(), with no value for NaN. Kinds that have no order, such as none or
// a list against a tuple, are a type error; opText serves only that message.
std::optional<int>
order(const MathValue &a, const MathValue &b, const char *opText, MathBudget &budget)
{
    budget.charge(1);
    if (a.isNumeric() && b.isNumeric())
        return compareNumbers(a.numberValue(), b.numberValue());
    if (a.kind() == MathValue::Kind::Text && b.kind() == MathValue::Kind::Text) {
        budget.charge(std::min(a.textValue().size(), b.textValue().size()) / 8);
        return compareTexts(a.textValue(), b.textValue());
    }
    if (a.isSequence() && a.kind() == b.kind()) {
        const MathValue::Items &x = a.items();
        const MathValue::Items &y = b.items();
        const std::size_t common = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < common; ++i) {
            // The first unequal pair decides and later elements are not looked at: [1, 2, 9]
            // against [1, 3] gives -1 because 2 < 3. Elements that cannot be ordered cause an
            // error only if they are that pair.
            if (!equals(x[i], y[i], budget))
                return order(x[i], y[i], opText, budget);
        }
        return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    }
    typeError(QStringLiteral("'%1' not supported between instances of '%2' and '%3'")
                  .arg(QLatin1String(opText), a.typeName(), b.typeName()));
}

// Equality, membership and identity are answered directly; the four order relations share one call
// of order() and differ in how they read its sign.
bool compare(MathOp op, const MathValue &a, const MathValue &b, MathBudget &budget)
{
    switch (op) {
    case MathOp::Eq:
        return equals(a, b, budget);
    case MathOp::Ne:
        return !equals(a, b, budget);
    case MathOp::In:
        // The operands swap here: in "a in b" the container is on the right.
        return contains(b, a, budget);
    case MathOp::NotIn:
        return !contains(b, a, budget);
    case MathOp::Is:
        return identical(a, b, budget);
    case MathOp::IsNot:
        return !identical(a, b, budget);
    default:
        break;
    }
    const std::optional<int> result = order(a, b, opSymbol(op), budget);
    // With a NaN, all four order relations are false, while "!=" above is true.
    if (!result)
        return false;
    switch (op) {
    case MathOp::Lt:
        return *result < 0;
    case MathOp::Le:
        return *result <= 0;
    case MathOp::Gt:
        return *result > 0;
    default:
        return *result >= 0;
    }
}

} // namespace MathOps

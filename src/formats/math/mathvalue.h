#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "formats/gennumber.h"

// Equations come from document files, so every evaluation is bounded. The
// limits are far beyond any useful equation and keep one evaluation within
// about a second and a few hundred megabytes:
// - whole numbers may grow to 100,000 bits (about 30,000 digits) through
//   "*", "**", pow and factorial (whose argument may be at most 5,000);
// - a text may hold 1,000,000 characters and a list 1,000,000 items;
// - parentheses, brackets and calls nest at least 100 deep, unary signs
//   chain about 300 deep;
// - an equation text, or a text read as an expression, may be 1,000,000
//   characters long;
// - one evaluation does at most 10,000,000 units of work, a unit being about
//   one value or character made, compared or copied, or one 64-bit limb of
//   whole-number arithmetic.
namespace MathLimits {
inline constexpr std::size_t maxWholeBits = 100000;
inline constexpr long maxFactorial = 5000;
inline constexpr int maxTextLength = 1000000;
inline constexpr std::size_t maxListItems = 1000000;
inline constexpr int maxNesting = 100;
inline constexpr int maxSourceLength = 1000000;
inline constexpr std::int64_t workBudget = 10000000;
} // namespace MathLimits

// An evaluation error; it never leaves the equation code.
struct MathError
{
    enum Kind { Syntax, Name, Type, ZeroDivision, Value, Overflow, Limit };
    Kind kind;
    QString message;
};

[[noreturn]] void throwMathError(MathError::Kind kind, const QString &message);

// The work left for one evaluation.
class MathBudget
{
public:
    explicit MathBudget(std::int64_t units = MathLimits::workBudget)
        : m_remaining(units)
    {}
    void charge(std::int64_t units);

private:
    std::int64_t m_remaining;
};

// One value of the equation language: None, true/false, a number (whole of any
// size, or floating), a text, a list or a tuple. Lists are shared, never changed.
class MathValue
{
public:
    enum class Kind : std::uint8_t { None, Bool, Number, Text, List, Tuple };
    using Items = std::vector<MathValue>;

    MathValue() = default;
    static MathValue boolean(bool value);
    static MathValue number(const GenNumber &value);
    static MathValue whole(std::int64_t value) { return number(GenNumber(value)); }
    static MathValue whole(const mpz_class &value);
    static MathValue real(double value) { return number(GenNumber(value)); }
    static MathValue text(const QString &value);
    static MathValue list(Items items);
    static MathValue tuple(Items items);

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::None; }
    bool isNumeric() const { return m_kind == Kind::Bool || m_kind == Kind::Number; }
    // Whole numbers and true/false, which count as 1 and 0.
    bool isWholeNumeric() const;
    bool isSequence() const { return m_kind == Kind::List || m_kind == Kind::Tuple; }
    bool boolValue() const { return m_bool; }
    // The number, true/false read as 1 and 0.
    GenNumber numberValue() const;
    const GenNumber &rawNumber() const { return m_number; }
    const QString &textValue() const { return m_text; }
    const Items &items() const;

    // The name of the value's kind in messages: int, float, str, bool, NoneType, list, tuple.
    QString typeName() const;
    bool truth() const;
    // The text that reads back as this value in an equation.
    QString literal(MathBudget &budget) const;
    // The plain text form: texts as they are, everything else as its literal.
    QString plainText(MathBudget &budget) const;

private:
    Kind m_kind = Kind::None;
    bool m_bool = false;
    GenNumber m_number;
    QString m_text;
    std::shared_ptr<const Items> m_items;
};

// The operators, in the evaluation's terms.
enum class MathOp : std::uint8_t {
    Add,
    Sub,
    Mul,
    Div,
    FloorDiv,
    Mod,
    Pow,
    Neg,
    Pos,
    Invert,
    Lt,
    Le,
    Gt,
    Ge,
    Eq,
    Ne,
    In,
    NotIn,
    Is,
    IsNot,
};

namespace MathOps {

MathValue binary(MathOp op, const MathValue &a, const MathValue &b, MathBudget &budget);
MathValue unary(MathOp op, const MathValue &a, MathBudget &budget);
bool compare(MathOp op, const MathValue &a, const MathValue &b, MathBudget &budget);
bool equals(const MathValue &a, const MathValue &b, MathBudget &budget);
// Order of two values: negative, zero or positive, none when unordered (nan);
// values that cannot be ordered raise a type error naming the operator.
std::optional<int>
order(const MathValue &a, const MathValue &b, const char *opText, MathBudget &budget);
// The value as a double; refuses what is no number, and whole numbers too large.
double toReal(const MathValue &value, const char *context = nullptr);
// Checks a whole number's size against the limit.
void checkWholeSize(const mpz_class &value);

} // namespace MathOps

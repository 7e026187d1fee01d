/*
 * Builds the values that equations work with and writes them back as text. Size limits are applied
 * where a value is made: text() and list() refuse input over the limit, tuple() goes through
 * list(), and whole() for big numbers asks MathOps first. Writing goes through appendLiteral(),
 * which pays for its work from the caller's MathBudget. A broken limit and a spent budget both end
 * in a thrown MathError.
 */
#include "formats/math/mathvalue.h"

#include <cmath>

void throwMathError(MathError::Kind kind, const QString &message)
{
    throw MathError{kind, message};
}

// Spending exactly what is left is allowed: with 5 units left a charge of 5 passes and the next
// charge of 1 throws.
void MathBudget::charge(std::int64_t units)
{
    m_remaining -= units;
    if (m_remaining < 0)
        throwMathError(MathError::Limit, QStringLiteral("equation needs too much work"));
}

MathValue MathValue::boolean(bool value)
{
    MathValue result;
    result.m_kind = Kind::Bool;
    result.m_bool = value;
    return result;
}

MathValue MathValue::number(const GenNumber &value)
{
    MathValue result;
    result.m_kind = Kind::Number;
    result.m_number = value;
    return result;
}

MathValue MathValue::whole(const mpz_class &value)
{
    MathOps::checkWholeSize(value);
    return number(GenNumber(value));
}

MathValue MathValue::text(const QString &value)
{
    if (value.size() > MathLimits::maxTextLength)
        throwMathError(MathError::Limit, QStringLiteral("text too long"));
    MathValue result;
    result.m_kind = Kind::Text;
    result.m_text = value;
    return result;
}

// The items sit behind a shared pointer to const, so copying the value copies the pointer and not
// the items.
MathValue MathValue::list(Items items)
{
    if (items.size() > MathLimits::maxListItems)
        throwMathError(MathError::Limit, QStringLiteral("list too long"));
    MathValue result;
    result.m_kind = Kind::List;
    result.m_items = std::make_shared<const Items>(std::move(items));
    return result;
}

MathValue MathValue::tuple(Items items)
{
    MathValue result = list(std::move(items));
    result.m_kind = Kind::Tuple;
    return result;
}

bool MathValue::isWholeNumeric() const
{
    return m_kind == Kind::Bool || (m_kind == Kind::Number && m_number.isWhole());
}

// Meaningful only when isNumeric() holds: for a text or a list this is just the untouched default
// number.
GenNumber MathValue::numberValue() const
{
    if (m_kind == Kind::Bool)
        return GenNumber(std::int64_t(m_bool ? 1 : 0));
    return m_number;
}

// The shared empty list makes this callable on every kind, since m_items is null for values that
// are no sequence.
const MathValue::Items &MathValue::items() const
{
    static const Items empty;
    return m_items ? *m_items : empty;
}

QString MathValue::typeName() const
{
    switch (m_kind) {
    case Kind::None:
        return QStringLiteral("NoneType");
    case Kind::Bool:
        return QStringLiteral("bool");
    case Kind::Number:
        return m_number.isWhole() ? QStringLiteral("int") : QStringLiteral("float");
    case Kind::Text:
        return QStringLiteral("str");
    case Kind::List:
        return QStringLiteral("list");
    case Kind::Tuple:
        return QStringLiteral("tuple");
    }
    return QString();
}

bool MathValue::truth() const
{
    switch (m_kind) {
    case Kind::None:
        return false;
    case Kind::Bool:
        return m_bool;
    case Kind::Number:
        return !m_number.isZero();
    case Kind::Text:
        return !m_text.isEmpty();
    case Kind::List:
    case Kind::Tuple:
        return !items().empty();
    }
    return false;
}

namespace {

// Writes a text so that the tokenizer can read it back. The text it's comes out in double quotes
// without a backslash; with both kinds of quote in it, single quotes go around and those inside
// are escaped.
void appendQuoted(QString &out, const QString &text)
{
    // the other quote when the text holds only single ones, as people would write it
    const bool hasSingle = text.contains(QLatin1Char('\''));
    const QChar quote
        = hasSingle && !text.contains(QLatin1Char('"')) ? QLatin1Char('"') : QLatin1Char('\'');
    out += quote;
    for (QChar ch : text) {
        const ushort code = ch.unicode();
        if (ch == quote || ch == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            out += ch;
        } else if (code == '\n') {
            out += QLatin1String("\\n");
        } else if (code == '\r') {
            out += QLatin1String("\\r");
        } else if (code == '\t') {
            out += QLatin1String("\\t");
        } else if (code < 0x20 || code == 0x7f) {
            // Two digits, as the tokenizer's x escape reads exactly two: code 7 is written as 07.
            out += QLatin1String("\\x");
            out += QString::number(code, 16).rightJustified(2, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    out += quote;
}

void appendLiteral(QString &out, const MathValue &value, MathBudget &budget, bool plain)
{
    switch (value.kind()) {
    case MathValue::Kind::None:
        out += QLatin1String("None");
        break;
    case MathValue::Kind::Bool:
        out += value.boolValue() ? QLatin1String("True") : QLatin1String("False");
        break;
    case MathValue::Kind::Number: {
        const GenNumber &number = value.rawNumber();
        // A big number is charged by its limbs before the conversion to text, so a spent budget
        // stops it first.
        if (number.isWhole() && !number.isSmall())
            budget.charge(std::int64_t(mpz_size(number.whole().get_mpz_t())));
        out += number.text();
        break;
    }
    case MathValue::Kind::Text:
        budget.charge(value.textValue().size());
        if (plain)
            out += value.textValue();
        else
            appendQuoted(out, value.textValue());
        break;
    case MathValue::Kind::List:
    case MathValue::Kind::Tuple: {
        const bool isList = value.kind() == MathValue::Kind::List;
        out += isList ? QLatin1Char('[') : QLatin1Char('(');
        const MathValue::Items &items = value.items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += QLatin1String(", ");
            // Texts inside a list are quoted, or ['1'] and [1] would look alike.
            appendLiteral(out, items[i], budget, false);
            // Tested after each item, so a list is refused soon after it passes the limit and not
            // only once it is written out.
            if (out.size() > MathLimits::maxTextLength)
                throwMathError(MathError::Limit, QStringLiteral("text too long"));
        }
        // Without the comma a tuple of one would read back as a bracketed value: (5) is 5, (5,) is
        // a tuple.
        if (!isList && items.size() == 1)
            out += QLatin1Char(',');
        out += isList ? QLatin1Char(']') : QLatin1Char(')');
        break;
    }
    }
    budget.charge(1);
    if (out.size() > MathLimits::maxTextLength)
        throwMathError(MathError::Limit, QStringLiteral("text too long"));
}

} // namespace

QString MathValue::literal(MathBudget &budget) const
{
    QString out;
    appendLiteral(out, *this, budget, false);
    return out;
}

// Only a text on the outermost level goes without quotes: the text a gives a, a list holding it
// gives ['a']. That shortcut charges nothing to the budget.
QString MathValue::plainText(MathBudget &budget) const
{
    if (m_kind == Kind::Text)
        return m_text;
    QString out;
    appendLiteral(out, *this, budget, false);
    return out;
}

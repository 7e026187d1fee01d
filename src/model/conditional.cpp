/*
 * Parses condition text into rules, tests nodes against them, writes them back as text and picks
 * node types by them. The Conditional constructor splits the text into ConditionLine objects;
 * evaluate() checks the node's type and then joins the line results from left to right. Each line
 * asks the node's field for both compare values and hands them to applyOperator(), which orders
 * them through compareValues(). The functions at the end use the rules attached to types to move a
 * node between a generic type and its derived types.
 */
#include "model/conditional.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <QLocale>
#include <QRegularExpression>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treenode.h"

namespace {

// These spellings are part of the stored text: the pattern looks for the first two, and
// ConditionLine::text() writes all four back out.
const QString andOper = QStringLiteral("and");
const QString orOper = QStringLiteral("or");
const QString trueOper = QStringLiteral("True");
const QString falseOper = QStringLiteral("False");

// A quote closes the value unless a single backslash escapes it; the pattern is
// kept exactly so that texts stored by earlier versions read the same.
const QRegularExpression &ruleExp()
{
    // The groups are the joining word, the field name, the operator and the value. The name takes
    // no spaces, while the operator runs up to the quote, so and Name starts with "A" splits into
    // and, Name, starts with, A. The expression is built once, on the first call.
    static const QRegularExpression exp(
        QStringLiteral(
            R"re(((?:and)|(?:or)) (\S+) (.+?) (?:(?<!\\)"|(?<=\\\\)")(.*?)(?:(?<!\\)"|(?<=\\\\)"))re"),
        QRegularExpression::UseUnicodePropertiesOption);
    return exp;
}

// Decides how two values compare: numbers by value, lists item by item, texts by code point.
// Values of different kinds are compared through their text forms.
enum class Kind { Text, Number, List };

bool isIntegral(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Booleans count among the numbers so that false orders before true.
Kind kindOf(const QVariant &value)
{
    const int type = value.userType();
    if (isIntegral(value) || type == QMetaType::Double || type == QMetaType::Float)
        return Kind::Number;
    // An invalid value counts as text and so reads as an empty string.
    if (type == QMetaType::QString || !value.isValid())
        return Kind::Text;
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList
        || value.canConvert<QVariantList>())
        return Kind::List;
    return Kind::Text;
}

// Gives -1, 0 or 1. A NaN would come out as 0, equal to anything, so callers rule it out first.
template <typename T> int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// An integer compare value; unsigned values beyond the signed range are rare
// enough to be taken as fractions.
std::optional<std::int64_t> integerOf(const QVariant &value)
{
    // An empty result makes compareNumbers() fall back to doubles for that value.
    if (value.userType() == QMetaType::ULongLong || value.userType() == QMetaType::ULong) {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return std::int64_t(number);
    }
    return std::int64_t(value.toLongLong());
}

// Exact, so that 3 and 3.0 are equal and 2^53 + 1 stays above 2^53.
std::optional<int> compareMixed(double real, std::int64_t whole)
{
    if (std::isnan(real))
        return std::nullopt;
    // Beyond these bounds the cast below would be undefined, and the answer is known anyway: such
    // a number lies outside the range of each 64-bit integer. -2^63 itself still fits, so the
    // lower test is strict.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (real >= limit)
        return 1;
    if (real < -limit)
        return -1;
    // Whole parts decide first, then the fraction. 3.5 against 4 gives 3 < 4, so -1; 3.5 against 3
    // ties and the remaining 0.5 gives 1; -3.5 against -3 ties and -0.5 gives -1.
    const double truncated = std::trunc(real);
    const int order = threeWay(std::int64_t(truncated), whole);
    if (order != 0)
        return order;
    return threeWay(real - truncated, 0.0);
}

std::optional<int> compareNumbers(const QVariant &a, const QVariant &b)
{
    // Two integers are compared without passing through double, which would lose digits above
    // 2^53. A boolean takes part as 0 or 1.
    const std::optional<std::int64_t> wholeA = isIntegral(a) ? integerOf(a) : std::nullopt;
    const std::optional<std::int64_t> wholeB = isIntegral(b) ? integerOf(b) : std::nullopt;
    if (wholeA && wholeB)
        return threeWay(*wholeA, *wholeB);
    if (wholeB)
        return compareMixed(a.toDouble(), *wholeB);
    if (wholeA) {
        // The arguments are swapped here, so the sign is turned back; a NaN stays without an
        // order.
        const std::optional<int> order = compareMixed(b.toDouble(), *wholeA);
        return order ? std::optional<int>(-*order) : std::nullopt;
    }
    const double realA = a.toDouble();
    const double realB = b.toDouble();
    if (std::isnan(realA) || std::isnan(realB))
        return std::nullopt;
    return threeWay(realA, realB);
}

// By code point: UTF-16 units alone would put characters beyond the basic
// plane before those from U+E000 on.
int compareTexts(const QString &a, const QString &b)
{
    const int length = std::min(a.size(), b.size());
    for (int i = 0; i < length; ++i) {
        ushort unitA = a.at(i).unicode();
        ushort unitB = b.at(i).unicode();
        if (unitA == unitB)
            continue;
        // Moves surrogates above the other units: D800 to DFFF become F800 to FFFF, and E000 to
        // FFFF become D800 to F7FF. U+1F600 starts with D83D, which turns into F83D, while U+FF21
        // turns into F721, so the emoji sorts last, as its code point demands.
        if (unitA >= 0xD800 && unitB >= 0xD800) {
            unitA = unitA >= 0xE000 ? ushort(unitA - 0x800) : ushort(unitA + 0x2000);
            unitB = unitB >= 0xE000 ? ushort(unitB - 0x800) : ushort(unitB + 0x2000);
        }
        return threeWay(unitA, unitB);
    }
    // With one text a prefix of the other, the shorter comes first: "ab" before "abc".
    return threeWay(a.size(), b.size());
}

std::optional<int> compareValues(const QVariant &a, const QVariant &b)
{
    const Kind kindA = kindOf(a);
    const Kind kindB = kindOf(b);
    if (kindA == Kind::Number && kindB == Kind::Number)
        return compareNumbers(a, b);
    if (kindA == Kind::List && kindB == Kind::List) {
        const QVariantList listA = a.toList();
        const QVariantList listB = b.toList();
        const int length = std::min(listA.size(), listB.size());
        // The first pair that differs, or has no order, decides for the whole lists. If the common
        // part is equal, the shorter list comes first.
        for (int i = 0; i < length; ++i) {
            const std::optional<int> order = compareValues(listA.at(i), listB.at(i));
            if (!order || *order != 0)
                return order;
        }
        return threeWay(listA.size(), listB.size());
    }
    if (kindA == Kind::Text && kindB == Kind::Text)
        return compareTexts(a.toString(), b.toString());
    // The number 10 against the text "9" is compared as "10" and "9", so it comes out smaller.
    return compareTexts(ConditionLine::textForm(a), ConditionLine::textForm(b));
}

} // namespace

// ---- ConditionLine ----

ConditionLine::ConditionLine(const QString &boolOper,
                             const QString &fieldName,
                             const QString &oper,
                             const QString &value)
    : boolOper(boolOper)
    , fieldName(fieldName)
    , oper(oper)
    , value(value)
{}

QStringList ConditionLine::operators()
{
    return {QStringLiteral("=="),
            QStringLiteral("<"),
            QStringLiteral("<="),
            QStringLiteral(">"),
            QStringLiteral(">="),
            QStringLiteral("!="),
            QStringLiteral("starts with"),
            QStringLiteral("ends with"),
            QStringLiteral("contains"),
            trueOper,
            falseOper};
}

bool ConditionLine::isOperator(const QString &oper)
{
    return operators().contains(oper);
}

bool ConditionLine::evaluate(const TreeNode &node) const
{
    // A node without a type, or whose type lacks the field, fails the rule even for "True" and
    // "!=".
    const TextField *field = node.formatRef ? node.formatRef->fieldByName(fieldName) : nullptr;
    if (!field)
        return false;
    if (oper == trueOper || oper == falseOper)
        return oper == trueOper;
    // The field supplies both sides, from the node's data and from the rule's text, so a rule is
    // compared in the terms of that field.
    return applyOperator(oper, field->compareValue(node), field->adjustedCompareValue(value));
}

QString ConditionLine::text() const
{
    QString escaped = value;
    // Backslashes go first. In the other order, the backslash added before a quote would itself be
    // doubled.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return boolOper + QLatin1Char(' ') + fieldName + QLatin1Char(' ') + oper + QLatin1String(" \"")
           + escaped + QLatin1Char('"');
}

bool ConditionLine::applyOperator(const QString &oper,
                                  const QVariant &nodeValue,
                                  const QVariant &ruleValue)
{
    if (oper == trueOper)
        return true;
    if (oper == falseOper)
        return false;
    // The three text operators work on the text form, so the number 12.5 starts with "1". They are
    // case-sensitive.
    if (oper == QLatin1String("starts with"))
        return textForm(nodeValue).startsWith(textForm(ruleValue));
    if (oper == QLatin1String("ends with"))
        return textForm(nodeValue).endsWith(textForm(ruleValue));
    if (oper == QLatin1String("contains"))
        return textForm(nodeValue).contains(textForm(ruleValue));

    // no order (a NaN) makes every comparison false but "!="
    const std::optional<int> order = compareValues(nodeValue, ruleValue);
    if (oper == QLatin1String("=="))
        return order && *order == 0;
    if (oper == QLatin1String("!="))
        return !order || *order != 0;
    if (!order)
        return false;
    if (oper == QLatin1String("<"))
        return *order < 0;
    if (oper == QLatin1String("<="))
        return *order <= 0;
    if (oper == QLatin1String(">"))
        return *order > 0;
    if (oper == QLatin1String(">="))
        return *order >= 0;
    // An unknown operator matches nothing.
    return false;
}

QString ConditionLine::textForm(const QVariant &value)
{
    switch (kindOf(value)) {
    case Kind::Number:
        if (value.userType() == QMetaType::Bool)
            return value.toBool() ? trueOper : falseOper;
        if (isIntegral(value))
            return value.userType() == QMetaType::ULongLong || value.userType() == QMetaType::ULong
                       ? QString::number(value.toULongLong())
                       : QString::number(value.toLongLong());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case Kind::List: {
        QStringList parts;
        for (const QVariant &item : value.toList())
            parts.append(textForm(item));
        return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    case Kind::Text:
        break;
    }
    return value.toString();
}

bool ConditionLine::operator==(const ConditionLine &other) const
{
    return boolOper == other.boolOper && fieldName == other.fieldName && oper == other.oper
           && value == other.value;
}

// ---- Conditional ----

Conditional::Conditional(const QString &conditionText,
                         const QString &typeName,
                         const TreeFormats *formats)
    : m_origTypeName(typeName)
{
    // the first rule is stored without its bool operator
    const QString text = andOper + QLatin1Char(' ') + conditionText;
    // With "and" put in front, the first rule has the same shape as the others and one pattern
    // reads them all. Text that does not match is skipped, so unreadable text can leave no rules
    // at all.
    QRegularExpressionMatchIterator it = ruleExp().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QString value = match.captured(4);
        value.replace(QLatin1String("\\\""), QLatin1String("\""));
        value.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        conditionLines.emplace_back(match.captured(1), match.captured(2), match.captured(3), value);
    }
    // Without a type name the set stays empty, and evaluate() then accepts nodes of any type.
    if (typeName.isEmpty())
        return;
    m_typeNames.insert(typeName);
    if (!formats)
        return;
    // Types derived from the named one qualify too. Without formats, just the named type does.
    for (const NodeFormat *format : formats->formats()) {
        if (format->genericType == typeName)
            m_typeNames.insert(format->name);
    }
}

QString Conditional::conditionStr() const
{
    QStringList texts;
    for (const ConditionLine &line : conditionLines)
        texts.append(line.text());
    if (texts.isEmpty())
        return QString();
    // the text form cannot say how the first rule joins, as nothing comes before it
    texts.first() = texts.first().mid(conditionLines.front().boolOper.size() + 1);
    return texts.join(QLatin1Char(' '));
}

bool Conditional::evaluate(const TreeNode &node) const
{
    // The type test comes first, so a node of another type is rejected even when there are no
    // rules.
    if (!m_typeNames.isEmpty() && (!node.formatRef || !m_typeNames.contains(node.formatRef->name)))
        return false;
    return evaluateRules(node);
}

bool Conditional::evaluateRules(const TreeNode &node) const
{
    // Joined strictly from left to right, with no precedence of "and" over "or": a or b and c
    // means (a or b) and c, so a true with b and c false gives false. No rules give true.
    bool result = true;
    for (const ConditionLine &line : conditionLines) {
        if (line.boolOper == orOper)
            result = result || line.evaluate(node);
        else
            result = result && line.evaluate(node);
    }
    return result;
}

void Conditional::renameFields(const QString &oldName, const QString &newName)
{
    for (ConditionLine &line : conditionLines) {
        if (line.fieldName == oldName)
            line.fieldName = newName;
    }
}

std::map<QString, Conditional> Conditional::savedConditions(const TreeFormats &formats)
{
    // Later entries replace earlier ones of the same name: a condition saved with a type wins over
    // a general one, and a later type wins over an earlier one.
    std::map<QString, Conditional> result;
    for (const auto &saved : formats.savedConditionText)
        result.insert_or_assign(saved.first, Conditional(saved.second));
    for (const NodeFormat *format : formats.formats()) {
        for (const auto &saved : format->savedConditionText)
            result.insert_or_assign(saved.first, Conditional(saved.second, format->name, &formats));
    }
    return result;
}

bool Conditional::operator==(const Conditional &other) const
{
    return conditionLines == other.conditionLines && m_origTypeName == other.m_origTypeName
           && m_typeNames == other.m_typeNames;
}

// ---- conditional typing ----

bool setConditionalType(TreeNode &node, const TreeFormats &formats)
{
    // Returns true when the type was changed. Nodes whose type is not among the conditional types
    // are left alone.
    NodeFormat *present = node.formatRef;
    if (!present || formats.conditionalTypes.count(present) == 0)
        return false;
    // The candidates are the generic type and its derived types. A type with no generic name, or
    // one that is not found, acts as its own generic.
    NodeFormat *generic
        = present->genericType.isEmpty() ? present : formats.formatByName(present->genericType);
    if (!generic)
        generic = present;

    // the present type goes first so that a node keeps its type while it qualifies
    std::vector<NodeFormat *> candidates{present};
    if (generic != present)
        candidates.push_back(generic);
    for (NodeFormat *derived : generic->derivedTypes) {
        if (derived != present)
            candidates.push_back(derived);
    }

    NodeFormat *chosen = nullptr;
    NodeFormat *fallback = nullptr;
    // The first candidate whose rules hold wins; the first one without a condition is kept for
    // when none do. If the present type fails its rules, the generic has none and a derived type
    // matches, the derived type is chosen although the generic came earlier.
    for (NodeFormat *candidate : candidates) {
        if (candidate->hasCondition()) {
            // evaluateRules() is used because evaluate() also tests the node's present type, which
            // would turn down a candidate the node does not belong to yet.
            if (candidate->conditional->evaluateRules(node)) {
                chosen = candidate;
                break;
            }
        } else if (!fallback) {
            fallback = candidate;
        }
    }
    if (!chosen)
        chosen = fallback;
    // With no match and no unconditional candidate, the node keeps its type although its rules
    // failed.
    if (!chosen || chosen == present)
        return false;
    node.changeDataType(chosen);
    return true;
}

int setDescendantConditionalTypes(TreeNode &node, const TreeFormats &formats)
{
    // Saves walking the tree when no type has conditions.
    if (formats.conditionalTypes.empty())
        return 0;
    // Counts real changes, so a node that already has the right type adds nothing.
    int changed = 0;
    for (TreeNode *item : node.descendantGen()) {
        if (setConditionalType(*item, formats))
            ++changed;
    }
    return changed;
}

#include "formats/math/mathequation.h"

#include <algorithm>

#include <QDateTime>
#include <QRegularExpression>
#include <QVariant>

#include "formats/datetimeformat.h"
#include "formats/fieldformat.h"
#include "formats/math/mathparser.h"
#include "formats/nodeformat.h"
#include "model/treenode.h"

namespace {

const QRegularExpression &referenceExp()
{
    static const QRegularExpression exp(
        QStringLiteral(R"(\{\*(?:([*$&#])([\w.\-]+)|(\w[\w.\-]*))\*\})"),
        QRegularExpression::UseUnicodePropertiesOption);
    return exp;
}

// Texts longer than this are not tried as expressions: no field holds such a formula.
constexpr int maxFormulaText = 100000;

TreeSpot *firstSpot(const TreeNode &node)
{
    return node.spotRefs.isEmpty() ? nullptr : node.spotByNumber(0);
}

bool isTopSpot(const TreeSpot *spot)
{
    return spot->parentSpot && !spot->parentSpot->parentSpot;
}

std::optional<MathValue> blank(const MathValue &zeroValue, bool zeroBlanks)
{
    return zeroBlanks ? std::optional<MathValue>(zeroValue) : std::nullopt;
}

// A character next to a reference that would join the reference's text to
// another word or number when the value is put in as text.
bool joinsWords(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.')
           || ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('\\');
}

// The text evaluated as an equation of its own; none when it is not one.
std::optional<MathValue> formulaValue(const QString &text, MathBudget &budget)
{
    if (text.isEmpty() || text.size() > maxFormulaText)
        return std::nullopt;
    const MathParse parse = parseMath(text, false);
    if (parse.status != MathParse::Status::Ok)
        return std::nullopt;
    try {
        return evaluateMath(*parse.root, {}, budget);
    } catch (const MathError &) {
        return std::nullopt;
    }
}

} // namespace

// ---- result types ----

namespace MathResult {

QString typeName(MathResultType type)
{
    switch (type) {
    case MathResultType::Number:
        return QStringLiteral("number");
    case MathResultType::Date:
        return QStringLiteral("date");
    case MathResultType::Time:
        return QStringLiteral("time");
    case MathResultType::Boolean:
        return QStringLiteral("boolean");
    case MathResultType::Text:
        return QStringLiteral("text");
    }
    return QString();
}

std::optional<MathResultType> typeFromName(const QString &name)
{
    for (MathResultType type : {MathResultType::Number, MathResultType::Date, MathResultType::Time,
                                MathResultType::Boolean, MathResultType::Text}) {
        if (name == typeName(type))
            return type;
    }
    return std::nullopt;
}

MathValue blankValue(MathResultType type)
{
    switch (type) {
    case MathResultType::Boolean:
        return MathValue::boolean(false);
    case MathResultType::Text:
        return MathValue::text(QString());
    default:
        return MathValue::whole(std::int64_t(0));
    }
}

std::optional<MathValue> fromVariant(const QVariant &value)
{
    if (!value.isValid())
        return std::nullopt;
    const int type = value.userType();
    if (type == qMetaTypeId<GenNumber>())
        return MathValue::number(value.value<GenNumber>());
    if (type == qMetaTypeId<MathRefusal>())
        throwMathError(MathError::Value, QStringLiteral("field value is not a number"));
    switch (type) {
    case QMetaType::Bool:
        return MathValue::boolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return MathValue::whole(std::int64_t(value.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return MathValue::real(value.toDouble());
    case QMetaType::QString:
        return MathValue::text(value.toString());
    default:
        break;
    }
    if (value.canConvert<QVariantList>()) {
        MathValue::Items items;
        for (const QVariant &item : value.toList()) {
            if (std::optional<MathValue> converted = fromVariant(item))
                items.push_back(*converted);
        }
        return MathValue::list(std::move(items));
    }
    return MathValue::text(value.toString());
}

} // namespace MathResult

// ---- references ----

EquationFieldRef::EquationFieldRef(const QString &fieldName)
    : fieldName(fieldName)
{}

EquationFieldRef::~EquationFieldRef() = default;

std::shared_ptr<EquationFieldRef> EquationFieldRef::create(const QString &mark,
                                                           const QString &fieldName)
{
    if (mark == QLatin1String("*"))
        return std::make_shared<EquationParentRef>(fieldName);
    if (mark == QLatin1String("$"))
        return std::make_shared<EquationRootRef>(fieldName);
    if (mark == QLatin1String("&"))
        return std::make_shared<EquationChildRef>(fieldName);
    if (mark == QLatin1String("#"))
        return std::make_shared<EquationChildCountRef>(fieldName);
    return std::make_shared<EquationFieldRef>(fieldName);
}

std::shared_ptr<EquationFieldRef> EquationFieldRef::clone() const
{
    return std::make_shared<EquationFieldRef>(*this);
}

QString EquationFieldRef::refText() const
{
    return QLatin1String("{*") + mark() + fieldName + QLatin1String("*}");
}

bool EquationFieldRef::isEqnType(const TreeNode &node) const
{
    return node.formatRef && node.formatRef->name == eqnTypeName;
}

std::vector<TreeNode *> EquationFieldRef::eqnParents(const TreeNode &node) const
{
    // a clone is a child of each of its parents, and each one reads it
    std::vector<TreeNode *> result;
    for (const TreeSpot *spot : node.spotRefs) {
        if (!spot->parentSpot || !spot->parentSpot->parentSpot)
            continue;
        TreeNode *parent = spot->parentSpot->nodeRef;
        if (isEqnType(*parent) && std::find(result.begin(), result.end(), parent) == result.end())
            result.push_back(parent);
    }
    return result;
}

std::optional<MathValue> EquationFieldRef::fieldValue(const TreeNode &node,
                                                      const MathValue &zeroValue,
                                                      bool zeroBlanks,
                                                      bool noMarkup) const
{
    const TextField *field = node.formatRef ? node.formatRef->fieldByName(fieldName) : nullptr;
    if (!field)
        return blank(zeroValue, zeroBlanks);
    return MathResult::fromVariant(field->mathValue(node, zeroBlanks, noMarkup));
}

std::optional<MathValue> EquationFieldRef::referenceValue(const TreeNode &node,
                                                          const MathValue &zeroValue,
                                                          bool zeroBlanks,
                                                          bool noMarkup) const
{
    if (node.formatRef && !node.formatRef->fieldByName(fieldName)) {
        // the present moment, unless the type has fields of these names
        const QDateTime now = QDateTime::currentDateTime();
        if (fieldName == QLatin1String("Now_Date"))
            return MathValue::whole(std::int64_t(DateTimeFormat::dateNumber(now.date())));
        if (fieldName == QLatin1String("Now_Time"))
            return MathValue::whole(std::int64_t(QTime(0, 0).secsTo(now.time())));
        if (fieldName == QLatin1String("Now_Date_Time"))
            return MathValue::real(DateTimeFormat::dateTimeNumber(PreciseDateTime(now)));
    }
    return fieldValue(node, zeroValue, zeroBlanks, noMarkup);
}

std::vector<TreeNode *> EquationFieldRef::dependentEqnNodes(TreeNode &node) const
{
    if (isEqnType(node))
        return {&node};
    return {};
}

std::shared_ptr<EquationFieldRef> EquationParentRef::clone() const
{
    return std::make_shared<EquationParentRef>(*this);
}

std::optional<MathValue> EquationParentRef::referenceValue(const TreeNode &node,
                                                           const MathValue &zeroValue,
                                                           bool zeroBlanks,
                                                           bool noMarkup) const
{
    const TreeSpot *spot = firstSpot(node);
    if (!spot || !spot->parentSpot || !spot->parentSpot->parentSpot)
        return blank(zeroValue, zeroBlanks);
    return fieldValue(*spot->parentSpot->nodeRef, zeroValue, zeroBlanks, noMarkup);
}

std::vector<TreeNode *> EquationParentRef::dependentEqnNodes(TreeNode &node) const
{
    std::vector<TreeNode *> nodes;
    for (TreeNode *child : node.childList) {
        if (isEqnType(*child))
            nodes.push_back(child);
    }
    return nodes;
}

std::shared_ptr<EquationFieldRef> EquationRootRef::clone() const
{
    return std::make_shared<EquationRootRef>(*this);
}

std::optional<MathValue> EquationRootRef::referenceValue(const TreeNode &node,
                                                         const MathValue &zeroValue,
                                                         bool zeroBlanks,
                                                         bool noMarkup) const
{
    const TreeSpot *spot = firstSpot(node);
    if (!spot || !spot->parentSpot)
        return blank(zeroValue, zeroBlanks);
    while (!isTopSpot(spot))
        spot = spot->parentSpot;
    return fieldValue(*spot->nodeRef, zeroValue, zeroBlanks, noMarkup);
}

std::vector<TreeNode *> EquationRootRef::dependentEqnNodes(TreeNode &node) const
{
    const bool topLevel = std::any_of(node.spotRefs.begin(), node.spotRefs.end(), isTopSpot);
    if (!topLevel)
        return {};
    std::vector<TreeNode *> nodes;
    // the top node itself included: it is its own root
    for (TreeNode *descendant : node.descendantGen()) {
        if (isEqnType(*descendant))
            nodes.push_back(descendant);
    }
    return nodes;
}

std::shared_ptr<EquationFieldRef> EquationChildRef::clone() const
{
    return std::make_shared<EquationChildRef>(*this);
}

std::optional<MathValue> EquationChildRef::referenceValue(const TreeNode &node,
                                                          const MathValue &zeroValue,
                                                          bool zeroBlanks,
                                                          bool noMarkup) const
{
    MathValue::Items items;
    for (const TreeNode *child : node.childList) {
        const TextField *field
            = child->formatRef ? child->formatRef->fieldByName(fieldName) : nullptr;
        if (!field) {
            if (!zeroBlanks)
                return std::nullopt;
            continue;
        }
        std::optional<MathValue> value
            = MathResult::fromVariant(field->mathValue(*child, zeroBlanks, noMarkup));
        if (!value)
            return std::nullopt;
        items.push_back(std::move(*value));
    }
    if (items.empty())
        items.push_back(zeroValue);
    return MathValue::list(std::move(items));
}

std::vector<TreeNode *> EquationChildRef::dependentEqnNodes(TreeNode &node) const
{
    return eqnParents(node);
}

std::shared_ptr<EquationFieldRef> EquationChildCountRef::clone() const
{
    return std::make_shared<EquationChildCountRef>(*this);
}

std::optional<MathValue>
EquationChildCountRef::referenceValue(const TreeNode &node, const MathValue &, bool, bool) const
{
    return MathValue::whole(std::int64_t(node.childList.size()));
}

std::vector<TreeNode *> EquationChildCountRef::dependentEqnNodes(TreeNode &node) const
{
    return eqnParents(node);
}

// ---- MathEquation ----

MathEquation::MathEquation(const QString &text)
{
    QRegularExpressionMatchIterator it = referenceExp().globalMatch(text);
    int last = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        m_parts.append(text.mid(last, match.capturedStart() - last));
        if (match.capturedLength(3) > 0)
            m_refs.push_back(EquationFieldRef::create(QString(), match.captured(3)));
        else
            m_refs.push_back(EquationFieldRef::create(match.captured(1), match.captured(2)));
        last = match.capturedEnd();
    }
    m_parts.append(text.mid(last));
    for (const QString &part : qAsConst(m_parts)) {
        if (part.contains(QLatin1Char('{')) || part.contains(QLatin1Char('}')))
            m_illegalBraces = true;
    }
    if (m_illegalBraces || text.trimmed().isEmpty())
        return;
    // References that stand as words of their own are evaluated from the parsed
    // form; the rest go through their text, exactly as written.
    for (int i = 0; i < int(m_refs.size()); ++i) {
        const QString &before = m_parts.at(i);
        const QString &after = m_parts.at(i + 1);
        if ((i > 0 && before.isEmpty()) || (!before.isEmpty() && joinsWords(before.back()))
            || (i + 1 < int(m_refs.size()) && after.isEmpty())
            || (!after.isEmpty() && joinsWords(after.front())))
            return;
    }
    MathParse parse = parseMath(m_parts.join(QLatin1Char('{')), true);
    if (parse.status == MathParse::Status::Ok && parse.placeholders == int(m_refs.size()))
        m_prepared = std::shared_ptr<const MathNode>(std::move(parse.root));
}

MathEquation::MathEquation(const MathEquation &other)
    : m_parts(other.m_parts)
    , m_illegalBraces(other.m_illegalBraces)
    , m_prepared(other.m_prepared)
{
    for (const auto &ref : other.m_refs)
        m_refs.push_back(ref->clone());
}

MathEquation::~MathEquation() = default;

QString MathEquation::equationText() const
{
    QString text = m_parts.front();
    for (std::size_t i = 0; i < m_refs.size(); ++i)
        text += m_refs[i]->refText() + m_parts.at(int(i) + 1);
    return text;
}

bool MathEquation::hasChildRef() const
{
    return std::any_of(m_refs.begin(), m_refs.end(),
                       [](const auto &ref) { return ref->isChildRef(); });
}

std::optional<QString> MathEquation::validate() const
{
    if (equationText().trimmed().isEmpty())
        return std::nullopt;
    if (m_illegalBraces)
        return tr("Illegal \"{}\" characters");
    QString text = m_parts.front();
    for (std::size_t i = 0; i < m_refs.size(); ++i)
        text += m_refs[i]->testValue() + m_parts.at(int(i) + 1);
    const MathParse parse = parseMath(text, false);
    switch (parse.status) {
    case MathParse::Status::Syntax:
        return tr("Illegal syntax in equation");
    case MathParse::Status::IllegalFunction:
        return tr("Illegal function present: %1").arg(parse.detail);
    case MathParse::Status::IllegalConstruct:
        return tr("Illegal object type or operator: %1").arg(parse.detail);
    case MathParse::Status::Ok:
        break;
    }
    const QString childError = tr("Child references must be combined in a function");
    try {
        MathBudget budget;
        const MathValue result = evaluateMath(*parse.root, {}, budget);
        if (result.kind() == MathValue::Kind::List && hasChildRef())
            return childError;
    } catch (const MathError &error) {
        switch (error.kind) {
        case MathError::Type:
            // test values stand in for any kind of value, so other type errors may not happen
            if (hasChildRef() && error.message.contains(QLatin1String("list")))
                return childError;
            break;
        case MathError::ZeroDivision:
            break;
        default:
            return error.message;
        }
    }
    return std::nullopt;
}

MathValue MathEquation::evaluate(std::vector<MathValue> &values, MathBudget &budget) const
{
    if (m_prepared)
        return evaluateMath(*m_prepared, values, budget);
    QString text = m_parts.front();
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += values[i].literal(budget);
        text += m_parts.at(int(i) + 1);
        if (text.size() > MathLimits::maxSourceLength)
            throwMathError(MathError::Limit, QStringLiteral("equation too long"));
    }
    budget.charge(text.size());
    const MathParse parse = parseMath(text, false);
    if (parse.status != MathParse::Status::Ok)
        throwMathError(MathError::Syntax, QStringLiteral("invalid syntax"));
    return evaluateMath(*parse.root, {}, budget);
}

EquationResult MathEquation::equationValue(const TreeNode &node,
                                           MathResultType resultType,
                                           const MathValue &zeroValue,
                                           bool noMarkup,
                                           bool zeroBlanks) const
{
    EquationResult result;
    if (m_illegalBraces || equationText().trimmed().isEmpty()) {
        result.status = EquationResult::Error;
        return result;
    }
    try {
        MathBudget budget;
        std::vector<MathValue> values;
        values.reserve(m_refs.size());
        for (const auto &ref : m_refs) {
            std::optional<MathValue> value
                = ref->referenceValue(node, zeroValue, zeroBlanks, noMarkup);
            if (!value)
                return result; // absent
            if (resultType == MathResultType::Number && value->kind() == MathValue::Kind::Text) {
                if (std::optional<MathValue> formula = formulaValue(value->textValue(), budget))
                    value = std::move(formula);
            }
            values.push_back(std::move(*value));
        }
        result.value = evaluate(values, budget);
        result.status = EquationResult::Value;
    } catch (const MathError &error) {
        result.status = EquationResult::Error;
        result.error = error.message;
    }
    return result;
}

EquationResult evaluateMathText(const QString &text)
{
    EquationResult result;
    const MathParse parse = parseMath(text, false);
    if (parse.status != MathParse::Status::Ok) {
        result.status = EquationResult::Error;
        result.error = parse.status == MathParse::Status::Syntax ? QStringLiteral("invalid syntax")
                                                                 : parse.detail;
        return result;
    }
    try {
        MathBudget budget;
        result.value = evaluateMath(*parse.root, {}, budget);
        result.status = EquationResult::Value;
    } catch (const MathError &error) {
        result.status = EquationResult::Error;
        result.error = error.message;
    }
    return result;
}

// ---- evaluation order ----

void RecursiveEqnRef::setPriorities(const Table &table)
{
    if (evalSequence)
        return;
    // the walk keeps its own stack: chains of equations from a file may be long
    struct Frame
    {
        RecursiveEqnRef *entry;
        std::size_t refIndex = 0;
        std::size_t otherIndex = 0;
    };
    std::map<QString, int> visited; // the fields on the way to the current entry
    std::vector<Frame> stack;
    static const std::vector<RecursiveEqnRef *> none;
    const auto others
        = [&table](const EquationFieldRef &ref) -> const std::vector<RecursiveEqnRef *> & {
        const auto found = table.find(ref.fieldName);
        return found == table.end() ? none : found->second;
    };
    // this entry takes the dependency's sequence and direction when that runs later
    const auto takeOver
        = [](RecursiveEqnRef &entry, const EquationFieldRef &ref, const RecursiveEqnRef &other) {
              if (other.evalSequence < entry.evalSequence)
                  return;
              entry.evalDirection = ref.evalDirection();
              entry.evalSequence = other.evalSequence;
              if (other.evalDirection != entry.evalDirection
                  || entry.evalDirection == EvalDirection::Optional)
                  ++entry.evalSequence;
          };
    const auto enter = [&](RecursiveEqnRef *entry) {
        if (entry->evalSequence)
            return false;
        ++visited[entry->fieldName];
        entry->evalSequence = 1;
        stack.push_back(Frame{entry});
        return true;
    };
    enter(this);
    while (!stack.empty()) {
        Frame &frame = stack.back();
        RecursiveEqnRef &entry = *frame.entry;
        const auto &refs = entry.equation->fieldRefs();
        if (frame.refIndex >= refs.size()) {
            if (--visited[entry.fieldName] == 0)
                visited.erase(entry.fieldName);
            stack.pop_back();
            if (!stack.empty()) {
                Frame &parent = stack.back();
                const EquationFieldRef &ref = *parent.entry->equation->fieldRefs()[parent.refIndex];
                takeOver(*parent.entry, ref, entry);
                ++parent.otherIndex;
            }
            continue;
        }
        const EquationFieldRef &ref = *refs[frame.refIndex];
        if (frame.otherIndex == 0 && visited.count(ref.fieldName) && !ref.isChildCount()
            && (ref.fieldName != entry.fieldName || ref.evalDirection() == EvalDirection::Optional))
            throw CircularMathError();
        const std::vector<RecursiveEqnRef *> &candidates = others(ref);
        if (frame.otherIndex >= candidates.size()) {
            ++frame.refIndex;
            frame.otherIndex = 0;
            continue;
        }
        RecursiveEqnRef *other = candidates[frame.otherIndex];
        if (!enter(other)) {
            takeOver(entry, ref, *other);
            ++frame.otherIndex;
        }
    }
}

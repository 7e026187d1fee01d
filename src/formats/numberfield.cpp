/*
 * Converts numbers and equation results between the text kept in a node, the text shown through a
 * format, the text given to an editor and the values that equations and sorting use. A number
 * field parses typed text by its format but keeps the number's own text, so reading it back needs
 * no format. A math field evaluates its equation for a node into stored text, and its other
 * methods read that text back by result type. Stored text that does not parse becomes the error
 * text in output, no value for an editor and a MathRefusal in equations.
 */
#include "formats/numberfield.h"

#include <cmath>

#include "formats/choicefield.h"
#include "formats/datetimeformat.h"
#include "model/treestructure.h"
#include "settings/editorformats.h"

namespace {

// Day zero of date results: a count of 0 is 1970-01-01 and -1 is 1969-12-31.
const QDate epoch(1970, 1, 1);

// Gives the name under which the result type is known to TextField::create and defaultFormatFor,
// so a math field can borrow that type's format and help menu.
QString resultFieldType(MathResultType type)
{
    switch (type) {
    case MathResultType::Number:
        return QStringLiteral("Number");
    case MathResultType::Date:
        return QStringLiteral("Date");
    case MathResultType::Time:
        return QStringLiteral("Time");
    case MathResultType::Boolean:
        return QStringLiteral("Boolean");
    case MathResultType::Text:
        return QStringLiteral("Text");
    }
    return QString();
}

// A date or time result as a count of days or seconds; none when it is no number.
std::optional<double> resultNumber(const MathValue &value)
{
    if (!value.isNumeric())
        return std::nullopt;
    const GenNumber number = value.numberValue();
    return number.toDouble();
}

// A fraction is floored, not truncated, so -0.5 belongs to 1969-12-31, and the upper bound is
// exclusive because 2932896.5 still floors to the last day of 9999.
QString dateResult(const MathValue &value)
{
    const std::optional<double> days = resultNumber(value);
    // the years 1 to 9999
    if (!days || !std::isfinite(*days) || *days < -719162.0 || *days >= 2932897.0)
        return TextField::errorText();
    return DateTimeFormat::storedDate(epoch.addDays(qint64(std::floor(*days))));
}

// Wraps a count of seconds into one day in both directions: 90000 gives 01:00:00 and -1 gives
// 23:59:59.
QString timeResult(const MathValue &value)
{
    const std::optional<double> seconds = resultNumber(value);
    // Infinite and not-a-number values have to be turned away before fmod and the integer
    // conversion, which give nothing usable for them.
    if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) >= 8.64e13)
        return TextField::errorText();
    constexpr qint64 microsPerDay = 86400LL * 1000000LL;
    // Whole seconds stay in exact integer arithmetic. A fraction is rounded to the nearest
    // microsecond, which can reach a full day: 86399.9999999 rounds to 86400000000, and the last
    // remainder turns that into midnight.
    qint64 micros = 0;
    if (value.numberValue().isWhole())
        micros = (value.numberValue().small() % 86400) * 1000000LL;
    else // within one day first: microseconds of the whole range overflow 64 bits
        micros = qint64(std::nearbyint(std::fmod(*seconds, 86400.0) * 1e6)) % microsPerDay;
    // The remainder keeps the sign of the count, so -1 second arrives as -1000000 and becomes
    // 86399000000. Both parts taken below are then non-negative.
    if (micros < 0)
        micros += microsPerDay;
    const int wholeSeconds = int(micros / 1000000);
    return DateTimeFormat::storedTime(
        PreciseTime(QTime(0, 0).addSecs(wholeSeconds), int(micros % 1000000)));
}

std::optional<GenNumber> storedNumber(const QString &storedText)
{
    return GenNumber::fromText(storedText);
}

} // namespace

// ---- Number ----

std::unique_ptr<TextField> NumberField::clone() const
{
    return std::make_unique<NumberField>(*this);
}

std::vector<FormatHelpItem> NumberField::numberHelpMenu()
{
    // An item of two empty strings divides the groups. A bare point or comma is the decimal sign,
    // and one behind a backslash is a separator.
    return {{tr("Optional Digit"), QStringLiteral("#")},
            {tr("Required Digit"), QStringLiteral("0")},
            {tr("Digit or Space (external)"), QStringLiteral(" ")},
            {QString(), QString()},
            {tr("Decimal Point"), QStringLiteral(".")},
            {tr("Decimal Comma"), QStringLiteral(",")},
            {QString(), QString()},
            {tr("Comma Separator"), QStringLiteral("\\,")},
            {tr("Dot Separator"), QStringLiteral("\\.")},
            {tr("Space Separator (internal)"), QStringLiteral(" ")},
            {QString(), QString()},
            {tr("Optional Sign"), QStringLiteral("-")},
            {tr("Required Sign"), QStringLiteral("+")},
            {QString(), QString()},
            {tr("Exponent (capital)"), QStringLiteral("E")},
            {tr("Exponent (small)"), QStringLiteral("e")}};
}

std::vector<FormatHelpItem> NumberField::formatHelpMenuList() const
{
    return numberHelpMenu();
}

// Numbers of 64 bits stay integers because a double is exact only up to 2^53: 9007199254740993
// would compare equal to 9007199254740992. A number that has no double becomes an infinity of its
// sign, so it still sorts at the right end.
QVariant NumberField::compareNumber(const GenNumber &number)
{
    if (number.isSmall())
        return QVariant(qlonglong(number.small()));
    // beyond 64 bits a double is close enough for ordering
    const std::optional<double> real = number.toDouble();
    if (real)
        return QVariant(*real);
    return QVariant(number.isNegative() ? -HUGE_VAL : HUGE_VAL);
}

QString NumberField::formatOutput(const QString &storedText,
                                  bool oneLine,
                                  bool noHtml,
                                  bool formatHtml) const
{
    // Parsing the stored text and writing it with the format can each fail, and either failure
    // shows the error text.
    const std::optional<GenNumber> number = storedNumber(storedText);
    const std::optional<QString> text = number ? number->numStr(m_format) : std::nullopt;
    return addAffixes(text ? escapeHtml(*text) : errorText(), oneLine, noHtml, formatHtml);
}

std::optional<QString> NumberField::formatEditorText(const QString &storedText) const
{
    if (storedText.isEmpty())
        return QString();
    const std::optional<GenNumber> number = storedNumber(storedText);
    if (!number)
        return std::nullopt;
    return number->numStr(m_format);
}

// Typed text is read by the field's format, but what is stored is the number's own text, which
// storedNumber reads without a format. A later change of format therefore needs no change to the
// data. No value means the input was refused.
std::optional<QString> NumberField::storedText(const QString &editorText) const
{
    if (editorText.isEmpty())
        return QString();
    const std::optional<GenNumber> number = GenNumber::setFromStr(editorText, m_format);
    if (!number)
        return std::nullopt;
    return number->text();
}

// Equations get three distinct answers: a blank is zero or an invalid QVariant, as zeroBlanks
// says, unreadable text is a MathRefusal, and anything else is the number.
QVariant NumberField::mathValue(const TreeNode &node, bool zeroBlanks, bool noMarkup) const
{
    Q_UNUSED(noMarkup)
    const QString stored = nodeValue(node);
    if (stored.isEmpty())
        return zeroBlanks ? QVariant::fromValue(GenNumber()) : QVariant();
    const std::optional<GenNumber> number = storedNumber(stored);
    if (!number)
        return QVariant::fromValue(MathRefusal());
    return QVariant::fromValue(*number);
}

// Unreadable text compares like the value that mathValue gives for a zeroed blank, so sorting gets
// a number either way.
QVariant NumberField::adjustedCompareValue(const QString &value) const
{
    const std::optional<GenNumber> number = storedNumber(value);
    return compareNumber(number ? *number : GenNumber());
}

// ---- Math ----

MathField::MathField(const QString &name, const QString &typeName)
    : HtmlTextField(name, typeName)
{}

// The equation is held by a unique_ptr, so a copy needs its own duplicate. clone depends on this
// constructor, and the clone's equation can then be replaced without touching this field.
MathField::MathField(const MathField &other)
    : HtmlTextField(other)
    , m_equation(other.m_equation ? std::make_unique<MathEquation>(*other.m_equation) : nullptr)
    , m_resultType(other.m_resultType)
{}

MathField::~MathField() = default;

std::unique_ptr<TextField> MathField::clone() const
{
    return std::make_unique<MathField>(*this);
}

QString MathField::equationText() const
{
    return m_equation ? m_equation->equationText() : QString();
}

void MathField::setEquation(std::unique_ptr<MathEquation> equation)
{
    m_equation = std::move(equation);
}

void MathField::changeResultType(MathResultType resultType)
{
    // Setting the same type again must not throw away a customised format.
    if (resultType == m_resultType)
        return;
    // The type has to change first, because defaultFormat reads m_resultType; in the other order
    // the field would get the old type's default.
    m_resultType = resultType;
    setFormat(defaultFormat());
}

// The caller owns the new field, and later changes to this field's format do not reach it.
std::unique_ptr<TextField> MathField::resultClass() const
{
    std::unique_ptr<TextField> field = TextField::create(name, resultFieldType(m_resultType));
    field->setFormat(m_format);
    field->evalHtml = evalHtml;
    return field;
}

QString MathField::defaultFormat() const
{
    return defaultFormatFor(resultFieldType(m_resultType));
}

// The leading digits order the keys as text: number, boolean, date, time, text. A number result
// has the same key as a NumberField.
QString MathField::sortTypeStr() const
{
    switch (m_resultType) {
    case MathResultType::Number:
        return QStringLiteral("20_num");
    case MathResultType::Date:
        return QStringLiteral("40_date");
    case MathResultType::Time:
        return QStringLiteral("50_time");
    case MathResultType::Boolean:
        return QStringLiteral("30_bool");
    case MathResultType::Text:
        break;
    }
    return QStringLiteral("80_text");
}

std::vector<FormatHelpItem> MathField::formatHelpMenuList() const
{
    return resultClass()->formatHelpMenuList();
}

QString MathField::equationValue(const TreeNode &node) const
{
    // A node without spots is not asked for its structure, and blanks then count as zero.
    const TreeStructure *structure = node.spotRefs.isEmpty() ? nullptr : node.treeStructureRef();
    return equationValue(node, structure ? structure->mathZeroBlanks : true);
}

QString MathField::equationValue(const TreeNode &node, bool zeroBlanks) const
{
    if (!m_equation)
        return QString();
    const EquationResult result = m_equation->equationValue(
        node, m_resultType, MathResult::blankValue(m_resultType), !evalHtml, zeroBlanks);
    if (result.status == EquationResult::Error)
        return errorText();
    if (result.status == EquationResult::Absent)
        return QString();
    // Date and time results are still plain counts here and must be put into the form that
    // dateFromStored and timeFromStored read. The other types are stored as plain text.
    switch (m_resultType) {
    case MathResultType::Date:
        return dateResult(result.value);
    case MathResultType::Time:
        return timeResult(result.value);
    default:
        break;
    }
    QString text;
    // Writing out a value works against a budget of its own and can throw, so a failure at this
    // late step also ends as the error text.
    try {
        MathBudget budget;
        text = result.value.plainText(budget);
    } catch (const MathError &) {
        return errorText();
    }
    // Without evalHtml the text is escaped here, before it is stored: a text result "a & b" is
    // kept as "a &amp; b". formatOutput counts on this and would show a doubled escape if it
    // repeated the step.
    return evalHtml ? text : escapeHtml(text);
}

// The stored text written with the field's format, as its result type shows it.
std::optional<QString> MathField::displayValue(const QString &storedText) const
{
    // No value is returned when the text does not parse as the result type. A text result has no
    // form to check and passes unchanged.
    switch (m_resultType) {
    case MathResultType::Number: {
        const std::optional<GenNumber> number = storedNumber(storedText);
        return number ? number->numStr(m_format) : std::nullopt;
    }
    case MathResultType::Date: {
        const std::optional<QDate> date = DateTimeFormat::dateFromStored(storedText);
        if (!date)
            return std::nullopt;
        return DateTimeFormat::formatDate(*date, DateTimeFormat::adjOutDateFormat(m_format));
    }
    case MathResultType::Time: {
        const std::optional<PreciseTime> time = DateTimeFormat::timeFromStored(storedText);
        if (!time)
            return std::nullopt;
        return DateTimeFormat::formatTime(*time, DateTimeFormat::adjOutDateFormat(m_format));
    }
    case MathResultType::Boolean: {
        const std::optional<GenBoolean> value = GenBoolean::fromText(storedText);
        return value ? value->boolStr(m_format) : std::nullopt;
    }
    case MathResultType::Text:
        break;
    }
    return storedText;
}

QString
MathField::formatOutput(const QString &storedText, bool oneLine, bool noHtml, bool formatHtml) const
{
    const std::optional<QString> text = displayValue(storedText);
    if (!text)
        return addAffixes(errorText(), oneLine, noHtml, formatHtml);
    // a text result was escaped when it was stored
    const bool escape = !evalHtml && m_resultType != MathResultType::Text;
    return addAffixes(escape ? escapeHtml(*text) : *text, oneLine, noHtml, formatHtml);
}

std::optional<QString> MathField::formatEditorText(const QString &storedText) const
{
    if (storedText.isEmpty())
        return QString();
    // Dates and times use the patterns of EditorFormats, not m_format, so the text in the editor
    // does not follow the field's output format.
    switch (m_resultType) {
    case MathResultType::Date: {
        const std::optional<QDate> date = DateTimeFormat::dateFromStored(storedText);
        if (!date)
            return std::nullopt;
        return DateTimeFormat::formatDate(
            *date, DateTimeFormat::adjOutDateFormat(EditorFormats::dateFormat()));
    }
    case MathResultType::Time: {
        const std::optional<PreciseTime> time = DateTimeFormat::timeFromStored(storedText);
        if (!time)
            return std::nullopt;
        const QString pattern = DateTimeFormat::adjTimeAmPm(
            DateTimeFormat::adjOutDateFormat(EditorFormats::timeFormat()), *time);
        return DateTimeFormat::formatTime(*time, pattern);
    }
    case MathResultType::Text:
        // Any string is a valid text result, so a failed evaluation can be told only by comparing
        // with the error text.
        if (storedText == errorText())
            return std::nullopt;
        return storedText;
    default:
        return displayValue(storedText);
    }
}

QVariant MathField::mathValue(const TreeNode &node, bool zeroBlanks, bool noMarkup) const
{
    QString stored = nodeValue(node);
    if (stored.isEmpty()) {
        if (!zeroBlanks)
            return QVariant();
        // A blank becomes the neutral value of its type. Dates and times share the numeric zero
        // because they enter equations as counts.
        switch (m_resultType) {
        case MathResultType::Boolean:
            return QVariant(false);
        case MathResultType::Text:
            return QVariant(QString());
        default:
            return QVariant::fromValue(GenNumber());
        }
    }
    // Text that does not parse gives a MathRefusal, which stays distinct from the invalid QVariant
    // of a blank value above.
    switch (m_resultType) {
    case MathResultType::Number: {
        const std::optional<GenNumber> number = storedNumber(stored);
        return number ? QVariant::fromValue(*number) : QVariant::fromValue(MathRefusal());
    }
    case MathResultType::Date: {
        const std::optional<QDate> date = DateTimeFormat::dateFromStored(stored);
        return date ? QVariant(qlonglong(DateTimeFormat::dateNumber(*date)))
                    : QVariant::fromValue(MathRefusal());
    }
    case MathResultType::Time: {
        const std::optional<PreciseTime> time = DateTimeFormat::timeFromStored(stored);
        return time ? QVariant(qlonglong(DateTimeFormat::timeNumber(*time)))
                    : QVariant::fromValue(MathRefusal());
    }
    case MathResultType::Boolean: {
        const std::optional<GenBoolean> value = GenBoolean::fromText(stored);
        return value ? QVariant(value->value) : QVariant::fromValue(MathRefusal());
    }
    case MathResultType::Text:
        break;
    }
    // Only text results reach this line, so noMarkup has no effect on the other types.
    return noMarkup ? removeMarkup(stored) : stored;
}

// A readable date or time compares by its stored text. Number, date, time and boolean results that
// cannot be read fall back to zero.
QVariant MathField::adjustedCompareValue(const QString &value) const
{
    switch (m_resultType) {
    case MathResultType::Number: {
        const std::optional<GenNumber> number = storedNumber(value);
        return NumberField::compareNumber(number ? *number : GenNumber());
    }
    case MathResultType::Date:
        return DateTimeFormat::dateFromStored(value) ? QVariant(value) : QVariant(qlonglong(0));
    case MathResultType::Time:
        return DateTimeFormat::timeFromStored(value) ? QVariant(value) : QVariant(qlonglong(0));
    case MathResultType::Boolean: {
        const std::optional<GenBoolean> result = GenBoolean::fromText(value);
        return result ? QVariant(result->value) : QVariant(qlonglong(0));
    }
    case MathResultType::Text:
        break;
    }
    return HtmlTextField::adjustedCompareValue(value);
}

bool MathField::readRecordExtras(const JsonValue &record, QString *error)
{
    // Both members are checked before either is applied, so a record refused here leaves the field
    // as it was.
    for (const char *key : {"eqn", "resulttype"}) {
        const JsonValue *value = record.member(QLatin1String(key));
        if (value && !value->isString()) {
            *error = tr("\"%1\" in a field record is not text").arg(QLatin1String(key));
            return false;
        }
    }
    // An unknown type name falls back to Number. Without the member the current type stays, which
    // in a new field is Number.
    if (const JsonValue *type = record.member(QStringLiteral("resulttype")))
        m_resultType = MathResult::typeFromName(type->toString()).value_or(MathResultType::Number);
    // Clearing first means that a record with no equation, a blank one or an invalid one leaves
    // the field without any.
    m_equation.reset();
    if (const JsonValue *text = record.member(QStringLiteral("eqn"))) {
        // an equation that does not validate is dropped without a word
        auto equation = std::make_unique<MathEquation>(text->toString());
        // validate returns something that tests true when it finds a problem, hence the negation.
        if (!equation->equationText().trimmed().isEmpty() && !equation->validate())
            m_equation = std::move(equation);
    }
    return true;
}

void MathField::storeRecordExtras(JsonValue &record) const
{
    if (m_equation)
        record.setMember(QStringLiteral("eqn"), m_equation->equationText());
    // Number is left out because a new field starts with it, so the record reads back the same.
    if (m_resultType != MathResultType::Number)
        record.setMember(QStringLiteral("resulttype"), MathResult::typeName(m_resultType));
}

// A null result means that the type name belongs to neither class, not that creation failed.
std::unique_ptr<TextField> createNumberField(const QString &name, const QString &typeName)
{
    if (typeName == QLatin1String("Number"))
        return std::make_unique<NumberField>(name, typeName);
    if (typeName == QLatin1String("Math"))
        return std::make_unique<MathField>(name, typeName);
    return nullptr;
}

/*
 * Limits a field's text to what its pattern matches from the first character to the last.
 * setFormat compiles the pattern, and fullyMatches applies it for output, editing and storing.
 * Empty text skips the test in all three, so a field can stay blank whatever the pattern asks for.
 * The pattern sees unescaped text unless evalHtml is set.
 */
#include "formats/regexpfield.h"

namespace {

// Patterns come from document files. This limit makes a pattern that
// backtracks without end give up as a failed match instead of hanging;
// the heap PCRE2 may use is bounded by its own default.
const QLatin1String matchLimit("(*LIMIT_MATCH=1000000)");

} // namespace

std::unique_ptr<TextField> createRegExpField(const QString &name, const QString &typeName)
{
    if (typeName == QLatin1String("RegularExpression"))
        return std::make_unique<RegularExpressionField>(name, typeName);
    return nullptr;
}

RegularExpressionField::RegularExpressionField(const QString &name, const QString &typeName)
    : HtmlTextField(name, typeName)
{
    // Compiles the initial format, so that m_compiledFormat agrees with m_format from the start.
    RegularExpressionField::setFormat(m_format);
}

std::unique_ptr<TextField> RegularExpressionField::clone() const
{
    return std::make_unique<RegularExpressionField>(*this);
}

bool RegularExpressionField::setFormat(const QString &format)
{
    const QRegularExpression::PatternOptions options
        = QRegularExpression::UseUnicodePropertiesOption;
    // the pattern must compile on its own, so that a stray ")" cannot break
    // out of the group that anchors it
    if (!QRegularExpression(format, options).isValid())
        return false;
    // The group keeps alternatives together: without it "a|b" would become "\Aa|b\z" and accept
    // "ax". "\z" matches at the very end only, where "$" would also allow a final newline. PCRE2
    // reads the match limit only at the start of a pattern, so it comes first.
    QRegularExpression anchored(
        matchLimit + QLatin1String("\\A(?:") + format + QLatin1String(")\\z"), options);
    if (!anchored.isValid())
        return false;
    anchored.optimize();
    // The members change only after both checks have passed, so a refused pattern leaves the
    // previous one working.
    m_regExp = anchored;
    m_compiledFormat = format;
    m_format = format;
    return true;
}

std::vector<FormatHelpItem> RegularExpressionField::formatHelpMenuList() const
{
    return {{tr("Any Character"), QStringLiteral(".")},
            {tr("End of Text"), QStringLiteral("$")},
            {QString(), QString()},
            {tr("0 Or More Repetitions"), QStringLiteral("*")},
            {tr("1 Or More Repetitions"), QStringLiteral("+")},
            {tr("0 Or 1 Repetitions"), QStringLiteral("?")},
            {QString(), QString()},
            {tr("Set of Numbers"), QStringLiteral("[0-9]")},
            {tr("Lower Case Letters"), QStringLiteral("[a-z]")},
            {tr("Upper Case Letters"), QStringLiteral("[A-Z]")},
            {tr("Not a Number"), QStringLiteral("[^0-9]")},
            {QString(), QString()},
            {tr("Or"), QStringLiteral("|")},
            {tr("Escape a Special Character"), QStringLiteral("\\")}};
}

bool RegularExpressionField::fullyMatches(const QString &text) const
{
    if (m_compiledFormat != m_format)
        return false;
    return m_regExp.match(text).hasMatch();
}

QString RegularExpressionField::formatOutput(const QString &storedText,
                                             bool oneLine,
                                             bool noHtml,
                                             bool formatHtml) const
{
    const QString plain = evalHtml ? storedText : unescapeHtml(storedText);
    if (!plain.isEmpty() && !fullyMatches(plain))
        return addAffixes(errorText(), oneLine, noHtml, formatHtml);
    return TextField::formatOutput(storedText, oneLine, noHtml, formatHtml);
}

std::optional<QString> RegularExpressionField::formatEditorText(const QString &storedText) const
{
    const QString text = evalHtml ? storedText : unescapeHtml(storedText);
    if (!text.isEmpty() && !fullyMatches(text))
        return std::nullopt;
    return text;
}

// The text is tested as typed and escaped only afterwards, so a pattern can name "<" itself and
// not its entity. No value means that the text is refused.
std::optional<QString> RegularExpressionField::storedText(const QString &editorText) const
{
    if (!editorText.isEmpty() && !fullyMatches(editorText))
        return std::nullopt;
    return evalHtml ? editorText : escapeHtml(editorText);
}

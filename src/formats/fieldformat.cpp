#include "formats/fieldformat.h"

#include <QRegularExpression>

namespace {

struct FieldTypeInfo
{
    const char *name;
    const char *defaultFormat;
    bool evalHtmlDefault;
    bool fixedEvalHtml;
};

// The field types in the order the configuration dialog lists them.
const FieldTypeInfo fieldTypes[] = {
    {"Text", "", false, true},
    {"HtmlText", "", true, true},
    {"OneLineText", "", false, true},
    {"SpacedText", "", false, true},
    {"Number", "#.##", false, true},
    {"Math", "#.##", false, false},
    {"Numbering", "1..", false, true},
    {"Date", "%B %-d, %Y", false, false},
    {"Time", "%-I:%M:%S %p", false, false},
    {"DateTime", "%B %-d, %Y %-I:%M:%S %p", false, false},
    {"Boolean", "yes/no", false, false},
    {"Choice", "1/2/3/4", false, false},
    {"AutoChoice", "", false, false},
    {"Combination", "1/2/3/4", false, false},
    {"AutoCombination", "", false, false},
    {"ExternalLink", "", false, true},
    {"InternalLink", "", false, true},
    {"Picture", "", false, true},
    {"RegularExpression", ".*", false, false},
};

const FieldTypeInfo *typeInfo(const QString &typeName)
{
    for (const FieldTypeInfo &info : fieldTypes) {
        if (typeName == QLatin1String(info.name))
            return &info;
    }
    return nullptr;
}

} // namespace

TextField::TextField(const QString &name, const QString &typeName)
    : name(name)
    , typeName(isKnownTypeName(typeName) ? typeName : QStringLiteral("Text"))
    , format(defaultFormatFor(this->typeName))
    , evalHtml(evalHtmlDefaultFor(this->typeName))
{}

TextField::~TextField() = default;

bool TextField::isKnownTypeName(const QString &typeName)
{
    return typeInfo(typeName) != nullptr;
}

QString TextField::defaultFormatFor(const QString &typeName)
{
    const FieldTypeInfo *info = typeInfo(typeName);
    if (!info)
        return QString();
    if (typeName == QLatin1String("Boolean"))
        return tr("yes/no");
    return QString::fromLatin1(info->defaultFormat);
}

bool TextField::evalHtmlDefaultFor(const QString &typeName)
{
    const FieldTypeInfo *info = typeInfo(typeName);
    return info && info->evalHtmlDefault;
}

bool TextField::fixesEvalHtml(const QString &typeName)
{
    const FieldTypeInfo *info = typeInfo(typeName);
    return !info || info->fixedEvalHtml;
}

QString TextField::storedText(const QString &editorText) const
{
    return editorText;
}

QString TextField::outputText(const QString &storedText, bool plainText) const
{
    if (plainText)
        return unescapeHtml(removeMarkup(storedText));
    return storedText;
}

QString removeMarkup(const QString &text)
{
    if (!text.contains(QLatin1Char('<')))
        return text;
    static const QRegularExpression tagExp(QStringLiteral("<.*?>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QString result = text;
    result.remove(tagExp);
    return result;
}

QString escapeHtml(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar ch : text) {
        if (ch == QLatin1Char('&'))
            result += QLatin1String("&amp;");
        else if (ch == QLatin1Char('<'))
            result += QLatin1String("&lt;");
        else if (ch == QLatin1Char('>'))
            result += QLatin1String("&gt;");
        else
            result += ch;
    }
    return result;
}

QString unescapeHtml(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result = text;
    result.replace(QLatin1String("&lt;"), QLatin1String("<"));
    result.replace(QLatin1String("&gt;"), QLatin1String(">"));
    result.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return result;
}

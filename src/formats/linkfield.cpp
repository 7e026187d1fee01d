#include "formats/linkfield.h"

#include "io/linkaddress.h"
#include "model/treestructure.h"

namespace {

struct ElementMatch
{
    QString value; // the attribute's value
    int end;       // position after the element's ">"
};

// Finds the first element opened by tagStart ("<a", "<img") that has the
// attribute in double quotes, and gives that attribute's value. Stored texts
// come from files, so this is one forward scan: no pattern that could
// backtrack over a long text.
std::optional<ElementMatch>
findElement(const QString &text, QLatin1String tagStart, QLatin1String attribute)
{
    const int size = text.size();
    int pos = 0;
    while (pos < size) {
        const int start = text.indexOf(tagStart, pos, Qt::CaseInsensitive);
        if (start < 0)
            return std::nullopt;
        int i = start + tagStart.size();
        if (i >= size || !text.at(i).isSpace()) {
            pos = start + 1;
            continue;
        }
        std::optional<QString> value;
        for (; i < size; ++i) {
            const QChar ch = text.at(i);
            if (ch == QLatin1Char('>'))
                break;
            if (ch == QLatin1Char('"')) {
                // quoted values may hold ">"
                const int close = text.indexOf(QLatin1Char('"'), i + 1);
                if (close < 0)
                    return std::nullopt;
                i = close;
                continue;
            }
            if (!value && text.at(i - 1).isSpace()
                && text.midRef(i, attribute.size()).compare(attribute, Qt::CaseInsensitive) == 0
                && text.midRef(i + attribute.size(), 2) == QLatin1String("=\"")) {
                const int valueStart = i + attribute.size() + 2;
                const int close = text.indexOf(QLatin1Char('"'), valueStart);
                if (close < 0)
                    return std::nullopt;
                value = text.mid(valueStart, close - valueStart);
                i = close;
            }
        }
        // an element that never closes leaves none after it either
        if (i >= size)
            return std::nullopt;
        if (value)
            return ElementMatch{*value, i + 1};
        pos = i + 1;
    }
    return std::nullopt;
}

QString withoutHash(const QString &address)
{
    return address.startsWith(QLatin1Char('#')) ? address.mid(1) : address;
}

} // namespace

std::unique_ptr<TextField> createLinkField(const QString &name, const QString &typeName)
{
    if (typeName == QLatin1String("ExternalLink"))
        return std::make_unique<ExternalLinkField>(name, typeName);
    if (typeName == QLatin1String("InternalLink"))
        return std::make_unique<InternalLinkField>(name, typeName);
    if (typeName == QLatin1String("Picture"))
        return std::make_unique<PictureField>(name, typeName);
    return nullptr;
}

// ---- ExternalLinkField ----

ExternalLinkField::ExternalLinkField(const QString &name, const QString &typeName)
    : HtmlTextField(name, typeName)
{}

std::unique_ptr<TextField> ExternalLinkField::clone() const
{
    return std::make_unique<ExternalLinkField>(*this);
}

std::optional<std::pair<QString, QString>>
ExternalLinkField::addressAndName(const QString &storedText)
{
    if (storedText.isEmpty())
        return std::make_pair(QString(), QString());
    const std::optional<ElementMatch> element
        = findElement(storedText, QLatin1String("<a"), QLatin1String("href"));
    if (!element)
        return std::nullopt;
    const int close = storedText.indexOf(QLatin1String("</a>"), element->end, Qt::CaseInsensitive);
    if (close < 0)
        return std::nullopt;
    return std::make_pair(element->value, storedText.mid(element->end, close - element->end));
}

std::optional<std::pair<QString, QString>>
ExternalLinkField::splitEditorText(const QString &editorText)
{
    int end = editorText.size();
    while (end > 0 && editorText.at(end - 1).isSpace())
        --end;
    const int close = end - 1;
    if (close < 2 || editorText.at(close) != QLatin1Char(']'))
        return std::nullopt;
    const int open = editorText.lastIndexOf(QLatin1String(" ["), close - 2);
    if (open < 0)
        return std::nullopt;
    return std::make_pair(editorText.left(open), editorText.mid(open + 2, close - open - 2));
}

QString ExternalLinkField::linkElement(const QString &address, const QString &name)
{
    return QLatin1String("<a href=\"") + address + QLatin1String("\">") + name
           + QLatin1String("</a>");
}

QString ExternalLinkField::formatOutput(const QString &storedText,
                                        bool oneLine,
                                        bool noHtml,
                                        bool formatHtml) const
{
    QString text = storedText;
    if (noHtml) {
        if (const auto link = addressAndName(storedText)) {
            text = link->second.trimmed();
            if (text.isEmpty())
                text = withoutHash(link->first);
        }
    }
    return TextField::formatOutput(text, oneLine, noHtml, formatHtml);
}

std::optional<QString> ExternalLinkField::formatEditorText(const QString &storedText) const
{
    if (storedText.isEmpty())
        return QString();
    const auto link = addressAndName(storedText);
    if (!link)
        return std::nullopt;
    QString name = link->second.trimmed();
    if (name.isEmpty())
        name = LinkAddress::shortName(link->first);
    return link->first + QLatin1String(" [") + name + QLatin1Char(']');
}

std::optional<QString> ExternalLinkField::storedText(const QString &editorText) const
{
    if (editorText.isEmpty())
        return QString();
    const auto parts = splitEditorText(editorText);
    if (!parts)
        return std::nullopt;
    return linkElement(parts->first.trimmed(), parts->second.trimmed());
}

QVariant ExternalLinkField::adjustedCompareValue(const QString &value) const
{
    const auto link = addressAndName(value);
    if (!link)
        return value.toLower();
    return withoutHash(link->first).toLower();
}

// ---- InternalLinkField ----

InternalLinkField::InternalLinkField(const QString &name, const QString &typeName)
    : ExternalLinkField(name, typeName)
{}

std::unique_ptr<TextField> InternalLinkField::clone() const
{
    return std::make_unique<InternalLinkField>(*this);
}

FieldResult InternalLinkField::formatEditorText(const QString &storedText,
                                                const TreeStructure *document) const
{
    if (storedText.isEmpty())
        return {QString(), std::nullopt};
    const auto link = addressAndName(storedText);
    if (!link)
        return {std::nullopt, std::nullopt};
    const TreeNode *target
        = document ? document->nodeDict.value(withoutHash(link->first)) : nullptr;
    const QString title = target ? target->title() : errorText();
    QString name = link->second.trimmed();
    if (name.isEmpty() && target)
        name = title;
    const QString text
        = QLatin1String("LinkTo: ") + title + QLatin1String(" [") + name + QLatin1Char(']');
    if (!target)
        return {std::nullopt, text};
    return {text, std::nullopt};
}

std::optional<QString> InternalLinkField::formatEditorText(const QString &storedText) const
{
    return formatEditorText(storedText, nullptr).text;
}

FieldResult InternalLinkField::editorResult(const TreeNode &node) const
{
    return formatEditorText(node.data.value(name), node.treeStructureRef());
}

std::optional<QString> InternalLinkField::storedText(const QString &editorText) const
{
    return storedResult(editorText).text;
}

FieldResult InternalLinkField::storedResult(const QString &editorText) const
{
    if (editorText.isEmpty())
        return {QString(), std::nullopt};
    const auto parts = splitEditorText(editorText);
    if (!parts)
        return {std::nullopt, std::nullopt};
    const QString id = parts->first.trimmed();
    if (id.isEmpty())
        return {std::nullopt, QString()};
    const QString linkName = parts->second.trimmed();
    if (linkName.isEmpty())
        return {std::nullopt, linkElement(QLatin1Char('#') + id, errorText())};
    return {linkElement(QLatin1Char('#') + id, linkName), std::nullopt};
}

// ---- PictureField ----

PictureField::PictureField(const QString &name, const QString &typeName)
    : HtmlTextField(name, typeName)
{}

std::unique_ptr<TextField> PictureField::clone() const
{
    return std::make_unique<PictureField>(*this);
}

std::optional<QString> PictureField::imageAddress(const QString &storedText)
{
    const std::optional<ElementMatch> element
        = findElement(storedText, QLatin1String("<img"), QLatin1String("src"));
    if (!element)
        return std::nullopt;
    return element->value;
}

QString PictureField::formatOutput(const QString &storedText,
                                   bool oneLine,
                                   bool noHtml,
                                   bool formatHtml) const
{
    QString text = storedText;
    if (noHtml) {
        if (const std::optional<QString> address = imageAddress(storedText))
            text = address->trimmed();
    }
    return TextField::formatOutput(text, oneLine, noHtml, formatHtml);
}

std::optional<QString> PictureField::formatEditorText(const QString &storedText) const
{
    if (storedText.isEmpty())
        return QString();
    return imageAddress(storedText);
}

std::optional<QString> PictureField::storedText(const QString &editorText) const
{
    const QString text = editorText.trimmed();
    if (text.isEmpty())
        return QString();
    const auto parts = ExternalLinkField::splitEditorText(text);
    const QString address = parts ? parts->first.trimmed() : text;
    return QLatin1String("<img src=\"") + address + QLatin1String("\" />");
}

QVariant PictureField::adjustedCompareValue(const QString &value) const
{
    if (const std::optional<QString> address = imageAddress(value))
        return address->toLower();
    return value.toLower();
}

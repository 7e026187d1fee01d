#include "formats/nodeformat.h"

#include <QRegularExpression>

#include "model/treenode.h"

namespace {

// Splits a template into literal text and references to the node's own fields.
// Other reference kinds stay literal text for now.
struct TemplatePart
{
    QString text;
    bool isField = false;
};

std::vector<TemplatePart> parseTemplate(const QString &line, const NodeFormat &format)
{
    std::vector<TemplatePart> parts;
    static const QRegularExpression refExp(QStringLiteral("\\{\\*([\\w\\-. ]+)\\*\\}"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    int pos = 0;
    auto it = refExp.globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString fieldName = match.captured(1);
        if (!format.hasField(fieldName))
            continue;
        if (match.capturedStart() > pos)
            parts.push_back({line.mid(pos, match.capturedStart() - pos), false});
        parts.push_back({fieldName, true});
        pos = match.capturedEnd();
    }
    if (pos < line.size())
        parts.push_back({line.mid(pos), false});
    return parts;
}

} // namespace

NodeFormat::NodeFormat(const QString &name)
    : name(name)
{}

NodeFormat::~NodeFormat() = default;

TextField *NodeFormat::addField(const QString &fieldName, const QString &typeName)
{
    fieldList.push_back(std::make_unique<TextField>(fieldName, typeName));
    return fieldList.back().get();
}

TextField *NodeFormat::fieldByName(const QString &fieldName) const
{
    for (const auto &field : fieldList) {
        if (field->name == fieldName)
            return field.get();
    }
    return nullptr;
}

bool NodeFormat::hasField(const QString &fieldName) const
{
    // keys read from a file share their text with the field names, so the cheap
    // identity test nearly always decides
    for (const auto &field : fieldList) {
        if (field->name.constData() == fieldName.constData())
            return true;
    }
    return fieldByName(fieldName) != nullptr;
}

QStringList NodeFormat::fieldNames() const
{
    QStringList names;
    for (const auto &field : fieldList)
        names.append(field->name);
    return names;
}

QString NodeFormat::formatLine(const QString &line, const TreeNode &node, bool plainText) const
{
    QString result;
    bool anyField = false;
    bool anyValue = false;
    for (const TemplatePart &part : parseTemplate(line, *this)) {
        if (!part.isField) {
            result += part.text;
            continue;
        }
        anyField = true;
        const TextField *field = fieldByName(part.text);
        const QString *stored = node.data.find(part.text);
        if (!stored || stored->isEmpty())
            continue;
        const QString text = field->outputText(*stored, plainText);
        if (text.isEmpty())
            continue;
        anyValue = true;
        // prefixes are HTML in HTML types and plain text elsewhere
        const auto affix = [this, plainText](const QString &value) {
            if (plainText)
                return formatHtml ? unescapeHtml(removeMarkup(value)) : value;
            return formatHtml ? value : escapeHtml(value);
        };
        result += affix(field->prefix) + text + affix(field->suffix);
    }
    // a line whose fields are all empty disappears, as in the output templates
    if (anyField && !anyValue)
        return QString();
    return result;
}

QString NodeFormat::formatTitle(const TreeNode &node) const
{
    return formatLine(titleLine, node, true).trimmed();
}

QStringList NodeFormat::formatOutput(const TreeNode &node, bool plainText, bool keepBlanks) const
{
    QStringList lines;
    for (const QString &line : outputLines) {
        const QString text = formatLine(line, node, plainText);
        if (!text.isEmpty() || keepBlanks)
            lines.append(text);
    }
    return lines;
}

bool NodeFormat::extractTitleData(const QString &title, NodeData &data) const
{
    const std::vector<TemplatePart> parts = parseTemplate(titleLine, *this);
    QString pattern;
    QStringList fieldOrder;
    for (const TemplatePart &part : parts) {
        if (part.isField) {
            pattern += QStringLiteral("(.*)");
            fieldOrder.append(part.text);
        } else {
            pattern += QRegularExpression::escape(part.text);
        }
    }
    if (fieldOrder.isEmpty())
        return false;
    const QRegularExpression exp(QRegularExpression::anchoredPattern(pattern),
                                 QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = exp.match(title);
    if (!match.hasMatch())
        return false;
    bool changed = false;
    for (int i = 0; i < fieldOrder.size(); ++i) {
        const QString value
            = fieldByName(fieldOrder[i])->storedText(match.captured(i + 1).trimmed());
        if (data.value(fieldOrder[i]) != value) {
            data.insert(fieldOrder[i], value);
            changed = true;
        }
    }
    return changed;
}

void NodeFormat::setInitDefaultData(NodeData &data, bool overwrite) const
{
    for (const auto &field : fieldList) {
        if (field->initDefault.isEmpty())
            continue;
        const QString *current = data.find(field->name);
        if (overwrite || !current || current->isEmpty())
            data.insert(field->name, field->initDefault);
    }
}

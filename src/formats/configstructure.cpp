/*
 * Describes a set of formats as a tree of its own: one root node for the file, a child node for
 * each type and, below that, a node for each field. The three node types are built first through
 * addType(), because a node can only be created from an existing format. The lists of field names
 * then serve twice, to define those types and as the keys under which the nodes store their data.
 * Spots are generated last, when the tree is complete.
 */
#include <algorithm>

#include "formats/treeformats.h"
#include "model/conditional.h"
#include "model/treestructure.h"

namespace {

// Lends tr() with the "treeformats" context to code outside any translated class.
class ConfigText
{
    Q_DECLARE_TR_FUNCTIONS(treeformats)
};

// The words are left untranslated because they are the stored form of a Boolean field, whatever
// words its format shows.
QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Fields are added before the title and output lines, since those lines refer to them as {*name*}.
// Ownership passes to formats, so the returned pointer is only borrowed.
NodeFormat *addType(TreeFormats &formats,
                    const QString &name,
                    const std::vector<std::pair<QString, QString>> &fields,
                    const QString &title)
{
    auto format = std::make_unique<NodeFormat>(name, &formats);
    for (const auto &[fieldName, typeName] : fields)
        format->addField(TextField::create(fieldName, typeName));
    format->changeTitleLine(title);
    format->changeOutputLines({title});
    return formats.addFormat(std::move(format));
}

} // namespace

// The file name is used only as the root node's Name value; no file is opened. The caller owns the
// result, and the formats being described stay unchanged.
std::unique_ptr<TreeStructure> TreeFormats::visualConfigStructure(const QString &fileName) const
{
    auto structure = TreeStructure::createEmpty();
    // Two sets of formats are in play from here on: this one belongs to the new structure and
    // receives the three types, while typeNames() and formatByName() below read the set being
    // described.
    TreeFormats &formats = *structure->treeFormats;
    const QString text = QStringLiteral("Text");
    const QString boolean = QStringLiteral("Boolean");
    const QString number = QStringLiteral("Number");
    const QString nameField = ConfigText::tr("Name");
    const QString nameRef = QLatin1String("{*") + nameField + QLatin1String("*}");
    NodeFormat *fileType = addType(formats, ConfigText::tr("FILE"), {{nameField, text}}, nameRef);
    // The order is fixed: the loop below picks each field's type by position, and the inserts
    // further down use the same indexes as data keys. A new name in the middle would shift both.
    const QStringList typeFields = {nameField,
                                    ConfigText::tr("TitleFormat"),
                                    ConfigText::tr("OutputFormat"),
                                    ConfigText::tr("SpaceBetween"),
                                    ConfigText::tr("FormatHtml"),
                                    ConfigText::tr("Bullets"),
                                    ConfigText::tr("Table"),
                                    ConfigText::tr("ChildType"),
                                    ConfigText::tr("Icon"),
                                    ConfigText::tr("GenericType"),
                                    ConfigText::tr("ConditionalRule"),
                                    ConfigText::tr("ListSeparator"),
                                    ConfigText::tr("ChildTypeLimit")};
    std::vector<std::pair<QString, QString>> typeFieldTypes;
    // Positions 3 to 6, SpaceBetween to Table, hold yes/no values; the rest are text.
    for (int i = 0; i < typeFields.size(); ++i)
        typeFieldTypes.emplace_back(typeFields[i], i >= 3 && i <= 6 ? boolean : text);
    NodeFormat *typeType = addType(formats, ConfigText::tr("TYPE"), typeFieldTypes, nameRef);
    const QStringList fieldFields = {nameField,
                                     ConfigText::tr("FieldType"),
                                     ConfigText::tr("Format"),
                                     ConfigText::tr("Prefix"),
                                     ConfigText::tr("Suffix"),
                                     ConfigText::tr("InitialValue"),
                                     ConfigText::tr("NumLines"),
                                     ConfigText::tr("SortKeyNum"),
                                     ConfigText::tr("SortForward"),
                                     ConfigText::tr("EvalHtml")};
    std::vector<std::pair<QString, QString>> fieldFieldTypes;
    // NumLines and SortKeyNum (6 and 7) are numbers, SortForward and EvalHtml (8 and 9) are
    // booleans, and positions 0 to 5 are text.
    for (int i = 0; i < fieldFields.size(); ++i)
        fieldFieldTypes.emplace_back(fieldFields[i], i == 6 || i == 7 ? number
                                                     : i >= 8         ? boolean
                                                                      : text);
    // The title joins the name and the field type, so a field Due of type Date reads "Due (Date)".
    NodeFormat *fieldType
        = addType(formats, ConfigText::tr("FIELD"), fieldFieldTypes,
                  nameRef + QLatin1String(" ({*") + fieldFields[1] + QLatin1String("*})"));

    NodeArena &arena = *structure->sharedArena();
    TreeNode *fileNode = arena.createNode(fileType);
    fileNode->data.insert(nameField, fileName);
    structure->childList.push_back(fileNode);
    structure->addNodeDictRef(fileNode);
    for (const QString &typeName : typeNames()) {
        const NodeFormat *format = formatByName(typeName);
        TreeNode *typeNode = arena.createNode(typeType);
        NodeData &data = typeNode->data;
        QString title = format->getTitleLine();
        QString output = format->getOutputLines().join(QStringLiteral("<br>\n"));
        if (format->formatHtml) {
            title = escapeHtml(title);
            output = escapeHtml(output);
        }
        data.insert(typeFields[0], typeName);
        data.insert(typeFields[1], title);
        data.insert(typeFields[2], output);
        data.insert(typeFields[3], boolText(format->spaceBetween));
        data.insert(typeFields[4], boolText(format->formatHtml));
        data.insert(typeFields[5], boolText(format->useBullets));
        data.insert(typeFields[6], boolText(format->useTables));
        data.insert(typeFields[7], format->childType);
        data.insert(typeFields[8], format->iconName);
        data.insert(typeFields[9], format->genericType);
        // Without a condition the key is left out of the node's data altogether, and conditional
        // is not touched.
        if (format->hasCondition())
            data.insert(typeFields[10], format->conditional->conditionText());
        data.insert(typeFields[11], format->outputSeparator);
        // Sorting works on a copy, which leaves the format's own list in its order. TASK and NOTE
        // are written as "NOTE,TASK".
        QStringList limits = format->childTypeLimit;
        std::sort(limits.begin(), limits.end());
        data.insert(typeFields[12], limits.join(QLatin1Char(',')));
        fileNode->childList.push_back(typeNode);
        structure->addNodeDictRef(typeNode);
        // When no field has a sort key, the first field is reported as key 1. Stored numbers 0, 0,
        // 0 are written as 1, 0, 0, while 0, 2, 0 stays as it is. Only the written value changes,
        // not the field.
        const bool anySortKey
            = std::any_of(format->fields().begin(), format->fields().end(),
                          [](const auto &field) { return field->sortKeyNum > 0; });
        bool first = true;
        for (const auto &field : format->fields()) {
            TreeNode *fieldNode = arena.createNode(fieldType);
            NodeData &fieldData = fieldNode->data;
            fieldData.insert(fieldFields[0], field->name);
            fieldData.insert(fieldFields[1], field->typeName());
            fieldData.insert(fieldFields[2], field->format());
            fieldData.insert(fieldFields[3], field->prefix);
            fieldData.insert(fieldFields[4], field->suffix);
            fieldData.insert(fieldFields[5], field->initDefault);
            fieldData.insert(fieldFields[6], QString::number(field->numLines));
            fieldData.insert(fieldFields[7],
                             QString::number(!anySortKey && first ? 1 : field->sortKeyNum));
            fieldData.insert(fieldFields[8], boolText(field->sortKeyForward));
            fieldData.insert(fieldFields[9], boolText(field->evalHtml));
            typeNode->childList.push_back(fieldNode);
            structure->addNodeDictRef(fieldNode);
            first = false;
        }
    }
    // Nodes were pushed straight into the child lists, so this has to wait until the last one is
    // linked.
    structure->generateSpots(nullptr);
    return structure;
}

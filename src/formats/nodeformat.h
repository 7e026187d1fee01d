#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "formats/fieldformat.h"
#include "model/jsonvalue.h"

class Conditional;
class NodeData;
class TreeFormats;
class TreeNode;
class TreeSpot;

// One piece of a parsed template line: literal text, or a field (one of the
// type's own, a file-info field, or a reference placeholder).
struct LinePart
{
    QString text;
    TextField *field = nullptr;
    // list and table tags that bullets and tables add: markup even in a plain type
    bool markup = false;
};
using ParsedLine = std::vector<LinePart>;

// A node type: its fields, its title and output templates and the settings
// stored with it in the document file.
class NodeFormat
{
    Q_DECLARE_TR_FUNCTIONS(nodeformat)

public:
    NodeFormat(const QString &name,
               TreeFormats *parentFormats = nullptr,
               const JsonValue *formatData = nullptr,
               bool addDefaultField = false);
    virtual ~NodeFormat();
    NodeFormat(const NodeFormat &) = delete;
    NodeFormat &operator=(const NodeFormat &) = delete;

    QString name;
    TreeFormats *parentFormats;
    bool spaceBetween = true;
    bool formatHtml = false;
    bool useBullets = false;
    bool useTables = false;
    QString childType;
    QString genericType;
    std::unique_ptr<Conditional> conditional;
    QStringList childTypeLimit;
    QString iconName;
    QString outputSeparator = QStringLiteral(", ");
    std::map<QString, QString> savedConditionText;
    QString siblingPrefix;
    QString siblingSuffix;
    std::vector<NodeFormat *> derivedTypes;
    std::vector<TextField *> sortFields;

    // Reads a stored record; false with a reason when it is not one.
    bool readFormat(const JsonValue &formatData, QString *error = nullptr);
    // Whether readFormat looks at a member of that name; a reader may drop the others.
    static bool isRecordKey(const QString &key);
    JsonValue storeFormat() const;
    void copySettings(const NodeFormat &source);
    bool hasCondition() const;

    // fields
    const std::vector<std::unique_ptr<TextField>> &fields() const { return m_fields; }
    QStringList fieldNames() const;
    TextField *fieldByName(const QString &fieldName) const;
    bool hasField(const QString &fieldName) const;
    TextField *addField(const QString &fieldName, const JsonValue *fieldData = nullptr);
    TextField *addField(std::unique_ptr<TextField> field);
    TextField *addFieldIfNew(const QString &fieldName, const JsonValue *fieldData = nullptr);
    void addFieldList(const QStringList &nameList, bool addFirstTitle, bool addToOutput);
    void reorderFields(const QStringList &fieldNameList);
    void removeField(TextField *field);
    // Replaces the field of that name by a field of another type, keeping its settings.
    TextField *changeFieldType(const QString &fieldName, const QString &newTypeName);
    void setInitDefaultData(NodeData &data, bool overwrite = false) const;
    QStringList numberingFieldList() const;
    void loadSortFields();

    // templates
    void updateLineParsing();
    // The template texts again from the parsed lines, whose fields may have
    // been renamed.
    void updateTextsFromLines();
    // In a plain type, the tags that bullets and tables add stay markup.
    void markDecoration();
    ParsedLine parseLine(const QString &text);
    static QString lineText(const ParsedLine &line);
    QString getTitleLine() const { return lineText(m_titleLine); }
    QStringList getOutputLines(bool decorated = false) const;
    void changeTitleLine(const QString &text);
    void changeOutputLines(const QStringList &lines, bool keepBlanks = false);
    void addOutputLine(const QString &line);
    QString formatTitle(const TreeNode &node, TreeSpot *spot = nullptr) const;
    QStringList formatOutput(const TreeNode &node,
                             bool plainText = false,
                             bool keepBlanks = false,
                             TreeSpot *spot = nullptr) const;
    bool extractTitleData(const QString &titleString, NodeData &data) const;
    void addBullets();
    void addTables();
    void clearBulletsAndTables();

    // generic and derived types
    void updateFromGeneric(const NodeFormat *genericFormat,
                           const TreeFormats *formatsRef = nullptr);
    void updateDerivedTypes();

protected:
    TextField *parseField(const QString &text);

    std::vector<std::unique_ptr<TextField>> m_fields;
    std::vector<std::unique_ptr<TextField>> m_placeholders; // reference fields of the parsed lines
    ParsedLine m_titleLine;
    std::vector<ParsedLine> m_outputLines;     // decorated when bullets or tables are on
    std::vector<ParsedLine> m_origOutputLines; // the undecorated lines while decorated
    QString m_titleText;
    QStringList m_outputTexts;
    QStringList m_origOutputTexts;
    bool m_undecoratedHeld = false; // m_origOutputTexts holds the undecorated lines
};

// The fields that describe the document file, filled into the document's
// file-info node and shown through «{*!Name*}» references.
class FileInfoFormat : public NodeFormat
{
public:
    explicit FileInfoFormat(TreeFormats *parentFormats = nullptr);

    bool fieldFormatModified = false;

    void updateFileInfo(const QString &filePath, TreeNode *fileInfoNode) const;
    void duplicateFileInfo(const NodeFormat &altFileFormat);
};

// Lists the descendant-count references like fields, for the output template page.
class DescendantCountFormat : public NodeFormat
{
public:
    DescendantCountFormat();
};

// The reference placeholders of template lines.
class AncestorLevelField : public TextField
{
public:
    AncestorLevelField(const QString &name, int ancestorLevel);
    std::unique_ptr<TextField> clone() const override;
    QString outputText(const TreeNode &node,
                       bool oneLine,
                       bool noHtml,
                       bool formatHtml,
                       TreeSpot *spot = nullptr) const override;
    QString sepName() const override;
    int ancestorLevel;
};

class AnyAncestorField : public TextField
{
public:
    explicit AnyAncestorField(const QString &name);
    std::unique_ptr<TextField> clone() const override;
    QString outputText(const TreeNode &node,
                       bool oneLine,
                       bool noHtml,
                       bool formatHtml,
                       TreeSpot *spot = nullptr) const override;
    QString sepName() const override;
};

class ChildListField : public TextField
{
public:
    explicit ChildListField(const QString &name);
    std::unique_ptr<TextField> clone() const override;
    QString outputText(const TreeNode &node,
                       bool oneLine,
                       bool noHtml,
                       bool formatHtml,
                       TreeSpot *spot = nullptr) const override;
    QString sepName() const override;
};

class DescendantCountField : public TextField
{
public:
    DescendantCountField(const QString &name, int descendantLevel);
    std::unique_ptr<TextField> clone() const override;
    QString outputText(const TreeNode &node,
                       bool oneLine,
                       bool noHtml,
                       bool formatHtml,
                       TreeSpot *spot = nullptr) const override;
    QString sepName() const override;
    int descendantLevel;
};

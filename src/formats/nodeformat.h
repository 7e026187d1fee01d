#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "formats/fieldformat.h"

class NodeData;
class TreeNode;

// A node type: its fields, title and output templates and the settings stored
// with it in the document file.
class NodeFormat
{
public:
    explicit NodeFormat(const QString &name);
    ~NodeFormat();
    NodeFormat(const NodeFormat &) = delete;
    NodeFormat &operator=(const NodeFormat &) = delete;

    QString name;
    std::vector<std::unique_ptr<TextField>> fieldList;
    QString titleLine;
    QStringList outputLines;
    bool spaceBetween = true;
    bool formatHtml = false;
    bool useBullets = false;
    bool useTables = false;
    QString childType;
    QString genericType;
    QString conditionText;
    QStringList childTypeLimit;
    QString iconName;
    QString outputSeparator = QStringLiteral(", ");
    std::map<QString, QString> savedConditions; // name -> condition text

    TextField *addField(const QString &fieldName, const QString &typeName = QStringLiteral("Text"));
    TextField *fieldByName(const QString &fieldName) const;
    QStringList fieldNames() const;
    bool hasField(const QString &fieldName) const;

    QString formatTitle(const TreeNode &node) const;
    QStringList formatOutput(const TreeNode &node, bool plainText, bool keepBlanks) const;
    bool extractTitleData(const QString &title, NodeData &data) const;
    void setInitDefaultData(NodeData &data, bool overwrite) const;

private:
    QString formatLine(const QString &line, const TreeNode &node, bool plainText) const;
};

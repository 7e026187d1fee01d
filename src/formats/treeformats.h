#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "formats/math/mathequation.h"
#include "formats/nodeformat.h"
#include "model/jsonvalue.h"

class Conditional;
class TreeNode;
class TreeStructure;

// One step of a full math recalculation: the equations that run in one walk
// over the tree, in the order they were sorted.
struct MathLevel
{
    std::vector<std::shared_ptr<RecursiveEqnRef>> entries;
    // Upward levels visit children before their parents.
    EvalDirection direction() const { return entries.front()->evalDirection; }
};

// The node types of one document, in the order they were added.
class TreeFormats
{
    Q_DECLARE_TR_FUNCTIONS(treeformats)

public:
    explicit TreeFormats(bool setDefault = false);
    ~TreeFormats();
    TreeFormats(const TreeFormats &) = delete;
    TreeFormats &operator=(const TreeFormats &) = delete;

    static QString defaultTypeName();
    static QString fileInfoTypeName() { return QStringLiteral("INT_QX_FILE_DATA_FORM"); }

    // Reads the stored type list; false with a reason when a record is not a type.
    bool loadFormats(const std::vector<JsonValue> &records, QString *error);
    // The stored records of all types (and of the file-info type when the
    // user changed it), sorted by type name.
    std::vector<JsonValue> storeFormats() const;
    void loadGlobalSavedConditions(const JsonValue &properties);
    void storeGlobalSavedConditions(JsonValue &properties) const;
    // A deep copy, for the configuration dialog to edit.
    std::unique_ptr<TreeFormats> clone() const;
    void copySettings(TreeFormats &source);

    const std::vector<NodeFormat *> &formats() const { return m_order; }
    QStringList typeNames() const;
    NodeFormat *formatByName(const QString &name) const;
    bool contains(const QString &name) const { return formatByName(name) != nullptr; }
    NodeFormat *addFormat(std::unique_ptr<NodeFormat> format);
    NodeFormat *addDefaultFormat();
    // Adds the type unless its name is taken; the existing type wins.
    bool addTypeIfMissing(std::unique_ptr<NodeFormat> &format);
    std::unique_ptr<NodeFormat> takeFormat(const QString &name);
    void renameFormat(NodeFormat *format, const QString &newName);

    FileInfoFormat *fileInfoFormat() const { return m_fileInfoFormat.get(); }

    void updateLineParsing();
    std::map<QString, QStringList> fieldNameDict() const;
    void updateDerivedRefs();
    // Rebuilds mathFieldRefDict and mathLevelList; false on a circular
    // reference, which leaves the previous levels in place.
    bool updateMathFieldRefs();
    // The collection's equations read each other in a circle.
    bool hasCircularMath() const { return m_circularMath; }
    std::map<QString, QStringList> numberingFieldDict() const;
    QStringList commonFields(const std::vector<TreeNode *> &nodes) const;
    // Saved-condition name -> condition: the document-wide ones, then each type's own.
    std::map<QString, Conditional> savedConditions() const;
    // A new document that shows the types and their fields as a tree.
    std::unique_ptr<TreeStructure> visualConfigStructure(const QString &fileName) const;

    std::set<NodeFormat *> conditionalTypes;
    std::map<QString, QString> savedConditionText; // document-wide: name -> condition text
    // on the configuration dialog's copy only
    std::map<QString, QString> typeRenameDict;
    std::map<QString, std::map<QString, QString>> fieldRenameDict;
    // referenced field name -> the references that read a field of that name
    std::map<QString, std::vector<std::shared_ptr<EquationFieldRef>>> mathFieldRefDict;
    std::vector<MathLevel> mathLevelList;
    std::map<QString, std::set<QString>> emptiedMathDict;
    bool configModified = false;

private:
    std::vector<std::unique_ptr<NodeFormat>> m_formats;
    std::vector<NodeFormat *> m_order;
    std::map<QString, NodeFormat *> m_byName;
    std::unique_ptr<FileInfoFormat> m_fileInfoFormat;
    std::vector<std::unique_ptr<NodeFormat>> m_retired; // removed types that nodes may still name
    bool m_circularMath = false;
};

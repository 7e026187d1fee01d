#pragma once

#include <map>
#include <vector>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class TreeFormats;
class TreeNode;

// One rule of a condition: a field of the node compared with a typed value.
class ConditionLine
{
public:
    ConditionLine() = default;
    ConditionLine(const QString &boolOper,
                  const QString &fieldName,
                  const QString &oper,
                  const QString &value);

    QString boolOper
        = QStringLiteral("and"); // how the rule joins the result of the rules before it
    QString fieldName;
    QString oper = QStringLiteral("==");
    QString value; // as typed, unescaped

    // The stored operator names, in the order the condition dialog offers them.
    static QStringList operators();
    static bool isOperator(const QString &oper);

    // The rule's own test; false when the node's type has no such field or the
    // operator is unknown.
    bool evaluate(const TreeNode &node) const;
    // The rule in the text form, its bool operator included.
    QString text() const;

    // Compares two compare values: numbers by value whatever their kind (booleans
    // count as 0 and 1 among numbers), texts by character code, false before true,
    // lists element by element; any other pair of kinds compares its text forms.
    static bool
    applyOperator(const QString &oper, const QVariant &nodeValue, const QVariant &ruleValue);
    // The text a compare value offers to the text operators and mixed comparisons.
    static QString textForm(const QVariant &value);

    bool operator==(const ConditionLine &other) const;
    bool operator!=(const ConditionLine &other) const { return !(*this == other); }
};

// A condition on field values: rules folded left to right with "and" and "or",
// without precedence. Its text form is what documents store.
class Conditional
{
public:
    // Parses the text form. With a type name the condition only holds for that
    // type and the types derived from it in the given collection.
    explicit Conditional(const QString &conditionText = QString(),
                         const QString &typeName = QString(),
                         const TreeFormats *formats = nullptr);

    std::vector<ConditionLine> conditionLines;

    QString conditionStr() const;
    QString conditionText() const { return conditionStr(); }
    // No rules: the condition counts as absent.
    bool isEmpty() const { return conditionLines.empty(); }
    int size() const { return int(conditionLines.size()); }
    const QString &origNodeFormatName() const { return m_origTypeName; }
    const QSet<QString> &nodeFormatNames() const { return m_typeNames; }

    bool evaluate(const TreeNode &node) const;
    // The rules alone, whatever the node's type; automatic typing has already
    // checked the type family.
    bool evaluateRules(const TreeNode &node) const;
    void renameFields(const QString &oldName, const QString &newName);

    // Every saved condition by name: the document-wide ones first, then each
    // type's own bound to that type, a later one replacing an earlier namesake.
    static std::map<QString, Conditional> savedConditions(const TreeFormats &formats);

    bool operator==(const Conditional &other) const;
    bool operator!=(const Conditional &other) const { return !(*this == other); }

private:
    QString m_origTypeName;
    QSet<QString> m_typeNames;
};

// Switches the node to the first type of its generic family whose condition it
// meets, its present type tried first; true when the type changed.
bool setConditionalType(TreeNode &node, const TreeFormats &formats);
// The same for the node and its whole branch; returns how many nodes changed type.
int setDescendantConditionalTypes(TreeNode &node, const TreeFormats &formats);

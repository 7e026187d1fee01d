#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include "formats/math/mathvalue.h"

class TreeNode;
struct MathNode;

// What a field's mathValue gives for a stored text it refuses (a number field
// holding no number): the equation then fails.
struct MathRefusal
{
};
Q_DECLARE_METATYPE(MathRefusal)

enum class MathResultType { Number, Date, Time, Boolean, Text };

namespace MathResult {
QString typeName(MathResultType type);
// The type of a stored name; none for an unknown one.
std::optional<MathResultType> typeFromName(const QString &name);
// The value standing for an empty reference when blanks count as zero.
MathValue blankValue(MathResultType type);
// A field's mathValue as an equation value; none when absent.
std::optional<MathValue> fromVariant(const QVariant &value);
} // namespace MathResult

// The order in which equations run: downward (parents first), upward
// (children first) or either.
enum class EvalDirection { Downward = 0, Upward = 1, Optional = 2 };

// A reference to the same node's field, and the base of the other kinds.
class EquationFieldRef
{
public:
    explicit EquationFieldRef(const QString &fieldName);
    virtual ~EquationFieldRef();
    EquationFieldRef(const EquationFieldRef &) = default;
    EquationFieldRef &operator=(const EquationFieldRef &) = delete;

    // A reference of the kind that the mark after "{*" names.
    static std::shared_ptr<EquationFieldRef> create(const QString &mark, const QString &fieldName);
    virtual std::shared_ptr<EquationFieldRef> clone() const;

    virtual QString mark() const { return QString(); }
    virtual EvalDirection evalDirection() const { return EvalDirection::Optional; }
    virtual bool isChildRef() const { return false; }
    virtual bool isChildCount() const { return false; }
    // What validation puts in place of the reference.
    virtual QString testValue() const { return QStringLiteral("1"); }
    QString refText() const;

    // The reference's value for the node; none when it is absent.
    virtual std::optional<MathValue> referenceValue(const TreeNode &node,
                                                    const MathValue &zeroValue,
                                                    bool zeroBlanks,
                                                    bool noMarkup) const;
    // The nodes whose equation must be recalculated when this field of the node changed.
    virtual std::vector<TreeNode *> dependentEqnNodes(TreeNode &node) const;

    QString fieldName;
    // the type and field holding the equation, set by the type collection
    QString eqnTypeName;
    QString eqnFieldName;

protected:
    std::optional<MathValue> fieldValue(const TreeNode &node,
                                        const MathValue &zeroValue,
                                        bool zeroBlanks,
                                        bool noMarkup) const;
    bool isEqnType(const TreeNode &node) const;
    // The node's parents (one per place it has) that hold this equation.
    std::vector<TreeNode *> eqnParents(const TreeNode &node) const;
};

class EquationParentRef : public EquationFieldRef
{
public:
    using EquationFieldRef::EquationFieldRef;
    std::shared_ptr<EquationFieldRef> clone() const override;
    QString mark() const override { return QStringLiteral("*"); }
    EvalDirection evalDirection() const override { return EvalDirection::Downward; }
    std::optional<MathValue> referenceValue(const TreeNode &node,
                                            const MathValue &zeroValue,
                                            bool zeroBlanks,
                                            bool noMarkup) const override;
    std::vector<TreeNode *> dependentEqnNodes(TreeNode &node) const override;
};

class EquationRootRef : public EquationFieldRef
{
public:
    using EquationFieldRef::EquationFieldRef;
    std::shared_ptr<EquationFieldRef> clone() const override;
    QString mark() const override { return QStringLiteral("$"); }
    EvalDirection evalDirection() const override { return EvalDirection::Downward; }
    std::optional<MathValue> referenceValue(const TreeNode &node,
                                            const MathValue &zeroValue,
                                            bool zeroBlanks,
                                            bool noMarkup) const override;
    std::vector<TreeNode *> dependentEqnNodes(TreeNode &node) const override;
};

class EquationChildRef : public EquationFieldRef
{
public:
    using EquationFieldRef::EquationFieldRef;
    std::shared_ptr<EquationFieldRef> clone() const override;
    QString mark() const override { return QStringLiteral("&"); }
    EvalDirection evalDirection() const override { return EvalDirection::Upward; }
    bool isChildRef() const override { return true; }
    QString testValue() const override { return QStringLiteral("[1]"); }
    std::optional<MathValue> referenceValue(const TreeNode &node,
                                            const MathValue &zeroValue,
                                            bool zeroBlanks,
                                            bool noMarkup) const override;
    std::vector<TreeNode *> dependentEqnNodes(TreeNode &node) const override;
};

class EquationChildCountRef : public EquationFieldRef
{
public:
    using EquationFieldRef::EquationFieldRef;
    std::shared_ptr<EquationFieldRef> clone() const override;
    QString mark() const override { return QStringLiteral("#"); }
    bool isChildCount() const override { return true; }
    std::optional<MathValue> referenceValue(const TreeNode &node,
                                            const MathValue &zeroValue,
                                            bool zeroBlanks,
                                            bool noMarkup) const override;
    std::vector<TreeNode *> dependentEqnNodes(TreeNode &node) const override;
};

// The outcome of evaluating an equation for one node.
struct EquationResult
{
    enum Status { Value, Absent, Error };
    Status status = Absent;
    MathValue value;
    QString error;
};

// An equation of a math field: its field references in order of appearance and
// the text around them. The parsed form is made once and shared by copies.
class MathEquation
{
    Q_DECLARE_TR_FUNCTIONS(matheval)

public:
    explicit MathEquation(const QString &text);
    MathEquation(const MathEquation &other);
    MathEquation &operator=(const MathEquation &) = delete;
    ~MathEquation();

    QString equationText() const;
    const std::vector<std::shared_ptr<EquationFieldRef>> &fieldRefs() const { return m_refs; }
    bool hasChildRef() const;
    // Checks the equation; the reason when it is refused, none when it is valid.
    std::optional<QString> validate() const;
    EquationResult equationValue(const TreeNode &node,
                                 MathResultType resultType,
                                 const MathValue &zeroValue,
                                 bool noMarkup,
                                 bool zeroBlanks) const;
    // Evaluated once per reference substitution through the text rather than
    // the parsed form: only when references touch other words.
    bool isPrepared() const { return m_prepared != nullptr; }

private:
    MathValue evaluate(std::vector<MathValue> &values, MathBudget &budget) const;

    std::vector<std::shared_ptr<EquationFieldRef>> m_refs;
    QStringList m_parts; // the text around the references, one more than references
    bool m_illegalBraces = false;
    std::shared_ptr<const MathNode> m_prepared;
};

// Raised while evaluation priorities are computed when equations read each
// other in a circle; it never leaves the type collection.
struct CircularMathError
{
};

// One equation of the type collection while its evaluation order is worked out.
class RecursiveEqnRef
{
public:
    RecursiveEqnRef(const QString &typeName, const QString &fieldName, const MathEquation *equation)
        : typeName(typeName)
        , fieldName(fieldName)
        , equation(equation)
    {}

    using Table = std::map<QString, std::vector<RecursiveEqnRef *>>;
    // Gives this entry, and every entry it depends on, its sequence and direction;
    // throws CircularMathError.
    void setPriorities(const Table &table);

    QString typeName;
    QString fieldName;
    const MathEquation *equation;
    int evalSequence = 0;
    EvalDirection evalDirection = EvalDirection::Optional;
};

// Evaluates a text as an equation without references: for number results of
// text fields, and for tests.
EquationResult evaluateMathText(const QString &text);

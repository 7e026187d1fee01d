#pragma once

#include <memory>

#include <QCoreApplication>

#include "formats/fieldformat.h"
#include "formats/math/mathequation.h"

// Numbers typed and shown through a positional number format.
class NumberField : public HtmlTextField
{
public:
    using HtmlTextField::HtmlTextField;
    std::unique_ptr<TextField> clone() const override;

    QString editorClassName() const override { return QStringLiteral("LineEditor"); }
    QString sortTypeStr() const override { return QStringLiteral("20_num"); }
    std::vector<FormatHelpItem> formatHelpMenuList() const override;
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    QVariant
    mathValue(const TreeNode &node, bool zeroBlanks = true, bool noMarkup = true) const override;
    QVariant adjustedCompareValue(const QString &value) const override;

    // The menu of number format codes, shared with math fields of number results.
    static std::vector<FormatHelpItem> numberHelpMenu();
    // A number as conditions and sorting compare it.
    static QVariant compareNumber(const GenNumber &number);
};

// A value computed from an equation over fields of the node, its parent, its
// top-level node or its children; shown like the field type of its result.
class MathField : public HtmlTextField
{
public:
    explicit MathField(const QString &name, const QString &typeName = QStringLiteral("Math"));
    MathField(const MathField &other);
    ~MathField() override;
    std::unique_ptr<TextField> clone() const override;

    const MathEquation *equation() const { return m_equation.get(); }
    QString equationText() const;
    // Replaces the equation; none removes it.
    void setEquation(std::unique_ptr<MathEquation> equation);
    MathResultType resultType() const { return m_resultType; }
    // Sets another result type and resets the format to that type's default.
    void changeResultType(MathResultType resultType);
    // A field of the result type's kind with this field's format.
    std::unique_ptr<TextField> resultClass() const;

    // The stored text of the equation's result for the node: empty without an
    // equation or when a value is absent, "#####" when the evaluation fails.
    QString equationValue(const TreeNode &node) const;
    QString equationValue(const TreeNode &node, bool zeroBlanks) const;

    QString defaultFormat() const override;
    QString editorClassName() const override { return QStringLiteral("ReadOnlyEditor"); }
    QString sortTypeStr() const override;
    std::vector<FormatHelpItem> formatHelpMenuList() const override;
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    QVariant
    mathValue(const TreeNode &node, bool zeroBlanks = true, bool noMarkup = true) const override;
    QVariant adjustedCompareValue(const QString &value) const override;

protected:
    bool readRecordExtras(const JsonValue &record, QString *error) override;
    void storeRecordExtras(JsonValue &record) const override;

private:
    std::optional<QString> displayValue(const QString &storedText) const;

    std::unique_ptr<MathEquation> m_equation;
    MathResultType m_resultType = MathResultType::Number;
};

// Makes a number or math field for those type names; none otherwise.
std::unique_ptr<TextField> createNumberField(const QString &name, const QString &typeName);

/*
 * Declares the field types for a date, a time and both together. The base class overrides the
 * output, editing, default, equation and sorting methods of an HTML text field in one place, and
 * leaves five protected hooks to the subclasses for what differs between the types. The hooks
 * exchange texts and numbers, so their signatures name no Qt date or time type.
 * createDateTimeField at the end picks the class for a type name.
 */
#pragma once

#include <memory>
#include <utility>

#include <QCoreApplication>

#include "formats/fieldformat.h"

// Date, time and date-time fields: a fixed sortable stored form, output in the
// field's own format and editing in the editor formats of the general options.
class DateTimeFieldBase : public HtmlTextField
{
    // Gives these classes their own tr() without the Q_OBJECT macro. Translations are looked up
    // under the context datetimefield, which is not a class name, so renaming it would lose the
    // existing entries.
    Q_DECLARE_TR_FUNCTIONS(datetimefield)

public:
    using HtmlTextField::HtmlTextField;

    // Translated on each call, so the word follows the interface language.
    static QString nowText() { return tr("Now"); }

    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    // An empty optional means the entry is refused, which differs from an accepted empty text.
    std::optional<QString> storedText(const QString &editorText) const override;
    QString getInitDefault() const override;
    bool setInitDefault(const QString &editorText) override;
    QString getEditorInitDefault() const override;
    QStringList initDefaultChoices() const override { return {nowText()}; }
    QVariant
    mathValue(const TreeNode &node, bool zeroBlanks = true, bool noMarkup = true) const override;
    QVariant adjustedCompareValue(const QString &value) const override;
    bool showRichTextInCell() const override { return false; }

protected:
    // The stored text written in a pattern; none when it does not read.
    virtual std::optional<QString> writeStored(const QString &storedText,
                                               const QString &pattern) const = 0;
    virtual std::optional<QString> readEditor(const QString &editorText) const = 0;
    virtual QString editorFormat() const = 0;
    virtual QString nowStored() const = 0;
    // Without a value there is no number at all; 0 stays a real result, as midnight would be when
    // counted in seconds.
    virtual std::optional<double> numberOf(const QString &storedText) const = 0;
};

class DateField : public DateTimeFieldBase
{
public:
    using DateTimeFieldBase::DateTimeFieldBase;
    // Each concrete type needs its own clone, since the one inherited from HtmlTextField builds a
    // plain HtmlTextField and the copy would lose the overrides below.
    std::unique_ptr<TextField> clone() const override;
    QString editorClassName() const override { return QStringLiteral("DateEditor"); }
    // The leading digits set the order when these keys are compared as text: "40_date" comes
    // before "45_datetime", and that before "50_time".
    QString sortTypeStr() const override { return QStringLiteral("40_date"); }
    std::vector<FormatHelpItem> formatHelpMenuList() const override;

protected:
    std::optional<QString> writeStored(const QString &storedText,
                                       const QString &pattern) const override;
    std::optional<QString> readEditor(const QString &editorText) const override;
    QString editorFormat() const override;
    QString nowStored() const override;
    std::optional<double> numberOf(const QString &storedText) const override;
};

class TimeField : public DateTimeFieldBase
{
public:
    using DateTimeFieldBase::DateTimeFieldBase;
    std::unique_ptr<TextField> clone() const override;
    QString editorClassName() const override { return QStringLiteral("TimeEditor"); }
    QString sortTypeStr() const override { return QStringLiteral("50_time"); }
    // Two columns fit the pairs of texts that annotatedComboChoices returns.
    int numChoiceColumns() const override { return 2; }
    std::vector<FormatHelpItem> formatHelpMenuList() const override;
    // The time editor's list: now, then every three hours from 6 o'clock.
    std::vector<std::pair<QString, QString>> annotatedComboChoices(const QString &editorText) const;

protected:
    std::optional<QString> writeStored(const QString &storedText,
                                       const QString &pattern) const override;
    std::optional<QString> readEditor(const QString &editorText) const override;
    QString editorFormat() const override;
    QString nowStored() const override;
    std::optional<double> numberOf(const QString &storedText) const override;
};

class DateTimeField : public DateTimeFieldBase
{
public:
    using DateTimeFieldBase::DateTimeFieldBase;
    std::unique_ptr<TextField> clone() const override;
    QString editorClassName() const override { return QStringLiteral("DateTimeEditor"); }
    QString sortTypeStr() const override { return QStringLiteral("45_datetime"); }
    std::vector<FormatHelpItem> formatHelpMenuList() const override;

protected:
    std::optional<QString> writeStored(const QString &storedText,
                                       const QString &pattern) const override;
    std::optional<QString> readEditor(const QString &editorText) const override;
    QString editorFormat() const override;
    QString nowStored() const override;
    std::optional<double> numberOf(const QString &storedText) const override;
};

// Makes a date, time or date-time field for those type names; none otherwise.
std::unique_ptr<TextField> createDateTimeField(const QString &name, const QString &typeName);

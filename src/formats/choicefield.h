#pragma once

#include <memory>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

#include "formats/fieldformat.h"

// A true/false value read from and written as words: general words (true,
// false, yes, no, their first letters and their translations) or the two words
// of a "true/false" format.
class GenBoolean
{
    Q_DECLARE_TR_FUNCTIONS(choicefield)

public:
    explicit GenBoolean(bool value = false)
        : value(value)
    {}

    // Reads a general word; none when the text is not one.
    static std::optional<GenBoolean> fromText(const QString &text);
    // The (true, false) words of a format; none when the format is unusable.
    static std::optional<std::pair<QString, QString>> splitFormat(const QString &format);

    // Reads one of the format's words; false (value unchanged) when it matches neither.
    bool setFromStr(const QString &text, const QString &format);
    // The format's word for the value as written there; none for an unusable format.
    std::optional<QString> boolStr(const QString &format) const;
    QString text() const { return value ? QStringLiteral("True") : QStringLiteral("False"); }

    bool value;
};

// What the combo box editors ask of the choice field types: the texts offered,
// and for the automatic types the values collected from the document each time
// the list opens.
class ComboChoiceSource
{
public:
    virtual ~ComboChoiceSource() = default;
    virtual QStringList comboChoices() const = 0;
    virtual void clearChoices() {}
    // Takes the stored value of a node of the same type.
    virtual void addChoice(const QString &storedText) { Q_UNUSED(storedText) }
};

// One of a fixed list of choices written in the format.
class ChoiceField : public HtmlTextField, public ComboChoiceSource
{
    Q_DECLARE_TR_FUNCTIONS(choicefield)

public:
    explicit ChoiceField(const QString &name, const QString &typeName = QStringLiteral("Choice"));
    std::unique_ptr<TextField> clone() const override;

    // The format's choices: split at "/", "//" standing for a literal "/",
    // trimmed, without empty or repeated items.
    static QStringList splitText(const QString &text);
    static QString joinText(const QStringList &items);

    bool setFormat(const QString &format) override;
    QString editorClassName() const override { return QStringLiteral("ComboEditor"); }
    std::vector<FormatHelpItem> formatHelpMenuList() const override;
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    QStringList initDefaultChoices() const override { return m_choiceList; }
    QStringList comboChoices() const override { return m_choiceList; }

protected:
    // The choices in their stored form, in list order.
    const QStringList &storedChoices() const { return evalHtml ? m_choiceList : m_escapedList; }

    QStringList m_choiceList;
    // kept beside the written list so that switching HTML on or off needs no reparse
    QStringList m_escapedList;
};

// Free text that offers the values already used in the document.
class AutoChoiceField : public HtmlTextField, public ComboChoiceSource
{
public:
    explicit AutoChoiceField(const QString &name,
                             const QString &typeName = QStringLiteral("AutoChoice"));
    std::unique_ptr<TextField> clone() const override;

    QString editorClassName() const override { return QStringLiteral("ComboEditor"); }
    bool autoAddChoices() const override { return true; }
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    QStringList comboChoices() const override;
    void clearChoices() override { m_choices.clear(); }
    void addChoice(const QString &storedText) override;

private:
    QSet<QString> m_choices;
};

// Any subset of the format's choices, stored in list order.
class CombinationField : public ChoiceField
{
public:
    explicit CombinationField(const QString &name,
                              const QString &typeName = QStringLiteral("Combination"));
    std::unique_ptr<TextField> clone() const override;

    QString editorClassName() const override { return QStringLiteral("CombinationEditor"); }
    int numChoiceColumns() const override { return 2; }
    QString outputText(const TreeNode &node,
                       bool oneLine,
                       bool noHtml,
                       bool formatHtml,
                       TreeSpot *spot = nullptr) const override;
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    QStringList initDefaultChoices() const override { return {}; }
    // The choices whose boxes the editor checks for its text.
    virtual QStringList comboActiveChoices(const QString &editorText) const;

    // Separator of the value being formatted, taken from the node's type just
    // before each output; the only state a shared field keeps per call.
    mutable QString outputSep = QStringLiteral(", ");

protected:
    // The stored items put into list order; none when any item is not a choice.
    std::optional<QStringList> sortedSelections(const QStringList &items) const;
};

// Any set of words, offering the words already used in the document.
class AutoCombinationField : public CombinationField
{
public:
    explicit AutoCombinationField(const QString &name,
                                  const QString &typeName = QStringLiteral("AutoCombination"));
    std::unique_ptr<TextField> clone() const override;

    bool autoAddChoices() const override { return true; }
    std::vector<FormatHelpItem> formatHelpMenuList() const override { return {}; }
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    QStringList comboChoices() const override;
    QStringList comboActiveChoices(const QString &editorText) const override;
    void clearChoices() override { m_choices.clear(); }
    // Offers each word of the value.
    void addChoice(const QString &storedText) override;

private:
    QSet<QString> m_choices;
};

// One of the two words of a "true/false" format, stored as "True" or "False".
class BooleanField : public ChoiceField
{
public:
    explicit BooleanField(const QString &name, const QString &typeName = QStringLiteral("Boolean"));
    std::unique_ptr<TextField> clone() const override;

    bool setFormat(const QString &format) override;
    QString sortTypeStr() const override { return QStringLiteral("30_bool"); }
    std::vector<FormatHelpItem> formatHelpMenuList() const override;
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    QStringList initDefaultChoices() const override { return comboChoices(); }
    QStringList comboChoices() const override;
    QVariant
    mathValue(const TreeNode &node, bool zeroBlanks = true, bool noMarkup = true) const override;
    QVariant compareValue(const TreeNode &node) const override;
    QVariant adjustedCompareValue(const QString &value) const override;

private:
    // Editing shows plain words even when the format holds markup.
    const QString &editFormat() const { return evalHtml ? m_strippedFormat : m_format; }
    // The typed text read against the format's words, else as a general word.
    std::optional<GenBoolean> readTyped(const QString &text) const;

    QString m_strippedFormat;
};

// Makes a choice, combination or boolean field for those type names; none otherwise.
std::unique_ptr<TextField> createChoiceField(const QString &name, const QString &typeName);

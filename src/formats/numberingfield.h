#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "formats/fieldformat.h"

// The format of one numbering level: a prefix, a series (numbers, letters,
// double letters or Roman numerals) and a suffix, as in "(a)" or "Chapter 1:".
class BasicNumbering
{
public:
    enum class Series { Number, Letter, DoubleLetter, Roman };

    explicit BasicNumbering(const QString &format = QString());

    void setFormat(const QString &format);
    // The number written with prefix and suffix; none when a letter series
    // would grow absurdly long.
    std::optional<QString> numString(qint64 num) const;

    QString prefix;
    QString suffix;
    Series series = Series::Number;
    bool upperCase = false; // letters and Roman numerals only

private:
    std::optional<QString> seriesText(qint64 num) const;
};

// A numbering format: one basic format per level, written either as an
// outline ("I../A../1..", only the last level's number is shown) or as
// sections ("1.1.1", every level's number is shown).
class NumberingGroup
{
public:
    explicit NumberingGroup(const QString &format = QString());

    void setFormat(const QString &format);
    // The stored numbering ("2.3.1") written in this format; empty for empty,
    // none when the text is not whole numbers joined by ".".
    std::optional<QString> numString(const QString &storedText) const;

    // The numbers of a stored numbering, no numbers for empty text; none when
    // it is malformed.
    static std::optional<std::vector<qint64>> numbers(const QString &storedText);

    std::vector<BasicNumbering> basicFormats;
    bool sectionStyle = false;

private:
    const BasicNumbering &levelFormat(std::size_t level) const;
};

// The hierarchical number of a node, written by the numbering command and
// shown through a numbering format.
class NumberingField : public HtmlTextField
{
    Q_DECLARE_TR_FUNCTIONS(fieldformat)

public:
    explicit NumberingField(const QString &name,
                            const QString &typeName = QStringLiteral("Numbering"));
    std::unique_ptr<TextField> clone() const override;

    bool setFormat(const QString &format) override;
    QString editorClassName() const override { return QStringLiteral("LineEditor"); }
    QString sortTypeStr() const override { return QStringLiteral("10_numbering"); }
    std::vector<FormatHelpItem> formatHelpMenuList() const override;
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    // The list of numbers, compared level by level; [0] for empty or malformed text.
    QVariant adjustedCompareValue(const QString &value) const override;

    const NumberingGroup &numberingGroup() const { return m_group; }

private:
    NumberingGroup m_group;
};

// Makes a numbering field for that type name; none otherwise.
std::unique_ptr<TextField> createNumberingField(const QString &name, const QString &typeName);

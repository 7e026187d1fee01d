#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>

#include "formats/fieldformat.h"

// Text that must match the field's pattern as a whole.
class RegularExpressionField : public HtmlTextField
{
    Q_DECLARE_TR_FUNCTIONS(fieldformat)

public:
    explicit RegularExpressionField(const QString &name,
                                    const QString &typeName = QStringLiteral("RegularExpression"));
    std::unique_ptr<TextField> clone() const override;

    // Refuses a pattern that does not compile and keeps the previous one.
    bool setFormat(const QString &format) override;
    QString editorClassName() const override { return QStringLiteral("LineEditor"); }
    std::vector<FormatHelpItem> formatHelpMenuList() const override;
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;

    // True when the whole text matches. A pattern that would take too long on
    // the text counts as no match.
    bool fullyMatches(const QString &text) const;

private:
    QRegularExpression m_regExp;
    // the format m_regExp was compiled from; a refused format forced in from
    // a file leaves them different, and then nothing matches
    QString m_compiledFormat;
};

// Makes a regular-expression field for that type name; none otherwise.
std::unique_ptr<TextField> createRegExpField(const QString &name, const QString &typeName);

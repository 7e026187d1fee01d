#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "formats/fieldformat.h"

class TreeStructure;

// A link to an address outside the document, stored as the link element
// itself so that output and HTML exports need no conversion; edited as
// "ADDRESS [NAME]".
class ExternalLinkField : public HtmlTextField
{
public:
    explicit ExternalLinkField(const QString &name,
                               const QString &typeName = QStringLiteral("ExternalLink"));
    std::unique_ptr<TextField> clone() const override;

    // The (address, name) of the first link element; none when there is none.
    static std::optional<std::pair<QString, QString>> addressAndName(const QString &storedText);
    // Reads "ADDRESS [NAME]", split at the last " [" closed by the final "]".
    static std::optional<std::pair<QString, QString>> splitEditorText(const QString &editorText);
    static QString linkElement(const QString &address, const QString &name);

    QString editorClassName() const override { return QStringLiteral("ExtLinkEditor"); }
    QString sortTypeStr() const override { return QStringLiteral("60_link"); }
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    QVariant adjustedCompareValue(const QString &value) const override;
};

// A link to another node of the document by its id. The editor shows the
// target's title; a link whose target is gone still shows, marked as an error.
class InternalLinkField : public ExternalLinkField
{
public:
    explicit InternalLinkField(const QString &name,
                               const QString &typeName = QStringLiteral("InternalLink"));
    std::unique_ptr<TextField> clone() const override;

    QString editorClassName() const override { return QStringLiteral("IntLinkEditor"); }
    bool supportsInitDefault() const override { return false; }
    QString getInitDefault() const override { return QString(); }

    // "LinkTo: TITLE [NAME]"; a missing target is refused, carrying the text
    // with "#####" as its title.
    FieldResult formatEditorText(const QString &storedText, const TreeStructure *document) const;
    // Without a document no target can be found.
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    FieldResult editorResult(const TreeNode &node) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    // Reads "UID [NAME]". A link without a name is refused but still carries
    // the element built with "#####" as its name, which the node keeps.
    FieldResult storedResult(const QString &editorText) const override;
};

// An image by address, stored as the image element.
class PictureField : public HtmlTextField
{
public:
    explicit PictureField(const QString &name, const QString &typeName = QStringLiteral("Picture"));
    std::unique_ptr<TextField> clone() const override;

    // The address of the first image element; none when there is none.
    static std::optional<QString> imageAddress(const QString &storedText);

    QString editorClassName() const override { return QStringLiteral("PictureLinkEditor"); }
    QString sortTypeStr() const override { return QStringLiteral("60_link"); }
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    QVariant adjustedCompareValue(const QString &value) const override;
};

// Makes a link or picture field for those type names; none otherwise.
std::unique_ptr<TextField> createLinkField(const QString &name, const QString &typeName);

#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "model/jsonvalue.h"

class NodeFormat;
class TreeNode;
class TreeSpot;

// A (menu text, inserted text) pair of a format help menu; an empty menu text
// stands for a separator.
using FormatHelpItem = std::pair<QString, QString>;

// A conversion that may refuse: the converted text, or a refusal that may
// still carry a second value, the best text to keep in the node or to show in
// the editor in spite of the error.
struct FieldResult
{
    std::optional<QString> text;
    std::optional<QString> carried;

    bool isRefused() const { return !text; }
};

// One named field of a node type. The field type decides how the stored text
// of a node's value is read, edited and shown. Conversions that may refuse a
// value return no value; output never refuses and shows "#####" instead.
class TextField
{
    Q_DECLARE_TR_FUNCTIONS(fieldformat)

public:
    TextField(const QString &name, const QString &typeName = QStringLiteral("Text"));
    virtual ~TextField();
    TextField(const TextField &) = default;
    TextField &operator=(const TextField &) = delete;

    // Makes a field of the class that the type name names; an unknown name gives a Text field.
    static std::unique_ptr<TextField> create(const QString &name, const QString &typeName);
    // Reads a stored field record; none when the record has no usable field name.
    static std::unique_ptr<TextField> fromRecord(const JsonValue &record, QString *error);
    // Whether fromRecord looks at a member of that name; a reader may drop the others.
    static bool isRecordKey(const QString &key);
    virtual std::unique_ptr<TextField> clone() const;

    static QStringList typeNames();
    static QString translatedTypeName(const QString &typeName);
    static bool isKnownTypeName(const QString &typeName);
    static QString defaultFormatFor(const QString &typeName);
    static bool evalHtmlDefaultFor(const QString &typeName);
    static bool fixesEvalHtml(const QString &typeName);
    static QString errorText() { return QStringLiteral("#####"); }

    QString name;
    QString prefix;
    QString suffix;
    QString initDefault; // stored text for new nodes ("Now" for dates and times)
    int numLines = 1;
    int sortKeyNum = 0;
    bool sortKeyForward = true;
    bool evalHtml = false;
    bool useFileInfo = false;
    bool showInDialog = true;

    const QString &typeName() const { return m_typeName; }
    const QString &format() const { return m_format; }
    // Stores the format; false when the type refuses it.
    virtual bool setFormat(const QString &format);
    JsonValue formatData() const;

    virtual QString defaultFormat() const { return defaultFormatFor(m_typeName); }
    virtual QString editorClassName() const { return QStringLiteral("RichTextEditor"); }
    virtual bool showRichTextInCell() const { return true; }
    virtual QString sortTypeStr() const { return QStringLiteral("80_text"); }
    virtual bool supportsInitDefault() const { return true; }
    virtual std::vector<FormatHelpItem> formatHelpMenuList() const { return {}; }
    virtual int numChoiceColumns() const { return 1; }
    virtual bool autoAddChoices() const { return false; }

    // The node's output for this field: its stored text (from the document's
    // file-info node for file-info fields) formatted with prefix and suffix.
    virtual QString outputText(const TreeNode &node,
                               bool oneLine,
                               bool noHtml,
                               bool formatHtml,
                               TreeSpot *spot = nullptr) const;
    virtual QString
    formatOutput(const QString &storedText, bool oneLine, bool noHtml, bool formatHtml) const;
    std::optional<QString> editorText(const TreeNode &node) const;
    virtual std::optional<QString> formatEditorText(const QString &storedText) const;
    virtual std::optional<QString> storedText(const QString &editorText) const;
    // editorText and storedText with what a refusal carries
    virtual FieldResult editorResult(const TreeNode &node) const;
    virtual FieldResult storedResult(const QString &editorText) const;
    virtual std::optional<QString> storedTextFromTitle(const QString &titleText) const;
    virtual QString getInitDefault() const { return initDefault; }
    virtual bool setInitDefault(const QString &editorText);
    virtual QString getEditorInitDefault() const;
    virtual QStringList initDefaultChoices() const { return {}; }
    virtual QVariant
    mathValue(const TreeNode &node, bool zeroBlanks = true, bool noMarkup = true) const;
    virtual QVariant compareValue(const TreeNode &node) const;
    virtual QVariant adjustedCompareValue(const QString &value) const;
    std::pair<QString, QVariant> sortKey(const TreeNode &node) const;
    virtual QString sepName() const;

    // The stored text of this field for the node, taken from the file-info
    // node for file-info fields.
    QString nodeValue(const TreeNode &node) const;

protected:
    // Keys of the stored record that only some field types have; read before
    // the format, so that the default format may depend on them.
    virtual bool readRecordExtras(const JsonValue &record, QString *error);
    virtual void storeRecordExtras(JsonValue &record) const;
    // Turns a non-empty stored text into display text before prefix and suffix.
    virtual QString displayText(const QString &storedText) const { return storedText; }
    QString addAffixes(QString text, bool oneLine, bool noHtml, bool formatHtml) const;

    QString m_typeName;
    QString m_format;
};

// HTML typed as source, output unchanged.
class HtmlTextField : public TextField
{
public:
    using TextField::TextField;
    std::unique_ptr<TextField> clone() const override;
    QString editorClassName() const override { return QStringLiteral("HtmlTextEditor"); }
    bool showRichTextInCell() const override { return false; }
    std::optional<QString> storedTextFromTitle(const QString &titleText) const override;
};

class OneLineTextField : public TextField
{
public:
    using TextField::TextField;
    std::unique_ptr<TextField> clone() const override;
    QString editorClassName() const override { return QStringLiteral("OneLineTextEditor"); }
    QString formatOutput(const QString &storedText,
                         bool oneLine,
                         bool noHtml,
                         bool formatHtml) const override;
    std::optional<QString> formatEditorText(const QString &storedText) const override;
};

// Plain text whose spacing and line breaks are kept.
class SpacedTextField : public TextField
{
public:
    using TextField::TextField;
    std::unique_ptr<TextField> clone() const override;
    QString editorClassName() const override { return QStringLiteral("PlainTextEditor"); }
    bool showRichTextInCell() const override { return false; }
    std::optional<QString> formatEditorText(const QString &storedText) const override;
    std::optional<QString> storedText(const QString &editorText) const override;
    std::optional<QString> storedTextFromTitle(const QString &titleText) const override;

protected:
    QString displayText(const QString &storedText) const override;
};

// A field type whose own behaviour is not built yet: values and records are
// kept exactly and shown as HTML text.
class PendingField : public HtmlTextField
{
public:
    using HtmlTextField::HtmlTextField;
    std::unique_ptr<TextField> clone() const override;
    QString editorClassName() const override;
    QString sortTypeStr() const override;
    bool supportsInitDefault() const override;
};

QString removeMarkup(const QString &text);
QString escapeHtml(const QString &text);
// Plain text as a stored HTML value holds it: escaped, line feeds as breaks.
QString plainTextToHtml(const QString &text);
QString unescapeHtml(const QString &text);
// The text before the first line-break tag.
QString firstLine(const QString &text);

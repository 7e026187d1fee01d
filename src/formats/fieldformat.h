#pragma once

#include <QCoreApplication>
#include <QString>

// One named field of a node type. Until the field types grow their own
// behaviour this holds every stored attribute faithfully and treats values as text.
class TextField
{
    Q_DECLARE_TR_FUNCTIONS(fieldformat)

public:
    explicit TextField(const QString &name, const QString &typeName = QStringLiteral("Text"));
    virtual ~TextField();

    QString name;
    QString typeName;
    QString format;
    QString prefix;
    QString suffix;
    QString initDefault;
    int numLines = 1;
    int sortKeyNum = 0;
    bool sortKeyForward = true;
    bool evalHtml = false;
    bool useFileInfo = false;
    bool showInDialog = true;
    QString equationText; // Math fields only
    QString resultType;   // Math fields only; "number" when empty

    static bool isKnownTypeName(const QString &typeName);
    static QString defaultFormatFor(const QString &typeName);
    static bool evalHtmlDefaultFor(const QString &typeName);
    static bool fixesEvalHtml(const QString &typeName);

    virtual QString storedText(const QString &editorText) const;
    virtual QString outputText(const QString &storedText, bool plainText) const;
};

QString removeMarkup(const QString &text);
QString escapeHtml(const QString &text);
QString unescapeHtml(const QString &text);

#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "model/jsonvalue.h"

class PasswordSource;
class TreeStructure;

// The ways a file of another format becomes a new document.
enum class ImportMethod {
    TabbedText,
    TableCsvLevels,
    TableCsv,
    TableTabbed,
    TextLines,
    TextPara,
    Mozilla,
    Xbel,
    OldQuarrix,
    TreePad,
    Xml,
    OdfText,
    Opml,
    Markdown,
};

// One row of the import method table, in menu order.
struct ImportMethodInfo
{
    ImportMethod method;
    const char *group;      // the heading it stands under (translatable)
    const char *dialogText; // the radio button's text (translatable)
    const char *filterKey;  // the file filter of the file dialog
    const char *batchName;  // the name on the command line
};

// Turns one file of another format into a new document structure, or fails
// with a reason. No partial structure is ever returned, and the file is only
// read.
class ImportControl
{
    Q_DECLARE_TR_FUNCTIONS(ImportControl)

public:
    explicit ImportControl(const QString &path = QString());

    static const std::vector<ImportMethodInfo> &methods();
    static const ImportMethodInfo *methodByBatchName(const QString &name);
    // A legal field name: letters, digits, "_", "-" and "." of any script,
    // starting with a letter and not with "xml".
    static QString correctFieldName(const QString &name);

    // Runs one method on pathObj. None when it fails: readFailed tells a file
    // that could not be read (readError says why) from one of the wrong
    // format (errorMessage may then hold a detail).
    std::unique_ptr<TreeStructure> runImport(ImportMethod method);

    std::unique_ptr<TreeStructure> importTabbedText();
    std::unique_ptr<TreeStructure> importTableCsvLevels();
    std::unique_ptr<TreeStructure> importTableCsv();
    std::unique_ptr<TreeStructure> importTableTabbed();
    std::unique_ptr<TreeStructure> importTextLines();
    std::unique_ptr<TreeStructure> importTextPara();
    std::unique_ptr<TreeStructure> importMozilla();
    std::unique_ptr<TreeStructure> importXbel();
    std::unique_ptr<TreeStructure> importOldQuarrix();
    std::unique_ptr<TreeStructure> importTreePad();
    std::unique_ptr<TreeStructure> importXml();
    std::unique_ptr<TreeStructure> importOdfText();
    std::unique_ptr<TreeStructure> importOpmlFile();
    std::unique_ptr<TreeStructure> importMarkdownFile();

    QString pathObj;
    QString errorMessage;
    bool readFailed = false;
    QString readError;
    // asked for the password of an encrypted file of the older format;
    // without one such a file fails
    PasswordSource *passwords = nullptr;
    // what the older format's import found: the version numbers and the
    // print settings of the old root element, as the document stores them
    std::vector<int> oldVersion;
    std::vector<std::pair<QString, JsonValue>> oldPrintSettings;

private:
    // The file's bytes, at most the size a document may have; false (with
    // readFailed set) when it cannot be read.
    bool readBytes(QByteArray &bytes);
    // The file as text in the local encoding; false (with readFailed set)
    // when it cannot be read or decoded.
    bool readLocalText(QString &text);
    std::unique_ptr<TreeStructure> fail(const QString &detail = QString());
    std::unique_ptr<TreeStructure> importTable(QChar separator, bool withLevels);
    std::unique_ptr<TreeStructure> importPlain(bool paragraphs);
    // An import that reads the file itself and says why it failed.
    std::unique_ptr<TreeStructure>
        importByPath(std::unique_ptr<TreeStructure> (*import)(const QString &, QString *));
};

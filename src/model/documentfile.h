#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QString>

#include "model/jsonvalue.h"
#include "model/treestructure.h"

class QIODevice;

// Document properties kept beside the tree by the document's control: the
// print settings (as stored, until printing reads them itself) and the
// spell-check language.
struct DocumentExtras
{
    QString spellCheckLang;
    std::vector<std::pair<QString, JsonValue>> printSettings;
};

struct DocumentReadResult
{
    std::unique_ptr<TreeStructure> structure; // absent when the text is not a document
    DocumentExtras extras;
    QString error; // why it is not a document
};

class DocumentFile
{
    Q_DECLARE_TR_FUNCTIONS(documentfile)

public:
    static QString versionText() { return QStringLiteral(QUARRIX_VERSION); }

    // Reads a document text as a stream; never holds the whole text or a DOM.
    static DocumentReadResult read(QIODevice &device, bool addSpots = true);
    static DocumentReadResult readBytes(const QByteArray &text, bool addSpots = true);

    // Writes the document text; false with the device's error when a write fails.
    static bool write(const TreeStructure &structure,
                      const DocumentExtras &extras,
                      QIODevice &device,
                      int indent);
    static QByteArray
    toText(const TreeStructure &structure, const DocumentExtras &extras, int indent);

    // Writes the file through a temporary file in the same directory that replaces
    // the old file only when complete, so a failed save never damages it.
    static bool save(const TreeStructure &structure,
                     const DocumentExtras &extras,
                     const QString &path,
                     int indent,
                     QString *error);

    static bool isPrintSettingKey(const QString &key);
};

#include "app/batchmode.h"

#include <cstdio>

#include <QCoreApplication>
#include <QFileInfo>

#include "app/documentopen.h"
#include "io/textexport.h"

namespace {

class BatchText
{
    Q_DECLARE_TR_FUNCTIONS(batchmode)
};

void printLine(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stream, "%s\n", bytes.constData());
    std::fflush(stream);
}

// Reads a document the way the windows open it; false after printing why not.
bool openInput(const QString &inPath, DocumentReadResult &content)
{
    OpenedDocument opened = DocumentOpener::open(inPath);
    if (opened.status == OpenedDocument::Status::CannotRead) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: could not read file: %2").arg(inPath, opened.reason));
        return false;
    }
    if (opened.status == OpenedDocument::Status::NotADocument) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: not a Quarrix file: %2").arg(inPath, opened.reason));
        return false;
    }
    content = std::move(opened.content);
    if (!content.structure->childRefErrorNodes.empty()) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: warning: skipped bad child references in %n node(s)",
                                nullptr, int(content.structure->childRefErrorNodes.size()))
                      .arg(inPath));
    }
    return true;
}

void releaseForExit(DocumentReadResult &content)
{
#ifndef QUARRIX_SANITIZE
    // The process ends now; letting the system reclaim a million nodes at once
    // is far quicker than freeing them one by one.
    (void)content.structure.release();
#else
    Q_UNUSED(content)
#endif
}

using ExportFunction
    = bool (*)(const TreeStructure &, const ExportOptions &, const QString &, QString *);

struct BatchExport
{
    const char *name;
    ExportFunction function;
};

const BatchExport batchExports[] = {
    {"text-titles", &TextExport::exportTextTitles},
    {"text-plain", &TextExport::exportTextPlain},
};

} // namespace

int BatchMode::saveAs(const QString &outPath, const QString &inPath)
{
    DocumentReadResult content;
    if (inPath.isEmpty())
        content.structure = TreeStructure::createDefault();
    else if (!openInput(inPath, content))
        return 1;
    content.structure->purgeOldFieldData();
    QString error;
    if (!DocumentFile::save(*content.structure, content.extras, outPath,
                            DocumentOpener::saveIndent(), &error)) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: could not write file: %2").arg(outPath, error));
        return 1;
    }
    releaseForExit(content);
    return 0;
}

int BatchMode::exportDocument(const QString &exportName,
                              const QString &outPath,
                              const QString &inPath)
{
    ExportFunction function = nullptr;
    for (const BatchExport &entry : batchExports) {
        if (exportName == QLatin1String(entry.name))
            function = entry.function;
    }
    if (!function) {
        printLine(stderr, BatchText::tr("quarrix: unknown export \"%1\"; valid exports are: %2")
                              .arg(exportName, exportNames().join(QLatin1String(", "))));
        return 1;
    }
    DocumentReadResult content;
    if (!openInput(inPath, content))
        return 1;
    QString error;
    if (!function(*content.structure, ExportOptions(), outPath, &error)) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: could not write file: %2").arg(outPath, error));
        return 1;
    }
    releaseForExit(content);
    return 0;
}

QStringList BatchMode::exportNames()
{
    QStringList names;
    for (const BatchExport &entry : batchExports)
        names.append(QLatin1String(entry.name));
    return names;
}

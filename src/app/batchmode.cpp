#include "app/batchmode.h"

#include <cstdio>

#include <QCoreApplication>
#include <QFileInfo>

#include "app/documentopen.h"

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

} // namespace

int BatchMode::saveAs(const QString &outPath, const QString &inPath)
{
    DocumentReadResult content;
    if (inPath.isEmpty()) {
        content.structure = TreeStructure::createDefault();
    } else {
        OpenedDocument opened = DocumentOpener::open(inPath);
        if (opened.status == OpenedDocument::Status::CannotRead) {
            printLine(
                stderr,
                BatchText::tr("quarrix: %1: could not read file: %2").arg(inPath, opened.reason));
            return 1;
        }
        if (opened.status == OpenedDocument::Status::NotADocument) {
            printLine(
                stderr,
                BatchText::tr("quarrix: %1: not a Quarrix file: %2").arg(inPath, opened.reason));
            return 1;
        }
        content = std::move(opened.content);
        if (!content.structure->childRefErrorNodes.empty()) {
            printLine(
                stderr,
                BatchText::tr("quarrix: %1: warning: skipped bad child references in %n node(s)",
                              nullptr, int(content.structure->childRefErrorNodes.size()))
                    .arg(inPath));
        }
    }
    content.structure->purgeOldFieldData();
    QString error;
    if (!DocumentFile::save(*content.structure, content.extras, outPath,
                            DocumentOpener::saveIndent(), &error)) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: could not write file: %2").arg(outPath, error));
        return 1;
    }
#ifndef QUARRIX_SANITIZE
    // The process ends now; letting the system reclaim a million nodes at once
    // is far quicker than freeing them one by one.
    (void)content.structure.release();
#endif
    return 0;
}

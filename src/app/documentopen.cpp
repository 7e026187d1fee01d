#include "app/documentopen.h"

#include <QFile>

#include "settings/configlocation.h"

OpenedDocument DocumentOpener::open(const QString &path)
{
    OpenedDocument opened;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        opened.status = OpenedDocument::Status::CannotRead;
        opened.reason = file.errorString();
        return opened;
    }
    opened.content = DocumentFile::read(file);
    if (opened.content.structure) {
        TreeStructure &structure = *opened.content.structure;
        structure.treeFormats->fileInfoFormat()->updateFileInfo(path, structure.fileInfoNode);
        opened.status = OpenedDocument::Status::Ok;
        return opened;
    }
    if (file.error() != QFileDevice::NoError) {
        opened.status = OpenedDocument::Status::CannotRead;
        opened.reason = file.errorString();
        return opened;
    }
    opened.status = OpenedDocument::Status::NotADocument;
    opened.reason = opened.content.error;
    return opened;
}

int DocumentOpener::saveIndent()
{
    const bool pretty = ConfigLocation::toBoolOption(
        ConfigLocation::peekOption(QStringLiteral("general"), QStringLiteral("PrettyPrint")),
        false);
    return pretty ? 3 : 0;
}

QString DocumentOpener::corruptionWarning(const TreeStructure &structure)
{
    QString text
        = tr("Warning - file corruption!\nSkipped bad child references in the following nodes:");
    for (const TreeNode *node : structure.childRefErrorNodes)
        text += QLatin1String("\n   \"") + node->title() + QLatin1Char('"');
    return text;
}

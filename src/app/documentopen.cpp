/*
 * Opens a document by stacking read devices: the file itself, a buffer of decrypted bytes if it is
 * encrypted, and a decompressing device if the result starts as gzip. DocumentFile::read sees just
 * the topmost one, and the outcome, flags and reason are gathered in one OpenedDocument. The
 * saving indent and the text for bad child references are worked out here as well.
 */
#include "app/documentopen.h"

#include <memory>

#include <QBuffer>
#include <QFile>

#include "app/filecontainer.h"
#include "app/gzipdevice.h"
#include "settings/configlocation.h"

namespace {

class NoPasswords final : public PasswordSource
{
public:
    std::optional<QString> password(const QString &) override { return std::nullopt; }
    void rejected(const QString &) override {}
};

} // namespace

OpenedDocument DocumentOpener::open(const QString &path, PasswordSource *passwords)
{
    OpenedDocument opened;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        opened.status = OpenedDocument::Status::CannotRead;
        opened.reason = file.errorString();
        return opened;
    }
    // A file with a container's magic bytes is never JSON, so it goes
    // straight to the container instead of failing a parse first.
    QIODevice *source = &file;
    // Each later device reads from an earlier local, and plainBuffer refers to plain without
    // owning it; this declaration order destroys them top down, so none outlives its source.
    QByteArray plain;
    QBuffer plainBuffer;
    if (FileContainer::hasEncryptedMarker(file.peek(FileContainer::encryptedMarker().size()))) {
        NoPasswords none;
        FileContainer::Decrypted decrypted
            = FileContainer::decryptFile(file, path, passwords ? *passwords : none);
        if (decrypted.status != FileContainer::DecryptStatus::Decrypted) {
            opened.status = decrypted.status == FileContainer::DecryptStatus::NoPassword
                                ? OpenedDocument::Status::NoPassword
                                : OpenedDocument::Status::CannotRead;
            opened.reason = decrypted.reason;
            return opened;
        }
        opened.encrypted = true;
        plain = std::move(decrypted.plain);
        plainBuffer.setBuffer(&plain);
        plainBuffer.open(QIODevice::ReadOnly);
        source = &plainBuffer;
    }
    std::unique_ptr<GzipDevice> gzip;
    // Tested on the decrypted bytes where there are any, so a gzip inside an encrypted container
    // sets both flags; peek leaves the two bytes for the reader.
    if (GzipDevice::hasGzipMagic(source->peek(2))) {
        gzip = std::make_unique<GzipDevice>(source, FileContainer::contentLimit);
        gzip->open(QIODevice::ReadOnly);
        source = gzip.get();
        opened.compressed = true;
    }
    opened.content = DocumentFile::read(*source);
    if (opened.content.structure) {
        TreeStructure &structure = *opened.content.structure;
        structure.treeFormats->fileInfoFormat()->updateFileInfo(path, structure.fileInfoNode);
        opened.status = OpenedDocument::Status::Ok;
        return opened;
    }
    // A read error is checked before the content is blamed, because a file cut short by one also
    // fails to parse.
    if (file.error() != QFileDevice::NoError) {
        opened.status = OpenedDocument::Status::CannotRead;
        opened.reason = file.errorString();
        return opened;
    }
    opened.status = OpenedDocument::Status::NotADocument;
    // A failed decompression hands the parser broken text, so its message takes precedence over
    // the parse error.
    opened.reason = gzip && gzip->failed() ? gzip->errorString() : opened.content.error;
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

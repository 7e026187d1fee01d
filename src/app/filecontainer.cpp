/*
 * Reads the encrypted layer of a document file and writes documents compressed, encrypted or both.
 * An encrypted file is the marker followed by the cipher, and with both forms the text is
 * compressed first and then encrypted, so a reader must undo them in the opposite order. One
 * content limit governs both directions.
 */
#include "app/filecontainer.h"

#include <QBuffer>
#include <QIODevice>
#include <QSaveFile>

#include "app/filecrypt.h"
#include "app/gzipdevice.h"

namespace {

// Added to the content limit when reading, so that a text of exactly the permitted size still fits
// once encrypted.
constexpr int cryptOverhead = 16 + 8; // nonce and tag

// Drops any remainder: the read limit of 1073741824 + 24 bytes is shown as 1024.
QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

} // namespace

bool FileContainer::hasEncryptedMarker(const QByteArray &head)
{
    // A head shorter than the marker does not match, so a very short or empty file counts as not
    // encrypted.
    return head.startsWith(encryptedMarker());
}

FileContainer::Decrypted
FileContainer::decryptFile(QIODevice &file, const QString &path, PasswordSource &source)
{
    Decrypted result;
    const QByteArray marker = encryptedMarker();
    // Peeking leaves the position alone, so the caller can go on to read an unencrypted file from
    // its start.
    if (!hasEncryptedMarker(file.peek(marker.size())))
        return result;
    const qint64 limit = contentLimit + cryptOverhead;
    const QString tooLarge = tr("the encrypted file is larger than %1 MB").arg(megabytes(limit));
    // Set in advance for the early returns below, which then only have to fill in the reason.
    result.status = DecryptStatus::CannotRead;
    // Rejects an oversized file before reading it. A sequential device has no dependable size, so
    // the check in the loop covers that case.
    if (!file.isSequential() && file.size() - marker.size() > limit) {
        result.reason = tooLarge;
        return result;
    }
    file.read(marker.size());
    QByteArray cipher;
    if (!file.isSequential())
        cipher.reserve(int(file.size() - file.pos()));
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0) {
            result.reason = file.errorString();
            return result;
        }
        if (got == 0)
            break;
        // Checked before appending, so the buffer stays within the limit, which also keeps the int
        // conversions in range.
        if (cipher.size() + got > limit) {
            result.reason = tooLarge;
            return result;
        }
        cipher.append(chunk.constData(), int(got));
    }

    bool rejectedOnce = false;
    // Each round decrypts the same bytes in memory. The loop has no count of its own: it ends when
    // a password fits or the source returns none, so a source must give up at some point.
    for (;;) {
        const std::optional<QString> password = source.password(path);
        if (!password) {
            result.status = DecryptStatus::NoPassword;
            result.reason = rejectedOnce ? tr("wrong password, or the file was altered")
                                         : tr("the file is encrypted and no password was given");
            return result;
        }
        CryptResult plain = p3_decrypt(cipher, password->toUtf8());
        if (plain.ok()) {
            result.status = DecryptStatus::Decrypted;
            result.plain = std::move(plain.data);
            return result;
        }
        source.rejected(path);
        rejectedOnce = true;
    }
}

bool FileContainer::save(const TreeStructure &structure,
                         const DocumentExtras &extras,
                         const QString &path,
                         int plainIndent,
                         bool compressed,
                         const std::optional<QByteArray> &key,
                         QString *error)
{
    // Only this path uses plainIndent; the branches below write with indent 0.
    if (!compressed && !key)
        return DocumentFile::save(structure, extras, path, plainIndent, error);
    QSaveFile file(path);
    QString reason;
    bool written = file.open(QIODevice::WriteOnly);
    if (written && !key) {
        GzipDevice gzip(&file, contentLimit);
        // finish() has to succeed too before the file may be committed, as the gzip stream is not
        // complete without its end.
        written = gzip.open(QIODevice::WriteOnly) && DocumentFile::write(structure, extras, gzip, 0)
                  && gzip.finish();
        if (!written && gzip.failed())
            reason = gzip.errorString();
    } else if (written) {
        // Here key is set, as the branch above took the case without one. The content is gathered
        // in memory because p3_encrypt takes it as one array.
        QByteArray data;
        if (compressed) {
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            GzipDevice gzip(&buffer, contentLimit);
            written = gzip.open(QIODevice::WriteOnly)
                      && DocumentFile::write(structure, extras, gzip, 0) && gzip.finish();
            if (!written)
                reason = gzip.errorString();
        } else {
            data = DocumentFile::toText(structure, extras, 0);
            if (data.size() > contentLimit) {
                written = false;
                reason = tr("the document text is larger than %1 MB").arg(megabytes(contentLimit));
            }
        }
        if (written) {
            const QByteArray marker = encryptedMarker();
            written = file.write(marker) == marker.size();
            if (written) {
                const QByteArray cipher = p3_encrypt(data, *key);
                // Frees the unencrypted content before the cipher is written, as both can be
                // large.
                data.clear();
                written = file.write(cipher) == cipher.size();
            }
        }
    }
    // The old file is replaced only by commit(); after cancelWriting() it stays as it was.
    if (written)
        written = file.commit();
    else
        file.cancelWriting();
    if (!written && error)
        *error = reason.isEmpty() ? file.errorString() : reason;
    return written;
}

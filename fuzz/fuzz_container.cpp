// Any bytes go through the container detection, the decryption with a fixed
// password and the gzip reader, and either open as a document or fail with a
// reason, in bounded memory. Random bytes almost never pass the tag check, so
// each input is also sealed with the password and must then decrypt to
// itself, while one altered byte of the sealed form must always be refused.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QBuffer>
#include <QByteArray>

#include "app/filecontainer.h"
#include "app/filecrypt.h"
#include "app/gzipdevice.h"
#include "fixedpassword.h"
#include "model/documentfile.h"

namespace {

// a document limit well below the program's keeps each run quick
constexpr qint64 fuzzLimit = qint64(8) << 20;

void openContainer(const QByteArray &bytes)
{
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    FixedPassword password;
    FileContainer::Decrypted decrypted
        = FileContainer::decryptFile(file, QStringLiteral("fuzz"), password);
    QBuffer plainBuffer;
    QIODevice *source = &file;
    if (decrypted.status == FileContainer::DecryptStatus::Decrypted) {
        plainBuffer.setData(decrypted.plain);
        plainBuffer.open(QIODevice::ReadOnly);
        source = &plainBuffer;
    } else if (decrypted.status != FileContainer::DecryptStatus::NotEncrypted) {
        if (decrypted.reason.isEmpty())
            std::abort();
        return;
    }
    std::unique_ptr<GzipDevice> gzip;
    if (GzipDevice::hasGzipMagic(source->peek(2))) {
        gzip = std::make_unique<GzipDevice>(source, fuzzLimit);
        gzip->open(QIODevice::ReadOnly);
        source = gzip.get();
    }
    const DocumentReadResult doc = DocumentFile::read(*source);
    if (!doc.structure && doc.error.isEmpty())
        std::abort();
    if (gzip && gzip->failed() && gzip->errorString().isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    openContainer(input);

    const QByteArray key = QStringLiteral("fuzz p\u00e4ssword").toUtf8();
    const QByteArray sealed = p3_encrypt(input, key);
    const CryptResult opened = p3_decrypt(sealed, key);
    if (!opened.ok() || opened.data != input)
        std::abort();
    openContainer(FileContainer::encryptedMarker() + sealed);

    QByteArray altered = sealed;
    const int position = size > 0 ? int(data[0]) % altered.size() : 0;
    altered[position] = char(altered[position] ^ (size > 1 ? (data[1] | 1) : 1));
    if (p3_decrypt(altered, key).ok()
        || p3_decrypt(sealed.left(int(size) % sealed.size()), key).ok())
        std::abort();
    return 0;
}

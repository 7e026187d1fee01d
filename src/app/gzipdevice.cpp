/*
 * Wraps another QIODevice and inflates what is read from it or deflates what is written to it, one
 * direction per open. open() sets up the zlib state and the counters; readData() then gets input
 * through fillInput() and crosses member borders with nextMember(), while writeData() sends its
 * output through flushOutput(). Both directions count plain and compressed bytes and stop when the
 * size or the ratio goes out of bounds. A failure stays in m_failed, so readData() and writeData()
 * return -1 until the next open. The end of a written stream comes from finish(), which close()
 * and the destructor also reach.
 */
#include "app/gzipdevice.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

constexpr int chunkSize = 64 * 1024;
constexpr int gzipWindowBits = 16 + MAX_WBITS; // gzip header and trailer, not zlib's
// With 1 MiB of compressed input consumed, reading allows 64 + 100 = 164 MiB of text, while
// writing already stops at 32 + 100 = 132 MiB.
constexpr qint64 maxRatio = 100;
constexpr qint64 readAllowance = qint64(64) << 20;
// writing keeps a margin below the reading bound, for the deflater's lag
// behind its input and the reader's steps of output
constexpr qint64 writeAllowance = readAllowance / 2;

} // namespace

struct GzipDevice::Stream
{
    z_stream z{};
    // True while zlib holds memory for z, so that the matching end call is made exactly once.
    bool initialised = false;
    bool inflating = false;
    // Set when inflate reports the end of a member; the next pass of readData() then looks for
    // another one before inflating further.
    bool memberEnded = false;
    QByteArray buffer; // input when reading, output when writing
};

GzipDevice::GzipDevice(QIODevice *device, qint64 sizeLimit, QObject *parent)
    : QIODevice(parent)
    , m_device(device)
    , m_sizeLimit(sizeLimit)
    , m_stream(std::make_unique<Stream>())
{}

GzipDevice::~GzipDevice()
{
    // For a written stream this can still write the last bytes, so the underlying device must
    // outlive this object.
    close();
}

bool GzipDevice::hasGzipMagic(const QByteArray &head)
{
    return head.size() >= 2 && head.at(0) == '\x1f' && head.at(1) == '\x8b';
}

bool GzipDevice::open(OpenMode mode)
{
    // Drops flags such as Text or Append; ReadWrite keeps both bits and is refused.
    const OpenMode direction = mode & ReadWrite;
    if (isOpen() || (direction != ReadOnly && direction != WriteOnly)) {
        setErrorString(tr("a compressed stream is either read or written"));
        return false;
    }
    Stream &stream = *m_stream;
    stream.z = z_stream{};
    stream.inflating = direction == ReadOnly;
    stream.memberEnded = false;
    const int result = stream.inflating ? inflateInit2(&stream.z, gzipWindowBits)
                                        : deflateInit2(&stream.z, 9, Z_DEFLATED, gzipWindowBits, 8,
                                                       Z_DEFAULT_STRATEGY);
    if (result != Z_OK) {
        setErrorString(tr("the compression library could not start"));
        return false;
    }
    stream.initialised = true;
    stream.buffer.resize(chunkSize);
    m_plainBytes = m_compressedBytes = 0;
    m_failed = m_atEnd = m_finished = false;
    return QIODevice::open(direction);
}

qint64 GzipDevice::fail(const QString &reason)
{
    // Returning -1 lets readData() and writeData() pass the result straight on.
    m_failed = true;
    setErrorString(reason);
    return -1;
}

qint64 GzipDevice::failTooLarge()
{
    // Callers come here when one of the two bounds is exceeded; testing the size again picks the
    // message that fits.
    if (m_plainBytes > m_sizeLimit)
        return fail(
            tr("the uncompressed content is larger than %1 MB").arg(m_sizeLimit / (1024 * 1024)));
    return fail(tr("the content compresses more than %1 times, far beyond any document's text")
                    .arg(maxRatio));
}

// Moves unread input to the front and reads more after it; false at the end
// of the underlying device or after a read error.
bool GzipDevice::fillInput()
{
    z_stream &z = m_stream->z;
    char *buffer = m_stream->buffer.data();
    // Callers leave at most one byte unread, so there is always room to read more.
    const int kept = int(z.avail_in);
    if (kept > 0 && reinterpret_cast<char *>(z.next_in) != buffer)
        std::memmove(buffer, z.next_in, std::size_t(kept));
    const qint64 got = m_device->read(buffer + kept, chunkSize - kept);
    if (got < 0) {
        fail(tr("the file could not be read"));
        return false;
    }
    z.next_in = reinterpret_cast<Bytef *>(buffer);
    z.avail_in = uInt(kept + got);
    return got > 0;
}

// After one member: the end of the data, zero padding, or another member.
bool GzipDevice::nextMember()
{
    z_stream &z = m_stream->z;
    for (;;) {
        while (z.avail_in > 0 && *z.next_in == 0) {
            ++z.next_in;
            --z.avail_in;
        }
        // Two bytes are needed to recognise a header, and they may lie on both sides of a buffer
        // border. A single byte left at the very end falls through and is refused as unexpected
        // data.
        if (z.avail_in < 2) {
            if (fillInput())
                continue;
            if (m_failed)
                return false;
            if (z.avail_in == 0) {
                m_atEnd = true;
                return false;
            }
        }
        const QByteArray head(reinterpret_cast<const char *>(z.next_in), int(z.avail_in));
        if (!hasGzipMagic(head)) {
            fail(tr("unexpected data after the end of the compressed stream"));
            return false;
        }
        // Resets the decoder but leaves next_in and avail_in alone, so the new member is read from
        // its first byte.
        inflateReset(&z);
        m_stream->memberEnded = false;
        return true;
    }
}

qint64 GzipDevice::readData(char *data, qint64 maxSize)
{
    if (m_failed || !m_stream->inflating)
        return -1;
    if (m_atEnd || maxSize <= 0)
        return 0;
    z_stream &z = m_stream->z;
    // At most 16 * 64 KiB = 1 MiB is inflated per call, which limits how far the output can run
    // before the bounds are checked.
    const uInt room = uInt(std::min<qint64>(maxSize, 16 * chunkSize));
    z.next_out = reinterpret_cast<Bytef *>(data);
    z.avail_out = room;
    for (;;) {
        if (m_stream->memberEnded && !nextMember())
            return m_failed ? -1 : 0;
        if (z.avail_in == 0 && !fillInput()) {
            if (m_failed)
                return -1;
            return fail(tr("the compressed data ends too early"));
        }
        const uInt inputBefore = z.avail_in;
        // Z_BUF_ERROR with no input left only means that more is needed. With input left it means
        // no progress is possible, since the output space is still unused here.
        const int result = inflate(&z, Z_NO_FLUSH);
        m_compressedBytes += inputBefore - z.avail_in;
        if (result == Z_STREAM_END)
            m_stream->memberEnded = true;
        else if (result == Z_BUF_ERROR && z.avail_in > 0)
            return fail(tr("the compressed data is damaged"));
        else if (result != Z_OK && result != Z_BUF_ERROR)
            return fail(tr("the compressed data is damaged"));
        const qint64 produced = qint64(room - z.avail_out);
        // A pass may consume only header or trailer bytes and yield nothing. Returning 0 then
        // would look like the end of the data, so the loop goes on.
        if (produced > 0) {
            m_plainBytes += produced;
            if (m_plainBytes > m_sizeLimit
                || m_plainBytes > readAllowance + maxRatio * m_compressedBytes)
                return failTooLarge();
            return produced;
        }
    }
}

bool GzipDevice::flushOutput(int flush)
{
    z_stream &z = m_stream->z;
    char *buffer = m_stream->buffer.data();
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = chunkSize;
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR) {
            fail(tr("the compression library failed"));
            return false;
        }
        const qint64 produced = chunkSize - qint64(z.avail_out);
        if (produced > 0 && m_device->write(buffer, produced) != produced) {
            fail(m_device->errorString());
            return false;
        }
        m_compressedBytes += produced;
        // A full output buffer may hide more pending output, so deflate is called again. If
        // nothing was pending, that call returns Z_BUF_ERROR, which is harmless and ends the loop.
        if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out != 0 && z.avail_in == 0)
            return true;
    }
}

qint64 GzipDevice::writeData(const char *data, qint64 size)
{
    if (m_failed || m_finished || m_stream->inflating)
        return -1;
    z_stream &z = m_stream->z;
    qint64 left = size;
    while (left > 0) {
        // avail_in is a 32-bit count in zlib, so larger writes go in parts of at most 1 GiB.
        const uInt part = uInt(std::min<qint64>(left, 1 << 30));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + (size - left)));
        z.avail_in = part;
        if (!flushOutput(Z_NO_FLUSH))
            return -1;
        left -= part;
    }
    m_plainBytes += size;
    // nothing is written that reading would refuse
    if (m_plainBytes > m_sizeLimit || m_plainBytes > writeAllowance + maxRatio * m_compressedBytes)
        return failTooLarge();
    return size;
}

bool GzipDevice::finish()
{
    if (m_finished || !m_stream->initialised || m_stream->inflating)
        return !m_failed;
    // Set before flushing, so a second call, such as the one from close(), only reports the
    // earlier outcome.
    m_finished = true;
    m_stream->z.next_in = nullptr;
    m_stream->z.avail_in = 0;
    const bool ok = !m_failed && flushOutput(Z_FINISH);
    deflateEnd(&m_stream->z);
    m_stream->initialised = false;
    return ok;
}

void GzipDevice::close()
{
    if (!isOpen())
        return;
    if (m_stream->inflating) {
        if (m_stream->initialised)
            inflateEnd(&m_stream->z);
        m_stream->initialised = false;
    } else {
        // The result is dropped here; a caller who must know whether the last bytes were written
        // calls finish() first or checks failed() afterwards.
        finish();
    }
    QIODevice::close();
}

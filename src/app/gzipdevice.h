#pragma once

#include <memory>

#include <QIODevice>

// A gzip stream (RFC 1952) over another device, so that documents are
// compressed and read without holding the whole text. Reading accepts the
// members one after another, as the gzip tool writes them; writing uses level
// 9 and stores no file name.
//
// A few kilobytes of deflate data can inflate to gigabytes, and the reader of
// the text may hold a long string whole, so the inflated size is bounded: by
// sizeLimit, and by a fixed multiple of the compressed bytes read so far plus
// a fixed allowance. Every node of a document carries a random id, which keeps
// real documents far below that ratio. Writing fails on a text that reading
// would refuse, so that no saved file is one that cannot be opened again.
class GzipDevice final : public QIODevice
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GzipDevice)

public:
    // The device must stay open for reading or writing while this one is used.
    explicit GzipDevice(QIODevice *device, qint64 sizeLimit, QObject *parent = nullptr);
    ~GzipDevice() override;

    static bool hasGzipMagic(const QByteArray &head);

    bool open(OpenMode mode) override;
    // Ends a written stream; false when the last bytes could not be written.
    bool finish();
    void close() override;
    bool isSequential() const override { return true; }
    // Reading or writing stopped at damaged or oversized data, or a device error.
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct Stream;
    bool fillInput();
    bool nextMember();
    bool flushOutput(int flush);
    qint64 fail(const QString &reason);
    qint64 failTooLarge();

    QIODevice *m_device;
    qint64 m_sizeLimit;
    std::unique_ptr<Stream> m_stream;
    qint64 m_plainBytes = 0;      // inflated, or given to be deflated
    qint64 m_compressedBytes = 0; // fed to inflate, or written deflated
    bool m_failed = false;
    bool m_atEnd = false;
    bool m_finished = false;
};

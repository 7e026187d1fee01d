/*
 * Checks that saved documents survive each container form (plain, gzip, encrypted, and gzip inside
 * encryption) and that damaged or oversized input is refused. Documents go out through
 * FileContainer::save and come back through DocumentOpener::open, with a scripted password source
 * that records each prompt and refusal. To avoid proving the program only against itself, the
 * bytes in between are also checked by a second decryption routine and by the gzip command line
 * tool, which must therefore be installed. The tests share one temporary directory and use
 * separate file names in it.
 */
#include <csignal>
#include <sys/resource.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtTest>

#include "app/documentopen.h"
#include "app/filecontainer.h"
#include "app/filecrypt.h"
#include "app/gzipdevice.h"
#include "model/documentfile.h"
#include "processutil.h"
#include "testutil.h"

namespace {

// Gives the passwords in turn, then gives up; records what the opener did.
class ScriptedPasswords final : public PasswordSource
{
public:
    explicit ScriptedPasswords(QStringList passwords)
        : m_passwords(std::move(passwords))
    {}
    // Each call uses up one scripted password, so the length of asked tells how many prompts came,
    // including the last one that was answered with nothing. An empty list acts as a user who
    // cancels at once.
    std::optional<QString> password(const QString &path) override
    {
        asked.append(path);
        if (m_passwords.isEmpty())
            return std::nullopt;
        return m_passwords.takeFirst();
    }
    // Only records the path. What happens next is up to the opener, which is expected to call
    // password() again.
    void rejected(const QString &path) override { refused.append(path); }

    QStringList asked;
    QStringList refused;

private:
    QStringList m_passwords;
};

QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// Decrypts straight from the written definition of the algorithm, apart from
// the program's code: N || C || T, keys from the two labels, the chained key
// stream and the truncated HMAC-SHA1 tag.
QByteArray decryptByDefinition(const QByteArray &sealed, const QByteArray &key, bool *tagMatches)
{
    // The layout is 16 bytes of nonce, the cipher text, then 8 bytes of tag, so the cipher part is
    // 24 bytes shorter than the whole. The input must have at least those 24 bytes.
    const QByteArray nonce = sealed.left(16);
    const QByteArray cipher = sealed.mid(16, sealed.size() - 24);
    const QByteArray tag = sealed.right(8);
    // The two labels make the encryption key and the authentication key differ although both come
    // from the same password and nonce. The literals add their characters without a closing zero
    // byte.
    const QByteArray encKey = sha1("QXe" + key + nonce);
    const QByteArray authKey = sha1("QXau" + key + nonce);
    QByteArray stream;
    // The first block hashes the key with itself; each later one hashes the key with the block
    // before it. A block can thus only be reached by computing all those before it.
    QByteArray block = sha1(encKey + encKey);
    // Rounds up to whole 20-byte SHA-1 blocks for four bytes more than the text. No text gives 23
    // / 20 = 1 block, 20 bytes give 43 / 20 = 2, so the stream is never shorter than the cipher
    // text.
    const int blocks = (cipher.size() + 4 + 19) / 20;
    for (int i = 0; i < blocks; ++i) {
        stream += block;
        block = sha1(encKey + block);
    }
    QByteArray plain = cipher;
    // XOR undoes itself, so the same step serves for both directions. Surplus bytes at the end of
    // the stream stay unused.
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char(cipher[i] ^ stream[i]);
    *tagMatches
        = QMessageAuthenticationCode::hash(nonce + cipher, authKey, QCryptographicHash::Sha1)
              .left(8)
          == tag;
    return plain;
}

// An exit code of -1 stands for a tool that did not start or did not end normally, so a comparison
// with 0 fails in those cases too.
struct ToolResult
{
    int exitCode = -1;
    QByteArray out;
};

// The real gzip command line tool, fed through its standard input.
ToolResult runGzip(const QStringList &args, const QByteArray &input)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), args);
    ToolResult result;
    if (!gzip.waitForStarted())
        return result;
    gzip.write(input);
    // Closing the channel gives gzip its end of input; without it the tool would go on waiting for
    // more and not finish. The wait below also moves the pending data through both pipes, so large
    // inputs need no loop here.
    gzip.closeWriteChannel();
    gzip.waitForFinished();
    result.exitCode = gzip.exitStatus() == QProcess::NormalExit ? gzip.exitCode() : -1;
    result.out = gzip.readAllStandardOutput();
    return result;
}

// Two hex digits come from each random byte, so an even count gives exactly that many characters
// and an odd one gives one less. Hex digits carry 4 bits in 8, which lets the text shrink to about
// half but hardly further: it compresses at an ordinary ratio and keeps a predictable minimum
// size.
QByteArray randomText(int bytes)
{
    QByteArray text(bytes / 2, Qt::Uninitialized);
    for (char &c : text)
        c = char(QRandomGenerator::global()->bounded(256));
    return text.toHex();
}

// The caller owns the returned structure. Tests that need a large document pass a long random
// title instead of building many nodes.
std::unique_ptr<TreeStructure> sampleDocument(const QByteArray &title = "Gr\u00fc\u00dfe")
{
    DocumentReadResult doc = DocumentFile::readBytes(
        makeDocument({"a:" + QString::fromUtf8(title) + ":b", "b:Second"}, {"a"}));
    return std::move(doc.structure);
}

// Serves as the common form for comparing two structures: equal text without indentation is taken
// as equal content.
QByteArray unindentedText(const TreeStructure &structure)
{
    return DocumentFile::toText(structure, DocumentExtras(), 0);
}

} // namespace

class TestFileContainer : public QObject
{
    Q_OBJECT

private:
    // The non-ASCII letter in the directory name puts each path in these tests through file name
    // encoding. The directory lives as long as the test object and is then removed with its
    // content.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/quarrix-b\u00f6x-XXXXXX")};
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // The lengths sit around the 20-byte block of the key stream: nothing, a single byte, exactly
    // one block, and one byte into the next. The binary row turns 2000 hex digits back into 1000
    // bytes of any value, zero bytes included.
    void encryptionFollowsDefinition_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << QByteArray() << "pw";
        QTest::newRow("one byte") << QByteArray("x") << "pw";
        QTest::newRow("one block") << QByteArray(20, 'b') << "pw";
        QTest::newRow("block and a byte") << QByteArray(21, 'c') << "pw";
        QTest::newRow("binary") << QByteArray::fromHex(randomText(2000)) << "pw";
        QTest::newRow("non-ASCII password") << QByteArray("text") << "p\u00e4ss \u5bc6\u7801";
    }

    void encryptionFollowsDefinition()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QString, password);
        const QByteArray key = password.toUtf8();
        const QByteArray sealed = p3_encrypt(plain, key);
        // The cipher text is as long as the plain text; the 24 extra bytes are the 16 of the nonce
        // and the 8 of the tag.
        QCOMPARE(sealed.size(), plain.size() + 24);
        bool tagMatches = false;
        // The independent routine comes first. A mistake made alike in p3_encrypt and p3_decrypt
        // would cancel out in the round trip below, but not here.
        QCOMPARE(decryptByDefinition(sealed, key, &tagMatches), plain);
        QVERIFY(tagMatches);
        const CryptResult opened = p3_decrypt(sealed, key);
        QVERIFY(opened.ok());
        QCOMPARE(opened.data, plain);
        // A key one character longer must be reported as a bad tag, not as data that decrypts to
        // nonsense.
        const CryptResult wrong = p3_decrypt(sealed, key + "x");
        QVERIFY(!wrong.ok());
        QCOMPARE(wrong.error->kind, CryptError::Kind::BadTag);
    }

    // Each save needs a fresh nonce. With a repeated one the same password would give the same key
    // stream, and equal documents would give equal files.
    void sameTextTwiceDiffers()
    {
        const std::unique_ptr<TreeStructure> doc = sampleDocument();
        const QString first = path(QStringLiteral("eins.qrrx"));
        const QString second = path(QStringLiteral("zwei.qrrx"));
        const QByteArray key("same password");
        QString error;
        QVERIFY(FileContainer::save(*doc, DocumentExtras(), first, 0, false, key, &error));
        QVERIFY(FileContainer::save(*doc, DocumentExtras(), second, 0, false, key, &error));
        // In the file, bytes 0 to 7 are the marker, 8 to 23 the nonce, and the cipher text and tag
        // start at 24. Without compression equal texts give equal sizes, so only the content may
        // differ.
        const QByteArray one = readFile(first);
        const QByteArray two = readFile(second);
        QCOMPARE(one.size(), two.size());
        QVERIFY(one.mid(8, 16) != two.mid(8, 16)); // the nonces
        QVERIFY(one.mid(24) != two.mid(24));
        for (const QString &file : {first, second}) {
            ScriptedPasswords passwords({QString::fromUtf8(key)});
            OpenedDocument opened = DocumentOpener::open(file, &passwords);
            QCOMPARE(opened.status, OpenedDocument::Status::Ok);
            QCOMPARE(unindentedText(*opened.content.structure), unindentedText(*doc));
        }
        // an empty text gives the smallest encrypted file
        QCOMPARE(FileContainer::encryptedMarker().size() + p3_encrypt(QByteArray(), key).size(),
                 32);
    }

    void anyChangeOrTruncationFailsTheTag()
    {
        const std::unique_ptr<TreeStructure> doc = sampleDocument();
        const QString file = path(QStringLiteral("sealed.qrrx"));
        const QByteArray key("k\u00e9y");
        QString error;
        QVERIFY(FileContainer::save(*doc, DocumentExtras(), file, 0, true, key, &error));
        const QByteArray bytes = readFile(file);
        // The marker lies outside the sealed data, so p3_decrypt must be given the bytes after it.
        // The unaltered body is opened first to show that later failures come from the changes
        // alone.
        const QByteArray body = bytes.mid(FileContainer::encryptedMarker().size());
        QVERIFY(p3_decrypt(body, key).ok());
        // Goes through nonce, cipher text and tag byte by byte. The masks flip the lowest bit, the
        // highest bit and all bits; none of them is zero, so the altered byte always differs from
        // the original.
        for (int i = 0; i < body.size(); ++i) {
            for (const char change : {'\x01', '\x80', '\xff'}) {
                QByteArray altered = body;
                altered[i] = char(altered[i] ^ change);
                const CryptResult result = p3_decrypt(altered, key);
                QVERIFY2(!result.ok() && result.error->kind == CryptError::Kind::BadTag,
                         qPrintable(QString::number(i)));
            }
        }
        // Below 24 bytes there is no room for nonce and tag, which is its own error. From 24 on
        // the last 8 bytes are read as a tag, and that one does not match.
        for (int length = 0; length < body.size(); ++length) {
            const CryptResult result = p3_decrypt(body.left(length), key);
            QVERIFY(!result.ok());
            QCOMPARE(result.error->kind,
                     length < 24 ? CryptError::Kind::TooShort : CryptError::Kind::BadTag);
        }
        // in a file, altered or cut bytes look like a wrong password: the
        // right one is refused and the prompt comes again
        const QByteArray altered = bytes.left(bytes.size() - 1) + char(bytes.back() ^ 1);
        // Behind the 8-byte marker, 23 bytes are one too few for nonce and tag, while 24 are just
        // enough with no cipher text between them. The opener has to treat both cases alike,
        // though p3_decrypt tells them apart.
        for (const QByteArray &damaged :
             {altered, bytes.left(8 + 23), bytes.left(8 + 24), bytes.left(bytes.size() - 1)}) {
            writeFile(file, damaged);
            ScriptedPasswords passwords({QString::fromUtf8(key)});
            const OpenedDocument opened = DocumentOpener::open(file, &passwords);
            QCOMPARE(opened.status, OpenedDocument::Status::NoPassword);
            QCOMPARE(passwords.refused, QStringList{file});
            // The first prompt gets the right password, which is refused, and the second finds the
            // script empty and ends the attempt. Hence one refusal but two prompts.
            QCOMPARE(passwords.asked.size(), 2);
        }
    }

    void wrongThenRightPassword()
    {
        const std::unique_ptr<TreeStructure> doc = sampleDocument();
        const QString file = path(QStringLiteral("try again.qrrx"));
        QString error;
        QVERIFY(FileContainer::save(*doc, DocumentExtras(), file, 0, false, QByteArray("right"),
                                    &error));
        // Both passwords are used up, so a third prompt would end in NoPassword instead of Ok.
        ScriptedPasswords passwords({QStringLiteral("wrong"), QStringLiteral("right")});
        OpenedDocument opened = DocumentOpener::open(file, &passwords);
        QCOMPARE(opened.status, OpenedDocument::Status::Ok);
        QVERIFY(opened.encrypted);
        QVERIFY(!opened.compressed);
        QCOMPARE(passwords.refused, QStringList{file});
        QCOMPARE(passwords.asked, QStringList({file, file}));
        // giving up at the first prompt opens nothing and refuses nothing
        ScriptedPasswords none({});
        opened = DocumentOpener::open(file, &none);
        QCOMPARE(opened.status, OpenedDocument::Status::NoPassword);
        QVERIFY(none.refused.isEmpty());
        QVERIFY(!opened.content.structure);
    }

    void containersRoundTrip_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false << false;
        QTest::newRow("compressed") << true << false;
        QTest::newRow("encrypted") << false << true;
        QTest::newRow("compressed and encrypted") << true << true;
    }

    void containersRoundTrip()
    {
        QFETCH(bool, compressed);
        QFETCH(bool, encrypted);
        const std::unique_ptr<TreeStructure> doc = sampleDocument();
        // The file lies in a subdirectory, and both names have non-ASCII letters. The subdirectory
        // is made first because saving into a missing one fails.
        const QString file = path(QStringLiteral("r\u00f6und/\u6587\u4ef6.qrrx"));
        QDir().mkpath(QFileInfo(file).path());
        const QString password = QStringLiteral("p\u00e4ss");
        // The optional decides about encryption: no value means none. An empty QByteArray would
        // still be a value.
        std::optional<QByteArray> key;
        if (encrypted)
            key = password.toUtf8();
        QString error;
        QVERIFY2(FileContainer::save(*doc, DocumentExtras(), file, 3, compressed, key, &error),
                 qPrintable(error));
        // The layers are taken off by hand from the outside in. Encryption is the outer one, so
        // the gzip signature can be seen only after decrypting.
        QByteArray inner = readFile(file);
        QCOMPARE(inner.startsWith(FileContainer::encryptedMarker()), encrypted);
        if (encrypted) {
            const CryptResult plain = p3_decrypt(inner.mid(8), *key);
            QVERIFY(plain.ok());
            inner = plain.data;
        }
        QCOMPARE(inner.startsWith("\x1f\x8b"), compressed);
        if (compressed) {
            const ToolResult gunzip = runGzip({QStringLiteral("-dc")}, inner);
            QCOMPARE(gunzip.exitCode, 0);
            inner = gunzip.out;
        }
        // containers hold the unindented text whatever the plain indentation
        QCOMPARE(inner, compressed || encrypted ? unindentedText(*doc)
                                                : DocumentFile::toText(*doc, DocumentExtras(), 3));

        ScriptedPasswords passwords({password});
        OpenedDocument opened = DocumentOpener::open(file, &passwords);
        QCOMPARE(opened.status, OpenedDocument::Status::Ok);
        QCOMPARE(opened.compressed, compressed);
        QCOMPARE(opened.encrypted, encrypted);
        // The password is on offer in each row, so a count of 0 shows that an unencrypted file is
        // opened without a prompt.
        QCOMPARE(passwords.asked.size(), encrypted ? 1 : 0);
        QCOMPARE(unindentedText(*opened.content.structure), unindentedText(*doc));
    }

    void gzipToolReadsOurs()
    {
        const std::unique_ptr<TreeStructure> doc = sampleDocument(randomText(100000));
        const QString file = path(QStringLiteral("packed.qrrx"));
        QString error;
        QVERIFY(FileContainer::save(*doc, DocumentExtras(), file, 0, true, std::nullopt, &error));
        // The checks below read the fixed gzip header: byte 2 is the method, 3 the flags, 4 to 7
        // the time stamp and 8 the extra flags. With neither name nor time in it, the header tells
        // nothing about the original file.
        const QByteArray bytes = readFile(file);
        QCOMPARE(bytes.at(2), '\x08');                  // deflate
        QCOMPARE(bytes.at(3) & 0x08, 0);                // no stored file name
        QCOMPARE(bytes.mid(4, 4), QByteArray(4, '\0')); // and no time stamp
        QCOMPARE(bytes.at(8), '\x02');                  // the slowest, best compression
        const ToolResult test = runGzip({QStringLiteral("-t")}, bytes);
        QCOMPARE(test.exitCode, 0);
        const ToolResult gunzip = runGzip({QStringLiteral("-dc")}, bytes);
        QCOMPARE(gunzip.exitCode, 0);
        QCOMPARE(gunzip.out, unindentedText(*doc));
    }

    void oursReadsGzipTool_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("one member") << "one";
        QTest::newRow("two members") << "two";
        QTest::newRow("zero padding") << "padding";
        QTest::newRow("fastest level") << "fast";
    }

    // Files packed by other programs may be laid out in ways that the program's own writer does
    // not use. The reader has to give back the full text in each of these layouts.
    void oursReadsGzipTool()
    {
        QFETCH(QString, layout);
        const std::unique_ptr<TreeStructure> doc = sampleDocument(randomText(50000));
        const QByteArray text = unindentedText(*doc);
        QByteArray packed;
        // Gzip members set one after the other stand for their joined contents. The text is split
        // at a third of its length, so neither part is a complete document and a reader that stops
        // after the first member fails.
        if (layout == QLatin1String("two")) {
            packed = runGzip({QStringLiteral("-c")}, text.left(text.size() / 3)).out
                     + runGzip({QStringLiteral("-c")}, text.mid(text.size() / 3)).out;
        } else {
            const QString level
                = layout == QLatin1String("fast") ? QStringLiteral("-1c") : QStringLiteral("-9c");
            packed = runGzip({level}, text).out;
            if (layout == QLatin1String("padding"))
                packed += QByteArray(512, '\0');
        }
        // Makes sure that the tool itself unpacks the prepared bytes to the full text, so a later
        // failure points at the program and not at the test data.
        QCOMPARE(runGzip({QStringLiteral("-dc")}, packed).out, text);
        const QString file = path(QStringLiteral("from tool.qrrx"));
        writeFile(file, packed);
        const OpenedDocument opened = DocumentOpener::open(file);
        QCOMPARE(opened.status, OpenedDocument::Status::Ok);
        QVERIFY(opened.compressed);
        QCOMPARE(unindentedText(*opened.content.structure), text);
    }

    void damagedGzip_data()
    {
        QTest::addColumn<QString>("damage");
        for (const char *damage : {"header cut", "body cut", "trailer cut", "length changed",
                                   "check sum changed", "data changed", "trailing garbage"})
            QTest::newRow(damage) << damage;
    }

    void damagedGzip()
    {
        QFETCH(QString, damage);
        const std::unique_ptr<TreeStructure> doc = sampleDocument(randomText(20000));
        const QByteArray good = runGzip({QStringLiteral("-9c")}, unindentedText(*doc)).out;
        QByteArray bad = good;
        // A gzip file ends in 8 bytes: the check sum at size - 8 to size - 5, then the length at
        // size - 4 to size - 1. So size - 6 falls in the check sum and size - 2 in the length,
        // while six bytes do not even fill the ten-byte header.
        const int size = good.size();
        if (damage == QLatin1String("header cut"))
            bad = good.left(6);
        else if (damage == QLatin1String("body cut"))
            bad = good.left(size / 2);
        else if (damage == QLatin1String("trailer cut"))
            bad = good.left(size - 3);
        else if (damage == QLatin1String("length changed"))
            bad[size - 2] = char(bad[size - 2] ^ 0x10);
        else if (damage == QLatin1String("check sum changed"))
            bad[size - 6] = char(bad[size - 6] ^ 0x10);
        else if (damage == QLatin1String("data changed"))
            bad[size / 2] = char(bad[size / 2] ^ 0x10);
        else
            bad += "xyz";
        // the gzip tool does not accept it either
        QVERIFY(runGzip({QStringLiteral("-t")}, bad).exitCode != 0);
        const QString file = path(QStringLiteral("damaged.qrrx"));
        writeFile(file, bad);
        const OpenedDocument opened = DocumentOpener::open(file);
        QCOMPARE(opened.status, OpenedDocument::Status::NotADocument);
        QVERIFY(!opened.reason.isEmpty());
        // With a cut or a wrong trailer much of the text may already have been unpacked; still no
        // partial document may be handed out.
        QVERIFY(!opened.content.structure);
    }

    void inflatedSizeIsBounded()
    {
        // a gzip bomb: a few hundred kilobytes that would inflate to 128 MB of blanks
        QByteArray bomb
            = runGzip({QStringLiteral("-9c")}, "{\"formats\": [" + QByteArray(128 << 20, ' ')).out;
        // Keeps the premise true: 128 MB from less than 1 MB is a ratio above 128, so the limit of
        // 100 named in the message is surely passed.
        QVERIFY(bomb.size() < 1 << 20);
        const QString file = path(QStringLiteral("bomb.qrrx"));
        writeFile(file, bomb);
        const OpenedDocument opened = DocumentOpener::open(file);
        QCOMPARE(opened.status, OpenedDocument::Status::NotADocument);
        QVERIFY2(opened.reason.contains(QStringLiteral("compresses more than 100 times")),
                 qPrintable(opened.reason));

        // a stream of ordinary ratio beyond the size limit, both ways
        const QByteArray text = randomText(3 << 20);
        QByteArray packed;
        QBuffer sink(&packed);
        sink.open(QIODevice::WriteOnly);
        GzipDevice writer(&sink, 1 << 20);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        // The first 512 KB fit under the 1 MB limit and must be taken whole. The rest would bring
        // the total to 3 MB, so that write has to report -1 and not a partial count.
        QCOMPARE(writer.write(text.left(1 << 19)), qint64(1 << 19));
        QCOMPARE(writer.write(text.mid(1 << 19)), qint64(-1));
        QVERIFY(writer.failed());
        QVERIFY(writer.errorString().contains(QStringLiteral("larger than 1 MB")));

        QBuffer source;
        source.setData(runGzip({QStringLiteral("-c")}, text).out);
        source.open(QIODevice::ReadOnly);
        GzipDevice reader(&source, 1 << 20);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QByteArray chunk(1 << 16, Qt::Uninitialized);
        qint64 total = 0;
        qint64 got = 0;
        // The loop ends on 0 as well as on -1, so the value left in got tells a normal end from a
        // refusal. The total shows that no more than the limit was handed out before the error.
        while ((got = reader.read(chunk.data(), chunk.size())) > 0)
            total += got;
        QCOMPARE(got, qint64(-1));
        QVERIFY(total <= 1 << 20);
        QVERIFY(reader.failed());

        // nothing is saved compressed that the reading bound would refuse
        QByteArray repetitive;
        QBuffer repetitiveSink(&repetitive);
        repetitiveSink.open(QIODevice::WriteOnly);
        GzipDevice tooGood(&repetitiveSink, FileContainer::contentLimit);
        QVERIFY(tooGood.open(QIODevice::WriteOnly));
        const QByteArray blanks(1 << 20, ' ');
        bool refused = false;
        // Stops at the first refused write. The bound of 64 rounds, 64 MB in all, lets the test
        // end with a failure if no refusal comes.
        for (int i = 0; i < 64 && !refused; ++i)
            refused = tooGood.write(blanks) < 0;
        QVERIFY(refused);
    }

    void oversizedEncryptedFileIsRefused()
    {
        const QString file = path(QStringLiteral("huge.qrrx"));
        writeFile(file, FileContainer::encryptedMarker());
        // sparse: no disk space and no time, but a size beyond the limit
        QVERIFY(QFile::resize(file, FileContainer::contentLimit + 1024));
        ScriptedPasswords passwords({QStringLiteral("pw")});
        const OpenedDocument opened = DocumentOpener::open(file, &passwords);
        QCOMPARE(opened.status, OpenedDocument::Status::CannotRead);
        QVERIFY(opened.reason.contains(QStringLiteral("larger than")));
        // The size must be checked before the password is asked for, so nobody types one for a
        // file that cannot be opened.
        QVERIFY(passwords.asked.isEmpty());
        QFile::remove(file);
    }

    void failedSaveKeepsOldFile_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("compressed") << true << false;
        QTest::newRow("encrypted") << false << true;
        QTest::newRow("both") << true << true;
    }

    // Lets a save fail halfway by lowering the largest file size the process may write. The old
    // file must stay as it was, and no partial file may remain beside it.
    void failedSaveKeepsOldFile()
    {
        QFETCH(bool, compressed);
        QFETCH(bool, encrypted);
        const QString dir = path(QStringLiteral("keep \u00e9"));
        // The data rows use the same directory, so it is emptied first. Leftovers of an earlier
        // row would upset the directory listing checked at the end.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        const QString file = dir + QStringLiteral("/keep.qrrx");
        const QByteArray original("the old file");
        writeFile(file, original);
        // random text does not compress below the file-size limit
        const std::unique_ptr<TreeStructure> doc = sampleDocument(randomText(400000));
        std::optional<QByteArray> key;
        if (encrypted)
            key = QByteArray("pw");
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write fails with an ordinary error that save can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights. The 400000 hex digits hold 200000 bytes of randomness,
        // well above these 64 KB even when compressed.
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool saved
            = FileContainer::save(*doc, DocumentExtras(), file, 0, compressed, key, &error);
        // Limit and handler are put back before the result is checked, because a failing QVERIFY
        // leaves the method at once and later tests would then run under the small limit.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(file), original);
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("keep.qrrx")});
        // a directory that does not exist
        QVERIFY(!FileContainer::save(*doc, DocumentExtras(), dir + QStringLiteral("/no/x.qrrx"), 0,
                                     compressed, key, &error));
    }
};

// Nothing here needs widgets, so the test runs with a core application and no display.
QTEST_GUILESS_MAIN(TestFileContainer)
#include "tst_filecontainer.moc"

#include "app/filecrypt.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QMutex>

namespace {

constexpr int nonceLength = 16;
constexpr int tagLength = 8;
constexpr int blockLength = 20; // a SHA-1 digest

// Every encrypted file ever written depends on these two labels: they must
// never change.
constexpr char encLabel[] = "QXe";
constexpr char authLabel[] = "QXau";
static_assert(sizeof(encLabel) == 4 && sizeof(authLabel) == 5, "labels are 3 and 4 bytes");

// Changing these would only change future nonces, not what can be read.
constexpr char nonceStatePrefix = '\x5a';
constexpr char nonceStateLabel[] = "QX nonce state";

QByteArray timeText()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return QByteArray::number(ns / 1000000000) + '.'
           + QByteArray::number(ns % 1000000000).rightJustified(9, '0');
}

QByteArray sha1(std::initializer_list<QByteArray> parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QByteArray &part : parts)
        hash.addData(part);
    return hash.result();
}

// Derived keys do not outlive their use in freed memory.
void wipe(QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    volatile char *data = bytes.data();
    for (int i = 0; i < bytes.size(); ++i)
        data[i] = 0;
}

struct DerivedKeys
{
    QByteArray enc;
    QByteArray auth;
    DerivedKeys(const QByteArray &key, const QByteArray &nonce)
        : enc(sha1({QByteArray(encLabel), key, nonce}))
        , auth(sha1({QByteArray(authLabel), key, nonce}))
    {}
    ~DerivedKeys()
    {
        wipe(enc);
        wipe(auth);
    }
    DerivedKeys(const DerivedKeys &) = delete;
    DerivedKeys &operator=(const DerivedKeys &) = delete;
};

// The running state makes nonces differ even for equal texts in the same
// nanosecond; it starts from the time the program started.
QBasicMutex nonceMutex;
QByteArray nonceState = sha1({timeText()});

QByteArray makeNonce(const QByteArray &plain, const QByteArray &key)
{
    const QMutexLocker lock(&nonceMutex);
    nonceState.prepend(nonceStatePrefix);
    const QByteArray comma(",");
    const QByteArray nonce
        = sha1({timeText(), comma, QByteArray::number(QCoreApplication::applicationPid()), comma,
                nonceState, comma, QByteArray::number(plain.size()), comma, plain, comma, key})
              .left(nonceLength);
    nonceState = sha1({QByteArray(nonceStateLabel), nonceState, nonce});
    return nonce;
}

// XORs data with the key stream B1 || B2 || ..., B1 = SHA-1(Kenc || Kenc) and
// B(i+1) = SHA-1(Kenc || Bi); the same call encrypts and decrypts.
void applyKeyStream(char *data, int length, const QByteArray &encKey)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(encKey);
    hash.addData(encKey);
    QByteArray block = hash.result();
    for (int pos = 0; pos < length; pos += blockLength) {
        const int count = std::min(blockLength, length - pos);
        for (int i = 0; i < count; ++i)
            data[pos + i] = char(data[pos + i] ^ block[i]);
        if (length - pos > blockLength) {
            hash.reset();
            hash.addData(encKey);
            hash.addData(block);
            block = hash.result();
        }
    }
    wipe(block);
}

QByteArray tag(const QByteArray &authKey, const char *nonceAndCipher, int length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, authKey);
    mac.addData(nonceAndCipher, length);
    return mac.result().left(tagLength);
}

// The time taken must not tell how many leading bytes of a forged tag were right.
bool sameTag(const QByteArray &expected, const char *given)
{
    unsigned char difference = 0;
    for (int i = 0; i < tagLength; ++i)
        difference |= static_cast<unsigned char>(expected.at(i) ^ given[i]);
    return difference == 0;
}

} // namespace

QByteArray p3_encrypt(const QByteArray &plain, const QByteArray &key)
{
    const QByteArray nonce = makeNonce(plain, key);
    const DerivedKeys keys(key, nonce);
    QByteArray out;
    out.reserve(nonceLength + plain.size() + tagLength);
    out += nonce;
    out += plain;
    applyKeyStream(out.data() + nonceLength, plain.size(), keys.enc);
    out += tag(keys.auth, out.constData(), out.size());
    return out;
}

CryptResult p3_decrypt(QByteArray cipher, const QByteArray &key)
{
    CryptResult result;
    const int length = cipher.size() - nonceLength - tagLength;
    if (length < 0) {
        result.error = CryptError{CryptError::Kind::TooShort};
        return result;
    }
    const DerivedKeys keys(key, cipher.left(nonceLength));
    const QByteArray expected = tag(keys.auth, cipher.constData(), nonceLength + length);
    if (!sameTag(expected, cipher.constData() + nonceLength + length)) {
        result.error = CryptError{CryptError::Kind::BadTag};
        return result;
    }
    applyKeyStream(cipher.data() + nonceLength, length, keys.enc);
    cipher.truncate(nonceLength + length);
    cipher.remove(0, nonceLength);
    result.data = std::move(cipher);
    return result;
}

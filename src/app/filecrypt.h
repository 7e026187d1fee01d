#pragma once

#include <optional>

#include <QByteArray>

// The reason p3_decrypt refused its input. Never shown: to the user a short
// file, a wrong password and altered bytes all mean the same thing.
struct CryptError
{
    enum class Kind { TooShort, BadTag };
    Kind kind;
};

struct CryptResult
{
    QByteArray data; // the plaintext, empty on failure
    std::optional<CryptError> error;
    bool ok() const { return !error; }
};

// Password-based authenticated encryption of document files, built only on
// SHA-1 and HMAC-SHA1: a 16-byte nonce, the ciphertext (as long as the
// plaintext) and an 8-byte tag. The key is the password as UTF-8.
QByteArray p3_encrypt(const QByteArray &plain, const QByteArray &key);
// Takes the input by value so that a moved-in buffer is decrypted in place.
CryptResult p3_decrypt(QByteArray cipher, const QByteArray &key);

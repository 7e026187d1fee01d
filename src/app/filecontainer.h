#pragma once

#include <optional>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "model/documentfile.h"

class QIODevice;

// Gives the passwords to try while an encrypted file is opened: the windows
// ask the user, the command line takes the one it was given.
class PasswordSource
{
public:
    virtual ~PasswordSource() = default;
    // The password to try for the file at path; none gives up (a cancelled
    // prompt, or nothing more to try).
    virtual std::optional<QString> password(const QString &path) = 0;
    // The password last given for path did not open it.
    virtual void rejected(const QString &path) = 0;
};

// The compressed and encrypted forms of a document file: reading the
// encrypted layer and writing any combination of the two.
class FileContainer
{
    Q_DECLARE_TR_FUNCTIONS(filecontainer)

public:
    // No document text beyond this is read from a container or written into
    // one, so a small hostile file cannot make the program hold gigabytes,
    // and nothing is saved that could not be opened again.
    static constexpr qint64 contentLimit = qint64(1) << 30;

    static QByteArray encryptedMarker() { return QByteArrayLiteral(">>QX+enc"); }
    static bool hasEncryptedMarker(const QByteArray &head);

    enum class DecryptStatus { NotEncrypted, Decrypted, NoPassword, CannotRead };
    struct Decrypted
    {
        DecryptStatus status = DecryptStatus::NotEncrypted;
        QByteArray plain;
        QString reason; // why there is no plaintext
    };
    // Reads the file after its marker once, then tries the passwords that
    // source gives until one fits or source gives up. A file without the
    // marker is left unread.
    static Decrypted decryptFile(QIODevice &file, const QString &path, PasswordSource &source);

    // Writes the document text as the flags ask, through a temporary file that
    // replaces the old one only when complete. Plain documents use
    // plainIndent; containers always hold the unindented text. The key is the
    // password as UTF-8; none writes no encryption.
    static bool save(const TreeStructure &structure,
                     const DocumentExtras &extras,
                     const QString &path,
                     int plainIndent,
                     bool compressed,
                     const std::optional<QByteArray> &key,
                     QString *error);
};

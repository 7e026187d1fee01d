#pragma once

#include <QCoreApplication>
#include <QString>

#include "model/documentfile.h"

class PasswordSource;

// The opening chain shared by the windows and the command line: plain JSON
// documents, then the compressed and encrypted containers; each further
// older format adds a step here.
struct OpenedDocument
{
    // NoPassword: an encrypted file whose password was not given or did not fit.
    enum class Status { Ok, CannotRead, NotADocument, NoPassword };
    Status status = Status::NotADocument;
    DocumentReadResult content;
    bool compressed = false;
    bool encrypted = false;
    QString reason; // why it failed, for messages that name it
};

class DocumentOpener
{
    Q_DECLARE_TR_FUNCTIONS(documentopen)

public:
    // Without a password source, encrypted files end with NoPassword.
    static OpenedDocument open(const QString &path, PasswordSource *passwords = nullptr);
    // The indentation a normal save uses, from the general option PrettyPrint.
    static int saveIndent();
    static QString corruptionWarning(const TreeStructure &structure);
};

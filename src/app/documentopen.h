#pragma once

#include <QCoreApplication>
#include <QString>

#include "model/documentfile.h"

// The opening chain shared by the windows and the command line: plain JSON
// documents now; each further container or older format adds a step here.
struct OpenedDocument
{
    enum class Status { Ok, CannotRead, NotADocument };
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
    static OpenedDocument open(const QString &path);
    // The indentation a normal save uses, from the general option PrettyPrint.
    static int saveIndent();
    static QString corruptionWarning(const TreeStructure &structure);
};

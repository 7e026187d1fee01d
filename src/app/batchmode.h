#pragma once

#include <QString>
#include <QStringList>

#include "io/textexport.h"

// Headless conversions: `quarrix --save-as OUT [FILE]`,
// `quarrix --export NAME --output OUT FILE` and `quarrix --import NAME --output OUT FILE`. They
// show no window, start no server, never prompt and never write option files.
namespace BatchMode {

struct Options
{
    bool compress = false; // the output's container, for --save-as only
    bool encrypt = false;
    // where the password of an encrypted input or output is read; "-" is
    // standard input, empty when none was given
    QString passwordFile;
    // what an export covers; the ids name the nodes it starts from
    ExportOptions::Scope scope = ExportOptions::Scope::EntireTree;
    bool scopeGiven = false;
    QStringList selectIds;
    bool includeRoot = false;
    bool headerFooter = false;
    int columns = 0;   // 0: not given
    int navLevels = 0; // 0: not given
};

int saveAs(const QString &outPath, const QString &inPath, const Options &options = Options());
// Writes FILE in the export format NAME (one of exportNames()) over the whole tree.
int exportDocument(const QString &exportName,
                   const QString &outPath,
                   const QString &inPath,
                   const Options &options = Options());
QStringList exportNames();
// Reads FILE with the import NAME (one of importNames()) and writes the new
// document to OUT as a save does.
int importDocument(const QString &importName,
                   const QString &outPath,
                   const QString &inPath,
                   const Options &options = Options());
QStringList importNames();

} // namespace BatchMode

#pragma once

#include <QString>
#include <QStringList>

// Headless conversions: `quarrix --save-as OUT [FILE]` and
// `quarrix --export NAME --output OUT FILE`. They show no window, start no
// server, never prompt and never write option files.
namespace BatchMode {

int saveAs(const QString &outPath, const QString &inPath);
// Writes FILE in the export format NAME (one of exportNames()) over the whole tree.
int exportDocument(const QString &exportName, const QString &outPath, const QString &inPath);
QStringList exportNames();

} // namespace BatchMode

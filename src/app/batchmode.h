#pragma once

#include <QString>

// Headless conversions: `quarrix --save-as OUT [FILE]`. Shows no window, starts
// no server, never prompts and never writes option files.
namespace BatchMode {

int saveAs(const QString &outPath, const QString &inPath);

} // namespace BatchMode

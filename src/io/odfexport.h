#pragma once

#include <QString>

#include "io/textexport.h"

class QFont;
class TreeStructure;

// The ODF text outline: one heading per node, its output lines as body
// paragraphs, packed as an .odt that office suites and our ODF import open.
namespace OdfExport {

// The styles use `font` (family, point size and pitch), normally the
// application's default font. The archive is written through a temporary
// file that replaces `path` only when complete; false with the reason in
// `error` when a title or line holds a character XML cannot hold or the file
// cannot be written, and then an existing file is left as it was.
bool exportOdfText(const TreeStructure &structure,
                   const ExportOptions &options,
                   const QFont &font,
                   const QString &path,
                   QString *error);

} // namespace OdfExport

#pragma once

#include <QString>

#include "io/textexport.h"

class TreeStructure;

// The export to the XML documents of Quarrix 2.0 (".qrx"), which that
// version and our own import of it read.
namespace OldQuarrixExport {

// Writes the nodes the options choose, the document's types and its print
// settings (options.printData; none: the defaults) as UTF-8 through a
// temporary file. False with the reason in `error` when the file could not be
// written, or when a type, field or saved-condition name is no XML name or a
// text holds a character XML cannot: then an existing file is left as it was.
bool exportOldQuarrix(const TreeStructure &structure,
                      const ExportOptions &options,
                      const QString &path,
                      QString *error);

} // namespace OldQuarrixExport

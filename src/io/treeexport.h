#pragma once

#include <QCoreApplication>
#include <QString>

#include "io/textexport.h"

class TreeStructure;

// Exports of the tree as a document of our own format, as generic XML and
// as bookmark files. Each writes one UTF-8 file through a temporary file, so
// a failure leaves an existing file as it was; false with the reason in
// `error`, which names the type, field or character when the tree cannot be
// written as XML.
namespace TreeExport {

class Text
{
    Q_DECLARE_TR_FUNCTIONS(treeexport)
};

// The selected branches (or the selected nodes alone) as a document with the
// document's print settings; indented by 3 spaces when pretty, else one
// element per line.
bool exportSubtree(const TreeStructure &structure,
                   const ExportOptions &options,
                   const QString &path,
                   bool pretty,
                   QString *error);
// One element per node named after its type, the fields as attributes and
// "Element_Data" as its text.
bool exportXmlGeneric(const TreeStructure &structure,
                      const ExportOptions &options,
                      const QString &path,
                      QString *error);
// A Netscape bookmark file: links become bookmarks, nodes with children folders.
bool exportBookmarksHtml(const TreeStructure &structure,
                         const ExportOptions &options,
                         const QString &path,
                         QString *error);
bool exportBookmarksXbel(const TreeStructure &structure,
                         const ExportOptions &options,
                         const QString &path,
                         QString *error);

} // namespace TreeExport

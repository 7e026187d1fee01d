#pragma once

#include <set>

#include <QCoreApplication>
#include <QString>

#include "io/textexport.h"

class TreeStructure;

// The HTML exports. Each writes UTF-8 files with the platform's line ends,
// every file through a temporary file; false with the reason in `error`.
namespace HtmlExport {

class Text
{
    Q_DECLARE_TR_FUNCTIONS(htmlexport)
};

// One page of the formatted output, in columns.
bool exportHtmlSingle(const TreeStructure &structure,
                      const ExportOptions &options,
                      const QString &path,
                      QString *error);
// One page with a navigation pane of the upper levels.
bool exportHtmlNavSingle(const TreeStructure &structure,
                         const ExportOptions &options,
                         const QString &path,
                         QString *error);
// A page per node in a directory tree under dirPath, with default.css.
bool exportHtmlPages(const TreeStructure &structure,
                     const ExportOptions &options,
                     const QString &dirPath,
                     QString *error);
// A table of its children's fields per node, as index.html in a directory tree.
bool exportHtmlTables(const TreeStructure &structure,
                      const ExportOptions &options,
                      const QString &dirPath,
                      QString *error);

// The directory holding the live-view templates, empty when they are missing.
QString findTemplateDir(const QString &preferredDir = QString());
QString templatesMissingText();
QString unsavedDocumentText();

enum class LiveLinkResult { Written, Failed, NoRelativePath };
// A page in dirPath that reads the document file; without a relative path
// to the document it writes nothing unless absolutePathAllowed.
LiveLinkResult exportHtmlLiveLink(const ExportOptions &options,
                                  const QString &dirPath,
                                  const QString &templateDir,
                                  bool absolutePathAllowed,
                                  QString *error);
// One page with the document's data, the script and the styles embedded.
bool exportHtmlLiveSingle(const TreeStructure &structure,
                          const ExportOptions &options,
                          const QString &path,
                          const QString &templateDir,
                          QString *error);

// The name of a node's page or directory: from its title, safe in a path,
// unique among the names already taken (which it joins).
QString pageName(const QString &title, std::set<QString> &taken);

} // namespace HtmlExport

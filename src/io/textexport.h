#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

class PrintData;
class QTextCodec;
class TreeSpot;
class TreeStructure;

// What an export covers, as chosen in the export dialog. The defaults are the
// whole tree with its top-level nodes, which is what the command line uses.
struct ExportOptions
{
    enum class Scope { EntireTree, SelectedBranches, SelectedNodes };

    Scope scope = Scope::EntireTree;
    bool includeRoot = true;
    // skip the children of spots collapsed in the tree view
    bool openOnly = false;
    // the tree view's expansion state; without one every spot counts as open
    std::function<bool(const TreeSpot *)> isExpanded;
    // the selected spots in tree order, used by the two selection scopes
    std::vector<TreeSpot *> selectedSpots;
    // the print header and footer on the HTML pages that take them
    bool addHeader = false;
    int numColumns = 1;    // single HTML page
    int navPaneLevels = 2; // HTML page with a navigation pane
    int indentOffset = 2;  // the child indent of the HTML pages, in em
    // the document's print settings for the header and footer; none: no header
    const PrintData *printData = nullptr;
    // the document's file, empty when never saved
    QString documentPath;
};

// The selected spots in order, a node selected at several places once.
std::vector<TreeSpot *> selectedNodeSpots(const ExportOptions &options);
// Where an export starts: the top-level spots for the whole tree, else the
// selected spots as selectedNodeSpots gives them.
std::vector<TreeSpot *> exportTopSpots(const TreeStructure &structure,
                                       const ExportOptions &options);
// A document of its own holding copies of the selected branches, or with
// "selected nodes" the nodes alone without children (also a node that lies
// inside another selected branch); none when they cannot be copied.
std::unique_ptr<TreeStructure> selectionDocument(const TreeStructure &structure,
                                                 const ExportOptions &options);

// The plain-text exports. Each one either returns its text, every line ended
// with the platform's line end, or streams it to a file in the local text
// encoding, so that memory never grows with the size of the output.
namespace TextExport {

using LineSink = std::function<void(const QString &line)>;

// Tabbed title text: one title per node, indented by one tab per level.
void writeTitles(const TreeStructure &structure,
                 const ExportOptions &options,
                 const LineSink &sink);
QString textTitles(const TreeStructure &structure, const ExportOptions &options);
// Unformatted text: the nodes' output lines without markup or empty lines.
void writePlain(const TreeStructure &structure, const ExportOptions &options, const LineSink &sink);
QString textPlain(const TreeStructure &structure, const ExportOptions &options);

// False with the reason in `error` when the file could not be written; then
// nothing was written and an existing file is left as it was.
bool exportTextTitles(const TreeStructure &structure,
                      const ExportOptions &options,
                      const QString &path,
                      QString *error);
bool exportTextPlain(const TreeStructure &structure,
                     const ExportOptions &options,
                     const QString &path,
                     QString *error);
// Stored field data as tables: CSV with a "Level" column over the branches,
// CSV of the children of the selected nodes (or the nodes themselves), and
// the same tab-delimited.
bool exportTextTableMultiCsv(const TreeStructure &structure,
                             const ExportOptions &options,
                             const QString &path,
                             QString *error);
bool exportTextTableCsv(const TreeStructure &structure,
                        const ExportOptions &options,
                        const QString &path,
                        QString *error);
bool exportTextTableTab(const TreeStructure &structure,
                        const ExportOptions &options,
                        const QString &path,
                        QString *error);

QString lineEnd();

// Writes lines through a temporary file that replaces `path` only when
// complete (false with the reason in `error` otherwise); `write` gets the
// sink that takes each line. The encoding is the local one unless given.
bool writeLocalLines(const QString &path,
                     const std::function<void(const LineSink &)> &write,
                     QString *error,
                     const QString &lineEnding = lineEnd(),
                     QTextCodec *codec = nullptr);
// The encoding of text files: the program's local text encoding when known,
// else the locale's.
QTextCodec *localCodec();

} // namespace TextExport

/*
 * Turns the nodes an export covers into plain text or delimited tables. The title and plain-text
 * writers push finished lines into a sink, so one writer serves both collectLines, which builds a
 * string, and writeLocalLines, which encodes in batches into a save file. The table exports gather
 * their nodes first, because the heading row needs the field names of every node type met, and
 * then stream their rows through writeLocalLines too. Scope decides where a walk starts and
 * whether it descends, and selectedNodeSpots reduces a selection to one spot per node for the
 * callers that must not repeat a node.
 */
#include "io/textexport.h"

#include <memory>
#include <set>
#include <utility>

#include <QSaveFile>
#include <QTextCodec>

#include "app/globalref.h"
#include "formats/nodeformat.h"
#include "model/documentfile.h"
#include "model/treespotlist.h"
#include "model/treestructure.h"

namespace {

// The spots of every branch in tree order, each with its level.
std::vector<std::pair<TreeSpot *, int>> walkedSpots(const TreeStructure &structure,
                                                    const ExportOptions &options)
{
    // An entire-tree export starts from the root spots and does not read selectedSpots; either
    // selection scope starts from the selected spots in the order given.
    const std::vector<TreeSpot *> branches = options.scope == ExportOptions::Scope::EntireTree
                                                 ? structure.rootSpots()
                                                 : options.selectedSpots;
    // Calling an empty std::function throws, so a missing expansion callback is replaced by one
    // that reports every spot as open.
    const std::function<bool(const TreeSpot *)> isExpanded
        = options.isExpanded ? options.isExpanded : [](const TreeSpot *) { return true; };
    std::vector<std::pair<TreeSpot *, int>> result;
    for (TreeSpot *branch : branches) {
        const auto spots
            = branch->levelSpotDescendantGen(isExpanded, options.includeRoot, -1, options.openOnly);
        result.insert(result.end(), spots.begin(), spots.end());
    }
    return result;
}

std::vector<std::pair<TreeSpot *, int>> exportedSpots(const TreeStructure &structure,
                                                      const ExportOptions &options)
{
    // Selected nodes are listed on their own without descendants, so includeRoot and openOnly have
    // no effect here. The spots are not reduced to one per node: a node selected at two places
    // gives two entries, both at level 0.
    if (options.scope != ExportOptions::Scope::SelectedNodes)
        return walkedSpots(structure, options);
    std::vector<std::pair<TreeSpot *, int>> result;
    for (TreeSpot *spot : options.selectedSpots)
        result.emplace_back(spot, 0);
    return result;
}

} // namespace

std::vector<TreeSpot *> exportTopSpots(const TreeStructure &structure, const ExportOptions &options)
{
    return options.scope == ExportOptions::Scope::EntireTree ? structure.rootSpots()
                                                             : selectedNodeSpots(options);
}

std::vector<TreeSpot *> selectedNodeSpots(const ExportOptions &options)
{
    std::vector<TreeSpot *> spots;
    // Keyed on the node, not the spot, so the first spot met stands for its node: a1, b1, a2,
    // where a1 and a2 share a node, gives a1, b1.
    std::set<const TreeNode *> seen;
    for (TreeSpot *spot : options.selectedSpots) {
        if (seen.insert(spot->nodeRef).second)
            spots.push_back(spot);
    }
    return spots;
}

std::unique_ptr<TreeStructure> selectionDocument(const TreeStructure &structure,
                                                 const ExportOptions &options)
{
    std::vector<TreeNode *> tops;
    for (TreeSpot *spot : selectedNodeSpots(options))
        tops.push_back(spot->nodeRef);
    // The branches are serialized and read back, so the result has nodes of its own and can be
    // trimmed below without touching the source.
    DocumentReadResult copy = DocumentFile::readBytes(clipboardDocument(structure, tops), false);
    if (copy.structure && options.scope == ExportOptions::Scope::SelectedNodes) {
        // A selected node may also lie under another selected one. It is then a top itself, and
        // this set keeps its dictionary entry from being dropped with the other descendants.
        const std::set<const TreeNode *> topSet(copy.structure->childList.begin(),
                                                copy.structure->childList.end());
        for (TreeNode *top : copy.structure->childList) {
            for (TreeNode *node : top->descendantGen()) {
                if (!topSet.count(node))
                    copy.structure->removeNodeDictRef(node);
            }
        }
        // Child lists are emptied only after all the descendants were visited, since the walk
        // above needs them to reach the nodes whose dictionary entries must go.
        for (TreeNode *top : copy.structure->childList)
            top->childList.clear();
    }
    // The structure is a member of a local object, which a return statement does not move by
    // itself; the unique_ptr needs the explicit move. It is null when reading the copy gave no
    // document.
    return std::move(copy.structure);
}

void TextExport::writeTitles(const TreeStructure &structure,
                             const ExportOptions &options,
                             const LineSink &sink)
{
    // selected nodes are listed without indent, as every one of them has level 0
    for (const auto &[spot, level] : exportedSpots(structure, options))
        sink(QString(level, QLatin1Char('\t')) + spot->nodeRef->title(spot));
}

void TextExport::writePlain(const TreeStructure &structure,
                            const ExportOptions &options,
                            const LineSink &sink)
{
    for (const auto &[spot, level] : exportedSpots(structure, options)) {
        Q_UNUSED(level)
        const TreeNode *node = spot->nodeRef;
        for (const QString &line : node->output(true, false, spot)) {
            // a template line may be blank on purpose; plain text leaves it out
            if (!line.isEmpty())
                sink(line);
        }
        // The separating blank line belongs to the node's type and bypasses the empty-line filter
        // above. It follows the last node as well.
        if (node->formatRef && node->formatRef->spaceBetween)
            sink(QString());
    }
}

namespace {

// Runs a line writer against a sink that appends to one string. Each line gets an end, the last
// one included, so no lines at all give an empty string.
QString collectLines(const std::function<void(const TextExport::LineSink &)> &write)
{
    QString text;
    const QString end = TextExport::lineEnd();
    write([&](const QString &line) {
        text += line;
        text += end;
    });
    return text;
}

} // namespace

QString TextExport::textTitles(const TreeStructure &structure, const ExportOptions &options)
{
    return collectLines([&](const LineSink &sink) { writeTitles(structure, options, sink); });
}

QString TextExport::textPlain(const TreeStructure &structure, const ExportOptions &options)
{
    return collectLines([&](const LineSink &sink) { writePlain(structure, options, sink); });
}

bool TextExport::exportTextTitles(const TreeStructure &structure,
                                  const ExportOptions &options,
                                  const QString &path,
                                  QString *error)
{
    return writeLocalLines(
        path, [&](const LineSink &sink) { writeTitles(structure, options, sink); }, error);
}

bool TextExport::exportTextPlain(const TreeStructure &structure,
                                 const ExportOptions &options,
                                 const QString &path,
                                 QString *error)
{
    return writeLocalLines(
        path, [&](const LineSink &sink) { writePlain(structure, options, sink); }, error);
}

// Lines gather in `pending` and are encoded and written once the batch is large enough, which
// bounds memory whatever the size of the output. IgnoreHeader keeps the encoder from putting a
// byte order mark at the start.
bool TextExport::writeLocalLines(const QString &path,
                                 const std::function<void(const LineSink &)> &write,
                                 QString *error,
                                 const QString &lineEnding,
                                 QTextCodec *codec)
{
    QSaveFile file(path);
    // Opened without the Text flag, so Qt translates no line ends and the given ending reaches the
    // file unchanged on every platform.
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // the encoder keeps its state between pieces, so a multi-byte encoding
    // never sees a character split
    const std::unique_ptr<QTextEncoder> encoder(
        (codec ? codec : localCodec())->makeEncoder(QTextCodec::IgnoreHeader));
    // Counted in UTF-16 units of the pending text, not in encoded bytes: 1 << 18 is 262144.
    constexpr int flushSize = 1 << 18;
    const QString &end = lineEnding;
    QString pending;
    pending.reserve(flushSize + 256);
    bool failed = false;
    // A failure sticks: once a write falls short, later flushes do nothing and the commit at the
    // end is skipped.
    const auto flush = [&] {
        if (failed || pending.isEmpty())
            return;
        const QByteArray bytes = encoder->fromUnicode(pending);
        failed = file.write(bytes) != bytes.size();
        pending.clear();
    };
    write([&](const QString &line) {
        // The writer cannot be told to stop, so after a failure its remaining lines are simply
        // dropped.
        if (failed)
            return;
        if (line.size() >= flushSize) {
            // Earlier lines have to go out first, as the loop below overwrites `pending`. A line
            // of 600000 units is then written as two pieces of 262144 and one of 75712, and its
            // line end starts the next batch.
            flush();
            // a very long line is encoded in pieces instead of copied whole
            for (int pos = 0; pos < line.size() && !failed; pos += flushSize) {
                pending = line.mid(pos, flushSize);
                flush();
            }
        } else {
            pending += line;
        }
        pending += end;
        if (pending.size() >= flushSize)
            flush();
    });
    flush();
    // The commit is what replaces the target, so it is tried only when every batch was written in
    // full.
    if (failed || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false; // an uncommitted save file removes its temporary file
    }
    return true;
}

namespace {

// Column names in the order the types are met, each type's fields in order.
QStringList columnNames(const std::vector<const TreeNode *> &nodes)
{
    QStringList names;
    std::set<const NodeFormat *> seen;
    for (const TreeNode *node : nodes) {
        const NodeFormat *format = node->formatRef;
        // Nodes without a type add no columns, and each type is examined once however many nodes
        // use it. Types with fields Name, Text and Name, Date together give Name, Text, Date.
        if (!format || !seen.insert(format).second)
            continue;
        for (const QString &name : format->fieldNames()) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

// Quotes a value only when a comma, quote or line break would otherwise be taken for CSV
// structure. Inner quotes are doubled: say "hi" becomes "say ""hi""". The copy is needed because
// replace() changes the string it is called on.
QString csvValue(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"'))
        && !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\""))
           + QLatin1Char('"');
}

QString csvRow(const QStringList &values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &value : values)
        quoted.append(csvValue(value));
    return quoted.join(QLatin1Char(','));
}

// Gives exactly one value per column, so rows stay aligned with the heading. A column the node's
// type does not have is left empty, even if the node still holds data under that name.
QStringList storedValues(const TreeNode &node, const QStringList &columns)
{
    QStringList values;
    values.reserve(columns.size());
    for (const QString &name : columns)
        values.append(node.formatRef && node.formatRef->hasField(name) ? node.data.value(name)
                                                                       : QString());
    return values;
}

// The rows of the tables of children: the selected nodes themselves, or the
// children of each selected node (each node once).
std::vector<const TreeNode *> childRows(const ExportOptions &options)
{
    std::vector<const TreeNode *> parents;
    for (const TreeSpot *spot : selectedNodeSpots(options))
        parents.push_back(spot->nodeRef);
    // Only this scope makes the selected nodes the rows; any other scope takes their direct
    // children, one level deep and in list order.
    if (options.scope == ExportOptions::Scope::SelectedNodes)
        return parents;
    std::vector<const TreeNode *> rows;
    for (const TreeNode *parent : parents)
        rows.insert(rows.end(), parent->childList.begin(), parent->childList.end());
    return rows;
}

// Rows and columns are settled before the file is opened, as the heading comes first but depends
// on all rows. CSV lines end in CR LF on every platform, tab-delimited ones in the platform's own
// line end.
bool writeChildTable(const ExportOptions &options, const QString &path, QString *error, bool csv)
{
    const std::vector<const TreeNode *> rows = childRows(options);
    const QStringList columns = columnNames(rows);
    const auto row = [&](const QStringList &values) {
        return csv ? csvRow(values) : values.join(QLatin1Char('\t'));
    };
    return TextExport::writeLocalLines(
        path,
        [&](const TextExport::LineSink &sink) {
            sink(row(columns));
            for (const TreeNode *node : rows)
                sink(row(storedValues(*node, columns)));
        },
        error, csv ? QStringLiteral("\r\n") : TextExport::lineEnd());
}

} // namespace

bool TextExport::exportTextTableMultiCsv(const TreeStructure &structure,
                                         const ExportOptions &options,
                                         const QString &path,
                                         QString *error)
{
    // Calls walkedSpots directly, so the selected-nodes scope covers whole branches here too, and
    // a node found at several spots gets a row for each.
    const std::vector<std::pair<TreeSpot *, int>> spots = walkedSpots(structure, options);
    std::vector<const TreeNode *> nodes;
    nodes.reserve(spots.size());
    for (const auto &entry : spots)
        nodes.push_back(entry.first->nodeRef);
    const QStringList columns = columnNames(nodes);
    return writeLocalLines(
        path,
        [&](const LineSink &sink) {
            // Heading and rows both put the level before the field columns; a node at level 1
            // whose only column holds Oak gives the row 1,Oak.
            sink(csvRow(QStringList{QStringLiteral("Level")} + columns));
            for (const auto &[spot, level] : spots)
                sink(csvRow(QStringList{QString::number(level)}
                            + storedValues(*spot->nodeRef, columns)));
        },
        error, QStringLiteral("\r\n"));
}

bool TextExport::exportTextTableCsv(const TreeStructure &structure,
                                    const ExportOptions &options,
                                    const QString &path,
                                    QString *error)
{
    Q_UNUSED(structure)
    return writeChildTable(options, path, error, true);
}

bool TextExport::exportTextTableTab(const TreeStructure &structure,
                                    const ExportOptions &options,
                                    const QString &path,
                                    QString *error)
{
    Q_UNUSED(structure)
    return writeChildTable(options, path, error, false);
}

QTextCodec *TextExport::localCodec()
{
    QTextCodec *codec = nullptr;
    // codecForName returns null for a name Qt does not know, so an unknown setting falls back to
    // the locale's codec just like an empty one. Qt owns the codec; callers must not delete it.
    if (!globalref::localTextEncoding.isEmpty())
        codec = QTextCodec::codecForName(globalref::localTextEncoding);
    return codec ? codec : QTextCodec::codecForLocale();
}

QString TextExport::lineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

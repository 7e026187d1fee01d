/*
 * Writes a document's node tree as HTML in several forms: one page, one page with a sidebar, a
 * page per node, a directory of tables, and two live views built from template files. The one-page
 * forms take their lines from an OutputGroup, while the multi-file forms first flatten the tree
 * with exportTree, then give each entry its name and path with nameNodes, and only then write,
 * since links need the paths of nodes that come later. The live forms fill in templates from the
 * directory that findTemplateDir returns. Failures come back as false or a result code with the
 * reason in *error, which is written without a null check, so callers must pass a valid pointer.
 */
#include "io/htmlexport.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/outputgroup.h"
#include "io/linkaddress.h"
#include "model/documentfile.h"
#include "model/treespotlist.h"
#include "model/treestructure.h"
#include "print/printdata.h"

namespace {

using Text = HtmlExport::Text;

// Line lists are kept without line ends; the ending is added only when the text is put together
// for writing. Files are opened in binary mode for writing, so nothing else converts a plain
// newline on Windows.
QString lineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

// Writes the lines as UTF-8 through a temporary file that replaces `path`
// only when complete.
bool writeLines(const QString &path, const QStringList &lines, QString *error)
{
    // Returning without commit() drops the temporary file, so a file already at the path keeps its
    // old content. QSaveFile doesn't create directories: the target's directory must exist before
    // this is called.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QString end = lineEnd();
    QByteArray chunk;
    bool failed = false;
    for (const QString &line : lines) {
        chunk += line.toUtf8();
        chunk += end.toUtf8();
        // Lines are gathered up to 256 KiB (1 << 18 bytes) before a write, which avoids one write
        // per line. Once a write has failed, the short-circuit on `failed` skips the later ones.
        if (chunk.size() > (1 << 18)) {
            failed = failed || file.write(chunk) != chunk.size();
            chunk.clear();
        }
    }
    // Writes what is left below the chunk limit. For an empty list this is a write of zero bytes,
    // which succeeds and gives an empty file.
    failed = failed || file.write(chunk) != chunk.size();
    if (failed || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// The head element is left open on purpose: each caller adds its title and styles and must close
// the head itself.
QStringList pageStart()
{
    return {QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"),
            QStringLiteral("<html>"), QStringLiteral("<head>"),
            QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                           "charset=utf-8\">")};
}

QString titleLine(const QString &title)
{
    return QStringLiteral("<title>%1</title>").arg(escapeHtml(title));
}

// An empty result means there is nothing to show, either because headers are switched off or
// because there is no print data. Callers test for it so that no blank line lands in the page.
QString headerFooter(const ExportOptions &options, bool header)
{
    if (!options.addHeader || !options.printData)
        return QString();
    return options.printData->formatHeaderFooter(header);
}

// Both selection scopes start from the same selected spots; whether their descendants follow is
// decided in outputGroup, not here.
std::vector<TreeSpot *> exportedSpots(const TreeStructure &structure, const ExportOptions &options)
{
    return options.scope == ExportOptions::Scope::EntireTree ? structure.rootSpots()
                                                             : options.selectedSpots;
}

// Gives back a callable function in either case, so callers can use it without a test. With no
// callback in the options, each spot counts as expanded.
std::function<bool(const TreeSpot *)> expansion(const ExportOptions &options)
{
    if (options.isExpanded)
        return options.isExpanded;
    return [](const TreeSpot *) { return true; };
}

// Builds the output lines that the one-page exports share. In the SelectedNodes scope the selected
// nodes are themselves the output, so the root is included whatever includeRoot says, and
// descendants and the open-only filter are turned off.
OutputGroup outputGroup(const TreeStructure &structure,
                        const ExportOptions &options,
                        bool withDescendants,
                        int anchorLevels)
{
    const bool nodesOnly = options.scope == ExportOptions::Scope::SelectedNodes;
    OutputGroup group(exportedSpots(structure, options), options.includeRoot || nodesOnly,
                      withDescendants && !nodesOnly, options.openOnly && !nodesOnly,
                      expansion(options));
    group.addAnchors(anchorLevels);
    // Siblings are combined before blank lines and indents are added, so those two steps work on
    // the combined entries.
    if (group.hasPrefixes())
        group.combineAllSiblings();
    group.addBlanksBetween();
    group.addIndents();
    return group;
}

// ---- pages and tables: names, paths and address rewriting ----

// A node of the exported tree; a common root made for several top nodes
// has no document node.
struct ExportNode
{
    TreeNode *node = nullptr;
    TreeSpot *spot = nullptr;
    QString title;
    // Children and parent are positions in the flat vector rather than pointers, because the
    // vector grows while exportTree fills it and a reallocation would leave pointers dangling.
    std::vector<std::size_t> children;
    // npos marks the top entry, the one entry without a parent. Test for it before using the value
    // as an index.
    std::size_t parent = npos;
    QString name;
    // The entry's own directory, which holds its children's files: for A below Main it is
    // "Main/A", while A's page in the pages export is "Main/A.html".
    QString dir;  // relative to the export directory, "/"-separated
    QString path; // the page (pages) or directory (tables)
    static constexpr std::size_t npos = std::size_t(-1);
};

// The exported tree, flat, with the top node first.
std::vector<ExportNode>
exportTree(const TreeStructure &structure, const ExportOptions &options, const QString &rootTitle)
{
    const std::vector<TreeSpot *> tops = exportTopSpots(structure, options);
    std::vector<ExportNode> nodes;
    std::vector<std::pair<TreeSpot *, std::size_t>> stack;
    // An empty list also takes this branch, so the result has at least one entry and index 0 is
    // the only one without a parent. The export loops rely on both.
    if (tops.size() != 1) {
        ExportNode root;
        root.title = rootTitle;
        nodes.push_back(root);
        // Pushed in reverse so that the first spot comes off the stack first. With Main holding A
        // and B, B is pushed before A and the entries become Main 0, A 1, B 2. A parent thus has a
        // lower index than its children, which lets later passes run once from front to back.
        for (auto it = tops.rbegin(); it != tops.rend(); ++it)
            stack.emplace_back(*it, 0);
    } else {
        stack.emplace_back(tops.front(), ExportNode::npos);
    }
    // children are added in order: a parent's child list is filled as its
    // children come off the stack
    while (!stack.empty()) {
        // The pair is copied, not referenced, so spot and parent stay valid after pop_back.
        const auto [spot, parent] = stack.back();
        stack.pop_back();
        ExportNode entry;
        entry.node = spot->nodeRef;
        entry.spot = spot;
        entry.title = spot->nodeRef->title(spot);
        entry.parent = parent;
        const std::size_t index = nodes.size();
        nodes.push_back(std::move(entry));
        // The entry is already in the vector here, so its index is final.
        if (parent != ExportNode::npos)
            nodes[parent].children.push_back(index);
        const std::vector<TreeSpot *> children = spot->childSpots();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, index);
    }
    return nodes;
}

// Names every node and records each node's path by its unique id (a clone's
// last appearance wins).
void nameNodes(std::vector<ExportNode> &nodes,
               const QString &suffix,
               std::map<QString, std::size_t> &byId)
{
    if (nodes.empty())
        return;
    std::set<QString> topTaken;
    // One set of used names per parent: names need to differ only among siblings, because children
    // of different parents land in different directories.
    std::vector<std::set<QString>> taken(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        ExportNode &entry = nodes[i];
        std::set<QString> &siblings
            = entry.parent == ExportNode::npos ? topTaken : taken[entry.parent];
        entry.name = HtmlExport::pageName(entry.title, siblings);
        // The parent's dir is already set, since parents come before their children in the vector.
        const QString parentDir
            = entry.parent == ExportNode::npos ? QString() : nodes[entry.parent].dir;
        // With the suffix ".html", a top node Main gets dir "Main" and path "Main.html", and its
        // child A gets "Main/A" and "Main/A.html". With an empty suffix, path and dir are equal.
        entry.dir = parentDir.isEmpty() ? entry.name : parentDir + QLatin1Char('/') + entry.name;
        entry.path = entry.dir + suffix;
        if (entry.node)
            byId[entry.node->uId] = i;
    }
}

// the path from one directory to a file, both relative to the export directory
QString relativePath(const QString &fromDir, const QString &to)
{
    // Both paths are put under a made-up absolute root so that QDir can compare them as text; the
    // directory need not exist. From "Main/A" to "Main/B.html" the result is "../B.html", and from
    // an empty directory to "Main.html" it is "Main.html".
    static const QString base = QStringLiteral("/export-root");
    const QString from = fromDir.isEmpty() ? base : base + QLatin1Char('/') + fromDir;
    return QDir::toNativeSeparators(QDir(from).relativeFilePath(base + QLatin1Char('/') + to));
}

// The part before the last slash: "Main/A.html" gives "Main". A path without a slash gives an
// empty string, which relativePath reads as the export directory itself.
QString dirOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// Internal links to exported nodes become paths, relative addresses get the
// way up to the export directory.
QString rewriteAddresses(const QString &text,
                         int level,
                         const std::function<QString(const QString &id)> &targetPath)
{
    // Both expressions capture the address as group 2, so a single rewrite routine serves links
    // and images.
    static const QRegularExpression linkExp(
        QStringLiteral("(<a\\s[^>]*?href=\")([^\"]*)(\"[^>]*>.*?</a>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression imageExp(QStringLiteral("(<img\\s[^>]*?src=\")([^\"]*)(\")"),
                                             QRegularExpression::CaseInsensitiveOption);
    // A cheap way out for text with neither attribute name in it, which saves running both
    // expressions.
    if (!text.contains(QLatin1String("href"), Qt::CaseInsensitive)
        && !text.contains(QLatin1String("src"), Qt::CaseInsensitive))
        return text;
    // `level` is the number of directories between the page and the export directory. At level 2,
    // "pic.png" becomes "../../pic.png".
    const QString up = QStringLiteral("../").repeated(level);
    const auto rewrite = [&](const QString &input, const QRegularExpression &exp, bool links) {
        QString result;
        int last = 0;
        QRegularExpressionMatchIterator it = exp.globalMatch(input);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            QString address = match.captured(2);
            if (address.startsWith(QLatin1Char('#'))) {
                if (links) {
                    // The id is unescaped before the lookup because the address is HTML text, and
                    // the path is escaped again on its way back. An empty path means the target
                    // isn't exported, and the "#id" address then stays as it was. Paths found here
                    // are already relative to the page, so they don't get the "../" prefix.
                    const QString path = targetPath(unescapeHtml(address.mid(1)));
                    if (!path.isEmpty())
                        address = escapeHtml(path);
                }
            } else if (LinkAddress::isRelative(unescapeHtml(address))) {
                address.prepend(up);
            }
            // Copies the text from the end of the previous address up to this one. The closing
            // quote and the rest of the tag are left for the next round or for the tail after the
            // loop.
            result += input.midRef(last, match.capturedStart(2) - last);
            result += address;
            last = match.capturedEnd(2);
        }
        result += input.midRef(last);
        return result;
    };
    // The link match runs on to the closing tag and so takes in an image inside the link; the
    // second pass over the result is what reaches that image's address.
    return rewrite(rewrite(text, linkExp, true), imageExp, false);
}

// Creates missing parent directories too. A directory that already exists counts as success and
// keeps its permissions.
bool makeDir(const QString &path, QString *error)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path)) {
        *error = Text::tr("could not create the directory %1").arg(path);
        return false;
    }
    // Owner may write, everyone may read and enter (rwxr-xr-x). The outcome isn't checked, so a
    // file system that refuses the change doesn't stop the export.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::ExeOther);
    return true;
}

// The two-argument form of arg() fills both places in one go, so a title that contains "%1" or
// "%2" is shown as it is and not replaced.
QString navEntry(const QString &path, const QString &title)
{
    return QStringLiteral("&bull; <a href=\"%1\">%2</a><br />")
        .arg(escapeHtml(path), escapeHtml(title));
}

// The body lines of one page. The top entry made by exportTree for several top nodes has no
// document node, so its title is its whole content.
QStringList contentLines(const ExportNode &entry)
{
    QStringList lines;
    if (entry.node) {
        for (const QString &line : entry.node->output(false, false, entry.spot))
            lines.append(line + QStringLiteral("<br />"));
    } else {
        lines.append(escapeHtml(entry.title) + QStringLiteral("<br />"));
    }
    const NodeFormat *format = entry.node ? entry.node->formatRef : nullptr;
    // The prefix goes before the first line and the suffix after the last, so together they
    // enclose the node's whole output. The emptiness test is needed because first() and last()
    // must not be called on an empty list.
    if (format && !lines.isEmpty()) {
        lines.first().prepend(format->siblingPrefix);
        lines.last().append(format->siblingSuffix);
    }
    return lines;
}

// A node's directory with its unique file name.
QString uniqueName(const QString &base, std::set<QString> &taken)
{
    // The first use keeps the plain name, later ones get a number: "Notes", "Notes_1", "Notes_2".
    // The chosen name is recorded, so the same set must be passed for all names that may not
    // clash.
    QString name = base;
    for (int i = 1; taken.count(name); ++i)
        name = base + QLatin1Char('_') + QString::number(i);
    taken.insert(name);
    return name;
}

// An absolute `relative` would be returned as it is, without `dir`; the names built by nameNodes
// never start with a slash.
QString nativePath(const QString &dir, const QString &relative)
{
    return QDir(dir).filePath(relative);
}

QString jsString(const QString &text)
{
    QString result = QStringLiteral("\"");
    for (const QChar ch : text) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            result += QLatin1Char('\\') + QString(ch);
        else if (ch.unicode() < 0x20 || ch == QLatin1Char('<') || ch == QLatin1Char('>')
                 || ch == QLatin1Char('&') || ch.unicode() == 0x2028 || ch.unicode() == 0x2029)
            result += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        else
            result += ch;
    }
    return result + QLatin1Char('"');
}

// Appends to `lines` without clearing it, so callers pass an empty list. Text mode drops carriage
// returns before line feeds, and writing the lines again gives them the platform's own ending.
bool readLines(const QString &path, QStringList &lines, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return false;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd())
        lines.append(stream.readLine());
    return true;
}

// The position matters: the live exports use index 0 as the page, 1 as the script and 2 as the
// style sheet.
const char *const templateNames[]
    = {"live_tree_export.html", "live_tree_export.js", "live_tree_export.css"};

} // namespace

// Makes a title usable as a file name, a directory name and an anchor id. The result starts with
// an ASCII letter and holds only ASCII letters, digits, "_" and "-", so callers can put it into an
// attribute without escaping.
QString HtmlExport::pageName(const QString &title, std::set<QString> &taken)
{
    QString name = title;
    if (name.size() > 32) {
        // Looks at 33 characters so that a word ending exactly at the 32nd is kept whole. A space
        // at position 16 to 32 is the cutting point; with an earlier one or none, the name is cut
        // hard at 32 so that it doesn't get too short.
        const int space = name.left(33).lastIndexOf(QLatin1Char(' '));
        name.truncate(space >= 16 ? space : 32);
    }
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString safe;
    for (const QChar ch : qAsConst(name)) {
        const ushort code = ch.unicode();
        if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')
            || (code >= '0' && code <= '9') || code == '_' || code == '-')
            safe += ch;
    }
    // A title with no usable character, such as one in a non-Latin script, becomes "id", and its
    // next such sibling "id_1". "2024 plan" has a leading digit and becomes "id_2024_plan". Prefix
    // and number come after the cut, so a name can be longer than 32.
    if (safe.isEmpty())
        safe = QStringLiteral("id");
    else if (!((safe.at(0) >= QLatin1Char('a') && safe.at(0) <= QLatin1Char('z'))
               || (safe.at(0) >= QLatin1Char('A') && safe.at(0) <= QLatin1Char('Z'))))
        safe.prepend(QStringLiteral("id_"));
    return uniqueName(safe, taken);
}

// One page with the output spread over side-by-side table cells, one cell per column. No anchors
// are asked for (level count 0), and header and footer stand outside the table so that they span
// the columns.
bool HtmlExport::exportHtmlSingle(const TreeStructure &structure,
                                  const ExportOptions &options,
                                  const QString &path,
                                  QString *error)
{
    OutputGroup group = outputGroup(structure, options, true, 0);
    // The column count is held to 1 through 9, so a zero or negative setting still gives one
    // column.
    const std::vector<OutputGroup> columns
        = group.splitColumns(std::clamp(options.numColumns, 1, 9));
    QStringList lines = pageStart();
    lines << titleLine(QFileInfo(path).completeBaseName())
          << QStringLiteral("<style type=\"text/css\"><!--")
          << QStringLiteral("div {margin-left: %1em}").arg(options.indentOffset)
          << QStringLiteral("td {padding: 10px}") << QStringLiteral("tr {vertical-align: top}")
          << QStringLiteral("--></style>") << QStringLiteral("</head>") << QStringLiteral("<body>");
    const QString header = headerFooter(options, true);
    if (!header.isEmpty())
        lines << header;
    lines << QStringLiteral("<table>") << QStringLiteral("<tr><td>");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            lines << QStringLiteral("</td><td>");
        lines << columns[i].getLines();
    }
    lines << QStringLiteral("</td></tr>") << QStringLiteral("</table>");
    const QString footer = headerFooter(options, false);
    if (!footer.isEmpty())
        lines << footer;
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");
    return writeLines(path, lines, error);
}

bool HtmlExport::exportHtmlNavSingle(const TreeStructure &structure,
                                     const ExportOptions &options,
                                     const QString &path,
                                     QString *error)
{
    const int navLevels = std::clamp(options.navPaneLevels, 1, 9);
    ExportOptions withDescendants = options;
    // outputGroup would drop the descendants of a plain node selection, leaving the sidebar
    // without a tree to show, so that scope is widened to whole branches. This is done on a copy;
    // the caller's options stay unchanged.
    if (withDescendants.scope == ExportOptions::Scope::SelectedNodes)
        withDescendants.scope = ExportOptions::Scope::SelectedBranches;
    // The same level count goes to the anchors here and to the sidebar below. Keep the two equal,
    // or sidebar links may point to nodes that have no anchor in the content.
    const OutputGroup group = outputGroup(structure, withDescendants, true, navLevels);
    const QString indent = QString::number(options.indentOffset);
    QStringList lines = pageStart();
    lines << titleLine(QFileInfo(path).completeBaseName())
          << QStringLiteral("<style type=\"text/css\"><!--") << QStringLiteral("   #sidebar {")
          << QStringLiteral("      width: 16em;") << QStringLiteral("      float: left;")
          << QStringLiteral("      border-right: 1px solid black;") << QStringLiteral("   }")
          << QStringLiteral("   #sidebar div {margin-left: %1em;}").arg(indent)
          << QStringLiteral("   #content {") << QStringLiteral("      margin-left: 16em;")
          << QStringLiteral("      border-left: 1px solid black;")
          << QStringLiteral("      padding-left: 6px;") << QStringLiteral("   }")
          << QStringLiteral("   #content div {margin-left: %1em;}").arg(indent)
          << QStringLiteral("--></style>") << QStringLiteral("</head>") << QStringLiteral("<body>")
          << QStringLiteral("<div id=\"sidebar\">");
    // The number of div elements open in the sidebar. It carries over from one top spot to the
    // next, so the first entry of a new branch closes what the last one left open.
    int prevLevel = 0;
    const std::function<bool(const TreeSpot *)> expanded = expansion(options);
    for (TreeSpot *top : exportedSpots(structure, withDescendants)) {
        const auto spots = top->levelSpotDescendantGen(expanded, options.includeRoot, navLevels,
                                                       options.openOnly);
        for (const auto &[spot, level] : spots) {
            // Opens a single div per rise and so relies on the level going up by at most one
            // between neighbours. Levels 0, 1, 2, 0 open one div, open another, then close both
            // before the last entry.
            if (level > prevLevel)
                lines << QStringLiteral("<div>");
            for (; level < prevLevel; --prevLevel)
                lines << QStringLiteral("</div>");
            lines << QStringLiteral("&bull; <a href=\"#%1\">%2</a><br />")
                         .arg(escapeHtml(spot->nodeRef->uId),
                              escapeHtml(spot->nodeRef->title(spot)));
            prevLevel = level;
        }
    }
    // Closes the divs still open after the last entry; without this, the content div would end up
    // inside the sidebar.
    for (; prevLevel > 0; --prevLevel)
        lines << QStringLiteral("</div>");
    lines << QStringLiteral("</div>") << QStringLiteral("<div id=\"content\">");
    const QString header = headerFooter(options, true);
    if (!header.isEmpty())
        lines << header;
    lines << group.getLines();
    const QString footer = headerFooter(options, false);
    if (!footer.isEmpty())
        lines << footer;
    lines << QStringLiteral("</div>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return writeLines(path, lines, error);
}

// Writes default.css and one page per node. A page lies beside the directory that holds its
// children's pages, and its sidebar shows the parent's generation, the siblings and the children.
// `dirPath` must already exist, since the style sheet is written there first. Files written before
// a failure are left in place.
bool HtmlExport::exportHtmlPages(const TreeStructure &structure,
                                 const ExportOptions &options,
                                 const QString &dirPath,
                                 QString *error)
{
    const QString indent = QString::number(options.indentOffset);
    const QStringList css{QStringLiteral("#sidebar {"),
                          QStringLiteral("   width: 16em;"),
                          QStringLiteral("   float: left;"),
                          QStringLiteral("   border-right: 1px solid black;"),
                          QStringLiteral("}"),
                          QStringLiteral("#sidebar div {margin-left: %1em;}").arg(indent),
                          QStringLiteral("#content {"),
                          QStringLiteral("   margin-left: 16em;"),
                          QStringLiteral("   border-left: 1px solid black;"),
                          QStringLiteral("   padding-left: 6px;"),
                          QStringLiteral("}")};
    if (!writeLines(nativePath(dirPath, QStringLiteral("default.css")), css, error))
        return false;
    std::vector<ExportNode> nodes = exportTree(structure, options, Text::tr("Main"));
    std::map<QString, std::size_t> byId;
    nameNodes(nodes, QStringLiteral(".html"), byId);
    // The top page lies in the export directory itself, so its level is 0; each generation below
    // lies one directory deeper. A single pass is enough because a parent's level is set before
    // its children's.
    std::vector<int> levels(nodes.size(), 0);
    for (std::size_t i = 1; i < nodes.size(); ++i)
        levels[i] = levels[nodes[i].parent] + 1;

    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ExportNode &entry = nodes[i];
        const int level = levels[i];
        const QString ownDir = dirOf(entry.path);
        // Sidebar links are relative to the directory the page lies in, not to the directory of
        // its children.
        const auto link = [&](std::size_t target) {
            return navEntry(relativePath(ownDir, nodes[target].path), nodes[target].title);
        };
        QStringList lines = pageStart();
        lines << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" "
                                "href=\"%1default.css\" />")
                     .arg(QStringLiteral("../").repeated(level))
              << titleLine(entry.title) << QStringLiteral("</head>") << QStringLiteral("<body>")
              << QStringLiteral("<div id=\"sidebar\">");
        const std::size_t parent = entry.parent;
        const std::size_t grandparent
            = parent == ExportNode::npos ? ExportNode::npos : nodes[parent].parent;
        // The entries of the sidebar's outer list. From level 2 on these are the grandparent's
        // children, the parent among them; at level 1 just the parent. At level 0 the list holds
        // npos alone, which prints no link but still equals `parent`, so the loop goes on to print
        // the page's own entry.
        std::vector<std::size_t> uncles;
        if (level > 1)
            uncles = nodes[grandparent].children;
        else
            uncles.push_back(parent);
        for (std::size_t uncle : uncles) {
            if (uncle != ExportNode::npos)
                lines << link(uncle);
            // Only the parent's entry is opened up to show its children; the parent's siblings
            // remain single links.
            if (uncle != parent)
                continue;
            lines << QStringLiteral("<div>");
            const std::vector<std::size_t> siblings
                = parent == ExportNode::npos ? std::vector<std::size_t>{i} : nodes[parent].children;
            for (std::size_t sibling : siblings) {
                // The page's own entry is shown in bold instead of as a link, with its children
                // nested below it.
                if (sibling != i) {
                    lines << link(sibling);
                    continue;
                }
                lines << QStringLiteral("&bull; <b>%1</b><br />").arg(escapeHtml(entry.title));
                if (!entry.children.empty()) {
                    lines << QStringLiteral("<div>");
                    for (std::size_t child : entry.children)
                        lines << link(child);
                    lines << QStringLiteral("</div>");
                }
            }
            lines << QStringLiteral("</div>");
        }
        lines << QStringLiteral("</div>") << QStringLiteral("<div id=\"content\">");
        // An empty result for an id outside the export tells rewriteAddresses to leave that link
        // alone.
        const auto targetPath = [&](const QString &id) -> QString {
            const auto found = byId.find(id);
            return found == byId.end() ? QString()
                                       : relativePath(ownDir, nodes[found->second].path);
        };
        for (const QString &line : contentLines(entry))
            lines << rewriteAddresses(line, level, targetPath);
        lines << QStringLiteral("</div>") << QStringLiteral("</body>") << QStringLiteral("</html>");
        // Made before any child page is written, as children come later in the vector. Nodes
        // without children need no directory.
        if (!entry.children.empty() && !makeDir(nativePath(dirPath, entry.dir), error))
            return false;
        if (!writeLines(nativePath(dirPath, entry.path), lines, error))
            return false;
    }
    return true;
}

// Writes an index.html for each node that has children, in a directory of its own, with one table
// row per child. Leaf nodes get no page and appear only as a row in their parent's table.
bool HtmlExport::exportHtmlTables(const TreeStructure &structure,
                                  const ExportOptions &options,
                                  const QString &dirPath,
                                  QString *error)
{
    QString rootTitle = QFileInfo(options.documentPath).completeBaseName();
    if (rootTitle.isEmpty())
        rootTitle = Text::tr("Main");
    std::vector<ExportNode> nodes = exportTree(structure, options, rootTitle);
    std::map<QString, std::size_t> byId;
    nameNodes(nodes, QString(), byId);
    // Starts at 1, unlike in the pages export, because even the top node's index.html lies in a
    // directory of its own and needs one "../" to reach the export directory.
    std::vector<int> levels(nodes.size(), 1);
    for (std::size_t i = 1; i < nodes.size(); ++i)
        levels[i] = levels[nodes[i].parent] + 1;
    const QString header = headerFooter(options, true);
    const QString footer = headerFooter(options, false);

    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const ExportNode &entry = nodes[i];
        if (entry.children.empty())
            continue;
        const int level = levels[i];
        QStringList lines = pageStart();
        lines << titleLine(entry.title) << QStringLiteral("</head>") << QStringLiteral("<body>");
        if (!header.isEmpty())
            lines << header;
        lines << QStringLiteral("<h1 align=\"center\">%1</h1>").arg(escapeHtml(entry.title));
        if (entry.parent != ExportNode::npos)
            lines << QStringLiteral("<p align=\"center\">%1: <a href=\"../index.html\">%2</a></p>")
                         .arg(Text::tr("Parent"), escapeHtml(nodes[entry.parent].title));
        lines << QStringLiteral("<table cellpadding=\"10\">") << QStringLiteral("<tr>");
        // The headings come from the first child's type alone, while each row below follows its
        // own child's type. The emptiness check above makes front() valid here.
        const ExportNode &firstChild = nodes[entry.children.front()];
        const QStringList headings = firstChild.node && firstChild.node->formatRef
                                         ? firstChild.node->formatRef->fieldNames()
                                         : QStringList();
        for (const QString &heading : headings)
            lines << QStringLiteral("<th><u>%1</u></th>").arg(escapeHtml(heading));
        lines << QStringLiteral("</tr><tr>");
        // A node's data stands in its parent's table, so a link leads to the parent's page with
        // the node's name as fragment. From the page of "Main/C", a link to "Main/A/B" becomes
        // "../A/index.html#B".
        const auto targetPath = [&](const QString &id) -> QString {
            const auto found = byId.find(id);
            if (found == byId.end())
                return QString();
            const ExportNode &target = nodes[found->second];
            return relativePath(entry.dir, dirOf(target.dir).isEmpty()
                                               ? QStringLiteral("index.html")
                                               : dirOf(target.dir) + QStringLiteral("/index.html"))
                   + QLatin1Char('#') + target.name;
        };
        for (std::size_t childIndex : entry.children) {
            const ExportNode &child = nodes[childIndex];
            QStringList cells;
            if (child.node && child.node->formatRef) {
                const NodeFormat *format = child.node->formatRef;
                for (const auto &field : format->fields())
                    cells.append(rewriteAddresses(field->outputText(*child.node, false, false,
                                                                    format->formatHtml, child.spot),
                                                  level, targetPath));
            }
            // A child without a type or without fields still needs one cell to carry its link and
            // anchor, and first() below needs an element.
            if (cells.isEmpty())
                cells.append(QString());
            // Added after rewriteAddresses has run on the cell, since this address is already
            // relative to the page and must not get the "../" prefix.
            if (!child.children.empty())
                cells.first() = QStringLiteral("<a href=\"%1/index.html\">%2</a>")
                                    .arg(child.name, cells.first());
            // This id is the one the fragments from targetPath refer to. It is prepended last and
            // so stands before the link to the child's page.
            cells.first().prepend(QStringLiteral("<a id=\"%1\" />").arg(child.name));
            for (const QString &cell : qAsConst(cells))
                lines << QStringLiteral("<td>%1</td>").arg(cell);
            lines << QStringLiteral("</tr><tr>");
        }
        lines << QStringLiteral("</tr>") << QStringLiteral("</table>");
        if (!footer.isEmpty())
            lines << footer;
        lines << QStringLiteral("</body>") << QStringLiteral("</html>");
        const QString dir = nativePath(dirPath, entry.dir);
        if (!makeDir(dir, error)
            || !writeLines(QDir(dir).filePath(QStringLiteral("index.html")), lines, error))
            return false;
    }
    return true;
}

// Returns the first candidate directory that holds all the template files, with the caller's
// preferred one tried first. An empty string means none was found; passed on to the live exports,
// it makes them fail with templatesMissingText().
QString HtmlExport::findTemplateDir(const QString &preferredDir)
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    QStringList candidates;
    if (!preferredDir.isEmpty())
        candidates.append(preferredDir);
    candidates << QDir::cleanPath(exeDir.filePath(QStringLiteral("../templates/exports")))
               << exeDir.filePath(QStringLiteral("templates/exports"));
    for (const QString &dir : qAsConst(candidates)) {
        bool all = true;
        for (const char *name : templateNames)
            all = all && QFileInfo(QDir(dir).filePath(QLatin1String(name))).isFile();
        if (all)
            return QDir(dir).absolutePath();
    }
    return QString();
}

QString HtmlExport::templatesMissingText()
{
    return Text::tr("Error - export template files not found.\nCheck your Quarrix installation.");
}

QString HtmlExport::unsavedDocumentText()
{
    return Text::tr("Error - cannot link to unsaved Quarrix file.\nSave the file and retry.");
}

// Writes a page that loads the document from its saved place, plus copies of the script and style
// templates beside it. Only the document's path goes into the page, so the document must have been
// saved once.
HtmlExport::LiveLinkResult HtmlExport::exportHtmlLiveLink(const ExportOptions &options,
                                                          const QString &dirPath,
                                                          const QString &templateDir,
                                                          bool absolutePathAllowed,
                                                          QString *error)
{
    if (templateDir.isEmpty()) {
        *error = templatesMissingText();
        return LiveLinkResult::Failed;
    }
    if (options.documentPath.isEmpty()) {
        *error = unsavedDocumentText();
        return LiveLinkResult::Failed;
    }
    QString relative = QDir(dirPath).relativeFilePath(options.documentPath);
    // On Windows no relative path exists between two drives, and relativeFilePath then returns an
    // absolute one. This return comes before any file is written and leaves *error untouched, so
    // the caller can call again with absolutePathAllowed set.
    if (QDir::isAbsolutePath(relative) && !absolutePathAllowed)
        return LiveLinkResult::NoRelativePath;
    relative = QDir::fromNativeSeparators(relative);
    const QFileInfo document(options.documentPath);
    // "../docs/a.x" gives "../docs". A bare file name has no directory part and gives ".", and a
    // file directly under the root gives "/", because dirOf returns an empty string for both.
    QString dataDir = dirOf(relative);
    if (dataDir.isEmpty())
        dataDir = relative.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral(".");
    const QString baseName = document.completeBaseName();
    QStringList lines;
    if (!readLines(QDir(templateDir).filePath(QLatin1String(templateNames[0])), lines, error))
        return LiveLinkResult::Failed;
    static const QRegularExpression titleExp(QStringLiteral("<title>.*</title>"));
    // The template marks the places to fill with an empty string literal. Each line gets at most
    // one kind of replacement, and a line that names a variable but has no empty literal stays
    // unchanged.
    const QString emptyLiteral = QStringLiteral("\"\"");
    for (QString &line : lines) {
        if (line.contains(QLatin1String("<title>")))
            line.replace(titleExp, titleLine(baseName));
        else if (line.contains(QLatin1String("dataFilePath")))
            line.replace(emptyLiteral, jsString(dataDir));
        else if (line.contains(QLatin1String("dataFileName")))
            line.replace(emptyLiteral, jsString(document.fileName()));
    }
    if (!writeLines(QDir(dirPath).filePath(baseName + QStringLiteral(".html")), lines, error))
        return LiveLinkResult::Failed;
    for (const char *name : {templateNames[1], templateNames[2]}) {
        // A fresh list for each file, because readLines appends to what it is given.
        QStringList copy;
        if (!readLines(QDir(templateDir).filePath(QLatin1String(name)), copy, error)
            || !writeLines(QDir(dirPath).filePath(QLatin1String(name)), copy, error))
            return LiveLinkResult::Failed;
    }
    return LiveLinkResult::Written;
}

namespace {

// The document data as the live view embeds it: keys sorted, two-space
// indent, everything past ASCII and the characters that could end the
// script element written as \u escapes.
QString embeddedData(const TreeStructure &structure, const ExportOptions &options)
{
    DocumentExtras extras;
    if (options.printData)
        extras.printSettings = PrintData::settingsList(options.printData->fileData());
    QByteArray text;
    if (options.scope == ExportOptions::Scope::EntireTree) {
        text = DocumentFile::toText(structure, extras, 2);
    } else {
        // For a selection, the chosen nodes are first copied into a document of their own, so the
        // embedded text is a complete document. The empty string returned when that fails is the
        // caller's sign of an error.
        const std::unique_ptr<TreeStructure> copy = selectionDocument(structure, options);
        if (!copy)
            return QString();
        text = DocumentFile::toText(*copy, extras, 2);
    }
    // The caller puts the next template line directly after the data, so trailing newlines are
    // removed.
    while (text.endsWith('\n'))
        text.chop(1);
    QString data = QString::fromUtf8(text);
    // The live single file is written as raw bytes, not through writeLines, so the line ends have
    // to be converted here.
    if (lineEnd() != QLatin1String("\n"))
        data.replace(QLatin1Char('\n'), lineEnd());
    QString result;
    result.reserve(data.size() + data.size() / 8);
    for (const QChar ch : data) {
        if (ch.unicode() > 0x7e || ch == QLatin1Char('<') || ch == QLatin1Char('>')
            || ch == QLatin1Char('&'))
            result += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        else
            result += ch;
    }
    return result;
}

} // namespace

// Builds a self-contained live page: the style sheet, the script and the document data are all
// placed inside the page template. The whole text is put together before the target is opened, so
// a missing template or a failed copy leaves an existing file alone.
bool HtmlExport::exportHtmlLiveSingle(const TreeStructure &structure,
                                      const ExportOptions &options,
                                      const QString &path,
                                      const QString &templateDir,
                                      QString *error)
{
    if (templateDir.isEmpty()) {
        *error = templatesMissingText();
        return false;
    }
    QStringList html;
    QStringList script;
    QStringList style;
    const QDir dir(templateDir);
    if (!readLines(dir.filePath(QLatin1String(templateNames[0])), html, error)
        || !readLines(dir.filePath(QLatin1String(templateNames[1])), script, error)
        || !readLines(dir.filePath(QLatin1String(templateNames[2])), style, error))
        return false;
    const QString data = embeddedData(structure, options);
    if (data.isEmpty()) {
        *error = Text::tr("the selected nodes could not be copied");
        return false;
    }
    static const QRegularExpression titleExp(QStringLiteral("<title>.*</title>"));
    const QString end = lineEnd();
    QString text;
    // Goes through the page template line by line, and the first matching test decides what
    // happens to a line. The order of the tests matters when a line contains more than one of the
    // marker words.
    for (const QString &line : qAsConst(html)) {
        if (line.contains(QLatin1String("stylesheet"))) {
            text += QStringLiteral("<style>") + end;
            // Style lines that begin with a comment opener are left out. Only the start of the
            // line is tested, so a comment in the style template has to fit on one line.
            for (const QString &styleLine : qAsConst(style)) {
                if (!styleLine.startsWith(QLatin1String("/*")))
                    text += styleLine + end;
            }
            text += QStringLiteral("</style>");
        } else if (line.contains(QLatin1String("<title>"))) {
            text += QString(line).replace(titleExp, titleLine(QFileInfo(path).completeBaseName()))
                    + end;
        } else if (line.contains(QLatin1String("application/json"))) {
            // The data follows the line that opens the JSON element. No line end is added after
            // it, so the next template line continues on the data's last line.
            text += line + end + data;
        } else if (line.contains(QLatin1String("dataFileName"))) {
            // The line itself is kept with its empty literal, as the data is in the page and there
            // is no file to name. The script's text follows it directly, which is why lines with
            // "script src=" are dropped below.
            text += line + end;
            for (const QString &scriptLine : qAsConst(script))
                text += scriptLine + end;
        } else if (!line.contains(QLatin1String("script src="))) {
            text += line + end;
        }
    }
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // The three steps run in order and stop at the first failure; a short write skips commit(), so
    // the target is replaced only by a complete page.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

/*
 * Turns one foreign file into a new TreeStructure, with a separate routine per format behind
 * runImport. An import loads the file, creates the structure with its types, adds nodes while it
 * walks the input, and passes the result through finished; OPML and Markdown instead go by path to
 * their own importers. A null result means nothing was imported: readFailed and readError then
 * tell of a file that could not be read or decoded, errorMessage of unsuitable content, and it can
 * be empty. runImport resets these three at the start, so they describe the latest run. A
 * structure stays local to its routine until it is complete, so a failure halfway drops all that
 * was built.
 */
#include "io/importcontrol.h"

#include <algorithm>
#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <new>
#include <zip.h>

#include <QFile>
#include <QSet>
#include <QTextCodec>
#include <QXmlStreamReader>

#include "app/filecontainer.h"
#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/markdown.h"
#include "io/opml.h"
#include "io/textexport.h"
#include "model/treestructure.h"

namespace {

// The types of both bookmark imports, and the nodes they are made of.
struct BookmarkTypes
{
    // Borrowed pointers: the TreeFormats that addBookmarkTypes fills owns the types, so these last
    // no longer than that structure's formats.
    NodeFormat *folder;
    NodeFormat *bookmark;
    NodeFormat *separator;
};

// The node comes from the structure's arena and is entered in its node dictionary, but it has no
// place in the tree yet. The caller must put it into a childList or hand it to
// loadChildNodeLevels, or it stays registered without being reachable.
TreeNode *newNode(TreeStructure &structure, NodeFormat *format)
{
    TreeNode *node = structure.sharedArena()->createNode(format);
    structure.addNodeDictRef(node);
    return node;
}

// The default new structure without its root node: the default type only.
std::unique_ptr<TreeStructure> defaultWithoutRoot()
{
    std::unique_ptr<TreeStructure> structure = TreeStructure::createDefault(false);
    // The dictionary entries go first, because the loop finds the ids through childList. Clearing
    // the list alone would leave ids in nodeDict for nodes that are no longer in the tree.
    for (TreeNode *root : structure->childList)
        structure->nodeDict.remove(root->uId);
    structure->childList.clear();
    return structure;
}

// Expects a structure whose formats hold the default type, as defaultWithoutRoot gives. Callers
// use the pointer without a null test, and the structure's formats keep owning it.
NodeFormat *defaultType(TreeStructure &structure)
{
    return structure.treeFormats->formatByName(TreeFormats::defaultTypeName());
}

// The last step of a successful import. It must follow the final change to any childList, since
// the spots are generated from the links as they stand at this moment.
std::unique_ptr<TreeStructure> finished(std::unique_ptr<TreeStructure> structure)
{
    structure->generateSpots(nullptr);
    return structure;
}

// Sets the title the way the title template takes it apart, without first
// making the old title (a new node has none).
void setNewTitle(TreeNode *node, const QString &title)
{
    node->formatRef->extractTitleData(title, node->data);
}

BookmarkTypes addBookmarkTypes(TreeFormats &formats)
{
    // The same translated names are the keys under which both bookmark imports store their data. A
    // field renamed here must be renamed at those inserts too, or the values no longer match a
    // field.
    const QString name = ImportControl::tr("Name");
    auto folder = std::make_unique<NodeFormat>(ImportControl::tr("FOLDER"), &formats);
    folder->addFieldList({name}, true, true);
    folder->iconName = QStringLiteral("folder_3");
    auto bookmark = std::make_unique<NodeFormat>(ImportControl::tr("BOOKMARK"), &formats);
    bookmark->addFieldList({name}, true, true);
    bookmark->addField(ImportControl::tr("Link"));
    bookmark->changeFieldType(ImportControl::tr("Link"), QStringLiteral("ExternalLink"));
    bookmark->addOutputLine(QLatin1String("{*") + ImportControl::tr("Link") + QLatin1String("*}"));
    bookmark->iconName = QStringLiteral("bookmark");
    auto separator = std::make_unique<NodeFormat>(ImportControl::tr("SEPARATOR"), &formats);
    separator->addFieldList({name}, false, false);
    // A separator node carries no data: its title is a fixed row of 18 hyphens and its output a
    // fixed rule. formatHtml is set because that output line is markup.
    separator->changeTitleLine(QString(18, QLatin1Char('-')));
    separator->changeOutputLines({QStringLiteral("<hr>")});
    separator->formatHtml = true;
    // The plain pointers must be taken before the moves below, which leave the three unique_ptrs
    // empty.
    BookmarkTypes types{folder.get(), bookmark.get(), separator.get()};
    formats.addFormat(std::move(folder));
    formats.addFormat(std::move(bookmark));
    formats.addFormat(std::move(separator));
    // Runs after the fields, title lines and output lines are final. The other routines here that
    // edit a type follow the same order.
    for (NodeFormat *format : {types.folder, types.bookmark, types.separator})
        format->updateLineParsing();
    return types;
}

// An address as a link's target, with a text of its own.
QString linkText(const QString &address, const QString &text)
{
    // The two-argument arg fills both places in one pass. With two chained calls, an address such
    // as a%1Fb would bring in a %1 of its own, and the text would land inside the address. Quotes
    // are replaced in the address because one would end the attribute; the text must arrive
    // already escaped.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(QString(address).replace(QLatin1Char('"'), QLatin1String("&quot;")), text);
}

// One CSV record from pos on (comma separator, double quotes with doubled
// quotes inside, line ends allowed inside quotes); false for a quote that
// is never closed or text after a closing quote. lineNo counts the lines
// read.
bool readCsvRecord(const QString &text, int &pos, int &lineNo, QStringList &record)
{
    record.clear();
    const int size = int(text.size());
    QString entry;
    bool quoted = false;
    bool afterQuote = false;
    while (pos < size) {
        const QChar c = text.at(pos++);
        if (quoted) {
            // Inside quotes, commas and line ends are ordinary characters and only a quote has a
            // meaning. For "a ""b""",c the doubled quotes each add one quote to the entry, the
            // single one before the comma closes it, and the record is a "b" and c.
            if (c == QLatin1Char('"')) {
                if (pos < size && text.at(pos) == QLatin1Char('"')) {
                    entry += c;
                    ++pos;
                } else {
                    quoted = false;
                    // From here only a comma, a line end or the end of the text may follow;
                    // another character makes the record malformed.
                    afterQuote = true;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++lineNo;
                entry += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            record.append(entry);
            entry.clear();
            afterQuote = false;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // A carriage return with its line feed is one line end. Taken apart, the line feed
            // would come back as an extra blank record and lineNo would run ahead.
            if (c == QLatin1Char('\r') && pos < size && text.at(pos) == QLatin1Char('\n'))
                ++pos;
            ++lineNo;
            record.append(entry);
            return true;
        } else if (c == QLatin1Char('"') && entry.isEmpty() && !afterQuote) {
            // A quote opens a quoted entry only as its first character. In 5"x the entry already
            // holds 5, so the quote falls through to the last branch and is kept as it is.
            quoted = true;
        } else if (afterQuote) {
            return false;
        } else {
            entry += c;
        }
    }
    // The text ended without a line end. Inside quotes that is an unclosed quote; otherwise what
    // was collected is the last record. The caller stops at the end of the text before calling
    // again, so a final line end gives no extra record.
    if (quoted)
        return false;
    ++lineNo;
    record.append(entry);
    return true;
}

// An empty line parses to one empty entry. A line holding just a comma gives two, so it is not
// blank and still becomes a node.
bool blankRecord(const QStringList &record)
{
    return record.size() == 1 && record.front().isEmpty();
}

// Text with its line ends made line feeds, so that files written on any
// system split the same way.
QString unifiedLineEnds(QString text)
{
    // The pairs must go first. If lone carriage returns were replaced before them, each pair would
    // turn into two line feeds, which importPlain takes for a paragraph break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

ImportControl::ImportControl(const QString &path)
    : pathObj(path)
{}

// The table is built on first use and lives until the program ends, so references and pointers
// into it stay valid. Its labels are marked for translation but stored untranslated. A new method
// needs a row here and a case in runImport.
const std::vector<ImportMethodInfo> &ImportControl::methods()
{
    static const std::vector<ImportMethodInfo> table = {
        {ImportMethod::TabbedText, QT_TR_NOOP("Text"),
         QT_TR_NOOP("&Tab indented text, one node per line"), "txt", "tabbed-text"},
        {ImportMethod::TableCsvLevels, QT_TR_NOOP("Text"),
         QT_TR_NOOP("Co&mma delimited (CSV) text table with level column && header row"), "csv",
         "table-csv-levels"},
        {ImportMethod::TableCsv, QT_TR_NOOP("Text"),
         QT_TR_NOOP("Comma delimited (CSV) text table &with header row"), "csv", "table-csv"},
        {ImportMethod::TableTabbed, QT_TR_NOOP("Text"),
         QT_TR_NOOP("Tab delimited text table with header &row"), "txt", "table-tabbed"},
        {ImportMethod::TextLines, QT_TR_NOOP("Text"),
         QT_TR_NOOP("Plain text, one &node per line (CR delimited)"), "txt", "text-lines"},
        {ImportMethod::TextPara, QT_TR_NOOP("Text"),
         QT_TR_NOOP("Plain text &paragraphs (blank line delimited)"), "txt", "text-para"},
        {ImportMethod::Mozilla, QT_TR_NOOP("Bookmarks"),
         QT_TR_NOOP("&HTML bookmarks (Mozilla Format)"), "html", "mozilla"},
        {ImportMethod::Xbel, QT_TR_NOOP("Bookmarks"), QT_TR_NOOP("&XML bookmarks (XBEL format)"),
         "xml", "xbel"},
        {ImportMethod::OldQuarrix, QT_TR_NOOP("Other"),
         QT_TR_NOOP("Old Quar&rix File (1.x or 2.x)"), "qrx", "old-quarrix"},
        {ImportMethod::TreePad, QT_TR_NOOP("Other"), QT_TR_NOOP("Treepad &file (text nodes only)"),
         "hjt", "treepad"},
        {ImportMethod::Xml, QT_TR_NOOP("Other"), QT_TR_NOOP("&Generic XML (non-Quarrix file)"),
         "xml", "xml"},
        {ImportMethod::OdfText, QT_TR_NOOP("Other"), QT_TR_NOOP("Open &Document (ODF) outline"),
         "odt", "odf-text"},
        {ImportMethod::Opml, QT_TR_NOOP("Other"), QT_TR_NOOP("O&PML outline"), "opml", "opml"},
        {ImportMethod::Markdown, QT_TR_NOOP("Other"),
         QT_TR_NOOP("Mar&kdown (headings become nodes)"), "markdown", "markdown"},
    };
    return table;
}

// Compares with case and returns the first match, so batch names have to differ from each other.
// An unknown name gives null, which the caller must test for.
const ImportMethodInfo *ImportControl::methodByBatchName(const QString &name)
{
    for (const ImportMethodInfo &info : methods()) {
        if (name == QLatin1String(info.batchName))
            return &info;
    }
    return nullptr;
}

QString ImportControl::correctFieldName(const QString &name)
{
    // by code points, so that letters beyond the basic plane stay letters
    QVector<uint> points = name.trimmed().toUcs4();
    // Each character outside letters, digits, underscore, hyphen and full stop becomes an
    // underscore, one for one. "2nd price!" turns into "2nd_price_" here and into "X2nd_price_"
    // below, because it starts with a digit. Different names can end up equal, so callers that
    // need distinct ones have to separate them.
    for (uint &c : points) {
        if (!QChar::isLetterOrNumber(c) && c != '_' && c != '-' && c != '.')
            c = '_';
    }
    QString result = QString::fromUcs4(points.constData(), points.size());
    if (result.isEmpty())
        result = QStringLiteral("X");
    // An empty name has already become "X", and the substitute 'X' in this test keeps it from
    // getting a second one. The replaced characters are what is tested, so "_id" becomes "X_id";
    // "xmlData" becomes "XxmlData".
    if (!QChar::isLetter(points.isEmpty() ? uint('X') : points.front())
        || result.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        result.prepend(QLatin1Char('X'));
    return result;
}

std::unique_ptr<TreeStructure> ImportControl::runImport(ImportMethod method)
{
    errorMessage.clear();
    readFailed = false;
    readError.clear();
    // There is no default case, so a compiler can warn when an ImportMethod has no branch. Such a
    // value would reach the end and return null with all three reports empty.
    switch (method) {
    case ImportMethod::TabbedText:
        return importTabbedText();
    case ImportMethod::TableCsvLevels:
        return importTableCsvLevels();
    case ImportMethod::TableCsv:
        return importTableCsv();
    case ImportMethod::TableTabbed:
        return importTableTabbed();
    case ImportMethod::TextLines:
        return importTextLines();
    case ImportMethod::TextPara:
        return importTextPara();
    case ImportMethod::Mozilla:
        return importMozilla();
    case ImportMethod::Xbel:
        return importXbel();
    case ImportMethod::OldQuarrix:
        return importOldQuarrix();
    case ImportMethod::TreePad:
        return importTreePad();
    case ImportMethod::Xml:
        return importXml();
    case ImportMethod::OdfText:
        return importOdfText();
    case ImportMethod::Opml:
        return importOpmlFile();
    case ImportMethod::Markdown:
        return importMarkdownFile();
    }
    return nullptr;
}

bool ImportControl::readBytes(QByteArray &bytes)
{
    QFile file(pathObj);
    if (!file.open(QIODevice::ReadOnly)) {
        readFailed = true;
        readError = file.errorString();
        return false;
    }
    // Tested before reading, so that an oversized file is never loaded. The limit also keeps the
    // sizes within an int, to which later code casts them.
    if (file.size() > FileContainer::contentLimit) {
        readFailed = true;
        readError = tr("the file is larger than 1 GiB");
        return false;
    }
    bytes = file.readAll();
    // readAll returns what it got even when reading breaks off, so the error state is the sign of
    // an incomplete read. Callers must not use the bytes after a false.
    if (file.error() != QFileDevice::NoError) {
        readFailed = true;
        readError = file.errorString();
        return false;
    }
    return true;
}

bool ImportControl::readLocalText(QString &text)
{
    QByteArray bytes;
    if (!readBytes(bytes))
        return false;
    QTextCodec *codec = TextExport::localCodec();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    text = codec->toUnicode(bytes.constData(), int(bytes.size()), &state);
    // invalidChars counts sequences the codec could not decode, and remainingChars is above zero
    // when the bytes stop in the middle of a character. Both are read failures here, so wrongly
    // decoded text never reaches an import.
    if (state.invalidChars > 0 || state.remainingChars > 0) {
        readFailed = true;
        readError = tr("the text is not valid in the local encoding (%1)")
                        .arg(QString::fromLatin1(codec->name()));
        text.clear();
        return false;
    }
    // a byte order mark is no part of the first line
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return true;
}

// For content that cannot be imported: callers return its null directly. It leaves readFailed
// unset, which is how the two kinds of failure are told apart.
std::unique_ptr<TreeStructure> ImportControl::fail(const QString &detail)
{
    errorMessage = detail;
    return nullptr;
}

std::unique_ptr<TreeStructure> ImportControl::importTabbedText()
{
    QString text;
    if (!readLocalText(text))
        return nullptr;
    std::unique_ptr<TreeStructure> structure = defaultWithoutRoot();
    NodeFormat *format = defaultType(*structure);
    std::vector<std::pair<TreeNode *, int>> nodes;
    text = unifiedLineEnds(std::move(text));
    // The lines are views into text, so text must not change while this loop runs. Lines of white
    // space alone are skipped below and have no influence on the levels.
    for (const QStringRef &line : text.splitRef(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringRef trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        int level = 0;
        // The level is the number of tabs in the leading white space; other white space is passed
        // over without counting. A tab, a space and a tab before the title give level 2, four
        // spaces give level 0.
        for (const QChar c : line) {
            if (!c.isSpace())
                break;
            if (c == QLatin1Char('\t'))
                ++level;
        }
        TreeNode *node = newNode(*structure, format);
        setNewTitle(node, trimmed.toString());
        nodes.emplace_back(node, level);
    }
    // The nodes are linked only now, from the flat list of nodes and levels in file order. A list
    // that cannot be made into a tree fails the import, as does a file without any text.
    if (nodes.empty() || !structure->loadChildNodeLevels(nodes))
        return fail();
    return finished(std::move(structure));
}

std::unique_ptr<TreeStructure> ImportControl::importTableCsvLevels()
{
    return importTable(QLatin1Char(','), true);
}

std::unique_ptr<TreeStructure> ImportControl::importTableCsv()
{
    return importTable(QLatin1Char(','), false);
}

std::unique_ptr<TreeStructure> ImportControl::importTableTabbed()
{
    return importTable(QLatin1Char('\t'), false);
}

std::unique_ptr<TreeStructure> ImportControl::importTable(QChar separator, bool withLevels)
{
    QString text;
    if (!readLocalText(text))
        return nullptr;
    const bool csv = separator == QLatin1Char(',');
    int pos = 0;
    int lineNo = 0;
    QStringList record;
    // the next record, or false at the end; a malformed one fails the import
    bool malformed = false;
    // Shares pos, lineNo and record with the code below, and each call replaces record. False
    // stands for both the end and a fault, so malformed has to be looked at after each false.
    const auto next = [&]() {
        if (pos >= text.size())
            return false;
        if (csv) {
            if (!readCsvRecord(text, pos, lineNo, record)) {
                malformed = true;
                return false;
            }
            return true;
        }
        // a line ends at a line feed, a carriage return, or both
        int stop = pos;
        while (stop < text.size() && text.at(stop) != QLatin1Char('\n')
               && text.at(stop) != QLatin1Char('\r'))
            ++stop;
        const QString line = text.mid(pos, stop - pos);
        pos = stop + 1;
        if (stop < text.size() && text.at(stop) == QLatin1Char('\r') && pos < text.size()
            && text.at(pos) == QLatin1Char('\n'))
            ++pos;
        ++lineNo;
        // A line of tabs alone would split into several empty entries and pass for a row; as one
        // empty entry, blankRecord recognizes it. Other lines are split untrimmed, so empty
        // leading columns keep their place.
        record = line.trimmed().isEmpty() ? QStringList{QString()} : line.split(separator);
        return true;
    };
    // the lines read up to the fault, a partly read one included
    const auto badCsv = [&]() {
        const int line = int(text.leftRef(pos).count(QLatin1Char('\n')))
                         + (pos > 0 && text.at(pos - 1) != QLatin1Char('\n') ? 1 : 0);
        return fail(tr("Bad CSV format on Line %1").arg(std::max(line, 1)));
    };
    if (!next())
        return malformed ? badCsv() : fail();
    QStringList header = record;
    // The first column holds the level numbers and becomes no field, so its heading is dropped and
    // the remaining names line up with the entries from index 1.
    if (withLevels && !header.isEmpty())
        header.removeFirst();
    // names equal after correction become distinct, so no two columns merge
    QStringList names;
    QSet<QString> taken;
    QHash<QString, int> nextSuffix;
    for (const QString &name : qAsConst(header)) {
        const QString base = correctFieldName(name);
        QString unique = base;
        // Names are compared without case, and each base remembers its last suffix, so many equal
        // headings need no search from 1 each time. Cost, cost and Cost_1 become Cost, cost_1 and
        // Cost_1_1: the third finds its own name taken and counts on from its own base.
        int &suffix = nextSuffix[base.toLower()];
        while (taken.contains(unique.toLower()))
            unique = base + QLatin1Char('_') + QString::number(++suffix);
        taken.insert(unique.toLower());
        names.append(unique);
    }
    // With levels the rows themselves form the top of the tree, so the structure starts empty.
    // Without them the rows become children of the default root, fetched below from childList.
    std::unique_ptr<TreeStructure> structure
        = withLevels ? TreeStructure::createEmpty() : TreeStructure::createDefault(false);
    auto table = std::make_unique<NodeFormat>(tr("TABLE"), structure->treeFormats.get());
    table->addFieldList(names, true, true);
    // Taken before the move, which hands the type to the structure's formats.
    NodeFormat *format = table.get();
    structure->treeFormats->addFormat(std::move(table));
    format->updateLineParsing();
    TreeNode *root = withLevels ? nullptr : structure->childList.front();
    std::vector<std::pair<TreeNode *, int>> nodes;
    while (next()) {
        if (blankRecord(record))
            continue;
        int first = 0;
        int level = 0;
        if (withLevels) {
            bool ok = false;
            // The first entry must be a whole number, with white space around it allowed; an empty
            // one fails too. lineNo is the last line of the record, which matters when quotes span
            // several lines.
            level = record.front().trimmed().toInt(&ok);
            if (!ok)
                return fail(tr("Invalid level number on line %1").arg(lineNo));
            first = 1;
        }
        // Guards names.at below: an entry beyond the header has no field to go into. A short
        // record is accepted, and its missing trailing fields are simply not set.
        if (record.size() - first > names.size())
            return fail(tr("Too many entries on Line %1").arg(lineNo));
        TreeNode *node = newNode(*structure, format);
        // the names differ from each other: entries go in without a search
        auto &entries = node->data.entries();
        entries.reserve(std::size_t(record.size() - first));
        for (int i = first; i < record.size(); ++i)
            entries.emplace_back(names.at(i - first), record.at(i));
        // Levels are resolved when the file is read to its end, so such nodes are only collected
        // here. Plain rows take their place under the root at once.
        if (withLevels)
            nodes.emplace_back(node, level);
        else
            root->childList.push_back(node);
    }
    // The loop also ends at a malformed record, so this test must come before the rows read so far
    // are accepted.
    if (malformed)
        return badCsv();
    if (withLevels) {
        if (nodes.empty())
            return fail();
        if (!structure->loadChildNodeLevels(nodes))
            return fail(tr("Invalid level structure"));
    }
    return finished(std::move(structure));
}

std::unique_ptr<TreeStructure> ImportControl::importTextLines()
{
    return importPlain(false);
}

std::unique_ptr<TreeStructure> ImportControl::importTextPara()
{
    return importPlain(true);
}

std::unique_ptr<TreeStructure> ImportControl::importPlain(bool paragraphs)
{
    QString text;
    if (!readLocalText(text))
        return nullptr;
    text = unifiedLineEnds(std::move(text));
    std::unique_ptr<TreeStructure> structure = defaultWithoutRoot();
    NodeFormat *format = defaultType(*structure);
    const QString field = format->fields().front()->name;
    // A paragraph ends at two line feeds in a row and keeps its single line ends inside. With
    // three between a and b, the pieces are a and a line feed with b, and trimming removes the
    // extra one. A line that holds spaces does not separate paragraphs.
    const QString separator = paragraphs ? QStringLiteral("\n\n") : QStringLiteral("\n");
    for (const QStringRef &piece : text.splitRef(separator, Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed().toString();
        if (trimmed.isEmpty())
            continue;
        TreeNode *node = newNode(*structure, format);
        node->data.insert(field, trimmed);
        structure->childList.push_back(node);
    }
    // A file without text gives a structure without nodes here, not a failure as in the tabbed
    // import.
    return finished(std::move(structure));
}

std::unique_ptr<TreeStructure> ImportControl::importTreePad()
{
    QString text;
    QByteArray bytes;
    if (!readBytes(bytes))
        return nullptr;
    {
        // Tries the local encoding first and falls back to Latin-1, which has a character for
        // every byte and so cannot fail. An undecodable file is therefore no read failure in this
        // import.
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        text = TextExport::localCodec()->toUnicode(bytes.constData(), int(bytes.size()), &state);
        if (state.invalidChars > 0 || state.remainingChars > 0)
            text = QString::fromLatin1(bytes);
    }
    bytes.clear();
    text = unifiedLineEnds(std::move(text));
    std::unique_ptr<TreeStructure> structure = defaultWithoutRoot();
    NodeFormat *format = defaultType(*structure);
    const QString nameField = format->fields().front()->name;
    const QString textField = tr("Text");
    format->addField(textField);
    format->changeFieldType(textField, QStringLiteral("SpacedText"));
    format->changeOutputLines({QLatin1String("{*") + textField + QLatin1String("*}")});
    format->updateLineParsing();
    // The path from a top node to the latest node, with each node's index as its depth in the
    // tree.
    std::vector<TreeNode *> ancestors;
    for (const QStringRef &piece : text.splitRef(QStringLiteral("<end node> 5P9i0s8y19Z"))) {
        if (piece.trimmed().isEmpty())
            continue;
        const int start = piece.indexOf(QLatin1String("<node>"));
        if (start < 0)
            return fail();
        QString rest = piece.mid(start + 6).toString();
        int first = 0;
        while (first < rest.size() && rest.at(first).isSpace())
            ++first;
        const QStringList lines = rest.mid(first).split(QLatin1Char('\n'));
        if (lines.size() < 2)
            return fail();
        bool ok = false;
        const int level = lines.at(1).trimmed().toInt(&ok);
        if (!ok || level < 0)
            return fail();
        TreeNode *node = newNode(*structure, format);
        // the file holds plain text: it is stored escaped, never as markup
        node->data.insert(nameField, escapeHtml(lines.at(0).trimmed()));
        // the line end before the end marker closes the text, it is no part of it
        QStringList bodyLines = lines.mid(2);
        while (!bodyLines.isEmpty() && bodyLines.back().isEmpty())
            bodyLines.removeLast();
        const QString body = bodyLines.join(QLatin1Char('\n'));
        if (!body.isEmpty())
            node->data.insert(textField, escapeHtml(body));
        // The first node has to be a top one. From then on ancestors is never empty when a deeper
        // node asks for its parent with back().
        if (ancestors.empty() && level != 0)
            return fail();
        if (level == 0) {
            ancestors.clear();
            structure->childList.push_back(node);
        } else {
            // a level that skips some goes under the deepest open node
            if (level < int(ancestors.size()))
                ancestors.resize(std::size_t(level));
            // After nodes at levels 0, 1 and 2, another level 1 cuts the path to one entry and
            // goes under the top node. A level 5 right after a level 1 finds two entries, cuts
            // nothing, and becomes a child of that level 1 node.
            ancestors.back()->childList.push_back(node);
        }
        ancestors.push_back(node);
    }
    if (structure->childList.empty())
        return fail();
    return finished(std::move(structure));
}

std::unique_ptr<TreeStructure> ImportControl::importXml()
{
    QByteArray bytes;
    if (!readBytes(bytes))
        return nullptr;
    std::unique_ptr<TreeStructure> structure = TreeStructure::createEmpty();
    TreeFormats &formats = *structure->treeFormats;
    const QString dataField = QStringLiteral("Element_Data");
    QXmlStreamReader reader(bytes);
    // This stack, texts and childSeen run in parallel, one entry per open element. They must be
    // pushed and popped together, as back() on all three has to mean the same element.
    std::vector<TreeNode *> open;
    // the text of each open element before its first child, set as its
    // title once the element ends
    std::vector<QString> texts;
    std::vector<bool> childSeen;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // name() leaves out the namespace prefix, so elements that differ in prefix alone
            // share one type. The type is created at the first element with its tag and reused
            // after that.
            QString tag = correctFieldName(reader.name().toString());
            // the file-information type's name is taken: such a type could
            // not be read back
            if (tag == TreeFormats::fileInfoTypeName())
                tag += QStringLiteral("_1");
            NodeFormat *format = formats.formatByName(tag);
            if (!format) {
                formats.addFormat(std::make_unique<NodeFormat>(tag, &formats));
                format = formats.formatByName(tag);
            }
            TreeNode *node = newNode(*structure, format);
            if (open.empty()) {
                if (!structure->childList.empty())
                    return fail();
                structure->childList.push_back(node);
            } else {
                open.back()->childList.push_back(node);
            }
            // names that become equal when corrected stay apart
            QSet<QString> used{dataField};
            // Attributes keep their prefix, with the colon corrected: xml:lang becomes xml_lang
            // and then Xxml_lang. The data field's name counts as used from the start, so an
            // attribute called Element_Data is stored as Element_Data_1 and cannot overwrite the
            // element's text.
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                const QString base = correctFieldName(attribute.qualifiedName().toString());
                QString name = base;
                for (int n = 1; used.contains(name); ++n)
                    name = base + QLatin1Char('_') + QString::number(n);
                used.insert(name);
                format->addFieldIfNew(name);
                node->data.insert(name, plainTextToHtml(attribute.value().toString()));
            }
            // Has to come before the pushes, while back() is still the parent. From now on the
            // parent's text is ignored: of a, a child and then c, only a is kept.
            if (!open.empty())
                childSeen.back() = true;
            open.push_back(node);
            texts.emplace_back();
            childSeen.push_back(false);
        } else if (reader.isCharacters() && !open.empty() && !childSeen.back()) {
            // Appended, because the reader can deliver one run of text in several pieces.
            texts.back() += reader.text();
        } else if (reader.isEndElement() && !open.empty()) {
            TreeNode *node = open.back();
            const QString text = texts.back().trimmed();
            if (!text.isEmpty()) {
                NodeFormat *format = node->formatRef;
                // Done once per type, at the first element of it that has text. The data field is
                // added, moved to the front and made the title and the output of the type,
                // replacing nothing that was set before for types still without a title.
                if (!format->hasField(dataField)) {
                    format->addField(dataField);
                    // The lambda is called on the spot to build the new order: the data field
                    // first, the other fields after it in their present order.
                    format->reorderFields([&] {
                        QStringList order{dataField};
                        for (const QString &name : format->fieldNames()) {
                            if (name != dataField)
                                order.append(name);
                        }
                        return order;
                    }());
                    const QString reference = QLatin1String("{*") + dataField + QLatin1String("*}");
                    format->changeTitleLine(reference);
                    format->changeOutputLines({reference});
                    format->updateLineParsing();
                }
                // the element's text is plain text
                node->data.insert(dataField, plainTextToHtml(text));
            }
            open.pop_back();
            texts.pop_back();
            childSeen.pop_back();
        }
    }
    // Nodes are built while reading, so an error late in the file leaves a partial tree behind; it
    // is dropped as a whole.
    if (reader.hasError() || structure->childList.empty())
        return fail();
    for (NodeFormat *format : formats.formats()) {
        // A title line is still empty where no element of the type had text. Such a type shows its
        // own name as title and one output line per attribute field, in the form name="value".
        if (format->getTitleLine().isEmpty()) {
            format->changeTitleLine(format->name);
            QStringList lines;
            for (const QString &name : format->fieldNames())
                lines.append(name + QLatin1String("=\"{*") + name + QLatin1String("*}\""));
            format->changeOutputLines(lines);
        }
        // Elements with neither text nor attributes leave their type without fields; it gets the
        // data field so that no type ends up with none.
        if (format->fields().empty())
            format->addField(dataField);
        format->updateLineParsing();
    }
    return finished(std::move(structure));
}

std::unique_ptr<TreeStructure> ImportControl::importXbel()
{
    QByteArray bytes;
    if (!readBytes(bytes))
        return nullptr;
    auto structure = std::make_unique<TreeStructure>(std::make_shared<NodeArena>(),
                                                     std::make_unique<TreeFormats>(false));
    structure->createFileInfoNode();
    const BookmarkTypes types = addBookmarkTypes(*structure->treeFormats);
    QXmlStreamReader reader(bytes);
    // the node of each open element; none for elements skipped with their contents
    std::vector<TreeNode *> open;
    int skipDepth = 0;
    QString title;
    bool inTitle = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // While an element is being skipped, or inside a title, any further start tag just
            // deepens the skip. An unknown element with one child takes skipDepth to 1 and 2, and
            // the two end tags bring it back to 0. Folders and bookmarks inside an unknown element
            // are passed over with it.
            if (skipDepth > 0 || inTitle) {
                ++skipDepth;
                continue;
            }
            const QStringRef tag = reader.name();
            TreeNode *parent = open.empty() ? nullptr : open.back();
            TreeNode *node = nullptr;
            if (tag == QLatin1String("xbel") || tag == QLatin1String("folder")
                || tag == QLatin1String("bookmark") || tag == QLatin1String("separator")) {
                NodeFormat *format = tag == QLatin1String("bookmark")    ? types.bookmark
                                     : tag == QLatin1String("separator") ? types.separator
                                                                         : types.folder;
                // Without a parent this is the outermost element, and there may be one only. The
                // xbel element itself becomes a folder node, and its title names that node.
                if (!parent && (!open.empty() || !structure->childList.empty()))
                    return fail();
                node = newNode(*structure, format);
                if (parent)
                    parent->childList.push_back(node);
                else if (open.empty())
                    structure->childList.push_back(node);
                if (format == types.bookmark) {
                    const QString href
                        = reader.attributes().value(QLatin1String("href")).toString().trimmed();
                    // A bookmark without an address stays in the tree, just without a link.
                    if (!href.isEmpty())
                        node->data.insert(tr("Link"), linkText(href, escapeHtml(href)));
                }
                open.push_back(node);
            } else if (tag == QLatin1String("title") && parent) {
                inTitle = true;
                title.clear();
                // The empty entry stands for the title element itself, so that each end tag
                // outside a skipped part pops exactly one entry.
                open.push_back(nullptr);
            } else {
                skipDepth = 1;
            }
        } else if (reader.isEndElement()) {
            if (skipDepth > 0) {
                --skipDepth;
                continue;
            }
            if (open.empty())
                continue;
            // Popping comes first: it removes the title's empty entry, and back() is then the node
            // the title belongs to.
            open.pop_back();
            if (inTitle) {
                inTitle = false;
                const QString text = title.trimmed();
                if (!text.isEmpty() && !open.empty() && open.back())
                    open.back()->data.insert(tr("Name"), plainTextToHtml(text));
            }
        } else if (reader.isCharacters() && inTitle && skipDepth == 0) {
            // Reached only outside nested elements, so markup inside a title leaves out its text
            // but not the text around it.
            title += reader.text();
        }
    }
    if (reader.hasError() || structure->childList.empty())
        return fail();
    return finished(std::move(structure));
}

namespace {

// The event handler of the HTML bookmark file: folders and bookmarks
// nest inside the definition lists that follow them.
class HtmlBookmarkHandler
{
public:
    // The root folder exists from the start, under a default name that a main heading can replace.
    // The structure is held by reference and has to outlive the handler.
    HtmlBookmarkHandler(TreeStructure &structure, const BookmarkTypes &types)
        : m_structure(structure)
        , m_types(types)
    {
        m_root = newNode(structure, types.folder);
        m_root->data.insert(ImportControl::tr("Name"), ImportControl::tr("Bookmarks"));
        structure.childList.push_back(m_root);
        m_current = m_root;
    }

    // Once set, the failure stays: start and end ignore the remaining events, and the caller asks
    // for it after the parse.
    bool failed() const { return m_failed; }

    void start(const QString &tag, const QString &href)
    {
        if (m_failed)
            return;
        if (tag == QLatin1String("dt") || tag == QLatin1String("h1")) {
            m_text.clear();
        } else if (tag == QLatin1String("dl")) {
            // The list belongs to the node before it. After the main heading, dl pushes the root;
            // an h3 adds a folder there, the next dl pushes that folder, and an a then lands
            // inside it. An inner list with no folder or bookmark before it pushes null.
            m_parents.push_back(m_current);
            m_current = nullptr;
        } else if (tag == QLatin1String("h3") || tag == QLatin1String("a")
                   || tag == QLatin1String("hr")) {
            // No parent means the item stands outside any list, or in a list that follows neither
            // folder nor bookmark. It has no place in the tree, so the import fails.
            TreeNode *parent = m_parents.empty() ? nullptr : m_parents.back();
            if (!parent) {
                m_failed = true;
                return;
            }
            NodeFormat *format = tag == QLatin1String("h3")  ? m_types.folder
                                 : tag == QLatin1String("a") ? m_types.bookmark
                                                             : m_types.separator;
            TreeNode *node = newNode(m_structure, format);
            parent->childList.push_back(node);
            // A separator gets no title and takes no list, so nothing is left open after it. The
            // text is cleared below so that a title starts at its own tag.
            m_current = format == m_types.separator ? nullptr : node;
            if (format == m_types.bookmark)
                node->data.insert(ImportControl::tr("Link"), linkText(href, escapeHtml(href)));
            m_text.clear();
        }
    }

    void end(const QString &tag)
    {
        if (m_failed)
            return;
        if (tag == QLatin1String("dl")) {
            // Tolerates an end tag without a list. Leaving a list also forgets the latest node, so
            // that a later list is not hung under something inside this one.
            if (!m_parents.empty())
                m_parents.pop_back();
            m_current = nullptr;
        } else if (tag == QLatin1String("h3") || tag == QLatin1String("a")) {
            // An end tag with no node open for it, for example after a list was closed in between,
            // fails the import.
            if (!m_current) {
                m_failed = true;
                return;
            }
            // the title's references are decoded already: it is plain text now
            m_current->data.insert(ImportControl::tr("Name"), escapeHtml(m_text));
        } else if (tag == QLatin1String("h1")) {
            m_root->data.insert(ImportControl::tr("Name"), escapeHtml(m_text));
        }
    }

    void text(const QString &text) { m_text += text; }

private:
    TreeStructure &m_structure;
    BookmarkTypes m_types;
    TreeNode *m_root;
    // The latest folder or bookmark: an end tag gives it its name, and a following list makes it
    // the parent. Null right after a list begins or ends and after a separator.
    TreeNode *m_current;
    // The owner of each open list, innermost last.
    std::vector<TreeNode *> m_parents;
    // Collects text since the last dt, h1, h3, a or hr began; the parser may deliver it in several
    // pieces.
    QString m_text;
    bool m_failed = false;
};

// The parser hands out UTF-8. A length of -1 reads up to the terminating zero, which suits names
// and attribute values; character data comes with its length and must be passed with it.
QString fromXmlChars(const xmlChar *chars, int length = -1)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(chars), length);
}

// The parser's context carries the handler; no exception may unwind through
// the parser's C frames, so running out of memory stops the parse instead.
struct SaxContext
{
    HtmlBookmarkHandler *handler;
    htmlParserCtxtPtr parser;
    bool outOfMemory = false;
};

template <class Event> void guarded(void *context, Event event)
{
    auto *sax = static_cast<SaxContext *>(context);
    // After the first failed allocation later events do nothing, should the parser still send
    // some. The flag is what importMozilla turns back into an exception once the parser has
    // returned.
    if (sax->outOfMemory)
        return;
    try {
        event(*sax->handler);
    } catch (const std::bad_alloc &) {
        sax->outOfMemory = true;
        xmlStopParser(sax->parser);
    }
}

void saxStart(void *context, const xmlChar *name, const xmlChar **attributes)
{
    guarded(context, [&](HtmlBookmarkHandler &handler) {
        QString href;
        // The array alternates names and values and ends with a null name; it is itself null for a
        // tag without attributes. A value is null when the attribute has none, and href is then
        // empty. If href occurs twice, the last one counts.
        for (const xmlChar **attribute = attributes; attribute && attribute[0]; attribute += 2) {
            if (fromXmlChars(attribute[0]).compare(QLatin1String("href"), Qt::CaseInsensitive) == 0)
                href = attribute[1] ? fromXmlChars(attribute[1]) : QString();
        }
        handler.start(fromXmlChars(name).toLower(), href);
    });
}

void saxEnd(void *context, const xmlChar *name)
{
    guarded(context,
            [&](HtmlBookmarkHandler &handler) { handler.end(fromXmlChars(name).toLower()); });
}

void saxText(void *context, const xmlChar *chars, int length)
{
    guarded(context,
            [&](HtmlBookmarkHandler &handler) { handler.text(fromXmlChars(chars, length)); });
}

// Swallows the parser's messages. HTML faults do not fail the import by themselves, as the parser
// recovers and goes on; what counts is whether the handler can place the items.
void saxQuiet(void *, const char *, ...) {}

// Decodes for the counts alone and drops the text. A character cut off at the end shows up in
// remainingChars.
bool validUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), int(bytes.size()), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// The member of a ZIP archive, within the bounds a hostile archive must not
// pass: 1 GiB, and 100 times its compressed size.
bool readZipMember(const QByteArray &archive, const char *name, QByteArray &content)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: the source reads straight from the archive's bytes,
    // which must stay alive and unchanged until the archive is discarded.
    zip_source_t *source
        = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return false;
    }
    zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!zip) {
        // A successful open takes over the source, so it is freed here only after a failed one.
        zip_source_free(source);
        return false;
    }
    bool ok = false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Each size may be used only when its bit in valid is set, as an archive need not supply both.
    if (zip_stat(zip, name, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && (stat.valid & ZIP_STAT_COMP_SIZE)) {
        // A member packed into 200 bytes may unpack to at most 20000. A compressed size of 0
        // counts as 1 and allows 100 bytes. The upper limit also makes the later cast of the size
        // to int fit.
        const zip_uint64_t bound
            = std::min<zip_uint64_t>(zip_uint64_t(FileContainer::contentLimit),
                                     std::max<zip_uint64_t>(stat.comp_size, 1) * 100);
        if (stat.size <= bound) {
            if (zip_file_t *file = zip_fopen(zip, name, 0)) {
                content.resize(int(stat.size));
                zip_int64_t total = 0;
                ok = true;
                while (ok) {
                    char probe;
                    // one byte past the announced size shows a lying header
                    char *into = total < zip_int64_t(stat.size) ? content.data() + total : &probe;
                    const zip_uint64_t room
                        = total < zip_int64_t(stat.size) ? stat.size - zip_uint64_t(total) : 1;
                    const zip_int64_t got = zip_fread(file, into, room);
                    // A negative count is a read error. A byte arriving in probe means the member
                    // goes on past its announced size. Zero is the end and leaves the loop with ok
                    // still true.
                    if (got < 0 || (got > 0 && into == &probe))
                        ok = false;
                    else if (got == 0)
                        break;
                    else
                        total += got;
                }
                // The opposite case: the member ended before its announced size, which would leave
                // unset bytes in content.
                ok = ok && total == zip_int64_t(stat.size);
                zip_fclose(file);
            }
        }
    }
    // Closes the archive without writing and releases the source with it. On a failure content is
    // emptied, so no partial data goes out.
    zip_discard(zip);
    if (!ok)
        content.clear();
    return ok;
}

} // namespace

std::unique_ptr<TreeStructure> ImportControl::importMozilla()
{
    QByteArray bytes;
    if (!readBytes(bytes))
        return nullptr;
    // Checked first, because the parser is told below to take the bytes as UTF-8.
    if (!validUtf8(bytes)) {
        readFailed = true;
        readError = tr("the text is not valid UTF-8");
        return nullptr;
    }
    auto structure = std::make_unique<TreeStructure>(std::make_shared<NodeArena>(),
                                                     std::make_unique<TreeFormats>(false));
    structure->createFileInfoNode();
    const BookmarkTypes types = addBookmarkTypes(*structure->treeFormats);
    // Created before the test for an empty file, since its constructor adds the root folder that
    // even an empty list needs.
    HtmlBookmarkHandler handler(*structure, types);
    // an empty file is a list without bookmarks
    if (bytes.isEmpty())
        return finished(std::move(structure));
    // Starts zeroed, so the events that are not assigned, such as comments, have no callback and
    // are skipped.
    htmlSAXHandler sax{};
    sax.startElement = saxStart;
    sax.endElement = saxEnd;
    sax.characters = saxText;
    sax.warning = saxQuiet;
    sax.error = saxQuiet;
    htmlParserCtxtPtr context = htmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
    if (!context)
        return fail();
    xmlSwitchEncoding(context, XML_CHAR_ENCODING_UTF8);
    htmlCtxtUseOptions(context, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
                                    | HTML_PARSE_NOBLANKS | HTML_PARSE_NOIMPLIED);
    SaxContext saxContext{&handler, context};
    // The parser's own handler table is set aside and put back before the context is freed, since
    // freeing the context frees the table it points to, and this one lives on the stack. The swap
    // follows the options, which change the table in place at that time.
    htmlSAXHandlerPtr own = context->sax;
    context->sax = &sax;
    context->userData = &saxContext;
    htmlParseDocument(context);
    context->sax = own;
    htmlFreeParserCtxt(context);
    // Thrown again only here, when the parser's frames are gone and its context is freed, so
    // nothing leaks on the way out.
    if (saxContext.outOfMemory)
        throw std::bad_alloc();
    if (handler.failed())
        return fail();
    return finished(std::move(structure));
}

std::unique_ptr<TreeStructure> ImportControl::importOpmlFile()
{
    return importByPath(&Opml::importOpml);
}

std::unique_ptr<TreeStructure> ImportControl::importMarkdownFile()
{
    return importByPath(&Markdown::importMarkdown);
}

std::unique_ptr<TreeStructure>
ImportControl::importByPath(std::unique_ptr<TreeStructure> (*import)(const QString &, QString *))
{
    // Opened just to test access, so that an unreadable file is reported as a read failure and not
    // as bad content. It is closed again because the importer gets the path and not the open file.
    QFile file(pathObj);
    if (!file.open(QIODevice::ReadOnly)) {
        readFailed = true;
        readError = file.errorString();
        return nullptr;
    }
    file.close();
    QString error;
    std::unique_ptr<TreeStructure> structure = import(pathObj, &error);
    // The importer's own text becomes errorMessage, and readFailed stays false.
    if (!structure)
        errorMessage = error;
    return structure;
}

std::unique_ptr<TreeStructure> ImportControl::importOdfText()
{
    QByteArray archive;
    if (!readBytes(archive))
        return nullptr;
    QByteArray content;
    if (!readZipMember(archive, "content.xml", content))
        return fail();
    archive.clear();
    std::unique_ptr<TreeStructure> structure = defaultWithoutRoot();
    NodeFormat *format = defaultType(*structure);
    const QString nameField = format->fields().front()->name;
    const QString textField = tr("Text");
    format->addField(textField);
    format->changeOutputLines({QLatin1String("<b>{*") + nameField + QLatin1String("*}</b>"),
                               QLatin1String("{*") + textField + QLatin1String("*}")});
    format->formatHtml = true;
    format->updateLineParsing();
    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    QXmlStreamReader reader(content);
    // The structure itself is the entry at index 0, so a heading of level 1 becomes a top node.
    // The entry at index n is the latest open heading of level n.
    std::vector<TreeNode *> ancestors{structure.get()};
    // the escaped text of each open heading or paragraph; spacing elements
    // add theirs to the innermost one
    struct Open
    {
        TreeNode *heading; // the node a heading made; none for a paragraph
        QString text;
    };
    // openDepths runs parallel to this and holds the element depth at which each entry was opened.
    // An end tag closes the innermost entry only at that same depth, so the end of a span inside a
    // paragraph closes nothing.
    std::vector<Open> open;
    int depth = 0;
    std::vector<int> openDepths;
    // the paragraphs of the latest heading, stored once it is complete
    TreeNode *textNode = nullptr;
    QStringList paragraphs;
    // Must run before textNode moves on, because it writes to the node that is current at the
    // call. The list is emptied even when there is no node to take it.
    const auto storeParagraphs = [&]() {
        if (textNode && !paragraphs.isEmpty())
            textNode->data.insert(textField, paragraphs.join(QLatin1String("<br />")));
        paragraphs.clear();
    };
    // spaces that the document asks for by count: no more in all than the
    // document has bytes, so a small file cannot ask for gigabytes
    qint64 spaceBudget = content.size();
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Counted before the namespace test, so that elements skipped by it still balance
            // their end tags.
            ++depth;
            if (reader.namespaceUri() != textNs)
                continue;
            const QStringRef tag = reader.name();
            if (tag == QLatin1String("h")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                // the outline level says what the heading is; the digits
                // that end the style name where it is missing
                QString levelText
                    = attributes.value(textNs, QLatin1String("outline-level")).toString().trimmed();
                if (levelText.isEmpty()) {
                    const QString style
                        = attributes.value(textNs, QLatin1String("style-name")).toString();
                    // Walks back over the digits at the end of the name: "Heading_20_2" stops at
                    // the last underscore and gives 2. A name without final digits gives an empty
                    // text, which fails the conversion below.
                    int digits = int(style.size());
                    while (digits > 0 && style.at(digits - 1).isDigit())
                        --digits;
                    levelText = style.mid(digits);
                }
                bool ok = false;
                const int level = levelText.toInt(&ok);
                // A heading may go at most one level deeper than the one before it. At the start
                // ancestors has one entry, so only level 1 fits; after it level 2 fits, while
                // level 3 fails the import. Passing this test also ensures that the resize only
                // shortens the path.
                if (!ok || level < 1 || level > int(ancestors.size()))
                    return fail();
                ancestors.resize(std::size_t(level));
                TreeNode *node = newNode(*structure, format);
                ancestors.back()->childList.push_back(node);
                ancestors.push_back(node);
                // The previous heading's paragraphs are complete as soon as the next heading
                // starts, so they are stored before textNode changes.
                storeParagraphs();
                textNode = node;
                open.push_back({node, QString()});
                openDepths.push_back(depth);
            } else if (tag == QLatin1String("p")) {
                open.push_back({nullptr, QString()});
                openDepths.push_back(depth);
            } else if (!open.empty()) {
                if (tag == QLatin1String("s")) {
                    bool ok = false;
                    const int count
                        = reader.attributes().value(textNs, QLatin1String("c")).toInt(&ok);
                    // A missing or unreadable count means one space. A single element gives at
                    // least 1 and at most 10000, and the budget then limits the sum over the
                    // document.
                    const int spaces = ok ? std::clamp(count, 1, 10000) : 1;
                    spaceBudget -= spaces;
                    if (spaceBudget < 0)
                        return fail();
                    open.back().text += QString(spaces, QLatin1Char(' '));
                } else if (tag == QLatin1String("tab")) {
                    open.back().text += QLatin1Char('\t');
                } else if (tag == QLatin1String("line-break")) {
                    // Added as markup, while the document's own characters are escaped before they
                    // join the same text. Escaping the whole text at the end would spoil these
                    // breaks.
                    open.back().text += QLatin1String("<br />");
                }
            }
        } else if (reader.isCharacters() && !open.empty()) {
            open.back().text += escapeHtml(reader.text().toString());
        } else if (reader.isEndElement()) {
            if (!openDepths.empty() && openDepths.back() == depth) {
                Open finishedText = std::move(open.back());
                open.pop_back();
                openDepths.pop_back();
                // A heading's text becomes its node's name. A paragraph joins those of the latest
                // heading; before the first heading there is no node for it, and it is dropped.
                if (finishedText.heading)
                    finishedText.heading->data.insert(nameField, finishedText.text);
                else if (textNode)
                    paragraphs.append(finishedText.text);
            }
            // Lowered after the comparison, so that an end tag is matched at the depth its start
            // tag had.
            --depth;
        }
    }
    if (reader.hasError())
        return fail();
    // No heading follows the last one, so its paragraphs are stored here.
    storeParagraphs();
    return finished(std::move(structure));
}

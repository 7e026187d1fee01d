/*
 * Converts documents without a window: saves one in another container, exports it or imports a
 * foreign file, returning 0 after writing and 1 after one error line on standard error. The public
 * functions wrap an unguarded worker in guardMemory, which turns running out of memory into the
 * same kind of error. A worker reads the password file first, then the input, and calls the writer
 * last, so a refused option leaves no output file behind. Exports are driven by one table that
 * pairs a name with a function and with rule bits, and the command line is checked against those
 * bits. The tree is given up unfreed only after the output has been written.
 */
#include "app/batchmode.h"

#include <cstdio>
#include <new>
#include <optional>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "app/documentopen.h"
#include "app/filecontainer.h"
#include "io/htmlexport.h"
#include "io/importcontrol.h"
#include "io/markdown.h"
#include "io/odfexport.h"
#include "io/oldquarrixexport.h"
#include "io/opml.h"
#include "io/textexport.h"
#include "io/treeexport.h"
#include "print/printdata.h"

namespace {

// Gives the free functions below a tr() whose texts share the translation context "batchmode".
class BatchText
{
    Q_DECLARE_TR_FUNCTIONS(batchmode)
};

void printLine(FILE *stream, const QString &text)
{
    // Kept in a named variable because constData() points into it until the print is done.
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stream, "%s\n", bytes.constData());
    std::fflush(stream);
}

// Gives the one password of the command line, once: a wrong one ends the open.
class OnePassword final : public PasswordSource
{
public:
    // An absent password is stored as an empty text, so m_left is what tells "none given" from a
    // real one.
    explicit OnePassword(const std::optional<QString> &password)
        : m_password(password.value_or(QString()))
        , m_left(password.has_value())
    {}
    std::optional<QString> password(const QString &) override
    {
        // A second request gets nothing, as there is nobody to ask for another password; repeating
        // the same one could not help.
        if (!m_left)
            return std::nullopt;
        m_left = false;
        return m_password;
    }
    void rejected(const QString &) override {}

private:
    QString m_password;
    bool m_left;
};

// The first line of the password file, without its line end. The text never
// appears in a message.
bool readPassword(const QString &fileName, std::optional<QString> &password)
{
    // No password file is not an error: the password stays unset, and callers that need one must
    // test for that themselves.
    if (fileName.isEmpty())
        return true;
    constexpr int maxBytes = 4096;
    const bool fromStdin = fileName == QLatin1String("-");
    const QString shownName = fromStdin ? BatchText::tr("standard input") : fileName;
    QFile file(fromStdin ? QString() : fileName);
    const bool opened
        = fromStdin ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    // The two extra bytes leave room for a carriage return and a newline after a password of the
    // full 4096 bytes, so such a line is still read up to its end.
    QByteArray line = opened ? file.readLine(maxBytes + 2) : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError) {
        printLine(stderr, BatchText::tr("quarrix: %1: could not read the password: %2")
                              .arg(shownName, file.errorString()));
        return false;
    }
    // The newline goes first, so that a carriage return before it becomes the last byte and is
    // dropped next. Files with either kind of line end then give the same password.
    const bool ended = line.endsWith('\n');
    if (ended)
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    // No newline was found and more than 4096 bytes are left, so the line may go on past what was
    // read. Using it would mean working with a password that is cut short.
    if (!ended && line.size() > maxBytes) {
        printLine(stderr, BatchText::tr("quarrix: %1: the password is longer than %2 bytes")
                              .arg(shownName)
                              .arg(maxBytes));
        return false;
    }
    // Reached for an empty file as well as for a blank first line.
    if (line.isEmpty()) {
        printLine(
            stderr,
            BatchText::tr("quarrix: %1: zero-length passwords are not permitted").arg(shownName));
        return false;
    }
    // The text is decoded before the bytes are overwritten, since it is made from them.
    password = QString::fromLocal8Bit(line);
    line.fill('\0');
    return true;
}

// Reads a document the way the windows open it; false after printing why not.
bool openInput(const QString &inPath,
               DocumentReadResult &content,
               const std::optional<QString> &password)
{
    // Without a password the source has nothing to give, and an encrypted file comes back as
    // NoPassword.
    OnePassword passwords(password);
    OpenedDocument opened = DocumentOpener::open(inPath, &passwords);
    if (opened.status == OpenedDocument::Status::CannotRead) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: could not read file: %2").arg(inPath, opened.reason));
        return false;
    }
    if (opened.status == OpenedDocument::Status::NotADocument) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: not a Quarrix file: %2").arg(inPath, opened.reason));
        return false;
    }
    if (opened.status == OpenedDocument::Status::NoPassword) {
        // With a password given, the opener's own reason is printed; without one, the message
        // names the option that supplies it.
        printLine(stderr, password ? BatchText::tr("quarrix: %1: %2").arg(inPath, opened.reason)
                                   : BatchText::tr("quarrix: %1: the file is encrypted; give its "
                                                   "password with --password-file FILE")
                                         .arg(inPath));
        return false;
    }
    content = std::move(opened.content);
    // Bad child references are only a warning: the conversion goes on with what could be read and
    // can still end with 0.
    if (!content.structure->childRefErrorNodes.empty()) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: warning: skipped bad child references in %n node(s)",
                                nullptr, int(content.structure->childRefErrorNodes.size()))
                      .arg(inPath));
    }
    return true;
}

// To be called as the last step of a successful run. In the normal build the pointer is empty
// afterwards and the tree is not destroyed, so nothing may use the structure through content any
// more. With QUARRIX_SANITIZE defined the tree is freed as usual when content goes out of scope.
void releaseForExit(DocumentReadResult &content)
{
#ifndef QUARRIX_SANITIZE
    // The process ends now; letting the system reclaim a million nodes at once
    // is far quicker than freeing them one by one.
    (void)content.structure.release();
#else
    Q_UNUSED(content)
#endif
}

// Running out of memory anywhere in a conversion ends it with its one error
// line; the output's temporary file goes away while unwinding, so nothing is
// written.
template <class Run> int guardMemory(const QString &outPath, Run run)
{
    // Only a failed allocation is caught here; other exceptions pass through. The message names
    // the output even when memory ran out while the input was being read.
    try {
        return run();
    } catch (const std::bad_alloc &) {
        printLine(stderr, BatchText::tr("quarrix: %1: could not write file: %2")
                              .arg(outPath, BatchText::tr("not enough memory")));
        return 1;
    }
}

using ExportFunction
    = bool (*)(const TreeStructure &, const ExportOptions &, const QString &, QString *);

// What each export takes, as its options page in the export dialog offers it.
enum ExportRule : unsigned {
    // Bits that a table entry combines. The first three name scopes the export refuses, while the
    // option bits name what it accepts, so an entry of 0 takes any scope but none of the extra
    // options.
    NoEntire = 1,
    NoBranches = 2,
    NoNodes = 4,
    RootOption = 8,     // root and open-only options, unless "nodes"
    RootForcedOff = 16, // otherwise the root is included
    HeaderOption = 32,
    ColumnsOption = 64,
    NavLevelsOption = 128,
    // The output path is a directory, which is made before the export function runs.
    ToDirectory = 256,
    LiveView = 512,
};

// Declared ahead because the table takes its address; the body follows the table, next to the
// template lookup it needs.
bool exportLiveLink(const TreeStructure &, const ExportOptions &, const QString &, QString *);

// Fits the subtree export to the common signature: the file is indented when the save indent is
// above 0.
bool exportSubtree(const TreeStructure &structure,
                   const ExportOptions &options,
                   const QString &out,
                   QString *error)
{
    return TreeExport::exportSubtree(structure, options, out, DocumentOpener::saveIndent() > 0,
                                     error);
}

bool exportOdfText(const TreeStructure &structure,
                   const ExportOptions &options,
                   const QString &out,
                   QString *error)
{
    // The default font can only be asked for under a QGuiApplication. With a plain
    // QCoreApplication the cast gives null and the export ends with a message.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        *error = BatchText::tr("the ODF export needs the font system, which was not started");
        return false;
    }
    return OdfExport::exportOdfText(structure, options, QGuiApplication::font(), out, error);
}
bool exportLiveSingle(const TreeStructure &, const ExportOptions &, const QString &, QString *);

// One row per export: the name as typed after --export, the function that writes it and the
// ExportRule bits that exportOptionsFor checks.
struct BatchExport
{
    const char *name;
    ExportFunction function;
    unsigned rules;
};

// Lookup, the list of valid names and the option checks all read this table, so a new export with
// the common signature needs just a row here. The order of the rows is the order in which
// exportNames() lists them.
const BatchExport batchExports[] = {
    {"html-single", &HtmlExport::exportHtmlSingle, RootOption | HeaderOption | ColumnsOption},
    {"html-nav-single", &HtmlExport::exportHtmlNavSingle,
     NoNodes | RootOption | HeaderOption | NavLevelsOption},
    {"html-pages", &HtmlExport::exportHtmlPages, NoNodes | ToDirectory},
    {"html-tables", &HtmlExport::exportHtmlTables, NoNodes | HeaderOption | ToDirectory},
    {"html-live-link", &exportLiveLink, NoBranches | NoNodes | ToDirectory | LiveView},
    {"html-live-single", &exportLiveSingle, LiveView},
    {"text-titles", &TextExport::exportTextTitles, RootOption},
    {"text-plain", &TextExport::exportTextPlain, RootOption},
    {"text-table-multi-csv", &TextExport::exportTextTableMultiCsv, NoNodes | RootOption},
    {"text-table-csv", &TextExport::exportTextTableCsv, NoEntire | RootForcedOff},
    {"text-table-tab", &TextExport::exportTextTableTab, NoEntire | RootForcedOff},
    {"old-quarrix", &OldQuarrixExport::exportOldQuarrix, 0},
    {"quarrix-subtree", &exportSubtree, NoEntire},
    {"xml-generic", &TreeExport::exportXmlGeneric, 0},
    {"odf-text", &exportOdfText, 0},
    {"bookmarks-html", &TreeExport::exportBookmarksHtml, 0},
    {"bookmarks-xbel", &TreeExport::exportBookmarksXbel, 0},
    {"opml", &Opml::exportOpml, 0},
    {"markdown", &Markdown::exportMarkdown, 0},
};

// A build that sets QUARRIX_RESOURCE_DIR passes its template folder on to the lookup; other builds
// leave the lookup to its own defaults.
QString templateDir()
{
#ifdef QUARRIX_RESOURCE_DIR
    return HtmlExport::findTemplateDir(QStringLiteral(QUARRIX_RESOURCE_DIR "/templates/exports"));
#else
    return HtmlExport::findTemplateDir();
#endif
}

// The tree is not used, as the page refers to the document by its path. That is why a missing
// relative path between the two has a message of its own; for a plain failure the text in error is
// left as the exporter set it.
bool exportLiveLink(const TreeStructure &,
                    const ExportOptions &options,
                    const QString &out,
                    QString *error)
{
    switch (HtmlExport::exportHtmlLiveLink(options, out, templateDir(), false, error)) {
    case HtmlExport::LiveLinkResult::Written:
        return true;
    case HtmlExport::LiveLinkResult::NoRelativePath:
        *error = BatchText::tr("there is no relative path from %1 to %2, which the page needs")
                     .arg(out, options.documentPath);
        return false;
    case HtmlExport::LiveLinkResult::Failed:
        break;
    }
    return false;
}

bool exportLiveSingle(const TreeStructure &structure,
                      const ExportOptions &options,
                      const QString &out,
                      QString *error)
{
    return HtmlExport::exportHtmlLiveSingle(structure, options, out, templateDir(), error);
}

// One password serves both sides: it opens an encrypted input and, with --encrypt, locks the
// output. An encrypted input saved without --encrypt is therefore written unencrypted.
int saveAsUnguarded(const QString &outPath,
                    const QString &inPath,
                    const BatchMode::Options &options)
{
    std::optional<QString> password;
    if (!readPassword(options.passwordFile, password))
        return 1;
    // Reading no password file counts as success, so this case needs its own test; otherwise the
    // password would be taken from an empty optional below.
    if (options.encrypt && !password) {
        printLine(stderr, BatchText::tr("quarrix: --encrypt needs --password-file FILE"));
        return 1;
    }
    DocumentReadResult content;
    // With no input file the default new document is written.
    if (inPath.isEmpty())
        content.structure = TreeStructure::createDefault();
    else if (!openInput(inPath, content, password))
        return 1;
    content.structure->purgeOldFieldData();
    content.extras.printSettings = PrintData::normalizedSettings(content.extras.printSettings);
    // the output is exactly what the options ask for, whatever the input was
    std::optional<QByteArray> key;
    // The key is made from UTF-8, whatever local encoding the password file was read in.
    if (options.encrypt)
        key = password->toUtf8();
    QString error;
    if (!FileContainer::save(*content.structure, content.extras, outPath,
                             DocumentOpener::saveIndent(), options.compress, key, &error)) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: could not write file: %2").arg(outPath, error));
        return 1;
    }
    releaseForExit(content);
    return 0;
}

// The stored print settings of the document, as Print to PDF uses them.
bool exportPdf(const DocumentReadResult &content,
               const ExportOptions &exportOptions,
               const QString &inPath,
               const QString &outPath,
               QString *error)
{
    // Laying out pages needs fonts, which a plain QCoreApplication does not provide.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        *error = BatchText::tr("printing needs the font system, which was not started");
        return false;
    }
    PrintData printData(content.structure.get());
    printData.setDefaultFont(QString());
    printData.readData(PrintData::settingsObject(content.extras.printSettings));
    switch (exportOptions.scope) {
    case ExportOptions::Scope::EntireTree:
        printData.printWhat = PrintData::PrintScope::EntireTree;
        break;
    case ExportOptions::Scope::SelectedBranches:
        printData.printWhat = PrintData::PrintScope::SelectBranches;
        break;
    case ExportOptions::Scope::SelectedNodes:
        printData.printWhat = PrintData::PrintScope::SelectNode;
        break;
    }
    // Both functions hold references to this call's arguments. They stay valid because writePdf
    // runs before the return; the PrintData object must not outlive this function.
    printData.selectedSpots = [&] { return exportOptions.selectedSpots; };
    printData.filePath = [&] { return inPath; };
    return printData.writePdf(outPath, error);
}

// The spots of the nodes named on the command line, in the order given;
// false after printing which id names no node.
bool selectSpots(const TreeStructure &structure,
                 const BatchMode::Options &options,
                 const QString &inPath,
                 ExportOptions &exportOptions)
{
    // An empty list of ids succeeds and selects nothing; whether that is allowed is decided later
    // from the scope. An id given twice adds its spot twice.
    for (const QString &id : options.selectIds) {
        const TreeNode *node = structure.nodeDict.value(id);
        if (!node || node->spotRefs.isEmpty()) {
            printLine(
                stderr,
                BatchText::tr("quarrix: %1: no node has the unique id \"%2\"").arg(inPath, id));
            return false;
        }
        // A cloned node has several spots, one for each place it appears in; its first one stands
        // for it here.
        exportOptions.selectedSpots.push_back(node->spotRefs.first());
    }
    return true;
}

// The scope as the word that follows --what, for use in messages.
QString scopeName(ExportOptions::Scope scope)
{
    switch (scope) {
    case ExportOptions::Scope::EntireTree:
        return QStringLiteral("entire");
    case ExportOptions::Scope::SelectedBranches:
        return QStringLiteral("branches");
    case ExportOptions::Scope::SelectedNodes:
        break;
    }
    return QStringLiteral("nodes");
}

// The export options from the command line, checked against what the export
// takes; false after printing why not.
bool exportOptionsFor(const QString &name,
                      unsigned rules,
                      const BatchMode::Options &options,
                      ExportOptions &exportOptions)
{
    // Prints the refusal and returns false, so that a check can print and leave in one statement.
    const auto refuse = [&](const QString &option) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1 is not used with --export %2").arg(option, name));
        return false;
    };
    using Scope = ExportOptions::Scope;
    // Without --what, an export that cannot take the whole tree falls back to branches, or to
    // single nodes if branches are refused too. So text-table-csv alone means branches, while
    // text-titles keeps the scope from the options.
    Scope scope = options.scope;
    if (!options.scopeGiven && (rules & NoEntire))
        scope = (rules & NoBranches) ? Scope::SelectedNodes : Scope::SelectedBranches;
    // A scope that was asked for is not replaced by another one but refused.
    if ((scope == Scope::EntireTree && (rules & NoEntire))
        || (scope == Scope::SelectedBranches && (rules & NoBranches))
        || (scope == Scope::SelectedNodes && (rules & NoNodes)))
        return refuse(QStringLiteral("--what ") + scopeName(scope));
    // Relies on selectSpots having filled the spots already. Ids given together with the whole
    // tree are not refused.
    if (scope != Scope::EntireTree && exportOptions.selectedSpots.empty()) {
        printLine(stderr, BatchText::tr("quarrix: Must select nodes prior to export: give "
                                        "--select UID[,UID...]"));
        return false;
    }
    exportOptions.scope = scope;
    // The root can be chosen only if the export offers it and the scope is not single nodes.
    const bool rootChoice = (rules & RootOption) && scope != Scope::SelectedNodes;
    if (options.includeRoot && !rootChoice)
        return refuse(QStringLiteral("--include-root"));
    // Where there is no choice, the root is included unless the rules turn it off. For text-titles
    // with --what nodes this gives true although --include-root was not given; for text-table-csv
    // it gives false.
    exportOptions.includeRoot = rootChoice ? options.includeRoot : !(rules & RootForcedOff);
    if (options.headerFooter && !(rules & HeaderOption))
        return refuse(QStringLiteral("--header-footer"));
    exportOptions.addHeader = options.headerFooter;
    if (options.columns > 0 && !(rules & ColumnsOption))
        return refuse(QStringLiteral("--columns"));
    // Zero stands for "not given" and becomes one column; the navigation levels below become 2 in
    // the same way.
    exportOptions.numColumns = options.columns > 0 ? options.columns : 1;
    if (options.navLevels > 0 && !(rules & NavLevelsOption))
        return refuse(QStringLiteral("--nav-levels"));
    exportOptions.navPaneLevels = options.navLevels > 0 ? options.navLevels : 2;
    return true;
}

int exportUnguarded(const QString &exportName,
                    const QString &outPath,
                    const QString &inPath,
                    const BatchMode::Options &options)
{
    // PDF is not in the table because it needs the stored print settings of the document, which
    // the common signature does not carry.
    const bool pdf = exportName == QLatin1String("pdf");
    const BatchExport *entry = nullptr;
    for (const BatchExport &candidate : batchExports) {
        if (exportName == QLatin1String(candidate.name))
            entry = &candidate;
    }
    // From here on entry is null exactly when the export is pdf, so it may be used only in the
    // other branch.
    if (!entry && !pdf) {
        printLine(stderr, BatchText::tr("quarrix: unknown export \"%1\"; valid exports are: %2")
                              .arg(exportName, BatchMode::exportNames().join(QLatin1String(", "))));
        return 1;
    }
    std::optional<QString> password;
    if (!readPassword(options.passwordFile, password))
        return 1;
    DocumentReadResult content;
    if (!openInput(inPath, content, password))
        return 1;
    ExportOptions exportOptions;
    // Done for both kinds of export, before their options are checked, since the check looks at
    // the spots found here.
    if (!selectSpots(*content.structure, options, inPath, exportOptions))
        return 1;
    QString error;
    bool written = false;
    if (pdf) {
        // These options have no effect on a printout, so they are refused instead of being
        // silently ignored.
        if (options.includeRoot || options.headerFooter || options.columns > 0
            || options.navLevels > 0) {
            printLine(stderr, BatchText::tr("quarrix: the print settings stored in the document "
                                            "decide the layout of --export pdf"));
            return 1;
        }
        exportOptions.scope = options.scope;
        // the printout of nothing selected is the whole tree
        written = exportPdf(content, exportOptions, inPath, outPath, &error);
    } else {
        if (!exportOptionsFor(exportName, entry->rules, options, exportOptions))
            return 1;
        // The export options hold a plain pointer to this object, so it has to live until the
        // export function returns. It also goes away with this block, before the tree it points to
        // is given up.
        PrintData printData(content.structure.get());
        printData.readData(PrintData::settingsObject(content.extras.printSettings));
        printData.filePath = [&] { return inPath; };
        exportOptions.printData = &printData;
        exportOptions.documentPath = inPath;
        // Makes missing parent directories too, and succeeds when the directory is already there.
        if ((entry->rules & ToDirectory) && !QDir().mkpath(outPath)) {
            error = BatchText::tr("could not make the directory");
        } else {
            written = entry->function(*content.structure, exportOptions, outPath, &error);
        }
    }
    // Both branches end here, with the reason in error.
    if (!written) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: could not write file: %2").arg(outPath, error));
        return 1;
    }
    releaseForExit(content);
    return 0;
}

// Follows the same steps as an export, except that the new tree is made by the importer and then
// written by the normal save.
int importUnguarded(const QString &importName,
                    const QString &outPath,
                    const QString &inPath,
                    const BatchMode::Options &options)
{
    const ImportMethodInfo *method = ImportControl::methodByBatchName(importName);
    if (!method) {
        printLine(stderr, BatchText::tr("quarrix: unknown import \"%1\"; valid imports are: %2")
                              .arg(importName, BatchMode::importNames().join(QLatin1String(", "))));
        return 1;
    }
    std::optional<QString> password;
    if (!readPassword(options.passwordFile, password))
        return 1;
    // The importer gets only a pointer to this source, which therefore has to exist while the
    // import runs.
    OnePassword passwords(password);
    ImportControl importer(inPath);
    importer.passwords = &passwords;
    DocumentReadResult content;
    content.structure = importer.runImport(method->method);
    content.extras.printSettings = PrintData::normalizedSettings(importer.oldPrintSettings);
    // Tested before the missing structure, so that a file that cannot be read is reported as such
    // and not as having an improper format.
    if (importer.readFailed) {
        printLine(
            stderr,
            BatchText::tr("quarrix: %1: could not read file: %2").arg(inPath, importer.readError));
        return 1;
    }
    if (!content.structure) {
        const QString reason
            = importer.errorMessage.isEmpty()
                  ? BatchText::tr("improper format")
                  : BatchText::tr("improper format: %1").arg(importer.errorMessage);
        printLine(stderr, BatchText::tr("quarrix: %1: %2").arg(inPath, reason));
        return 1;
    }
    QString error;
    // An import is written uncompressed and without a key, whatever the options hold; a password
    // given here serves only to read the input.
    if (!FileContainer::save(*content.structure, content.extras, outPath,
                             DocumentOpener::saveIndent(), false, std::nullopt, &error)) {
        printLine(stderr,
                  BatchText::tr("quarrix: %1: could not write file: %2").arg(outPath, error));
        return 1;
    }
    releaseForExit(content);
    return 0;
}

} // namespace

// The path is passed to the guard as well, for its error line.
int BatchMode::saveAs(const QString &outPath, const QString &inPath, const Options &options)
{
    return guardMemory(outPath, [&] { return saveAsUnguarded(outPath, inPath, options); });
}

int BatchMode::exportDocument(const QString &exportName,
                              const QString &outPath,
                              const QString &inPath,
                              const Options &options)
{
    return guardMemory(outPath,
                       [&] { return exportUnguarded(exportName, outPath, inPath, options); });
}

// PDF is added by hand because it has no row in the table; exportUnguarded treats the name
// specially too.
QStringList BatchMode::exportNames()
{
    QStringList names;
    for (const BatchExport &entry : batchExports)
        names.append(QLatin1String(entry.name));
    names.append(QStringLiteral("pdf"));
    return names;
}

int BatchMode::importDocument(const QString &importName,
                              const QString &outPath,
                              const QString &inPath,
                              const Options &options)
{
    return guardMemory(outPath,
                       [&] { return importUnguarded(importName, outPath, inPath, options); });
}

QStringList BatchMode::importNames()
{
    QStringList names;
    for (const ImportMethodInfo &info : ImportControl::methods())
        names.append(QLatin1String(info.batchName));
    return names;
}

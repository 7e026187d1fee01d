/*
 * Runs the exports of one document: finds the operation for a key, settles where to write, gathers
 * the options and hands them to a format's writer function. The selected spots and the starting
 * path for the dialogs are fixed in the constructor and shared by all exports. Apart from the two
 * live HTML ones, the exports go through a common file or directory helper that asks for a missing
 * target and ends in runWrite, which reports a failure. The live ones also need a template
 * directory, so they do these steps themselves. A false result can mean a cancelled dialog as well
 * as a failed write.
 */
#include "app/exportcontrol.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "app/waitcursor.h"
#include "dialogs/exportdialog.h"
#include "io/htmlexport.h"
#include "io/markdown.h"
#include "io/odfexport.h"
#include "io/oldquarrixexport.h"
#include "io/opml.h"
#include "io/treeexport.h"
#include "print/printcontrol.h"
#include "settings/options.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

// Copies the selection now, so selecting something else later does not change what this control
// exports. The copy holds plain pointers: the spots, like localControl, must stay alive as long as
// an export may use them. Without a selection model the list stays empty, which the export dialog
// is told about.
ExportControl::ExportControl(TreeLocalControl *localControl)
    : m_localControl(localControl)
{
    if (TreeSelection *selection = localControl->currentSelectionModel())
        m_selectedSpots = selection->selectedSpots();
    // The cast gives null both for a missing main control and for one of another class, so either
    // case falls back to the home directory.
    if (auto *main = qobject_cast<TreeMainControl *>(globalref::mainControl))
        m_defaultPath = main->defaultPathObj();
    else
        m_defaultPath = QDir::homePath();
}

bool ExportControl::interactiveExport()
{
    {
        // The inner block destroys the dialog before the export opens its own file dialog. The
        // choice outlives it because it is read back through a static function of ExportDialog.
        ExportDialog dialog(!m_selectedSpots.empty(), dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // A subtype without a table entry gives a null pointer, which must be tested before the call;
    // the result is then false without a message. The empty path makes the operation ask for its
    // target.
    const Operation run = operation(ExportDialog::choices().subtype);
    return run && (this->*run)(QString());
}

// Compares the key with each table entry in turn, exactly and with case: "htmlPages" finds
// exportHtmlPages, while "HtmlPages" finds nothing. A new export needs an entry here before the
// dialog's choice can reach it.
ExportControl::Operation ExportControl::operation(const QString &exportKey)
{
    struct Entry
    {
        const char *key;
        Operation run;
    };
    static const Entry entries[] = {
        {"htmlSingle", &ExportControl::exportHtmlSingle},
        {"htmlNavSingle", &ExportControl::exportHtmlNavSingle},
        {"htmlPages", &ExportControl::exportHtmlPages},
        {"htmlTables", &ExportControl::exportHtmlTables},
        {"htmlLiveLink", &ExportControl::exportHtmlLiveLink},
        {"htmlLiveSingle", &ExportControl::exportHtmlLiveSingle},
        {"textTitles", &ExportControl::exportTextTitles},
        {"textPlain", &ExportControl::exportTextPlain},
        {"textTableMultiCsv", &ExportControl::exportTextTableMultiCsv},
        {"textTableCsv", &ExportControl::exportTextTableCsv},
        {"textTableTab", &ExportControl::exportTextTableTab},
        {"oldQuarrix", &ExportControl::exportOldQuarrix},
        {"quarrixSubtree", &ExportControl::exportSubtree},
        {"xmlGeneric", &ExportControl::exportXmlGeneric},
        {"odfText", &ExportControl::exportOdfText},
        {"bookmarksHtml", &ExportControl::exportBookmarksHtml},
        {"bookmarksXbel", &ExportControl::exportBookmarksXbel},
        {"opml", &ExportControl::exportOpml},
        {"markdown", &ExportControl::exportMarkdown},
    };
    for (const Entry &entry : entries) {
        if (exportKey == QLatin1String(entry.key))
            return entry.run;
    }
    return nullptr;
}

// Proposes the default path with its extension exchanged for that of the export, then makes sure
// that the chosen name has some extension. An extension typed by the user is kept, even if it
// differs from the proposed one.
QString ExportControl::getFileName(const QString &dialogTitle, const QString &defaultExt) const
{
    const QString filters = globalref::fileFilter(defaultExt) + QStringLiteral(";;")
                            + globalref::fileFilter(QStringLiteral("all"));
    // The whole key selects the file filter, but only its first four characters become the
    // extension: "qrrxsave" gives "qrrx", while "html" and "csv" stay as they are.
    const QString ext = defaultExt.left(4);
    QString proposed = m_defaultPath;
    const QFileInfo defaultInfo(m_defaultPath);
    // Only an existing file has its name adapted; a directory, such as the home fallback, is
    // proposed unchanged.
    if (defaultInfo.isFile()) {
        const QString suffix = defaultInfo.suffix();
        if (suffix.isEmpty())
            proposed += QLatin1Char('.') + ext;
        else
            proposed = proposed.left(proposed.size() - suffix.size()) + ext;
    }
    QString path = QFileDialog::getSaveFileName(dialogParent(), dialogTitle, proposed, filters);
    // An empty path means cancelled and must stay empty, since callers test for that; adding an
    // extension would turn it into a file name.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ext;
    return path;
}

QString ExportControl::getDirName(const QString &dialogTitle) const
{
    const QFileInfo defaultInfo(m_defaultPath);
    // The directory dialog needs a directory to start in, so a default path that is a file is
    // replaced by the directory holding it.
    const QString start = defaultInfo.isFile() ? defaultInfo.absolutePath() : m_defaultPath;
    return QFileDialog::getExistingDirectory(dialogParent(), dialogTitle, start);
}

// Builds a fresh set on each call, so the exports call it after their target is known and get the
// choices as they stand then. The result is not self-contained: it points to the print data and
// asks the window about expansion, so use it only while the local control lives.
ExportOptions ExportControl::exportOptions() const
{
    const ExportChoices choices = ExportDialog::effectiveChoices();
    ExportOptions options;
    options.scope = choices.what;
    options.includeRoot = choices.includeRoot;
    options.openOnly = choices.openOnly;
    options.addHeader = choices.addHeader;
    options.numColumns = choices.numColumns;
    options.navPaneLevels = choices.navPaneLevels;
    options.selectedSpots = m_selectedSpots;
    TreeLocalControl *control = m_localControl;
    // Answers when the writer calls it, not when the options are built, and asks whichever window
    // is active then. Without a window each spot counts as expanded, so nothing is left out for
    // being closed. The lambda captures the control's pointer rather than this, so it does not
    // depend on the ExportControl staying alive.
    options.isExpanded = [control](const TreeSpot *spot) {
        TreeWindow *window = control->activeWindow();
        return !window || window->treeView->isSpotExpanded(const_cast<TreeSpot *>(spot));
    };
    // Without general options the offset keeps the default that ExportOptions gives it.
    if (globalref::genOptions)
        options.indentOffset = globalref::genOptions->intValue(QStringLiteral("IndentOffset"));
    // This is the address of the print control's own data, not a copy.
    options.printData = &m_localControl->printControl()->data();
    options.documentPath = documentPath();
    return options;
}

bool ExportControl::exportHtmlSingle(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export HTML"), QStringLiteral("html"),
                        &HtmlExport::exportHtmlSingle);
}

bool ExportControl::exportHtmlNavSingle(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export HTML"), QStringLiteral("html"),
                        &HtmlExport::exportHtmlNavSingle);
}

// Writes into a directory, so no extension or file filter is involved; exportToDir supplies the
// dialog title too.
bool ExportControl::exportHtmlPages(const QString &path)
{
    return exportToDir(path, &HtmlExport::exportHtmlPages);
}

bool ExportControl::exportHtmlTables(const QString &path)
{
    return exportToDir(path, &HtmlExport::exportHtmlTables);
}

// Works in up to two passes: the first refuses an absolute link, and only if no relative path
// exists is the user asked whether to write with an absolute one. The writer gets the document's
// path instead of its structure, so a document without a usable path is turned down before
// anything is written. runWrite does not fit here, as it knows only success and failure, not the
// third result.
bool ExportControl::exportHtmlLiveLink(const QString &path)
{
    const QString dirPath = path.isEmpty() ? getDirName(tr("Quarrix - Export HTML")) : path;
    if (dirPath.isEmpty())
        return false;
    const QString templates = templateDir();
    if (templates.isEmpty())
        return false;
    const ExportOptions options = exportOptions();
    if (options.documentPath.isEmpty()) {
        showWarning(HtmlExport::unsavedDocumentText());
        return false;
    }
    QString error;
    // The wait cursor lasts for one attempt only, so it is gone when the question or the warning
    // appears. Clearing the error keeps a text from the first attempt out of the second one's
    // report.
    auto write = [&](bool absolutePathAllowed) {
        const WaitCursor wait;
        error.clear();
        return HtmlExport::exportHtmlLiveLink(options, dirPath, templates, absolutePathAllowed,
                                              &error);
    };
    HtmlExport::LiveLinkResult result = write(false);
    if (result == HtmlExport::LiveLinkResult::NoRelativePath) {
        const QString question = tr("Warning - no relative path from \"%1\" to \"%2\".\n"
                                    "Continue with absolute path?")
                                     .arg(QDir::fromNativeSeparators(dirPath),
                                          QDir::fromNativeSeparators(options.documentPath));
        if (QMessageBox::warning(dialogParent(), QStringLiteral("Quarrix"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            != QMessageBox::Yes)
            return false;
        result = write(true);
    }
    // NoRelativePath is not reported here, because the user has already been asked about it; it
    // still gives false below.
    if (result == HtmlExport::LiveLinkResult::Failed)
        showWarning(tr("Error - could not write to file"), error);
    return result == HtmlExport::LiveLinkResult::Written;
}

// Cannot use exportToFile, because the Writer signature has no place for the template directory;
// the lambda passes it along instead. The target is asked for first, so cancelling there ends the
// export before any warning about templates.
bool ExportControl::exportHtmlLiveSingle(const QString &path)
{
    const QString target
        = path.isEmpty() ? getFileName(tr("Quarrix - Export HTML"), QStringLiteral("html")) : path;
    if (target.isEmpty())
        return false;
    const QString templates = templateDir();
    if (templates.isEmpty())
        return false;
    const ExportOptions options = exportOptions();
    return runWrite([&](QString *error) {
        return HtmlExport::exportHtmlLiveSingle(*m_localControl->structure(), options, target,
                                                templates, error);
    });
}

bool ExportControl::exportTextTitles(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export Text Titles"), QStringLiteral("txt"),
                        &TextExport::exportTextTitles);
}

bool ExportControl::exportTextPlain(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export Plain Text"), QStringLiteral("txt"),
                        &TextExport::exportTextPlain);
}

bool ExportControl::exportTextTableMultiCsv(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export Text Tables"), QStringLiteral("csv"),
                        &TextExport::exportTextTableMultiCsv);
}

bool ExportControl::exportTextTableCsv(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export Text Tables"), QStringLiteral("csv"),
                        &TextExport::exportTextTableCsv);
}

bool ExportControl::exportTextTableTab(const QString &path)
{
    // Proposes "txt" where the CSV exports propose "csv", though all three share one dialog title.
    return exportToFile(path, tr("Quarrix - Export Text Tables"), QStringLiteral("txt"),
                        &TextExport::exportTextTableTab);
}

namespace {

// Adapts the subtree export to the Writer signature by reading the extra pretty-print flag here;
// without general options the flag is false. Writer is a plain function pointer, so a lambda with
// captures could not take this place.
bool writeSubtree(const TreeStructure &structure,
                  const ExportOptions &options,
                  const QString &path,
                  QString *error)
{
    const bool pretty
        = globalref::genOptions && globalref::genOptions->boolValue(QStringLiteral("PrettyPrint"));
    return TreeExport::exportSubtree(structure, options, path, pretty, error);
}

// Adds the application's font, which the ODF writer needs beyond the usual Writer arguments.
bool writeOdfText(const TreeStructure &structure,
                  const ExportOptions &options,
                  const QString &path,
                  QString *error)
{
    return OdfExport::exportOdfText(structure, options, QGuiApplication::font(), path, error);
}

} // namespace

bool ExportControl::exportOldQuarrix(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export Quarrix Subtree"), QStringLiteral("qrx"),
                        &OldQuarrixExport::exportOldQuarrix);
}

bool ExportControl::exportSubtree(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export Quarrix Subtree"), QStringLiteral("qrrxsave"),
                        &writeSubtree);
}

bool ExportControl::exportXmlGeneric(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export Generic XML"), QStringLiteral("xml"),
                        &TreeExport::exportXmlGeneric);
}

bool ExportControl::exportOdfText(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export ODF Text"), QStringLiteral("odt"),
                        &writeOdfText);
}

bool ExportControl::exportBookmarksHtml(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export HTML Bookmarks"), QStringLiteral("html"),
                        &TreeExport::exportBookmarksHtml);
}

bool ExportControl::exportBookmarksXbel(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export XBEL Bookmarks"), QStringLiteral("xml"),
                        &TreeExport::exportBookmarksXbel);
}

bool ExportControl::exportOpml(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export OPML"), QStringLiteral("opml"),
                        &Opml::exportOpml);
}

bool ExportControl::exportMarkdown(const QString &path)
{
    return exportToFile(path, tr("Quarrix - Export Markdown"), QStringLiteral("markdown"),
                        &Markdown::exportMarkdown);
}

// The common path of the single-file exports. A given path is used exactly as it is, without an
// added extension, and only an empty one opens the save dialog.
bool ExportControl::exportToFile(const QString &path,
                                 const QString &dialogTitle,
                                 const QString &defaultExt,
                                 Writer writer)
{
    const QString target = path.isEmpty() ? getFileName(dialogTitle, defaultExt) : path;
    if (target.isEmpty())
        return false;
    const ExportOptions options = exportOptions();
    // Capturing by reference is fine because runWrite calls the lambda before it returns; it must
    // not be stored for later.
    return runWrite([&](QString *error) {
        return writer(*m_localControl->structure(), options, target, error);
    });
}

// The directory counterpart of exportToFile, with the same Writer type: the path argument is then
// a directory.
bool ExportControl::exportToDir(const QString &path, Writer writer)
{
    const QString dirPath = path.isEmpty() ? getDirName(tr("Quarrix - Export HTML")) : path;
    if (dirPath.isEmpty())
        return false;
    const ExportOptions options = exportOptions();
    return runWrite([&](QString *error) {
        return writer(*m_localControl->structure(), options, dirPath, error);
    });
}

bool ExportControl::runWrite(const std::function<bool(QString *)> &write) const
{
    QString error;
    bool written = false;
    {
        // The block ends the wait cursor before the warning opens, so the user does not face a
        // message box under a busy cursor.
        const WaitCursor wait;
        written = write(&error);
    }
    if (!written)
        showWarning(tr("Error - could not write to file"), error);
    return written;
}

void ExportControl::showWarning(const QString &text, const QString &detail) const
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quarrix"), text, QMessageBox::Ok,
                    dialogParent());
    // the reason the system gave, under the message the user knows
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    box.exec();
}

QString ExportControl::templateDir() const
{
    const QString preferred = TreeMainControl::preferredDir(QStringLiteral("templates"));
    // An empty preferred directory is passed on as empty; appending to it would give "/exports", a
    // path at the root of the file system.
    const QString dir = HtmlExport::findTemplateDir(
        preferred.isEmpty() ? QString() : preferred + QStringLiteral("/exports"));
    if (dir.isEmpty())
        showWarning(HtmlExport::templatesMissingText());
    return dir;
}

// An empty result tells exportHtmlLiveLink that there is no file to link to, and it then shows the
// unsaved-document warning.
QString ExportControl::documentPath() const
{
    const QString &path = m_localControl->filePath();
    // an imported file or a bare sample name is no document file a page could read
    if (m_localControl->imported || !QFileInfo(path).isAbsolute())
        return QString();
    return path;
}

// May be null when no window is active; the dialogs then open without a parent.
QWidget *ExportControl::dialogParent() const
{
    return m_localControl->activeWindow();
}

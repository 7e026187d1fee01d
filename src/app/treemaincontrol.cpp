/*
 * Runs the application above its open documents: it starts up, hands files to an instance already
 * running, and opens, imports and closes documents. Most ways of opening end in
 * createLocalControl, which wires a new document control, appends it to m_localControls and makes
 * it the active one; its signals later come back to updateLocalControlRef and
 * removeLocalControlRef. Dialogs and global commands read m_activeControl at the time they run, so
 * they follow whichever document is active. Startup order matters: options come before icons and
 * actions, and actions before the connections and dialog slots that look them up by key. Closing
 * the last document also writes the history and closes the local server.
 */
#include "app/treemaincontrol.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextEdit>

#include "app/dialogslot.h"
#include "app/documentopen.h"
#include "app/filecontainer.h"
#include "app/globalref.h"
#include "app/instancemessage.h"
#include "app/recentfiles.h"
#include "app/treelocalcontrol.h"
#include "app/waitcursor.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/colorset.h"
#include "dialogs/conditiondialog.h"
#include "dialogs/configdialog.h"
#include "dialogs/dialogparts.h"
#include "dialogs/finddialogs.h"
#include "dialogs/fontdialog.h"
#include "dialogs/optiondialog.h"
#include "dialogs/passworddialog.h"
#include "dialogs/radiochoicedialog.h"
#include "dialogs/shortcutsdialog.h"
#include "dialogs/sortdialogs.h"
#include "dialogs/templatedialog.h"
#include "dialogs/toolbardialog.h"
#include "io/importcontrol.h"
#include "model/treestructure.h"
#include "print/printcontrol.h"
#include "settings/configlocation.h"
#include "settings/editorformats.h"
#include "settings/iconset.h"
#include "settings/optiondefaults.h"
#include "settings/options.h"
#include "views/helpview.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Used for connecting and for writing when files are handed over, and again as the time the
// receiving side spends collecting one message.
constexpr int socketWaitMs = 1000;

// Passwords for opening: the one remembered for the path, else the prompt.
class OpenPasswords final : public PasswordSource
{
public:
    // The map is held by reference, so a password remembered during one open serves later ones.
    // Both the map and the source must outlive the reader or importer that is given a pointer to
    // this object.
    OpenPasswords(std::map<QString, QString> &passwords, QWidget *parent)
        : m_passwords(passwords)
        , m_parent(parent)
    {}

    // An empty optional means the user cancelled, which is different from an empty password. A
    // remembered password is returned with no prompt, so a wrong one has to be dropped through
    // rejected() before the user can be asked again.
    std::optional<QString> password(const QString &path) override
    {
        const auto remembered = m_passwords.find(path);
        if (remembered != m_passwords.end())
            return remembered->second;
        // the open runs under the wait cursor; the prompt must not
        QApplication::restoreOverrideCursor();
        // Only the file name is shown in the prompt, while the map is keyed by the full path as
        // the caller passed it.
        PasswordDialog dialog(false, QFileInfo(path).fileName(), m_parent);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // Put back before the result is looked at, so that the caller's own restoreOverrideCursor
        // has a cursor to take off after a cancel as well.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!accepted)
            return std::nullopt;
        // Stored before anyone has tried the password; if it turns out wrong, rejected() takes it
        // out again.
        if (dialog.rememberPassword())
            m_passwords[path] = dialog.password();
        return dialog.password();
    }

    // Without this the next call to password() would return the same refused password instead of
    // prompting.
    void rejected(const QString &path) override { m_passwords.erase(path); }

private:
    std::map<QString, QString> &m_passwords;
    QWidget *m_parent;
};

} // namespace

// Two early returns set m_handedOff and leave the object half built: no icons, actions, recent
// files or documents. Code that can run in that state, such as the destructor, must accept null
// members.
TreeMainControl::TreeMainControl(const QStringList &filePaths, QObject *parent)
    : QObject(parent)
{
    // Set before the other steps, so code they call can already reach this object through the
    // global pointer.
    globalref::mainControl = this;
    // Tried before this process creates a server of its own, because startServer removes whatever
    // holds the server name and would cut off the running instance.
    if (sendToRunningInstance(filePaths)) {
        m_handedOff = true;
        return;
    }
    startServer();
    readOptions();
    if (Options::startCancelled()) {
        m_handedOff = true; // nothing to show: the program ends with status 0
        return;
    }
    // Needs readOptions to have run, since the icon directories are searched for in m_configDir
    // first.
    loadIcons();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // remembers the palette as the system's and puts a dark or custom theme in use
    m_colorSet = std::make_unique<ColorSet>();
    m_recentFiles = std::make_unique<RecentFileList>();
    // Files named at the start take precedence; the last document is reopened only when none was
    // given and AutoFileOpen is on.
    QStringList paths = filePaths;
    if (paths.isEmpty() && globalref::genOptions->boolValue(QStringLiteral("AutoFileOpen"))) {
        if (const std::optional<QString> last = m_recentFiles->firstPath())
            paths.append(*last);
    }
    // a title still being typed belongs to the document before any command acts on it
    commandset::setBeforeCommand([this](QAction *) {
        // The list is walked when a command fires, not when the hook is installed, so documents
        // opened later are covered. The hook captures this, which is why the destructor removes
        // it.
        for (TreeLocalControl *control : m_localControls) {
            for (TreeWindow *window : control->windowList())
                window->endTitleEditing();
        }
    });
    m_allActions
        = commandset::createActions(commandset::Level::Global, this, globalref::keyboardOptions,
                                    globalref::genOptions, globalref::toolIcons);
    connectGlobalActions();
    // Taken before updateAppFont replaces the application font. It stays the base to return to
    // when the custom font is cleared.
    m_systemFont = QApplication::font();
    updateAppFont();
    if (globalref::genOptions->boolValue(QStringLiteral("MinToSysTray")))
        createTrayIcon();
    connect(qApp, &QApplication::focusChanged, this, &TreeMainControl::updateActionsAvail);
    // Either way the program ends up with a document: openFile makes an empty one itself when a
    // path can't be opened and nothing else is open.
    if (paths.isEmpty()) {
        createLocalControl();
    } else {
        // A new window is forced for each path; otherwise the second file would take over the
        // window of the first.
        for (const QString &path : qAsConst(paths))
            openFile(path, true);
    }
}

void TreeMainControl::connectGlobalActions()
{
    // A key with no action gives a null pointer and is skipped, so a command missing from the
    // action map costs only its connection.
    const auto on = [this](const char *key, void (TreeMainControl::*handler)()) {
        if (QAction *action = m_allActions.value(QLatin1String(key)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("FileNew", &TreeMainControl::fileNew);
    on("FileOpen", &TreeMainControl::fileOpen);
    on("FileOpenSample", &TreeMainControl::fileOpenSample);
    on("FileImport", &TreeMainControl::fileImport);
    on("FileQuit", &TreeMainControl::fileQuit);
    on("DataVisualConfig", &TreeMainControl::dataVisualConfig);
    on("ToolsGenOptions", &TreeMainControl::toolsGenOptions);
    on("ToolsShortcuts", &TreeMainControl::toolsCustomShortcuts);
    on("ToolsToolbars", &TreeMainControl::toolsCustomToolbars);
    on("ToolsFonts", &TreeMainControl::toolsCustomFonts);
    on("ToolsColors", &TreeMainControl::toolsCustomColors);
    on("FormatSelectAll", &TreeMainControl::formatSelectAll);
    on("HelpBasic", &TreeMainControl::helpViewBasic);
    on("HelpFull", &TreeMainControl::helpViewFull);
    on("HelpAbout", &TreeMainControl::helpAbout);
    // enabled only while a text editor has the focus
    if (QAction *selectAll = m_allActions.value(QStringLiteral("FormatSelectAll")))
        selectAll->setEnabled(false);
    // Comes after the actions exist, because setDialogSlot finds its action by key and does
    // nothing without one.
    setupSearchDialogs();
}

// Registers a creating function and optional steps before and after showing for each of these
// dialogs. The steps refresh type names or scopes, which may belong to another document than at
// the last showing.
void TreeMainControl::setupSearchDialogs()
{
    // Passed as a function rather than a pointer, so a dialog that stays open while the user
    // switches documents asks for the current one each time.
    const ActiveControl active = [this] { return m_activeControl; };
    const auto textDialog = [this, active](const char *key, bool isFilter) {
        // The third argument, the step before showing, is left empty here; the text is selected in
        // the fourth, after the dialog is on screen.
        setDialogSlot(
            QLatin1String(key),
            [active, isFilter] { return new FindFilterDialog(isFilter, active); }, {},
            [](QDialog *dialog) { static_cast<FindFilterDialog *>(dialog)->selectAllText(); });
    };
    textDialog("ToolsFindText", false);
    textDialog("ToolsFilterText", true);
    setDialogSlot(
        QStringLiteral("ToolsFindReplace"), [active] { return new FindReplaceDialog(active); },
        [](QDialog *dialog) { static_cast<FindReplaceDialog *>(dialog)->loadTypeNames(); });
    const auto conditionDialog = [this, active](const char *key,
                                                ConditionDialog::FindDialogType type,
                                                const QString &caption) {
        setDialogSlot(
            QLatin1String(key),
            [active, type, caption] { return new ConditionDialog(type, caption, nullptr, active); },
            [](QDialog *dialog) { static_cast<ConditionDialog *>(dialog)->loadTypeNames(); });
    };
    // The dialog gets the active document on each showing. While it stays visible,
    // updateLocalControlRef passes on later switches.
    setDialogSlot(
        QStringLiteral("DataConfigType"), [] { return new ConfigDialog; },
        [this](QDialog *dialog) {
            static_cast<ConfigDialog *>(dialog)->setRefs(m_activeControl, true);
        });
    setDialogSlot(
        QStringLiteral("DataSortNodes"), [active] { return new SortDialog(active); },
        [](QDialog *dialog) { static_cast<SortDialog *>(dialog)->updateScopes(); });
    setDialogSlot(
        QStringLiteral("DataNumbering"), [active] { return new NumberingDialog(active); },
        [](QDialog *dialog) { static_cast<NumberingDialog *>(dialog)->updateScopes(); },
        [](QDialog *dialog) {
            // nothing to number: say so and close again
            auto *numbering = static_cast<NumberingDialog *>(dialog);
            if (!numbering->checkForFields())
                numbering->close();
        });
    conditionDialog("ToolsFindCondition", ConditionDialog::FindDialogType::FindDialog,
                    tr("Conditional Find"));
    conditionDialog("ToolsFilterCondition", ConditionDialog::FindDialogType::FilterDialog,
                    tr("Conditional Filter"));
}

// The directory is fixed when the program is built. Without the macro the result is empty, which
// findResourcePaths takes as no preferred directory.
QString TreeMainControl::preferredDir(const QString &resourceName)
{
#ifdef QUARRIX_RESOURCE_DIR
    return QStringLiteral(QUARRIX_RESOURCE_DIR) + QLatin1Char('/') + resourceName;
#else
    Q_UNUSED(resourceName)
    return QString();
#endif
}

// Deletes the documents while the global option and icon pointers are still set, and clears those
// pointers before the members that own the objects are destroyed. The order keeps anything the
// documents use during their own destruction available.
TreeMainControl::~TreeMainControl()
{
    // The hook refers to m_localControls, so it has to go before the controls in that list are
    // deleted.
    if (globalref::mainControl == this)
        commandset::setBeforeCommand(nullptr);
    // The help view is created with no parent passed and isn't deleted when closed, so it has to
    // be deleted here. Deleting a null pointer does nothing if help was never shown.
    delete m_helpView;
    for (TreeLocalControl *control : m_localControls)
        delete control;
    globalref::genOptions = globalref::miscOptions = globalref::histOptions = nullptr;
    globalref::toolbarOptions = globalref::keyboardOptions = nullptr;
    globalref::toolIcons = globalref::treeIcons = nullptr;
    if (globalref::mainControl == this)
        globalref::mainControl = nullptr;
}

// Creates five option sets, gives each its defaults, and then reads the files over them, so an
// entry absent from a file keeps its default. On a cancelled start it returns before the global
// pointers are set.
void TreeMainControl::readOptions()
{
    // Has to be installed before the first Options object, whose construction may call it to
    // choose the directory.
    Options::setLocationChooser(askConfigLocation);
    // choosing the configuration directory may end the program when the user cancels
    m_options.push_back(std::make_unique<Options>(QStringLiteral("general"),
                                                  QStringLiteral("Quarrix"), QStringLiteral("3.1"),
                                                  QStringLiteral("vantor")));
    if (Options::startCancelled())
        return;
    setGenOptionDefaults(*m_options.back());
    m_options.push_back(std::make_unique<Options>(QStringLiteral("misc")));
    setMiscOptionDefaults(*m_options.back());
    m_options.push_back(std::make_unique<Options>(QStringLiteral("history")));
    setHistOptionDefaults(*m_options.back());
    m_options.push_back(std::make_unique<Options>(QStringLiteral("toolbar")));
    setToolbarOptionDefaults(*m_options.back());
    m_options.push_back(std::make_unique<Options>(QStringLiteral("keyboard")));
    setKeyboardOptionDefaults(*m_options.back());
    // The indexes follow the order of the push_back calls above: general is 0, misc 1, history 2,
    // toolbar 3 and keyboard 4. A new set belongs at the end, or these numbers must change with
    // it.
    globalref::genOptions = m_options[0].get();
    globalref::miscOptions = m_options[1].get();
    globalref::histOptions = m_options[2].get();
    globalref::toolbarOptions = m_options[3].get();
    globalref::keyboardOptions = m_options[4].get();
    // Stops at the first set that fails. If history fails, for example, general and misc keep what
    // was read, while toolbar and keyboard stay at their defaults.
    for (const auto &options : m_options) {
        if (!options->readFile()) {
            dialogparts::warnConfigNotWritten(Options::basePath(), nullptr);
            // the later sets keep their defaults and the directory is no longer searched
            Options::setBasePath(QString());
            break;
        }
    }
    // Read after the loop on purpose: it is empty after a failure, and findResourcePaths then
    // leaves the configuration directory out of its search.
    m_configDir = Options::basePath();
    EditorFormats::setFormats(globalref::genOptions->stringValue(QStringLiteral("EditDateFormat")),
                              globalref::genOptions->stringValue(QStringLiteral("EditTimeFormat")));
}

// Fills two icon dictionaries from the same resource directories. The toolbar one looks in the
// toolbar folder below each, so /x/icons gives /x/icons/toolbar. Whether that folder exists isn't
// tested here.
void TreeMainControl::loadIcons()
{
    const QStringList iconDirs = findResourcePaths(QStringLiteral("icons"));
    QStringList toolbarDirs;
    for (const QString &dir : iconDirs)
        toolbarDirs.append(QDir(dir).filePath(QStringLiteral("toolbar")));
    m_toolIcons = std::make_unique<IconDict>(
        toolbarDirs, QStringList{QString(), QStringLiteral("32x32"), QStringLiteral("16x16")});
    // The toolbar icons are loaded in full because the actions are created with them soon after.
    // For the tree icons only the default one is requested here.
    m_toolIcons->loadAllIcons();
    const QIcon logo = m_toolIcons->getIcon(QStringLiteral("treelogo"));
    // A missing logo leaves the window icon as it was. The tray icon later takes its picture from
    // this same window icon.
    if (!logo.isNull())
        QApplication::setWindowIcon(logo);
    m_treeIcons
        = std::make_unique<IconDict>(iconDirs, QStringList{QString(), QStringLiteral("tree")});
    m_treeIcons->getIcon(IconDict::defaultName());
    // The globals only borrow these objects; the unique_ptr members own them, and the destructor
    // resets the globals first.
    globalref::toolIcons = m_toolIcons.get();
    globalref::treeIcons = m_treeIcons.get();
}

// True means another instance has taken the paths and this process has nothing left to do. A
// failed connection is the normal case for a first start. An empty list is sent too, and makes the
// other side bring its window to the front.
bool TreeMainControl::sendToRunningInstance(const QStringList &paths)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(), QIODevice::WriteOnly);
    if (!socket.waitForConnected(socketWaitMs))
        return false;
    socket.write(InstanceMessage::encode(paths));
    if (!socket.waitForBytesWritten(socketWaitMs))
        return false;
    // The disconnect marks the end of the message. The receiver stops collecting once it sees the
    // connection closed, instead of using up its whole wait.
    socket.disconnectFromServer();
    return true;
}

// Makes this process the one that later starts hand their files to. A failure isn't fatal:
// m_server becomes null and the program runs on, with later starts running as separate instances.
void TreeMainControl::startServer()
{
    m_server = new QLocalServer(this);
    // only this user's own later starts may hand files over
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A process that crashed can leave its socket file behind on Unix, and listen() would then
    // fail because the name is in use. This is reached only after handing over to that name has
    // failed.
    QLocalServer::removeServer(serverName());
    if (!m_server->listen(serverName())) {
        std::printf("Warning:  Could not create local socket\n");
        std::fflush(stdout);
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TreeMainControl::getSocket);
}

// Reads one message from a later start and opens its files here. The reading happens inside the
// slot, so the user interface waits while the data comes in.
void TreeMainControl::getSocket()
{
    QLocalSocket *socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    // the sender closes after writing; collect what arrives within the wait
    while (timer.elapsed() < socketWaitMs) {
        // Reading comes before the state check so that data that arrived together with the
        // disconnect is kept; the read after the loop picks up what came in during the last wait.
        data += socket->readAll();
        if (socket->state() != QLocalSocket::ConnectedState)
            break;
        socket->waitForReadyRead(int(socketWaitMs - timer.elapsed()));
    }
    data += socket->readAll();
    socket->deleteLater();
    // Receiving no bytes at all is ignored. That is different from a message that parses to an
    // empty list, which is a start without files and raises the active window below.
    if (data.isEmpty())
        return;
    const std::optional<QStringList> paths = InstanceMessage::parse(QString::fromUtf8(data));
    if (!paths)
        return;
    if (paths->isEmpty()) {
        if (m_activeControl && m_activeControl->activeWindow())
            m_activeControl->activeWindow()->activateAndRaise();
        return;
    }
    // The active document is looked up again for each path, because opening one file changes it
    // for the next. A path that is already active only raises its window rather than being read
    // again.
    for (const QString &path : *paths) {
        if (!m_activeControl || path != m_activeControl->filePath())
            openFile(path, true);
        else if (m_activeControl->activeWindow())
            m_activeControl->activeWindow()->activateAndRaise();
    }
}

// Returns the directories that exist and hold something, in order of preference. The result may be
// empty, so callers have to handle finding no resources.
QStringList TreeMainControl::findResourcePaths(const QString &resourceName,
                                               const QString &preferredPath) const
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    // The folder beside the program's own directory comes before the one inside it: for a program
    // in /opt/q/bin, /opt/q/icons is tried before /opt/q/bin/icons.
    QStringList candidates{
        QDir::cleanPath(exeDir.filePath(QStringLiteral("..")) + QLatin1Char('/') + resourceName),
        exeDir.filePath(resourceName)};
    if (!m_configDir.isEmpty())
        candidates.prepend(QDir(m_configDir).filePath(resourceName));
    // Position 1 depends on the line above. With a configuration directory the order is
    // configuration, preferred, parent, program; without one it is parent, preferred, program.
    if (!preferredPath.isEmpty())
        candidates.insert(1, preferredPath);
    QStringList result;
    for (const QString &candidate : qAsConst(candidates)) {
        const QDir dir(candidate);
        // An empty directory is passed over so that callers don't take it for a usable one. Hidden
        // and system entries count as content.
        if (dir.exists()
            && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            result.append(dir.absolutePath());
    }
    return result;
}

// Looks for a translated file before the plain one. With language de_AT, basichelp.html is tried
// as basichelp_de_AT.html, then basichelp_de.html, then basichelp.html.
QString TreeMainControl::findResourceFile(const QString &fileName,
                                          const QString &resourceName,
                                          const QString &preferredPath) const
{
    QStringList names;
    const QString &lang = globalref::lang;
    if (!lang.isEmpty() && lang != QLatin1String("C")) {
        // The language goes before the last dot, so a name with several dots keeps its final
        // extension. A name with no dot gets it at the end.
        const int dot = fileName.lastIndexOf(QLatin1Char('.'));
        const QString base = dot < 0 ? fileName : fileName.left(dot);
        const QString ext = dot < 0 ? QString() : fileName.mid(dot);
        names << base + QLatin1Char('_') + lang + ext
              << base + QLatin1Char('_') + lang.left(2) + ext;
    }
    names << fileName;
    const QStringList dirs = findResourcePaths(resourceName, preferredPath);
    // Names are the outer loop, so a translated file in the last directory is preferred to an
    // untranslated one in the first.
    for (const QString &name : qAsConst(names)) {
        for (const QString &dir : dirs) {
            const QString path = QDir(dir).filePath(name);
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return QString();
}

// Tries the active document, then the most recent directory, then the home directory. With dirOnly
// false only the first of these gives a file path; the other two still give a directory.
QString TreeMainControl::defaultPathObj(bool dirOnly) const
{
    // a bare name (a sample or another document shown as imported) is no real file
    if (m_activeControl && !m_activeControl->filePath().isEmpty()
        && QFileInfo(m_activeControl->filePath()).isAbsolute()) {
        const QString path = m_activeControl->filePath();
        return dirOnly ? QFileInfo(path).absolutePath() : path;
    }
    if (m_recentFiles) {
        if (const std::optional<QString> dir = m_recentFiles->firstDir())
            return *dir;
    }
    return QDir::homePath();
}

// Opens a path as a document, or shows the one already open. The order is: look for it among the
// open documents, ask about unsaved changes, deal with a backup, read, and fall back to importing.
// Each step may end the call, and nothing is returned, so a caller that needs the outcome must
// look at the active document.
void TreeMainControl::openFile(const QString &path,
                               bool forceNewWindow,
                               bool checkModified,
                               bool importOnFail)
{
    // Open documents are compared by this text, so a relative name has to be made absolute first
    // to match one already open.
    const QString absPath = QFileInfo(path).absoluteFilePath();
    // If the active document itself has this path the search is skipped, and the file is read
    // again from disk below.
    bool activeHasPath = m_activeControl && m_activeControl->filePath() == absPath;
    if (!activeHasPath) {
        for (TreeLocalControl *control : m_localControls) {
            if (control->filePath() == absPath) {
                // Made active before its window is raised. The return comes before the question
                // about unsaved changes, since no document is being replaced.
                updateLocalControlRef(control);
                if (control->activeWindow())
                    control->activeWindow()->activateAndRaise();
                return;
            }
        }
    }
    // The user is asked only when the active window would be reused. A forced new window or the
    // OpenNewWindow option leaves the active document in place, and checkModified lets a caller
    // skip the question.
    if (checkModified && !forceNewWindow && m_activeControl
        && !(globalref::genOptions
             && globalref::genOptions->boolValue(QStringLiteral("OpenNewWindow")))
        && !m_activeControl->checkSaveChanges())
        return;
    // False means the opening is finished or called off. The empty document is for a start where
    // the user cancelled at the backup question and nothing else is open.
    if (!checkAutoSave(absPath, forceNewWindow)) {
        if (m_localControls.empty())
            createLocalControl();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The parent is null while no document is open, as at startup. The same source is used again
    // for the import attempts below, so it is declared outside the switch.
    OpenPasswords source(passwords, m_activeControl ? m_activeControl->activeWindow() : nullptr);
    OpenedDocument opened = DocumentOpener::open(absPath, &source);
    QApplication::restoreOverrideCursor();
    switch (opened.status) {
    case OpenedDocument::Status::Ok: {
        // The control is built from the content alone, so the flags for compression and encryption
        // are set on it afterwards from what the reader found.
        TreeLocalControl *control
            = createLocalControl(absPath, std::move(opened.content), forceNewWindow);
        control->compressed = opened.compressed;
        control->encrypted = opened.encrypted;
        m_recentFiles->addItem(absPath);
        showOpenedDocument(control);
        break;
    }
    case OpenedDocument::Status::CannotRead:
        QMessageBox::warning(
            nullptr, QStringLiteral("Quarrix"),
            tr("Error - could not read file {0}").replace(QLatin1String("{0}"), absPath));
        // A file that can't be read is dropped from the recent list, so it isn't offered again.
        m_recentFiles->removeItem(absPath);
        break;
    case OpenedDocument::Status::NotADocument: {
        // the older XML format first, without a word; then the other imports
        ImportControl importer(absPath);
        importer.passwords = &source;
        // Stays null until one of the import attempts succeeds, and the shared code after them
        // makes the document only when it is set.
        std::unique_ptr<TreeStructure> structure;
        {
            // The inner block ends the wait cursor before a dialog or a warning can open below.
            const WaitCursor wait;
            structure = importer.importOldQuarrix();
        }
        if (structure) {
            m_recentFiles->addItem(absPath);
        } else if (importOnFail) {
            // The importer already knows the path, so the user is asked for a method but not for a
            // file. This route leaves the recent list alone.
            structure = interactiveImport(importer, true);
        } else {
            QMessageBox::warning(
                nullptr, QStringLiteral("Quarrix"),
                tr("Error - invalid Quarrix file {0}").replace(QLatin1String("{0}"), absPath));
            m_recentFiles->removeItem(absPath);
        }
        if (structure) {
            DocumentReadResult content;
            content.structure = std::move(structure);
            // Print settings travel separately from the structure, in the extras of the document.
            content.extras.printSettings = importer.oldPrintSettings;
            TreeLocalControl *control
                = createLocalControl(absPath, std::move(content), forceNewWindow);
            control->expandRootNodes();
            control->imported = true;
        }
        break;
    }
    case OpenedDocument::Status::NoPassword:
        break; // the user cancelled the password prompt
    }
    // Reached after failures and a cancelled password too, so the program isn't left running
    // without a window.
    if (m_localControls.empty())
        createLocalControl();
}

// True tells openFile to go on reading the path. False tells it to stop, either because the user
// cancelled or because the restore branch has already dealt with the document.
bool TreeMainControl::checkAutoSave(const QString &path, bool forceNewWindow)
{
    // With an interval of 0 backups are switched off, and one that is lying there from before
    // isn't mentioned.
    if (!globalref::genOptions
        || globalref::genOptions->intValue(QStringLiteral("AutoSaveMinutes")) == 0)
        return true;
    const QString backup = TreeLocalControl::autoSavePath(path);
    if (!QFileInfo::exists(backup))
        return true;
    QWidget *parent = m_activeControl ? m_activeControl->activeWindow() : nullptr;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Quarrix"),
                    tr("Backup file \"{}\" exists.\nA previous session may have crashed")
                        .replace(QLatin1String("{}"), backup),
                    QMessageBox::NoButton, parent);
    QPushButton *restore = box.addButton(tr("&Restore Backup"), QMessageBox::AcceptRole);
    QPushButton *remove = box.addButton(tr("&Delete Backup"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(tr("&Cancel File Open"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    // Escape cancels the opening, so dismissing the box neither restores nor deletes the backup.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == restore) {
        // Calls back into openFile, which checks for a backup of the backup: for notes.qrrx~ it
        // looks for notes.qrrx~~ and, finding none, reads on normally.
        openFile(backup, forceNewWindow);
        // openFile returns no result, so the path of the active document shows whether the backup
        // was opened. If it wasn't, neither file has been touched.
        if (!m_activeControl || m_activeControl->filePath() != backup)
            return false;
        // The damaged or older file is removed first because QFile::rename doesn't overwrite an
        // existing one. If the removal fails, the rename isn't tried.
        if ((QFileInfo::exists(path) && !QFile::remove(path)) || !QFile::rename(backup, path)) {
            QMessageBox::warning(m_activeControl->activeWindow(), QStringLiteral("Quarrix"),
                                 tr("Error - could not rename \"{0}\" to \"{1}\"")
                                     .replace(QLatin1String("{0}"), backup)
                                     .replace(QLatin1String("{1}"), path));
            // The restored document stays open under the backup's name, since its path is changed
            // only after a successful rename.
            return false;
        }
        m_activeControl->setFilePath(path);
        m_recentFiles->removeItem(backup);
        m_recentFiles->addItem(path);
        // the password that opened the backup is the document's own
        const auto remembered = passwords.find(backup);
        if (remembered != passwords.end()) {
            passwords[path] = remembered->second;
            passwords.erase(backup);
        }
        // The document is open under its proper name by now; returning true would make the caller
        // read it a second time.
        return false;
    }
    if (box.clickedButton() == remove) {
        if (!QFile::remove(backup))
            QMessageBox::warning(
                parent, QStringLiteral("Quarrix"),
                tr("Error - could not remove backup file {}").replace(QLatin1String("{}"), backup));
        // A backup that couldn't be deleted doesn't prevent the opening. The user has been told,
        // and the file itself is read as usual.
        return true;
    }
    return false;
}

// The one place where document controls are made and connected. It takes the content by move, and
// the caller gets a pointer it doesn't own: removeLocalControlRef or the destructor deletes the
// control.
TreeLocalControl *TreeMainControl::createLocalControl(const QString &path,
                                                      DocumentReadResult content,
                                                      bool forceNewWindow)
{
    // Covers a new document taking over the window of the only open one. If the old control is
    // removed meanwhile, the list is empty for a moment, and the flag keeps removeLocalControlRef
    // from treating that as the end of the program.
    m_creatingLocalControlFlag = true;
    auto *control = new TreeLocalControl(m_allActions, path, std::move(content), m_activeControl,
                                         forceNewWindow);
    // Connected after construction, so signals sent from the constructor don't arrive here; the
    // active control is therefore set directly below.
    connect(control, &TreeLocalControl::controlActivated, this,
            &TreeMainControl::updateLocalControlRef);
    connect(control, &TreeLocalControl::controlClosed, this,
            &TreeMainControl::removeLocalControlRef);
    connect(control, &TreeLocalControl::windowMinimized, this, &TreeMainControl::trayMinimize);
    // types changed by an undo or a paste: the dialog's copy is out of date
    connect(control, &TreeLocalControl::typesChanged, this, [this, control] {
        // The dialog is reset only if it is showing this document. For another document its copy
        // of the types is still current.
        ConfigDialog *dialog = configDialog();
        if (dialog && dialog->control() == control)
            dialog->reset();
    });
    m_localControls.push_back(control);
    m_activeControl = control;
    m_creatingLocalControlFlag = false;
    // Done after the control is registered as active and the flag is down, so code reached from
    // these updates finds the finished state.
    control->updateRightViews();
    control->updateCommandsAvail();
    return control;
}

// Called when a document's window becomes active. The early return makes repeated activations
// within one document cost nothing.
void TreeMainControl::updateLocalControlRef(TreeLocalControl *control)
{
    if (control == m_activeControl)
        return;
    m_activeControl = control;
    // the type dialog follows the active document while it is shown
    if (ConfigDialog *dialog = configDialog(); dialog && dialog->isVisible())
        dialog->setRefs(control);
}

// Null both when the slot was never set up and when it has no dialog; qobject_cast passes a null
// pointer through.
ConfigDialog *TreeMainControl::configDialog() const
{
    DialogSlot *slot = dialogSlot(QStringLiteral("DataConfigType"));
    return slot ? qobject_cast<ConfigDialog *>(slot->dialog()) : nullptr;
}

// Takes a closed document out of the list, picks the next active one, and saves the session state
// if it was the last. The control remains usable until deleteLater takes effect, which is why its
// tree state and windows can still be read after the erase.
void TreeMainControl::removeLocalControlRef(TreeLocalControl *control)
{
    const auto it = std::find(m_localControls.begin(), m_localControls.end(), control);
    // A control that isn't in the list is ignored, so a second closing signal can't save the state
    // or schedule the deletion again.
    if (it == m_localControls.end())
        return;
    m_localControls.erase(it);
    if (globalref::genOptions && globalref::genOptions->boolValue(QStringLiteral("SaveTreeStates")))
        m_recentFiles->saveTreeState(control);
    // The successor is the last one in the list, the most recently created: with A, B and C open
    // and C active, closing C makes B active.
    if (m_activeControl == control)
        m_activeControl = m_localControls.empty() ? nullptr : m_localControls.back();
    // The final document is closing and none is taking its place, so what concerns the whole
    // session is saved here. The first window of the document stands for all of them.
    if (m_localControls.empty() && !m_creatingLocalControlFlag) {
        TreeWindow *window
            = control->windowList().empty() ? nullptr : control->windowList().front();
        if (globalref::genOptions
            && globalref::genOptions->boolValue(QStringLiteral("SaveWindowGeom"))) {
            if (window)
                window->saveWindowGeom();
        } else {
            // With the option off, stored geometry is reset rather than just left alone, so an
            // earlier session's values don't linger.
            TreeWindow::resetWindowGeom();
        }
        m_recentFiles->writeItems();
        if (window)
            window->saveToolbarPosition();
        if (globalref::histOptions)
            globalref::histOptions->writeFile();
        if (m_trayIcon)
            m_trayIcon->hide();
        // From here on a later start can't connect and runs as an instance of its own, instead of
        // handing its files to a program that is ending.
        if (m_server)
            m_server->close();
    }
    // The call comes from a signal of this very control, so deleting it at once would destroy an
    // object whose code is still running.
    control->deleteLater();
}

void TreeMainControl::createTrayIcon()
{
    if (m_trayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
    // The reason for the activation isn't passed on, so a single click, a double click and the
    // other kinds all toggle the windows.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this] { toggleTrayShow(); });
    m_trayIcon->show();
}

// Runs when any one window is minimized, but hides them only once all windows of all documents
// are. Until then the remaining ones stay on screen and the others stay in the task bar.
void TreeMainControl::trayMinimize()
{
    if (!m_trayIcon)
        return;
    for (TreeLocalControl *control : m_localControls) {
        for (TreeWindow *window : control->windowList()) {
            if (!window->isMinimized())
                return;
        }
    }
    for (TreeLocalControl *control : m_localControls) {
        for (TreeWindow *window : control->windowList())
            window->hide();
    }
    m_isTrayMinimized = true;
}

// One flag decides the direction for all windows together, so a mixture of shown and hidden ones
// comes out uniform.
void TreeMainControl::toggleTrayShow()
{
    for (TreeLocalControl *control : m_localControls) {
        for (TreeWindow *window : control->windowList()) {
            if (m_isTrayMinimized) {
                window->show();
                // The windows were minimized when trayMinimize hid them, so show() alone would
                // bring them back minimized.
                window->showNormal();
            } else {
                window->hide();
            }
        }
    }
    // Tests the flag before it is flipped below, so the focus is set only when the windows have
    // just come back.
    if (m_isTrayMinimized && m_activeControl && m_activeControl->activeWindow())
        m_activeControl->activeWindow()->treeView->setFocus();
    m_isTrayMinimized = !m_isTrayMinimized;
}

// Numbers run on across documents: if the first has two windows they are 1 and 2, and the next
// document starts at 3. Each control makes its own entries, as children of parent.
QList<QAction *> TreeMainControl::windowMenuEntries(QObject *parent)
{
    QList<QAction *> entries;
    int number = 1;
    for (TreeLocalControl *control : m_localControls) {
        const QList<QAction *> actions
            = control->windowActions(parent, number, control == m_activeControl);
        number += actions.size();
        entries += actions;
    }
    return entries;
}

// A saved tree state is used when the option is on and one is found. Otherwise the roots are
// expanded and the root spot is selected.
void TreeMainControl::showOpenedDocument(TreeLocalControl *control)
{
    if (globalref::genOptions && globalref::genOptions->boolValue(QStringLiteral("SaveTreeStates"))
        && m_recentFiles->retrieveTreeState(control))
        return;
    control->expandRootNodes();
    control->selectRootSpot();
}

// Reads a file that serves as a source only, such as a template, sample or manual. It isn't
// checked for a backup or added to the recent list. Null means it couldn't be read and the user
// has been told.
TreeLocalControl *TreeMainControl::openDataFile(const QString &path, bool forceNewWindow)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // No password source is given, so there is no prompt and no need to juggle the wait cursor.
    OpenedDocument opened = DocumentOpener::open(path, nullptr);
    QApplication::restoreOverrideCursor();
    if (opened.status != OpenedDocument::Status::Ok) {
        QMessageBox::warning(
            m_activeControl ? m_activeControl->activeWindow() : nullptr, QStringLiteral("Quarrix"),
            tr("Error - could not read file {0}").replace(QLatin1String("{0}"), path));
        return nullptr;
    }
    // The empty path keeps the new document from being tied to the file it was read from. Callers
    // give it a name afterwards.
    return createLocalControl(QString(), std::move(opened.content), forceNewWindow);
}

// Gives a document a name without a directory. defaultPathObj recognises such a name by its not
// being absolute and looks elsewhere for a starting directory. The path is set before the captions
// are refreshed, so that they can show it.
void TreeMainControl::showAsImported(TreeLocalControl *control,
                                     const QString &bareName,
                                     bool outputTab)
{
    control->setFilePath(bareName);
    control->updateWindowCaptions();
    control->expandRootNodes();
    control->imported = true;
    if (outputTab && control->activeWindow())
        control->activeWindow()->rightTabs->setCurrentIndex(0);
}

// With OpenNewWindow on, the active document keeps its window, so there is nothing to ask.
// Otherwise a false result means the user chose not to go on, and the caller must stop.
bool TreeMainControl::mayReplaceActive()
{
    if (globalref::genOptions && globalref::genOptions->boolValue(QStringLiteral("OpenNewWindow")))
        return true;
    return !m_activeControl || m_activeControl->checkSaveChanges();
}

void TreeMainControl::fileNew()
{
    if (!mayReplaceActive())
        return;
    const QStringList dirs
        = findResourcePaths(QStringLiteral("templates"), preferredDir(QStringLiteral("templates")));
    // No templates installed means there is nothing to choose from, so an empty document is made
    // without a dialog.
    if (dirs.isEmpty()) {
        createLocalControl();
    } else {
        TemplateFileDialog dialog(tr("New File"), tr("&Select Template"), dirs, true,
                                  m_activeControl ? m_activeControl->activeWindow() : nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const QString path = dialog.selectedPath();
        // Stays null both when the chosen entry has no file and when the template can't be read.
        // The two cases share the plain new document below.
        TreeLocalControl *control = nullptr;
        if (!path.isEmpty())
            control = openDataFile(path, false);
        if (!control)
            control = createLocalControl();
        control->setFilePath(QString());
        control->updateWindowCaptions();
        control->expandRootNodes();
    }
    // Uses the active control because the variable in the branch above is out of scope;
    // createLocalControl has made the new document the active one.
    if (m_activeControl)
        m_activeControl->selectRootSpot();
}

void TreeMainControl::fileOpen()
{
    // Asked before the file dialog appears, so a user who decides to keep the current document
    // isn't made to choose a file first.
    if (!mayReplaceActive())
        return;
    QWidget *parent = m_activeControl ? m_activeControl->activeWindow() : nullptr;
    // Qt separates file filters by two semicolons, and the first is the one selected when the
    // dialog opens.
    const QString filters = globalref::fileFilter(QStringLiteral("qrrxopen")) + QStringLiteral(";;")
                            + globalref::fileFilter(QStringLiteral("all"));
    const QString path = QFileDialog::getOpenFileName(parent, tr("Quarrix - Open File"),
                                                      defaultPathObj(true), filters);
    if (!path.isEmpty())
        openFile(path);
}

void TreeMainControl::fileOpenSample()
{
    if (!mayReplaceActive())
        return;
    const QStringList dirs
        = findResourcePaths(QStringLiteral("samples"), preferredDir(QStringLiteral("samples")));
    TemplateFileDialog dialog(tr("Open Sample File"), tr("&Select Sample"), dirs, false,
                              m_activeControl ? m_activeControl->activeWindow() : nullptr);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedPath().isEmpty())
        return;
    TreeLocalControl *control = openDataFile(dialog.selectedPath(), false);
    if (!control)
        return;
    // The sample appears under its own name but without its directory, so the installed file isn't
    // taken as the place the document lives.
    showAsImported(control, dialog.selectedName() + QStringLiteral(".qrrx"), false);
}

// Unlike fileOpen, it asks about unsaved changes only after the import has succeeded, so a
// cancelled or failed import raises no question. If the user then refuses, the imported structure
// is discarded.
void TreeMainControl::fileImport()
{
    QWidget *parent = m_activeControl ? m_activeControl->activeWindow() : nullptr;
    // Declared before the importer, which keeps a pointer to it and so must be destroyed first.
    OpenPasswords source(passwords, parent);
    ImportControl importer;
    importer.passwords = &source;
    std::unique_ptr<TreeStructure> structure = interactiveImport(importer, false);
    if (!structure || !mayReplaceActive())
        return;
    DocumentReadResult content;
    content.structure = std::move(structure);
    content.extras.printSettings = importer.oldPrintSettings;
    // interactiveImport has filled in the path by now, since this importer started without one.
    TreeLocalControl *control = createLocalControl(importer.pathObj, std::move(content), false);
    control->expandRootNodes();
    control->imported = true;
}

// Lets the user choose a method and, if the importer has no path yet, a file, then runs the
// import. Null covers cancelling as well as failure; failures of the import itself have been
// reported, so callers add no message.
std::unique_ptr<TreeStructure> TreeMainControl::interactiveImport(ImportControl &importer,
                                                                  bool addWarning)
{
    QWidget *parent = m_activeControl ? m_activeControl->activeWindow() : nullptr;
    std::vector<RadioChoiceDialog::Entry> choices;
    const char *group = nullptr;
    for (const ImportMethodInfo &info : ImportControl::methods()) {
        // A heading is added whenever the group differs from the previous row, so methods of one
        // group must stand together in the table or their heading would appear twice. The text is
        // compared, not the pointer.
        if (!group || qstrcmp(group, info.group) != 0) {
            group = info.group;
            choices.emplace_back(ImportControl::tr(group), std::nullopt);
        }
        choices.emplace_back(ImportControl::tr(info.dialogText), QVariant(int(info.method)));
    }
    RadioChoiceDialog dialog(tr("Import File"), tr("Choose Import Method"), choices, parent);
    if (addWarning)
        dialog.addLabelBox(
            tr("Invalid File"),
            tr("\"{0}\" is not a valid Quarrix file.\n\nUse an import filter?")
                .replace(QLatin1String("{0}"), QFileInfo(importer.pathObj).fileName()));
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    const auto method = ImportMethod(dialog.selectedValue().toInt());
    const ImportMethodInfo *info = nullptr;
    // Finds the table row again from the number the dialog returned, as its filter key is needed
    // for the file dialog.
    for (const ImportMethodInfo &entry : ImportControl::methods()) {
        if (entry.method == method)
            info = &entry;
    }
    if (!info)
        return nullptr;
    // Empty only when the import began from the menu. The file is asked for after the method
    // because the filter depends on it.
    if (importer.pathObj.isEmpty()) {
        const QString filters = globalref::fileFilter(QLatin1String(info->filterKey))
                                + QStringLiteral(";;")
                                + globalref::fileFilter(QStringLiteral("all"));
        const QString path = QFileDialog::getOpenFileName(parent, tr("Quarrix - Import File"),
                                                          defaultPathObj(true), filters);
        if (path.isEmpty())
            return nullptr;
        importer.pathObj = path;
    }
    std::unique_ptr<TreeStructure> structure;
    {
        const WaitCursor wait;
        structure = importer.runImport(method);
    }
    // Tested before the structure, because a file that couldn't be read also yields none and would
    // otherwise be reported as badly formatted.
    if (importer.readFailed) {
        QMessageBox::warning(
            parent, QStringLiteral("Quarrix"),
            tr("Error - could not read file {0}").replace(QLatin1String("{0}"), importer.pathObj));
        return nullptr;
    }
    if (!structure) {
        QString text
            = tr("Error - improper format in {0}").replace(QLatin1String("{0}"), importer.pathObj);
        if (!importer.errorMessage.isEmpty())
            text += QLatin1Char('\n') + importer.errorMessage;
        // Cleared once it has been copied into the text, so a further run with the same importer
        // doesn't repeat it.
        importer.errorMessage.clear();
        QMessageBox::warning(parent, QStringLiteral("Quarrix"), text);
        return nullptr;
    }
    return structure;
}

void TreeMainControl::dataVisualConfig()
{
    if (!m_activeControl)
        return;
    // Built before createLocalControl is called, since that call makes the new document the active
    // one. A new window is forced, so the document being examined stays open.
    std::unique_ptr<TreeStructure> structure
        = m_activeControl->structure()->treeFormats->visualConfigStructure(
            m_activeControl->filePath());
    DocumentReadResult content;
    content.structure = std::move(structure);
    TreeLocalControl *control = createLocalControl(QString(), std::move(content), true);
    showAsImported(control, QStringLiteral("structure.qrrx"), true);
}

// The dialog edits the options in place, so the old values needed for comparison are taken
// beforehand. Accepting without a change writes nothing and refreshes nothing.
void TreeMainControl::toolsGenOptions()
{
    Options &options = *globalref::genOptions;
    const int oldAutoSave = options.intValue(QStringLiteral("AutoSaveMinutes"));
    const QByteArray before = options.toJson();
    OptionDialog dialog(options, m_activeControl ? m_activeControl->activeWindow() : nullptr);
    dialog.setWindowTitle(tr("General Options"));
    if (dialog.exec() != QDialog::Accepted || options.toJson() == before)
        return;
    options.writeFile();
    m_recentFiles->updateOptions();
    if (options.boolValue(QStringLiteral("MinToSysTray")))
        createTrayIcon();
    else if (m_trayIcon)
        m_trayIcon->hide();
    // The timers are restarted only if the interval itself changed; changing some other option
    // doesn't put off a backup that is already due soon.
    const bool autoSaveChanged = options.intValue(QStringLiteral("AutoSaveMinutes")) != oldAutoSave;
    const int levels = options.intValue(QStringLiteral("UndoLevels"));
    for (TreeLocalControl *control : m_localControls) {
        for (TreeWindow *window : control->windowList())
            window->updateWinGenOptions();
        // Undo and redo are separate lists, and both have to be given the new limit.
        control->structure()->undoList->setNumLevels(levels);
        control->structure()->redoList->setNumLevels(levels);
        control->updateAll(false);
        if (autoSaveChanged)
            control->resetAutoSave();
    }
}

// Combines the shared actions with those of the active window, for the dialogs that customize
// them. It works on a copy, so the window's own maps aren't altered. Without a window only the
// global actions are available.
commandset::ActionMap TreeMainControl::activeWindowActions() const
{
    TreeWindow *window = m_activeControl ? m_activeControl->activeWindow() : nullptr;
    if (!window)
        return m_allActions;
    commandset::ActionMap actions = window->allActions;
    for (auto it = window->winActions.cbegin(); it != window->winActions.cend(); ++it)
        actions.insert(it.key(), it.value());
    return actions;
}

QWidget *TreeMainControl::activeWindowWidget() const
{
    return m_activeControl ? m_activeControl->activeWindow() : nullptr;
}

void TreeMainControl::toolsCustomShortcuts()
{
    CustomShortcutsDialog dialog(activeWindowActions(), activeWindowWidget());
    dialog.exec();
}

void TreeMainControl::toolsCustomToolbars()
{
    // The dialog gets a function to call instead of a reference to the windows, so changes can
    // reach the toolbars of all documents while it is still open.
    CustomToolbarDialog dialog(
        activeWindowActions(), [this] { updateToolbars(); }, activeWindowWidget());
    dialog.exec();
}

void TreeMainControl::toolsCustomFonts()
{
    CustomFontDialog dialog(m_systemFont, activeWindowWidget());
    // Connected before exec(), so the fonts can be updated while the dialog is still running.
    connect(&dialog, &CustomFontDialog::updateRequired, this, &TreeMainControl::updateCustomFonts);
    dialog.exec();
}

void TreeMainControl::toolsCustomColors()
{
    if (m_colorSet)
        m_colorSet->showDialog(activeWindowWidget());
}

void TreeMainControl::updateToolbars()
{
    for (TreeLocalControl *control : m_localControls) {
        for (TreeWindow *window : control->windowList())
            window->setupToolbars();
    }
}

// Starts from the system font each time, not from the font in use, so clearing AppFont brings the
// original font back.
void TreeMainControl::updateAppFont()
{
    QFont font = m_systemFont;
    const QString text = globalref::miscOptions
                             ? globalref::miscOptions->stringValue(QStringLiteral("AppFont"))
                             : QString();
    if (!text.isEmpty())
        font.fromString(text);
    QApplication::setFont(font);
}

void TreeMainControl::updateCustomFonts()
{
    // The application font goes first, so the windows update their own fonts with the new one
    // already in force.
    updateAppFont();
    const QString outputFont
        = globalref::miscOptions ? globalref::miscOptions->stringValue(QStringLiteral("OutputFont"))
                                 : QString();
    for (TreeLocalControl *control : m_localControls) {
        for (TreeWindow *window : control->windowList())
            window->updateFonts();
        // printing follows the output font while the document uses the default
        if (PrintControl *print = control->printControl())
            print->data().setDefaultFont(outputFont);
        // fonts change no math result
        control->updateAll(false, false);
    }
}

// Also called with a null widget when the program loses the focus. The casts then give null and
// the command is disabled.
void TreeMainControl::updateActionsAvail(QWidget *oldWidget, QWidget *newWidget)
{
    Q_UNUSED(oldWidget)
    QAction *selectAll = m_allActions.value(QStringLiteral("FormatSelectAll"));
    if (!selectAll)
        return;
    // item views are scroll areas too, but have no text to select
    const bool textEditor = qobject_cast<QLineEdit *>(newWidget)
                            || qobject_cast<QTextEdit *>(newWidget)
                            || qobject_cast<QPlainTextEdit *>(newWidget);
    selectAll->setEnabled(textEditor);
}

// Handles the same three widget types that updateActionsAvail enables the command for; the two
// lists have to be kept in step. With another widget in focus nothing happens.
void TreeMainControl::formatSelectAll()
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        line->selectAll();
    else if (auto *text = qobject_cast<QTextEdit *>(focus))
        text->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        plain->selectAll();
}

// Ties a command to a dialog through its action, replacing an earlier slot for the same key. It
// returns null, with nothing changed, when there is no such action.
DialogSlot *TreeMainControl::setDialogSlot(const QString &commandKey,
                                           std::function<QDialog *()> create,
                                           std::function<void(QDialog *)> beforeShow,
                                           std::function<void(QDialog *)> afterShow)
{
    QAction *action = m_allActions.value(commandKey);
    if (!action)
        return nullptr;
    // The old slot goes first, so one action isn't served by two of them. The map entry it leaves
    // behind is overwritten just below.
    delete dialogSlot(commandKey);
    auto *slot = new DialogSlot(action, std::move(create), std::move(beforeShow),
                                std::move(afterShow), this);
    m_dialogSlots[commandKey] = slot;
    action->setEnabled(true);
    return slot;
}

DialogSlot *TreeMainControl::dialogSlot(const QString &commandKey) const
{
    // Uses find rather than the index operator, which would add a null entry for an unknown key
    // and couldn't be used in a const method.
    const auto found = m_dialogSlots.find(commandKey);
    return found == m_dialogSlots.end() ? nullptr : found->second;
}

HelpView *TreeMainControl::helpView() const
{
    return m_helpView;
}

void TreeMainControl::helpViewBasic()
{
    // The view is built on first use and kept. Later calls only show it again, without searching
    // for the file.
    if (!m_helpView) {
        const QString path
            = findResourceFile(QStringLiteral("basichelp.html"), QStringLiteral("doc"),
                               preferredDir(QStringLiteral("doc")));
        if (path.isEmpty()) {
            QMessageBox::warning(m_activeControl ? m_activeControl->activeWindow() : nullptr,
                                 QStringLiteral("Quarrix"),
                                 tr("Error - basic help file not found"));
            return;
        }
        m_helpView = new HelpView(path, tr("Quarrix Basic Usage"), globalref::toolIcons);
        // Closing only hides the view, so m_helpView remains a valid pointer for the next call.
        m_helpView->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    m_helpView->show();
    m_helpView->raise();
}

void TreeMainControl::helpViewFull()
{
    const QString path
        = findResourceFile(QStringLiteral("documentation.qrrx"), QStringLiteral("doc"),
                           preferredDir(QStringLiteral("doc")));
    if (path.isEmpty()) {
        QMessageBox::warning(m_activeControl ? m_activeControl->activeWindow() : nullptr,
                             QStringLiteral("Quarrix"), tr("Error - documentation file not found"));
        return;
    }
    // The manual opens as an ordinary document in a window of its own, so the active document
    // isn't replaced and needs no question about saving. Each call opens another copy.
    TreeLocalControl *control = openDataFile(path, true);
    if (!control)
        return;
    showAsImported(control, QStringLiteral("documentation.qrrx"), true);
}

void TreeMainControl::helpAbout()
{
    AboutDialog dialog(QStringLiteral("Quarrix"), AboutDialog::programLines(),
                       QApplication::windowIcon(),
                       m_activeControl ? m_activeControl->activeWindow() : nullptr);
    dialog.exec();
}

// Asks each document to close its windows. There is no separate step to end the program: what
// belongs to its end happens in removeLocalControlRef when the last document goes.
void TreeMainControl::fileQuit()
{
    // a cancelled prompt keeps that document open; the others still close
    const std::vector<TreeLocalControl *> controls = m_localControls;
    // Goes through a copy because closing a document removes it from m_localControls, which would
    // upset a loop over the list itself. The pointers in the copy stay valid because removal only
    // schedules the deletion.
    for (TreeLocalControl *control : controls)
        control->closeWindows();
}

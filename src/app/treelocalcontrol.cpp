/*
 * Runs one open document, tying its tree structure to the windows that show it, the commands and
 * the saving. After an edit, updateTreeNode, updateTree and updateAll settle conditional types and
 * math fields first, then redraw the windows and may call setModified, which drives the Save
 * command, the captions and the auto-save timer. m_windows lists the windows showing the document
 * and m_ownWindows those the destructor must delete, so taking over or releasing a window changes
 * both. fileSaveAs changes the path and flags and leaves the writing to fileSave.
 */
#include "app/treelocalcontrol.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>

#include "app/documentopen.h"
#include "app/exportcontrol.h"
#include "app/filecontainer.h"
#include "app/globalref.h"
#include "app/recentfiles.h"
#include "app/treemaincontrol.h"
#include "app/waitcursor.h"
#include "dialogs/filepropertiesdialog.h"
#include "dialogs/passworddialog.h"
#include "model/conditional.h"
#include "print/printcontrol.h"
#include "settings/options.h"
#include "spell/spellcheckoperation.h"
#include "views/treefilterview.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Null when no main control is set or the object is of another type, so callers test the result
// before using it.
TreeMainControl *mainControl()
{
    return qobject_cast<TreeMainControl *>(globalref::mainControl);
}

// Gives 0 when no options are loaded, which resetAutoSave treats as auto-save turned off.
int autoSaveMinutes()
{
    return globalref::genOptions
               ? globalref::genOptions->intValue(QStringLiteral("AutoSaveMinutes"))
               : 0;
}

} // namespace

// A property added to FilePropertyValues has to be added here and in propertyValues and
// applyPropertyValues as well, or a change to it goes unseen or is lost on undo.
bool operator==(const FilePropertyValues &a, const FilePropertyValues &b)
{
    return a.compressed == b.compressed && a.encrypted == b.encrypted
           && a.spellCheckLang == b.spellCheckLang && a.mathZeroBlanks == b.mathZeroBlanks;
}

// Builds the document's parts before any window: windows are created from m_model and allActions,
// so both must be complete by then. Content without a structure gives a new default document.
TreeLocalControl::TreeLocalControl(const commandset::ActionMap &globalActions,
                                   const QString &filePath,
                                   DocumentReadResult content,
                                   TreeLocalControl *activeControl,
                                   bool forceNewWindow,
                                   QObject *parent)
    : QObject(parent)
    , allActions(globalActions)
    , m_structure(content.structure ? std::move(content.structure) : TreeStructure::createDefault())
    , m_extras(std::move(content.extras))
    , m_filePath(filePath)
{
    createDocumentActions();
    createUndoLists();
    connectEditCommands();
    if (!m_filePath.isEmpty())
        m_structure->treeFormats->fileInfoFormat()->updateFileInfo(m_filePath,
                                                                   m_structure->fileInfoNode);
    m_printControl = new PrintControl(this);
    m_model = new TreeModel(m_structure.get(), this);
    // When other trees are affected, the model's layout is refreshed before the windows redraw
    // from it.
    connect(m_model, &TreeModel::treeModified, this, [this](bool setModified, bool otherTrees) {
        if (otherTrees)
            m_model->layoutRefresh();
        updateRightViews(setModified, otherTrees);
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &TreeLocalControl::updateCommandsAvail);
    // The timer is only prepared here; resetAutoSave starts it once the document becomes modified.
    m_autoSaveTimer = new QTimer(this);
    connect(m_autoSaveTimer, &QTimer::timeout, this, &TreeLocalControl::autoSave);

    const bool newWindow
        = forceNewWindow
          || (globalref::genOptions
              && globalref::genOptions->boolValue(QStringLiteral("OpenNewWindow")));
    // With no active control there is no window to reuse or to offset from, so a new one opens at
    // offset 0. Otherwise the active control's window is reused, unless a new window is asked for
    // or that control has none.
    if (!activeControl) {
        windowNew(false, 0);
    } else if (newWindow || !activeControl->activeWindow()) {
        windowNew();
    } else {
        TreeWindow *window = activeControl->activeWindow();
        // The old control must let go first: it reports its closing while the window still shows
        // its document, and only then is the model replaced.
        activeControl->releaseWindow(window);
        takeOverWindow(window);
    }
    updateCommandsAvail();

    // This waits until a window exists to act as the message's parent. Clearing the list
    // afterwards keeps the same errors from being reported twice.
    if (!m_structure->childRefErrorNodes.empty()) {
        QMessageBox::warning(m_activeWindow, QStringLiteral("Quarrix"),
                             DocumentOpener::corruptionWarning(*m_structure));
        m_structure->childRefErrorNodes.clear();
    }
}

// Deletes the windows in the destructor body, while the structure and model they show still exist.
// Windows already destroyed elsewhere have turned into null QPointers and are skipped.
TreeLocalControl::~TreeLocalControl()
{
    m_windows.clear();
    for (const QPointer<TreeWindow> &window : m_ownWindows) {
        if (!window)
            continue;
        // Disconnecting first keeps signals sent during the window's destruction from reaching a
        // control that is itself being torn down.
        disconnect(window, nullptr, this, nullptr);
        delete window.data();
    }
}

// Merges the document's own actions into the copy of the global ones, replacing an entry with the
// same key, and connects those handled here. Windows receive the merged map, so this has to run
// before the first window is made.
void TreeLocalControl::createDocumentActions()
{
    const commandset::ActionMap documentActions
        = commandset::createActions(commandset::Level::Document, this, globalref::keyboardOptions,
                                    globalref::genOptions, globalref::toolIcons);
    for (auto it = documentActions.cbegin(); it != documentActions.cend(); ++it)
        allActions.insert(it.key(), it.value());
    auto on = [this](const char *key, auto handler) {
        connect(allActions.value(QLatin1String(key)), &QAction::triggered, this, handler);
    };
    on("FileSave", [this] { fileSave(); });
    on("FileSaveAs", [this] { fileSaveAs(); });
    on("FileExport", [this] { fileExport(); });
    on("FileProperties", [this] { fileProperties(); });
    on("FilePrintSetup", [this] { m_printControl->printSetup(); });
    on("FilePrintPreview", [this] { m_printControl->printPreview(); });
    on("FilePrint", [this] { m_printControl->filePrint(); });
    on("FilePrintPdf", [this] { m_printControl->filePrintPdf(); });
    on("ToolsSpellCheck", [this] { toolsSpellCheck(); });
    on("WinNewWindow", [this] { windowNew(); });
    allActions.value(QStringLiteral("FileSave"))->setEnabled(false);
}

// Null without an active window; the sorting and numbering commands test for that.
TreeSelection *TreeLocalControl::currentSelectionModel() const
{
    return m_activeWindow ? m_activeWindow->treeView->treeSelection() : nullptr;
}

// Refreshes a single changed node in each window. The conditional type is settled before the math
// fields, and the active window's right views are redrawn only if one of the two steps changed
// something.
void TreeLocalControl::updateTreeNode(TreeNode *node, bool setModified)
{
    const TreeFormats &formats = *m_structure->treeFormats;
    if (!formats.conditionalTypes.empty() && setConditionalType(*node, formats) && m_activeWindow)
        m_activeWindow->updateRightViews(true);
    if (!formats.mathFieldRefDict.empty() && node->updateNodeMathFields(formats)
        && m_activeWindow) {
        m_activeWindow->updateRightViews(true);
        if (globalref::genOptions && globalref::genOptions->boolValue(QStringLiteral("ShowMath")))
            m_activeWindow->refreshDataEditViews();
    }
    for (TreeWindow *window : m_windows) {
        window->updateTreeNode(node);
        if (window->treeFilterView)
            window->treeFilterView->updateItem(node);
    }
    // The parameter hides the method of the same name, so the call needs `this->`.
    if (setModified)
        this->setModified(true);
}

// Refreshes everything after a change to the tree's shape. Types come first, then math, then the
// model's layout, so the windows draw finished values.
void TreeLocalControl::updateTree(bool setModified)
{
    const WaitCursor wait;
    int typeChanges = 0;
    const TreeFormats &formats = *m_structure->treeFormats;
    if (!formats.conditionalTypes.empty())
        typeChanges = setDescendantConditionalTypes(*m_structure, formats);
    // nodes that changed type by their conditions were not noted by any edit
    if (typeChanges > 0)
        m_structure->noteAllChanged();
    updateAllMathFields();
    m_model->layoutRefresh();
    for (TreeWindow *window : m_windows) {
        window->updateTree();
        // The active window's right views are left as they are unless nodes changed type; the
        // other windows always redraw theirs.
        if (window != m_activeWindow || typeChanges > 0)
            window->updateRightViews();
        if (window->treeFilterView)
            window->treeFilterView->updateContents();
    }
    if (setModified)
        this->setModified(true);
}

void TreeLocalControl::updateRightViews(bool setModified, bool otherTrees)
{
    for (TreeWindow *window : m_windows) {
        window->updateRightViews();
        if (otherTrees && window != m_activeWindow)
            window->updateTree();
    }
    if (setModified)
        this->setModified(true);
}

// The full refresh, covering trees, filter views, right views and commands in each window. Passing
// recalcMath as false saves the math pass only when the structure has no noted changes.
void TreeLocalControl::updateAll(bool setModified, bool recalcMath)
{
    const TreeFormats &formats = *m_structure->treeFormats;
    // Type changes are noted before the math test below, so that they count there even when the
    // caller asked for no recalculation.
    if (!formats.conditionalTypes.empty()
        && setDescendantConditionalTypes(*m_structure, formats) > 0)
        m_structure->noteAllChanged();
    if (recalcMath || m_structure->hasNotedChanges())
        updateAllMathFields();
    m_model->layoutRefresh();
    for (TreeWindow *window : m_windows) {
        window->updateTree();
        if (window->treeFilterView)
            window->treeFilterView->updateContents();
        window->updateRightViews();
    }
    updateCommandsAvail();
    if (setModified)
        this->setModified(true);
}

void TreeLocalControl::updateAllMathFields()
{
    m_structure->updateChangedMathFields();
}

// Collects the clipboard and selection state, lets commandAvailability decide, and applies the
// answer to the actions. It also runs whenever the clipboard changes, possibly with no active
// window, hence the early return.
void TreeLocalControl::updateCommandsAvail()
{
    if (!m_activeWindow)
        return;
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    // Node data counts only if the JSON format is present and not empty; plain text is enough for
    // EditPaste alone.
    const bool clipNodes = clip && clip->hasFormat(QStringLiteral("application/json"))
                           && !clip->data(QStringLiteral("application/json")).isEmpty();
    const bool clipText = clip && !clip->text().isEmpty();
    const std::vector<TreeSpot *> spots
        = m_activeWindow->treeView->treeSelection()->selectedSpots();
    const CommandAvailability avail
        = commandAvailability(spots, m_structure->numChildren(), clipNodes, clipText,
                              m_activeWindow->treeFilterView != nullptr);
    // A key without an action in the map is skipped.
    for (const auto &[key, enabled] : avail) {
        if (QAction *action = allActions.value(key))
            commandset::setCommandEnabled(action, enabled);
    }
    m_activeWindow->updateCommandsAvail();
}

// Decides from its arguments alone, without touching windows or the clipboard. Moving and
// indenting need each selected spot to have the sibling in question, while the category commands
// need just one selected node with children.
CommandAvailability TreeLocalControl::commandAvailability(const std::vector<TreeSpot *> &spots,
                                                          int topNodeCount,
                                                          bool clipNodes,
                                                          bool clipText,
                                                          bool filterShown)
{
    const bool selection = !spots.empty();
    int topSelected = 0;
    bool prevRule = selection;
    bool nextRule = selection;
    bool anyParent = false;
    ChildPositions positions;
    for (const TreeSpot *spot : spots) {
        // A top-level spot is one whose parent has no parent itself, since the top nodes hang
        // below the structure's own spot.
        const bool top = spot->parentSpot && !spot->parentSpot->parentSpot;
        topSelected += top ? 1 : 0;
        prevRule = prevRule && positions.prevSiblingSpot(spot);
        nextRule = nextRule && positions.nextSiblingSpot(spot);
        anyParent = anyParent || !spot->nodeRef->childList.empty();
    }
    // A filter view turns off inserting, adding, moving and indenting, but not deleting or
    // pasting.
    const bool structural = !filterShown;
    // NodeDelete must leave at least one top-level node: with three of them, selecting two allows
    // it (2 < 3) and selecting all three does not (3 < 3). NodeUnindent is off as soon as one
    // top-level spot is selected.
    return {
        {QStringLiteral("EditPaste"), clipNodes || clipText},
        {QStringLiteral("EditPasteChild"), clipNodes},
        {QStringLiteral("EditPasteCloneChild"), clipNodes},
        {QStringLiteral("EditPasteBefore"), clipNodes && selection},
        {QStringLiteral("EditPasteAfter"), clipNodes && selection},
        {QStringLiteral("EditPasteCloneBefore"), clipNodes && selection},
        {QStringLiteral("EditPasteCloneAfter"), clipNodes && selection},
        {QStringLiteral("NodeRename"), spots.size() == 1},
        {QStringLiteral("NodeInsertBefore"), selection && structural},
        {QStringLiteral("NodeInsertAfter"), selection && structural},
        {QStringLiteral("NodeDelete"), selection && topSelected < topNodeCount},
        {QStringLiteral("NodeIndent"), prevRule && structural},
        {QStringLiteral("NodeMoveUp"), prevRule && structural},
        {QStringLiteral("NodeMoveFirst"), prevRule && structural},
        {QStringLiteral("NodeMoveDown"), nextRule && structural},
        {QStringLiteral("NodeMoveLast"), nextRule && structural},
        {QStringLiteral("NodeUnindent"), selection && topSelected == 0 && structural},
        {QStringLiteral("DataNodeType"), selection},
        {QStringLiteral("DataFlatCategory"), anyParent},
        {QStringLiteral("DataAddCategory"), anyParent},
        {QStringLiteral("DataSwapCategory"), anyParent},
        {QStringLiteral("NodeAddChild"), structural},
    };
}

void TreeLocalControl::updateWindowCaptions()
{
    for (TreeWindow *window : m_windows)
        window->setCaption(m_filePath, m_modified);
}

// Acts only when the state really changes. Further edits to a modified document therefore do not
// restart the auto-save timer, which would otherwise be pushed back for as long as the user keeps
// typing.
void TreeLocalControl::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (QAction *save = allActions.value(QStringLiteral("FileSave")))
        save->setEnabled(modified);
    updateWindowCaptions();
    resetAutoSave();
}

// The limit itself is excluded: with maxNum 5, four top nodes are expanded and five are left
// closed.
void TreeLocalControl::expandRootNodes(int maxNum)
{
    if (!m_activeWindow)
        return;
    const std::vector<TreeSpot *> top = m_structure->rootSpots();
    if (int(top.size()) >= maxNum)
        return;
    for (TreeSpot *spot : top)
        m_activeWindow->treeView->expandSpot(spot);
}

void TreeLocalControl::selectRootSpot()
{
    if (!m_activeWindow)
        return;
    const std::vector<TreeSpot *> top = m_structure->rootSpots();
    if (!top.empty())
        m_activeWindow->treeView->treeSelection()->selectSpots({top.front()});
}

// Connects a window's signals to this control. With removeOld, the six signals are first cut from
// whatever receivers they had, so a window taken from another document no longer reports to it.
void TreeLocalControl::setWindowSignals(TreeWindow *window, bool removeOld)
{
    if (removeOld) {
        disconnect(window, &TreeWindow::selectChanged, nullptr, nullptr);
        disconnect(window, &TreeWindow::nodeModified, nullptr, nullptr);
        disconnect(window, &TreeWindow::treeModified, nullptr, nullptr);
        disconnect(window, &TreeWindow::winActivated, nullptr, nullptr);
        disconnect(window, &TreeWindow::winClosing, nullptr, nullptr);
        disconnect(window, &TreeWindow::winMinimized, nullptr, nullptr);
    }
    connect(window, &TreeWindow::selectChanged, this, &TreeLocalControl::updateCommandsAvail);
    // Lambdas are used here because a direct connection to a member function cannot fill in its
    // default arguments.
    connect(window, &TreeWindow::nodeModified, this,
            [this](TreeNode *node) { updateTreeNode(node); });
    connect(window, &TreeWindow::treeModified, this, [this] { updateTree(); });
    connect(window, &TreeWindow::winActivated, this, &TreeLocalControl::setActiveWin);
    connect(window, &TreeWindow::winClosing, this, &TreeLocalControl::checkWindowClose);
    connect(window, &TreeWindow::winMinimized, this, &TreeLocalControl::windowMinimized);
    window->setExternalSignals();
}

void TreeLocalControl::setActiveWin(TreeWindow *window)
{
    m_activeWindow = window;
    emit controlActivated(this);
    updateCommandsAvail();
}

// Answers a window's wish to close through its allowCloseFlag. A window that is not the last may
// go without a question; the last one closes the document, so unsaved changes are asked about
// first.
void TreeLocalControl::checkWindowClose(TreeWindow *window)
{
    const auto it = std::find(m_windows.begin(), m_windows.end(), window);
    if (m_windows.size() > 1) {
        window->allowCloseFlag = true;
        if (it != m_windows.end())
            m_windows.erase(it);
        // The last remaining window takes over as active, so m_activeWindow never points to the
        // one being closed.
        if (m_activeWindow == window || !m_activeWindow)
            m_activeWindow = m_windows.back();
        return;
    }
    window->allowCloseFlag = checkSaveChanges();
    if (!window->allowCloseFlag)
        return;
    // the main control still reads the closing window's geometry
    emit controlClosed(this);
    // The window stays in m_ownWindows, so the destructor still deletes it if nothing else has.
    m_windows.clear();
    m_activeWindow = nullptr;
}

// Returns true if closing may go on. No question is asked while another window still shows the
// document, since nothing would be lost.
bool TreeLocalControl::checkSaveChanges()
{
    if (!m_modified || m_windows.size() > 1)
        return true;
    const QString text = m_filePath.isEmpty()
                             ? tr("Save changes?")
                             : tr("Save changes to {}?").replace(QLatin1String("{}"), m_filePath);
    const QMessageBox::StandardButton answer = QMessageBox::information(
        m_activeWindow, QStringLiteral("Quarrix"), text,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) {
        // a cancelled or failed save keeps the document, and whatever asked waits
        fileSave();
        return !m_modified;
    }
    // Cancelling and dismissing the box both stop the close.
    if (answer != QMessageBox::Discard)
        return false;
    // The user gave up the changes, so the backup that holds them goes too.
    deleteAutoSaveFile();
    return true;
}

void TreeLocalControl::closeWindows()
{
    // Iterates over a copy, because closing a window makes checkWindowClose remove it from
    // m_windows.
    const std::vector<TreeWindow *> windows = m_windows;
    for (TreeWindow *window : windows)
        window->close();
}

// Opens another window on the same model, so that all windows show one shared document.
void TreeLocalControl::windowNew(bool, int offset)
{
    auto *window = new TreeWindow(m_model, allActions);
    setWindowSignals(window);
    m_windows.push_back(window);
    m_ownWindows.emplace_back(window);
    updateWindowCaptions();
    // The current window's geometry is saved first, so that the restore below works from its
    // latest position and size.
    if (TreeMainControl *control = mainControl()) {
        TreeLocalControl *active = control->activeControl();
        if (active && active->activeWindow())
            active->activeWindow()->saveWindowGeom();
    }
    window->restoreWindowGeom(offset);
    // The new window must be active before the next two calls, which expand and select in
    // m_activeWindow.
    m_activeWindow = window;
    expandRootNodes();
    selectRootSpot();
    window->show();
    window->updateRightViews();
}

// Turns a window released by another control into one of this document's. The model is swapped
// before the signals are connected, so updates caused by the swap do not arrive here as edits.
void TreeLocalControl::takeOverWindow(TreeWindow *window)
{
    window->resetTreeModel(m_model);
    setWindowSignals(window, true);
    window->updateActions(allActions);
    m_windows.push_back(window);
    m_ownWindows.emplace_back(window);
    m_activeWindow = window;
    updateWindowCaptions();
    expandRootNodes();
    selectRootSpot();
    window->updateRightViews();
}

// Gives up a window without deleting it. A window that is not in m_windows is ignored.
void TreeLocalControl::releaseWindow(TreeWindow *window)
{
    const auto it = std::find(m_windows.begin(), m_windows.end(), window);
    if (it == m_windows.end())
        return;
    // the closing is reported while the window still shows this document,
    // so that its tree state can be recorded
    if (m_windows.size() == 1)
        emit controlClosed(this);
    m_windows.erase(it);
    // Dropping it from m_ownWindows as well keeps this control's destructor from deleting a window
    // that now belongs to another document.
    m_ownWindows.erase(std::remove(m_ownWindows.begin(), m_ownWindows.end(), window),
                       m_ownWindows.end());
    disconnect(window, nullptr, this, nullptr);
    if (m_activeWindow == window)
        m_activeWindow = m_windows.empty() ? nullptr : m_windows.back();
}

// Shortens a path for the window menu to at most 30 characters. The last 27 are kept and cut back
// to the first slash among them: "/home/user/documents/garden/plans.qrrx" has 38 characters, its
// tail is "documents/garden/plans.qrrx", and the result is ".../garden/plans.qrrx". A tail without
// a slash is kept whole.
QString TreeLocalControl::shortWindowPath(const QString &path)
{
    if (path.size() <= 30)
        return path;
    QString tail = path.right(27);
    const int separator = tail.indexOf(QLatin1Char('/'));
    if (separator >= 0)
        tail = tail.mid(separator);
    return QStringLiteral("...") + tail;
}

// Makes one menu entry for each window, numbered upwards from startNum with the ampersand marking
// the number as shortcut. Since startNum is a copy, the caller must work out where the next
// document's numbers begin.
QList<QAction *> TreeLocalControl::windowActions(QObject *parent, int startNum, bool active)
{
    QList<QAction *> actions;
    for (TreeWindow *window : m_windows) {
        const QString path = m_filePath.isEmpty() ? tr("Untitled") : m_filePath;
        auto *action = new QAction(QLatin1Char('&') + QString::number(startNum++) + QLatin1Char(' ')
                                       + shortWindowPath(path),
                                   parent);
        action->setStatusTip(path);
        action->setCheckable(true);
        action->setChecked(active && window == m_activeWindow);
        // With the window as context object, the connection ends when the window is destroyed.
        connect(action, &QAction::triggered, window, [window] { window->activateAndRaise(); });
        actions.append(action);
    }
    return actions;
}

// Writes the document, or with backupFile its auto-save copy. A document with no path of its own
// goes through fileSaveAs, while a backup of it is refused, so the timer never opens a file
// dialog.
bool TreeLocalControl::fileSave(bool backupFile)
{
    if (m_filePath.isEmpty() || imported) {
        if (backupFile)
            return false;
        fileSaveAs();
        return !m_modified;
    }
    std::optional<QByteArray> key;
    if (encrypted) {
        const std::optional<QString> password = savePassword();
        if (!password)
            return false; // a cancelled prompt abandons the save silently
        key = password->toUtf8();
    }
    const WaitCursor wait;
    const QString target = backupFile ? autoSavePath(m_filePath) : m_filePath;
    // Old field data is purged only for a real save; a backup leaves the open document's data
    // alone.
    if (!backupFile)
        m_structure->purgeOldFieldData();
    const bool pretty
        = globalref::genOptions && globalref::genOptions->boolValue(QStringLiteral("PrettyPrint"));
    // The print control holds the current settings, so they are copied into the extras just before
    // writing.
    m_extras.printSettings = PrintData::settingsList(m_printControl->data().fileData());
    QString error;
    if (!FileContainer::save(*m_structure, m_extras, target, pretty ? 3 : 0, compressed, key,
                             &error)) {
        // The wait cursor is lifted while the message is open, then set again so that the cursor
        // stack is as `wait` left it.
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(
            m_activeWindow, QStringLiteral("Quarrix"),
            tr("Error - could not write to {}").replace(QLatin1String("{}"), target));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    }
    // A backup stops here: the document stays modified and its undo lists and file information are
    // untouched.
    if (backupFile)
        return true;
    m_structure->treeFormats->fileInfoFormat()->updateFileInfo(m_filePath,
                                                               m_structure->fileInfoNode);
    // Once the file matches the current state, the states kept for undo and redo differ from it,
    // so they are marked before the flag is cleared.
    m_structure->undoList->markAllModified();
    m_structure->redoList->markAllModified();
    // If the document was modified, this also stops the auto-save timer and removes the backup
    // through resetAutoSave.
    setModified(false);
    imported = false;
    showStatus(tr("File saved"), 3000);
    return true;
}

// Returns the password remembered for this path or asks for one; no value means the prompt was
// cancelled. Because passwords are kept by path, saving under a new name looks for an entry of its
// own.
std::optional<QString> TreeLocalControl::savePassword()
{
    TreeMainControl *control = mainControl();
    if (control) {
        const auto remembered = control->passwords.find(m_filePath);
        if (remembered != control->passwords.end())
            return remembered->second;
    }
    PasswordDialog dialog(true, QFileInfo(m_filePath).fileName(), m_activeWindow);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    if (control && dialog.rememberPassword())
        control->passwords[m_filePath] = dialog.password();
    return dialog.password();
}

// Sets the new path and flags first, lets fileSave write, and puts the old values back if the
// dialog is cancelled or the save fails.
void TreeLocalControl::fileSaveAs()
{
    const QString oldPath = m_filePath;
    const bool oldModified = m_modified;
    const bool oldImported = imported;
    const bool oldCompressed = compressed;
    const bool oldEncrypted = encrypted;
    // Forcing the modified state makes its clearing by fileSave a reliable sign of success.
    // Clearing `imported` as well stops fileSave from calling straight back into this method.
    setModified(true);
    imported = false;

    const QString saveFilter = globalref::fileFilter(QStringLiteral("qrrxsave"));
    const QString gzFilter = globalref::fileFilter(QStringLiteral("qrrxgz"));
    const QString encFilter = globalref::fileFilter(QStringLiteral("qrrxenc"));
    QString startPath = mainControl() ? mainControl()->defaultPathObj() : QDir::homePath();
    // a document with a bare name (a sample, an import) suggests it in the default directory
    if (!oldPath.isEmpty() && QFileInfo(oldPath).isRelative())
        startPath = QDir(mainControl() ? mainControl()->defaultPathObj(true) : QDir::homePath())
                        .filePath(oldPath);
    const QFileInfo startInfo(startPath);
    // An existing file's name is offered with the program's own ending, so "garden.html" suggests
    // "garden.qrrx".
    if (startInfo.isFile())
        startPath = QDir(startInfo.path())
                        .filePath(startInfo.completeBaseName() + QStringLiteral(".qrrx"));
    QString selectedFilter = saveFilter;
    QString path = QFileDialog::getSaveFileName(
        m_activeWindow, tr("Quarrix - Save As"), startPath,
        QStringList{saveFilter, gzFilter, encFilter}.join(QStringLiteral(";;")), &selectedFilter);
    if (!path.isEmpty()) {
        // The ending is added only when there is none: "plan" becomes "plan.qrrx", while
        // "plan.txt" stays as typed.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".qrrx");
        m_filePath = path;
        // The plain filter leaves both flags alone, so a compressed document stays compressed.
        // Each of the other two filters sets its own flag and clears the other.
        if (selectedFilter != saveFilter) {
            compressed = selectedFilter == gzFilter;
            encrypted = selectedFilter == encFilter;
        }
        fileSave();
        if (!m_modified) {
            // the changes a backup of the old name kept are now in the new file
            if (!oldPath.isEmpty() && oldPath != m_filePath && oldModified && !oldImported) {
                // deleteAutoSaveFile works on m_filePath, so the old path is put in place for the
                // call and the new one restored after it.
                const QString newPath = m_filePath;
                m_filePath = oldPath;
                deleteAutoSaveFile();
                m_filePath = newPath;
            }
            updateWindowCaptions();
            if (TreeMainControl *control = mainControl(); control && control->recentFiles())
                control->recentFiles()->addItem(m_filePath);
            return;
        }
    }
    // The path and flags are restored before setModified, which may reach deleteAutoSaveFile, and
    // that looks at both m_filePath and `imported`.
    m_filePath = oldPath;
    imported = oldImported;
    compressed = oldCompressed;
    encrypted = oldEncrypted;
    setModified(oldModified);
    updateWindowCaptions();
}

void TreeLocalControl::showStatus(const QString &text, int timeoutMs)
{
    if (m_activeWindow)
        m_activeWindow->statusBar()->showMessage(text, timeoutMs);
}

void TreeLocalControl::setFilePath(const QString &path)
{
    m_filePath = path;
    m_structure->treeFormats->fileInfoFormat()->updateFileInfo(m_filePath,
                                                               m_structure->fileInfoNode);
    updateWindowCaptions();
}

FilePropertyValues TreeLocalControl::propertyValues() const
{
    FilePropertyValues values;
    values.compressed = compressed;
    values.encrypted = encrypted;
    values.spellCheckLang = m_extras.spellCheckLang;
    values.mathZeroBlanks = m_structure->mathZeroBlanks;
    return values;
}

// Records the change for undo, then applies it. The recording comes first, while propertyValues
// still returns the old settings.
void TreeLocalControl::setPropertyValues(const FilePropertyValues &values)
{
    // one undo step brings all four back together
    ParamUndo::record(undoList(), {{QStringLiteral("properties"),
                                    [this] { return QVariant::fromValue(propertyValues()); },
                                    // undo and redo refresh everything afterwards
                                    [this](const QVariant &value) {
                                        applyPropertyValues(value.value<FilePropertyValues>());
                                    }}});
    applyPropertyValues(values);
}

// Only stores the values; refreshing the views is left to the caller.
void TreeLocalControl::applyPropertyValues(const FilePropertyValues &values)
{
    compressed = values.compressed;
    encrypted = values.encrypted;
    m_extras.spellCheckLang = values.spellCheckLang;
    m_structure->mathZeroBlanks = values.mathZeroBlanks;
}

void TreeLocalControl::fileExport()
{
    ExportControl exporter(this);
    exporter.interactiveExport();
}

void TreeLocalControl::fileProperties()
{
    // Noted before the dialog runs, to tell afterwards whether math fields must be worked out
    // again.
    const bool zeroBlanks = m_structure->mathZeroBlanks;
    FilePropertiesDialog dialog(this, m_activeWindow);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setModified(true);
    // The other properties change nothing shown in the views. The document is already marked
    // modified, hence the false.
    if (m_structure->mathZeroBlanks != zeroBlanks)
        updateAll(false);
}

void TreeLocalControl::autoSave()
{
    // A password prompt or error box opened by fileSave runs its own event loop, in which the
    // timer can fire again; m_autoSaving turns that second call away.
    if (m_filePath.isEmpty() || imported || m_autoSaving)
        return;
    m_autoSaving = true;
    fileSave(true);
    m_autoSaving = false;
}

// Restarts the interval, so a setting of 5 minutes gives 300000 ms. When auto-save is off or the
// document has no unsaved changes, the backup has no further use and is deleted.
void TreeLocalControl::resetAutoSave()
{
    m_autoSaveTimer->stop();
    const int minutes = autoSaveMinutes();
    if (minutes > 0 && m_modified)
        m_autoSaveTimer->start(minutes * 60000);
    else
        deleteAutoSaveFile();
}

void TreeLocalControl::deleteAutoSaveFile()
{
    // an imported document never wrote a backup, so one beside its name is not its own
    if (m_filePath.isEmpty() || imported)
        return;
    const QString backup = autoSavePath(m_filePath);
    // A backup that does not exist counts as success, so the warning appears only when an existing
    // file could not be removed.
    if (!QFileInfo::exists(backup) || QFile::remove(backup))
        return;
    QMessageBox::warning(
        m_activeWindow, QStringLiteral("Quarrix"),
        tr("Error - could not delete backup file {}").replace(QLatin1String("{}"), backup));
}

void TreeLocalControl::toolsSpellCheck()
{
    // The operation may come back null, in which case no check is run.
    if (const std::unique_ptr<SpellCheckOperation> operation = SpellCheckOperation::create(*this))
        operation->spellCheck();
}

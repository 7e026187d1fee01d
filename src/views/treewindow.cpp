/*
 * Builds a document window and keeps its views in step with the tree selection. The tree sits on
 * the left, where a filter list can cover it, and three tabs on the right each hold a parent and a
 * child pane for output, editing and titles. Selection changes and tab switches lead to
 * updateRightViews(), which refreshes just the tab in front. Commands come from two maps, those
 * passed in and the window's own, which feed the menus, toolbars and execShortcut(). Geometry,
 * splitter shares and toolbar places are stored in the global options. A new model brings a new
 * selection object, so selection connections must be made again after resetTreeModel().
 */
#include "views/treewindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>

#include "app/globalref.h"
#include "app/recentfiles.h"
#include "app/treemaincontrol.h"
#include "model/treenode.h"
#include "settings/iconset.h"
#include "settings/options.h"
#include "views/breadcrumbview.h"
#include "views/dataeditview.h"
#include "views/outputview.h"
#include "views/titlelistview.h"
#include "views/treefilterview.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"

namespace {

// Null when no control is set or the object is of another type, so callers test the result.
TreeMainControl *mainControl()
{
    return qobject_cast<TreeMainControl *>(globalref::mainControl);
}

// Falls back to 0 when the history options are not loaded.
int histValue(const char *key)
{
    return globalref::histOptions ? globalref::histOptions->intValue(QLatin1String(key)) : 0;
}

bool genValue(const char *key)
{
    return globalref::genOptions && globalref::genOptions->boolValue(QLatin1String(key));
}

// Starts from the default font of a text document, which stays in force when no font is stored
// under the key.
QFont optionFont(const char *key)
{
    QFont font = QTextDocument().defaultFont();
    const QString text = globalref::miscOptions
                             ? globalref::miscOptions->stringValue(QLatin1String(key))
                             : QString();
    if (!text.isEmpty())
        font.fromString(text);
    return font;
}

// Must stay in the order of splitters(), since saving and restoring pair the two by index.
const char *const splitKeys[] = {"CrumbSplitPercent", "TreeSplitPercent", "OutputSplitPercent",
                                 "EditorSplitPercent", "TitleSplitPercent"};

// isVisible() is also false when a parent is hidden, as on a tab that is not in front. The size
// test leaves out a pane squeezed to nothing.
bool isShown(QWidget *view)
{
    return view && view->isVisible() && view->width() > 0 && view->height() > 0;
}

} // namespace

TreeWindow::TreeWindow(TreeModel *model, const commandset::ActionMap &allActions, QWidget *parent)
    : QMainWindow(parent)
    , allActions(allActions)
{
    // An accepted close deletes the window, so pointers to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setStatusBar(new QStatusBar(this));
    setCaption(QString(), false);
    // The window's actions must exist before buildMenus() and setupToolbars() look them up.
    setupActions();

    breadcrumbSplitter = new QSplitter(Qt::Vertical, this);
    setCentralWidget(breadcrumbSplitter);
    treeSplitter = new QSplitter(Qt::Horizontal);
    treeStack = new QStackedWidget;
    treeView = new TreeView(model, this->allActions);
    treeStack->addWidget(treeView);
    breadcrumbView = new BreadcrumbView(treeView);
    breadcrumbSplitter->addWidget(breadcrumbView);
    breadcrumbSplitter->addWidget(treeSplitter);
    breadcrumbView->setVisible(genValue("InitShowBreadcrumb"));
    treeSplitter->addWidget(treeStack);

    rightTabs = new QTabWidget;
    rightTabs->setTabPosition(QTabWidget::South);
    // Keeps clicks on the tabs from taking the keyboard focus away from the view in use.
    rightTabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    treeSplitter->addWidget(rightTabs);

    outputSplitter = new QSplitter(Qt::Vertical);
    editorSplitter = new QSplitter(Qt::Vertical);
    titleSplitter = new QSplitter(Qt::Vertical);
    // Index 0 is the parent pane and index 1 the child pane in each of the three arrays.
    for (int i = 0; i < 2; ++i) {
        const bool isChild = i == 1;
        outputViews[i] = new OutputView(treeView, isChild);
        outputSplitter->addWidget(outputViews[i]);
        editorViews[i] = new DataEditView(treeView, this->allActions, isChild);
        editorSplitter->addWidget(editorViews[i]);
        titleViews[i] = new TitleListView(treeView, isChild);
        titleSplitter->addWidget(titleViews[i]);
    }
    rightTabs->addTab(outputSplitter, tr("Data Output"));
    rightTabs->addTab(editorSplitter, tr("Data Edit"));
    rightTabs->addTab(titleSplitter, tr("Title List"));

    buildMenus();
    setupToolbars();
    // Runs after the toolbars are made, because restoreState() finds them by object name.
    restoreToolbarPosition();

    connect(treeView, &TreeView::shortcutEntered, this, &TreeWindow::execShortcut);
    for (int i = 0; i < 2; ++i) {
        connect(editorViews[i], &DataEditView::shortcutEntered, this, &TreeWindow::execShortcut);
        connect(titleViews[i], &TitleListView::shortcutEntered, this, &TreeWindow::execShortcut);
        // Qt sends an empty link when the pointer leaves one, which clears the message again.
        connect(outputViews[i], QOverload<const QUrl &>::of(&QTextBrowser::highlighted), this,
                [this](const QUrl &link) { statusBar()->showMessage(link.toString()); });
        connect(editorViews[i], &DataEditView::focusOtherView, this, &TreeWindow::focusNextView);
        DataEditView *other = editorViews[1 - i];
        // the other view only records the mode: passing it on as a signal
        // would send it back and forth for ever
        connect(editorViews[i], &DataEditView::inLinkSelectMode, other,
                &DataEditView::updateInLinkSelectMode);
        // While an editor picks an internal link, the tree stops selecting on clicks and hands the
        // clicked node to both editors instead.
        connect(editorViews[i], &DataEditView::inLinkSelectMode, treeView,
                &TreeView::toggleNoMouseSelectMode);
        connect(treeView, &TreeView::skippedMouseSelect, editorViews[i],
                &DataEditView::internalLinkSelected);
        connect(editorViews[i], &DataEditView::hoverFocusActive, other,
                [other] { other->setCurrentItem(nullptr); });
    }
    connect(rightTabs, &QTabWidget::currentChanged, this, [this] { updateRightViews(); });
    connectSelection();
    updateFonts();
}

TreeWindow::~TreeWindow() = default;

// Marks a changed document with an asterisk after the file name and puts the folder in brackets:
// "/home/docs/plan.abc", modified, begins with "plan.abc* [/home/docs]". An empty path gives the
// bare program title.
QString TreeWindow::captionText(const QString &path, bool modified)
{
    if (path.isEmpty())
        return QStringLiteral("- Quarrix");
    const QFileInfo info(path);
    const QString name = info.fileName() + (modified ? QStringLiteral("*") : QString());
    // a bare name has no file behind it, so no directory to show
    if (info.isRelative())
        return name + QStringLiteral(" - Quarrix");
    return name + QStringLiteral(" [") + QDir::toNativeSeparators(info.absolutePath())
           + QStringLiteral("] - Quarrix");
}

// Creates the window's own commands and ties them to its methods. Adding them to the window keeps
// their shortcuts working even when no menu shows them.
void TreeWindow::setupActions()
{
    winActions
        = commandset::createActions(commandset::Level::Window, this, globalref::keyboardOptions,
                                    globalref::genOptions, globalref::toolIcons);
    for (QAction *action : qAsConst(winActions))
        addAction(action);
    // Handlers that take a bool receive the checked state of the action; the others ignore it.
    auto on = [this](const char *key, auto handler) {
        connect(winActions.value(QLatin1String(key)), &QAction::triggered, this, handler);
    };
    on("ViewExpandBranch", [this] { viewExpandBranch(); });
    on("ViewCollapseBranch", [this] { viewCollapseBranch(); });
    on("ViewDataOutput", [this] { showRightTab(0); });
    on("ViewDataEditor", [this] { showRightTab(1); });
    on("ViewTitleList", [this] { showRightTab(2); });
    on("ViewBreadcrumb", [this](bool checked) { viewBreadcrumb(checked); });
    on("ViewShowChildPane", [this](bool checked) { viewShowChildPane(checked); });
    on("ViewShowDescend", [this](bool checked) { viewShowDescend(checked); });
    on("WinCloseWindow", [this] { close(); });
    on("ViewPrevSelect", [this] { treeView->treeSelection()->restorePrevSelect(); });
    on("ViewNextSelect", [this] { treeView->treeSelection()->restoreNextSelect(); });
    // Does nothing while the filter list covers the tree. The tree takes the focus first, because
    // the search reads its keys and stops when it loses focus.
    on("IncremSearchStart", [this] {
        if (treeFilterView)
            return;
        treeView->setFocus();
        treeView->incremSearchStart();
    });
    on("IncremSearchNext", [this] {
        if (!treeFilterView)
            treeView->incremSearchNext();
    });
    on("IncremSearchPrev", [this] {
        if (!treeFilterView)
            treeView->incremSearchPrev();
    });
    // Same order as the tabs, since updateRightViews() picks the action by tab index.
    rightTabActList = {winActions.value(QStringLiteral("ViewDataOutput")),
                       winActions.value(QStringLiteral("ViewDataEditor")),
                       winActions.value(QStringLiteral("ViewTitleList"))};
}

// Fills the menu bar from both command maps; where a key is in both, the window's action replaces
// the other. It runs again whenever updateActions() brings new commands.
void TreeWindow::buildMenus()
{
    menuBar()->clear();
    commandset::ActionMap merged = allActions;
    for (auto it = winActions.cbegin(); it != winActions.cend(); ++it)
        merged.insert(it.key(), it.value());
    const QList<QMenu *> menus = commandset::buildMenuBar(menuBar(), merged);
    // commands that stand for a submenu are in no menu themselves; their
    // shortcuts work through the window
    for (const auto &key : {"DataNodeType", "FormatFontSize"}) {
        if (QAction *action = allActions.value(QLatin1String(key)))
            addAction(action);
    }
    QMenu *fileMenu = menus.value(commandset::FileMenu);
    if (fileMenu) {
        // The list is rebuilt each time the menu opens. Former entries are removed first, or they
        // would pile up.
        connect(fileMenu, &QMenu::aboutToShow, this, [this, fileMenu] {
            commandset::removeGeneratedEntries(fileMenu);
            TreeMainControl *control = mainControl();
            if (!control || !control->recentFiles())
                return;
            // the recent files go before the separator above Quit
            QAction *before = nullptr;
            const QList<QAction *> actions = fileMenu->actions();
            // Searching from the end finds the last separator. If there is none, before stays null
            // and the entries are appended.
            for (auto it = actions.crbegin(); it != actions.crend() && !before; ++it) {
                if ((*it)->isSeparator())
                    before = *it;
            }
            fileMenu->insertActions(before, control->recentFiles()->getActions(fileMenu));
        });
    }
    QMenu *windowMenu = menus.value(commandset::WindowMenu);
    if (windowMenu) {
        connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] {
            commandset::removeGeneratedEntries(windowMenu);
            if (TreeMainControl *control = mainControl())
                windowMenu->addActions(control->windowMenuEntries(windowMenu));
        });
    }
}

// To be called once for each selection object: a lambda cannot be checked by Qt::UniqueConnection,
// so a second call would double the refreshes.
void TreeWindow::connectSelection()
{
    connect(treeView->treeSelection(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateRightViews(); });
}

// Passes the views' change signals on as signals of the window. Unique connections make repeated
// calls harmless, and a further call is needed after a model reset to hook up the new selection.
void TreeWindow::setExternalSignals()
{
    connect(treeView->treeSelection(), &QItemSelectionModel::selectionChanged, this,
            &TreeWindow::selectChanged, Qt::UniqueConnection);
    for (int i = 0; i < 2; ++i) {
        connect(editorViews[i], &DataEditView::nodeModified, this, &TreeWindow::nodeModified,
                Qt::UniqueConnection);
        connect(titleViews[i], &TitleListView::nodeModified, this, &TreeWindow::nodeModified,
                Qt::UniqueConnection);
        connect(titleViews[i], &TitleListView::treeModified, this, &TreeWindow::treeModified,
                Qt::UniqueConnection);
    }
}

// Refreshes one node's title, the column width that depends on it and the breadcrumb.
void TreeWindow::updateTreeNode(TreeNode *node)
{
    treeView->treeModel()->nodeChanged(node);
    treeView->resizeColumnToContents(0);
    breadcrumbView->updateContents();
}

// For changes in the tree's structure. The layout is delayed, so several calls in a row cost one
// layout.
void TreeWindow::updateTree()
{
    treeView->scheduleRelayout();
    breadcrumbView->updateContents();
}

// Refreshes the breadcrumb and the panes of the front tab; the others are filled when they come to
// the front. With outputOnly the panes are refreshed only if the output tab is showing. Without an
// active control nothing is updated.
void TreeWindow::updateRightViews(bool outputOnly)
{
    TreeMainControl *control = mainControl();
    if (!control || !control->activeControl())
        return;
    const int tab = rightTabs->currentIndex();
    // setChecked() does not emit triggered, so marking the tab's command does not call
    // showRightTab() again.
    if (QAction *action = rightTabActList.value(tab))
        action->setChecked(true);
    breadcrumbView->updateContents();
    if (outputOnly && tab != 0)
        return;
    switch (tab) {
    case 0:
        outputViews[0]->updateContents();
        outputViews[1]->updateContents();
        break;
    case 1:
        editorViews[0]->updateContents();
        editorViews[1]->updateContents();
        break;
    default:
        titleViews[0]->updateContents();
        titleViews[1]->updateContents();
        break;
    }
}

// Lighter than a full update: it leaves the selected cells alone and does nothing unless the edit
// tab is in front.
void TreeWindow::refreshDataEditViews()
{
    if (rightTabs->currentIndex() != 1)
        return;
    editorViews[0]->updateUnselectedCells();
    editorViews[1]->updateUnselectedCells();
}

void TreeWindow::updateCommandsAvail()
{
    winActions.value(QStringLiteral("ViewPrevSelect"))
        ->setEnabled(treeView->treeSelection()->canGoBack());
    winActions.value(QStringLiteral("ViewNextSelect"))
        ->setEnabled(treeView->treeSelection()->canGoForward());
}

void TreeWindow::updateWinGenOptions()
{
    treeView->updateTreeGenOptions();
    // Without mouse tracking Qt sends move events only while a button is held, so hovering needs
    // it switched on.
    const bool hover = genValue("EditorOnHover");
    editorViews[0]->setMouseTracking(hover);
    editorViews[1]->setMouseTracking(hover);
}

// Applies the stored fonts to the views, with the data editors and title lists sharing one.
void TreeWindow::updateFonts()
{
    const QFont treeFont = optionFont("TreeFont");
    treeView->setFont(treeFont);
    // The tree's indentation is counted in font pixels, so it is worked out again after the font
    // is set.
    treeView->updateTreeGenOptions();
    if (treeFilterView)
        treeFilterView->setFont(treeFont);
    const QFont outputFont = optionFont("OutputFont");
    const QFont editorFont = optionFont("EditorFont");
    for (int i = 0; i < 2; ++i) {
        outputViews[i]->setFont(outputFont);
        editorViews[i]->setFont(editorFont);
        titleViews[i]->setFont(editorFont);
    }
}

void TreeWindow::resetTreeModel(TreeModel *model)
{
    // a filter list belongs to the document that is leaving
    removeFilterView();
    // Replaces the selection object, which is why the refresh connection is made anew on the next
    // line.
    treeView->resetModel(model);
    connectSelection();
}

// Swaps in a new command map and rebuilds what was made from the old one. The tree view and the
// editors hold their own copies, so each is given the new map.
void TreeWindow::updateActions(const commandset::ActionMap &newActions)
{
    // Must happen while allActions still holds the old actions; buildMenus() then adds their
    // successors to the window.
    for (const auto &key : {"DataNodeType", "FormatFontSize"}) {
        if (QAction *action = allActions.value(QLatin1String(key)))
            removeAction(action);
    }
    allActions = newActions;
    buildMenus();
    setupToolbars();
    treeView->setActions(allActions);
    editorViews[0]->allActions = allActions;
    editorViews[1]->allActions = allActions;
}

void TreeWindow::activateAndRaise()
{
    // A minimized window is restored first, as raising alone would leave it minimized.
    if (isMinimized())
        showNormal();
    activateWindow();
    raise();
}

// Also hands the path to the output views, so it has to be called whenever the document's path
// changes.
void TreeWindow::setCaption(const QString &path, bool modified)
{
    setWindowTitle(captionText(path, modified));
    for (OutputView *view : outputViews) {
        if (view) // not made yet while the window is built
            view->documentPath = path;
    }
}

// The order matches splitKeys, which gives each splitter its option name.
std::vector<QSplitter *> TreeWindow::splitters() const
{
    return {breadcrumbSplitter, treeSplitter, outputSplitter, editorSplitter, titleSplitter};
}

// Stores the client area, the width of the window frame around it and the share of each splitter's
// first pane. The values go into the history options in memory; no file is written here.
void TreeWindow::saveWindowGeom()
{
    Options *options = globalref::histOptions;
    if (!options)
        return;
    const QRect client = geometry();
    const QRect frame = frameGeometry();
    options->changeValue(QStringLiteral("WindowXSize"), client.width());
    options->changeValue(QStringLiteral("WindowYSize"), client.height());
    options->changeValue(QStringLiteral("WindowXPos"), client.x());
    options->changeValue(QStringLiteral("WindowYPos"), client.y());
    options->changeValue(QStringLiteral("WindowTopMargin"), client.y() - frame.y());
    options->changeValue(QStringLiteral("WindowOtherMargin"), client.x() - frame.x());
    const std::vector<QSplitter *> all = splitters();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QList<int> sizes = all[i]->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // The total is the divisor below, so a splitter without sizes ends the loop.
        if (total == 0)
            break;
        // out-of-range values (a hidden pane's 0) are refused and the old one stays
        options->changeValue(QLatin1String(splitKeys[i]), int(sizes.value(0) * 100LL / total));
    }
    options->changeValue(QStringLiteral("ActiveRightView"), rightTabs->currentIndex());
}

// Sets size, place, splitters and front tab from the stored values. The offset is added to both
// coordinates: a stored position of 100, 80 with offset 30 becomes 130, 110.
void TreeWindow::restoreWindowGeom(int offset)
{
    QRect rect(histValue("WindowXPos"), histValue("WindowYPos"), histValue("WindowXSize"),
               histValue("WindowYSize"));
    // This pair marks a position that was never stored, so only the size is set and the window
    // system picks the place.
    if (rect.x() == -1000 && rect.y() == -1000) {
        resize(rect.size());
    } else {
        rect.translate(offset, offset);
        QRect available;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            available = screen->availableVirtualGeometry();
        const int top = histValue("WindowTopMargin");
        const int other = histValue("WindowOtherMargin");
        // setGeometry() places the client area, so room is left for the frame. On a 1920 by 1080
        // desktop with a top margin of 30 and others of 8, the client area may start at 8, 30 and
        // measure 1904 by 1042.
        available.adjust(other, top, -other, -other);
        QRect result = rect.intersected(available);
        // The stored place may be off the present screens, for example after a monitor was
        // removed. The window is then brought to the origin and cut to the space there.
        if (result.isEmpty()) {
            rect.moveTo(0, 0);
            result = rect.intersected(available);
        }
        if (result.isValid())
            setGeometry(result);
    }
    const std::vector<QSplitter *> all = splitters();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int percent = histValue(splitKeys[i]);
        // QSplitter scales the sizes to the space it has, so only their ratio counts: 30 percent
        // gives 3000 to 7000.
        all[i]->setSizes({percent * 100, (100 - percent) * 100});
    }
    rightTabs->setCurrentIndex(histValue("ActiveRightView"));
}

// Resets the stored values alone; the open window keeps its present geometry until
// restoreWindowGeom() is called.
void TreeWindow::resetWindowGeom()
{
    if (Options *options = globalref::histOptions) {
        options->resetToDefaults(
            {QStringLiteral("WindowXPos"), QStringLiteral("WindowYPos"),
             QStringLiteral("WindowXSize"), QStringLiteral("WindowYSize"),
             QStringLiteral("CrumbSplitPercent"), QStringLiteral("TreeSplitPercent"),
             QStringLiteral("OutputSplitPercent"), QStringLiteral("EditorSplitPercent"),
             QStringLiteral("TitleSplitPercent"), QStringLiteral("ActiveRightView")});
    }
}

// Saves the places of the toolbars and writes the options file at once. The state is binary, so it
// is kept as Base64 text.
void TreeWindow::saveToolbarPosition()
{
    Options *options = globalref::toolbarOptions;
    if (!options)
        return;
    options->changeValue(QStringLiteral("ToolbarPosition"),
                         QString::fromLatin1(saveState().toBase64()));
    options->writeFile();
}

void TreeWindow::restoreToolbarPosition()
{
    if (!globalref::toolbarOptions)
        return;
    const QString stored
        = globalref::toolbarOptions->stringValue(QStringLiteral("ToolbarPosition"));
    if (!stored.isEmpty())
        restoreState(QByteArray::fromBase64(stored.toLatin1()));
}

// Deletes the toolbars and makes them again from the options. Each entry of ToolbarCommands is a
// comma-separated list of command names for one toolbar, where an empty name makes a separator:
// "EditCut,,NodeRename" gives two buttons with a separator between them.
void TreeWindow::setupToolbars()
{
    for (QToolBar *toolbar : toolbars) {
        removeToolBar(toolbar);
        delete toolbar;
    }
    toolbars.clear();
    const Options *options = globalref::toolbarOptions;
    if (!options)
        return;
    const int quantity = options->intValue(QStringLiteral("ToolbarQuantity"));
    const int size = options->intValue(QStringLiteral("ToolbarSize"));
    const std::vector<JsonValue> texts
        = options->dataList(QStringLiteral("ToolbarCommands")).elements();
    for (int i = 0; i < quantity; ++i) {
        const QString name = QStringLiteral("Toolbar") + QString::number(i);
        auto *toolbar = new QToolBar(name, this);
        // saveState() and restoreState() identify toolbars by object name, so it must be the same
        // each time they are made.
        toolbar->setObjectName(name);
        toolbar->setIconSize(QSize(size, size));
        addToolBar(toolbar);
        toolbars.push_back(toolbar);
        // A toolbar without a command list stays in place, but empty.
        if (std::size_t(i) >= texts.size() || !texts[std::size_t(i)].isString())
            continue;
        const QStringList keys = texts[std::size_t(i)].toString().split(QLatin1Char(','));
        for (const QString &key : keys) {
            if (key.isEmpty()) {
                toolbar->addSeparator();
                continue;
            }
            // The shared commands are asked first and the window's own second; an unknown name is
            // skipped.
            QAction *action = allActions.value(key, winActions.value(key));
            if (action)
                toolbar->addAction(action);
        }
    }
}

// Puts a new filter list in front of the tree, replacing any earlier one. The window keeps track
// of it in treeFilterView until removeFilterView() is called.
TreeFilterView *TreeWindow::filterView()
{
    removeFilterView();
    treeFilterView = new TreeFilterView(treeView, allActions);
    connect(treeFilterView, &TreeFilterView::shortcutEntered, this, &TreeWindow::execShortcut);
    connect(treeView->treeSelection(), &QItemSelectionModel::selectionChanged, treeFilterView,
            &TreeFilterView::updateFromSelectionModel);
    // The filter list takes part in link picking just as the tree does, so an internal link can be
    // chosen from either.
    for (DataEditView *editor : editorViews) {
        connect(editor, &DataEditView::inLinkSelectMode, treeFilterView,
                &TreeFilterView::toggleNoMouseSelectMode);
        connect(treeFilterView, &TreeFilterView::skippedMouseSelect, editor,
                &DataEditView::internalLinkSelected);
    }
    treeStack->addWidget(treeFilterView);
    treeStack->setCurrentWidget(treeFilterView);
    // the structure commands follow what the window shows
    emit selectChanged();
    return treeFilterView;
}

void TreeWindow::removeFilterView()
{
    if (!treeFilterView)
        return;
    TreeFilterView *view = treeFilterView;
    // Cleared before the rest, so that code run by the signal below already sees the window
    // without a filter.
    treeFilterView = nullptr;
    treeStack->removeWidget(view);
    if (view->messageLabel) {
        statusBar()->removeWidget(view->messageLabel);
        view->messageLabel->deleteLater();
        view->messageLabel = nullptr;
    }
    // a command of the list itself may be what ends the filter
    view->hide();
    view->deleteLater();
    emit selectChanged();
}

// The parent pane of the front tab, or null if it is not showing. The index is clamped because it
// is -1 when there is no current tab.
QWidget *TreeWindow::rightParentView() const
{
    QWidget *views[] = {outputViews[0], editorViews[0], titleViews[0]};
    QWidget *view = views[qBound(0, rightTabs->currentIndex(), 2)];
    return isShown(view) ? view : nullptr;
}

QWidget *TreeWindow::rightChildView() const
{
    QWidget *views[] = {outputViews[1], editorViews[1], titleViews[1]};
    QWidget *view = views[qBound(0, rightTabs->currentIndex(), 2)];
    return isShown(view) ? view : nullptr;
}

// Runs the command whose shortcut was typed in a view that catches its own keys. An open title
// edit is committed before the enabled test, except for commands that act on the focused text and
// so need the editor left open. Shared commands win over the window's own.
void TreeWindow::execShortcut(const QKeySequence &key)
{
    const QString text = key.toString();
    auto find = [&text](const commandset::ActionMap &map) -> QAction * {
        for (QAction *action : map) {
            if (!action->shortcut().isEmpty() && action->shortcut().toString() == text)
                return action;
        }
        return nullptr;
    };
    QAction *action = find(allActions);
    if (!action)
        action = find(winActions);
    if (!action)
        return;
    // the typed title may be what makes the command available (Save)
    if (!commandset::actsOnFocusedText(action->objectName()))
        endTitleEditing();
    if (action->isEnabled())
        action->trigger();
}

void TreeWindow::endTitleEditing()
{
    treeView->endEditing();
    if (treeFilterView)
        treeFilterView->endEditing();
}

// Moves the focus on from a data editor. Forward goes from the parent editor to the child editor
// and then to the tree; backward goes from the child editor to the parent editor and then to the
// tree. An editor that is not shown is passed over in favour of the tree.
void TreeWindow::focusNextView(bool forward)
{
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QWidget *focus = QApplication::focusWidget();
    // The focus may be in a cell editor inside the pane, so descendants of the child editor count
    // as the child editor.
    const bool fromUpper
        = !focus || (focus != editorViews[1] && !editorViews[1]->isAncestorOf(focus));
    QWidget *target = treeView;
    if (forward && fromUpper && isShown(editorViews[1]))
        target = editorViews[1];
    else if (!forward && !fromUpper && isShown(editorViews[0]))
        target = editorViews[0];
    target->setFocus(reason);
}

void TreeWindow::viewExpandBranch()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<TreeSpot *> spots = treeView->treeSelection()->selectedSpots();
    // With nothing selected the command applies to the whole tree, starting from its root spots.
    if (spots.empty())
        spots = treeView->treeModel()->treeStructure()->rootSpots();
    for (TreeSpot *spot : spots)
        treeView->expandBranch(spot);
    QApplication::restoreOverrideCursor();
}

void TreeWindow::viewCollapseBranch()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<TreeSpot *> spots = treeView->treeSelection()->selectedSpots();
    if (spots.empty())
        spots = treeView->treeModel()->treeStructure()->rootSpots();
    for (TreeSpot *spot : spots)
        treeView->collapseBranch(spot);
    QApplication::restoreOverrideCursor();
}

void TreeWindow::viewBreadcrumb(bool show)
{
    breadcrumbView->setVisible(show);
    if (show)
        updateRightViews();
}

// The flag is set on both panes of each kind and takes effect when the views are next updated,
// hence the refresh at the end.
void TreeWindow::viewShowChildPane(bool show)
{
    for (int i = 0; i < 2; ++i) {
        outputViews[i]->hideChildView = !show;
        editorViews[i]->hideChildView = !show;
        titleViews[i]->hideChildView = !show;
    }
    updateRightViews();
}

// Only the child output pane lists descendants, so the flag is set on that one.
void TreeWindow::viewShowDescend(bool show)
{
    outputViews[1]->showDescendants = show;
    updateRightViews();
}

// Goes through the tab widget, whose currentChanged signal refreshes the new tab. Choosing the tab
// already in front changes nothing.
void TreeWindow::showRightTab(int index)
{
    rightTabs->setCurrentIndex(index);
}

void TreeWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event when a window gains and when it loses activation; the comparison lets
    // just the gain through.
    if (event->type() == QEvent::ActivationChange && QApplication::activeWindow() == this)
        emit winActivated(this);
    else if (event->type() == QEvent::WindowStateChange && genValue("MinToSysTray")
             && isMinimized())
        emit winMinimized();
}

// The signal comes first, so a directly connected receiver can set allowCloseFlag before it is
// read here. Ignoring the event keeps the window open.
void TreeWindow::closeEvent(QCloseEvent *event)
{
    emit winClosing(this);
    if (allowCloseFlag)
        event->accept();
    else
        event->ignore();
}

// Takes any drag that carries links; dropEvent() then sorts out whether the first is a local file.
void TreeWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->accept();
    else
        event->ignore();
}

void TreeWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    // Only the first link is used. toLocalFile() is empty for a link that is not a local file, and
    // nothing is opened then.
    const QString path = urls.first().toLocalFile();
    if (TreeMainControl *control = mainControl(); control && !path.isEmpty())
        control->openFile(path, false, true);
}

/*
 * Shows a document's titles as a tree and turns mouse, key, drag and menu input into selection
 * changes, title edits and signals. The view is addressed by spots and asks the model for an index
 * just before it calls into QTreeView, while TreeSelection does the selecting and title matching.
 * The delegate remembers the open editor so that endEditing() can commit it before another edit
 * starts. Mode flags steer input: incremental search takes the key presses until it stops, and
 * no-mouse-select mode reports a clicked node instead of selecting it.
 */
#include "views/treeview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>

#include "app/globalref.h"
#include "model/treenode.h"
#include "settings/options.h"
#include "views/treemodel.h"
#include "views/treeselection.h"

TreeEditDelegate::TreeEditDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
{}

QWidget *TreeEditDelegate::createEditor(QWidget *parent,
                                        const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // Kept in a mutable field because the base class declares this method const; endEditing()
    // reaches the open editor through it.
    m_editor = QStyledItemDelegate::createEditor(parent, option, index);
    return m_editor;
}

void TreeEditDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // A newer editor may already be tracked when an older one is destroyed, so the pointer is
    // cleared for the tracked one alone.
    if (editor == m_editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Sees keys before the open editor does. Control alone with a letter is sent out as a shortcut and
// swallowed, whether or not a command answers to it; Control+Shift+B fails the exact modifier test
// and takes the normal path.
bool TreeEditDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier && key->key() >= Qt::Key_A
            && key->key() <= Qt::Key_Z) {
            emit shortcutEntered(QKeySequence(int(key->modifiers()) | key->key()));
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

TreeView::TreeView(TreeModel *model, const commandset::ActionMap &allActions, QWidget *parent)
    : QTreeView(parent)
    , m_allActions(allActions)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->hide();
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    m_delegate = new TreeEditDelegate(this);
    setItemDelegate(m_delegate);
    connect(m_delegate, &TreeEditDelegate::shortcutEntered, this, &TreeView::shortcutEntered);
    // With no triggers set, editing starts from explicit edit() calls, as in editSpot() and
    // mouseReleaseEvent().
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    // Equal row heights let Qt work out positions without measuring each row, which matters in
    // large trees.
    setUniformRowHeights(true);
    resetModel(model);
    updateTreeGenOptions();
}

// Gives the view a new model together with a new selection object. Connections made to the former
// selection are lost with it, so callers must connect to treeSelection() again.
void TreeView::resetModel(TreeModel *model)
{
    m_model = model;
    // Fetched before setModel(), which installs a selection model of its own. Null on the call
    // from the constructor.
    QItemSelectionModel *old = selectionModel();
    setModel(model);
    m_selection = new TreeSelection(model, this, this);
    setSelectionModel(m_selection);
    if (old && old != m_selection)
        old->deleteLater();
}

// Applies the drag and indentation options. It has to run again after a font change, because the
// indentation is measured in the font's pixels.
void TreeView::updateTreeGenOptions()
{
    const Options *options = globalref::genOptions;
    if (!options)
        return;
    setDragEnabled(options->boolValue(QStringLiteral("DragTree")));
    setAcceptDrops(options->boolValue(QStringLiteral("DragTree")));
    // The option is a multiple of the font size: an offset of 2 with a 16 pixel font indents each
    // level by 32 pixels.
    setIndentation(options->intValue(QStringLiteral("IndentOffset"))
                   * QFontInfo(font()).pixelSize());
}

bool TreeView::isSpotExpanded(TreeSpot *spot) const
{
    return isExpanded(m_model->indexOf(spot));
}

void TreeView::expandSpot(TreeSpot *spot)
{
    expand(m_model->indexOf(spot));
}

TreeSpot *TreeView::topSpot() const
{
    if (verticalScrollBar()->value() <= 0)
        return nullptr;
    return TreeModel::spotOf(indexAt(QPoint(1, 1)));
}

// Walks depth first with an explicit stack, where each entry holds a parent and the next row to
// look at under it. A collapsed row is stepped over with its whole subtree, and the walk ends once
// limit spots are found.
std::vector<TreeSpot *> TreeView::expandedSpots(std::size_t limit) const
{
    std::vector<TreeSpot *> spots;
    // rows walked through the model stay cheap under parents of many children
    std::vector<std::pair<QModelIndex, int>> stack{{QModelIndex(), 0}};
    while (!stack.empty() && spots.size() < limit) {
        auto &[parent, row] = stack.back();
        if (row >= m_model->rowCount(parent)) {
            stack.pop_back();
            continue;
        }
        // The row is advanced before the push below, since emplace_back() may move the stack's
        // storage and leave parent and row dangling.
        const QModelIndex index = m_model->index(row++, 0, parent);
        if (!isExpanded(index))
            continue;
        spots.push_back(TreeModel::spotOf(index));
        stack.emplace_back(index, 0);
    }
    return spots;
}

void TreeView::scrollSpotToTop(TreeSpot *spot)
{
    scrollTo(m_model->indexOf(spot), QAbstractItemView::PositionAtTop);
}

void TreeView::collapseSpot(TreeSpot *spot)
{
    collapse(m_model->indexOf(spot));
}

void TreeView::expandBranch(TreeSpot *spot)
{
    // collapsing first keeps the view from laying out again at every step
    collapseSpot(spot);
    // Childless spots have nothing to open, so they are left out. The branch's own spot is opened
    // last, when the states below it are already set.
    for (TreeSpot *descendant : spot->spotDescendantOnlyGen()) {
        if (!descendant->nodeRef->childList.empty())
            expandSpot(descendant);
    }
    expandSpot(spot);
}

// Collapses the descendants too, so that opening the spot again later shows just its direct
// children.
void TreeView::collapseBranch(TreeSpot *spot)
{
    collapseSpot(spot);
    for (TreeSpot *descendant : spot->spotDescendantOnlyGen()) {
        if (!descendant->nodeRef->childList.empty())
            collapseSpot(descendant);
    }
}

std::vector<std::pair<TreeSpot *, bool>>
TreeView::savedExpandState(const std::vector<TreeSpot *> &spots) const
{
    std::vector<std::pair<TreeSpot *, bool>> states;
    for (TreeSpot *spot : spots)
        states.emplace_back(spot, isSpotExpanded(spot));
    return states;
}

// Puts back states taken by savedExpandState(). Spots that have become invalid in between are
// skipped, since they no longer have a place in the tree.
void TreeView::restoreExpandState(const std::vector<std::pair<TreeSpot *, bool>> &states)
{
    for (const auto &[spot, expanded] : states) {
        if (!spot->isValid())
            continue;
        if (expanded)
            expandSpot(spot);
        else
            collapseSpot(spot);
    }
}

// Commits before closing, as closing alone would drop the typed text. Does nothing when no editor
// is open.
void TreeView::endEditing()
{
    if (QWidget *editor = m_delegate->editor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TreeView::editSpot(TreeSpot *spot)
{
    endEditing();
    // Looked up after endEditing(), because committing a title changes the model.
    const QModelIndex index = m_model->indexOf(spot);
    if (!index.isValid())
        return;
    scrollTo(index);
    edit(index);
}

// Builds a new menu on each call; it deletes itself when closed, so the caller just pops it up. An
// empty key in the list stands for a separator, and keys without an action are left out.
QMenu *TreeView::contextMenu()
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto add = [this, menu](const char *key) {
        if (QAction *action = m_allActions.value(QLatin1String(key))) {
            // An action that stands for a submenu is replaced by that submenu, so its choices open
            // in place.
            if (QMenu *submenu = commandset::ownerSubmenu(action))
                menu->addMenu(submenu);
            else
                menu->addAction(action);
        }
    };
    for (const char *key : {"EditCut",
                            "EditCopy",
                            "EditPaste",
                            "NodeRename",
                            "",
                            "NodeInsertBefore",
                            "NodeInsertAfter",
                            "NodeAddChild",
                            "",
                            "NodeDelete",
                            "NodeIndent",
                            "NodeUnindent",
                            "",
                            "NodeMoveUp",
                            "NodeMoveDown",
                            "",
                            "DataNodeType",
                            "",
                            "ViewExpandBranch",
                            "ViewCollapseBranch"}) {
        if (*key)
            add(key);
        else
            menu->addSeparator();
    }
    return menu;
}

void TreeView::showTypeMenu(QMenu *menu)
{
    const QModelIndex index = currentIndex();
    // Scrolling comes first so that the rectangle taken next lies inside the viewport and the menu
    // opens under the visible title.
    scrollTo(index);
    const QRect rect = visualRect(index);
    menu->popup(viewport()->mapToGlobal(QPoint(rect.center().x(), rect.bottom())));
}

void TreeView::clearHover()
{
    QMouseEvent move(QEvent::MouseMove, QPointF(0, viewport()->width()), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
}

// Climbs the parents to the nearest main window and uses its status bar. An empty text clears the
// message, and a view outside a main window shows nothing.
void TreeView::showStatus(const QString &text)
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *window = qobject_cast<QMainWindow *>(up)) {
            if (text.isEmpty())
                window->statusBar()->clearMessage();
            else
                window->statusBar()->showMessage(text);
            return;
        }
    }
}

// Enters search mode with an empty string. From here keyPressEvent() collects the typed characters
// until incremSearchStop() is called.
void TreeView::incremSearchStart()
{
    m_incremSearchMode = true;
    m_incremSearchString.clear();
    showStatus(tr("Search for:"));
}

// Searches again after each change of the string. The current item is included, so going from "ab"
// to "abc" stays put while its title still matches. An emptied string leaves the selection as it
// is.
void TreeView::incremSearchRun()
{
    QString text = tr("Search for: {0}").replace(QLatin1String("{0}"), m_incremSearchString);
    if (!m_incremSearchString.isEmpty()
        && !m_selection->selectTitleMatch(m_incremSearchString, true, true))
        text = tr("Search for: {0}  (not found)")
                   .replace(QLatin1String("{0}"), m_incremSearchString);
    showStatus(text);
}

// Leaves the current item out, or the search would find the same title again. It also works after
// search mode has ended, because incremSearchStop() keeps the string.
void TreeView::incremSearchNext()
{
    if (m_incremSearchString.isEmpty())
        return;
    const bool found = m_selection->selectTitleMatch(m_incremSearchString, true, false);
    showStatus((found ? tr("Next: {0}") : tr("Next: {0}  (not found)"))
                   .replace(QLatin1String("{0}"), m_incremSearchString));
}

void TreeView::incremSearchPrev()
{
    if (m_incremSearchString.isEmpty())
        return;
    const bool found = m_selection->selectTitleMatch(m_incremSearchString, false, false);
    showStatus((found ? tr("Next: {0}") : tr("Next: {0}  (not found)"))
                   .replace(QLatin1String("{0}"), m_incremSearchString));
}

void TreeView::incremSearchStop()
{
    if (!m_incremSearchMode)
        return;
    m_incremSearchMode = false;
    showStatus(QString());
}

void TreeView::toggleNoMouseSelectMode(bool active)
{
    m_noMouseSelectMode = active;
}

// Ends a running search, then decides what the click means. A possible rename is just noted here
// and starts on release, so that a press can still become a drag.
void TreeView::mousePressEvent(QMouseEvent *event)
{
    incremSearchStop();
    m_prevSelSpot = nullptr;
    const QModelIndex clicked = indexAt(event->pos());
    if (m_noMouseSelectMode) {
        if (event->button() == Qt::LeftButton && clicked.isValid())
            emit skippedMouseSelect(TreeModel::spotOf(clicked)->nodeRef);
        event->ignore();
        return;
    }
    // A rename click must hit the title, not the branch area to its left, of the sole selected and
    // current item, with the ClickRename option on. The click that gave the view its focus does
    // not count.
    if (event->button() == Qt::LeftButton && !m_mouseFocusNoEditMode && clicked.isValid()
        && m_selection->selectedCount() == 1 && m_selection->isSelected(clicked)
        && currentIndex() == clicked && event->pos().x() > visualRect(clicked).left()
        && globalref::genOptions && globalref::genOptions->boolValue(QStringLiteral("ClickRename")))
        m_prevSelSpot = TreeModel::spotOf(clicked);
    // The focus flag covers one press, so the next click on the same title may rename it.
    m_mouseFocusNoEditMode = false;
    QTreeView::mousePressEvent(event);
}

void TreeView::mouseReleaseEvent(QMouseEvent *event)
{
    // Editing starts when the button is released over the spot noted on press; releasing elsewhere
    // drops the note.
    if (event->button() == Qt::LeftButton && m_prevSelSpot) {
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid() && TreeModel::spotOf(index) == m_prevSelSpot) {
            m_prevSelSpot = nullptr;
            edit(index);
            event->ignore();
            return;
        }
    }
    m_prevSelSpot = nullptr;
    QTreeView::mouseReleaseEvent(event);
}

void TreeView::keyPressEvent(QKeyEvent *event)
{
    // Search mode accepts every key, even those it ignores, so none of them moves the selection or
    // triggers the base class's own key handling.
    if (m_incremSearchMode) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            incremSearchStop();
            break;
        case Qt::Key_Backspace:
            if (!m_incremSearchString.isEmpty()) {
                m_incremSearchString.chop(1);
                incremSearchRun();
            }
            break;
        default:
            // Keys without text, such as the arrows, and control characters, such as Tab, are not
            // added to the search string.
            if (!event->text().isEmpty() && !event->text().at(0).isNull()
                && event->text().at(0).category() != QChar::Other_Control) {
                m_incremSearchString += event->text();
                incremSearchRun();
            }
            break;
        }
        event->accept();
        return;
    }
    // Control with an arrow key can move the current item without selecting it; Return then
    // selects that item.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && state() != QAbstractItemView::EditingState && currentIndex().isValid()
        && !m_selection->isSelected(currentIndex())) {
        m_selection->selectSpots({TreeModel::spotOf(currentIndex())});
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// Focus arrives before the press that caused it, so the flag tells mousePressEvent() not to take
// that click as a rename.
void TreeView::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::MouseFocusReason)
        m_mouseFocusNoEditMode = true;
    QTreeView::focusInEvent(event);
}

void TreeView::focusOutEvent(QFocusEvent *event)
{
    incremSearchStop();
    QTreeView::focusOutEvent(event);
}

// A mouse request opens the menu at the pointer and needs an item there. A keyboard request looks
// for a selected title to open under.
void TreeView::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint pos;
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex index = indexAt(event->pos());
        if (!index.isValid())
            return;
        // Selecting the clicked item first makes the menu's commands act on it. A click inside the
        // selection keeps the whole selection.
        if (!m_selection->isSelected(index))
            m_selection->selectSpots({TreeModel::spotOf(index)});
        pos = event->globalPos();
    } else {
        std::vector<TreeSpot *> spots = m_selection->selectedSpots();
        if (spots.empty())
            return;
        // The current spot goes first, so the menu prefers it to other selected spots that are
        // also in sight.
        if (TreeSpot *current = m_selection->currentSpot())
            spots.insert(spots.begin(), current);
        bool placed = false;
        for (TreeSpot *spot : spots) {
            const QRect rect = visualRect(m_model->indexOf(spot));
            const QPoint point(rect.center().x(), rect.bottom());
            if (viewport()->rect().contains(point)) {
                pos = viewport()->mapToGlobal(point);
                placed = true;
                break;
            }
        }
        // When no selected title is in sight, the first candidate is scrolled into view and its
        // rectangle measured afterwards.
        if (!placed) {
            scrollTo(m_model->indexOf(spots.front()));
            const QRect rect = visualRect(m_model->indexOf(spots.front()));
            pos = viewport()->mapToGlobal(QPoint(rect.center().x(), rect.bottom()));
        }
    }
    contextMenu()->popup(pos);
}

// Clears the selection before the rows move, then selects and opens the drop target. Signals are
// blocked during the clearing, so listeners do not refresh for a passing empty selection.
void TreeView::dropEvent(QDropEvent *event)
{
    const QModelIndex target = indexAt(event->pos());
    TreeSpot *targetSpot = target.isValid() ? TreeModel::spotOf(target) : nullptr;
    {
        const QSignalBlocker blocker(m_selection);
        m_selection->clearSelection();
    }
    QTreeView::dropEvent(event);
    // Validity is tested after the drop, which may have changed the tree. A drop on empty space
    // has no target and ends with nothing selected.
    if (targetSpot && targetSpot->isValid()) {
        m_selection->selectSpots({targetSpot}, false);
        scheduleDelayedItemsLayout();
        expandSpot(targetSpot);
    } else {
        m_selection->selectSpots({});
        scheduleDelayedItemsLayout();
    }
    if (event->isAccepted())
        emit m_model->treeModified(true, true);
}

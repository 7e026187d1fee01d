/*
 * Lists, flat, the spots whose nodes pass a text search or a condition, and keeps the list's
 * selection and the tree's in step. Both kinds of filter end in rebuild(), which refills the items
 * and then takes over the tree's selection. A selection made in the list goes to TreeSelection,
 * and m_drivingSelectionChange stops that change from coming back. Renames go through
 * TreeModel::setData(). Since itemChanged is wired to changeTitle(), code that alters items itself
 * must block the list's signals first, or its own writes would count as renames.
 */
#include "views/treefilterview.h"

#include <algorithm>
#include <unordered_set>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStatusBar>

#include "app/globalref.h"
#include "model/treestructure.h"
#include "settings/options.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"

TreeFilterViewItem::TreeFilterViewItem(TreeSpot *spot, QListWidget *view)
    : QListWidgetItem(view)
    , spot(spot)
{
    // The base constructor has already put the item into the view, so the setters below can raise
    // the list's itemChanged; rebuild() creates items with signals blocked for that reason.
    setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    refresh();
}

void TreeFilterViewItem::refresh()
{
    setText(spot->nodeRef->title());
    setIcon(TreeModel::nodeIcon(*spot->nodeRef));
}

TreeFilterView::TreeFilterView(TreeView *treeView,
                               const commandset::ActionMap &allActions,
                               QWidget *parent)
    : QListWidget(parent)
    , m_structure(treeView->treeModel()->treeStructure())
    , m_selection(treeView->treeSelection())
    , m_model(treeView->treeModel())
    , m_allActions(allActions)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With no triggers set, an editor opens just where the code asks for one, as
    // mouseReleaseEvent() does with editItem().
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *delegate = new TreeEditDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &TreeEditDelegate::shortcutEntered, this, &TreeFilterView::shortcutEntered);
    connect(this, &QListWidget::itemSelectionChanged, this, &TreeFilterView::updateSelectionModel);
    connect(this, &QListWidget::itemChanged, this, &TreeFilterView::changeTitle);
    const QString fontText = globalref::miscOptions
                                 ? globalref::miscOptions->stringValue(QStringLiteral("TreeFont"))
                                 : QString();
    if (!fontText.isEmpty()) {
        QFont treeFont;
        treeFont.fromString(fontText);
        setFont(treeFont);
    }
}

TreeFilterViewItem *TreeFilterView::itemOf(int row) const
{
    return static_cast<TreeFilterViewItem *>(item(row));
}

// A set condition wins over the text. This method and conditionalUpdate() hand over to each other
// on opposite states of conditionalFilter, so there is at most one hop.
void TreeFilterView::updateContents()
{
    if (conditionalFilter) {
        conditionalUpdate();
        return;
    }
    const SearchCriteria criteria = searchCriteria(filterStr, filterHow);
    const bool titleOnly = filterWhat == FindScope::TitlesOnly;
    // The lambda holds locals by reference, which works because rebuild() runs it before returning
    // and does not keep it.
    rebuild([&](const TreeNode &node) { return criteria.matches(node, titleOnly); });
    // the count first: the filter text may hold anything
    showMessage(tr("Filtering by \"{0}\", found {1} nodes")
                    .replace(QLatin1String("{1}"), QString::number(count()))
                    .replace(QLatin1String("{0}"), filterStr));
}

// The open editor is found through the keyboard focus: it is a child of the viewport, so a focus
// widget elsewhere means there is nothing to store.
void TreeFilterView::endEditing()
{
    QWidget *focus = QApplication::focusWidget();
    if (state() != EditingState || !focus || !viewport()->isAncestorOf(focus))
        return;
    // Commit comes before close, as closing alone would drop the typed text. The commit reaches
    // changeTitle() through itemChanged.
    commitData(focus);
    closeEditor(focus, QAbstractItemDelegate::NoHint);
}

void TreeFilterView::conditionalUpdate()
{
    if (!conditionalFilter) {
        updateContents();
        return;
    }
    const Conditional &condition = *conditionalFilter;
    rebuild([&condition](const TreeNode &node) { return condition.evaluate(node); });
    showMessage(tr("Conditional filtering, found {0} nodes")
                    .replace(QLatin1String("{0}"), QString::number(count())));
}

void TreeFilterView::rebuild(const std::function<bool(const TreeNode &)> &matches)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // Blocked only while the items are replaced. The block ends before selectItems(), whose
        // signals must reach updateSelectionModel().
        const QSignalBlocker blocker(this);
        clear();
        for (TreeSpot *top : m_structure->rootSpots()) {
            for (TreeSpot *spot : top->spotDescendantGen()) {
                if (matches(*spot->nodeRef))
                    new TreeFilterViewItem(spot, this);
            }
        }
    }
    // Narrows the tree's selection to the spots that are listed. If none of them is, the first row
    // is selected instead, and that passes to the tree as well.
    selectItems(m_selection->selectedSpots(), true);
    if (count() > 0 && selectedItems().isEmpty())
        setCurrentItem(item(0));
    QApplication::restoreOverrideCursor();
}

void TreeFilterView::showMessage(const QString &text)
{
    auto *window = qobject_cast<QMainWindow *>(this->window());
    if (!messageLabel) {
        if (!window)
            return;
        // The status bar takes ownership in addWidget(); the pointer kept here lets later calls
        // change the text instead of adding another label.
        messageLabel = new QLabel;
        // the message quotes the filter text: plain text, never markup
        messageLabel->setTextFormat(Qt::PlainText);
        window->statusBar()->addWidget(messageLabel);
    }
    messageLabel->setText(text);
}

void TreeFilterView::updateItem(TreeNode *node)
{
    // refresh() sets the text, which would otherwise arrive in changeTitle() and send the node's
    // own title back to the model.
    const QSignalBlocker blocker(this);
    for (int row = 0; row < count(); ++row) {
        if (itemOf(row)->spot->nodeRef == node) {
            itemOf(row)->refresh();
            return;
        }
    }
}

// Makes the last matching row current and ignores spots that are not listed. Without signalModel
// the list stays silent, as a change coming from the tree needs, or it would be sent straight
// back.
void TreeFilterView::selectItems(const std::vector<TreeSpot *> &spots, bool signalModel)
{
    const std::unordered_set<const TreeSpot *> wanted(spots.begin(), spots.end());
    const QSignalBlocker blocker(signalModel ? nullptr : this);
    // runs of rows as single ranges: the selection model compares ranges pairwise
    QItemSelection selection;
    QListWidgetItem *last = nullptr;
    int runStart = -1;
    auto closeRun = [&](int end) {
        if (runStart >= 0)
            selection.select(indexFromItem(item(runStart)), indexFromItem(item(end)));
        runStart = -1;
    };
    // Wanted rows 1, 2, 3 and 6 give two ranges: row 4 closes 1 to 3, and row 7 closes 6 alone.
    // With no run open, closeRun() adds nothing.
    for (int row = 0; row < count(); ++row) {
        if (!wanted.count(itemOf(row)->spot)) {
            closeRun(row - 1);
            continue;
        }
        if (runStart < 0)
            runStart = row;
        last = item(row);
    }
    // A run that reaches the last row has no unwanted row after it to close it. In an empty list
    // runStart is still -1, so no item is looked up.
    closeRun(count() - 1);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current item alone; the default would replace the selection just made
    // with this one row.
    if (last)
        setCurrentItem(last, QItemSelectionModel::NoUpdate);
}

void TreeFilterView::updateFromSelectionModel()
{
    if (count() == 0 || m_drivingSelectionChange)
        return;
    selectItems(m_selection->selectedSpots());
}

void TreeFilterView::updateSelectionModel()
{
    // Keeps updateFromSelectionModel() from reselecting rows while the list's own choice is being
    // passed on.
    m_drivingSelectionChange = true;
    QList<QListWidgetItem *> chosen = selectedItems();
    // selectedItems() promises no row order. TreeSelection makes the first spot current, so the
    // current item goes in front: rows 2, 5 and 8 with 5 current give 5, 2, 8.
    std::sort(chosen.begin(), chosen.end(),
              [this](QListWidgetItem *a, QListWidgetItem *b) { return row(a) < row(b); });
    std::vector<TreeSpot *> spots;
    // the list's current item stays current in the tree
    if (QListWidgetItem *current = currentItem(); current && current->isSelected())
        spots.push_back(static_cast<TreeFilterViewItem *>(current)->spot);
    for (QListWidgetItem *entry : qAsConst(chosen)) {
        if (entry != currentItem())
            spots.push_back(static_cast<TreeFilterViewItem *>(entry)->spot);
    }
    m_selection->selectSpots(spots);
    m_drivingSelectionChange = false;
}

void TreeFilterView::changeTitle(QListWidgetItem *item)
{
    auto *entry = static_cast<TreeFilterViewItem *>(item);
    // setData() also returns false when the title did not change. The item then shows the node's
    // title again, with signals blocked so that this write does not call changeTitle() once more.
    if (!m_model->setData(m_model->indexOf(entry->spot), entry->text())) {
        const QSignalBlocker blocker(this);
        entry->setText(entry->spot->nodeRef->title());
    }
}

TreeSpot *TreeFilterView::nextPrevSpot(TreeSpot *spot, bool forward) const
{
    for (int row = 0; row < count(); ++row) {
        if (itemOf(row)->spot != spot)
            continue;
        // Adding count() keeps the operand from going negative: with 5 rows, backward from row 0
        // is (0 + 5 - 1) % 5 = 4. A single item leads to itself.
        const int next = forward ? (row + 1) % count() : (row + count() - 1) % count();
        return itemOf(next)->spot;
    }
    return nullptr;
}

QMenu *TreeFilterView::contextMenu()
{
    // Built on first use and kept. An empty key stands for a separator, and a key with no action
    // in the map is left out.
    if (m_menu)
        return m_menu;
    m_menu = new QMenu(this);
    for (const char *key : {"EditCut", "EditCopy", "NodeRename", "", "NodeDelete", ""}) {
        if (!*key) {
            m_menu->addSeparator();
            continue;
        }
        if (QAction *action = m_allActions.value(QLatin1String(key)))
            m_menu->addAction(action);
    }
    if (QMenu *typeMenu
        = commandset::ownerSubmenu(m_allActions.value(QStringLiteral("DataNodeType"))))
        m_menu->addMenu(typeMenu);
    return m_menu;
}

void TreeFilterView::mousePressEvent(QMouseEvent *event)
{
    m_prevSelSpot = nullptr;
    auto *clicked = static_cast<TreeFilterViewItem *>(itemAt(event->pos()));
    if (m_noMouseSelectMode) {
        if (event->button() == Qt::LeftButton && clicked)
            emit skippedMouseSelect(clicked->spot->nodeRef);
        event->ignore();
        return;
    }
    if (!clicked) {
        event->ignore();
        return;
    }
    // A press can start a rename if its item was already the only one selected and the press did
    // not also give the list focus. This must be worked out before the base class handles the
    // press and changes the selection.
    if (event->button() == Qt::LeftButton && !m_mouseFocusNoEditMode && selectedItems().size() == 1
        && clicked->isSelected() && globalref::genOptions
        && globalref::genOptions->boolValue(QStringLiteral("ClickRename")))
        m_prevSelSpot = clicked->spot;
    m_mouseFocusNoEditMode = false;
    QListWidget::mousePressEvent(event);
}

void TreeFilterView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_prevSelSpot) {
        auto *released = static_cast<TreeFilterViewItem *>(itemAt(event->pos()));
        // Releasing over another item cancels the rename.
        if (released && released->spot == m_prevSelSpot) {
            m_prevSelSpot = nullptr;
            editItem(released);
            event->ignore();
            return;
        }
    }
    m_prevSelSpot = nullptr;
    QListWidget::mouseReleaseEvent(event);
}

void TreeFilterView::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::MouseFocusReason)
        m_mouseFocusNoEditMode = true;
    QListWidget::focusInEvent(event);
}

void TreeFilterView::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint pos;
    if (event->reason() == QContextMenuEvent::Mouse) {
        auto *clicked = static_cast<TreeFilterViewItem *>(itemAt(event->pos()));
        if (!clicked)
            return;
        // A right click on an item that is already selected leaves a multiple selection whole.
        if (!clicked->isSelected())
            setCurrentItem(clicked);
        pos = event->globalPos();
    } else {
        QList<QListWidgetItem *> chosen = selectedItems();
        if (chosen.isEmpty())
            return;
        // From the keyboard there is no pointer position: the menu opens below the current item if
        // that is in sight, else below the first selected one that is.
        if (QListWidgetItem *current = currentItem())
            chosen.prepend(current);
        bool placed = false;
        for (QListWidgetItem *entry : qAsConst(chosen)) {
            const QRect rect = visualItemRect(entry);
            const QPoint point(rect.center().x(), rect.bottom());
            if (viewport()->rect().contains(point)) {
                pos = viewport()->mapToGlobal(point);
                placed = true;
                break;
            }
        }
        if (!placed) {
            // None is in sight, so the first is scrolled into view, and its rectangle must be read
            // after the scroll.
            scrollToItem(chosen.front());
            const QRect rect = visualItemRect(chosen.front());
            pos = viewport()->mapToGlobal(QPoint(rect.center().x(), rect.bottom()));
        }
    }
    contextMenu()->popup(pos);
}

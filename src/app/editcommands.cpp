// The editing commands of a document: undo and redo, the clipboard and the
// structure commands of the tree.

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <unordered_set>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "formats/nodeformat.h"
#include "model/treespotlist.h"
#include "settings/options.h"
#include "views/outputview.h"
#include "views/treefilterview.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Gives an empty array both when the clipboard has no mime data and when it holds no JSON format,
// so the paste methods hand it on without testing.
QByteArray clipboardNodes()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    return mime ? mime->data(QStringLiteral("application/json")) : QByteArray();
}

bool hasSelectedText(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->hasSelectedText();
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->textCursor().hasSelection();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->textCursor().hasSelection();
    return false;
}

// Runs "cut", "copy" or "paste" on a text widget; false when it is none.
bool textAction(QWidget *widget, const char *method)
{
    if (!qobject_cast<QLineEdit *>(widget) && !qobject_cast<QTextEdit *>(widget)
        && !qobject_cast<QPlainTextEdit *>(widget))
        return false;
    // Called by name because the three classes share no base that declares these slots.
    return QMetaObject::invokeMethod(widget, method);
}

} // namespace

// Builds a linked pair in which each list is the other's counterpart, which is why editRedo can
// call undo on redoList. Without loaded options each is given 5 levels. The actions must be in
// allActions already, as the callbacks capture their pointers; both start disabled because the new
// lists are empty.
void TreeLocalControl::createUndoLists()
{
    const int levels
        = globalref::genOptions ? globalref::genOptions->intValue(QStringLiteral("UndoLevels")) : 5;
    m_structure->undoList = std::make_unique<UndoRedoList>(m_structure.get(), this, levels);
    m_structure->redoList = std::make_unique<UndoRedoList>(m_structure.get(), this, levels);
    m_structure->undoList->setAltList(m_structure->redoList.get());
    m_structure->redoList->setAltList(m_structure->undoList.get());
    QAction *undo = allActions.value(QStringLiteral("EditUndo"));
    QAction *redo = allActions.value(QStringLiteral("EditRedo"));
    m_structure->undoList->onAvailable = [undo](bool on) { undo->setEnabled(on); };
    m_structure->redoList->onAvailable = [redo](bool on) { redo->setEnabled(on); };
    undo->setEnabled(false);
    redo->setEnabled(false);
}

void TreeLocalControl::connectEditCommands()
{
    // Wraps each handler in a lambda because triggered carries a bool the handlers do not take. A
    // key has to match an entry of allActions, since value gives null for an unknown one and
    // nothing would be connected.
    auto on = [this](const char *key, void (TreeLocalControl::*handler)()) {
        connect(allActions.value(QLatin1String(key)), &QAction::triggered, this,
                [this, handler] { (this->*handler)(); });
    };
    on("EditUndo", &TreeLocalControl::editUndo);
    on("EditRedo", &TreeLocalControl::editRedo);
    on("EditCut", &TreeLocalControl::editCut);
    on("EditCopy", &TreeLocalControl::editCopy);
    on("EditPaste", &TreeLocalControl::editPaste);
    on("EditPasteChild", &TreeLocalControl::editPasteChild);
    on("EditPasteBefore", &TreeLocalControl::editPasteBefore);
    on("EditPasteAfter", &TreeLocalControl::editPasteAfter);
    on("EditPasteCloneChild", &TreeLocalControl::editPasteCloneChild);
    on("EditPasteCloneBefore", &TreeLocalControl::editPasteCloneBefore);
    on("EditPasteCloneAfter", &TreeLocalControl::editPasteCloneAfter);
    on("NodeRename", &TreeLocalControl::nodeRename);
    on("NodeAddChild", &TreeLocalControl::nodeAddChild);
    on("NodeInsertBefore", &TreeLocalControl::nodeInBefore);
    on("NodeInsertAfter", &TreeLocalControl::nodeInAfter);
    on("NodeDelete", &TreeLocalControl::nodeDelete);
    on("NodeIndent", &TreeLocalControl::nodeIndent);
    on("NodeUnindent", &TreeLocalControl::nodeUnindent);
    on("NodeMoveUp", &TreeLocalControl::nodeMoveUp);
    on("NodeMoveDown", &TreeLocalControl::nodeMoveDown);
    on("NodeMoveFirst", &TreeLocalControl::nodeMoveFirst);
    on("NodeMoveLast", &TreeLocalControl::nodeMoveLast);
    on("DataRegenRefs", &TreeLocalControl::dataRegenRefs);
    on("DataFlatCategory", &TreeLocalControl::dataFlatCategory);
    on("DataAddCategory", &TreeLocalControl::dataAddCategory);
    on("DataSwapCategory", &TreeLocalControl::dataSwapCategory);
    on("DataCloneMatches", &TreeLocalControl::dataCloneMatches);
    on("DataDetachClones", &TreeLocalControl::dataDetachClones);
    on("DataCopyType", &TreeLocalControl::dataCopyType);
    if (QMenu *typeMenu
        = commandset::ownerSubmenu(allActions.value(QStringLiteral("DataNodeType")))) {
        connect(typeMenu, &QMenu::aboutToShow, this, &TreeLocalControl::loadTypeSubMenu);
        connect(allActions.value(QStringLiteral("DataNodeType")), &QAction::triggered, this,
                &TreeLocalControl::showTypeContextMenu);
    }
}

TreeView *TreeLocalControl::activeTreeView() const
{
    return m_activeWindow ? m_activeWindow->treeView : nullptr;
}

// While nodeDelete runs, the held copy wins over the live selection, which has been emptied by
// then; without a selection model the result is empty.
std::vector<TreeSpot *> TreeLocalControl::undoSelection() const
{
    if (m_heldUndoSelection)
        return *m_heldUndoSelection;
    TreeSelection *selection = currentSelectionModel();
    return selection ? selection->selectedSpots() : std::vector<TreeSpot *>();
}

void TreeLocalControl::restoreUndoSelection(const std::vector<TreeSpot *> &spots)
{
    if (TreeSelection *selection = currentSelectionModel()) {
        m_model->layoutRefresh();
        selection->selectSpots(spots, false);
    }
}

void TreeLocalControl::editUndo()
{
    if (TreeView *view = activeTreeView())
        view->endEditing();
    undoList().undo();
    updateAll(false);
}

void TreeLocalControl::editRedo()
{
    if (TreeView *view = activeTreeView())
        view->endEditing();
    m_structure->redoList->undo();
    updateAll(false);
}

// Selected text in the focused widget is cut first; otherwise the selected nodes are copied and
// then deleted. The deletion is left out when every top-level node is selected, as it would empty
// the tree. topSelected counts spots directly below the root spot: with 3 top-level nodes, 2 of
// them selected plus a deeper node gives 2 < 3 and deletes, while all 3 selected gives 3 < 3 and
// just copies.
void TreeLocalControl::editCut()
{
    QWidget *focus = QApplication::focusWidget();
    if (hasSelectedText(focus) && textAction(focus, "cut"))
        return;
    TreeSelection *selection = currentSelectionModel();
    if (!selection)
        return;
    selection->copySelectedNodes();
    const std::vector<TreeSpot *> spots = selection->selectedSpots();
    int topSelected = 0;
    for (const TreeSpot *spot : spots)
        topSelected += spot->parentSpot && !spot->parentSpot->parentSpot ? 1 : 0;
    if (!spots.empty() && topSelected < m_structure->numChildren())
        nodeDelete();
}

// Tries three sources in order: selected text in the focused widget, selected text in an output
// view while the first right-hand tab is current, and last the selected nodes. The output views
// are searched apart because one may hold a selection without having the focus.
void TreeLocalControl::editCopy()
{
    QWidget *focus = QApplication::focusWidget();
    if (hasSelectedText(focus) && textAction(focus, "copy"))
        return;
    if (m_activeWindow && m_activeWindow->rightTabs->currentIndex() == 0) {
        for (OutputView *view : m_activeWindow->outputViews) {
            if (view->textCursor().hasSelection()) {
                view->copy();
                return;
            }
        }
    }
    if (TreeSelection *selection = currentSelectionModel())
        selection->copySelectedNodes();
}

// The same command pastes nodes or text depending on focus: the active tree view takes clipboard
// nodes as children, and any other widget gets a text paste, which does nothing unless it is one
// of the three text classes.
void TreeLocalControl::editPaste()
{
    QWidget *focus = QApplication::focusWidget();
    if (m_activeWindow && focus == m_activeWindow->treeView) {
        editPasteChild();
        return;
    }
    textAction(focus, "paste");
}

void TreeLocalControl::editPasteChild()
{
    TreeSelection *selection = currentSelectionModel();
    if (!selection)
        return;
    const TreeSpotList spots(selection->selectedSpots());
    if (!spots.pasteChild(*m_structure, undoList(), clipboardNodes()))
        return;
    for (TreeSpot *spot : spots)
        activeTreeView()->expandSpot(spot);
    updateAll();
}

// Serves all four paste-beside commands; before picks the side and clones picks pasteCloneSibling
// over pasteSibling. The spots that were selected, not the pasted ones, are selected again once
// the model's layout has been renewed.
void TreeLocalControl::pasteSiblings(bool before, bool clones)
{
    TreeSelection *selection = currentSelectionModel();
    if (!selection)
        return;
    const TreeSpotList spots(selection->selectedSpots());
    if (spots.empty())
        return;
    const bool done
        = clones ? spots.pasteCloneSibling(*m_structure, undoList(), clipboardNodes(), before)
                 : spots.pasteSibling(*m_structure, undoList(), clipboardNodes(), before);
    if (!done)
        return;
    m_model->layoutRefresh();
    selection->selectSpots(spots, false);
    updateAll();
}

void TreeLocalControl::editPasteBefore()
{
    pasteSiblings(true, false);
}

void TreeLocalControl::editPasteAfter()
{
    pasteSiblings(false, false);
}

void TreeLocalControl::editPasteCloneChild()
{
    TreeSelection *selection = currentSelectionModel();
    if (!selection)
        return;
    const TreeSpotList spots(selection->selectedSpots());
    if (!spots.pasteCloneChild(*m_structure, undoList(), clipboardNodes()))
        return;
    for (TreeSpot *spot : spots)
        activeTreeView()->expandSpot(spot);
    updateAll();
}

void TreeLocalControl::editPasteCloneBefore()
{
    pasteSiblings(true, true);
}

void TreeLocalControl::editPasteCloneAfter()
{
    pasteSiblings(false, true);
}

void TreeLocalControl::nodeRename()
{
    if (m_activeWindow && m_activeWindow->treeFilterView) {
        TreeFilterView *filter = m_activeWindow->treeFilterView;
        if (QListWidgetItem *current = filter->currentItem())
            filter->editItem(current);
        return;
    }
    TreeView *view = activeTreeView();
    TreeSelection *selection = currentSelectionModel();
    if (!view || !selection || !selection->currentSpot())
        return;
    view->editSpot(selection->currentSpot());
}

// Finishes an insertion: the new spots are selected here just when RenameNewNodes is on and the
// caller asks for renaming. The editor opens for exactly one new spot; adding 3 nodes selects all
// 3 and opens none.
void TreeLocalControl::selectAfterEdit(const std::vector<TreeSpot *> &spots, bool rename)
{
    updateAll();
    const bool renameNew = rename && globalref::genOptions
                           && globalref::genOptions->boolValue(QStringLiteral("RenameNewNodes"));
    if (!renameNew)
        return;
    currentSelectionModel()->selectSpots(spots);
    if (spots.size() == 1)
        activeTreeView()->editSpot(spots.front());
}

void TreeLocalControl::nodeAddChild()
{
    TreeView *view = activeTreeView();
    if (!view)
        return;
    view->endEditing();
    const TreeSpotList spots(view->treeSelection()->selectedSpots());
    const std::vector<TreeSpot *> added = spots.addChild(*m_structure, undoList());
    // The order matters: the model has to take in the new children before their parents are
    // expanded, and selectAfterEdit may open an editor on one of them.
    m_model->layoutRefresh();
    for (TreeSpot *spot : spots)
        view->expandSpot(spot);
    selectAfterEdit(added, true);
}

void TreeLocalControl::nodeInBefore()
{
    TreeView *view = activeTreeView();
    if (!view)
        return;
    view->endEditing();
    const TreeSpotList spots(view->treeSelection()->selectedSpots());
    if (spots.empty())
        return;
    const std::vector<TreeSpot *> added = spots.insertSibling(*m_structure, undoList(), true);
    m_model->layoutRefresh();
    selectAfterEdit(added, true);
}

void TreeLocalControl::nodeInAfter()
{
    TreeView *view = activeTreeView();
    if (!view)
        return;
    view->endEditing();
    const TreeSpotList spots(view->treeSelection()->selectedSpots());
    if (spots.empty())
        return;
    const std::vector<TreeSpot *> added = spots.insertSibling(*m_structure, undoList(), false);
    m_model->layoutRefresh();
    selectAfterEdit(added, true);
}

// Prepares the windows before the spots go away: deleted branches are collapsed, the hover and the
// selections that refer to them are dropped, and only then does deleteSpots run. Afterwards the
// layout is renewed and the spot it returned is selected, or nothing if it returned null. A cut of
// nodes ends here too, after copying.
void TreeLocalControl::nodeDelete()
{
    TreeView *view = activeTreeView();
    if (!view)
        return;
    view->endEditing();
    const TreeSpotList targets = TreeSpotList(view->treeSelection()->selectedSpots()).branchSpots();
    if (targets.empty())
        return;
    {
        // asking is cheap where closing is not: only open branches are closed
        ChildPositions positions;
        // The lookups share positions, which goes out of scope before the deletion, so nothing
        // gathered from the old rows is used afterwards.
        for (TreeSpot *spot : targets) {
            const QModelIndex index = m_model->indexOf(spot, positions);
            if (view->isExpanded(index))
                view->collapse(index);
        }
    }
    view->clearHover();
    // undoing brings the deleted nodes back selected
    m_heldUndoSelection = view->treeSelection()->selectedSpots();
    {
        // Signals are blocked so that listeners do not react to a selection emptied halfway
        // through the deletion; the later selectSpots call runs unblocked.
        const QSignalBlocker blocker(view->treeSelection());
        view->treeSelection()->clearSelection();
    }
    for (TreeWindow *window : m_windows) {
        if (window == m_activeWindow)
            continue;
        TreeSelection *other = window->treeView->treeSelection();
        const std::unordered_set<const TreeSpot *> removed(targets.begin(), targets.end());
        bool inside = false;
        for (TreeSpot *spot : other->selectedBranchSpots()) {
            // Climbs from each spot to the root looking for a removed one, so a selection deep
            // inside a deleted branch counts too. One hit clears that window's whole selection: if
            // A goes and the window has A's grandchild and an unrelated B selected, both are
            // dropped.
            for (const TreeSpot *up = spot; up && !inside; up = up->parentSpot)
                inside = removed.count(up) > 0;
        }
        if (inside) {
            const QSignalBlocker blocker(other);
            other->clearSelection();
        }
    }
    TreeSpot *next = targets.deleteSpots(*m_structure, undoList());
    // Released as soon as the deletion is done; kept longer, it would stand in for the live
    // selection in the next call of undoSelection.
    m_heldUndoSelection.reset();
    m_model->layoutRefresh();
    view->treeSelection()->selectSpots(next ? std::vector<TreeSpot *>{next}
                                            : std::vector<TreeSpot *>());
    updateAll();
}

void TreeLocalControl::nodeIndent()
{
    TreeView *view = activeTreeView();
    if (!view)
        return;
    view->endEditing();
    const TreeSpotList spots(view->treeSelection()->selectedSpots());
    const std::vector<TreeSpot *> moved = spots.indent(*m_structure, undoList());
    m_model->layoutRefresh();
    // many moved siblings usually share one new parent: open each parent once
    ChildPositions positions;
    std::unordered_set<TreeSpot *> opened;
    for (TreeSpot *spot : moved) {
        // insert reports true just for a parent not met before: five siblings indented under one
        // node cause one expand and four skipped lookups.
        if (opened.insert(spot->parentSpot).second)
            view->expand(m_model->indexOf(spot->parentSpot, positions));
    }
    view->treeSelection()->selectSpots(moved, false);
    updateAll();
}

void TreeLocalControl::nodeUnindent()
{
    TreeView *view = activeTreeView();
    if (!view)
        return;
    view->endEditing();
    const TreeSpotList spots(view->treeSelection()->selectedSpots());
    const std::vector<TreeSpot *> moved = spots.unindent(*m_structure, undoList());
    m_model->layoutRefresh();
    view->treeSelection()->selectSpots(moved, false);
    updateAll();
}

// Holds the shared part of the four move commands; move does the reordering, is given the undo
// list by its lambda and returns the spots to select. These are selected after updateAll, so the
// selection is set on the refreshed tree.
void TreeLocalControl::moveSelection(
    const std::function<std::vector<TreeSpot *>(const TreeSpotList &)> &move)
{
    TreeView *view = activeTreeView();
    if (!view)
        return;
    view->endEditing();
    const std::vector<TreeSpot *> moved
        = move(TreeSpotList(view->treeSelection()->selectedSpots()));
    updateAll();
    view->treeSelection()->selectSpots(moved);
}

void TreeLocalControl::nodeMoveUp()
{
    moveSelection(
        [this](const TreeSpotList &spots) { return spots.move(*m_structure, undoList(), true); });
}

void TreeLocalControl::nodeMoveDown()
{
    moveSelection(
        [this](const TreeSpotList &spots) { return spots.move(*m_structure, undoList(), false); });
}

void TreeLocalControl::nodeMoveFirst()
{
    moveSelection([this](const TreeSpotList &spots) {
        return spots.moveToEnd(*m_structure, undoList(), true);
    });
}

void TreeLocalControl::nodeMoveLast()
{
    moveSelection([this](const TreeSpotList &spots) {
        return spots.moveToEnd(*m_structure, undoList(), false);
    });
}

// Gives each name, as its mnemonic, the first character no earlier name has claimed. Book and Box
// become &Book and B&ox, and a following Bo gets none, as B and o are taken. Case counts, so b and
// B are separate claims. The texts keep the order of names, which loadTypeSubMenu relies on to
// pair them by index.
QStringList TreeLocalControl::typeMenuTexts(const QStringList &names)
{
    QStringList texts;
    QString used;
    for (const QString &name : names) {
        int mnemonic = -1;
        for (int i = 0; i < name.size() && mnemonic < 0; ++i) {
            if (name.at(i) != QLatin1Char('&') && !used.contains(name.at(i))) {
                used.append(name.at(i));
                mnemonic = i;
            }
        }
        QString text;
        for (int i = 0; i < name.size(); ++i) {
            if (i == mnemonic)
                text += QLatin1Char('&');
            // a literal ampersand in a type name must not become a mnemonic
            text += name.at(i) == QLatin1Char('&') ? QStringLiteral("&&") : QString(name.at(i));
        }
        texts.append(text);
    }
    return texts;
}

void TreeLocalControl::loadTypeSubMenu()
{
    QMenu *menu = commandset::ownerSubmenu(allActions.value(QStringLiteral("DataNodeType")));
    TreeSelection *selection = currentSelectionModel();
    if (!menu || !selection)
        return;
    const std::vector<TreeNode *> nodes = selection->selectedNodes();
    std::set<QString> selectedTypes;
    for (const TreeNode *node : nodes)
        selectedTypes.insert(node->formatRef->name);
    // a shared child-type limit of every parent narrows the choice
    std::optional<QStringList> limit;
    // Stays true just if at least one node is selected and every parent of every selected node has
    // the same non-empty limit; a parent with no format counts as unlimited. Limits are sorted
    // before comparing, so A, B and B, A match. One differing or empty limit brings back the full
    // list of types.
    bool limited = !nodes.empty();
    for (const TreeNode *node : nodes) {
        for (const TreeNode *parent : node->parents()) {
            QStringList parentLimit
                = parent->formatRef ? parent->formatRef->childTypeLimit : QStringList();
            parentLimit.sort();
            if (parentLimit.isEmpty() || (limit && *limit != parentLimit))
                limited = false;
            limit = parentLimit;
        }
    }
    QStringList names = limited && limit ? *limit : m_structure->treeFormats->typeNames();
    // actions() returns a copy, so entries can be removed while looping. The DataNodeType action
    // stays, since the submenu is found through it, and deleteLater puts off freeing an action
    // until control returns to the event loop.
    for (QAction *action : menu->actions()) {
        if (action != allActions.value(QStringLiteral("DataNodeType"))) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    const QStringList texts = typeMenuTexts(names);
    for (int i = 0; i < names.size(); ++i) {
        QAction *action = menu->addAction(texts.at(i));
        action->setCheckable(true);
        action->setChecked(selectedTypes.count(names.at(i)) > 0);
        const QString name = names.at(i);
        connect(action, &QAction::triggered, this, [this, name] { dataSetType(name); });
    }
}

// Nodes already of the chosen type are left out, so picking the current type records no undo step.
// TypeUndo has to record before changeDataType runs, while the nodes still have the types to go
// back to. An unknown type name ends the method early.
void TreeLocalControl::dataSetType(const QString &typeName)
{
    TreeSelection *selection = currentSelectionModel();
    NodeFormat *format = m_structure->treeFormats->formatByName(typeName);
    if (!selection || !format)
        return;
    std::vector<TreeNode *> changing;
    for (TreeNode *node : selection->selectedNodes()) {
        if (node->formatRef != format)
            changing.push_back(node);
    }
    if (!changing.empty()) {
        TypeUndo::record(undoList(), changing);
        for (TreeNode *node : changing)
            node->changeDataType(format);
    }
    updateAll();
}

void TreeLocalControl::dataRegenRefs()
{
    // every node, as a file written elsewhere may hold stale values anywhere
    m_structure->noteAllChanged();
    // Marking comes first so that this update covers all nodes; no undo step is recorded here.
    updateAll(false);
}

void TreeLocalControl::showTypeContextMenu()
{
    QMenu *menu = commandset::ownerSubmenu(allActions.value(QStringLiteral("DataNodeType")));
    // The menu needs no filling here, as its aboutToShow signal runs loadTypeSubMenu when it
    // opens.
    if (menu && activeTreeView())
        activeTreeView()->showTypeMenu(menu);
}

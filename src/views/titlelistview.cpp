/*
 * Edits node titles as plain text, one title to a line: those of the selected nodes, or in the
 * child view those of one node's children. updateContents fills the editor from the tree, and
 * readChange runs on each text change to carry the edit back. Both get their nodes from
 * listedSpots, so that line and node match by position. An unchanged line count means renaming; a
 * changed one rebuilds the child list or is dropped. Changes are recorded in the structure's undo
 * list, as the editor's own undo is off.
 */
#include "views/titlelistview.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextBlock>

#include "app/globalref.h"
#include "model/textsearch.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "settings/options.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"

TitleListView::TitleListView(TreeView *treeView, bool isChildView, QWidget *parent)
    : QTextEdit(parent)
    , treeView(treeView)
    , isChildView(isChildView)
    , hideChildView(globalref::genOptions
                    && !globalref::genOptions->boolValue(QStringLiteral("InitShowChildPane")))
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    selectInTreeAction = new QAction(tr("Select in Tree"), this);
    connect(selectInTreeAction, &QAction::triggered, this, &TitleListView::selectLineInTree);
    connect(this, &QTextEdit::textChanged, this, &TitleListView::readChange);
}

// In the child view, parent receives the first selected spot, or the structure's own spot when
// nothing is selected, which makes the root nodes the listed ones. In the other view it is set to
// null and must not be used.
std::vector<TreeSpot *> TitleListView::listedSpots(TreeSpot **parent) const
{
    const std::vector<TreeSpot *> selected = treeView->treeSelection()->selectedSpots();
    *parent = nullptr;
    if (!isChildView)
        return selected;
    *parent = selected.empty() ? treeView->treeModel()->treeStructure()->structSpot()
                               : selected.front();
    return (*parent)->childSpots();
}

void TitleListView::updateContents()
{
    const std::vector<TreeSpot *> selected = treeView->treeSelection()->selectedSpots();
    // The child view stays visible with no selection, since it then lists the root nodes; the
    // other view has nothing to show.
    if (isChildView ? (selected.size() > 1 || hideChildView) : selected.empty()) {
        hide();
        return;
    }
    show();
    // A pane without area is not filled; resizeEvent calls this again once it opens.
    if (!isVisible() || width() == 0 || height() == 0)
        return;
    TreeSpot *parent = nullptr;
    QStringList titles;
    for (TreeSpot *spot : listedSpots(&parent))
        titles.append(spot->nodeRef->title(spot));
    // loading is no edit
    const QSignalBlocker blocker(this);
    setPlainText(titles.join(QLatin1Char('\n')));
}

void TitleListView::readChange()
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList lines;
    // Blank lines do not count and runs of white space shrink to one blank. With three children,
    // Return at the end of the last line still gives three lines and changes nothing; the first
    // letter typed there makes four and adds a child.
    for (const QString &line : toPlainText().split(QLatin1Char('\n'))) {
        const QString clean = line.trimmed().replace(blanks, QStringLiteral(" "));
        if (!clean.isEmpty())
            lines.append(clean);
    }
    TreeSpot *parent = nullptr;
    const std::vector<TreeSpot *> spots = listedSpots(&parent);
    TreeStructure *structure = treeView->treeModel()->treeStructure();
    if (lines.size() == int(spots.size())) {
        for (std::size_t i = 0; i < spots.size(); ++i) {
            TreeNode *node = spots[i]->nodeRef;
            // Only lines that differ are written, so typing in one title does not record the
            // others.
            if (node->title(spots[i]) == lines[int(i)])
                continue;
            // The undo entry is recorded before the title changes, and taken off again if setTitle
            // refuses the new text.
            UndoBase *entry = structure->undoList ? DataUndo::record(*structure->undoList, {node},
                                                                     false, false, true)
                                                  : nullptr;
            if (node->setTitle(lines[int(i)]))
                emit nodeModified(node);
            else if (entry)
                structure->undoList->removeLastUndo(entry);
        }
        return;
    }
    // Deleting every line may leave a node without children, but may not empty the top level of
    // the document.
    if (isChildView && (!lines.isEmpty() || parent != structure->structSpot())) {
        TreeNode *parentNode = parent->nodeRef;
        if (structure->undoList)
            ChildDataUndo::record(*structure->undoList, {parentNode});
        treeView->clearHover();
        // The expand state is read from the old spots, so it has to be saved before the children
        // are replaced.
        const auto states = treeView->savedExpandState(spots);
        parentNode->replaceChildren(lines, structure);
        treeView->restoreExpandState(states);
        // With no selection the parent is the structure's own spot, and it is not expanded.
        if (!treeView->treeSelection()->selectedSpots().empty())
            treeView->expandSpot(parent);
        emit treeModified();
        return;
    }
    // a line count the selection cannot follow: the edit is dropped
    updateContents();
}

// The number of the cursor's line serves as the index into the children. A selection that spans
// several lines picks no node, and neither does a line past the last child.
void TitleListView::selectLineInTree()
{
    const std::vector<TreeSpot *> selected = treeView->treeSelection()->selectedSpots();
    TreeSpot *parent = selected.size() == 1 ? selected.front()
                                            : treeView->treeModel()->treeStructure()->structSpot();
    const std::vector<TreeSpot *> spots = parent->childSpots();
    const QTextCursor cursor = textCursor();
    const QTextBlock start = document()->findBlock(cursor.selectionStart());
    const QTextBlock end = document()->findBlock(cursor.selectionEnd());
    if (start != end)
        return;
    const int line = start.blockNumber();
    if (line >= 0 && line < int(spots.size()))
        treeView->treeSelection()->selectSpots({spots[std::size_t(line)]}, true, true);
}

bool TitleListView::hasSelectedText() const
{
    return textCursor().hasSelection();
}

void TitleListView::highlightSearch(QStringList wordList,
                                    const QList<QRegularExpression> &regExpList)
{
    QTextCharFormat format;
    format.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
    format.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
    const QString text = toPlainText();
    // The expressions take effect only through this call, which works on the function's own copy
    // of the word list. The loop below then treats all entries as plain text.
    addExpressionMatches(wordList, regExpList, text);
    QList<QTextEdit::ExtraSelection> selections;
    for (const QString &word : qAsConst(wordList)) {
        if (word.isEmpty())
            continue;
        QTextCursor cursor(document());
        for (;;) {
            // The search resumes after the match held by the cursor, which moves the loop forward
            // until a null cursor ends it.
            cursor = document()->find(word, cursor);
            if (cursor.isNull())
                break;
            selections.append({cursor, format});
        }
    }
    moveCursor(QTextCursor::Start);
    // Extra selections only colour the view and replace the earlier ones; the text is untouched,
    // so readChange does not run.
    setExtraSelections(selections);
}

void TitleListView::keyPressEvent(QKeyEvent *event)
{
    // Plain Ctrl+letter keys, copy and paste included, are passed on as a signal instead of being
    // handled by the editor. The exact comparison lets combinations with Shift or Alt through to
    // it.
    if (event->modifiers() == Qt::ControlModifier && event->key() >= Qt::Key_A
        && event->key() <= Qt::Key_Z) {
        emit shortcutEntered(QKeySequence(int(Qt::ControlModifier) | event->key()));
        event->accept();
        return;
    }
    // the parent view's lines stay as many as the selected nodes
    if (!isChildView && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Swallowed with or without modifiers. Line breaks that arrive another way, such as by
        // pasting, change the count and are dropped in readChange.
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TitleListView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // Only keyboard focus moves the cursor to the end; a mouse click keeps the position clicked.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        moveCursor(QTextCursor::End);
}

void TitleListView::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    const QList<QAction *> actions = menu->actions();
    // this editor has no undo of its own: its first two entries go
    for (int i = 0; i < 2 && i < actions.size(); ++i)
        menu->removeAction(actions[i]);
    // May be null if no entries remain; the insertions below then append.
    QAction *first = menu->actions().value(0);
    selectInTreeAction->setEnabled(isChildView && !toPlainText().trimmed().isEmpty());
    // The action belongs to the view, so it outlives this menu and can be inserted again next
    // time.
    menu->insertAction(first, selectInTreeAction);
    menu->insertSeparator(first);
    menu->exec(event->globalPos());
}

void TitleListView::resizeEvent(QResizeEvent *event)
{
    const QSize old = event->oldSize();
    QTextEdit::resizeEvent(event);
    // Only opening from zero size reloads the text. Doing so on every resize would reset the
    // cursor while the user is editing.
    if ((old.width() == 0 || old.height() == 0) && !event->size().isEmpty())
        updateContents();
}

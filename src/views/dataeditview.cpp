/*
 * Shows the fields of the selected nodes, or of a node's children, as a two-column table in which
 * one cell at a time opens for editing. updateContents() asks shownSpots() which spots to show and
 * builds the rows, and each cell takes its text from its field's editorResult(). The delegate
 * paints and sizes cells, building a text document only where glyph widths are not enough. When
 * the current item changes, moveEditor() closes the old editor and opens the next. Each change in
 * an editor is committed through setModelData(), which records the undo step before the node is
 * written. One editor font is shared by documents, editors and cached sizes.
 */
#include "views/dataeditview.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include "app/globalref.h"
#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "model/textsearch.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "settings/options.h"
#include "views/fieldeditors.h"
#include "views/outputview.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"

namespace {

constexpr int minColumnWidth = 80;
constexpr int columnSlack = 5;
// Used as the document margin in document() and linesHeight() and subtracted twice in sizeHint(),
// so all three must keep the same value or the computed heights no longer fit the painted text.
constexpr int cellMargin = 6;
constexpr int extraCellHeight = 4;
// the characters whose widths are tabled for sizing cells
constexpr int simpleCharLimit = 0x250;

// An option reads as false while no options are loaded, so every caller needs a behaviour that
// makes sense for false.
bool genOption(const char *key)
{
    return globalref::genOptions && globalref::genOptions->boolValue(QLatin1String(key));
}

// Handed out by non-const reference because setFont() assigns to it. A change reaches the cached
// sizes through the comparison in checkHeightsFont(), not through a signal.
QFont &sharedEditorFont()
{
    static QFont font;
    return font;
}

// Labels: type names, titles, field names and the blank rows between nodes.
QTableWidgetItem *readOnlyCell(const QString &text, Qt::Alignment alignment = {})
{
    auto *item = new QTableWidgetItem(text);
    // Without flags a label can be neither selected nor edited. It also keeps the default item
    // type, which is how cellAt() and the view tell it from a DataEditCell.
    item->setFlags(Qt::NoItemFlags);
    if (alignment)
        item->setTextAlignment(int(alignment));
    return item;
}

// A dynamic cast crosses from the widget to its editor interface; a null widget, or one that is no
// field editor, gives null, and callers test for that.
FieldEditor *asEditor(QWidget *widget)
{
    return dynamic_cast<FieldEditor *>(widget);
}

// The row count in updateContents(), the rows made by addNodeData() and the row lookup in
// highlightMatch() all depend on this one test. Deciding visibility elsewhere would put them out
// of step with each other.
bool fieldShown(const TextField &field)
{
    if (field.typeName() == QLatin1String("Numbering") && !genOption("EditNumbering"))
        return false;
    if (field.typeName() == QLatin1String("Math") && !genOption("ShowMath"))
        return false;
    return true;
}

} // namespace

// ---- highlighters ----

SearchHighlighter::SearchHighlighter(QTextDocument *document,
                                     const QStringList &words,
                                     const QTextCharFormat &format)
    : QSyntaxHighlighter(document)
    , m_words(words)
    , m_format(format)
{}

void SearchHighlighter::highlightBlock(const QString &text)
{
    // Only the block is lowered, not the words, so a word is found here only if it was given in
    // lower case.
    const QString lower = text.toLower();
    for (const QString &word : qAsConst(m_words)) {
        // An empty word would be found at its own starting position, and a step of zero characters
        // would keep the loop below there for ever.
        if (word.isEmpty())
            continue;
        for (int pos = lower.indexOf(word); pos >= 0; pos = lower.indexOf(word, pos + word.size()))
            setFormat(pos, int(word.size()), m_format);
    }
}

// skipMatches is the number of matches to pass over before the coloured one, so 0 colours the
// first. With htmlSource the document holds markup, and matches are counted in the text that
// markup shows.
MatchHighlighter::MatchHighlighter(QTextDocument *document,
                                   const QString &searchText,
                                   const QRegularExpression &regExp,
                                   int skipMatches,
                                   const QTextCharFormat &format,
                                   bool htmlSource)
    : QSyntaxHighlighter(document)
    , m_htmlSource(htmlSource)
    , m_searchText(searchText)
    , m_regExp(regExp)
    , m_skipMatches(skipMatches)
    , m_format(format)
{}

// Runs once per block, yet finds the match in the whole text each time and then cuts it down to
// the current block. That way a match that spans a line break is coloured in both blocks.
void MatchHighlighter::highlightBlock(const QString &text)
{
    Q_UNUSED(text)
    // the matches are counted over the whole field text, as a replace counts them
    const QString shown = document()->toPlainText();
    const VisibleText visible = m_htmlSource ? VisibleText::fromHtml(shown) : VisibleText();
    const QString &whole = m_htmlSource ? visible.text : shown;
    int position = 0;
    int length = 0;
    int from = 0;
    // Runs skipMatches + 1 times, and the last round leaves the wanted match in position and
    // length. With skipMatches at 2 the third match remains; if there are fewer matches, nothing
    // is coloured.
    for (int i = 0; i <= m_skipMatches; ++i) {
        // A valid expression with a non-empty pattern takes precedence; otherwise the plain search
        // text is used, ignoring case.
        if (m_regExp.isValid() && !m_regExp.pattern().isEmpty()) {
            const QRegularExpressionMatch match = m_regExp.match(whole, from);
            if (!match.hasMatch())
                return;
            position = int(match.capturedStart());
            length = int(match.capturedLength());
            // an empty match would be found at the same place for ever
            from = position + std::max(1, length);
        } else {
            position = m_searchText.isEmpty()
                           ? -1
                           : int(whole.indexOf(m_searchText, from, Qt::CaseInsensitive));
            if (position < 0)
                return;
            length = int(m_searchText.size());
            from = position + length;
        }
    }
    // endOf() is asked about the last matched character, at position + length - 1, which does not
    // exist for an empty match. The end has to be worked out before position is overwritten with
    // its place in the source.
    if (m_htmlSource && length > 0) {
        // from the visible characters back to the source that shows them
        const int end = visible.endOf(position + length - 1);
        position = visible.startOf(position);
        length = end - position;
    }
    const int blockStart = currentBlock().position();
    // Clips the match to this block. For a match from 7 to 13 and a block that starts at 10 with
    // length 8, start is 0 and end is 3, so three characters are coloured. A match wholly outside
    // gives an end no greater than start.
    const int start = std::max(position, blockStart) - blockStart;
    const int end = std::min(position + length, blockStart + currentBlock().length()) - blockStart;
    if (end > start)
        setFormat(start, end - start, m_format);
}

// ---- DataEditCell ----

DataEditCell::DataEditCell(TreeSpot *spot,
                           TextField *field,
                           QTableWidgetItem *titleCell,
                           QTableWidgetItem *typeCell)
    : QTableWidgetItem(cellType)
    , spot(spot)
    , node(spot->nodeRef)
    , field(field)
    , titleCellRef(titleCell)
    , typeCellRef(typeCell)
{
    // No document exists yet, so this sets only the text, the error flag and the simple-text mark;
    // document() builds the rest when it is first needed.
    updateText();
}

namespace {

// Text laid out as lines of the editor font's own glyphs, each as high as any
// other such line; a rich text qualifies when its only markup is line breaks.
bool isFoldedSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t')
           || c == QLatin1Char('\r');
}

// Texts that pass can be sized from the table of glyph widths, so the test has to refuse whatever
// a layout might treat differently. In rich text "a<br />b" passes, while "a <br />b" fails for
// the space beside the tag.
bool isSimpleText(const QString &text, bool rich)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        // Characters at or above the limit have no entry in the width table, and in rich text an
        // ampersand may begin an entity whose source is longer than what it shows.
        if (u >= simpleCharLimit || (rich && u == '&'))
            return false;
        // Plain text may hold no control character but the line feed, so a tab fails. Rich text
        // also allows tabs and carriage returns, which are folded into spaces.
        if (u < 0x20 && !(u == '\n' || (rich && isFoldedSpace(text.at(i)))))
            return false;
        if (rich && u == '<') {
            // the only markup is a line break, with no space around it to fold
            if (text.midRef(i, 6) != QLatin1String("<br />")
                || (i > 0 && isFoldedSpace(text.at(i - 1)))
                || (i + 6 < text.size() && isFoldedSpace(text.at(i + 6))))
                return false;
            // Together with the loop's own step this passes the six characters of the tag.
            i += 5;
        }
    }
    return true;
}

// Measures each character below the limit once per font, so that sizing a text later is only a sum
// of table entries.
void tableAdvances(const QFont &font, std::vector<qreal> &advances)
{
    const QFontMetricsF metrics(font);
    advances.resize(simpleCharLimit);
    for (int c = 0; c < simpleCharLimit; ++c)
        advances[std::size_t(c)] = metrics.horizontalAdvance(QChar(c));
}

// The width of a simple text by its glyphs' own widths, without kerning.
qreal textWidth(const std::vector<qreal> &advances, const QString &text)
{
    // The table is indexed without a range check, so a text must have passed isSimpleText() before
    // it comes here.
    qreal sum = 0;
    for (const QChar c : text)
        sum += advances[c.unicode()];
    return sum;
}

const QString &lineBreakTag()
{
    static const QString tag = QStringLiteral("<br />");
    return tag;
}

} // namespace

// Built on first use, since cells that are only measured as simple text may never need one. The
// cell keeps the document, and highlighters attach to it, so later text changes refill it through
// updateText().
QTextDocument &DataEditCell::document()
{
    if (!m_doc) {
        m_doc = std::make_unique<QTextDocument>();
        m_doc->setDefaultFont(sharedEditorFont());
        m_doc->setDocumentMargin(cellMargin);
        if (field->showRichTextInCell())
            m_doc->setHtml(text());
        else
            m_doc->setPlainText(text());
    }
    return *m_doc;
}

// Rereads the field from the node. When the result has no text, the cell shows the carried text,
// or failing that the raw stored value, and errorFlag makes paint() add the error mark.
void DataEditCell::updateText()
{
    errorFlag = false;
    const FieldResult result = field->editorResult(*node);
    QString text;
    if (result.text) {
        text = *result.text;
    } else {
        text = result.carried ? *result.carried : node->data.value(field->name);
        errorFlag = true;
    }
    setText(text);
    const bool rich = field->showRichTextInCell();
    // The leading colons reach the free function, which the member of the same name would
    // otherwise hide.
    m_simpleText = ::isSimpleText(text, rich);
    // With no document yet there is nothing to refill, as document() will start from the text just
    // set.
    if (!m_doc)
        return;
    // highlighters stay on the document, so it is refilled rather than replaced
    if (rich)
        m_doc->setHtml(text);
    else
        m_doc->setPlainText(text);
}

// Saved when an editor signals that it is ending. setEditorData() uses the values once, with
// EditorLimitHeight on, and then sets them back to -1.
void DataEditCell::storeEditorState(FieldEditor *editor)
{
    cursorPos = editor->cursorPosTuple();
    scrollPos = editor->scrollPosition();
}

// ---- DataEditDelegate ----

DataEditDelegate::DataEditDelegate(DataEditView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{}

// Gives null for labels and empty positions, which sends the callers to the base delegate. The
// item type justifies the static cast, so no other item class may use cellType.
DataEditCell *DataEditDelegate::cellAt(const QModelIndex &index) const
{
    QTableWidgetItem *item = m_view->item(index.row(), index.column());
    return item && item->type() == DataEditCell::cellType ? static_cast<DataEditCell *>(item)
                                                          : nullptr;
}

void DataEditDelegate::paint(QPainter *painter,
                             const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    DataEditCell *cell = cellAt(index);
    if (!cell) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect rect = option.rect;
    QTextDocument &doc = cell->document();
    // The document wraps at the width of the cell being drawn, so the lines follow the current
    // column width whatever width an earlier measurement used.
    doc.setTextWidth(rect.width());
    painter->save();
    // Moves the origin to the cell's corner, because drawContents() paints from the document's own
    // origin. The clip then keeps a text taller than its row out of the rows below.
    painter->translate(rect.topLeft());
    const QRect local(0, 0, rect.width(), rect.height());
    painter->setClipRect(local);
    const QPalette palette = QApplication::palette();
    painter->fillRect(local, palette.base());
    painter->setPen(palette.color(QPalette::Text));
    // An outline drawn with a one pixel pen reaches one pixel past the rectangle's width and
    // height, so it is shrunk by one to stay inside the clip.
    painter->drawRect(local.adjusted(0, 0, -1, -1));
    doc.drawContents(painter);
    if (cell->errorFlag)
        paintErrorMark(*painter, palette.highlight());
    painter->restore();
}

// Labels and simple texts are sized by adding glyph widths; anything else falls back to the style
// or to a full document layout. The quick answers have to agree with the slow ones, or rows would
// be cut off or left too high.
QSize DataEditDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    DataEditCell *cell = cellAt(index);
    if (!cell) {
        // labels are one line, as high as the style makes any other
        QTableWidgetItem *label = m_view->item(index.row(), index.column());
        const QString text = label ? label->text() : QString();
        if (isSimpleText(text, false) && !text.contains(QLatin1Char('\n'))
            && option.font == m_view->font()) {
            checkHeightsFont();
            // The comparison below allows some slack on this sum, which ignores kerning. A label
            // 100 wide counts as 109 and must be less than the column width minus 24, so 134
            // pixels are enough and 133 go to the style.
            const qreal width = textWidth(m_labelAdvances, text);
            // no width given: a column is being sized, and nothing wraps
            if (option.rect.width() <= 0
                || width * 1.05 + 4 < option.rect.width() - 4 * cellMargin) {
                const LabelSize &size = labelSize(option, index, text.isEmpty());
                return {int(std::ceil(width)) + size.padding, size.height};
            }
        }
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Without a width in the option, the text is measured against the editable column as it
    // stands.
    const int width = option.rect.width() > 0 ? option.rect.width() : m_view->columnWidth(1);
    QSize size;
    // a line that surely fits needs no layout: thousands of cells are sized
    // each time a parent of many children is selected
    checkHeightsFont();
    // The margins on both sides are not available to the text, so they come off the width. A count
    // of zero means the text is not simple and needs its document.
    const int lines = cell->isSimpleText() ? simpleLineCount(*cell, width - 2 * cellMargin) : 0;
    if (lines > 0) {
        size = QSize(width, linesHeight(lines));
    } else {
        QTextDocument &doc = cell->document();
        doc.setTextWidth(width);
        size = doc.size().toSize();
    }
    // The cap comes before the minimum for numLines, so that minimum wins when they conflict. In a
    // view 600 high a long text is capped at 540 and, with the extra height added last, takes 544.
    if (genOption("EditorLimitHeight"))
        size.setHeight(std::min(size.height(), m_view->height() * 9 / 10));
    // a field of n lines is never shorter than n empty lines
    if (cell->field->numLines > 1)
        size.setHeight(std::max(size.height(), linesHeight(cell->field->numLines)));
    size.setHeight(size.height() + extraCellHeight);
    return size;
}

// Must run before any cached width or height is read. Everything kept here depends on the editor
// font or the view's font, so a change in either clears it all; on the first call the empty table
// forces the filling.
void DataEditDelegate::checkHeightsFont() const
{
    if (!m_advances.empty() && m_heightsFont == sharedEditorFont() && m_labelFont == m_view->font())
        return;
    m_heightsFont = sharedEditorFont();
    m_labelFont = m_view->font();
    m_linesHeights.clear();
    m_labelSizes[0] = m_labelSizes[1] = LabelSize();
    tableAdvances(m_heightsFont, m_advances);
    tableAdvances(m_labelFont, m_labelAdvances);
}

// Counts the lines a simple text takes at the given width. Lines that clearly fit count as one
// without a layout: a sum of 100 becomes 109, which fits in 110 but not in 109. An empty piece
// counts too, so blank lines keep their height.
int DataEditDelegate::simpleLineCount(const DataEditCell &cell, qreal width) const
{
    const QString shown = cell.text();
    const bool rich = cell.field->showRichTextInCell();
    int count = 0;
    for (const QStringRef &piece : shown.splitRef(rich ? lineBreakTag() : QStringLiteral("\n"))) {
        // rich text folds its runs of white space into one space
        const QString line = rich ? piece.toString().simplified() : piece.toString();
        if (textWidth(m_advances, line) * 1.05 + 4 < width) {
            ++count;
            continue;
        }
        // a long line wraps as the cell's document wraps it
        QTextLayout layout(line, m_heightsFont);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine() returns an invalid line once the text is used up. Each line needs its width
        // set before the next is created, since that decides where the next begins.
        for (QTextLine wrapped = layout.createLine(); wrapped.isValid();
             wrapped = layout.createLine()) {
            wrapped.setLineWidth(width);
            ++count;
        }
        layout.endLayout();
    }
    return count;
}

// Asks the style once for a filled label and once for an empty one, and keeps the height and the
// space around the text. If the style gives 58 for a text 50 wide, the padding is 8, and a text 70
// wide is then given 78 without asking again.
const DataEditDelegate::LabelSize &DataEditDelegate::labelSize(const QStyleOptionViewItem &option,
                                                               const QModelIndex &index,
                                                               bool empty) const
{
    checkHeightsFont();
    LabelSize &size = m_labelSizes[empty ? 1 : 0];
    if (size.height < 0) {
        const QSize measured = QStyledItemDelegate::sizeHint(option, index);
        size.height = measured.height();
        const QTableWidgetItem *label = m_view->item(index.row(), index.column());
        size.padding
            = measured.width()
              - int(std::ceil(textWidth(m_labelAdvances, label ? label->text() : QString())));
    }
    return size;
}

// Lays out a document of empty lines to learn the height, and keeps it per line count until a font
// changes. One line feed fewer than lines is needed: three lines come from two line feeds.
// numLines must be at least 1.
int DataEditDelegate::linesHeight(int numLines) const
{
    checkHeightsFont();
    auto found = m_linesHeights.constFind(numLines);
    if (found != m_linesHeights.constEnd())
        return *found;
    QTextDocument lines;
    lines.setDefaultFont(sharedEditorFont());
    lines.setDocumentMargin(cellMargin);
    lines.setPlainText(QString(numLines - 1, QLatin1Char('\n')));
    const int height = lines.size().toSize().height();
    m_linesHeights.insert(numLines, height);
    return height;
}

// Makes the editor that the field asks for and wires it to the delegate and the view. The
// connections tie the editor's life to the cell: changes are committed as they happen, and its
// cursor state is saved as it ends.
QWidget *DataEditDelegate::createEditor(QWidget *parent,
                                        const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    DataEditCell *cell = cellAt(index);
    if (!cell)
        return QStyledItemDelegate::createEditor(parent, option, index);
    FieldEditor *editor = createFieldEditor(cell->field->editorClassName(), parent);
    QWidget *widget = editor->widget();
    widget->setFont(sharedEditorFont());
    editor->fieldRef = cell->field;
    editor->nodeRef = cell->node;
    editor->setActions(m_view->allActions);
    if (cell->errorFlag)
        editor->setErrorFlag();
    auto *self = const_cast<DataEditDelegate *>(this);
    // Each change is committed at once, which makes the view call setModelData(). The node is
    // therefore already up to date when the editor closes.
    connect(&editor->signals_, &EditorSignals::contentsChanged, self,
            [self, widget] { emit self->commitData(widget); });
    // A persistent index follows the cell if rows move and turns invalid if it is removed;
    // cellAt() then gives null and no state is stored.
    const QPersistentModelIndex persistent(index);
    connect(&editor->signals_, &EditorSignals::editEnding, self, [self, editor, persistent] {
        if (DataEditCell *owner = self->cellAt(persistent))
            owner->storeEditorState(editor);
    });
    connect(&editor->signals_, &EditorSignals::inLinkSelectMode, m_view,
            &DataEditView::changeInLinkSelectMode);
    connect(&editor->signals_, &EditorSignals::goToNode, m_view,
            [this](const QString &id) { m_view->treeView->treeSelection()->selectNodeById(id); });
    // Without a height limit an editor can be taller than the view, so it cannot scroll its own
    // cursor into sight and the table has to do it.
    if (!genOption("EditorLimitHeight"))
        connect(&editor->signals_, &EditorSignals::keyPressed, self,
                [self, widget] { self->scrollOnKeyPress(widget); });
    // The widget is the context object, so the connection ends with the editor and the lambda does
    // not outlive it.
    connect(m_view, &DataEditView::internalLinkSelected, widget,
            [editor](TreeNode *node) { editor->setLinkFromNode(node); });
    // In a compound editor the keys and focus events arrive at the inner input widget, so both it
    // and the outer widget are watched. Where they are the same object, Qt keeps a single filter.
    editor->inputWidget()->installEventFilter(self);
    widget->installEventFilter(self);
    lastEditor = widget;
    return widget;
}

void DataEditDelegate::setEditorData(QWidget *widget, const QModelIndex &index) const
{
    DataEditCell *cell = cellAt(index);
    FieldEditor *editor = asEditor(widget);
    if (!cell || !editor) {
        QStyledItemDelegate::setEditorData(widget, index);
        return;
    }
    // Asks the field again instead of relying on the cell, and falls back to the text the cell
    // shows when the field cannot give a valid one.
    const FieldResult result = cell->field->editorResult(*cell->node);
    editor->setContents(result.text ? *result.text : cell->text());
    if (cell->errorFlag)
        editor->setErrorFlag();
    widget->setFocus();
    // The cursor goes to the click if there was one, else to the saved position, else to the
    // editor's default. Click and saved position are cleared after use, so they cannot affect a
    // later opening.
    if (editorClickPos) {
        editor->setCursorPoint(*editorClickPos);
        auto *self = const_cast<DataEditDelegate *>(this);
        self->editorClickPos.reset();
    } else if (genOption("EditorLimitHeight") && cell->cursorPos.first >= 0) {
        editor->setCursorPos(cell->cursorPos.first, cell->cursorPos.second);
        cell->cursorPos = {-1, -1};
        if (cell->scrollPos >= 0) {
            editor->setScrollPosition(cell->scrollPos);
            cell->scrollPos = -1;
        }
    } else {
        editor->resetCursor();
    }
    // Giving a tall editor the focus can scroll the table, which would move the cell away from the
    // pointer. The position noted by mouseMoveEvent() is put back; adjustScroll() serves the case
    // without hovering.
    if (!genOption("EditorLimitHeight") && genOption("EditorOnHover") && tallEditScrollPos >= 0)
        m_view->verticalScrollBar()->setValue(tallEditScrollPos);
}

void DataEditDelegate::setModelData(QWidget *widget,
                                    QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    DataEditCell *cell = cellAt(index);
    FieldEditor *editor = asEditor(widget);
    if (!cell || !editor) {
        QStyledItemDelegate::setModelData(widget, model, index);
        return;
    }
    // A commit can arrive without any change to the text, and it must not leave an undo step
    // behind.
    if (!editor->modified)
        return;
    const QString text = editor->contents();
    // typing within one line is one undo step; a new line starts another
    const int numLines = int(text.count(QLatin1Char('\n')));
    // After a click or a loss of focus prevNumLines is -1, so the next change starts a new step.
    // Typing "ab" then gives counts 0 and 0, and the second joins the first; a line break makes
    // the count 1 and starts another step.
    const bool join = numLines == prevNumLines;
    prevNumLines = numLines;
    TreeStructure *structure = m_view->treeView->treeModel()->treeStructure();
    // Has to come before setData(), because the undo step must hold the value that is about to be
    // replaced.
    if (structure->undoList)
        DataUndo::record(*structure->undoList, {cell->node}, false, false, join, cell->field->name);
    if (!cell->node->setData(cell->field, text))
        editor->setErrorFlag();
    // Kept to be compared after nodeModified has been emitted, since the slots connected to it may
    // change the node's type.
    const NodeFormat *typeBefore = cell->node->formatRef;
    emit m_view->nodeModified(cell->node);
    editor->modified = false;
    if (cell->node->formatRef != typeBefore) {
        // a condition gave the node another type, with other field objects:
        // no editor may keep one of the old type's fields; the rows are
        // rebuilt once this store is over
        QPointer<DataEditView> view(m_view);
        QTimer::singleShot(0, m_view, [view] {
            if (view)
                view->updateContents();
        });
        return;
    }
    // The title may be built from the field just stored. Both label cells are shared by all the
    // rows of this node, so one update here is enough.
    cell->titleCellRef->setText(cell->node->title(cell->spot));
    cell->typeCellRef->setText(cell->node->formatRef->name);
}

void DataEditDelegate::updateEditorGeometry(QWidget *editor,
                                            const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    // The size limit is set before the base class places the editor, so that it cannot grow beyond
    // the height computed for the cell.
    if (cellAt(index))
        editor->setMaximumSize(sizeHint(option, index));
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

void DataEditDelegate::scrollOnKeyPress(QWidget *editor)
{
    auto *text = qobject_cast<QTextEdit *>(editor);
    if (!text)
        return;
    // Cursor and view are compared in global coordinates, as they belong to different viewports.
    // If the cursor ends at 512 and the view at 500, the table scrolls down by 12, just enough to
    // show the line.
    const QRect cursor = text->cursorRect();
    const int top = text->viewport()->mapToGlobal(cursor.topLeft()).y();
    const int bottom = text->viewport()->mapToGlobal(cursor.bottomLeft()).y();
    const int viewTop = m_view->viewport()->mapToGlobal(QPoint(0, 0)).y();
    const int viewBottom = viewTop + m_view->viewport()->height();
    QScrollBar *bar = m_view->verticalScrollBar();
    if (top < viewTop)
        bar->setValue(bar->value() - (viewTop - top));
    else if (bottom > viewBottom)
        bar->setValue(bar->value() + (bottom - viewBottom));
}

void DataEditDelegate::adjustScroll()
{
    if (genOption("EditorOnHover") || tallEditScrollPos < 0)
        return;
    const int value = tallEditScrollPos;
    // Cleared before the bar is moved, because setValue() emits valueChanged, which calls this
    // method again; the second call then finds nothing to restore.
    tallEditScrollPos = -1;
    m_view->verticalScrollBar()->setValue(value);
}

bool DataEditDelegate::editorEvent(QEvent *event,
                                   QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    // Only notes where the click was and how far the table was scrolled, for setEditorData() and
    // adjustScroll(). The press itself goes on to the base class.
    if (event->type() == QEvent::MouseButtonPress && cellAt(index)) {
        editorClickPos = QCursor::pos();
        tallEditScrollPos = m_view->verticalScrollBar()->value();
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool DataEditDelegate::eventFilter(QObject *object, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_view->currentRow();
        // Tab in the last row would have no cell to go to, so the focus is offered to the next
        // view. Returning true keeps the key from the editor.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier
            && row == m_view->rowCount() - 1) {
            emit m_view->focusOtherView(true);
            return true;
        }
        // Row 0 holds the first node's type and title, so row 1 is the first that can be edited
        // and Backtab leaves the view from there.
        if (key->key() == Qt::Key_Backtab && row == 1) {
            emit m_view->focusOtherView(false);
            return true;
        }
        // Control with a letter, and no other modifier, is handed on as a shortcut before the
        // editor can act on it.
        if (key->modifiers() == Qt::ControlModifier && key->key() >= Qt::Key_A
            && key->key() <= Qt::Key_Z) {
            emit m_view->shortcutEntered(QKeySequence(int(Qt::ControlModifier) | key->key()));
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // The cursor may now be elsewhere, so the next change must not join the undo step of
        // earlier typing.
        prevNumLines = -1;
        break;
    case QEvent::FocusOut: {
        prevNumLines = -1;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        auto *widget = qobject_cast<QWidget *>(object);
        const bool inEditor
            = widget && lastEditor && (widget == lastEditor || lastEditor->isAncestorOf(widget));
        FieldEditor *open = asEditor(lastEditor);
        // Losing the focus to a dialog the editor opened itself must not end it, since the dialog
        // still has to return its result. Other reasons, such as switching windows, leave it open
        // too.
        if (inEditor && !(open && open->hasOpenDialog())
            && (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                || reason == Qt::BacktabFocusReason)) {
            QWidget *focus = QApplication::focusWidget();
            // moving within the editor (a combo box and its line edit) ends nothing
            if (!focus || !(focus == lastEditor || lastEditor->isAncestorOf(focus))) {
                // A mouse click elsewhere ends the editor, and so does a Tab that leaves the
                // table. A Tab to something inside the table does not end it here.
                if (reason == Qt::MouseFocusReason || !m_view->isAncestorOf(focus)) {
                    m_view->endEditor();
                    return true;
                }
            }
        }
        break;
    }
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- DataEditView ----

DataEditView::DataEditView(TreeView *treeView,
                           const commandset::ActionMap &allActions,
                           bool isChildView,
                           QWidget *parent)
    : QTableWidget(0, 2, parent)
    , treeView(treeView)
    , allActions(allActions)
    , isChildView(isChildView)
    , hideChildView(globalref::genOptions
                    && !globalref::genOptions->boolValue(QStringLiteral("InitShowChildPane")))
    , m_delegate(new DataEditDelegate(this))
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setItemDelegate(m_delegate);
    // Editors are opened as persistent ones by moveEditor(), so the view's own triggers stay off;
    // otherwise a key or double click could open a second one.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling goes by pixels, where the default step would be independent of the text size, so
    // one step is set to a line of text.
    verticalScrollBar()->setSingleStep(fontMetrics().lineSpacing());
    // labels look like labels, editable cells like input boxes
    QPalette own = palette();
    own.setColor(QPalette::Base, own.color(QPalette::Window));
    own.setColor(QPalette::Text, own.color(QPalette::WindowText));
    setPalette(own);
    connect(this, &QTableWidget::currentItemChanged, this, &DataEditView::moveEditor);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_delegate, [this] {
        if (!genOption("EditorLimitHeight"))
            m_delegate->adjustScroll();
    });
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // editors open under the pointer without a click
    setMouseTracking(true);
}

const QFont &DataEditView::editorFont()
{
    return sharedEditorFont();
}

// Replaces the font that all these views share. Cached widths and heights are renewed at the next
// checkHeightsFont(), and editors opened from then on use it.
void DataEditView::setFont(const QFont &font)
{
    sharedEditorFont() = font;
}

// Chooses what is shown. The child view is hidden for several selected nodes, when switched off,
// or for a single node without children; the other view is hidden only when nothing is selected.
std::vector<TreeSpot *> DataEditView::shownSpots(bool *hideView) const
{
    *hideView = false;
    const std::vector<TreeSpot *> selected = treeView->treeSelection()->selectedSpots();
    if (isChildView) {
        if (selected.size() > 1 || hideChildView
            || (selected.size() == 1 && selected.front()->nodeRef->childList.empty())) {
            *hideView = true;
            return {};
        }
        // With nothing selected the child view shows the top level, taken as the children of the
        // structure's own spot.
        TreeSpot *parent = selected.empty() ? treeView->treeModel()->treeStructure()->structSpot()
                                            : selected.front();
        return parent->childSpots();
    }
    if (selected.empty())
        *hideView = true;
    return selected;
}

// Rebuilds the table from the selection. A pane without a visible area is left unfilled, as
// resizeEvent() calls this again when it gets a size.
void DataEditView::updateContents()
{
    bool hideView = false;
    const std::vector<TreeSpot *> spots = shownSpots(&hideView);
    if (hideView) {
        hide();
        return;
    }
    show();
    if (!isVisible() || width() == 0 || height() == 0)
        return; // the resize that opens the pane loads it
    // Comes before clear(), so that moveEditor() closes the open editor while its cell still
    // exists and can take the final text.
    setCurrentItem(nullptr);
    m_editorCell = nullptr;
    clear();
    setRowCount(0);
    if (spots.empty())
        return;
    hide(); // no layout per row while filling
    // exactly the rows used: a header, the shown fields and a blank row per
    // node, without the last blank row
    int total = 0;
    for (TreeSpot *spot : spots) {
        total += 2;
        for (const auto &field : spot->nodeRef->formatRef->fields())
            total += fieldShown(*field) ? 1 : 0;
    }
    // For nodes with 3 and 1 shown fields the total is 5 + 3 = 8, less 1 for the blank row missing
    // at the end. The 7 rows are a title, three fields, a blank, a title and a field.
    setRowCount(total - 1);
    int row = 0;
    // addNodeData() returns the row of the node's last field, and the step of 2 passes the blank
    // row. In a table whose first node has 3 shown fields it returns 3, and the next node starts
    // at row 5.
    for (TreeSpot *spot : spots)
        row = addNodeData(spot, row) + 2;
    adjustSizes();
    scrollToTop();
    show();
}

int DataEditView::addNodeData(TreeSpot *spot, int startRow)
{
    TreeNode *node = spot->nodeRef;
    // These two labels are passed to every field cell of the node, which lets an edit in any of
    // them refresh the heading.
    QTableWidgetItem *typeCell = readOnlyCell(node->formatRef->name);
    QTableWidgetItem *titleCell = readOnlyCell(node->title(spot));
    setItem(startRow, 0, typeCell);
    setItem(startRow, 1, titleCell);
    int row = startRow;
    for (const auto &field : node->formatRef->fields()) {
        if (!fieldShown(*field))
            continue;
        ++row;
        setItem(row, 0, readOnlyCell(field->name, Qt::AlignRight | Qt::AlignVCenter));
        setItem(row, 1, new DataEditCell(spot, field.get(), titleCell, typeCell));
    }
    // The last node ends on the last row of the table and gets no blank row.
    if (row + 1 < rowCount()) {
        setItem(row + 1, 0, readOnlyCell(QString()));
        setItem(row + 1, 1, readOnlyCell(QString()));
    }
    return row;
}

// Refreshes texts and titles in the existing rows without rebuilding them, so an open editor keeps
// its cursor and focus.
void DataEditView::updateUnselectedCells()
{
    if (!isVisible() || width() == 0 || height() == 0)
        return;
    bool hideView = false;
    const std::vector<TreeSpot *> spots = shownSpots(&hideView);
    if (hideView || spots.empty())
        return;
    for (int row = 0; row < rowCount(); ++row) {
        QTableWidgetItem *item = this->item(row, 1);
        // The current cell is passed over because its editor holds the text being typed.
        if (!item || item->type() != DataEditCell::cellType || item == currentItem())
            continue;
        auto *cell = static_cast<DataEditCell *>(item);
        cell->updateText();
        cell->titleCellRef->setText(cell->node->title(cell->spot));
    }
    viewport()->update();
}

void DataEditView::moveEditor(QTableWidgetItem *newCell, QTableWidgetItem *prevCell)
{
    Q_UNUSED(prevCell)
    closeOpenEditor();
    // A label can become the current item too, and then the old editor is closed and none is
    // opened.
    if (newCell && newCell->type() == DataEditCell::cellType) {
        openPersistentEditor(newCell);
        m_editorCell = newCell;
    }
}

void DataEditView::closeOpenEditor()
{
    // The member is cleared before any work is done, because the focus change and the closing
    // below can lead back here, and a second call must find no editor.
    QTableWidgetItem *cell = m_editorCell;
    m_editorCell = nullptr;
    // a cell cleared away with the table has no editor left to close
    if (!cell || cell->tableWidget() != this)
        return;
    QWidget *widget = cellWidget(cell->row(), cell->column());
    // The shared actions are released while the editor still exists, as closing it gives the
    // widget up.
    if (FieldEditor *editor = asEditor(widget))
        editor->releaseActions();
    // Hiding a focused editor would pass the focus on as a Tab does, which in
    // a table moves to the next cell and opens a second editor there.
    QWidget *focus = QApplication::focusWidget();
    if (widget && focus && (focus == widget || widget->isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
    closePersistentEditor(cell);
    // While editing, changes went to the node and not to this item, so the text is read back now,
    // and the row is then fitted to it.
    static_cast<DataEditCell *>(cell)->updateText();
    resizeRowToContents(cell->row());
}

// With no current item left, a click on the same cell counts as a change again and reopens its
// editor. The moveEditor() call that this sets off finds nothing to close.
void DataEditView::endEditor()
{
    closeOpenEditor();
    setCurrentItem(nullptr);
}

// The flag stops mouseMoveEvent() from opening editors while the user is picking a node as a link
// target, and the signal passes the state on.
void DataEditView::changeInLinkSelectMode(bool active)
{
    inLinkSelectActive = active;
    emit inLinkSelectMode(active);
}

// Columns come before rows, since the height of a wrapped text depends on its width. In a view 500
// wide, with a first column of 120 and a scroll bar of 15, the second column gets 360.
void DataEditView::adjustSizes()
{
    resizeColumnToContents(0);
    setColumnWidth(0, std::max(columnWidth(0), minColumnWidth));
    const int rest = width() - columnWidth(0) - verticalScrollBar()->width() - columnSlack;
    setColumnWidth(1, std::max(rest, minColumnWidth));
    resizeRowHeights();
}

void DataEditView::resizeRowHeights()
{
    // As resizeRowsToContents() sizes them, but most rows share one height:
    // that one becomes the default and only the others are resized, each
    // without the header's own measuring per row.
    const int rows = rowCount();
    if (rows == 0)
        return;
    m_delegate->checkHeightsFont();
    QHeaderView *header = verticalHeader();
    const int floor = std::max(header->minimumSectionSize(), header->sectionSizeHint(0));
    // Carries the view's own font, which sizeHint() requires before it takes the quick way for
    // labels.
    QStyleOptionViewItem option = viewOptions();
    std::vector<int> heights(std::size_t(rows), floor);
    QHash<int, int> counts;
    for (int row = 0; row < rows; ++row) {
        int &height = heights[std::size_t(row)];
        for (int column = 0; column < 2; ++column) {
            option.rect = QRect(0, 0, columnWidth(column), std::max(1, rowHeight(row)));
            const QModelIndex index = model()->index(row, column);
            height = std::max(height, m_delegate->sizeHint(option, index).height());
        }
        height = std::min(height, header->maximumSectionSize());
        // Heights are counted after clamping to the header's limits, so rows that end up equal
        // count as equal.
        ++counts[height];
    }
    int common = floor;
    int commonCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > commonCount) {
            common = it.key();
            commonCount = it.value();
        }
    }
    // Must come before the loop, because it resizes the existing rows as well. With 40 rows of 30
    // and 2 of 90 the default becomes 30, and only two rows are resized one by one.
    header->setDefaultSectionSize(common);
    for (int row = 0; row < rows; ++row) {
        if (heights[std::size_t(row)] != common)
            header->resizeSection(row, heights[std::size_t(row)]);
    }
    // an open editor's own size counts too
    if (m_editorCell && m_editorCell->tableWidget() == this)
        resizeRowToContents(m_editorCell->row());
}

void DataEditView::resizeEvent(QResizeEvent *event)
{
    const QSize old = event->oldSize();
    QTableWidget::resizeEvent(event);
    // The pane had no area until now, so updateContents() had skipped the filling and it is done
    // here.
    if ((old.width() == 0 || old.height() == 0) && !event->size().isEmpty()) {
        updateContents(); // which sizes the rows
        return;
    }
    // A new width changes the wrapping. A new height matters only with EditorLimitHeight, where
    // sizeHint() caps cells at a share of the view's height.
    if (event->size().width() != old.width() || genOption("EditorLimitHeight"))
        adjustSizes();
}

// Coming in by Tab opens the first editable cell and by Backtab the last, as setting the current
// item opens its editor. Focus gained in other ways, such as setFocus() in closeOpenEditor(), must
// not open one.
void DataEditView::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    const bool forward = event->reason() == Qt::TabFocusReason;
    if (!forward && event->reason() != Qt::BacktabFocusReason)
        return;
    for (int i = 0; i < rowCount(); ++i) {
        const int row = forward ? i : rowCount() - 1 - i;
        QTableWidgetItem *cell = item(row, 1);
        if (cell && cell->type() == DataEditCell::cellType) {
            setCurrentItem(cell);
            return;
        }
    }
}

QString DataEditView::defaultDirectory() const
{
    return OutputView::documentDirOf(window());
}

// The word list is a copy, so it can be worked on without touching the caller's. Expressions are
// tried on the output of the first selected node, while the words are looked for in every cell
// shown.
void DataEditView::highlightSearch(QStringList wordList,
                                   const QList<QRegularExpression> &regExpList)
{
    QTextCharFormat format;
    format.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
    format.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
    const std::vector<TreeSpot *> selected = treeView->treeSelection()->selectedSpots();
    if (!selected.empty() && !regExpList.isEmpty()) {
        const QString output = selected.front()
                                   ->nodeRef->output(false, false, selected.front())
                                   .join(QLatin1Char('\n'));
        addExpressionMatches(wordList, regExpList, output, true);
    }
    for (int row = 0; row < rowCount(); ++row) {
        QTableWidgetItem *item = this->item(row, 1);
        if (!item || item->type() != DataEditCell::cellType)
            continue;
        auto *cell = static_cast<DataEditCell *>(item);
        // Plain simple text is searched directly, which spares building a document for cells
        // without a hit. Rich text goes through its document, so that the markup itself is not
        // searched.
        const QString text = cell->isSimpleText() && !cell->field->showRichTextInCell()
                                 ? cell->text()
                                 : cell->document().toPlainText();
        const bool hit = std::any_of(wordList.begin(), wordList.end(), [&text](const QString &w) {
            return !w.isEmpty() && text.contains(w, Qt::CaseInsensitive);
        });
        if (hit)
            new SearchHighlighter(&cell->document(), wordList, format);
    }
    viewport()->update();
}

// Colours one match in one field of the first node shown. fieldNum counts all fields of the node's
// type, including those that have no row.
void DataEditView::highlightMatch(const QString &searchText,
                                  const QRegularExpression &regExp,
                                  int fieldNum,
                                  int skipMatches)
{
    QTextCharFormat format;
    format.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
    format.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
    QTableWidgetItem *first = item(1, 1);
    if (!first || first->type() != DataEditCell::cellType)
        return;
    const TreeNode *node = static_cast<DataEditCell *>(first)->node;
    const auto &fields = node->formatRef->fields();
    if (fieldNum < 0 || std::size_t(fieldNum) >= fields.size() || !fieldShown(*fields[fieldNum]))
        return;
    int shownBefore = 0;
    for (int i = 0; i < fieldNum; ++i)
        shownBefore += fieldShown(*fields[std::size_t(i)]) ? 1 : 0;
    // Row 0 is the heading, so fields start at row 1. With fieldNum 3 and one of the three earlier
    // fields hidden, shownBefore is 2 and the cell is in row 3.
    QTableWidgetItem *target = item(1 + shownBefore, 1);
    if (!target || target->type() != DataEditCell::cellType)
        return;
    auto *cell = static_cast<DataEditCell *>(target);
    // This editor's cells show HTML source, so the match is counted in the visible text and mapped
    // back to the source.
    const bool htmlSource = cell->field->editorClassName() == QLatin1String("HtmlTextEditor");
    new MatchHighlighter(&cell->document(), searchText, regExp, skipMatches, format, htmlSource);
    viewport()->update();
}

void DataEditView::mousePressEvent(QMouseEvent *event)
{
    QTableWidgetItem *item = itemAt(event->pos());
    // Only a left click with Control alone on a field cell follows a link; every other press takes
    // the usual way, which may open an editor.
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::ControlModifier || !item
        || item->type() != DataEditCell::cellType) {
        QTableWidget::mousePressEvent(event);
        return;
    }
    // following a link, no editor opens
    auto *cell = static_cast<DataEditCell *>(item);
    // hitTest() expects document coordinates, so the cell's corner is subtracted: a click at x 210
    // in a column that starts at 120 becomes 90.
    const QPoint local(event->pos().x() - columnViewportPosition(item->column()),
                       event->pos().y() - rowViewportPosition(item->row()));
    QTextDocument &doc = cell->document();
    // An exact hit is required, so a click beside the text gives -1 and follows nothing.
    const int position = doc.documentLayout()->hitTest(local, Qt::ExactHit);
    if (position < 0)
        return;
    QTextCursor cursor(&doc);
    cursor.setPosition(position);
    // charFormat() describes the character before the cursor, so the cursor is moved past the one
    // that was clicked to read its link.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QString target = cursor.charFormat().anchorHref();
    if (target.isEmpty())
        return;
    // A target that starts with # names a node by its id, which follows the sign; any other is
    // opened outside the tree, with the document's directory passed along.
    if (target.startsWith(QLatin1Char('#'))) {
        treeView->treeSelection()->selectNodeById(target.mid(1));
        return;
    }
    OutputView::openExternalLink(this, target, defaultDirectory());
}

void DataEditView::mouseMoveEvent(QMouseEvent *event)
{
    QTableWidget::mouseMoveEvent(event);
    if (!genOption("EditorOnHover") || inLinkSelectActive)
        return;
    QTableWidgetItem *item = itemAt(event->pos());
    if (!item || item->type() != DataEditCell::cellType) {
        m_prevHoverCell = nullptr;
        return;
    }
    // Remembering the last cell keeps an editor that was just ended from reopening while the
    // pointer is still over it. Moving onto a label or empty space forgets the cell, so coming
    // back opens it.
    if (item == currentItem() || item == m_prevHoverCell)
        return;
    // Noted before the current item changes, since opening the editor may scroll the table and
    // setEditorData() needs the earlier position.
    m_delegate->tallEditScrollPos = verticalScrollBar()->value();
    m_prevHoverCell = item;
    emit hoverFocusActive();
    setFocus();
    setCurrentItem(item);
}

// Accepts only cells whose editor is in the list, and gives null for labels, other fields and
// empty space. Moving and dropping share this test, so a drop lands just where the pointer showed
// it would.
QTableWidgetItem *DataEditView::dropCellAt(const QPoint &pos) const
{
    static const QStringList linkEditors{
        QStringLiteral("HtmlTextEditor"), QStringLiteral("RichTextEditor"),
        QStringLiteral("OneLineTextEditor"), QStringLiteral("ExtLinkEditor"),
        QStringLiteral("PictureLinkEditor")};
    QTableWidgetItem *item = itemAt(pos);
    if (!item || item->type() != DataEditCell::cellType)
        return nullptr;
    const auto *cell = static_cast<const DataEditCell *>(item);
    return linkEditors.contains(cell->field->editorClassName()) ? item : nullptr;
}

void DataEditView::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted anywhere in the view, even over a label, because a refused entry would bring no
    // move events; dragMoveEvent() then decides cell by cell.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DataEditView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls() && dropCellAt(event->pos()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DataEditView::dropEvent(QDropEvent *event)
{
    QTableWidgetItem *cell = dropCellAt(event->pos());
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!cell || urls.isEmpty()) {
        event->ignore();
        return;
    }
    // Making the cell current opens its editor, and the lookup below depends on that. Of several
    // dropped URLs the first is used.
    setCurrentItem(cell);
    setFocus();
    if (FieldEditor *editor = asEditor(cellWidget(cell->row(), cell->column())))
        editor->addDroppedUrl(urls.front().toLocalFile());
    event->acceptProposedAction();
}

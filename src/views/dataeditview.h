#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QSyntaxHighlighter>
#include <QTableWidget>
#include <QTextDocument>

#include "settings/commandset.h"

class FieldEditor;
class TextField;
class TreeNode;
class TreeSpot;
class TreeView;

// One editable cell: a field of a node at one tree position.
class DataEditCell final : public QTableWidgetItem
{
public:
    static constexpr int cellType = QTableWidgetItem::UserType + 1;

    DataEditCell(TreeSpot *spot,
                 TextField *field,
                 QTableWidgetItem *titleCell,
                 QTableWidgetItem *typeCell);

    // Reloads the display text from the node.
    void updateText();
    void storeEditorState(FieldEditor *editor);
    // The laid-out text, made on first use: a view of many thousand cells
    // only ever paints the few on screen.
    QTextDocument &document();
    // Lines of plain Latin text in the editor font's own glyphs, sized
    // without a document.
    bool isSimpleText() const { return m_simpleText; }

    TreeSpot *spot;
    TreeNode *node;
    TextField *field;
    QTableWidgetItem *titleCellRef;
    QTableWidgetItem *typeCellRef;
    bool errorFlag = false;
    std::pair<int, int> cursorPos{-1, -1};
    int scrollPos = -1;

private:
    std::unique_ptr<QTextDocument> m_doc;
    bool m_simpleText = false;
};

// Marks every occurrence of the found words in a cell.
class SearchHighlighter final : public QSyntaxHighlighter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchHighlighter)

public:
    SearchHighlighter(QTextDocument *document,
                      const QStringList &words,
                      const QTextCharFormat &format);

protected:
    void highlightBlock(const QString &text) override;

private:
    QStringList m_words;
    QTextCharFormat m_format;
};

// Marks one match of a find and replace: the one after skipMatches others.
class MatchHighlighter final : public QSyntaxHighlighter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatchHighlighter)

public:
    MatchHighlighter(QTextDocument *document,
                     const QString &searchText,
                     const QRegularExpression &regExp,
                     int skipMatches,
                     const QTextCharFormat &format,
                     bool htmlSource = false);

protected:
    void highlightBlock(const QString &text) override;

private:
    // the cell shows HTML source, whose matches count in the visible text
    bool m_htmlSource;
    QString m_searchText;
    QRegularExpression m_regExp;
    int m_skipMatches;
    QTextCharFormat m_format;
};

class DataEditView;

// Paints and sizes the editable cells, opens their editors and stores every
// change at once.
class DataEditDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataEditDelegate)

public:
    explicit DataEditDelegate(DataEditView *view);

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent,
                          const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor,
                      QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor,
                              const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    // keeps the text cursor of a tall editor inside the view
    void scrollOnKeyPress(QWidget *editor);
    // gives back the view's scroll position once after an editor opened
    void adjustScroll();
    // the measures taken for the current fonts, remade after a font change
    void checkHeightsFont() const;
    bool editorEvent(QEvent *event,
                     QAbstractItemModel *model,
                     const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // -1 before the first store and after a mouse press or focus loss: the
    // next store starts a new undo step
    mutable int prevNumLines = -1;
    std::optional<QPoint> editorClickPos;
    int tallEditScrollPos = -1;
    mutable QPointer<QWidget> lastEditor;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DataEditCell *cellAt(const QModelIndex &index) const;
    // heights of a laid-out cell of n empty lines, by n, for the editor font
    int linesHeight(int numLines) const;
    // The size of a one-line label, or of an empty one, as the style makes it:
    // the padding around the text's width, and the height.
    struct LabelSize
    {
        int padding = 0;
        int height = -1;
    };
    const LabelSize &
    labelSize(const QStyleOptionViewItem &option, const QModelIndex &index, bool empty) const;
    // the lines a simple cell text takes in the given width
    int simpleLineCount(const DataEditCell &cell, qreal width) const;
    DataEditView *m_view;
    // the glyph widths of the simple characters in the editor and label fonts
    mutable std::vector<qreal> m_advances;
    mutable std::vector<qreal> m_labelAdvances;
    mutable QHash<int, int> m_linesHeights;
    mutable LabelSize m_labelSizes[2];
    mutable QFont m_heightsFont;
    mutable QFont m_labelFont;
};

// The field-by-field editor of the selected nodes (upper view) or of the
// selected node's children (lower view).
class DataEditView final : public QTableWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataEditView)

public:
    DataEditView(TreeView *treeView,
                 const commandset::ActionMap &allActions,
                 bool isChildView,
                 QWidget *parent = nullptr);

    void updateContents();
    void updateUnselectedCells();
    void moveEditor(QTableWidgetItem *newCell, QTableWidgetItem *prevCell);
    void endEditor();
    // The font of every data edit view's cells and editors.
    void setFont(const QFont &font);
    static const QFont &editorFont();
    void changeInLinkSelectMode(bool active);
    void updateInLinkSelectMode(bool active) { inLinkSelectActive = active; }
    // Marks the found words (lower case) and what the expressions match in
    // the first selected node's output.
    void highlightSearch(QStringList wordList, const QList<QRegularExpression> &regExpList);
    // Marks one match in the cell of the type's field numbered fieldNum.
    void highlightMatch(const QString &searchText,
                        const QRegularExpression &regExp,
                        int fieldNum,
                        int skipMatches);

    TreeView *treeView;
    commandset::ActionMap allActions;
    const bool isChildView;
    bool hideChildView;
    bool inLinkSelectActive = false;

signals:
    void nodeModified(TreeNode *node);
    void inLinkSelectMode(bool active);
    void internalLinkSelected(TreeNode *node);
    void focusOtherView(bool forward);
    void hoverFocusActive();
    void shortcutEntered(const QKeySequence &key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::vector<TreeSpot *> shownSpots(bool *hideView) const;
    int addNodeData(TreeSpot *spot, int startRow);
    void adjustSizes();
    void resizeRowHeights();
    void closeOpenEditor();

    // an editable cell whose editor takes dropped links, else null
    QTableWidgetItem *dropCellAt(const QPoint &pos) const;
    // the document's folder, where relative links start
    QString defaultDirectory() const;

    DataEditDelegate *m_delegate;
    QTableWidgetItem *m_prevHoverCell = nullptr;
    // the cell whose editor is open
    QTableWidgetItem *m_editorCell = nullptr;
};

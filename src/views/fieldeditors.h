#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

#include "dialogs/linkdialogs.h"
#include "settings/commandset.h"

class QAction;
class QBrush;
class QPainter;
class QMenu;
class TextField;
class TreeNode;

// What an editor tells the data edit view. Editors come from several Qt
// widget classes, so their common signals live in this small object.
class EditorSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditorSignals)

public:
    using QObject::QObject;

signals:
    // after each change the user made, with the editor's modified flag set
    void contentsChanged();
    // the editor loses the focus (not to a popup menu) or is hidden
    void editEnding();
    void keyPressed();
    void inLinkSelectMode(bool active);
    // the node of that id is to be shown and selected in the tree
    void goToNode(const QString &nodeId);
};

// The protocol every field editor follows, so that the data edit view can
// fill it, read it back and restore its cursor without knowing its kind.
class FieldEditor
{
public:
    virtual ~FieldEditor();

    virtual QWidget *widget() = 0;
    virtual void setContents(const QString &text) = 0;
    virtual QString contents() const = 0;
    virtual void setErrorFlag() {}
    virtual void setCursorPoint(const QPoint &globalPoint) = 0;
    virtual void setCursorPos(int anchor, int position) = 0;
    virtual void resetCursor() = 0;
    virtual std::pair<int, int> cursorPosTuple() const = 0;
    virtual int scrollPosition() const { return 0; }
    virtual void setScrollPosition(int value) { Q_UNUSED(value) }
    // the widget that gets the keyboard and mouse: a viewport or a line edit
    virtual QWidget *inputWidget() = 0;
    // links may be dropped onto its cell
    virtual bool dragLinkEnabled() const { return false; }
    // The window's commands; text editors connect their format handlers.
    virtual void setActions(const commandset::ActionMap &actions) { allActions = actions; }
    // a node clicked in the tree while an internal link dialog waits for one
    virtual void setLinkFromNode(TreeNode *node) { Q_UNUSED(node) }
    // a file dropped onto the editor's cell
    virtual void addDroppedUrl(const QString &path) { Q_UNUSED(path) }
    // open dialogs that keep the editor open when the focus goes to them
    virtual bool hasOpenDialog() const { return false; }
    // the editor closes: the commands it enabled go off
    virtual void releaseActions() {}

    EditorSignals signals_;
    bool modified = false;
    TextField *fieldRef = nullptr;
    TreeNode *nodeRef = nullptr;
    commandset::ActionMap allActions;
};

// The mark of a value that does not fit its field's format, in the top-left
// corner of a cell or an editor.
void paintErrorMark(QPainter &painter, const QBrush &brush);

// Makes the editor that a field type names (TextField::editorClassName);
// names without an editor of their own get a line editor.
FieldEditor *createFieldEditor(const QString &className, QWidget *parent);

// Multi-line plain text (SpacedText) and the base of the other text editors.
class PlainTextEditor : public QTextEdit, public FieldEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainTextEditor)

public:
    explicit PlainTextEditor(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void setContents(const QString &text) override;
    QString contents() const override;
    void setCursorPoint(const QPoint &globalPoint) override;
    void setCursorPos(int anchor, int position) override;
    void resetCursor() override;
    std::pair<int, int> cursorPosTuple() const override;
    int scrollPosition() const override;
    void setScrollPosition(int value) override;
    QWidget *inputWidget() override { return viewport(); }
    void setActions(const commandset::ActionMap &actions) override;
    void releaseActions() override { disableActions(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // the context menu's command keys, empty for a separator
    virtual QStringList menuKeys() const;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Command availability while focused, and after.
    virtual void updateActions();
    virtual void disableActions();
    QAction *action(const char *key) const { return allActions.value(QLatin1String(key)); }
    // runs handler when the command is triggered while this editor has the focus
    void onCommand(const char *key, const std::function<void(bool checked)> &handler);
    void insertDate();

    bool m_loading = false;
};

// HTML source as plain text; the format commands insert tags.
class HtmlTextEditor : public PlainTextEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HtmlTextEditor)

public:
    explicit HtmlTextEditor(QWidget *parent = nullptr);
    bool dragLinkEnabled() const override { return true; }
    // Replaces the selection by prefix + selection + suffix and selects the
    // old selection again.
    void insertTagText(const QString &prefix, const QString &suffix);
    void setActions(const commandset::ActionMap &actions) override;
    void setLinkFromNode(TreeNode *node) override;
    void addDroppedUrl(const QString &path) override;
    bool hasOpenDialog() const override { return m_intLinkDialog != nullptr; }
    // The link at the cursor, selected whole: (target, text); an empty target
    // and the selected text when there is none.
    virtual std::pair<QString, QString> selectLink();

protected:
    QStringList menuKeys() const override;
    void updateActions() override;
    void disableActions() override;
    void hideEvent(QHideEvent *event) override;
    // puts a link element in place of the selection
    virtual void insertLink(const QString &html);
    void extLink();
    void intLink();
    virtual void setBold(bool on);
    virtual void setItalic(bool on);
    virtual void setUnderline(bool on);
    // position in the Font Size sub-menu
    virtual void setSize(int position);
    virtual void setColor();
    QMenu *sizeMenu() const;

private:
    QPointer<EmbedIntLinkDialog> m_intLinkDialog;
};

// WYSIWYG text stored as a small HTML subset.
class RichTextEditor : public HtmlTextEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RichTextEditor)

public:
    explicit RichTextEditor(QWidget *parent = nullptr);
    void setContents(const QString &text) override;
    QString contents() const override;
    // Point sizes of the HTML size names small, default, large, x-large and
    // xx-large, worked out once from the first rich text editor's font.
    static const std::vector<qreal> &fontPointSizes();
    static const QStringList &htmlFontSizes();
    // The stored form of a document: text, <br />, b, i, u, a and spans.
    static QString storedText(const QTextDocument &document, qreal basePointSize);
    void setActions(const commandset::ActionMap &actions) override;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    QStringList menuKeys() const override;
    void updateActions() override;
    void disableActions() override;
    void setBold(bool on) override;
    void setItalic(bool on) override;
    void setUnderline(bool on) override;
    void setSize(int position) override;
    void setColor() override;
    void clearFormat();
    void insertLink(const QString &html) override;

public:
    std::pair<QString, QString> selectLink() override;
};

// One line of rich text: Enter is refused, pasting keeps the first line.
class OneLineTextEditor final : public RichTextEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OneLineTextEditor)

public:
    explicit OneLineTextEditor(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

// A single line (numbers, numberings, regular expressions), with the error
// triangle of a value that does not fit the field's format.
class LineEditor : public QLineEdit, public FieldEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineEditor)

public:
    // A sub-control (inside a combo box) reports no changes of its own.
    explicit LineEditor(QWidget *parent = nullptr, bool subControl = false);

    QWidget *widget() override { return this; }
    void setContents(const QString &text) override;
    QString contents() const override { return text(); }
    void setErrorFlag() override;
    void setCursorPoint(const QPoint &globalPoint) override;
    void setCursorPos(int anchor, int position) override;
    void resetCursor() override { selectAll(); }
    std::pair<int, int> cursorPosTuple() const override;
    QWidget *inputWidget() override { return this; }

    bool errorFlag = false;
    // put at the top of the context menu (the link editors fill them)
    QList<QAction *> extraMenuActions;

signals:
    // just before the context menu is built
    void contextMenuPrep();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<int> m_savedCursorPos;
};

// The calculated value of a math field: shown, never edited.
class ReadOnlyEditor final : public LineEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReadOnlyEditor)

public:
    explicit ReadOnlyEditor(QWidget *parent = nullptr);
};

// Choices (Choice, AutoChoice, Boolean) in an editable combo box.
class ComboEditor : public QComboBox, public FieldEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboEditor)

public:
    explicit ComboEditor(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void setContents(const QString &text) override;
    QString contents() const override { return currentText(); }
    void setErrorFlag() override { m_line->setErrorFlag(); }
    void setCursorPoint(const QPoint &globalPoint) override { m_line->setCursorPoint(globalPoint); }
    void setCursorPos(int anchor, int position) override { m_line->setCursorPos(anchor, position); }
    void resetCursor() override { m_line->selectAll(); }
    std::pair<int, int> cursorPosTuple() const override { return m_line->cursorPosTuple(); }
    QWidget *inputWidget() override { return m_line; }
    void showPopup() override;

protected:
    // every node of the document of the edited node's type adds its value
    void loadAutoChoices();
    LineEditor *m_line;
};

// The check boxes of a combination field's choices, as the combination
// editor's popup.
class CombinationDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CombinationDialog)

public:
    CombinationDialog(const QStringList &choices,
                      const QStringList &selected,
                      QWidget *parent = nullptr);
    QStringList selectList() const;

signals:
    void buttonChanged();

private:
    QButtonGroup m_group;
};

// Several choices at once (Combination, AutoCombination), picked with check
// boxes in a popup.
class CombinationEditor final : public ComboEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CombinationEditor)

public:
    explicit CombinationEditor(QWidget *parent = nullptr);
    void showPopup() override;
    void hidePopup() override;
    CombinationDialog *popup() const { return m_dialog; }

private:
    QPointer<CombinationDialog> m_dialog;
};

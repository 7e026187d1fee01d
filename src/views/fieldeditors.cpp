/*
 * Builds the widgets that edit one field's stored text in a form, picked by class name through a
 * factory. The text editors extend one another from plain text to typed tags to real formats,
 * while line and combo editors hold short values. A caller loads text with setContents and reads
 * it back with contents. In between, the editors report changes and the end of an edit through
 * their signals_ member. Text editors share command actions with other widgets, so a handler acts
 * just when its own editor is visible and has the focus.
 */
#include "views/fieldeditors.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/globalref.h"
#include "dialogs/linkdialogs.h"
#include "formats/choicefield.h"
#include "formats/datetimeformat.h"
#include "formats/fieldformat.h"
#include "io/linkaddress.h"
#include "model/treestructure.h"
#include "settings/commandset.h"
#include "settings/options.h"
#include "views/dateeditors.h"
#include "views/outputview.h"

namespace {

// The stored form of a line break. storedText writes it and OneLineTextEditor searches for it to
// find where to cut, so both must use the same string.
const QString lineBreak = QStringLiteral("<br />");

// Leaves out the alpha part, so two colors that differ just in opacity compare as equal. Pure red
// gives "#ff0000".
QString colorName(const QColor &color)
{
    return color.name(QColor::HexRgb).toLower();
}

// Focus lost to a popup, such as the context menu, comes back afterwards, so the focusOutEvent
// methods do not take it as the end of the edit.
bool toPopup(const QFocusEvent *event)
{
    return event->reason() == Qt::PopupFocusReason;
}

} // namespace

FieldEditor::~FieldEditor() = default;

// Fills a triangle with legs of 10 pixels in the top left corner of the painter's coordinates.
void paintErrorMark(QPainter &painter, const QBrush &brush)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, 10);
    path.lineTo(10, 0);
    path.closeSubpath();
    painter.fillPath(path, brush);
}

// An unknown class name falls back to a LineEditor, so the caller gets an editor for whatever name
// it passes.
FieldEditor *createFieldEditor(const QString &className, QWidget *parent)
{
    using Factory = std::function<FieldEditor *(QWidget *)>;
    // Built once, on the first call. TimeEditor serves two names, and its flag tells whether the
    // field has a date as well.
    static const std::map<QString, Factory> registry = {
        {QStringLiteral("PlainTextEditor"), [](QWidget *p) { return new PlainTextEditor(p); }},
        {QStringLiteral("HtmlTextEditor"), [](QWidget *p) { return new HtmlTextEditor(p); }},
        {QStringLiteral("RichTextEditor"), [](QWidget *p) { return new RichTextEditor(p); }},
        {QStringLiteral("OneLineTextEditor"), [](QWidget *p) { return new OneLineTextEditor(p); }},
        {QStringLiteral("LineEditor"), [](QWidget *p) { return new LineEditor(p); }},
        {QStringLiteral("ReadOnlyEditor"), [](QWidget *p) { return new ReadOnlyEditor(p); }},
        {QStringLiteral("ComboEditor"), [](QWidget *p) { return new ComboEditor(p); }},
        {QStringLiteral("CombinationEditor"), [](QWidget *p) { return new CombinationEditor(p); }},
        {QStringLiteral("DateEditor"), [](QWidget *p) { return new DateEditor(p); }},
        {QStringLiteral("TimeEditor"), [](QWidget *p) { return new TimeEditor(false, p); }},
        {QStringLiteral("DateTimeEditor"), [](QWidget *p) { return new TimeEditor(true, p); }},
        {QStringLiteral("ExtLinkEditor"), [](QWidget *p) { return new ExtLinkEditor(p); }},
        {QStringLiteral("PictureLinkEditor"), [](QWidget *p) { return new PictureLinkEditor(p); }},
        {QStringLiteral("IntLinkEditor"), [](QWidget *p) { return new IntLinkEditor(p); }},
    };
    const auto found = registry.find(className);
    if (found != registry.end())
        return found->second(parent);
    return new LineEditor(parent);
}

// ---- PlainTextEditor ----

PlainTextEditor::PlainTextEditor(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    // Tab moves on to the next widget instead of putting a tab character into the text.
    setTabChangesFocus(true);
    setStyleSheet(QStringLiteral("QTextEdit {border: 2px solid palette(highlight)}"));
    setPalette(QApplication::palette());
    // textChanged also fires when code replaces the text, so without the m_loading test merely
    // loading a field would mark it as modified.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        modified = true;
        emit signals_.contentsChanged();
    });
}

// The signal is sent while setPlainText runs, so it is enough to hold the flag around that one
// call.
void PlainTextEditor::setContents(const QString &text)
{
    m_loading = true;
    setPlainText(text);
    m_loading = false;
}

QString PlainTextEditor::contents() const
{
    return toPlainText();
}

// cursorForPosition expects viewport coordinates, which differ from the widget's own by the frame.
void PlainTextEditor::setCursorPoint(const QPoint &globalPoint)
{
    setTextCursor(cursorForPosition(viewport()->mapFromGlobal(globalPoint)));
}

void PlainTextEditor::setCursorPos(int anchor, int position)
{
    QTextCursor cursor = textCursor();
    // characterCount includes the closing paragraph mark, so "abc" counts 4 and its last cursor
    // position is 3. Saved positions 5 and 9 are then both brought back to 3.
    const int end = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(anchor, 0, std::max(end, 0)));
    // The anchor is set first and kept while the position moves, so a selection made backwards
    // keeps its direction.
    cursor.setPosition(std::clamp(position, 0, std::max(end, 0)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void PlainTextEditor::resetCursor()
{
    moveCursor(QTextCursor::End);
}

std::pair<int, int> PlainTextEditor::cursorPosTuple() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.anchor(), cursor.position()};
}

int PlainTextEditor::scrollPosition() const
{
    return verticalScrollBar()->value();
}

void PlainTextEditor::setScrollPosition(int value)
{
    verticalScrollBar()->setValue(value);
}

// Subclasses call this first and then add their own commands. The handlers are connected anew on
// each call, so a second call on the same editor would make one trigger act twice.
void PlainTextEditor::setActions(const commandset::ActionMap &actions)
{
    FieldEditor::setActions(actions);
    onCommand("FormatInsertDate", [this](bool) { insertDate(); });
    // What cut and copy may do depends on the selection, so the commands are refreshed as the
    // cursor or the selection moves. An editor without the focus must leave them alone, since they
    // show the state of another widget.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (hasFocus() && isVisible())
            updateActions();
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (hasFocus() && isVisible())
            updateActions();
    });
}

// Connects a handler to a shared command, and passes over a key that the action map lacks. A
// trigger reaches the handlers of the connected editors alike, and the focus test picks the one
// that acts.
void PlainTextEditor::onCommand(const char *key, const std::function<void(bool)> &handler)
{
    if (QAction *command = action(key)) {
        // the editor is the context: its handlers go with it
        connect(command, &QAction::triggered, this, [this, handler](bool checked) {
            // a closed editor waiting for its deletion may still hold the focus
            if (hasFocus() && isVisible())
                handler(checked);
        });
    }
}

void PlainTextEditor::insertDate()
{
    QString format = globalref::genOptions
                         ? globalref::genOptions->stringValue(QStringLiteral("EditDateFormat"))
                         : QStringLiteral("%m/%d/%y");
#ifdef Q_OS_WIN
    // Windows writes a number without its leading zero as "%#d" where other systems use "%-d", so
    // the stored format is translated before use.
    format.replace(QLatin1String("%-"), QLatin1String("%#"));
#endif
    insertPlainText(DateTimeFormat::formatDate(QDate::currentDate(), format));
}

// Sets the shared commands to suit this editor: cut and copy need a selection, paste needs text on
// the clipboard. disableActions undoes this when the editor gives up the focus.
void PlainTextEditor::updateActions()
{
    const bool selection = textCursor().hasSelection();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    const bool clipText = clip && clip->hasText();
    if (QAction *cut = action("EditCut"))
        cut->setEnabled(selection);
    if (QAction *copy = action("EditCopy"))
        copy->setEnabled(selection);
    if (QAction *paste = action("EditPaste"))
        paste->setEnabled(clipText);
    if (QAction *date = action("FormatInsertDate"))
        date->setEnabled(true);
}

// Puts the shared commands in the state they have outside a text editor. Cut and copy no longer
// depend on a text selection, paste also takes JSON data, and inserting a date is off.
void PlainTextEditor::disableActions()
{
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    const bool clipData
        = clip && (clip->hasText() || clip->hasFormat(QStringLiteral("application/json")));
    if (QAction *cut = action("EditCut"))
        cut->setEnabled(true);
    if (QAction *copy = action("EditCopy"))
        copy->setEnabled(true);
    if (QAction *paste = action("EditPaste"))
        paste->setEnabled(clipData);
    if (QAction *date = action("FormatInsertDate"))
        date->setEnabled(false);
}

void PlainTextEditor::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // a closed editor waiting for its deletion may still be given the focus
    if (isVisible())
        updateActions();
}

void PlainTextEditor::keyPressEvent(QKeyEvent *event)
{
    const bool page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    const bool limited = globalref::genOptions
                         && globalref::genOptions->boolValue(QStringLiteral("EditorLimitHeight"));
    if (page && !limited && parentWidget()) {
        // an editor taller than the view pages by the view's height
        const QRect rect = cursorRect();
        // With a parent 400 high and the cursor at y 500 in an editor 1200 high, Page Down aims at
        // 900 and Page Up at 100. A further Page Down from 900 would reach 1300 and is held at
        // 1200.
        const int step = parentWidget()->height() * (event->key() == Qt::Key_PageUp ? -1 : 1);
        const QPoint target(rect.center().x(), std::clamp(rect.center().y() + step, 0, height()));
        const int position = cursorForPosition(target).position();
        QTextCursor cursor = textCursor();
        // Shift keeps the anchor, so paging extends the selection as it does in other editors.
        cursor.setPosition(position, event->modifiers() & Qt::ShiftModifier
                                         ? QTextCursor::KeepAnchor
                                         : QTextCursor::MoveAnchor);
        setTextCursor(cursor);
        event->accept();
    } else {
        QTextEdit::keyPressEvent(event);
    }
    // Sent after the key has taken effect, so receivers find the cursor at its new place.
    emit signals_.keyPressed();
}

// The order here is the order in the context menu, and an empty string stands for a separator.
QStringList PlainTextEditor::menuKeys() const
{
    return {QStringLiteral("FormatSelectAll"), QString(),
            QStringLiteral("EditCut"),         QStringLiteral("EditCopy"),
            QStringLiteral("EditPaste"),       QString(),
            QStringLiteral("FormatInsertDate")};
}

// Builds a menu of shared commands, sub-menus for those that own one.
static void addCommands(QMenu &menu, const QStringList &keys, const commandset::ActionMap &actions)
{
    for (const QString &key : keys) {
        if (key.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        // A key without an action gives null and is left out, so a menu can be built from an
        // incomplete action map.
        QAction *command = actions.value(key);
        if (!command)
            continue;
        if (QMenu *sub = commandset::ownerSubmenu(command))
            menu.addMenu(sub);
        else
            menu.addAction(command);
    }
}

// Opening the menu takes the focus with the popup reason, so focusOutEvent leaves the commands
// enabled. The entries are the shared actions themselves and run through the handlers that
// onCommand connected.
void PlainTextEditor::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    addCommands(menu, menuKeys(), allActions);
    menu.exec(event->globalPos());
}

void PlainTextEditor::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    if (toPopup(event))
        return;
    disableActions();
    emit signals_.editEnding();
}

// An editor can be hidden without a focus change reaching it first, so the edit is ended here too.
// Receivers of editEnding must therefore bear getting it twice for one edit.
void PlainTextEditor::hideEvent(QHideEvent *event)
{
    disableActions();
    emit signals_.editEnding();
    QTextEdit::hideEvent(event);
}

// ---- HtmlTextEditor ----

HtmlTextEditor::HtmlTextEditor(QWidget *parent)
    : PlainTextEditor(parent)
{}

// Puts tags around the selection and selects the same words again. With "word" selected at 3 to 7
// and the prefix "<b>", the new selection is 6 to 10. Without a selection the cursor ends up
// between the two tags.
void HtmlTextEditor::insertTagText(const QString &prefix, const QString &suffix)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Line ends come back as U+2029, one character each, and insertText turns them into paragraphs
    // again. The length of the selected part stays the same, which the positions below rely on.
    const QString selected = cursor.selectedText();
    cursor.insertText(prefix + selected + suffix);
    cursor.setPosition(start + prefix.size());
    cursor.setPosition(end + prefix.size(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void HtmlTextEditor::setActions(const commandset::ActionMap &actions)
{
    PlainTextEditor::setActions(actions);
    onCommand("FormatBoldFont", [this](bool on) { setBold(on); });
    onCommand("FormatItalicFont", [this](bool on) { setItalic(on); });
    onCommand("FormatUnderlineFont", [this](bool on) { setUnderline(on); });
    onCommand("FormatFontColor", [this](bool) { setColor(); });
    onCommand("FormatExtLink", [this](bool) { extLink(); });
    onCommand("FormatIntLink", [this](bool) { intLink(); });
    // the size command itself (its shortcut) pops the sub-menu up below the editor
    onCommand("FormatFontSize", [this](bool) {
        if (QMenu *menu = sizeMenu())
            menu->popup(mapToGlobal(QPoint(width() / 2, height())));
    });
    // Each entry carries its position in htmlFontSizes as its data. The entries are shared like
    // the commands, so they need the same focus test.
    if (QMenu *menu = sizeMenu()) {
        for (QAction *entry : menu->actions()) {
            connect(entry, &QAction::triggered, this, [this, entry] {
                if (hasFocus() && isVisible())
                    setSize(entry->data().toInt());
            });
        }
    }
}

// Finds the typed link that holds either end of the selection, selects it whole and returns its
// address and name, so that inserting a new link replaces the old one. Outside a link the address
// is empty and the selected text serves as the name.
std::pair<QString, QString> HtmlTextEditor::selectLink()
{
    // The name is matched lazily and so stops at the first closing tag. Two links in one paragraph
    // are found as two matches instead of one long one.
    static const QRegularExpression linkExp(
        QStringLiteral("<a [^>]*href=\"([^\"]*)\"[^>]*>(.*?)</a>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    QRegularExpressionMatchIterator it = linkExp.globalMatch(toPlainText());
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int start = match.capturedStart();
        const int end = match.capturedEnd();
        // The outer edges do not count as inside. For a link from 0 to 17, positions 1 to 16
        // belong to it, while a cursor at 0 or 17 is beside it.
        const auto inside = [start, end](int pos) { return pos > start && pos < end; };
        if (inside(anchor) || inside(position)) {
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            setTextCursor(cursor);
            return {match.captured(1), match.captured(2)};
        }
    }
    return {QString(), cursor.selectedText()};
}

// The tags go in as visible characters, since the text of this editor is the stored HTML itself.
void HtmlTextEditor::insertLink(const QString &html)
{
    insertPlainText(html);
}

void HtmlTextEditor::extLink()
{
    auto [address, name] = selectLink();
    // A leading "#" marks an internal link, which means nothing to this dialog, so it starts
    // blank. The old link stays selected and is replaced if the dialog is accepted.
    if (address.startsWith(QLatin1Char('#'))) {
        address.clear();
        name.clear();
    }
    ExtLinkDialog dialog(false, OutputView::documentDirOf(window()), this);
    dialog.setFromComponents(address, name);
    if (dialog.exec() == QDialog::Accepted && !dialog.htmlText().isEmpty())
        insertLink(dialog.htmlText());
}

// Opens the link dialog without blocking, so that a target can be chosen elsewhere while it shows.
// setLinkFromNode passes the choice on, and the finished handler inserts the link.
void HtmlTextEditor::intLink()
{
    auto [address, name] = selectLink();
    int hashes = 0;
    while (hashes < address.size() && address.at(hashes) == QLatin1Char('#'))
        ++hashes;
    // "#abc" becomes "abc", as does "##abc". An address without "#" belongs to an external link
    // and is dropped.
    address = hashes > 0 ? address.mid(hashes) : QString();
    delete m_intLinkDialog;
    m_intLinkDialog = new EmbedIntLinkDialog(nodeRef ? nodeRef->treeStructureRef() : nullptr, this);
    m_intLinkDialog->setFromComponents(address, name);
    connect(m_intLinkDialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted && m_intLinkDialog)
            insertLink(m_intLinkDialog->htmlText());
        // This runs inside a signal of the dialog, so deleting it at once would destroy the sender
        // while it is still working. The deletion waits for the event loop.
        if (m_intLinkDialog)
            m_intLinkDialog->deleteLater();
        m_intLinkDialog = nullptr;
        // Matches the signal sent with true after the dialog is shown. It is sent on cancel as
        // well, so the selection mode does not outlast the dialog.
        emit signals_.inLinkSelectMode(false);
    });
    m_intLinkDialog->show();
    emit signals_.inLinkSelectMode(true);
}

void HtmlTextEditor::setLinkFromNode(TreeNode *node)
{
    // Without an open dialog no link is being made, and the node is ignored.
    if (m_intLinkDialog)
        m_intLinkDialog->setFromNode(node);
}

void HtmlTextEditor::addDroppedUrl(const QString &path)
{
    // Both texts are filled in by one call, so a "%2" within the path is not taken for a
    // placeholder. Escaping turns "A&B" into "A&amp;B" and keeps a quote from ending the href
    // early.
    insertLink(QStringLiteral("<a href=\"%1\">%2</a>")
                   .arg(path.toHtmlEscaped(), LinkAddress::shortName(path).toHtmlEscaped()));
}

void HtmlTextEditor::hideEvent(QHideEvent *event)
{
    // Closing rejects the dialog, whose finished handler ends the link selection mode before the
    // base class reports the end of the edit.
    if (m_intLinkDialog)
        m_intLinkDialog->close();
    PlainTextEditor::hideEvent(event);
}

QStringList HtmlTextEditor::menuKeys() const
{
    return {QStringLiteral("FormatBoldFont"),
            QStringLiteral("FormatItalicFont"),
            QStringLiteral("FormatUnderlineFont"),
            QString(),
            QStringLiteral("FormatFontSize"),
            QStringLiteral("FormatFontColor"),
            QString(),
            QStringLiteral("FormatExtLink"),
            QStringLiteral("FormatIntLink"),
            QStringLiteral("FormatInsertDate"),
            QString(),
            QStringLiteral("FormatSelectAll"),
            QString(),
            QStringLiteral("EditCut"),
            QStringLiteral("EditCopy"),
            QStringLiteral("EditPaste")};
}

QMenu *HtmlTextEditor::sizeMenu() const
{
    return commandset::ownerSubmenu(action("FormatFontSize"));
}

// Typed tags cannot be switched off by a second click, so turning the style off does nothing.
// updateActions keeps the command unchecked for the same reason.
void HtmlTextEditor::setBold(bool on)
{
    if (on)
        insertTagText(QStringLiteral("<b>"), QStringLiteral("</b>"));
}

void HtmlTextEditor::setItalic(bool on)
{
    if (on)
        insertTagText(QStringLiteral("<i>"), QStringLiteral("</i>"));
}

void HtmlTextEditor::setUnderline(bool on)
{
    if (on)
        insertTagText(QStringLiteral("<u>"), QStringLiteral("</u>"));
}

void HtmlTextEditor::setSize(int position)
{
    insertTagText(QStringLiteral("<span style=\"font-size:%1\">")
                      .arg(RichTextEditor::htmlFontSizes().value(position)),
                  QStringLiteral("</span>"));
}

void HtmlTextEditor::setColor()
{
    // A cancelled color dialog returns an invalid color, and the text is then left as it is.
    const QColor color
        = QColorDialog::getColor(textCursor().charFormat().foreground().color(), this);
    if (color.isValid())
        insertTagText(QStringLiteral("<span style=\"color:%1\">").arg(colorName(color)),
                      QStringLiteral("</span>"));
}

void HtmlTextEditor::updateActions()
{
    PlainTextEditor::updateActions();
    for (const char *key : {"FormatBoldFont", "FormatItalicFont", "FormatUnderlineFont"}) {
        if (QAction *style = action(key)) {
            commandset::setCommandEnabled(style, true);
            // The editor cannot show whether the cursor is within a tag, so the command is shown
            // as off. The next click then arrives as "on" and inserts the tags.
            style->setChecked(false);
        }
    }
    if (QAction *size = action("FormatFontSize"))
        commandset::setCommandEnabled(size, true);
    if (QMenu *menu = sizeMenu()) {
        for (QAction *entry : menu->actions())
            entry->setChecked(false);
    }
    for (const char *key : {"FormatFontColor", "FormatExtLink", "FormatIntLink"}) {
        if (QAction *command = action(key))
            command->setEnabled(true);
    }
}

void HtmlTextEditor::disableActions()
{
    PlainTextEditor::disableActions();
    for (const char *key :
         {"FormatBoldFont", "FormatItalicFont", "FormatUnderlineFont", "FormatFontSize",
          "FormatFontColor", "FormatExtLink", "FormatIntLink"}) {
        if (QAction *style = action(key))
            commandset::setCommandEnabled(style, false);
    }
}

// ---- RichTextEditor ----

RichTextEditor::RichTextEditor(QWidget *parent)
    : HtmlTextEditor(parent)
{
    setAcceptRichText(true);
    // worked out from the font this first editor has before the view sets its own
    static bool sized = false;
    if (!sized) {
        sized = true;
        // The one place that fills the shared list. The cast is allowed because the vector behind
        // the reference is not const itself.
        std::vector<qreal> &sizes = const_cast<std::vector<qreal> &>(fontPointSizes());
        sizes.clear();
        for (const QString &name : htmlFontSizes()) {
            // The nameless entry is the default size. It must have its place in the list, or the
            // positions would no longer agree with htmlFontSizes and the size menu.
            if (name.isEmpty()) {
                sizes.push_back(font().pointSizeF());
                continue;
            }
            // Lets Qt itself turn the size name into points, using a throwaway document with one
            // letter. Sizes found this way can be matched to their names again in storedText.
            QTextDocument probe;
            probe.setDefaultFont(font());
            probe.setHtml(QStringLiteral("<span style=\"font-size:%1\">x</span>").arg(name));
            sizes.push_back(probe.begin().begin().fragment().charFormat().fontPointSize());
        }
    }
}

// One list serves the rich text editors together. It is empty until the first of them is
// constructed, which storedText allows for.
const std::vector<qreal> &RichTextEditor::fontPointSizes()
{
    static std::vector<qreal> sizes;
    return sizes;
}

// The position in this list is the key that joins the size menu, fontPointSizes and the stored
// names, so its order cannot change alone. The empty name at position 1 is the default size,
// written without a tag.
const QStringList &RichTextEditor::htmlFontSizes()
{
    static const QStringList names{QStringLiteral("small"), QString(), QStringLiteral("large"),
                                   QStringLiteral("x-large"), QStringLiteral("xx-large")};
    return names;
}

void RichTextEditor::setContents(const QString &text)
{
    m_loading = true;
    setHtml(text);
    m_loading = false;
}

QString RichTextEditor::contents() const
{
    return storedText(*document(), font().pointSizeF());
}

// Writes the document as a small set of tags instead of Qt's own full HTML. Tags are wrapped from
// the inside out: bold, italic, size, then link, underline or color. A bold "a" above a plain "b"
// gives "<b>a</b><br />b".
QString RichTextEditor::storedText(const QTextDocument &document, qreal basePointSize)
{
    const std::vector<qreal> &sizes = fontPointSizes();
    QString result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The break goes before a paragraph and not after it, so the text has none at its end
        // while empty paragraphs still keep theirs.
        if (block != document.begin())
            result += lineBreak;
        const QString blockColor = colorName(block.charFormat().foreground().color());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Escaping must come before the tags are added, or the tags themselves would be
            // escaped.
            QString text = escapeHtml(fragment.text());
            // A break within a paragraph is a separate character in Qt and is stored the same way
            // as a new paragraph.
            text.replace(QChar(QChar::LineSeparator), lineBreak);
            if (format.fontWeight() >= QFont::Bold)
                text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
            if (format.fontItalic())
                text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
            const qreal size = format.fontPointSize();
            // A size of 0 means that the fragment sets none. Text in the base size needs no tag,
            // and without a size list there is nothing to compare with.
            if (size > 0 && !qFuzzyCompare(size, basePointSize) && !sizes.empty()) {
                std::size_t best = 0;
                // Takes the nearest named size, and the smaller one on a tie. With 8, 10 and 12
                // points in the list, a size of 11 is as near to 10 as to 12 and becomes 10.
                for (std::size_t i = 1; i < sizes.size(); ++i) {
                    const qreal distance = std::abs(sizes[i] - size);
                    const qreal bestDistance = std::abs(sizes[best] - size);
                    if (distance < bestDistance
                        || (qFuzzyCompare(distance, bestDistance) && sizes[i] < sizes[best]))
                        best = i;
                }
                const QString name = htmlFontSizes().value(int(best));
                if (!name.isEmpty())
                    text = QStringLiteral("<span style=\"font-size:%1\">").arg(name) + text
                           + QStringLiteral("</span>");
            }
            // Qt gives links an underline and a color of their own when it reads HTML, so these
            // are not stored with the link.
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                text = QStringLiteral("<a href=\"%1\">").arg(format.anchorHref().toHtmlEscaped())
                       + text + QStringLiteral("</a>");
            } else if (format.fontUnderline()) {
                text = QStringLiteral("<u>") + text + QStringLiteral("</u>");
            } else if (format.hasProperty(QTextFormat::ForegroundBrush)
                       && colorName(format.foreground().color()) != blockColor) {
                text = QStringLiteral("<span style=\"color:%1\">")
                           .arg(colorName(format.foreground().color()))
                       + text + QStringLiteral("</span>");
            }
            result += text;
        }
    }
    return result;
}

void RichTextEditor::insertFromMimeData(const QMimeData *source)
{
    QTextEdit::insertFromMimeData(source);
}

void RichTextEditor::setActions(const commandset::ActionMap &actions)
{
    HtmlTextEditor::setActions(actions);
    onCommand("FormatClearFormat", [this](bool) { clearFormat(); });
    // Takes just the text form from the clipboard, so the pasted words get the format at the
    // cursor.
    onCommand("EditPastePlain", [this](bool) {
        const QString text = QApplication::clipboard()->text();
        if (!text.isEmpty())
            insertPlainText(text);
    });
    // The format can change while the cursor stays put, for instance when bold is switched on
    // before typing, and the checked buttons must follow.
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this] {
        if (hasFocus() && isVisible())
            updateActions();
    });
}

void RichTextEditor::setBold(bool on)
{
    setFontWeight(on ? QFont::Bold : QFont::Normal);
}

void RichTextEditor::setItalic(bool on)
{
    setFontItalic(on);
}

void RichTextEditor::setUnderline(bool on)
{
    setFontUnderline(on);
}

void RichTextEditor::setSize(int position)
{
    const std::vector<qreal> &sizes = fontPointSizes();
    // The position comes from a menu entry's data, so one beyond the list is ignored.
    if (position >= 0 && std::size_t(position) < sizes.size())
        setFontPointSize(sizes[std::size_t(position)]);
}

void RichTextEditor::setColor()
{
    const QColor color = QColorDialog::getColor(textColor(), this);
    if (color.isValid())
        setTextColor(color);
}

QStringList RichTextEditor::menuKeys() const
{
    QStringList keys = HtmlTextEditor::menuKeys();
    keys.insert(keys.indexOf(QStringLiteral("FormatSelectAll")) + 1,
                QStringLiteral("FormatClearFormat"));
    // This position is looked up after the insertion above, which has already moved the later keys
    // by one.
    keys.insert(keys.indexOf(QStringLiteral("EditPaste")) + 1, QStringLiteral("EditPastePlain"));
    return keys;
}

void RichTextEditor::insertLink(const QString &html)
{
    // Must be read before the HTML goes in, as that replaces the selection. With no selection, a
    // space without format is added behind the link, so that the next words do not join it.
    const bool selected = textCursor().hasSelection();
    textCursor().insertHtml(html);
    // typing goes on outside the link
    if (!selected) {
        QTextCursor cursor = textCursor();
        cursor.setCharFormat(QTextCharFormat());
        cursor.insertText(QStringLiteral(" "));
        setTextCursor(cursor);
    }
}

// Finds the link by its format, since this text holds no tags. Both ends of the selection are
// widened to whole link fragments, and the result is selected so that a new link replaces it.
std::pair<QString, QString> RichTextEditor::selectLink()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && !cursor.charFormat().isAnchor())
        return {QString(), QString()};
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    QString address;
    QString name;
    // the link fragment holding a position, if any
    const auto linkAt = [this](int pos) -> std::optional<QTextFragment> {
        const QTextBlock block = document()->findBlock(pos);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.contains(pos) && fragment.charFormat().isAnchor())
                return fragment;
        }
        return std::nullopt;
    };
    if (const auto fragment = linkAt(start)) {
        start = fragment->position();
        address = fragment->charFormat().anchorHref();
        name = fragment->text();
    }
    // The end of a selection is one past its last character, hence the step back, which must not
    // go before the start when nothing is selected. With a link at 5 to 9 and 7 to 12 selected,
    // the selection becomes 5 to 12.
    if (const auto fragment = linkAt(std::max(start, end - 1))) {
        end = fragment->position() + fragment->length();
        address = fragment->charFormat().anchorHref();
        name = fragment->text();
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // Without a link the selected text is the name, cut at its first paragraph end so that it
    // stays on one line.
    if (name.isEmpty())
        name = cursor.selectedText().section(QChar(QChar::ParagraphSeparator), 0, 0);
    return {address, name};
}

void RichTextEditor::clearFormat()
{
    // Starts from the editor's own font, which resets weight, slant, underline and size together.
    QTextCharFormat format;
    format.setFont(font());
    format.clearForeground();
    format.setAnchor(false);
    format.setAnchorHref(QString());
    QTextCursor cursor = textCursor();
    // setCharFormat replaces the format, where merging would leave old properties in place. The
    // call after it makes newly typed text plain too, with or without a selection.
    if (cursor.hasSelection())
        cursor.setCharFormat(format);
    setCurrentCharFormat(format);
}

void RichTextEditor::updateActions()
{
    // The base class unchecks the style and size entries, so it must run before the current format
    // is used to check them.
    HtmlTextEditor::updateActions();
    const QTextCharFormat format = currentCharFormat();
    if (QAction *bold = action("FormatBoldFont"))
        bold->setChecked(format.fontWeight() == QFont::Bold);
    if (QAction *italic = action("FormatItalicFont"))
        italic->setChecked(format.fontItalic());
    if (QAction *underline = action("FormatUnderlineFont"))
        underline->setChecked(format.fontUnderline());
    if (QMenu *menu = sizeMenu()) {
        // A size of 0 means the text has none of its own and shows in the editor's font.
        const qreal size
            = format.fontPointSize() > 0 ? format.fontPointSize() : font().pointSizeF();
        const QList<QAction *> entries = menu->actions();
        const std::vector<qreal> &sizes = fontPointSizes();
        QAction *match = nullptr;
        for (int i = 0; i < entries.size() && std::size_t(i) < sizes.size(); ++i) {
            // Compared in whole points, so 10.5 matches 10. The first match wins if two names come
            // to the same size.
            if (int(sizes[std::size_t(i)]) == int(size) && !match)
                match = entries[i];
        }
        if (!match && entries.size() > 1)
            match = entries[1]; // Default
        if (match)
            match->setChecked(true);
    }
    if (QAction *clear = action("FormatClearFormat"))
        clear->setEnabled(true);
    if (QAction *plain = action("EditPastePlain"))
        plain->setEnabled(QApplication::clipboard()->mimeData()
                          && QApplication::clipboard()->mimeData()->hasText());
}

void RichTextEditor::disableActions()
{
    HtmlTextEditor::disableActions();
    if (QAction *clear = action("FormatClearFormat"))
        clear->setEnabled(false);
    if (QAction *plain = action("EditPastePlain"))
        plain->setEnabled(false);
}

// ---- OneLineTextEditor ----

OneLineTextEditor::OneLineTextEditor(QWidget *parent)
    : RichTextEditor(parent)
{}

void OneLineTextEditor::keyPressEvent(QKeyEvent *event)
{
    // The key is accepted although nothing is done with it, which keeps it from being passed on to
    // the parent widget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    RichTextEditor::keyPressEvent(event);
}

// Lets the paste happen and then keeps what stands before the first break. Pasting two lines "a"
// and "b" into an empty editor gives "a<br />b", which is cut to "a".
void OneLineTextEditor::insertFromMimeData(const QMimeData *source)
{
    RichTextEditor::insertFromMimeData(source);
    const QString text = contents();
    const int cut = text.indexOf(lineBreak);
    if (cut < 0)
        return;
    // The flag silences the change handler while the text is replaced, so the change is marked and
    // reported by hand below. Replacing the text also resets the cursor, which is then moved to
    // the end.
    m_loading = true;
    setHtml(text.left(cut));
    m_loading = false;
    moveCursor(QTextCursor::End);
    modified = true;
    emit signals_.contentsChanged();
}

// ---- LineEditor ----

LineEditor::LineEditor(QWidget *parent, bool subControl)
    : QLineEdit(parent)
{
    // A line within another control leaves the border and the change reports to its owner.
    if (!subControl) {
        setStyleSheet(QStringLiteral("QLineEdit {border: 2px solid palette(highlight)}"));
        setPalette(QApplication::palette());
        // textEdited is sent for the user's changes and not for setText, so setContents needs no
        // loading flag here. The first edit also takes the error mark away.
        connect(this, &QLineEdit::textEdited, this, [this] {
            modified = true;
            if (errorFlag) {
                errorFlag = false;
                update();
            }
            emit signals_.contentsChanged();
        });
    }
}

void LineEditor::setContents(const QString &text)
{
    setText(text);
}

void LineEditor::setErrorFlag()
{
    errorFlag = true;
    update();
}

void LineEditor::setCursorPoint(const QPoint &globalPoint)
{
    const int position = cursorPositionAt(mapFromGlobal(globalPoint));
    setCursorPosition(position);
    // Kept for focusInEvent, so that the clicked place is set again when code gives this editor
    // the focus afterwards.
    m_savedCursorPos = position;
}

void LineEditor::setCursorPos(int anchor, int position)
{
    if (anchor == position)
        setCursorPosition(position);
    else
        setSelection(anchor, position - anchor);
}

std::pair<int, int> LineEditor::cursorPosTuple() const
{
    const int position = cursorPosition();
    return {hasSelectedText() ? selectionStart() : position, position};
}

void LineEditor::paintEvent(QPaintEvent *event)
{
    // The line is painted first, so the mark lies on top of it.
    QLineEdit::paintEvent(event);
    if (errorFlag) {
        QPainter painter(this);
        paintErrorMark(painter, palette().highlight());
    }
}

void LineEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // Sent before the menu is built, so that receivers can still fill extraMenuActions for it.
    emit contextMenuPrep();
    QMenu menu(this);
    if (!extraMenuActions.isEmpty()) {
        menu.addActions(extraMenuActions);
        menu.addSeparator();
    }
    addCommands(menu,
                {QStringLiteral("FormatSelectAll"), QString(), QStringLiteral("EditCut"),
                 QStringLiteral("EditCopy"), QStringLiteral("EditPaste")},
                allActions);
    menu.exec(event->globalPos());
}

void LineEditor::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Used once, and just for focus given by code. The base class has run by then, so the saved
    // position has the last word.
    if (event->reason() == Qt::OtherFocusReason && m_savedCursorPos) {
        setCursorPosition(*m_savedCursorPos);
        m_savedCursorPos.reset();
    }
}

void LineEditor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!toPopup(event))
        emit signals_.editEnding();
}

void LineEditor::hideEvent(QHideEvent *event)
{
    emit signals_.editEnding();
    QLineEdit::hideEvent(event);
}

// ---- ReadOnlyEditor ----

ReadOnlyEditor::ReadOnlyEditor(QWidget *parent)
    : LineEditor(parent, true)
{
    // The text can still be selected and copied. As a sub-control it has no connection that would
    // report edits.
    setReadOnly(true);
    setStyleSheet(QStringLiteral(
        "QLineEdit {border: 2px solid palette(highlight); background-color: palette(button)}"));
    setPalette(QApplication::palette());
}

// ---- ComboEditor ----

ComboEditor::ComboEditor(QWidget *parent)
    : QComboBox(parent)
    , m_line(new LineEditor(this, true))
{
    setStyleSheet(QStringLiteral("QComboBox {border: 2px solid palette(highlight)}"));
    setPalette(QApplication::palette());
    setEditable(true);
    setLineEdit(m_line);
    // Text typed and confirmed with Enter stays in the line and is not added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    auto *list = new QTreeWidget(this);
    list->setColumnCount(1);
    list->header()->hide();
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The model must be set before the view, because a QTreeWidget works with its own model and
    // cannot take over the one of the combo box.
    setModel(list->model());
    setView(list);
    setModelColumn(0);
    // Sent for typing and for choosing from the list, but also when code sets the text, which is
    // why setContents and showPopup block the signals.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        modified = true;
        if (m_line->errorFlag) {
            m_line->errorFlag = false;
            m_line->update();
        }
        emit signals_.contentsChanged();
    });
    // The focus is in the inner line, so the end of the edit is noticed there and passed on.
    connect(&m_line->signals_, &EditorSignals::editEnding, &signals_, &EditorSignals::editEnding);
}

void ComboEditor::setContents(const QString &text)
{
    const QSignalBlocker blocker(this);
    setEditText(text);
}

// Rebuilds the choices from the values that nodes of the same format hold for this field. It does
// nothing unless the field offers choices and adds them automatically.
void ComboEditor::loadAutoChoices()
{
    auto *source = dynamic_cast<ComboChoiceSource *>(fieldRef);
    if (!source || !fieldRef->autoAddChoices() || !nodeRef || !nodeRef->formatRef)
        return;
    // Old choices go first, so values that no node uses any longer drop out of the list.
    source->clearChoices();
    TreeStructure *structure = nodeRef->treeStructureRef();
    if (!structure)
        return;
    for (TreeNode *node : structure->descendantGen()) {
        if (node->formatRef == nodeRef->formatRef)
            source->addChoice(node->data.value(fieldRef->name));
    }
}

void ComboEditor::showPopup()
{
    auto *list = qobject_cast<QTreeWidget *>(view());
    const auto *source = dynamic_cast<ComboChoiceSource *>(fieldRef);
    if (list && source) {
        // Refilling the list can change the line, so the typed text is saved here and put back at
        // the end.
        const QString text = currentText();
        loadAutoChoices();
        {
            // Covers the refill alone. Opening the list must not count as an edit, while a choice
            // made from it later must.
            const QSignalBlocker blocker(this);
            list->clear();
            for (const QString &choice : source->comboChoices())
                list->addTopLevelItem(new QTreeWidgetItem(QStringList{choice}));
            const int found = findText(text);
            if (found >= 0)
                setCurrentIndex(found);
            setEditText(text);
        }
    }
    QComboBox::showPopup();
}

// ---- CombinationDialog ----

CombinationDialog::CombinationDialog(const QStringList &choices,
                                     const QStringList &selected,
                                     QWidget *parent)
    : QDialog(parent, Qt::Popup)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *inner = new QWidget;
    auto *boxes = new QVBoxLayout(inner);
    // Several choices may be checked at the same time.
    m_group.setExclusive(false);
    for (const QString &choice : choices) {
        auto *box = new QCheckBox(choice);
        box->setChecked(selected.contains(choice));
        boxes->addWidget(box);
        m_group.addButton(box);
    }
    scroll->setWidget(inner);
    // buttonClicked answers to clicks and not to setChecked, so the boxes checked above report
    // nothing.
    connect(&m_group, &QButtonGroup::buttonClicked, this, [this] { emit buttonChanged(); });
    if (!m_group.buttons().isEmpty())
        m_group.buttons().front()->setFocus();
}

// Follows the order of the choices, not of the clicks. With a, b and c offered, checking c and
// then a gives a, c.
QStringList CombinationDialog::selectList() const
{
    QStringList selected;
    for (QAbstractButton *button : m_group.buttons()) {
        if (button->isChecked())
            selected.append(button->text());
    }
    return selected;
}

// ---- CombinationEditor ----

CombinationEditor::CombinationEditor(QWidget *parent)
    : ComboEditor(parent)
{}

// Shows check boxes in place of the usual list, so that several choices can be joined in one line.
// Other kinds of field open nothing.
void CombinationEditor::showPopup()
{
    auto *field = dynamic_cast<CombinationField *>(fieldRef);
    if (!field)
        return;
    // Must come before the choices are read for the dialog below.
    loadAutoChoices();
    delete m_dialog;
    m_dialog = new CombinationDialog(field->comboChoices(),
                                     field->comboActiveChoices(currentText()), this);
    m_dialog->setMinimumWidth(width());
    // The placing below needs the final width and height.
    m_dialog->adjustSize();
    // below the editor, right edges aligned; above it where the screen ends
    const QPoint corner = mapToGlobal(QPoint(width(), height()));
    // With the editor's right edge at 300 and a dialog 250 wide, x becomes 51, so the dialog
    // covers 51 to 300.
    QPoint place(corner.x() - m_dialog->width() + 1, corner.y());
    const QScreen *screen = this->screen();
    if (screen && place.y() + m_dialog->height() > screen->geometry().bottom())
        place.setY(place.y() - height() - m_dialog->height());
    m_dialog->move(place);
    // Setting the text goes through editTextChanged, so a click on a box marks the editor as
    // modified and reports the change.
    connect(m_dialog, &CombinationDialog::buttonChanged, this,
            [this] { setEditText(ChoiceField::joinText(m_dialog->selectList())); });
    m_dialog->show();
}

void CombinationEditor::hidePopup()
{
    // The dialog is just hidden here. The next showPopup deletes it and builds a new one.
    if (m_dialog)
        m_dialog->hide();
    ComboEditor::hidePopup();
}

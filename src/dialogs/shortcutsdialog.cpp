/*
 * Lets the user give commands new keys while keeping any key press from taking a key already in
 * use. The dialog fills one shared set with the keys of all keyboard options, then makes a row
 * with an editor for each command found in the action map. An editor checks that set on a key
 * press and swaps its old key for the new one there. Nothing outside the dialog changes until
 * accept() copies the changed keys to the options and actions, so Cancel simply drops the edits.
 */
#include "dialogs/shortcutsdialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/globalref.h"
#include "dialogs/dialogparts.h"
#include "settings/options.h"

namespace {

// what a key editor shows when its command has no key
const QString noKeyText = QString(8, QLatin1Char(' '));

// Keys that only modify or do nothing on their own; they never make a shortcut.
bool isLoneModifier(int key)
{
    // A shortcut such as Ctrl+K arrives as a press of Ctrl first and of K second; only the second
    // may become the key.
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Pause:
    case Qt::Key_Print:
    case Qt::Key_Cancel:
    case Qt::Key_unknown:
    case 0:
        return true;
    default:
        return false;
    }
}

} // namespace

// The key is not added to the set here: the caller must have inserted it already, as the dialog
// does before it creates the editor.
KeyLineEdit::KeyLineEdit(const QKeySequence &key, UsedKeys usedKeys, QWidget *parent)
    : QLineEdit(parent)
    , m_key(key)
    , m_usedKeys(std::move(usedKeys))
{
    setReadOnly(true);
    showKey();
}

QString KeyLineEdit::keyText(const QKeySequence &key)
{
    // Portable text does not vary with platform or language. Inserting, removing and looking up
    // must all use this form, while the native form is only for display.
    return key.toString(QKeySequence::PortableText);
}

void KeyLineEdit::clearKey(bool selectText)
{
    // An editor that has no key stays unchanged, so clearing it causes no needless store on OK.
    if (!m_key.isEmpty()) {
        m_usedKeys->remove(keyText(m_key));
        m_key = QKeySequence();
        m_changed = true;
    }
    showKey();
    if (selectText)
        selectAll();
}

// Unlike a key press, this takes the key without asking whether another command holds it. The set
// can therefore be wrong after several editors have done so, and restoreDefaults() rebuilds it.
void KeyLineEdit::setDefaultKey(const QKeySequence &key)
{
    if (key == m_key)
        return;
    if (key.isEmpty()) {
        clearKey(false);
        return;
    }
    if (!m_key.isEmpty())
        m_usedKeys->remove(keyText(m_key));
    m_key = key;
    m_usedKeys->insert(keyText(m_key));
    m_changed = true;
    showKey();
}

bool KeyLineEdit::event(QEvent *event)
{
    // a key meant for this command must not trigger another one on its way
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the same key as an ordinary press, which then
        // reaches keyPressEvent().
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void KeyLineEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (isLoneModifier(key)) {
        event->ignore();
        return;
    }
    event->accept();
    // These two clear the key whatever modifiers are held, so neither can be part of a shortcut.
    // As the event is accepted, Escape does not reach the dialog and close it.
    if (key == Qt::Key_Backspace || key == Qt::Key_Escape) {
        clearKey();
        return;
    }
    // Without the keypad flag, 5 on the number pad and 5 on the main row count as the same key.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Key code and modifiers occupy separate bits, so they combine into one number: Ctrl+K is
    // 0x04000000 | 0x4B = 0x0400004B.
    const QKeySequence sequence(key | int(modifiers));
    // The editor's own key is in the set too; without this test, pressing it again would be
    // reported as already used.
    if (sequence == m_key)
        return;
    const QString text = keyText(sequence);
    if (m_usedKeys->contains(text)) {
        QMessageBox::warning(
            this, QStringLiteral("Quarrix"),
            tr("Key {0} is already used")
                .replace(QLatin1String("{0}"), sequence.toString(QKeySequence::NativeText)));
        return;
    }
    // The old key is released only after the new one has passed the check, so a refused press
    // leaves editor and set as they were.
    if (!m_key.isEmpty())
        m_usedKeys->remove(keyText(m_key));
    m_key = sequence;
    m_usedKeys->insert(text);
    m_changed = true;
    showKey();
    selectAll();
}

void KeyLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // This menu takes the place of the line edit's standard one.
    QMenu menu(this);
    menu.addAction(tr("Clear &Key"), this, [this] { clearKey(); });
    menu.exec(event->globalPos());
}

void KeyLineEdit::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void KeyLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void KeyLineEdit::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void KeyLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void KeyLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Selecting comes after the base class call, which may set a selection of its own.
    selectAll();
}

void KeyLineEdit::showKey()
{
    // Blanks instead of an empty text give selectAll() something to highlight.
    setText(m_key.isEmpty() ? noKeyText : m_key.toString(QKeySequence::NativeText));
}

CustomShortcutsDialog::CustomShortcutsDialog(const commandset::ActionMap &allActions,
                                             QWidget *parent)
    : QDialog(parent)
    , m_usedKeys(std::make_shared<QSet<QString>>())
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Keyboard Shortcuts"));
    auto *topLayout = new QVBoxLayout(this);
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    topLayout->addWidget(scrollArea);
    auto *rowsWidget = new QWidget;
    auto *grid = new QGridLayout(rowsWidget);

    // Without keyboard options the dialog opens with no rows.
    const Options *keyboard = globalref::keyboardOptions;
    if (keyboard) {
        for (const auto &item : keyboard->items()) {
            if (item->kind() != OptionItem::Kind::Key)
                continue;
            const QKeySequence key = item->value().value<QKeySequence>();
            // commands shown in no row keep their keys too
            if (!key.isEmpty())
                m_usedKeys->insert(KeyLineEdit::keyText(key));
            QAction *action = allActions.value(item->name());
            if (!action)
                continue;
            // Counting the rows made so far, not the options read, leaves no gaps in the grid for
            // skipped options.
            const int row = int(m_rows.size());
            auto *label
                = new QLabel(QStringLiteral("%1 > %2").arg(
                                 dialogparts::menuDisplayName(item->category()), action->toolTip()),
                             rowsWidget);
            auto *editor = new KeyLineEdit(key, m_usedKeys, rowsWidget);
            label->setBuddy(editor);
            grid->addWidget(label, row, 0);
            grid->addWidget(editor, row, 1);
            m_rows.push_back({item->name(), action, editor});
        }
    }
    // The grid is complete at this point, so the size hint read below covers all rows. The scroll
    // area also becomes the owner of the widget, which was created without a parent.
    scrollArea->setWidget(rowsWidget);
    // wide enough that the rows never need a horizontal scroll bar
    scrollArea->setMinimumWidth(rowsWidget->sizeHint().width()
                                + scrollArea->verticalScrollBar()->sizeHint().width()
                                + 2 * scrollArea->frameWidth());

    auto *buttons = new QHBoxLayout;
    topLayout->addLayout(buttons);
    m_restoreButton = new QPushButton(tr("&Restore Defaults"), this);
    // Push buttons in a QDialog are auto-default; turning that off here and below keeps Enter from
    // clicking one while the focus is elsewhere.
    m_restoreButton->setAutoDefault(false);
    buttons->addWidget(m_restoreButton);
    buttons->addStretch();
    auto *okButton = new QPushButton(tr("&OK"), this);
    okButton->setAutoDefault(false);
    buttons->addWidget(okButton);
    auto *cancelButton = new QPushButton(tr("&Cancel"), this);
    cancelButton->setAutoDefault(false);
    buttons->addWidget(cancelButton);
    connect(m_restoreButton, &QPushButton::clicked, this, &CustomShortcutsDialog::restoreDefaults);
    connect(okButton, &QPushButton::clicked, this, &CustomShortcutsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CustomShortcutsDialog::reject);
    if (!m_rows.empty())
        m_rows.front().editor->setFocus();
}

KeyLineEdit *CustomShortcutsDialog::keyEditor(const QString &commandKey) const
{
    for (const Row &row : m_rows) {
        if (row.key == commandKey)
            return row.editor;
    }
    return nullptr;
}

void CustomShortcutsDialog::restoreDefaults()
{
    const Options *keyboard = globalref::keyboardOptions;
    if (!keyboard)
        return;
    // Say A holds Ctrl+B with default Ctrl+A, and B the reverse. A removes Ctrl+B and inserts
    // Ctrl+A; B then removes Ctrl+A and inserts Ctrl+B, leaving Ctrl+A out of the set although A
    // holds it.
    for (const Row &row : m_rows)
        row.editor->setDefaultKey(keyboard->getDefaultValue(row.key).value<QKeySequence>());
    // an editor giving up a key another one just took would have freed it
    // in the set: the set is made again from what the editors hold now
    m_usedKeys->clear();
    // Going through the options rather than the rows keeps the keys of commands that have no
    // editor.
    for (const auto &item : keyboard->items()) {
        if (item->kind() != OptionItem::Kind::Key)
            continue;
        const KeyLineEdit *editor = keyEditor(item->name());
        const QKeySequence key = editor ? editor->key() : item->value().value<QKeySequence>();
        if (!key.isEmpty())
            m_usedKeys->insert(KeyLineEdit::keyText(key));
    }
}

void CustomShortcutsDialog::accept()
{
    Options *keyboard = globalref::keyboardOptions;
    bool changed = false;
    for (const Row &row : m_rows) {
        if (!row.editor->isChanged())
            continue;
        // An editor stays marked as changed even if the user goes back to the old key, so the
        // result of changeValue() decides whether the file is written.
        if (keyboard && keyboard->changeValue(row.key, QVariant::fromValue(row.editor->key())))
            changed = true;
        // The action gets its key whether or not the option reported a change.
        row.action->setShortcut(row.editor->key());
        commandset::updateSubmenuTitle(row.action);
    }
    // one write for all changed keys
    if (changed)
        dialogparts::writeOptionFile(*keyboard, this);
    QDialog::accept();
}

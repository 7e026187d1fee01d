/*
 * Checks lines pulled one at a time from a caller's source and stops for the user at misspellings
 * that no earlier choice settles. startSpellCheck loads the first line and enters the modal loop
 * only if spellCheck has something to ask; the action handlers then change the line, the engine or
 * the ignored words and call continueCheck, which scans again and refills or closes the dialog.
 * Scan and handlers share the current line, word, position and resume offset, which must stay in
 * step. Corrected lines go out through changeRequest at once, so a later cancel does not recall
 * them.
 */
#include "spell/spellcheckdialog.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "spell/spellengine.h"

SpellContextEdit::SpellContextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    // Otherwise Tab would insert a character and count as an edit of the context.
    setTabChangesFocus(true);
}

QSize SpellContextEdit::sizeHint() const
{
    QSize size = QTextEdit::sizeHint();
    const int margins = frameWidth() * 2 + int(document()->documentMargin() * 2);
    // Three text lines plus frame and document margin on both sides: spacing 15, frame 1 and
    // margin 4 give 45 + 2 + 8 = 55.
    size.setHeight(fontMetrics().lineSpacing() * 3 + margins);
    return size;
}

SpellCheckDialog::SpellCheckDialog(SpellCheckInterface &engine, QWidget *parent)
    : QDialog(parent)
    , m_engine(engine)
{
    setWindowTitle(tr("Spell Check"));
    auto *topLayout = new QHBoxLayout(this);
    auto *leftLayout = new QVBoxLayout;
    topLayout->addLayout(leftLayout);

    auto *wordGroup = new QGroupBox(tr("Not in Dictionary"));
    leftLayout->addWidget(wordGroup);
    auto *wordLayout = new QVBoxLayout(wordGroup);
    auto *wordLabel = new QLabel(tr("Word:"));
    wordLayout->addWidget(wordLabel);
    m_wordEdit = new QLineEdit;
    wordLabel->setBuddy(m_wordEdit);
    wordLayout->addWidget(m_wordEdit);
    connect(m_wordEdit, &QLineEdit::textChanged, this, &SpellCheckDialog::wordEdited);
    wordLayout->addSpacing(5);
    auto *contextLabel = new QLabel(tr("Context:"));
    wordLayout->addWidget(contextLabel);
    m_contextEdit = new SpellContextEdit;
    contextLabel->setBuddy(m_contextEdit);
    wordLayout->addWidget(m_contextEdit);
    connect(m_contextEdit, &QTextEdit::textChanged, this, &SpellCheckDialog::contextEdited);

    auto *suggestGroup = new QGroupBox(tr("Suggestions"));
    leftLayout->addWidget(suggestGroup);
    auto *suggestLayout = new QVBoxLayout(suggestGroup);
    m_suggestions = new QListWidget;
    suggestLayout->addWidget(m_suggestions);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, &SpellCheckDialog::replace);

    auto *rightLayout = new QVBoxLayout;
    topLayout->addLayout(rightLayout);
    const auto addButton = [&](const QString &text, auto handler) {
        auto *button = new QPushButton(text);
        // Push buttons in a dialog are auto-default, so Enter in the word field would otherwise
        // trigger one of them.
        button->setAutoDefault(false);
        rightLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, handler);
        m_buttons.append(button);
    };
    addButton(tr("Ignor&e"), &SpellCheckDialog::ignore);
    addButton(tr("&Ignore All"), &SpellCheckDialog::ignoreAll);
    rightLayout->addStretch();
    addButton(tr("&Add"), [this] { add(false); });
    addButton(tr("Add &Lowercase"), [this] { add(true); });
    rightLayout->addStretch();
    addButton(tr("&Replace"), &SpellCheckDialog::replace);
    addButton(tr("Re&place All"), &SpellCheckDialog::replaceAll);
    rightLayout->addStretch();
    addButton(tr("&Cancel"), &QDialog::reject);
}

// Finds a button by its translated label, mnemonic included. Callers use the result unchecked, so
// their labels must match the constructor's exactly.
QPushButton *SpellCheckDialog::button(const QString &text) const
{
    for (QPushButton *button : m_buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// True when the source runs out, also when it is empty at once; false when the user cancels.
// Engine errors reach the caller as SpellCheckError in either phase.
bool SpellCheckDialog::startSpellCheck(LineSource nextLine)
{
    m_nextLine = std::move(nextLine);
    m_error.clear();
    const std::optional<QString> first = m_nextLine();
    if (!first)
        return true;
    m_line = *first;
    m_resumeFrom = 0;
    m_ignoredInLine.clear();
    if (spellCheck())
        return true;
    const int result = exec();
    // Handlers run inside the event loop, which exceptions must not cross, so they store the text
    // and reject; it is thrown again here.
    if (!m_error.isEmpty())
        throw SpellCheckError(m_error);
    return result == QDialog::Accepted;
}

// Returns true when no lines are left and false when the widgets show a word awaiting a decision.
// The line is checked afresh on every pass because a replacement shifts the positions after it.
bool SpellCheckDialog::spellCheck()
{
    for (;;) {
        const std::vector<SpellCheckInterface::Misspelling> found
            = m_engine.checkLine(m_line, m_ignoredInLine);
        // Skips what lies before the resume offset, so a replacement the engine also rejects is
        // not reported again; with replace-all that would loop forever.
        const auto next = std::find_if(found.begin(), found.end(), [&](const auto &misspelling) {
            return misspelling.position >= m_resumeFrom;
        });
        if (next != found.end()) {
            m_word = next->word;
            m_position = next->position;
            const auto replacement = m_replaceAll.constFind(m_word);
            if (replacement != m_replaceAll.constEnd()) {
                replaceWord(*replacement);
                continue;
            }
            emit misspellFound();
            fill(next->word, next->guesses);
            return false;
        }
        // Ignored words and the offset belong to one line only.
        m_ignoredInLine.clear();
        m_resumeFrom = 0;
        const std::optional<QString> line = m_nextLine();
        if (!line)
            return true;
        m_line = *line;
    }
}

void SpellCheckDialog::continueCheck()
{
    try {
        if (spellCheck())
            accept();
    } catch (const SpellCheckError &error) {
        m_error = error.text;
        reject();
    }
}

void SpellCheckDialog::fill(const QString &word, const QStringList &guesses)
{
    // Setting the texts fires the edit handlers, which would take this for user input and disable
    // controls.
    m_filling = true;
    m_wordEdit->setText(word);
    m_contextEdit->setPlainText(m_line);
    QTextCursor cursor = m_contextEdit->textCursor();
    cursor.setPosition(m_position);
    cursor.setPosition(m_position + int(word.size()), QTextCursor::KeepAnchor);
    m_contextEdit->setTextCursor(cursor);
    m_contextEdit->ensureCursorVisible();
    m_suggestions->clear();
    m_suggestions->addItems(guesses);
    if (!guesses.isEmpty())
        m_suggestions->setCurrentRow(0);
    setControlsEnabled(true);
    // a word without guesses is replaced only by what the user types
    if (guesses.isEmpty()) {
        button(tr("&Replace"))->setEnabled(false);
        button(tr("Re&place All"))->setEnabled(false);
    }
    m_wordChanged = false;
    m_contextChanged = false;
    m_filling = false;
}

void SpellCheckDialog::setControlsEnabled(bool enabled)
{
    for (QPushButton *button : m_buttons)
        button->setEnabled(enabled || button->text() == tr("&Cancel"));
    m_suggestions->setEnabled(enabled);
    m_wordEdit->setEnabled(enabled);
}

void SpellCheckDialog::replaceWord(const QString &replacement)
{
    // With "a alot b", position 2 and "a lot" for "alot", the line becomes "a a lot b" and
    // checking resumes at 2 + 5 = 7, just past the new text.
    m_line = m_line.left(m_position) + replacement + m_line.mid(m_position + m_word.size());
    m_resumeFrom = m_position + int(replacement.size());
    emit changeRequest(m_line);
}

void SpellCheckDialog::ignore()
{
    // The offset stays put; the rescan passes the word because the engine is given this set, which
    // also covers its repeats in the line.
    m_ignoredInLine.insert(m_word);
    continueCheck();
}

void SpellCheckDialog::ignoreAll()
{
    try {
        m_engine.acceptWord(m_word);
    } catch (const SpellCheckError &error) {
        m_error = error.text;
        reject();
        return;
    }
    continueCheck();
}

void SpellCheckDialog::add(bool lowCase)
{
    try {
        m_engine.addToDict(m_word, lowCase);
    } catch (const SpellCheckError &error) {
        m_error = error.text;
        reject();
        return;
    }
    continueCheck();
}

void SpellCheckDialog::replace()
{
    if (m_wordChanged || m_contextChanged) {
        m_line = m_contextEdit->toPlainText();
        // A typed word moves the offset just past it, but a free context edit may have changed
        // anything, so the whole line is checked again.
        m_resumeFrom = m_contextChanged ? 0 : m_position + int(m_wordEdit->text().size());
        emit changeRequest(m_line);
    } else {
        // a word the engine had no guesses for has nothing to be replaced by
        const QListWidgetItem *item = m_suggestions->currentItem();
        if (!item)
            return;
        replaceWord(item->text());
    }
    continueCheck();
}

void SpellCheckDialog::replaceAll()
{
    QString replacement;
    // The list is disabled once the word is edited, so its state tells whether the pick or the
    // typed text applies.
    if (m_suggestions->isEnabled()) {
        const QListWidgetItem *item = m_suggestions->currentItem();
        if (!item)
            return;
        replacement = item->text();
    } else {
        replacement = m_wordEdit->text();
    }
    replaceWord(replacement);
    // Must precede continueCheck, which overwrites m_word and looks up this table for later
    // occurrences.
    m_replaceAll.insert(m_word, replacement);
    continueCheck();
}

void SpellCheckDialog::wordEdited(const QString &text)
{
    if (m_filling)
        return;
    m_wordChanged = true;
    for (const QString &label :
         {tr("Ignor&e"), tr("&Ignore All"), tr("&Add"), tr("Add &Lowercase")})
        button(label)->setEnabled(false);
    button(tr("&Replace"))->setEnabled(true);
    button(tr("Re&place All"))->setEnabled(true);
    m_suggestions->clearSelection();
    m_suggestions->setCurrentItem(nullptr);
    m_suggestions->setEnabled(false);
    m_filling = true;
    // Built from the untouched m_line on every keystroke, so m_position and the old word's length
    // stay valid: "a teh b" with "the" typed shows "a the b", selecting 2 to 5. The guard keeps
    // this from counting as a context edit.
    m_contextEdit->setPlainText(m_line.left(m_position) + text
                                + m_line.mid(m_position + m_word.size()));
    QTextCursor cursor = m_contextEdit->textCursor();
    cursor.setPosition(m_position);
    cursor.setPosition(m_position + int(text.size()), QTextCursor::KeepAnchor);
    m_contextEdit->setTextCursor(cursor);
    m_contextEdit->ensureCursorVisible();
    m_filling = false;
}

void SpellCheckDialog::contextEdited()
{
    if (m_filling)
        return;
    // From here the stored position may no longer fit the text, so only replacing the whole line
    // or cancelling remains possible.
    m_contextChanged = true;
    for (QPushButton *button : m_buttons) {
        button->setEnabled(button->text() == tr("&Replace") || button->text() == tr("&Cancel"));
    }
    m_wordEdit->setEnabled(false);
    m_suggestions->clearSelection();
    m_suggestions->setCurrentItem(nullptr);
    m_suggestions->setEnabled(false);
}

#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QTextEdit>

class QLineEdit;
class QListWidget;
class QPushButton;
class SpellCheckInterface;

// The line around a misspelled word; Tab moves on instead of typing.
class SpellContextEdit final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpellContextEdit)

public:
    explicit SpellContextEdit(QWidget *parent = nullptr);
    QSize sizeHint() const override;
};

// Shows each misspelled word of the lines it is given and lets the user
// ignore, accept, add or replace it.
class SpellCheckDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpellCheckDialog)

public:
    // the next line to check; none when there are no more
    using LineSource = std::function<std::optional<QString>()>;

    explicit SpellCheckDialog(SpellCheckInterface &engine, QWidget *parent = nullptr);

    // True when every line was checked, false when the user cancelled.
    // Throws SpellCheckError when the engine fails.
    bool startSpellCheck(LineSource nextLine);

    QLineEdit *wordEdit() const { return m_wordEdit; }
    SpellContextEdit *contextEdit() const { return m_contextEdit; }
    QListWidget *suggestionList() const { return m_suggestions; }
    QPushButton *button(const QString &text) const;
    const QString &currentLine() const { return m_line; }

signals:
    void misspellFound();
    void changeRequest(const QString &newLine);

private:
    // Checks on from the current line; true when no lines are left, false
    // when a misspelling is shown.
    bool spellCheck();
    void continueCheck();
    void fill(const QString &word, const QStringList &guesses);
    void setControlsEnabled(bool enabled);
    void replaceWord(const QString &replacement);
    void ignore();
    void ignoreAll();
    void add(bool lowCase);
    void replace();
    void replaceAll();
    void wordEdited(const QString &text);
    void contextEdited();

    SpellCheckInterface &m_engine;
    LineSource m_nextLine;
    QString m_line;
    QString m_word;
    int m_position = 0;
    // where checking the line goes on after a replacement, so that the
    // replacement itself is not checked again
    int m_resumeFrom = 0;
    QSet<QString> m_ignoredInLine;
    QHash<QString, QString> m_replaceAll;
    bool m_filling = false;
    bool m_wordChanged = false;
    bool m_contextChanged = false;
    QString m_error;

    QLineEdit *m_wordEdit;
    SpellContextEdit *m_contextEdit;
    QListWidget *m_suggestions;
    QList<QPushButton *> m_buttons;
};

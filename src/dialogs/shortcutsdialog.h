#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QSet>
#include <QString>

#include "settings/commandset.h"

class QAction;

// The texts of the keys held by any command; shared by all key editors of
// one shortcuts dialog so that no key is given twice.
using UsedKeys = std::shared_ptr<QSet<QString>>;

// Shows one command's shortcut and takes a new one from a key press. Every
// key, Escape included, belongs to the editor while it has the focus.
class KeyLineEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyLineEdit)

public:
    KeyLineEdit(const QKeySequence &key, UsedKeys usedKeys, QWidget *parent = nullptr);

    const QKeySequence &key() const { return m_key; }
    bool isChanged() const { return m_changed; }
    // Removes the key; selectText selects the blanks shown instead.
    void clearKey(bool selectText = true);
    // Takes the option's default key.
    void setDefaultKey(const QKeySequence &key);

    // the form a key takes in the shared set
    static QString keyText(const QKeySequence &key);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // mouse actions would move the selection away from the key
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void showKey();

    QKeySequence m_key;
    UsedKeys m_usedKeys;
    bool m_changed = false;
};

// "Keyboard Shortcuts": one key editor per command of the given map, in the
// order of the keyboard options; OK stores the changed keys and gives them to
// the commands at once.
class CustomShortcutsDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomShortcutsDialog)

public:
    explicit CustomShortcutsDialog(const commandset::ActionMap &allActions,
                                   QWidget *parent = nullptr);

    // The editor of a command; none when the command has no row.
    KeyLineEdit *keyEditor(const QString &commandKey) const;
    QPushButton *restoreButton() const { return m_restoreButton; }
    void restoreDefaults();
    void accept() override;

private:
    struct Row
    {
        QString key;
        QAction *action;
        KeyLineEdit *editor;
    };

    std::vector<Row> m_rows;
    UsedKeys m_usedKeys;
    QPushButton *m_restoreButton = nullptr;
};

#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

class QAction;
class QDialog;

// A non-modal dialog shared by every document: made on its first showing and
// kept for the rest of the run, so what was typed into it stays. Its
// checkable command shows and hides it, and closing it otherwise clears the
// command's check mark.
class DialogSlot final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogSlot)

public:
    using Create = std::function<QDialog *()>;
    using Step = std::function<void(QDialog *)>;

    DialogSlot(QAction *action,
               Create create,
               Step beforeShow = Step(),
               Step afterShow = Step(),
               QObject *parent = nullptr);
    ~DialogSlot() override;

    void toggle(bool show);
    QDialog *dialog() const { return m_dialog; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QAction> m_action;
    Create m_create;
    Step m_beforeShow;
    Step m_afterShow;
    QPointer<QDialog> m_dialog;
};

/*
 * Ties a checkable action to a dialog built on demand: triggered drives toggle, and the event
 * filter feeds hides back through setChecked, which emits no triggered and so cannot loop.
 */
#include "app/dialogslot.h"

#include <QAction>
#include <QDialog>
#include <QEvent>

DialogSlot::DialogSlot(
    QAction *action, Create create, Step beforeShow, Step afterShow, QObject *parent)
    : QObject(parent)
    , m_action(action)
    , m_create(std::move(create))
    , m_beforeShow(std::move(beforeShow))
    , m_afterShow(std::move(afterShow))
{
    m_action->setCheckable(true);
    connect(m_action, &QAction::triggered, this, &DialogSlot::toggle);
}

DialogSlot::~DialogSlot()
{
    // The pointer is already null if the dialog was deleted elsewhere; otherwise the filter goes
    // first, so the hide during deletion no longer reaches eventFilter.
    if (m_dialog) {
        m_dialog->removeEventFilter(this);
        delete m_dialog;
    }
}

void DialogSlot::toggle(bool show)
{
    if (!show) {
        if (m_dialog)
            m_dialog->hide();
        return;
    }
    if (!m_dialog) {
        m_dialog = m_create();
        if (!m_dialog) {
            // The click has already checked the action, so a failed creation takes the mark back.
            m_action->setChecked(false);
            return;
        }
        m_dialog->setModal(false);
        m_dialog->installEventFilter(this);
    }
    if (m_beforeShow)
        m_beforeShow(m_dialog);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
    if (m_afterShow)
        m_afterShow(m_dialog);
}

bool DialogSlot::eventFilter(QObject *watched, QEvent *event)
{
    // closed by its window button, Escape or its own buttons
    if (watched == m_dialog && event->type() == QEvent::Hide && m_action)
        m_action->setChecked(false);
    return QObject::eventFilter(watched, event);
}

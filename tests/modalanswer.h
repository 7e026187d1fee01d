#pragma once

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// Answers modal dialogs from inside their own event loops, on every tick
// until they close; counts the dialogs it answered.
class ModalAnswer : public QObject
{
public:
    explicit ModalAnswer(std::function<bool(QWidget *)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !m_answer(modal))
                return;
            if (!m_seen.contains(modal)) {
                m_seen.append(modal);
                ++count;
            }
        });
        m_timer.start();
    }
    int count = 0;

private:
    std::function<bool(QWidget *)> m_answer;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
};

// Clicks a button of every message box that shows up, recording their texts.
struct BoxAnswer
{
    QStringList texts;
    ModalAnswer answer;
    explicit BoxAnswer(QMessageBox::StandardButton button)
        : answer([this, button](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            texts.append(box->text());
            box->button(button)->click();
            return true;
        })
    {}
};

// Answers password prompts: types the next of the given passwords into every
// field of the prompt, sets the remember check box and clicks OK; cancels the
// prompts that come after the last password. Records each prompt's first label.
struct PasswordAnswer
{
    QStringList labels;
    ModalAnswer answer;
    explicit PasswordAnswer(QStringList passwords, bool remember = true)
        : answer([this, passwords, remember](QWidget *modal) mutable {
            if (modal->windowTitle() != QLatin1String("Encrypted File Password"))
                return false;
            labels.append(modal->findChild<QLabel *>()->text());
            if (passwords.isEmpty()) {
                QMetaObject::invokeMethod(modal, "reject");
                return true;
            }
            const QString password = passwords.takeFirst();
            for (QLineEdit *edit : modal->findChildren<QLineEdit *>())
                edit->setText(password);
            modal->findChild<QCheckBox *>()->setChecked(remember);
            for (QPushButton *button : modal->findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("&OK"))
                    button->click();
            }
            return true;
        })
    {}
};

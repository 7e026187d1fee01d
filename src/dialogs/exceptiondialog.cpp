/*
 * Shows a window with a report on a failure and lets the program go on. handleException creates
 * the dialog, whose constructor has buildInfo assemble the report before the widgets are made. The
 * dialog deletes itself on closing, and handleException waits for that only when the application
 * has no active window.
 */
#include "dialogs/exceptiondialog.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

ExceptionDialog::ExceptionDialog(const QString &failureType,
                                 const QString &message,
                                 const QString &stack,
                                 QWidget *parent)
    : QDialog(parent)
    , m_info(buildInfo(failureType, message, stack))
{
    // The dialog must therefore be created with new. Its deletion also sends the destroyed signal
    // that ends the wait in handleException.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowTitle(tr("Quarrix - Serious Error"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(
        tr("A serious error has occurred.  Quarrix could be in an unstable state.\n"
           "Recommend saving any file changes under another filename and restart Quarrix.\n\n"
           "Please copy the following debugging information and send it, with an explanation "
           "of the circumstances, to quarrix-support@vantor.example"),
        this);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *text = new QPlainTextEdit(m_info, this);
    text->setReadOnly(true);
    text->setObjectName(QStringLiteral("exceptionInfo"));
    layout->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = new QPushButton(tr("&Close"), this);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// The empty string in the list leaves a blank line before the failure. A type "IoError" with the
// message "disk full" gives the line "IoError: disk full".
QString
ExceptionDialog::buildInfo(const QString &failureType, const QString &message, const QString &stack)
{
    QStringList lines;
    lines << QStringLiteral("When:  ")
                 + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
          << QStringLiteral("Quarrix Version:  ") + QStringLiteral(QUARRIX_VERSION)
          << QStringLiteral("Qt Version:  ") + QLatin1String(qVersion())
          << QStringLiteral("OS:  ") + QSysInfo::prettyProductName() << QString()
          << failureType + QStringLiteral(": ") + message;
    // An empty stack is left out, since adding it would end the report with a stray line break.
    if (!stack.isEmpty())
        lines << stack;
    return lines.join(QLatin1Char('\n'));
}

void handleException(const QString &failureType, const QString &message, const QString &stack)
{
    auto *dialog = new ExceptionDialog(failureType, message, stack);
    dialog->show();
    if (!QApplication::activeWindow()) {
        // no window is active (e.g. during start-up): keep the dialog usable
        QEventLoop loop;
        // This ends the loop; without it exec() would go on after the dialog is gone.
        QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

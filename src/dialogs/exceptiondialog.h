/*
 * Declares a window that shows a failure report and the function that opens it.
 */
#pragma once

#include <QDialog>

class QString;

// Shows a failure that no command handled; the program keeps running.
class ExceptionDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExceptionDialog)

public:
    ExceptionDialog(const QString &failureType,
                    const QString &message,
                    const QString &stack,
                    QWidget *parent = nullptr);

    QString infoText() const { return m_info; }
    // Static, so a report can be built without opening a window.
    static QString
    buildInfo(const QString &failureType, const QString &message, const QString &stack);

private:
    // Filled in the constructor, so the time in it is when the dialog was made.
    QString m_info;
};

void handleException(const QString &failureType, const QString &message, const QString &stack);

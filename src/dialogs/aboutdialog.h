#pragma once

#include <QDialog>
#include <QIcon>
#include <QStringList>

class QPlainTextEdit;

// The program's name, version and libraries beside its icon.
class AboutDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutDialog)

public:
    AboutDialog(const QString &title,
                const QStringList &textLines,
                const QIcon &icon,
                QWidget *parent = nullptr);

    // The lines the Help menu's about box shows.
    static QStringList programLines();

    QPlainTextEdit *textBox() const { return m_textBox; }

private:
    QPlainTextEdit *m_textBox;
};

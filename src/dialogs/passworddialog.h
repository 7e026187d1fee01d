#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

// Asks for the password of an encrypted file: once when opening, twice (with
// a retype) when saving. The remember check box keeps its state for the run.
class PasswordDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordDialog)

public:
    // fileLabel is the file's name, shown when opening (no retype).
    PasswordDialog(bool retype, const QString &fileLabel, QWidget *parent = nullptr);

    const QString &password() const { return m_password; }
    // The remember check box as the user left it at OK.
    bool rememberPassword() const;

    void accept() override;

private:
    QLineEdit *m_editor;
    QLineEdit *m_retypeEditor = nullptr;
    QCheckBox *m_rememberCheck;
    QString m_password;
};

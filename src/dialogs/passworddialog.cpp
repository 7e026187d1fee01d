/*
 * Builds the password prompt and checks the entry before the dialog may close. With retype set
 * there are two fields: Return in the first moves to the second, and Return there accepts; with a
 * single field Return accepts at once. accept() copies the typed text into m_password, refuses an
 * empty or mismatched entry and leaves the dialog open for another try. The check box state passes
 * from one dialog to the next through a variable outside the class.
 */
#include "dialogs/passworddialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// the check box starts checked in a run and then stays as it was left
bool rememberChecked = true;

} // namespace

PasswordDialog::PasswordDialog(bool retype, const QString &fileLabel, QWidget *parent)
    : QDialog(parent)
{
    // Naming the hints replaces the default set, so no help or close button is asked for in the
    // title bar.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setWindowTitle(tr("Encrypted File Password"));
    auto *topLayout = new QVBoxLayout(this);
    const QString label
        = retype ? tr("Type Password:")
                 : tr("Type Password for \"{0}\":").replace(QLatin1String("{0}"), fileLabel);
    topLayout->addWidget(new QLabel(label, this));
    m_editor = new QLineEdit(this);
    m_editor->setEchoMode(QLineEdit::Password);
    topLayout->addWidget(m_editor);
    if (retype) {
        topLayout->addWidget(new QLabel(tr("Re-Type Password:"), this));
        m_retypeEditor = new QLineEdit(this);
        m_retypeEditor->setEchoMode(QLineEdit::Password);
        topLayout->addWidget(m_retypeEditor);
        connect(m_editor, &QLineEdit::returnPressed, m_retypeEditor,
                [this] { m_retypeEditor->setFocus(); });
        connect(m_retypeEditor, &QLineEdit::returnPressed, this, &PasswordDialog::accept);
    } else {
        connect(m_editor, &QLineEdit::returnPressed, this, &PasswordDialog::accept);
    }
    m_rememberCheck = new QCheckBox(tr("Remember password during this session"), this);
    m_rememberCheck->setChecked(rememberChecked);
    topLayout->addWidget(m_rememberCheck);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("&OK"), this);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    // Return belongs to the password fields
    for (QPushButton *button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    topLayout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &PasswordDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_editor->setFocus();
}

bool PasswordDialog::rememberPassword() const
{
    return m_rememberCheck->isChecked();
}

void PasswordDialog::accept()
{
    m_password = m_editor->text();
    // Stored even when the entry is refused below, but not on Cancel, which goes to reject()
    // instead.
    rememberChecked = m_rememberCheck->isChecked();
    bool accepted = false;
    if (m_password.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             tr("Zero-length passwords are not permitted"));
    } else if (m_retypeEditor && m_retypeEditor->text() != m_password) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             tr("Re-typed password did not match"));
    } else {
        accepted = true;
    }
    // Must follow the comparison above, which still reads the fields. They are emptied on success
    // and failure alike, so a refused entry is typed afresh, while an accepted one lives on in
    // m_password.
    m_editor->clear();
    if (m_retypeEditor)
        m_retypeEditor->clear();
    m_editor->setFocus();
    if (accepted)
        QDialog::accept();
    else
        m_password.clear();
}

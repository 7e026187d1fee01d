/*
 * Shows a document's storage, spell-check and math settings and writes them back on OK. The
 * constructor fills the widgets from one FilePropertyValues taken from the control, and accept
 * builds a second one from the widgets to compare and store. The control is only pointed to, not
 * owned, so it has to stay alive as long as the dialog can be accepted.
 */
#include "dialogs/filepropertiesdialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/treelocalcontrol.h"
#include "views/treewindow.h" // the control's header needs its windows complete

FilePropertiesDialog::FilePropertiesDialog(TreeLocalControl *localControl, QWidget *parent)
    : QDialog(parent)
    , m_localControl(localControl)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setWindowTitle(tr("File Properties"));
    const FilePropertyValues values = localControl->propertyValues();
    auto *topLayout = new QVBoxLayout(this);

    auto *storageBox = new QGroupBox(tr("File Storage"), this);
    auto *storageLayout = new QVBoxLayout(storageBox);
    m_compressCheck = new QCheckBox(tr("&Use file compression"), storageBox);
    m_compressCheck->setChecked(values.compressed);
    storageLayout->addWidget(m_compressCheck);
    m_encryptCheck = new QCheckBox(tr("Use file &encryption"), storageBox);
    m_encryptCheck->setChecked(values.encrypted);
    storageLayout->addWidget(m_encryptCheck);
    topLayout->addWidget(storageBox);

    auto *spellBox = new QGroupBox(tr("Spell Check"), this);
    auto *spellLayout = new QHBoxLayout(spellBox);
    spellLayout->addWidget(new QLabel(tr("Language code or\ndictionary (optional)"), spellBox));
    m_spellCheckEdit = new QLineEdit(values.spellCheckLang, spellBox);
    spellLayout->addWidget(m_spellCheckEdit);
    topLayout->addWidget(spellBox);

    auto *mathBox = new QGroupBox(tr("Math Fields"), this);
    auto *mathLayout = new QVBoxLayout(mathBox);
    m_zeroBlanksCheck = new QCheckBox(tr("&Treat blank fields as zeros"), mathBox);
    m_zeroBlanksCheck->setChecked(values.mathZeroBlanks);
    mathLayout->addWidget(m_zeroBlanksCheck);
    topLayout->addWidget(mathBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("&OK"), this);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    topLayout->addLayout(buttons);
    // This goes to the class's own accept, which stores the values; Cancel goes straight to
    // QDialog::reject and leaves the document alone.
    connect(ok, &QPushButton::clicked, this, &FilePropertiesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FilePropertiesDialog::accept()
{
    FilePropertyValues values;
    values.compressed = m_compressCheck->isChecked();
    values.encrypted = m_encryptCheck->isChecked();
    values.spellCheckLang = m_spellCheckEdit->text();
    values.mathZeroBlanks = m_zeroBlanksCheck->isChecked();
    // The comparison asks the control afresh instead of using the values shown at opening. Equal
    // values end in reject, so a caller that checks the dialog result sees Rejected after OK when
    // there was nothing to change.
    if (values == m_localControl->propertyValues()) {
        reject();
        return;
    }
    // The values are stored before the base class closes the dialog, so they are in place when the
    // accepted signal goes out.
    m_localControl->setPropertyValues(values);
    QDialog::accept();
}

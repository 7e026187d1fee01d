#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class TreeLocalControl;

// The document's storage, spell-check and math settings. OK changes the
// document only when some value differs, and then all four in one step.
class FilePropertiesDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FilePropertiesDialog)

public:
    explicit FilePropertiesDialog(TreeLocalControl *localControl, QWidget *parent = nullptr);

    void accept() override;

private:
    TreeLocalControl *m_localControl;
    QCheckBox *m_compressCheck;
    QCheckBox *m_encryptCheck;
    QLineEdit *m_spellCheckEdit;
    QCheckBox *m_zeroBlanksCheck;
};

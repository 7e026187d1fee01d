#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TreeNode;
class TreeStructure;

// An external link: scheme, address (absolute or relative for files) and
// the name shown. A modal dialog for the text editors; a popup without
// buttons for the external link editor.
class ExtLinkDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExtLinkDialog)

public:
    // defaultDir: where relative file addresses start
    ExtLinkDialog(bool popupDialog, const QString &defaultDir, QWidget *parent = nullptr);

    void setFromComponents(const QString &address, const QString &name);
    // "address [name]"; without brackets the name is the address's short name
    void setFromEditor(const QString &text);
    QString currentAddress() const;
    QString htmlText() const;
    QString editorText() const;

    QLineEdit *addressEdit() const { return m_address; }
    QLineEdit *nameEdit() const { return m_name; }
    QRadioButton *schemeButton(const QString &scheme) const;
    QRadioButton *relativeButton() const { return m_relative; }
    QPushButton *browseButton() const { return m_browse; }

signals:
    void contentsChanged();

private:
    QString checkedScheme() const;
    QString displayName() const;
    void updateFileControls();
    void addressTyped();
    void schemeClicked(const QString &scheme);
    void pathTypeClicked(bool relative);
    void browse();

    QString m_defaultDir;
    QButtonGroup *m_schemes;
    QRadioButton *m_absolute;
    QRadioButton *m_relative;
    QLabel *m_pathTypeLabel;
    QPushButton *m_browse;
    QLineEdit *m_address;
    QLineEdit *m_name;
};

// An internal link to a node of the document, picked by clicking the node in
// the tree while the dialog is open.
class EmbedIntLinkDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmbedIntLinkDialog)

public:
    explicit EmbedIntLinkDialog(const TreeStructure *structure, QWidget *parent = nullptr);

    void setFromNode(const TreeNode *node);
    void setFromComponents(const QString &address, const QString &name);
    QString htmlText() const;
    QString address() const { return m_address; }
    QLineEdit *nameEdit() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }

private:
    void updateLabel();

    const TreeStructure *m_structure;
    QString m_address;
    QLabel *m_target;
    QLineEdit *m_name;
    QPushButton *m_ok;
};

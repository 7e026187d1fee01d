#pragma once

#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;

// One entry of the template list: a document file named "10en_Long_Text.qrrx"
// has the sort number 10, the language code "en" and the name "Long_Text".
struct TemplateItem
{
    QString path; // empty for the default entry
    int number = 0;
    bool numbered = false;
    QString langCode;
    QString name; // with underscores, as in the file name

    QString displayName() const;
};

// Lists template (or sample) documents found in a list of directories.
class TemplateFileDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplateFileDialog)

public:
    TemplateFileDialog(const QString &title,
                       const QString &heading,
                       const QStringList &searchPaths,
                       bool addDefault = true,
                       QWidget *parent = nullptr);

    // The entries in the order shown, for the language code lang.
    static std::vector<TemplateItem>
    findItems(const QStringList &searchPaths, const QString &lang, bool addDefault);

    // The chosen file, empty for the default entry.
    QString selectedPath() const;
    QString selectedName() const;

private:
    std::vector<TemplateItem> m_items;
    QListWidget *m_list;
    QPushButton *m_okButton;
};

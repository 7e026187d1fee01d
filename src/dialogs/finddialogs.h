#pragma once

#include <functional>

#include <QDialog>

#include "model/textsearch.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TreeLocalControl;
class TreeSpot;

// The control of the document the shared tool dialogs act on: the active one.
using ActiveControl = std::function<TreeLocalControl *()>;

// Text find ("Find") or text filter ("Filter"): a non-modal tool window
// shared by every document.
class FindFilterDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindFilterDialog)

public:
    FindFilterDialog(bool isFilter, ActiveControl activeControl, QWidget *parent = nullptr);

    // On each opening: all of the text selected, ready to be typed over.
    void selectAllText();
    void updateAvail();

    QLineEdit *textEntry() const { return m_entry; }
    QLabel *resultLabel() const { return m_result; }
    void setScope(FindScope scope);
    void setType(FindType type);

    void find(bool forward);
    void startFilter();
    void endFilter();

protected:
    bool event(QEvent *event) override;

private:
    FindScope scope() const;
    FindType type() const;

    bool m_isFilter;
    ActiveControl m_control;
    QLineEdit *m_entry;
    QButtonGroup *m_scopeGroup;
    QButtonGroup *m_typeGroup;
    QLabel *m_result = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_filter = nullptr;
    QPushButton *m_endFilter = nullptr;
};

// "Find and Replace": matches found one at a time inside field values,
// replaced one by one or all at once.
class FindReplaceDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindReplaceDialog)

public:
    explicit FindReplaceDialog(ActiveControl activeControl, QWidget *parent = nullptr);

    // On each opening: the type list again, keeping the chosen type.
    void loadTypeNames();
    void updateAvail();

    QLineEdit *searchEntry() const { return m_search; }
    QLineEdit *replaceEntry() const { return m_replace; }
    QComboBox *typeBox() const { return m_types; }
    QComboBox *fieldBox() const { return m_fields; }
    QLabel *resultLabel() const { return m_result; }
    void setType(FindReplaceType type);

    void find(bool forward);
    void replace();
    void replaceAll();

protected:
    bool event(QEvent *event) override;

private:
    FindReplaceType type() const;
    void loadFieldNames();
    // criteria for a find or replace; none after telling why they are unusable
    bool criteria(ReplaceCriteria *criteria);
    // False after a warning when the replacement names a group the expression lacks.
    bool replacementFits(const ReplaceCriteria &search, const QString &replacement);
    void forgetMatch();
    QString typeName() const;
    QString fieldName() const;

    ActiveControl m_control;
    QLineEdit *m_search;
    QLineEdit *m_replace;
    QButtonGroup *m_typeGroup;
    QComboBox *m_types;
    QComboBox *m_fields;
    QLabel *m_result;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPushButton *m_replaceButton;
    QPushButton *m_replaceAll;
    TreeSpot *m_matchedSpot = nullptr; // compared with the current spot, never followed
};

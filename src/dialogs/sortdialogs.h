#pragma once

#include <QDialog>

#include "dialogs/finddialogs.h"

class QButtonGroup;
class QCheckBox;

// "Sort Nodes": children ordered by titles or key fields, in a chosen scope.
class SortDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SortDialog)

public:
    explicit SortDialog(ActiveControl activeControl, QWidget *parent = nullptr);

    // The scopes the active selection allows; on each opening.
    void updateScopes();
    QButtonGroup *whatGroup() const { return m_what; }
    QButtonGroup *methodGroup() const { return m_method; }
    QButtonGroup *directionGroup() const { return m_direction; }
    void sortNodes();

private:
    ActiveControl m_control;
    QButtonGroup *m_what;
    QButtonGroup *m_method;
    QButtonGroup *m_direction;
};

// "Update Node Numbering": outline numbers written into numbering fields.
class NumberingDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberingDialog)

public:
    explicit NumberingDialog(ActiveControl activeControl, QWidget *parent = nullptr);

    void updateScopes();
    // False after the warning when no type has a numbering field.
    bool checkForFields();
    QButtonGroup *whatGroup() const { return m_what; }
    QButtonGroup *noFieldGroup() const { return m_noField; }
    QCheckBox *includeTopBox() const { return m_includeTop; }
    bool updateNumbering();

private:
    ActiveControl m_control;
    QButtonGroup *m_what;
    QCheckBox *m_includeTop;
    QButtonGroup *m_noField;
};

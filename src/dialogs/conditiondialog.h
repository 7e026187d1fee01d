#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "dialogs/finddialogs.h"
#include "model/conditional.h"

class NodeFormat;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class TreeFormats;

// The rule editor: conditional types (modal, for one type), conditional find
// and conditional filter (non-modal tool windows shared by every document).
class ConditionDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConditionDialog)

public:
    enum class FindDialogType { TypeDialog, FindDialog, FilterDialog };

    // In the type mode, format is the type whose condition is edited; the
    // other modes act on the active document.
    ConditionDialog(FindDialogType dialogType,
                    const QString &caption,
                    NodeFormat *format = nullptr,
                    ActiveControl activeControl = ActiveControl(),
                    QWidget *parent = nullptr);
    ~ConditionDialog() override;

    // The rules as shown: for the chosen type, or for all types.
    Conditional conditional() const;
    void setCondition(const Conditional &condition);
    // On each opening: the type list again, keeping the choice when it exists.
    void loadTypeNames();
    void loadSavedNames();
    void updateAvail();

    void addNewRule(const QString &boolOper = QStringLiteral("and"));
    void removeRule();
    int ruleCount() const { return int(m_rules.size()); }
    // the parts of rule n: field list, operator list, value, and the and/or
    // list before it (none for the first)
    QComboBox *ruleField(int n) const;
    QComboBox *ruleOperator(int n) const;
    QLineEdit *ruleValue(int n) const;
    QComboBox *ruleJoin(int n) const;
    QComboBox *typeBox() const { return m_types; }
    QListWidget *savedList() const { return m_savedList; }
    QLineEdit *saveNameEntry() const { return m_saveName; }
    QLabel *resultLabel() const { return m_result; }

    void find(bool forward);
    void startFilter();
    void endFilter();
    void saveCondition();
    void deleteCondition();
    void loadCondition();

protected:
    bool event(QEvent *event) override;

private:
    struct Rule
    {
        QComboBox *join = nullptr;
        QGroupBox *box = nullptr;
        QComboBox *field = nullptr;
        QComboBox *oper = nullptr;
        QLineEdit *value = nullptr;
    };

    const TreeFormats *formats() const;
    QStringList fieldNames() const;
    QString chosenTypeName() const;
    void typeChanged();
    void clearRules();
    void updateRuleAvail(const Rule &rule);
    bool filterShown() const;
    void refreshOtherSavedLists();

    FindDialogType m_dialogType;
    NodeFormat *m_format;
    ActiveControl m_control;
    QVBoxLayout *m_ruleLayout;
    std::vector<Rule> m_rules;
    QComboBox *m_types = nullptr;
    QListWidget *m_savedList = nullptr;
    QLineEdit *m_saveName = nullptr;
    QPushButton *m_loadButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_endFilter = nullptr;
    QLabel *m_result = nullptr;
    QString m_shownType;
    bool m_filterActive = false;
};

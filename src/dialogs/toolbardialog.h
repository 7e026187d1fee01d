#pragma once

#include <functional>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "settings/commandset.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;

// "Customize Toolbars": the number, icon size and buttons of the toolbars.
// Works on a copy of the toolbar options until Apply, which stores them and
// calls the update function so that the windows rebuild their toolbars.
class CustomToolbarDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CustomToolbarDialog)

public:
    CustomToolbarDialog(const commandset::ActionMap &allActions,
                        std::function<void()> updateFunction,
                        QWidget *parent = nullptr);

    void apply();
    void accept() override;
    void restoreDefaults();

    // the toolbars being edited, one list of command keys each ("" is a separator)
    const std::vector<QStringList> &workingToolbars() const { return m_toolbars; }
    bool isModified() const { return m_modified; }

    QComboBox *sizeCombo() const { return m_sizeCombo; }
    QSpinBox *quantityBox() const { return m_quantityBox; }
    QComboBox *menuCombo() const { return m_menuCombo; }
    QListWidget *availableList() const { return m_availableList; }
    QComboBox *toolbarCombo() const { return m_toolbarCombo; }
    QListWidget *toolbarList() const { return m_toolbarList; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    QPushButton *upButton() const { return m_upButton; }
    QPushButton *downButton() const { return m_downButton; }
    QPushButton *applyButton() const { return m_applyButton; }

private:
    void loadToolbars(bool defaults);
    void setModified();
    void fillAvailableList();
    void fillToolbarCombo();
    // shows the current toolbar's entries with row current (when it exists)
    void fillToolbarList(int row = 0);
    void updateButtons();
    void addEntry();
    void removeEntry();
    void moveEntry(int step);
    void changeQuantity(int quantity);
    QListWidgetItem *makeItem(const QString &commandKey) const;
    QStringList *currentToolbar();

    commandset::ActionMap m_allActions;
    std::function<void()> m_updateFunction;
    std::vector<QStringList> m_toolbars;
    bool m_modified = false;
    bool m_loading = false;

    QComboBox *m_sizeCombo = nullptr;
    QSpinBox *m_quantityBox = nullptr;
    QComboBox *m_menuCombo = nullptr;
    QListWidget *m_availableList = nullptr;
    QComboBox *m_toolbarCombo = nullptr;
    QListWidget *m_toolbarList = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_upButton = nullptr;
    QPushButton *m_downButton = nullptr;
    QPushButton *m_applyButton = nullptr;
};

/*
 * Declares an editor for data types: a tabbed window, the pages shown in it, and two small input
 * widgets for names and for lists of allowed types. The window holds the shared state, namely the
 * set of types being edited and the names of the current type and field. Pages keep a pointer back
 * to the window and work on that state through it. updateContent is the hook for refreshing a
 * page, and readChanges the optional one for taking edits back from its widgets.
 */
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class NodeFormat;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TextField;
class TreeFormats;
class TreeLocalControl;
class TreeStructure;

// Asks for a type or field name and refuses, with a message, the names the
// document could not store or reference.
class NameEntryDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NameEntryDialog)

public:
    // Only the two texts are required. nameError below is static, so its rules can be applied to a
    // name without opening a dialog.
    NameEntryDialog(const QString &caption,
                    const QString &labelText,
                    const QString &defaultText = QString(),
                    const QString &addCheckBox = QString(),
                    const QStringList &badText = QStringList(),
                    QWidget *parent = nullptr);

    // The first rule the name breaks, empty when it is a good one.
    static QString nameError(const QString &name, const QStringList &takenNames);

    QString text;
    bool checked = false;
    QLineEdit *entry() const { return m_entry; }
    // Null unless a check box was made, so test it before use.
    QCheckBox *checkBox() const { return m_checkBox; }

    // Overrides the slot that ends a dialog with success. The window closes that way only if the
    // base version is reached, which is how a refused name can leave it open for another try.
    void accept() override;

private:
    QLineEdit *m_entry;
    QCheckBox *m_checkBox = nullptr;
    QStringList m_badText;
};

// A combo box that opens a list of check boxes, one per type: the child
// types allowed below a type.
class TypeLimitCombo final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TypeLimitCombo)

public:
    explicit TypeLimitCombo(QWidget *parent = nullptr);

    // With types A, B and C, checking all three gives the same empty result from checkedTypes as
    // checking none, so a caller cannot tell these two states apart.
    void setTypes(const QStringList &typeNames, const QStringList &checked);
    // empty when every type, or none, is checked: no limit
    QStringList checkedTypes() const;
    // Qt calls this when the user opens the combo box, so the override decides what appears in
    // place of the usual drop-down list.
    void showPopup() override;
    void setChecked(const QString &name, bool on);

signals:
    void limitChanged();

private:
    void updateText();
    QStringList m_typeNames;
    QStringList m_checked;
};

// ConfigPage stores a pointer to the dialog and the dialog lists its pages, so one of the two has
// to be declared ahead.
class ConfigDialog;

// One tab of the dialog.
class ConfigPage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigPage)

public:
    explicit ConfigPage(ConfigDialog *dialog);
    virtual void updateContent() = 0;
    // Does nothing by default, so a page without edits to collect need not override it.
    virtual void readChanges() {}
    void changeCurrentType(const QString &name);
    void changeCurrentField(const QString &name);
    void toggleAdvanced(bool show);
    bool hasAdvanced() const { return !m_advanced.isEmpty(); }

protected:
    NodeFormat *currentType() const;
    TextField *currentField() const;
    TreeFormats *formats() const;
    QComboBox *typeCombo(QWidget *parent);
    void fillTypeCombo(QComboBox *combo);

    ConfigDialog *m_dialog;
    QList<QWidget *> m_advanced;
    bool m_refreshing = false;
};

// "Configure Data Types": edits a copy of the active document's types and
// applies it in one undoable step.
class ConfigDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigDialog)

public:
    explicit ConfigDialog(QWidget *parent = nullptr);
    ~ConfigDialog() override;

    void setRefs(TreeLocalControl *localControl, bool resetSelect = false, bool forceCopy = false);
    void updateSelections(bool forceUpdate = false);
    void reset();
    bool applyChanges();
    void setModified();
    void refreshPage();
    ConfigPage *currentPage() const;
    // QList::value returns a null pointer for an index outside the list, so page(-1) gives null
    // instead of failing.
    ConfigPage *page(int index) const { return m_pages.value(index); }
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *applyButton() const { return m_applyButton; }
    QPushButton *resetButton() const { return m_resetButton; }

    TreeLocalControl *control() const;
    // Raw pointers, unlike m_control: they are not cleared when the objects are destroyed, so they
    // must not be used past the life of those objects.
    TreeStructure *treeStruct = nullptr;
    TreeFormats *formatsRef = nullptr;
    // The selection is held by name, not by pointer, so it stays usable when type objects are
    // replaced but goes stale when a type or field is renamed.
    QString currentTypeName;
    QString currentFieldName;

    // the name a type had when the copy was made
    QString originalTypeName(const QString &name) const;

protected:
    // Qt sends this event before the window closes, while the override can still ignore it and
    // keep the window open.
    void closeEvent(QCloseEvent *event) override;

private:
    void tabChanged(int index);
    void toggleAdvanced(bool show);

    // QPointer turns null when the control is destroyed, so a dialog that outlives it is not left
    // with a dangling pointer.
    QPointer<TreeLocalControl> m_control;
    // The widget pointers here have no default value, so the constructor has to set them before
    // anything reads them.
    QTabWidget *m_tabs;
    QList<ConfigPage *> m_pages;
    int m_prevPage = 0;
    QPushButton *m_advancedButton;
    QPushButton *m_applyButton;
    QPushButton *m_resetButton;
};

class TypeListPage final : public ConfigPage
{
    Q_OBJECT

public:
    explicit TypeListPage(ConfigDialog *dialog);
    void updateContent() override;
    QListWidget *list() const { return m_list; }
    void newType();
    void copyType();
    void renameType();
    void deleteType();

private:
    QListWidget *m_list;
    QPushButton *m_copyButton;
    QPushButton *m_renameButton;
    QPushButton *m_deleteButton;
};

class TypeConfigPage final : public ConfigPage
{
    Q_OBJECT

public:
    explicit TypeConfigPage(ConfigDialog *dialog);
    void updateContent() override;
    void readChanges() override;
    QCheckBox *bulletsBox() const { return m_bullets; }
    QCheckBox *tableBox() const { return m_table; }
    QCheckBox *htmlBox() const { return m_html; }
    QComboBox *childTypeCombo() const { return m_childType; }
    QComboBox *genericCombo() const { return m_generic; }
    TypeLimitCombo *limitCombo() const { return m_limit; }
    void changeIcon();
    void editConditions();

private:
    void updateHtmlBox();
    QComboBox *m_typeCombo;
    QComboBox *m_childType;
    QLabel *m_icon;
    QCheckBox *m_blankLines;
    QCheckBox *m_html;
    QCheckBox *m_bullets;
    QCheckBox *m_table;
    QLineEdit *m_separator;
    QComboBox *m_generic;
    QPushButton *m_conditionButton;
    TypeLimitCombo *m_limit;
};

// Inherits the empty readChanges, as TypeListPage does, so asking either list page to read its
// changes has no effect.
class FieldListPage final : public ConfigPage
{
    Q_OBJECT

public:
    explicit FieldListPage(ConfigDialog *dialog);
    void updateContent() override;
    QTreeWidget *list() const { return m_list; }
    void moveField(int step);
    void newField();
    void renameField();
    void deleteField();
    void sortKeys();

private:
    void updateButtons();
    QComboBox *m_typeCombo;
    QTreeWidget *m_list;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_new;
    QPushButton *m_rename;
    QPushButton *m_delete;
};

class FieldConfigPage final : public ConfigPage
{
    Q_OBJECT

public:
    explicit FieldConfigPage(ConfigDialog *dialog);
    void updateContent() override;
    void readChanges() override;
    QComboBox *fieldTypeCombo() const { return m_fieldType; }
    QLineEdit *formatEdit() const { return m_format; }
    QComboBox *defaultCombo() const { return m_default; }
    QLineEdit *prefixEdit() const { return m_prefix; }
    QLineEdit *suffixEdit() const { return m_suffix; }
    QSpinBox *linesBox() const { return m_lines; }
    QLabel *messageLabel() const { return m_message; }
    void changeFieldType(int index);
    void defineEquation();

private:
    NodeFormat *shownType() const;
    QComboBox *m_typeCombo;
    QComboBox *m_fieldCombo;
    QComboBox *m_fieldType;
    QLineEdit *m_format;
    QPushButton *m_formatHelp;
    QLineEdit *m_prefix;
    QLineEdit *m_suffix;
    QComboBox *m_default;
    QSpinBox *m_lines;
    QWidget *m_equationGroup;
    QLineEdit *m_equation;
    QCheckBox *m_evalHtml;
    QLabel *m_message;
    bool m_fileInfo = false;
};

// Renames a field's references in the equations of the types, so that no
// math field is left reading a field that no longer exists.
void renameEquationRefs(TreeFormats &formats,
                        const NodeFormat &format,
                        const QString &oldName,
                        const QString &newName);

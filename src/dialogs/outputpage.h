#pragma once

#include <QDialog>
#include <QLineEdit>

#include "dialogs/configdialog.h"

class MathField;
class QPlainTextEdit;
class QTreeWidget;

// A one-line editor that keeps its cursor and selection while the focus
// goes to a button and back.
class TitleEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleEdit)

public:
    explicit TitleEdit(QWidget *parent = nullptr);

signals:
    void focusIn();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_cursor = 0;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
};

// Where a selection lies against the field references ("{*...*}") of a text.
enum class RefPosition { Outside, Inside, Overlapping };
// The reference that [start, end) lies inside, as [refStart, refEnd); the
// position of the selection against the references.
RefPosition referencePosition(const QString &text, int start, int end, int *refStart, int *refEnd);

// The "Output" tab: the title and output templates, with field references
// inserted and removed whole.
class OutputPage final : public ConfigPage
{
    Q_OBJECT

public:
    explicit OutputPage(ConfigDialog *dialog);
    void updateContent() override;
    void readChanges() override;

    TitleEdit *titleEdit() const { return m_title; }
    QPlainTextEdit *outputEdit() const { return m_output; }
    QTreeWidget *fieldList() const { return m_fields; }
    QComboBox *levelCombo() const { return m_level; }
    QComboBox *refTypeCombo() const { return m_refType; }
    void insertTitleRefs();
    void deleteTitleRef();
    void insertOutputRefs();
    void deleteOutputRef();
    void updateButtons();

private:
    void fillFields();
    QString mark() const;
    QStringList selectedNames() const;
    bool outputCursor(int *start, int *end, int *lineStart) const;

    QComboBox *m_typeCombo;
    QComboBox *m_level;
    QComboBox *m_refType;
    QTreeWidget *m_fields;
    TitleEdit *m_title;
    QPlainTextEdit *m_output;
    QPushButton *m_titleAdd;
    QPushButton *m_titleDelete;
    QPushButton *m_outputAdd;
    QPushButton *m_outputDelete;
};

// "Define Math Field Equation": a math field's equation and result type.
class MathEquationDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MathEquationDialog)

public:
    MathEquationDialog(NodeFormat *format, MathField *field, TreeFormats *formats, QWidget *parent);

    TitleEdit *equationEdit() const { return m_equation; }
    QComboBox *levelCombo() const { return m_level; }
    QComboBox *resultCombo() const { return m_result; }
    QComboBox *operatorTypeCombo() const { return m_operatorType; }
    QTreeWidget *fieldList() const { return m_fields; }
    QTreeWidget *operatorList() const { return m_operators; }
    void insertField();
    void deleteField();
    void insertOperator();
    void accept() override;

private:
    void fillFields();
    void fillOperators();
    void updateButtons();

    NodeFormat *m_format;
    MathField *m_field;
    TreeFormats *m_formats;
    QComboBox *m_level;
    QComboBox *m_refType;
    QTreeWidget *m_fields;
    QComboBox *m_result;
    QComboBox *m_operatorType;
    QTreeWidget *m_operators;
    TitleEdit *m_equation;
    QPushButton *m_insertField;
    QPushButton *m_deleteField;
    QPushButton *m_insertOperator;
};

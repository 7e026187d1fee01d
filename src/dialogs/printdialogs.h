#pragma once

#include <array>

#include <QDialog>
#include <QDoubleSpinBox>

class FontPage;
class PrintControl;
class PrintData;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TextField;
class TitleEdit;
class TreeLocalControl;

// A length box showing inches, millimetres or centimetres; the inch value
// is kept at full precision until the user edits it, so switching units
// back and forth changes nothing.
class UnitSpinBox final : public QDoubleSpinBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnitSpinBox)

public:
    explicit UnitSpinBox(const QString &unit, QWidget *parent = nullptr);

    // "in", "mm" or "cm"; an unknown key means inches
    void setUnit(const QString &unit);
    QString unit() const;
    double inchValue() const { return m_inches; }
    void setInchValue(double inches);

    // the unit keys in table order, and their labels
    static QStringList unitKeys();
    static QString unitLabel(const QString &unit);

private:
    void showInches();

    int m_unit = 0;
    double m_inches = 0.0;
};

// "General Options": what to print, the printer, lines, widow control, indent.
class GeneralPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GeneralPage)

public:
    GeneralPage(PrintData &data, QPrinter *printer, QWidget *parent = nullptr);
    bool saveChanges();

    QButtonGroup *whatGroup() const { return m_what; }
    QCheckBox *includeRootBox() const { return m_includeRoot; }
    QCheckBox *openOnlyBox() const { return m_openOnly; }
    QComboBox *printerCombo() const { return m_printers; }
    QCheckBox *linesBox() const { return m_lines; }
    QCheckBox *widowBox() const { return m_widow; }
    QDoubleSpinBox *indentBox() const { return m_indent; }

private:
    void updateScopeBoxes();

    PrintData &m_data;
    QPrinter *m_printer;
    QButtonGroup *m_what;
    QCheckBox *m_includeRoot;
    QCheckBox *m_openOnly;
    QComboBox *m_printers;
    QCheckBox *m_lines;
    QCheckBox *m_widow;
    QDoubleSpinBox *m_indent;
    double m_shownIndent;
};

// "Page Setup": units, paper size, orientation, margins and columns.
class PageSetupPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageSetupPage)

public:
    enum Margin { Left, Top, Right, Bottom };

    explicit PageSetupPage(PrintData &data, QWidget *parent = nullptr);
    // paper above zero and margins that leave some of it
    bool isValid() const;
    bool saveChanges();

    QComboBox *unitCombo() const { return m_units; }
    QComboBox *paperCombo() const { return m_paper; }
    UnitSpinBox *widthBox() const { return m_width; }
    UnitSpinBox *heightBox() const { return m_height; }
    QRadioButton *portraitButton() const { return m_portrait; }
    QRadioButton *landscapeButton() const { return m_landscape; }
    UnitSpinBox *marginBox(Margin margin) const { return m_margins[margin]; }
    UnitSpinBox *headerMarginBox() const { return m_headerMargin; }
    UnitSpinBox *footerMarginBox() const { return m_footerMargin; }
    QSpinBox *columnsBox() const { return m_columns; }
    UnitSpinBox *columnSpaceBox() const { return m_columnSpace; }

private:
    QList<UnitSpinBox *> lengthBoxes() const;
    void changePaper();
    void changeOrientation();

    PrintData &m_data;
    QComboBox *m_units;
    QComboBox *m_paper;
    UnitSpinBox *m_width;
    UnitSpinBox *m_height;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    std::array<UnitSpinBox *, 4> m_margins;
    UnitSpinBox *m_headerMargin;
    UnitSpinBox *m_footerMargin;
    QSpinBox *m_columns;
    UnitSpinBox *m_columnSpace;
};

// "Header/Footer": three parts each, with file-information field references
// inserted and removed whole.
class HeaderFooterPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeaderFooterPage)

public:
    HeaderFooterPage(PrintData &data, TreeLocalControl *localControl, QWidget *parent = nullptr);
    bool saveChanges();

    QListWidget *fieldList() const { return m_fields; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *formatButton() const { return m_format; }
    // header left, centre, right, then footer left, centre, right
    TitleEdit *editor(int index) const { return m_editors[index]; }
    TitleEdit *currentEditor() const { return m_current; }
    void insertField();
    void removeField();
    void showFieldFormat();
    void updateButtons();

protected:
    void showEvent(QShowEvent *event) override;

private:
    PrintData &m_data;
    TreeLocalControl *m_localControl;
    QListWidget *m_fields;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_format;
    std::array<TitleEdit *, 6> m_editors;
    TitleEdit *m_current;
    bool m_shown = false;
};

// Output format and extra text of one file-information field.
class HeaderFieldFormatDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeaderFieldFormatDialog)

public:
    HeaderFieldFormatDialog(TextField *field,
                            TreeLocalControl *localControl,
                            QWidget *parent = nullptr);

    QGroupBox *formatGroup() const { return m_formatGroup; }
    QLineEdit *formatEdit() const { return m_formatEdit; }
    QPushButton *helpButton() const { return m_help; }
    QLineEdit *prefixEdit() const { return m_prefix; }
    QLineEdit *suffixEdit() const { return m_suffix; }
    void accept() override;

private:
    void showFormatHelp();

    TextField *m_field;
    TreeLocalControl *m_localControl;
    QGroupBox *m_formatGroup;
    QLineEdit *m_formatEdit;
    QPushButton *m_help;
    QLineEdit *m_prefix;
    QLineEdit *m_suffix;
};

// "Printing Setup": four pages saved together as one undoable step.
class PrintSetupDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintSetupDialog)

public:
    explicit PrintSetupDialog(PrintControl *control,
                              bool showExtraButtons = true,
                              QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    GeneralPage *generalPage() const { return m_general; }
    PageSetupPage *pageSetupPage() const { return m_pageSetup; }
    FontPage *fontPage() const { return m_font; }
    HeaderFooterPage *headerFooterPage() const { return m_headerFooter; }
    QPushButton *previewButton() const { return m_preview; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *okButton() const { return m_ok; }
    void accept() override;

    // What "Print Preview..." or "Print..." asked for, run by the caller once
    // the dialog is closed so that the next dialog is not parented to it.
    enum class FollowUp { None, Preview, Print };
    FollowUp followUp() const { return m_followUp; }
    void runRequested();

private:
    // False after the warning when the page setup is invalid.
    bool saveChanges();

    PrintControl *m_control;
    QTabWidget *m_tabs;
    GeneralPage *m_general;
    PageSetupPage *m_pageSetup;
    FontPage *m_font;
    HeaderFooterPage *m_headerFooter;
    QPushButton *m_preview = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_ok;
    FollowUp m_followUp = FollowUp::None;
};

// "Print Preview": the document's pages with zoom, paging and shortcuts to
// setup and printing.
class PrintPreviewDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintPreviewDialog)

public:
    explicit PrintPreviewDialog(PrintControl *control, QWidget *parent = nullptr);

    // "Print" closes the preview; the caller prints once it is gone.
    bool printRequested() const { return m_printRequested; }

    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    QComboBox *zoomCombo() const { return m_zoom; }
    QLineEdit *pageEdit() const { return m_pageEdit; }
    QLabel *pageCountLabel() const { return m_pageCount; }
    QAction *fitWidthAction() const { return m_fitWidth; }
    QAction *fitPageAction() const { return m_fitPage; }
    QAction *zoomInAction() const { return m_zoomIn; }
    QAction *zoomOutAction() const { return m_zoomOut; }
    QAction *previousAction() const { return m_previous; }
    QAction *nextAction() const { return m_next; }
    QAction *singleAction() const { return m_single; }
    QAction *facingAction() const { return m_facing; }
    QAction *setupAction() const { return m_setup; }
    QAction *printAction() const { return m_print; }

    void updateControls();
    void done(int result) override;

private:
    void setZoomFromText();
    void setPageFromText();
    void printSetup();
    void restoreWindowGeom();
    void saveWindowGeom();

    PrintControl *m_control;
    QPrintPreviewWidget *m_preview;
    QComboBox *m_zoom;
    QLineEdit *m_pageEdit;
    QLabel *m_pageCount;
    QAction *m_fitWidth;
    QAction *m_fitPage;
    QAction *m_zoomIn;
    QAction *m_zoomOut;
    QAction *m_previous;
    QAction *m_next;
    QAction *m_single;
    QAction *m_facing;
    QAction *m_setup;
    QAction *m_print;
    bool m_printRequested = false;
};

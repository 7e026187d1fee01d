#pragma once

#include <functional>
#include <memory>

#include <QObject>

#include "print/printdata.h"

class QPrinter;
class QWidget;
class TreeLocalControl;

// The print commands of one document: its printer, the layout check against
// it with the question it may ask, print setup, print preview, printing and
// PDF output. The settings and the page work are in PrintData.
class PrintControl final : public QObject
{
    Q_OBJECT

public:
    explicit PrintControl(TreeLocalControl *localControl);
    ~PrintControl() override;

    PrintData &data() { return *m_data; }
    // made on first use: finding the system's printers can take a while
    QPrinter *printer();
    TreeLocalControl *localControl() const { return m_localControl; }
    // the window that owns this document's dialogs
    QWidget *dialogParent() const;

    // Fits the page layout to the printer; asks whether adjustments become
    // the document's setting.
    void checkPageLayout();
    // Paints the printer's page range; false after telling why not.
    bool paintData(QPrinter *printer);

    void printSetup();
    void printPreview();
    void filePrint();
    void filePrintPdf();
    // the print setup dialog's "&Print...": the system dialog for a real
    // printer, the PDF file dialog for the PDF entry
    void printByOutputFormat();
    // Runs change as one undoable step of the print settings; the step is
    // kept, the spacing recomputed and the document marked modified only
    // when change reports that a stored setting changed.
    bool changeSettings(const std::function<bool()> &change);

private:
    TreeLocalControl *m_localControl;
    std::unique_ptr<PrintData> m_data;
    std::unique_ptr<QPrinter> m_printer;
};

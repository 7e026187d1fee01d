/*
 * Connects one document's print settings and page work to a printer, to dialogs and to the undo
 * list. The constructor hands callbacks to the print data, which uses them to learn the selection,
 * the expanded nodes and the file path, and to run a layout check that may ask the user. Printing,
 * preview and PDF export each paginate before they paint. Settings changed through changeSettings
 * are recorded for undo and the fonts measured again.
 */
#include "print/printcontrol.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "app/waitcursor.h"
#include "dialogs/printdialogs.h"
#include "model/treestructure.h"
#include "settings/options.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Empty when no options are loaded, which setDefaultFont takes as a wish for the plain default
// font.
QString outputFontText()
{
    return globalref::miscOptions
               ? globalref::miscOptions->stringValue(QStringLiteral("OutputFont"))
               : QString();
}

} // namespace

PrintControl::PrintControl(TreeLocalControl *localControl)
    : QObject(localControl)
    , m_localControl(localControl)
    , m_data(std::make_unique<PrintData>(localControl->structure()))
{
    // The callbacks capture this; the print data that holds them is owned by this object and goes
    // away with it.
    PrintData &data = *m_data;
    data.selectedSpots = [this]() -> std::vector<TreeSpot *> {
        TreeSelection *selection = m_localControl->currentSelectionModel();
        return selection ? selection->selectedSpots() : std::vector<TreeSpot *>();
    };
    data.isExpanded = [this](const TreeSpot *spot) {
        TreeWindow *window = m_localControl->activeWindow();
        // Without an active window there is no expansion state to ask, so each node counts as
        // expanded.
        return !window || window->treeView->isSpotExpanded(const_cast<TreeSpot *>(spot));
    };
    data.filePath = [this] { return m_localControl->filePath(); };
    data.layoutCheck = [this] { checkPageLayout(); };
    // The default font comes before readData, which copies it into the main font unless the
    // settings name another.
    data.setDefaultFont(outputFontText());
    data.readData(PrintData::settingsObject(localControl->extras().printSettings));
}

PrintControl::~PrintControl() = default;

QPrinter *PrintControl::printer()
{
    // Until the printer exists, fonts are measured at the fixed PDF resolution, so they are
    // measured again as soon as the device is set.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_data->setDevice(m_printer.get());
        m_data->adjustSpacing();
    }
    return m_printer.get();
}

QWidget *PrintControl::dialogParent() const
{
    return m_localControl->activeWindow();
}

void PrintControl::checkPageLayout()
{
    PrintData &data = *m_data;
    if (printer()->setPageLayout(data.pageLayout))
        return;
    // The search for a layout that fits runs on a second printer, since fitLayout leaves its
    // device changed by the trials.
    QPrinter trial(QPrinter::HighResolution);
    bool sizeIssue = false;
    bool marginIssue = false;
    const QPageLayout adjusted
        = PrintData::fitLayout(data.pageLayout, trial, &sizeIssue, &marginIssue);
    // The printer takes the adjusted layout whatever the user answers; the answer decides whether
    // the document's settings take it too.
    m_printer->setPageLayout(adjusted);
    if (!sizeIssue && !marginIssue)
        return;
    QString question;
    if (sizeIssue && marginIssue)
        question = tr("Warning: Page size and margin settings unsupported on current printer.\n"
                      "Save page adjustments?");
    else if (sizeIssue)
        question = tr("Warning: Page size setting unsupported on current printer.\n"
                      "Save adjustment?");
    else
        question = tr("Warning: Margin settings unsupported on current printer.\n"
                      "Save adjustments?");
    if (QMessageBox::warning(dialogParent(), QStringLiteral("Quarrix"), question,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // Comparing the stored form means that an adjustment lost in rounding counts as no change and
    // makes no undo step.
    changeSettings([&] {
        const JsonValue before = data.fileData();
        data.pageLayout = adjusted;
        data.pageLayout.setUnits(QPageLayout::Inch);
        return data.fileData() != before;
    });
}

bool PrintControl::paintData(QPrinter *printer)
{
    int first = 0;
    int last = 0;
    // Zero for both ends makes the print data paint all pages. A printer without a first page set
    // is treated the same way.
    if (printer->printRange() != QPrinter::AllPages && printer->fromPage() > 0) {
        first = printer->fromPage();
        last = printer->toPage();
    }
    const WaitCursor wait;
    if (!m_data->paintData(printer, first, last)) {
        QMessageBox::warning(dialogParent(), QStringLiteral("Quarrix"),
                             tr("Error initializing printer"));
        return false;
    }
    return true;
}

void PrintControl::printSetup()
{
    PrintSetupDialog dialog(this, true, dialogParent());
    dialog.exec();
    dialog.runRequested();
}

void PrintControl::printPreview()
{
    {
        const WaitCursor wait;
        printer();
        m_data->setupData();
        m_printer->setFromTo(1, m_data->numPages());
    }
    bool printAfter = false;
    {
        // The request is copied out so that the preview dialog is gone before the print or file
        // dialog opens.
        PrintPreviewDialog dialog(this, dialogParent());
        dialog.exec();
        printAfter = dialog.printRequested();
    }
    if (printAfter)
        printByOutputFormat();
}

void PrintControl::filePrint()
{
    printer()->setOutputFormat(QPrinter::NativeFormat);
    {
        const WaitCursor wait;
        m_data->adjustSpacing();
        m_data->setupData();
        m_printer->setFromTo(1, m_data->numPages());
    }
    QPrintDialog dialog(m_printer.get(), dialogParent());
    if (dialog.exec() == QDialog::Accepted)
        paintData(m_printer.get());
}

void PrintControl::filePrintPdf()
{
    QString startPath;
    if (auto *main = qobject_cast<TreeMainControl *>(globalref::mainControl))
        startPath = main->defaultPathObj();
    else
        startPath = QDir::homePath();
    // A document "dir/plan.abc" is offered as "dir/plan.pdf"; a folder is passed on unchanged as
    // the place to start.
    const QFileInfo startInfo(startPath);
    if (!startInfo.completeBaseName().isEmpty() && !startInfo.isDir())
        startPath = QDir(startInfo.path())
                        .filePath(startInfo.completeBaseName() + QStringLiteral(".pdf"));
    const QString filters = globalref::fileFilter(QStringLiteral("pdf")) + QStringLiteral(";;")
                            + globalref::fileFilter(QStringLiteral("all"));
    QString path = QFileDialog::getSaveFileName(dialogParent(), tr("Quarrix - Export PDF"),
                                                startPath, filters);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    bool written = false;
    {
        const WaitCursor wait;
        written = m_data->writePdf(path, &error);
    }
    if (!written)
        QMessageBox::warning(dialogParent(), QStringLiteral("Quarrix"),
                             tr("Error writing file:\n%1\n%2").arg(path, error));
}

// A native printer without a name means that no real printer is chosen, so the output goes to a
// PDF file.
void PrintControl::printByOutputFormat()
{
    if (printer()->outputFormat() == QPrinter::NativeFormat && !m_printer->printerName().isEmpty())
        filePrint();
    else
        filePrintPdf();
}

bool PrintControl::changeSettings(const std::function<bool()> &change)
{
    // recorded only after a change: an empty entry would still cut the
    // oldest undo step and the redo list
    const JsonValue before = m_data->fileData();
    if (!change())
        return false;
    // The change has already run when the entry is made, so the getter answers its first call with
    // the settings from before. Later calls, as for a redo entry, read the present settings. The
    // flag lives in the mutable lambda itself.
    bool recorded = false;
    StateSettingUndo::record(
        *m_localControl->structure()->undoList,
        [this, before, recorded]() mutable {
            if (recorded)
                return QVariant::fromValue(m_data->fileData());
            recorded = true;
            return QVariant::fromValue(before);
        },
        [this](const QVariant &value) { m_data->readData(value.value<JsonValue>()); });
    // The change may have touched the font or the indent factor, from which the line spacing and
    // indent size are derived.
    m_data->adjustSpacing();
    m_localControl->setModified(true);
    return true;
}

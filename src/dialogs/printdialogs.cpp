/*
 * Lets the user edit the print settings on four tabs and look at the result in a preview window.
 * The pages fill their widgets from PrintData when built and write back in their saveChanges(),
 * each reporting whether a document setting changed. PrintSetupDialog checks the page size and
 * margins first, then runs the saves inside PrintControl::changeSettings(). Lengths are held in
 * inches throughout, and the chosen unit affects just how they are shown and typed. The preview
 * asks PrintControl to paint its pages, and after a nested setup it recalculates the data before
 * it repaints.
 */
#include "dialogs/printdialogs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "dialogs/dialogparts.h"
#include "dialogs/fontpage.h"
#include "dialogs/outputpage.h"
#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"
#include "model/undo.h"
#include "print/printcontrol.h"
#include "print/printdata.h"
#include "settings/iconset.h"
#include "settings/options.h"
#include "views/treewindow.h"

namespace {

// One unit a length can be shown in. The key is what the PrintUnits option stores and also serves
// as the suffix in the spin boxes; decimals sets both the shown precision and, through
// showInches(), the largest value that can be typed.
struct UnitInfo
{
    const char *key;
    const char *label;
    double factor; // units per inch
    int decimals;
};

// Inches must stay first, since unitIndex() falls back to entry 0. The context given in the macro
// has to match the class whose tr() looks the label up.
constexpr UnitInfo unitTable[] = {
    {"in", QT_TRANSLATE_NOOP("UnitSpinBox", "Inches (in)"), 1.0, 2},
    {"mm", QT_TRANSLATE_NOOP("UnitSpinBox", "Millimeters (mm)"), 25.4, 0},
    {"cm", QT_TRANSLATE_NOOP("UnitSpinBox", "Centimeters (cm)"), 2.54, 1},
};

struct PaperInfo
{
    const char *key; // the Qt page size identifier's name
    const char *label;
};

// Custom must stay last: PageSetupPage takes the last combo entry as the fallback for a size not
// listed here. The key "Custom" is also compared literally when the paper changes and when the
// page is saved.
constexpr PaperInfo paperTable[] = {
    {"Letter", QT_TRANSLATE_NOOP("PageSetupPage", "Letter (8.5 x 11 in.)")},
    {"Legal", QT_TRANSLATE_NOOP("PageSetupPage", "Legal (8.5 x 14 in.)")},
    {"Tabloid", QT_TRANSLATE_NOOP("PageSetupPage", "Tabloid (11 x 17 in.)")},
    {"A3", QT_TRANSLATE_NOOP("PageSetupPage", "A3 (279 x 420 mm)")},
    {"A4", QT_TRANSLATE_NOOP("PageSetupPage", "A4 (210 x 297 mm)")},
    {"A5", QT_TRANSLATE_NOOP("PageSetupPage", "A5 (148 x 210 mm)")},
    {"Custom", QT_TRANSLATE_NOOP("PageSetupPage", "Custom Size")},
};

// An unknown or empty key gives 0, that is inches, so the result can index unitTable without a
// further check.
int unitIndex(const QString &key)
{
    for (int i = 0; i < int(std::size(unitTable)); ++i) {
        if (key == QLatin1String(unitTable[i].key))
            return i;
    }
    return 0;
}

double roundTo2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// Stored lengths carry two decimals; a difference below that is no change.
bool differs(double a, double b)
{
    return std::abs(a - b) > 0.001;
}

// Passing the option through the table means that callers get a key that exists there. A missing
// options object or an unknown stored value becomes "in", and the findData() call in PageSetupPage
// then finds an entry.
QString storedUnit()
{
    const QString unit = globalref::miscOptions
                             ? globalref::miscOptions->stringValue(QStringLiteral("PrintUnits"))
                             : QString();
    return QLatin1String(unitTable[unitIndex(unit)].key);
}

// The buddy link lets the mnemonic in the label's text move the focus to the field. The field
// needs its parent before the call, because the label is created under the same one.
QHBoxLayout *labelled(const QString &title, QWidget *field)
{
    auto *layout = new QHBoxLayout;
    auto *label = new QLabel(title, field->parentWidget());
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    return layout;
}

// a label above its box
void addCell(QGridLayout *grid, const QString &title, QWidget *field, int row, int column)
{
    auto *cell = new QVBoxLayout;
    auto *label = new QLabel(title, field->parentWidget());
    label->setBuddy(field);
    cell->addWidget(label);
    cell->addWidget(field);
    grid->addLayout(cell, row, column);
}

QAction *
addToolAction(QToolBar *toolbar, const QString &text, const char *iconName, bool checkable = false)
{
    // no icon set, as in batch runs and tests, leaves the entries text only
    const QIcon icon
        = globalref::toolIcons ? globalref::toolIcons->getIcon(QLatin1String(iconName)) : QIcon();
    QAction *action = toolbar->addAction(icon, text);
    action->setCheckable(checkable);
    return action;
}

// Both option sets have to exist for a true result, so the two geometry methods may dereference
// histOptions once this has passed.
bool geometryKept()
{
    return globalref::genOptions && globalref::histOptions
           && globalref::genOptions->boolValue(QStringLiteral("SaveWindowGeom"));
}

} // namespace

// ---- UnitSpinBox ----

UnitSpinBox::UnitSpinBox(const QString &unit, QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setMinimum(0.0);
    // Runs for values the user enters, as showInches() blocks signals. The entry is converted back
    // and rounded to two decimals: 217 mm is 217 / 25.4 = 8.543, kept as 8.54 inches.
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double value) { m_inches = roundTo2(value / unitTable[m_unit].factor); });
    setUnit(unit);
}

// Changes the display and leaves m_inches alone, so switching from inches to millimeters and back
// loses nothing to rounding.
void UnitSpinBox::setUnit(const QString &unit)
{
    m_unit = unitIndex(unit);
    showInches();
}

QString UnitSpinBox::unit() const
{
    return QLatin1String(unitTable[m_unit].key);
}

// Takes the length unrounded. A value the box can show just approximately is therefore handed back
// as it was set, until the user edits it.
void UnitSpinBox::setInchValue(double inches)
{
    m_inches = inches;
    showInches();
}

QStringList UnitSpinBox::unitKeys()
{
    QStringList keys;
    for (const UnitInfo &info : unitTable)
        keys.append(QLatin1String(info.key));
    return keys;
}

QString UnitSpinBox::unitLabel(const QString &unit)
{
    return tr(unitTable[unitIndex(unit)].label);
}

// Writes the length held in m_inches into the box in the current unit. 8.5 inches, for example,
// becomes 215.9 and shows as 216 in millimeters, which have no decimals, while m_inches stays 8.5.
void UnitSpinBox::showInches()
{
    const UnitInfo &info = unitTable[m_unit];
    // setDecimals() and setMaximum() can alter the value too. Unblocked, each such change would
    // reach the valueChanged handler and overwrite m_inches with a rounded or clamped length
    // before setValue() has read it.
    const QSignalBlocker blocker(this);
    setSuffix(QLatin1Char(' ') + QLatin1String(info.key));
    setDecimals(info.decimals);
    // Keeps the number of digits at five in each unit: 999.99 in, 9999.9 cm or 99999 mm.
    setMaximum(99999.0 / std::pow(10.0, info.decimals));
    setValue(m_inches * info.factor);
    // Read back after rounding and clamping, so the step fits what is on display. 8.5 inches steps
    // by 1, and the same length shown as 216 mm steps by 10. The step is chosen here and does not
    // follow later typing.
    const double shown = value();
    setSingleStep(shown < 4.0 ? 0.1 : shown > 50.0 ? 10.0 : 1.0);
}

// ---- GeneralPage ----

GeneralPage::GeneralPage(PrintData &data, QPrinter *printer, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_printer(printer)
    , m_what(new QButtonGroup(this))
    , m_includeRoot(new QCheckBox(tr("&Include root node"), this))
    , m_openOnly(new QCheckBox(tr("Onl&y open node children"), this))
    , m_printers(new QComboBox(this))
    , m_lines(new QCheckBox(tr("&Draw lines to children"), this))
    , m_widow(new QCheckBox(tr("&Keep first child with parent"), this))
    , m_indent(new QDoubleSpinBox(this))
{
    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    top->addLayout(left);
    left->addWidget(dialogparts::radioGroup(
        tr("What to print"), {tr("&Entire tree"), tr("Selected &branches"), tr("Selected &nodes")},
        m_what, this));
    auto *included = new QGroupBox(tr("Included Nodes"), this);
    auto *includedLayout = new QVBoxLayout(included);
    includedLayout->addWidget(m_includeRoot);
    includedLayout->addWidget(m_openOnly);
    left->addWidget(included);
    left->addStretch();

    auto *right = new QVBoxLayout;
    top->addLayout(right);
    // Index 0 stands for PDF output, and the system's printers follow it. saveChanges() depends on
    // that position.
    m_printers->addItem(tr("Quarrix PDF Printer"));
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    right->addWidget(dialogparts::boxed(tr("Select &Printer"), m_printers, this));
    auto *features = new QGroupBox(tr("Features"), this);
    auto *featureLayout = new QVBoxLayout(features);
    featureLayout->addWidget(m_lines);
    featureLayout->addWidget(m_widow);
    right->addWidget(features);
    auto *indentBox = new QGroupBox(tr("Indent"), this);
    (new QVBoxLayout(indentBox))
        ->addLayout(labelled(tr("Indent Offse&t\n(line height units)"), m_indent));
    right->addWidget(indentBox);
    right->addStretch();

    // The button ids are used as PrintScope values here, in updateScopeBoxes() and in
    // saveChanges(), so the three labels above and that enum have to stay in step.
    m_what->button(int(data.printWhat))->setChecked(true);
    m_includeRoot->setChecked(data.includeRoot);
    m_openOnly->setChecked(data.openOnly);
    // a printer switched to PDF output may keep its old name
    const QString name = printer && printer->outputFormat() == QPrinter::NativeFormat
                             ? printer->printerName()
                             : QString();
    // With PDF output the name is left empty, and a printer that is no longer installed is not
    // found. Both give -1, which the next line turns into entry 0, the PDF printer.
    const int index = name.isEmpty() ? -1 : m_printers->findText(name);
    m_printers->setCurrentIndex(std::max(index, 0));
    m_lines->setChecked(data.drawLines);
    m_widow->setChecked(data.widowControl);
    m_indent->setRange(0.5, 10.0);
    m_indent->setSingleStep(0.5);
    m_indent->setDecimals(1);
    m_indent->setValue(data.indentFactor);
    // Taken from the box after its range and single decimal have been applied. A stored factor of
    // 2.04 shows as 2.0; if the box is left at 2.0, saveChanges() sees no difference and 2.04
    // remains stored.
    m_shownIndent = m_indent->value();
    // Called by hand because the button was checked before the signal was connected.
    updateScopeBoxes();
    connect(m_what, &QButtonGroup::idToggled, this, &GeneralPage::updateScopeBoxes);
}

// Printing selected nodes fixes both options, root included and open-only off, and locks their
// boxes. Going back to another scope unlocks them but leaves the forced states, not those the user
// had before. saveChanges() reads the boxes as they stand, so the forced states are what it saves.
void GeneralPage::updateScopeBoxes()
{
    const bool nodesOnly = m_what->checkedId() == int(PrintData::PrintScope::SelectNode);
    if (nodesOnly) {
        m_includeRoot->setChecked(true);
        m_openOnly->setChecked(false);
    }
    m_includeRoot->setEnabled(!nodesOnly);
    m_openOnly->setEnabled(!nodesOnly);
}

// Writes the page back into the print data and the printer. The return value covers the lines, the
// widow control and the indent; the scope, its two options and the printer are applied without
// counting as a change.
bool GeneralPage::saveChanges()
{
    // the choices of this run only are no document change
    m_data.printWhat = PrintData::PrintScope(m_what->checkedId());
    m_data.includeRoot = m_includeRoot->isChecked();
    m_data.openOnly = m_openOnly->isChecked();
    if (m_printer) {
        // No selection at all (-1) is treated like entry 0 and gives PDF output.
        if (m_printers->currentIndex() <= 0) {
            m_printer->setPrinterName(QString());
            m_printer->setOutputFormat(QPrinter::PdfFormat);
        } else {
            const QString name = m_printers->currentText();
            if (m_printer->outputFormat() != QPrinter::NativeFormat)
                m_printer->setOutputFormat(QPrinter::NativeFormat);
            if (m_printer->printerName() != name)
                m_printer->setPrinterName(name);
        }
    }
    bool changed = false;
    if (m_lines->isChecked() != m_data.drawLines) {
        m_data.drawLines = m_lines->isChecked();
        changed = true;
    }
    if (m_widow->isChecked() != m_data.widowControl) {
        m_data.widowControl = m_widow->isChecked();
        changed = true;
    }
    // compared with what was shown, so an unrounded stored factor stays
    if (differs(m_indent->value(), m_shownIndent)) {
        m_data.indentFactor = m_indent->value();
        changed = true;
    }
    return changed;
}

// ---- PageSetupPage ----

PageSetupPage::PageSetupPage(PrintData &data, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_units(new QComboBox(this))
    , m_paper(new QComboBox(this))
    , m_portrait(new QRadioButton(tr("Portra&it"), this))
    , m_landscape(new QRadioButton(tr("Lan&dscape"), this))
    , m_columns(new QSpinBox(this))
{
    const QString unit = storedUnit();
    // The lambda holds a reference to unit, so it must not outlive the constructor. It is used
    // just for the boxes created here, which therefore all start in the same unit.
    const auto lengthBox = [this, &unit] { return new UnitSpinBox(unit, this); };
    m_width = lengthBox();
    m_height = lengthBox();
    for (UnitSpinBox *&box : m_margins)
        box = lengthBox();
    m_headerMargin = lengthBox();
    m_footerMargin = lengthBox();
    m_columnSpace = lengthBox();

    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    top->addLayout(left);
    for (const QString &key : UnitSpinBox::unitKeys())
        m_units->addItem(UnitSpinBox::unitLabel(key), key);
    m_units->setCurrentIndex(m_units->findData(unit));
    left->addWidget(dialogparts::boxed(tr("&Units"), m_units, this));
    auto *paperBox = new QGroupBox(tr("Paper &Size"), this);
    auto *paperLayout = new QGridLayout(paperBox);
    for (const PaperInfo &paper : paperTable)
        m_paper->addItem(tr(paper.label), QLatin1String(paper.key));
    paperLayout->addWidget(m_paper, 0, 0, 1, 2);
    addCell(paperLayout, tr("&Width:"), m_width, 1, 0);
    addCell(paperLayout, tr("Height:"), m_height, 1, 1);
    left->addWidget(paperBox);
    auto *orientationBox = new QGroupBox(tr("Orientation"), this);
    auto *orientationLayout = new QVBoxLayout(orientationBox);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    left->addWidget(orientationBox);
    left->addStretch();

    auto *right = new QVBoxLayout;
    top->addLayout(right);
    // laid out like the page they surround
    auto *marginBox = new QGroupBox(tr("Margins"), this);
    auto *marginLayout = new QGridLayout(marginBox);
    addCell(marginLayout, tr("&Top:"), m_margins[Top], 0, 1);
    addCell(marginLayout, tr("He&ader:"), m_headerMargin, 0, 2);
    addCell(marginLayout, tr("&Left:"), m_margins[Left], 1, 0);
    addCell(marginLayout, tr("&Right:"), m_margins[Right], 1, 2);
    addCell(marginLayout, tr("&Bottom:"), m_margins[Bottom], 2, 1);
    addCell(marginLayout, tr("Foot&er:"), m_footerMargin, 2, 2);
    right->addWidget(marginBox);
    auto *columnBox = new QGroupBox(tr("Columns"), this);
    auto *columnLayout = new QGridLayout(columnBox);
    addCell(columnLayout, tr("&Number of columns"), m_columns, 0, 0);
    addCell(columnLayout, tr("Space between colu&mns"), m_columnSpace, 0, 1);
    right->addWidget(columnBox);
    right->addStretch();

    const QPageLayout &layout = data.pageLayout;
    const int paperIndex = m_paper->findData(PrintData::paperSizeName(layout.pageSize().id()));
    // A paper that is not in the list, such as an envelope, ends up on the last entry, Custom. The
    // boxes below still receive its real dimensions, so saving without an edit finds no difference
    // and leaves the page size as it was.
    m_paper->setCurrentIndex(paperIndex >= 0 ? paperIndex : m_paper->count() - 1);
    // The orientation button is set before its signal is connected. Otherwise changeOrientation()
    // could run while the width and height boxes are still unfilled.
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    (landscape ? m_landscape : m_portrait)->setChecked(true);
    // These dimensions already take the orientation into account: landscape Letter comes in as 11
    // x 8.5. The width and height boxes follow the same convention throughout the page.
    const QSizeF paper = data.roundedPaperSize();
    m_width->setInchValue(paper.width());
    m_height->setInchValue(paper.height());
    const std::array<double, 4> margins = data.roundedMargins();
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setInchValue(margins[i]);
    m_headerMargin->setInchValue(data.headerMargin);
    m_footerMargin->setInchValue(data.footerMargin);
    m_columns->setRange(1, 9);
    m_columns->setValue(data.numColumns);
    m_columnSpace->setInchValue(data.columnSpacing);
    const bool custom = m_paper->currentIndex() == m_paper->count() - 1;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);

    // activated fires for a choice by the user, not for the setCurrentIndex() calls above. Each
    // box redraws its own inches in the new unit; the option itself is written in saveChanges().
    connect(m_units, QOverload<int>::of(&QComboBox::activated), this, [this] {
        const QString key = m_units->currentData().toString();
        for (UnitSpinBox *box : lengthBoxes())
            box->setUnit(key);
    });
    connect(m_paper, QOverload<int>::of(&QComboBox::activated), this, &PageSetupPage::changePaper);
    // Connecting one of the two buttons is enough. They exclude each other, so each switch toggles
    // the portrait button as well.
    connect(m_portrait, &QRadioButton::toggled, this, &PageSetupPage::changeOrientation);
}

// The boxes that follow a change of unit. A new length box has to be added here, or it would go on
// showing the old unit.
QList<UnitSpinBox *> PageSetupPage::lengthBoxes() const
{
    return {m_width,      m_height,       m_margins[0],   m_margins[1], m_margins[2],
            m_margins[3], m_headerMargin, m_footerMargin, m_columnSpace};
}

void PageSetupPage::changePaper()
{
    const QString key = m_paper->currentData().toString();
    const bool custom = key == QLatin1String("Custom");
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    if (custom)
        return;
    const QSizeF size = QPageSize(PrintData::paperSizeId(key)).size(QPageSize::Inch);
    QSizeF rounded(roundTo2(size.width()), roundTo2(size.height()));
    if (m_landscape->isChecked())
        rounded.transpose();
    m_width->setInchValue(rounded.width());
    m_height->setInchValue(rounded.height());
}

// Swaps width and height when their shape contradicts the chosen orientation: 8.5 x 11 becomes 11
// x 8.5 on a switch to landscape. Dimensions that already fit, or a square, are left alone, so a
// repeated call does not turn the page back.
void PageSetupPage::changeOrientation()
{
    const double width = m_width->inchValue();
    const double height = m_height->inchValue();
    if ((m_portrait->isChecked() && width > height)
        || (m_landscape->isChecked() && width < height)) {
        m_width->setInchValue(height);
        m_height->setInchValue(width);
    }
}

bool PageSetupPage::isValid() const
{
    const double width = m_width->inchValue();
    const double height = m_height->inchValue();
    return width > 0.0 && height > 0.0
           && m_margins[Left]->inchValue() + m_margins[Right]->inchValue() < width
           && m_margins[Top]->inchValue() + m_margins[Bottom]->inchValue() < height;
}

// Applies the boxes in a fixed order: page size, orientation, then margins, since the margins are
// checked against the page they belong to. Settings that do not differ are not written, and the
// result is true once a document setting was.
bool PageSetupPage::saveChanges()
{
    const QString unit = m_units->currentData().toString();
    Options *misc = globalref::miscOptions;
    if (misc && misc->stringValue(QStringLiteral("PrintUnits")) != unit) {
        // a preference of the user, not of the document
        misc->changeValue(QStringLiteral("PrintUnits"), unit);
        // Written out at once, as the unit is kept in the options and not in the document. It also
        // leaves the return value untouched.
        misc->writeFile();
    }
    bool changed = false;
    QPageLayout &layout = m_data.pageLayout;
    const bool landscape = m_landscape->isChecked();
    const QString key = m_paper->currentData().toString();
    if (key != QLatin1String("Custom")) {
        const QPageSize::PageSizeId id = PrintData::paperSizeId(key);
        if (id != layout.pageSize().id()) {
            layout.setPageSize(QPageSize(id));
            changed = true;
        }
    } else {
        // the boxes show the paper as it lies; the page size is unturned
        QSizeF size(m_width->inchValue(), m_height->inchValue());
        // The layout still has its old orientation here, so the stored size is compared as it lay
        // before this save. Turning a custom page therefore counts as a difference too, even if
        // its two lengths are the same as before.
        const QSizeF stored = m_data.roundedPaperSize();
        if (differs(size.width(), stored.width()) || differs(size.height(), stored.height())) {
            // kept upright, as a stored custom size reads back
            if (size.width() > size.height())
                size.transpose();
            // A custom landscape page shown as 10 x 8 is stored as 8 x 10, and the orientation set
            // below turns it again. ExactMatch is needed because the default fuzzy match could
            // replace a size close to a standard one, such as 8.53 x 11, with Letter.
            layout.setPageSize(QPageSize(size, QPageSize::Inch, QString(), QPageSize::ExactMatch));
            changed = true;
        }
    }
    const QPageLayout::Orientation orientation
        = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (orientation != layout.orientation()) {
        layout.setOrientation(orientation);
        changed = true;
    }
    // Read after the size and orientation have been applied, so the boxes are compared with the
    // margins the layout holds now, not with those it had when the dialog opened.
    const std::array<double, 4> stored = m_data.roundedMargins();
    bool marginsChanged = false;
    for (int i = 0; i < 4; ++i)
        marginsChanged = marginsChanged || differs(m_margins[i]->inchValue(), stored[i]);
    if (marginsChanged) {
        // the layout refuses margins beyond its minimums; the size and the
        // orientation are already in place
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF(m_margins[Left]->inchValue(), m_margins[Top]->inchValue(),
                                    m_margins[Right]->inchValue(), m_margins[Bottom]->inchValue()));
        changed = true;
    }
    // A box that was not edited still holds the exact inches set in the constructor. A margin of
    // 0.5 inch shown as 13 mm therefore does not count as changed, although 13 mm would be 0.51.
    if (differs(m_headerMargin->inchValue(), m_data.headerMargin)) {
        m_data.headerMargin = m_headerMargin->inchValue();
        changed = true;
    }
    if (differs(m_footerMargin->inchValue(), m_data.footerMargin)) {
        m_data.footerMargin = m_footerMargin->inchValue();
        changed = true;
    }
    if (m_columns->value() != m_data.numColumns) {
        m_data.numColumns = m_columns->value();
        changed = true;
    }
    if (differs(m_columnSpace->inchValue(), m_data.columnSpacing)) {
        m_data.columnSpacing = m_columnSpace->inchValue();
        changed = true;
    }
    return changed;
}

// ---- HeaderFooterPage ----

HeaderFooterPage::HeaderFooterPage(PrintData &data, TreeLocalControl *localControl, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_localControl(localControl)
    , m_fields(new QListWidget(this))
    , m_add(new QPushButton(QStringLiteral(">>"), this))
    , m_remove(new QPushButton(QStringLiteral("<<"), this))
    , m_format(new QPushButton(tr("Field For&mat"), this))
{
    auto *top = new QHBoxLayout(this);
    auto *fieldBox = new QGroupBox(tr("Fiel&ds"), this);
    auto *fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->addWidget(m_fields);
    fieldLayout->addWidget(m_format);
    top->addWidget(fieldBox);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch();
    top->addLayout(buttons);

    auto *textBox = new QGroupBox(tr("Header and Footer"), this);
    auto *grid = new QGridLayout(textBox);
    const QStringList labels = {tr("&Header Left"), tr("Header C&enter"), tr("Header &Right"),
                                tr("Footer &Left"), tr("Footer Ce&nter"), tr("Footer Righ&t")};
    // Each text is split into left, center and right parts. The value() call below yields an empty
    // string where a list has fewer than three.
    const QStringList header = PrintData::splitHeaderFooter(data.headerText);
    const QStringList footer = PrintData::splitHeaderFooter(data.footerText);
    // Editors 0 to 2 are the header's and 3 to 5 the footer's. Index 4, for example, takes footer
    // part 1 and sits in row 1, column 1. saveChanges() relies on the same order.
    for (int i = 0; i < 6; ++i) {
        auto *editor = new TitleEdit(textBox);
        // Set before the signals are connected: setText() can move the cursor, and updateButtons()
        // would then run while m_current has no editor yet.
        editor->setText((i < 3 ? header : footer).value(i % 3));
        m_editors[i] = editor;
        addCell(grid, labels[i], editor, i / 3, i % 3);
        // A click on one of the buttons can take the focus away, so the editor that had it last is
        // remembered as the target for inserting and removing.
        connect(editor, &TitleEdit::focusIn, this, [this, editor] {
            m_current = editor;
            updateButtons();
        });
        connect(editor, &QLineEdit::cursorPositionChanged, this, &HeaderFooterPage::updateButtons);
        connect(editor, &QLineEdit::selectionChanged, this, &HeaderFooterPage::updateButtons);
    }
    grid->setRowStretch(2, 1);
    top->addWidget(textBox, 1);
    // Needed before the updateButtons() call at the end of the constructor, which uses m_current
    // without a null check.
    m_current = m_editors[0];

    if (m_localControl)
        m_fields->addItems(
            m_localControl->structure()->treeFormats->fileInfoFormat()->fieldNames());
    if (m_fields->count() > 0)
        m_fields->setCurrentRow(0);
    connect(m_fields, &QListWidget::currentRowChanged, this, &HeaderFooterPage::updateButtons);
    connect(m_add, &QPushButton::clicked, this, &HeaderFooterPage::insertField);
    connect(m_remove, &QPushButton::clicked, this, &HeaderFooterPage::removeField);
    connect(m_format, &QPushButton::clicked, this, &HeaderFooterPage::showFieldFormat);
    updateButtons();
}

// Puts the focus into the first editor the first time the page is shown. Later visits to the tab
// leave the focus alone.
void HeaderFooterPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // after the dialog has placed its own first focus
        QTimer::singleShot(0, m_editors[0], [editor = m_editors[0]] { editor->setFocus(); });
    }
}

// Enables the buttons by where the cursor, treated as an empty selection, or the selected text
// lies in the current editor. Outside a reference a field can be added; inside one it can be
// removed. In "{*!a*}" with the cursor at 3, removal is offered. A selection that merely overlaps
// a reference allows neither, because either action would break it apart.
void HeaderFooterPage::updateButtons()
{
    const int start
        = m_current->hasSelectedText() ? m_current->selectionStart() : m_current->cursorPosition();
    const int end = m_current->hasSelectedText() ? m_current->selectionEnd() : start;
    int refStart = 0;
    int refEnd = 0;
    const RefPosition position
        = referencePosition(m_current->text(), start, end, &refStart, &refEnd);
    m_add->setEnabled(position == RefPosition::Outside && m_fields->currentItem());
    m_remove->setEnabled(position == RefPosition::Inside);
    m_format->setEnabled(m_fields->currentItem());
}

void HeaderFooterPage::insertField()
{
    const QListWidgetItem *item = m_fields->currentItem();
    if (!item)
        return;
    // focus first: the editor brings back its remembered cursor on focus
    m_current->setFocus();
    // insert() replaces selected text, if there is some, and leaves the cursor behind the new
    // reference. A field called Name is written as {*!Name*}.
    m_current->insert(QStringLiteral("{*!") + item->text() + QStringLiteral("*}"));
}

// Removes the whole reference around the cursor or selection, not just the selected part.
void HeaderFooterPage::removeField()
{
    // Must come before the positions are read, because gaining the focus restores the remembered
    // cursor and selection. The position is then worked out again instead of relying on the
    // button's state.
    m_current->setFocus();
    const int start
        = m_current->hasSelectedText() ? m_current->selectionStart() : m_current->cursorPosition();
    const int end = m_current->hasSelectedText() ? m_current->selectionEnd() : start;
    int refStart = 0;
    int refEnd = 0;
    if (referencePosition(m_current->text(), start, end, &refStart, &refEnd) != RefPosition::Inside)
        return;
    // Selecting the reference and deleting it is an ordinary edit, so the editor's own undo can
    // bring it back; setText() would clear that history.
    m_current->setSelection(refStart, refEnd - refStart);
    m_current->del();
}

// Edits the field's format in a dialog of its own. An OK there takes effect on the field
// immediately, apart from this page's saveChanges(), so a later Cancel of the print setup does not
// take it back.
void HeaderFooterPage::showFieldFormat()
{
    const QListWidgetItem *item = m_fields->currentItem();
    if (!item || !m_localControl)
        return;
    FileInfoFormat *fileInfo = m_localControl->structure()->treeFormats->fileInfoFormat();
    if (TextField *field = fileInfo->fieldByName(item->text())) {
        HeaderFieldFormatDialog dialog(field, m_localControl, this);
        dialog.exec();
    }
}

// Joins the three parts of each line and stores the text if it differs from the old one.
bool HeaderFooterPage::saveChanges()
{
    const auto save = [this](int first, QString &stored) {
        const QString text = PrintData::joinHeaderFooter(
            {m_editors[first]->text(), m_editors[first + 1]->text(), m_editors[first + 2]->text()});
        if (text == stored)
            return false;
        stored = text;
        return true;
    };
    // Both saves run before the results are combined. Writing the calls directly into the || would
    // skip the footer whenever the header had changed.
    const bool header = save(0, m_data.headerText);
    const bool footer = save(3, m_data.footerText);
    return header || footer;
}

// ---- HeaderFieldFormatDialog ----

HeaderFieldFormatDialog::HeaderFieldFormatDialog(TextField *field,
                                                 TreeLocalControl *localControl,
                                                 QWidget *parent)
    : QDialog(parent)
    , m_field(field)
    , m_localControl(localControl)
    , m_formatGroup(new QGroupBox(tr("Output &Format"), this))
    , m_formatEdit(new QLineEdit(field->format(), m_formatGroup))
    , m_help(new QPushButton(tr("Format &Help"), m_formatGroup))
    , m_prefix(new QLineEdit(field->prefix, this))
    , m_suffix(new QLineEdit(field->suffix, this))
{
    setWindowTitle(tr("Field Format for \"{0}\"").replace(QLatin1String("{0}"), field->name));
    auto *top = new QVBoxLayout(this);
    auto *formatLayout = new QHBoxLayout(m_formatGroup);
    formatLayout->addWidget(m_formatEdit);
    formatLayout->addWidget(m_help);
    // A field with no default format has nothing to edit here, so the format line and its help
    // button are locked together. Prefix and suffix stay available.
    m_formatGroup->setEnabled(!field->defaultFormat().isEmpty());
    top->addWidget(m_formatGroup);
    auto *extraBox = new QGroupBox(tr("Extra Text"), this);
    auto *extraLayout = new QGridLayout(extraBox);
    addCell(extraLayout, tr("&Prefix"), m_prefix, 0, 0);
    addCell(extraLayout, tr("&Suffix"), m_suffix, 0, 1);
    top->addWidget(extraBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("&OK"), this);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(m_help, &QPushButton::clicked, this, &HeaderFieldFormatDialog::showFormatHelp);
    connect(ok, &QPushButton::clicked, this, &HeaderFieldFormatDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Shows the field's format codes as a menu under the help button and inserts the chosen code at
// the cursor in the format line. An entry with an empty text stands for a separator.
void HeaderFieldFormatDialog::showFormatHelp()
{
    QMenu menu(this);
    for (const auto &[text, code] : m_field->formatHelpMenuList()) {
        if (text.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        // A named copy, because a lambda cannot capture a structured binding before C++20.
        const QString inserted = code;
        menu.addAction(text, this, [this, inserted] {
            m_formatEdit->insert(inserted);
            m_formatEdit->setFocus();
        });
    }
    menu.exec(m_help->mapToGlobal(QPoint(0, m_help->height())));
}

// Writes the three texts to the field if at least one differs. With no difference, no undo step is
// recorded and the document is not marked as modified. Without a local control the field still
// changes, but there is no document to record or mark.
void HeaderFieldFormatDialog::accept()
{
    const QString format = m_formatEdit->text();
    if (format != m_field->format() || m_prefix->text() != m_field->prefix
        || m_suffix->text() != m_field->suffix) {
        // The undo step is recorded before the field is touched, as it has to capture the old
        // state.
        TreeStructure *structure = m_localControl ? m_localControl->structure() : nullptr;
        if (structure)
            FormatUndo::record(*structure->undoList, *structure->treeFormats, nullptr);
        // file-information fields (text, number, date, time) take any format
        m_field->setFormat(format);
        m_field->prefix = m_prefix->text();
        m_field->suffix = m_suffix->text();
        if (structure) {
            // stored with the document only when marked
            structure->treeFormats->fileInfoFormat()->fieldFormatModified = true;
            m_localControl->setModified();
        }
    }
    QDialog::accept();
}

// ---- PrintSetupDialog ----

PrintSetupDialog::PrintSetupDialog(PrintControl *control, bool showExtraButtons, QWidget *parent)
    : QDialog(parent)
    , m_control(control)
    , m_tabs(new QTabWidget(this))
{
    setWindowTitle(tr("Printing Setup"));
    // The pages are built on the control's own data, so their saveChanges() methods write straight
    // into it. Until then the edits live in the widgets, and Cancel just drops those. The
    // exception is the field format dialog, which saves on its own.
    PrintData &data = control->data();
    m_general = new GeneralPage(data, control->printer(), m_tabs);
    m_pageSetup = new PageSetupPage(data, m_tabs);
    m_font = new FontPage(FontPageData{data.useDefaultFont, data.mainFont, data.defaultFont},
                          QString(), m_tabs);
    m_headerFooter = new HeaderFooterPage(data, control->localControl(), m_tabs);
    m_tabs->addTab(m_general, tr("&General Options"));
    m_tabs->addTab(m_pageSetup, tr("Page &Setup"));
    m_tabs->addTab(m_font, tr("&Font Selection"));
    m_tabs->addTab(m_headerFooter, tr("&Header/Footer"));
    auto *top = new QVBoxLayout(this);
    top->addWidget(m_tabs);
    auto *buttons = new QHBoxLayout;
    top->addLayout(buttons);
    buttons->addStretch();
    if (showExtraButtons) {
        m_preview = new QPushButton(tr("Print Pre&view..."), this);
        m_print = new QPushButton(tr("&Print..."), this);
        buttons->addWidget(m_preview);
        buttons->addWidget(m_print);
        // The request is noted before accept(), which clears it again if the settings are refused.
        // The preview or print itself waits for runRequested().
        connect(m_preview, &QPushButton::clicked, this, [this] {
            m_followUp = FollowUp::Preview;
            accept();
        });
        connect(m_print, &QPushButton::clicked, this, [this] {
            m_followUp = FollowUp::Print;
            accept();
        });
    }
    m_ok = new QPushButton(tr("&OK"), this);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    connect(m_ok, &QPushButton::clicked, this, &PrintSetupDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Closes the dialog if the settings were saved. After a refusal the pending request is dropped, so
// that pressing Print with bad margins, correcting them and then pressing OK does not print.
void PrintSetupDialog::accept()
{
    if (saveChanges())
        QDialog::accept();
    else
        m_followUp = FollowUp::None;
}

// Carries out the Preview or Print button's request. It is meant to be called after the dialog has
// closed, since it reads result(), and nothing happens unless that is Accepted. Taking the request
// out with exchange() keeps a second call from repeating it.
void PrintSetupDialog::runRequested()
{
    const FollowUp followUp = std::exchange(m_followUp, FollowUp::None);
    if (result() != Accepted)
        return;
    if (followUp == FollowUp::Preview)
        m_control->printPreview();
    else if (followUp == FollowUp::Print)
        m_control->printByOutputFormat();
}

// Validates before a single page has written anything, so a refusal leaves the old settings whole.
// True means the settings were taken over, whether or not one of them differed.
bool PrintSetupDialog::saveChanges()
{
    if (!m_pageSetup->isValid()) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             tr("Error:  Page size or margins are invalid"));
        return false;
    }
    // The callback's result tells the control whether a document setting changed. Each call has
    // its own variable so that an early true cannot skip the pages after it.
    m_control->changeSettings([this] {
        // every page saves, in tab order
        const bool general = m_general->saveChanges();
        const bool page = m_pageSetup->saveChanges();
        const bool font = m_font->saveChanges();
        const bool headerFooter = m_headerFooter->saveChanges();
        return general || page || font || headerFooter;
    });
    return true;
}

// ---- PrintPreviewDialog ----

PrintPreviewDialog::PrintPreviewDialog(PrintControl *control, QWidget *parent)
    : QDialog(parent)
    , m_control(control)
    , m_preview(new QPrintPreviewWidget(control->printer(), this))
    , m_zoom(new QComboBox(this))
    , m_pageEdit(new QLineEdit(this))
    , m_pageCount(new QLabel(QStringLiteral(" / 000 "), this))
{
    setWindowTitle(tr("Print Preview"));
    auto *top = new QVBoxLayout(this);
    auto *toolbar = new QToolBar(this);
    top->addWidget(toolbar);
    top->addWidget(m_preview, 1);
    using Preview = QPrintPreviewWidget;
    m_fitWidth = addToolAction(toolbar, tr("Fit Width"), "printpreviewzoomwidth", true);
    m_fitPage = addToolAction(toolbar, tr("Fit Page"), "printpreviewzoomall", true);
    toolbar->addSeparator();
    m_zoom->setEditable(true);
    // A typed zoom such as 90% is used without becoming a new entry in the list.
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    for (const char *zoom :
         {"  12%", "  25%", "  50%", "  75%", " 100%", " 125%", " 150%", " 200%", " 400%", " 800%"})
        m_zoom->addItem(QLatin1String(zoom));
    toolbar->addWidget(m_zoom);
    m_zoomIn = addToolAction(toolbar, tr("Zoom In"), "printpreviewzoomin");
    m_zoomOut = addToolAction(toolbar, tr("Zoom Out"), "printpreviewzoomout");
    toolbar->addSeparator();
    m_previous = addToolAction(toolbar, tr("Previous Page"), "printpreviewprevious");
    m_pageEdit->setAlignment(Qt::AlignRight);
    // four digits plus the frame and the editor's inner margins of two pixels
    const QStyle *style = m_pageEdit->style();
    QStyleOptionFrame option;
    option.initFrom(m_pageEdit);
    option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_pageEdit);
    const QFontMetrics metrics = m_pageEdit->fontMetrics();
    const QSize digits(metrics.horizontalAdvance(QStringLiteral("0000")) + 4, metrics.height());
    m_pageEdit->setFixedWidth(
        style->sizeFromContents(QStyle::CT_LineEdit, &option, digits, m_pageEdit).width());
    toolbar->addWidget(m_pageEdit);
    toolbar->addWidget(m_pageCount);
    m_next = addToolAction(toolbar, tr("Next Page"), "printpreviewnext");
    toolbar->addSeparator();
    m_single = addToolAction(toolbar, tr("Single Page"), "printpreviewsingle", true);
    m_facing = addToolAction(toolbar, tr("Facing Pages"), "printpreviewdouble", true);
    toolbar->addSeparator();
    m_setup = addToolAction(toolbar, tr("Print Setup"), "fileprintsetup");
    m_print = addToolAction(toolbar, tr("Print"), "fileprint");

    // Unchecking the entry switches to the custom zoom mode; updateControls(), connected further
    // down, then sets both fit entries from the view's actual mode.
    connect(m_fitWidth, &QAction::triggered, this, [this](bool checked) {
        m_preview->setZoomMode(checked ? Preview::FitToWidth : Preview::CustomZoom);
    });
    connect(m_fitPage, &QAction::triggered, this, [this](bool checked) {
        m_preview->setZoomMode(checked ? Preview::FitInView : Preview::CustomZoom);
    });
    connect(m_zoomIn, &QAction::triggered, m_preview, [this] { m_preview->zoomIn(); });
    connect(m_zoomOut, &QAction::triggered, m_preview, [this] { m_preview->zoomOut(); });
    connect(m_previous, &QAction::triggered, this,
            [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    connect(m_next, &QAction::triggered, this,
            [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    connect(m_single, &QAction::triggered, m_preview, &Preview::setSinglePageViewMode);
    connect(m_facing, &QAction::triggered, m_preview, &Preview::setFacingPagesViewMode);
    connect(m_setup, &QAction::triggered, this, &PrintPreviewDialog::printSetup);
    connect(m_print, &QAction::triggered, this, [this] {
        // the caller prints once the preview is gone
        m_printRequested = true;
        close();
    });
    // after each entry's own work, so the controls show what the view made of it
    for (QAction *action : toolbar->actions())
        connect(action, &QAction::triggered, this, &PrintPreviewDialog::updateControls);
    connect(m_zoom, QOverload<int>::of(&QComboBox::activated), this,
            &PrintPreviewDialog::setZoomFromText);
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this,
            &PrintPreviewDialog::setZoomFromText);
    connect(m_pageEdit, &QLineEdit::returnPressed, this, &PrintPreviewDialog::setPageFromText);
    // The preview widget holds no content of its own and asks for the pages through this signal.
    // The page count is known once they are painted, which is why previewChanged refreshes the
    // controls again.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { m_control->paintData(printer); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this,
            &PrintPreviewDialog::updateControls);
    // The width comes from the layout, toolbar included, and the height is a starting value. Both
    // give way to a stored geometry, if there is one to restore.
    resize(sizeHint().width(), 600);
    restoreWindowGeom();
    updateControls();
}

// Copies the view's state into the toolbar. It does not set off the actions again, because they
// are connected to triggered, which setChecked() does not emit.
void PrintPreviewDialog::updateControls()
{
    const QPrintPreviewWidget::ZoomMode mode = m_preview->zoomMode();
    m_fitWidth->setChecked(mode == QPrintPreviewWidget::FitToWidth);
    m_fitPage->setChecked(mode == QPrintPreviewWidget::FitInView);
    // Padded to four characters so the text looks like the list entries: a factor of 0.75 gives "
    // 75%".
    m_zoom->setEditText(QStringLiteral("%1%").arg(m_preview->zoomFactor() * 100.0, 4, 'f', 0));
    const int page = m_preview->currentPage();
    const int count = m_preview->pageCount();
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    m_pageEdit->setText(QString::number(page));
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(count));
    m_single->setChecked(m_preview->viewMode() == QPrintPreviewWidget::SinglePageView);
    m_facing->setChecked(m_preview->viewMode() == QPrintPreviewWidget::FacingPagesView);
}

// Serves both a choice from the list and typed text. Blanks and percent signs are dropped, so "
// 75%" is read as 75 and sets a factor of 0.75. Text that is no number, zero or a negative value
// is ignored, and updateControls() puts the current zoom back.
void PrintPreviewDialog::setZoomFromText()
{
    QString text = m_zoom->currentText();
    text.remove(QLatin1Char(' ')).remove(QLatin1Char('%'));
    bool ok = false;
    const double percent = text.toDouble(&ok);
    if (ok && percent > 0.0)
        m_preview->setZoomFactor(percent / 100.0);
    updateControls();
}

// The preview widget ignores a page number out of range, and text that is no number is not passed
// on. In both cases updateControls() restores the number of the page on view.
void PrintPreviewDialog::setPageFromText()
{
    bool ok = false;
    const int page = m_pageEdit->text().trimmed().toInt(&ok);
    if (ok)
        m_preview->setCurrentPage(page);
    updateControls();
}

// Opens the setup without its Preview and Print buttons, as the preview is already open. Cancel
// returns early and leaves the preview as it is.
void PrintPreviewDialog::printSetup()
{
    PrintSetupDialog dialog(m_control, false, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintData &data = m_control->data();
    // The new settings can change the page breaks, so the layout is recalculated first. numPages()
    // is read after that, and the repaint comes last, when both the data and the printer's range
    // are up to date.
    data.setupData();
    // the range the preview and a later print start from, as on opening
    m_control->printer()->setFromTo(1, data.numPages());
    m_preview->updatePreview();
}

// Closing the window, Escape and the Print entry all end here. The geometry is saved before
// QDialog::done() hides the dialog, because saveWindowGeom() skips a hidden one.
void PrintPreviewDialog::done(int result)
{
    saveWindowGeom();
    QDialog::done(result);
}

// Brings back the size and place of an earlier preview. If geometry is not kept, or a stored side
// is zero or less, the size set in the constructor stays.
void PrintPreviewDialog::restoreWindowGeom()
{
    if (!geometryKept())
        return;
    const Options &hist = *globalref::histOptions;
    const QSize size(hist.intValue(QStringLiteral("PrintPrevXSize")),
                     hist.intValue(QStringLiteral("PrintPrevYSize")));
    if (size.width() <= 0 || size.height() <= 0)
        return;
    QRect rect(QPoint(hist.intValue(QStringLiteral("PrintPrevXPos")),
                      hist.intValue(QStringLiteral("PrintPrevYPos"))),
               size);
    // the option's default position means "never placed"
    const bool placed = rect.x() != -1000 || rect.y() != -1000;
    // The screen is picked by the center of the stored rectangle, so a dialog hanging over an edge
    // stays with the screen that showed most of it. If no screen holds that point, the primary one
    // is used.
    QScreen *screen = placed ? QGuiApplication::screenAt(rect.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // a screen that changed or went away since must not hide the dialog
        const QRect available = screen->availableGeometry();
        // The size has to be limited before the position: with a dialog larger than the screen,
        // the upper limit given to std::clamp would fall below the lower one, which it does not
        // permit.
        rect.setSize(rect.size().boundedTo(available.size()));
        // right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a dialog
        // 800 wide and stored at x = 1500 moves to 1919 + 1 - 800 = 1120.
        rect.moveTo(std::clamp(rect.x(), available.left(), available.right() + 1 - rect.width()),
                    std::clamp(rect.y(), available.top(), available.bottom() + 1 - rect.height()));
    }
    resize(rect.size());
    // Without a stored place just the size is applied, and positioning is left to the window
    // system.
    if (placed)
        move(rect.topLeft());
}

// Skipped for a hidden dialog, whose position need not be the one the user last saw. Size and
// position are taken in the terms that resize() and move() use: the size without the window frame,
// the position with it. Restoring them therefore does not shift the window.
void PrintPreviewDialog::saveWindowGeom()
{
    if (!geometryKept() || !isVisible())
        return;
    Options &hist = *globalref::histOptions;
    hist.changeValue(QStringLiteral("PrintPrevXSize"), width());
    hist.changeValue(QStringLiteral("PrintPrevYSize"), height());
    hist.changeValue(QStringLiteral("PrintPrevXPos"), pos().x());
    hist.changeValue(QStringLiteral("PrintPrevYPos"), pos().y());
}

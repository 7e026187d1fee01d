/*
 * Holds the print settings of one document and turns its nodes into positioned pages that are
 * painted on a printer or saved as a PDF. Settings pass through fileData and readData, which leave
 * out defaults and tolerate bad values. setupData gathers the output items and paginates them;
 * painting, connecting lines and the PDF outline then read the page, column and position stored
 * for each item. Positions are in dots of the current device, so a change of device, font or
 * layout calls for a new setupData before painting.
 */
#include "print/printdata.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <set>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>

#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treenode.h"
#include "model/treestructure.h"
#include "print/pdfoutline.h"

namespace {

// Lengths are in inches, while the indent factor counts line heights. fileData leaves out values
// equal to these defaults, so changing one also changes how existing documents without that
// setting are read.
constexpr double defaultMargin = 0.5;
constexpr double defaultHeaderMargin = 0.2;
constexpr double defaultColumnSpacing = 0.5;
constexpr double defaultIndentFactor = 2.0;
constexpr double maxIndentFactor = 10.0;
constexpr int maxColumns = 9;
// larger than any paper a printer takes, small enough for exact pixel math
constexpr double maxPaperInches = 200.0;
// Dots per inch for PDF output, and also the resolution assumed for measuring while no device is
// set.
constexpr int pdfResolution = 1200;

// Rounds to hundredths, so that noise from unit conversion does not make a setting look changed:
// 0.4996 becomes 0.5.
double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// The page size identifiers by value, as Qt names them.
const char *const sizeNames[] = {
    "A4",
    "B5",
    "Letter",
    "Legal",
    "Executive",
    "A0",
    "A1",
    "A2",
    "A3",
    "A5",
    "A6",
    "A7",
    "A8",
    "A9",
    "B0",
    "B1",
    "B10",
    "B2",
    "B3",
    "B4",
    "B6",
    "B7",
    "B8",
    "B9",
    "C5E",
    "Comm10E",
    "DLE",
    "Folio",
    "Ledger",
    "Tabloid",
    "Custom",
    "A10",
    "A3Extra",
    "A4Extra",
    "A4Plus",
    "A4Small",
    "A5Extra",
    "B5Extra",
    "JisB0",
    "JisB1",
    "JisB2",
    "JisB3",
    "JisB4",
    "JisB5",
    "JisB6",
    "JisB7",
    "JisB8",
    "JisB9",
    "JisB10",
    "AnsiC",
    "AnsiD",
    "AnsiE",
    "LegalExtra",
    "LetterExtra",
    "LetterPlus",
    "LetterSmall",
    "TabloidExtra",
    "ArchA",
    "ArchB",
    "ArchC",
    "ArchD",
    "ArchE",
    "Imperial7x9",
    "Imperial8x10",
    "Imperial9x11",
    "Imperial9x12",
    "Imperial10x11",
    "Imperial10x13",
    "Imperial10x14",
    "Imperial12x11",
    "Imperial15x11",
    "ExecutiveStandard",
    "Note",
    "Quarto",
    "Statement",
    "SuperA",
    "SuperB",
    "Postcard",
    "DoublePostcard",
    "Prc16K",
    "Prc32K",
    "Prc32KBig",
    "FanFoldUS",
    "FanFoldGerman",
    "FanFoldGermanLegal",
    "EnvelopeB4",
    "EnvelopeB5",
    "EnvelopeB6",
    "EnvelopeC0",
    "EnvelopeC1",
    "EnvelopeC2",
    "EnvelopeC3",
    "EnvelopeC4",
    "EnvelopeC6",
    "EnvelopeC65",
    "EnvelopeC7",
    "Envelope9",
    "Envelope11",
    "Envelope12",
    "Envelope14",
    "EnvelopeMonarch",
    "EnvelopePersonal",
    "EnvelopeChou3",
    "EnvelopeChou4",
    "EnvelopeInvite",
    "EnvelopeItalian",
    "EnvelopeKaku2",
    "EnvelopeKaku3",
    "EnvelopePrc1",
    "EnvelopePrc2",
    "EnvelopePrc3",
    "EnvelopePrc4",
    "EnvelopePrc5",
    "EnvelopePrc6",
    "EnvelopePrc7",
    "EnvelopePrc8",
    "EnvelopePrc9",
    "EnvelopePrc10",
    "EnvelopeYou4",
};
// paperSizeName uses the identifier's value as an index into the table, so the table needs an
// entry for each value in Qt's order. The check catches a wrong length, not a wrong order.
static_assert(sizeof(sizeNames) / sizeof(sizeNames[0]) == QPageSize::LastPageSize + 1,
              "one name per page size identifier");

// the other names Qt gives to some of the values
const std::pair<const char *, QPageSize::PageSizeId> sizeAliases[] = {
    {"AnsiA", QPageSize::AnsiA},           {"AnsiB", QPageSize::AnsiB},
    {"EnvelopeC5", QPageSize::EnvelopeC5}, {"EnvelopeDL", QPageSize::EnvelopeDL},
    {"Envelope10", QPageSize::Envelope10},
};
// read but never written: they name the last identifier
const std::pair<const char *, QPageSize::PageSizeId> readOnlyAliases[] = {
    {"LastPageSize", QPageSize::LastPageSize},
    {"NPageSize", QPageSize::NPageSize},
    {"NPaperSize", QPageSize::NPaperSize},
};

QPageLayout defaultLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(defaultMargin, defaultMargin, defaultMargin, defaultMargin),
                       QPageLayout::Inch);
}

// Custom sizes are kept upright; the orientation turns them.
QPageSize customSize(QSizeF inches)
{
    // A size of 11 by 8.5 is stored as 8.5 by 11. The exact match keeps a size that is merely
    // close to a standard one from being replaced by it.
    if (inches.width() > inches.height())
        inches.transpose();
    return QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

// Both limits are included. On a missing, non-numeric, infinite or out of range value the result
// is left untouched, so a caller's default survives.
bool numberIn(const JsonValue *value, double low, double high, double *result)
{
    if (!value || !value->isNumber())
        return false;
    const double number = value->toDouble();
    if (!std::isfinite(number) || number < low || number > high)
        return false;
    *result = number;
    return true;
}

// A plain core application, or none at all, gives false; fonts and text documents must then be
// left alone.
bool hasGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Pagination counts the text height alone, so the default margin around a text document would
// shift the text and add to its height.
void setZeroFrame(QTextDocument &doc)
{
    doc.setDocumentMargin(0);
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setBorder(0);
    frame.setMargin(0);
    frame.setPadding(0);
    doc.rootFrame()->setFrameFormat(frame);
}

void drawDoc(QPainter &painter, QTextDocument &doc)
{
    QAbstractTextDocumentLayout::PaintContext context;
    // The context starts with the application's palette, where a dark desktop theme would give
    // light text on white paper.
    context.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, context);
}

// One item on its way through pagination, with the nodes whose output starts
// in it (none for the rest of a split item).
struct QueuedItem
{
    OutputItem item;
    std::vector<std::pair<QString, int>> nodes;
};

// Joins gathered siblings into one item that is laid out as a whole. The list must not be empty.
// It is left unchanged, so paginate can call this again with one sibling more or one fewer.
QueuedItem combineItems(const std::vector<QueuedItem> &gathered)
{
    QueuedItem combined;
    combined.item = gathered.front().item.duplicate();
    combined.nodes = gathered.front().nodes;
    for (std::size_t i = 1; i < gathered.size(); ++i) {
        const OutputItem &item = gathered[i].item;
        // A break goes between two neighbours when either of them asks for space; the first item
        // has no neighbour before it and gets none.
        if (item.addSpace || gathered[i - 1].item.addSpace)
            combined.item.textLines.last().append(QStringLiteral("<br />"));
        combined.item.textLines.append(item.textLines);
        combined.nodes.insert(combined.nodes.end(), gathered[i].nodes.begin(),
                              gathered[i].nodes.end());
    }
    // Prefix and suffix are added after the joining, so that they enclose the whole group rather
    // than each sibling.
    combined.item.addSiblingPrefix();
    combined.item.addSiblingSuffix();
    return combined;
}

} // namespace

PrintData::PrintData(TreeStructure *structure)
    : m_structure(structure)
{
    setDefaults();
}

PrintData::~PrintData() = default;

// readData also starts from here, so a setting that is absent from the stored data returns to its
// default. defaultFont is not reset, as it comes from outside the document's settings.
void PrintData::setDefaults()
{
    drawLines = true;
    widowControl = true;
    indentFactor = defaultIndentFactor;
    pageLayout = defaultLayout();
    headerMargin = defaultHeaderMargin;
    footerMargin = defaultHeaderMargin;
    numColumns = 1;
    columnSpacing = defaultColumnSpacing;
    headerText.clear();
    footerText.clear();
    useDefaultFont = true;
    mainFont = defaultFont;
}

// Replaces the main font while the document has not chosen its own. Neither overload measures
// anything, so lineSpacing and indentSize stay as they were until adjustSpacing runs.
void PrintData::setDefaultFont(const QFont &outputFont)
{
    defaultFont = outputFont;
    if (useDefaultFont)
        mainFont = defaultFont;
}

void PrintData::setDefaultFont(const QString &outputFontText)
{
    // A text document needs the font system, so without a GUI a plain font object takes its place.
    QFont font = hasGui() ? QTextDocument().defaultFont() : QFont();
    if (!outputFontText.isEmpty())
        font.fromString(outputFontText);
    setDefaultFont(font);
}

// Writes just what differs from the defaults, so an untouched document gives an empty object. Two
// results can be compared to find out whether a stored setting changed; a margin moved from 0.5 to
// 0.503 does not show up.
JsonValue PrintData::fileData() const
{
    JsonValue data = JsonValue::object();
    if (!drawLines)
        data.setMember(QStringLiteral("printlines"), false);
    if (!widowControl)
        data.setMember(QStringLiteral("printwidowcontrol"), false);
    if (indentFactor != defaultIndentFactor)
        data.setMember(QStringLiteral("printindentfactor"), indentFactor);
    const QPageSize::PageSizeId sizeId = pageLayout.pageSize().id();
    // The size is taken as the paper lies. A landscape sheet of 5 by 8 is written as 8 by 5;
    // readData stands it upright again and then turns it by the orientation, which gives the same
    // sheet.
    if (sizeId == QPageSize::Custom) {
        const QSizeF size = roundedPaperSize();
        data.setMember(QStringLiteral("printpaperwidth"), size.width());
        data.setMember(QStringLiteral("printpaperheight"), size.height());
    } else if (sizeId != QPageSize::Letter) {
        data.setMember(QStringLiteral("printpapersize"), paperSizeName(sizeId));
    }
    if (pageLayout.orientation() == QPageLayout::Landscape)
        data.setMember(QStringLiteral("printportrait"), false);
    const std::array<double, 4> margins = roundedMargins();
    // One margin that differs is enough to write all four, in the order left, top, right, bottom.
    // readData accepts no other count.
    if (std::any_of(margins.begin(), margins.end(),
                    [](double margin) { return margin != defaultMargin; })) {
        JsonValue list = JsonValue::array();
        for (double margin : margins)
            list.append(margin);
        data.setMember(QStringLiteral("printmargins"), std::move(list));
    }
    if (headerMargin != defaultHeaderMargin)
        data.setMember(QStringLiteral("printheadermargin"), headerMargin);
    if (footerMargin != defaultHeaderMargin)
        data.setMember(QStringLiteral("printfootermargin"), footerMargin);
    if (numColumns > 1)
        data.setMember(QStringLiteral("printnumcolumns"), numColumns);
    if (columnSpacing != defaultColumnSpacing)
        data.setMember(QStringLiteral("printcolumnspace"), columnSpacing);
    if (!headerText.isEmpty())
        data.setMember(QStringLiteral("printheadertext"), headerText);
    if (!footerText.isEmpty())
        data.setMember(QStringLiteral("printfootertext"), footerText);
    // The flag decides, not a comparison of fonts: a font chosen for the document is written even
    // if it equals the default today.
    if (!useDefaultFont)
        data.setMember(QStringLiteral("printfont"), mainFont.toString());
    return data;
}

// Replaces the settings as a whole, so nothing from an earlier state remains; undo relies on this.
// Members of the wrong type are passed over. The order matters: paper size, orientation, margins
// and columns are each checked against the ones read before.
void PrintData::readData(const JsonValue &data)
{
    setDefaults();
    // Takes real booleans alone; a number such as 0 or a text such as "false" leaves the default
    // in place.
    const auto boolMember = [&](const char *key, bool &target) {
        const JsonValue *value = data.member(QLatin1String(key));
        if (value && value->isBool())
            target = value->toBool();
    };
    const auto textMember = [&](const char *key, QString &target) {
        const JsonValue *value = data.member(QLatin1String(key));
        if (value && value->isString())
            target = value->toString();
    };
    if (!data.isObject()) {
        // Even without usable data the main font may just have gone back to the default, so it is
        // measured again.
        adjustSpacing();
        return;
    }
    boolMember("printlines", drawLines);
    boolMember("printwidowcontrol", widowControl);
    // A finite value out of range is pulled to the nearest limit: 25 becomes 10 and -1 becomes 0.
    if (const JsonValue *value = data.member(QStringLiteral("printindentfactor"));
        value && value->isNumber() && std::isfinite(value->toDouble()))
        indentFactor = std::clamp(value->toDouble(), 0.0, maxIndentFactor);

    const JsonValue *sizeName = data.member(QStringLiteral("printpapersize"));
    bool found = false;
    const QPageSize::PageSizeId sizeId = sizeName && sizeName->isString()
                                             ? paperSizeId(sizeName->toString(), &found)
                                             : QPageSize::Letter;
    // found stays false when the name is missing or unknown, which leaves Letter from the
    // defaults. The name for a custom size says nothing about its measures, so it is passed over
    // as well.
    if (found && sizeId != QPageSize::Custom)
        pageLayout.setPageSize(QPageSize(sizeId));
    double width = 0.0;
    double height = 0.0;
    // Both numbers must be valid, and together they take precedence over a named size. The lower
    // limit keeps the paper from having no width or height.
    if (numberIn(data.member(QStringLiteral("printpaperwidth")), 0.01, maxPaperInches, &width)
        && numberIn(data.member(QStringLiteral("printpaperheight")), 0.01, maxPaperInches, &height))
        pageLayout.setPageSize(customSize(QSizeF(width, height)));
    if (const JsonValue *portrait = data.member(QStringLiteral("printportrait"));
        portrait && portrait->isBool() && !portrait->toBool())
        pageLayout.setOrientation(QPageLayout::Landscape);

    // margins that leave no room on the paper fall back to the defaults,
    // and those to none on a paper too small for them
    const QSizeF paper = pageLayout.fullRect(QPageLayout::Inch).size();
    // The comparison is strict: left 4 and right 4.5 on paper 8.5 inches wide would leave nothing
    // to print on and are refused. The paper is measured after the orientation is set, so width
    // and height are those of the turned sheet.
    const auto fits = [&](const QMarginsF &margins) {
        return margins.left() + margins.right() < paper.width()
               && margins.top() + margins.bottom() < paper.height();
    };
    QMarginsF margins(defaultMargin, defaultMargin, defaultMargin, defaultMargin);
    if (const JsonValue *list = data.member(QStringLiteral("printmargins"));
        list && list->isArray() && list->elements().size() == 4) {
        double values[4];
        bool valid = true;
        for (int i = 0; i < 4; ++i)
            valid = valid
                    && numberIn(&list->elements()[std::size_t(i)], 0.0, maxPaperInches, &values[i]);
        const QMarginsF stored(values[0], values[1], values[2], values[3]);
        if (valid && fits(stored))
            margins = stored;
    }
    if (!fits(margins))
        margins = QMarginsF();
    // setMargins refuses values below the layout's minimum margins, so the minimums are cleared
    // first.
    pageLayout.setMinimumMargins(QMarginsF());
    pageLayout.setMargins(margins);

    double number = 0.0;
    if (numberIn(data.member(QStringLiteral("printheadermargin")), 0.0, paper.height(), &number))
        headerMargin = number;
    if (numberIn(data.member(QStringLiteral("printfootermargin")), 0.0, paper.height(), &number))
        footerMargin = number;
    // Clamped while still a double, because a huge number would overflow the conversion to int.
    // The fraction is then cut, so 2.7 gives 2 columns.
    if (const JsonValue *value = data.member(QStringLiteral("printnumcolumns"));
        value && value->isNumber() && std::isfinite(value->toDouble()))
        numColumns = int(std::clamp(value->toDouble(), 1.0, double(maxColumns)));
    // Greater than zero, since the margins were made to fit. With 0.9 inches and three columns the
    // default gaps of 0.5 would take 1.0, so the gap becomes the smaller of 0.5 and 0.9 / 6, that
    // is 0.15, and 0.6 inches remain for the text.
    const double printableWidth = paper.width() - margins.left() - margins.right();
    if (numberIn(data.member(QStringLiteral("printcolumnspace")), 0.0, maxPaperInches, &number))
        columnSpacing = number;
    // every column keeps some width
    if (numColumns > 1 && columnSpacing * (numColumns - 1) >= printableWidth)
        columnSpacing = std::min(defaultColumnSpacing, printableWidth / (2.0 * numColumns));
    textMember("printheadertext", headerText);
    textMember("printfootertext", footerText);
    if (const JsonValue *font = data.member(QStringLiteral("printfont"));
        font && font->isString()) {
        // The string is parsed into a copy, so text that is not a font description leaves the
        // document on the default font.
        QFont chosen = defaultFont;
        if (chosen.fromString(font->toString())) {
            useDefaultFont = false;
            mainFont = chosen;
        }
    }
    adjustSpacing();
}

JsonValue PrintData::settingsObject(const std::vector<std::pair<QString, JsonValue>> &settings)
{
    JsonValue data = JsonValue::object();
    for (const auto &[key, value] : settings)
        data.setMember(key, value);
    return data;
}

std::vector<std::pair<QString, JsonValue>> PrintData::settingsList(const JsonValue &data)
{
    return data.isObject() ? data.members() : std::vector<std::pair<QString, JsonValue>>();
}

// Sends the settings through a temporary object to bring them into the form fileData writes.
// Unknown keys and values equal to a default drop out, and bad values are dropped or pulled into
// range. No tree structure is needed for this.
std::vector<std::pair<QString, JsonValue>>
PrintData::normalizedSettings(const std::vector<std::pair<QString, JsonValue>> &settings)
{
    PrintData data;
    data.readData(settingsObject(settings));
    return settingsList(data.fileData());
}

// Finds the layout nearest to the wanted one that the device accepts. The device is changed on the
// way and ends up with the returned layout, in inches. Size comes first, then margins, and
// orientation last, so size and margins are tried in portrait.
QPageLayout PrintData::fitLayout(const QPageLayout &wanted,
                                 QPagedPaintDevice &device,
                                 bool *sizeIssue,
                                 bool *marginIssue)
{
    *sizeIssue = false;
    *marginIssue = false;
    // Kept so that a refused paper size can fall back to the device's own.
    const QPageSize defaultSize = device.pageLayout().pageSize();
    device.setPageOrientation(QPageLayout::Portrait);
    if (!device.setPageSize(wanted.pageSize())) {
        *sizeIssue = true;
        device.setPageSize(defaultSize);
    }
    const QMarginsF wantedMargins = wanted.margins(QPageLayout::Inch);
    if (!device.setPageMargins(wantedMargins, QPageLayout::Inch)) {
        *marginIssue = true;
        const QSizeF paper = device.pageLayout().fullRect(QPageLayout::Inch).size();
        // Uniform margins of half the shorter side or more would leave no room. For Letter the
        // limit is 4.25, so the last one tried is 4.2.
        const double limit = std::min(paper.width(), paper.height()) / 2.0;
        QMarginsF result;
        bool uniformFound = false;
        for (int tenths = 1; tenths / 10.0 < limit; ++tenths) {
            const double margin = tenths / 10.0;
            if (device.setPageMargins(QMarginsF(margin, margin, margin, margin),
                                      QPageLayout::Inch)) {
                // The smallest uniform margin the device takes becomes the lower bound for each
                // side. If 0.1 is refused and 0.2 accepted, wanted margins of 0.05 and 1.0 become
                // 0.2 and 1.0.
                result = QMarginsF(std::max(round2(wantedMargins.left()), margin),
                                   std::max(round2(wantedMargins.top()), margin),
                                   std::max(round2(wantedMargins.right()), margin),
                                   std::max(round2(wantedMargins.bottom()), margin));
                // a wanted margin the device refuses is no better when larger
                if (!device.setPageMargins(result, QPageLayout::Inch))
                    result = QMarginsF(margin, margin, margin, margin);
                uniformFound = true;
                break;
            }
        }
        if (!uniformFound) {
            QPageLayout layout = device.pageLayout();
            // minimumMargins answers in the layout's own units, so these are switched to inches
            // before it is asked.
            layout.setUnits(QPageLayout::Inch);
            result = layout.minimumMargins();
        }
        device.setPageMargins(result, QPageLayout::Inch);
    }
    device.setPageOrientation(wanted.orientation());
    QPageLayout adjusted = device.pageLayout();
    adjusted.setUnits(QPageLayout::Inch);
    return adjusted;
}

std::array<double, 4> PrintData::roundedMargins() const
{
    const QMarginsF margins = pageLayout.margins(QPageLayout::Inch);
    return {round2(margins.left()), round2(margins.top()), round2(margins.right()),
            round2(margins.bottom())};
}

QSizeF PrintData::roundedPaperSize() const
{
    const QSizeF size = pageLayout.fullRect(QPageLayout::Inch).size();
    return QSizeF(round2(size.width()), round2(size.height()));
}

QString PrintData::paperSizeName(QPageSize::PageSizeId sizeId)
{
    // The range is checked before the value is used as an index.
    if (sizeId < 0 || sizeId > QPageSize::LastPageSize || sizeId == QPageSize::Custom)
        return QStringLiteral("Custom");
    QStringList names{QLatin1String(sizeNames[sizeId])};
    for (const auto &[name, id] : sizeAliases) {
        if (id == sizeId)
            names.append(QLatin1String(name));
    }
    // Some identifiers have several names. The one that opens Qt's display name is preferred;
    // otherwise the table's name is used. C5E is also EnvelopeC5, and a display name that begins
    // with the single word Envelope matches neither, so C5E is written.
    const QString firstWord = QPageSize::name(sizeId).section(QLatin1Char(' '), 0, 0);
    return names.contains(firstWord) ? firstWord : names.first();
}

// Understands each name that paperSizeName can give, plus a few that are read but not written.
// Case matters. An unknown name returns Custom, which is also a valid result, so a caller who must
// tell them apart has to look at found.
QPageSize::PageSizeId PrintData::paperSizeId(const QString &name, bool *found)
{
    if (found)
        *found = true;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        if (name == QLatin1String(sizeNames[id]))
            return QPageSize::PageSizeId(id);
    }
    for (const auto &[alias, id] : sizeAliases) {
        if (name == QLatin1String(alias))
            return id;
    }
    for (const auto &[alias, id] : readOnlyAliases) {
        if (name == QLatin1String(alias))
            return id;
    }
    if (found)
        *found = false;
    return QPageSize::Custom;
}

// The device is not owned and must live for as long as it is set here. Nothing is measured again,
// so callers follow up with adjustSpacing.
void PrintData::setDevice(QPagedPaintDevice *device)
{
    m_device = device;
}

int PrintData::resolutionX() const
{
    return m_device ? m_device->logicalDpiX() : pdfResolution;
}

int PrintData::resolutionY() const
{
    return m_device ? m_device->logicalDpiY() : pdfResolution;
}

void PrintData::adjustSpacing()
{
    // measuring needs the font system, which a plain batch conversion lacks
    if (!hasGui())
        return;
    if (m_device) {
        lineSpacing = QFontMetrics(mainFont, m_device).lineSpacing();
    } else {
        QImage image(1, 1, QImage::Format_Mono);
        // Without a device, a one pixel image set to the PDF resolution serves for measuring,
        // because the font metrics would otherwise use the screen's. 1200 dots per inch divided by
        // 0.0254 gives 47244 dots per metre.
        const int dotsPerMeter = int(std::lround(pdfResolution / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        lineSpacing = QFontMetrics(mainFont, &image).lineSpacing();
    }
    // A factor of 2.0 and a line spacing of 200 dots indent each level by 400 dots; fractions are
    // cut.
    indentSize = int(indentFactor * lineSpacing);
}

// Gives the area inside the margins in device dots. Letter with margins of 0.5 inches at 1200 dots
// per inch starts at 600, 600 and is 9000 wide and 12000 high.
QRect PrintData::printableRect() const
{
    const QRectF inches = pageLayout.paintRect(QPageLayout::Inch);
    return QRect(int(inches.left() * resolutionX()), int(inches.top() * resolutionY()),
                 int(inches.width() * resolutionX()), int(inches.height() * resolutionY()));
}

int PrintData::columnWidth() const
{
    const int spacing = int(columnSpacing * resolutionX());
    // With 9000 dots, two columns and a gap of 600, each column gets 4200. The lower limit of 1
    // keeps the layout width positive when gaps take up everything.
    return std::max(1, (printableRect().width() - spacing * (numColumns - 1)) / numColumns);
}

void PrintData::setupData()
{
    // the device may have changed since the last measuring
    adjustSpacing();
    std::vector<TreeSpot *> spots;
    // An empty selection, or no callback to ask for one, falls back to the whole tree.
    if (printWhat != PrintScope::EntireTree && selectedSpots)
        spots = selectedSpots();
    if (spots.empty() && m_structure)
        spots = m_structure->rootSpots();
    // Built anew on each call, because paginate takes the items apart and may return them joined
    // or cut.
    outputGroup = OutputGroup(spots, includeRoot || printWhat == PrintScope::SelectNode,
                              printWhat != PrintScope::SelectNode, openOnly, isExpanded);
    paginate();
}

// Sibling groups are laid out whole as far as they fit; nodes too tall for a
// page are cut; a parent left alone at the foot of a column moves on with
// its first child.
void PrintData::paginate()
{
    // Runs before anything is measured: the check may let the user change the page layout, from
    // which the height and width below are taken.
    if (layoutCheck)
        layoutCheck();
    else if (m_device)
        m_device->setPageLayout(pageLayout);
    const int available = printableRect().height();
    const int width = columnWidth();

    std::deque<QueuedItem> queue;
    for (OutputItem &item : outputGroup.items) {
        // Each node is noted on the item where its output starts. The rest of a cut item is queued
        // without nodes, so a node gets one outline entry however many pages it fills.
        QueuedItem queued{std::move(item), {}};
        if (!queued.item.uId.isEmpty())
            queued.nodes.emplace_back(queued.item.uId, queued.item.level);
        queue.push_back(std::move(queued));
    }
    outputGroup.items.clear();
    std::vector<QueuedItem> placed;
    int pageNum = 1;
    int columnNum = 0;
    // The next free height in the current column, in device dots from its top.
    int position = 0;
    // Set once an item is cut in this column and cleared with the next column, so the remainder
    // waits there before it can be cut again.
    bool itemSplit = false;

    while (!queue.empty()) {
        // Each pass takes the front item and either places it or starts a new column and puts it
        // back in the queue.
        QueuedItem current = std::move(queue.front());
        queue.pop_front();
        const int itemWidth = std::max(1, width - current.item.level * indentSize);
        // An extra line separates two items when either asks for space, but not at the top of a
        // column.
        if (position != 0
            && ((!placed.empty() && placed.back().item.addSpace) || current.item.addSpace))
            position += lineSpacing;
        std::optional<QueuedItem> item;
        bool laidOut = false;
        if (!current.item.siblingPrefix.isEmpty()) {
            laidOut = true;
            std::vector<QueuedItem> gathered;
            gathered.push_back(std::move(current));
            // Adds siblings one at a time until the joined group no longer fits. With 1000 dots
            // available, position 400 and siblings of 200 each, three end exactly at 1000; the
            // fourth would reach 1200 and goes back to the queue.
            for (;;) {
                QueuedItem combined = combineItems(gathered);
                combined.item.setDocHeight(m_device, itemWidth, mainFont, true);
                if (position + combined.item.height > available) {
                    if (gathered.size() == 1 && position == 0) {
                        // alone, so that its rest gathers with the siblings after it
                        item = std::move(gathered.front());
                        laidOut = false;
                        break;
                    }
                    // If this was the sole sibling, the list is now empty and no item is set. The
                    // code below then starts a new column, where the sibling is tried again at
                    // position 0.
                    queue.push_front(std::move(gathered.back()));
                    gathered.pop_back();
                    if (!gathered.empty()) {
                        item = combineItems(gathered);
                        item->item.setDocHeight(m_device, itemWidth, mainFont, true);
                    }
                    break;
                }
                // Another level or prefix ends the group, as does the end of the queue.
                if (!queue.empty() && queue.front().item.level == gathered.front().item.level
                    && queue.front().item.equalPrefix(gathered.front().item)) {
                    gathered.push_back(std::move(queue.front()));
                    queue.pop_front();
                    continue;
                }
                item = std::move(combined);
                break;
            }
        } else {
            item = std::move(current);
        }

        if (item) {
            // Plain items and a single sibling too tall for the page have not been measured yet.
            if (!laidOut)
                item->item.setDocHeight(m_device, itemWidth, mainFont, true);
            // Cuts just what is taller than a full column; anything shorter can move on whole.
            // With 1000 available, position 300 and a height of 2500, the first part is asked to
            // fill 700. The rest goes to the front of the queue and is cut again, if still too
            // tall, at the top of the next column.
            if (item->item.height > available && !itemSplit) {
                auto [first, rest] = item->item.splitDocHeight(available - position, available,
                                                               m_device, itemWidth, mainFont);
                item->item = std::move(first);
                if (rest) {
                    queue.push_front(QueuedItem{std::move(*rest), {}});
                    itemSplit = true;
                }
            }
        }

        // At the top of a column an item is placed even if it is too tall, since a further column
        // would offer no more room and the loop would not end.
        if (item && (position + item->item.height <= available || position == 0)) {
            item->item.pageNum = pageNum;
            item->item.columnNum = columnNum;
            item->item.pagePos = position;
            position += item->item.height;
            // laid out again when painted: holding every page's layout costs
            // far more memory than laying it out twice costs time
            item->item.doc.reset();
            placed.push_back(std::move(*item));
            continue;
        }

        // The column being left is remembered for the search for stranded parents below.
        const int leftPage = pageNum;
        const int leftColumn = columnNum;
        if (++columnNum >= numColumns) {
            columnNum = 0;
            ++pageNum;
        }
        position = 0;
        itemSplit = false;
        // The sibling that did not fit is already back in the queue.
        if (!item)
            continue;
        // Read before the item is moved away into the queue.
        const bool plainItem = item->item.siblingPrefix.isEmpty();
        const int itemLevel = item->item.level;
        queue.push_front(std::move(*item));
        if (!widowControl || !plainItem)
            continue;
        // the ancestors just above the item at the foot of the column it leaves
        int searchLevel = itemLevel;
        std::size_t start = placed.size();
        int groupHeight = 0;
        while (start > 0) {
            // Walks back while each placed item is plain, lies in the column just left and is
            // exactly one level above the one after it. Before an item of level 3, placed items of
            // levels 1 and 2 both qualify; a sibling of level 3 ends the search at once, as its
            // parent is then not alone.
            const OutputItem &last = placed[start - 1].item;
            if (!last.siblingPrefix.isEmpty() || last.level != searchLevel - 1
                || last.pageNum != leftPage || last.columnNum != leftColumn)
                break;
            groupHeight += last.height;
            --searchLevel;
            --start;
        }
        // a group that already starts its column would only move on forever
        if (start < placed.size() && start > 0 && groupHeight < available / 5
            && placed[start].item.pagePos != 0) {
            // Pushed from last to first, so they come out of the queue in their old order and
            // ahead of the item. Their page, column and position are set again when they are
            // placed.
            for (std::size_t i = placed.size(); i > start; --i)
                queue.push_front(std::move(placed[i - 1]));
            placed.resize(start);
        }
    }

    // Built after the loop, because parents can still move to another column until then.
    outline.clear();
    outputGroup.items.reserve(placed.size());
    for (QueuedItem &queued : placed) {
        for (const auto &[uId, level] : queued.nodes) {
            // The nodes of a joined sibling group share the position of the group's top. A node
            // that can't be found gets an empty title.
            const TreeNode *node = m_structure ? m_structure->nodeDict.value(uId) : nullptr;
            outline.push_back(PrintOutlineEntry{node ? node->title() : QString(), level,
                                                queued.item.pageNum, queued.item.pagePos,
                                                queued.item.columnNum});
        }
        outputGroup.items.push_back(std::move(queued.item));
    }
    // Comes after the items have their final places in the vector, because addPrintLines follows
    // pointers from item to item.
    outputGroup.loadFamilyRefs();
}

// Items are in page order, so the last one has the highest page. No items still count as one page,
// which is painted without nodes.
int PrintData::numPages() const
{
    return outputGroup.items.empty() ? 1 : outputGroup.items.back().pageNum;
}

// Needs a finished setupData. A last page of 0 means through to the end. With 5 pages, a range of
// 0 to 9 becomes 1 to 5, and 4 to 2 becomes just page 4.
bool PrintData::paintData(QPagedPaintDevice *device, int firstPage, int lastPage)
{
    const int pages = numPages();
    firstPage = std::clamp(firstPage, 1, pages);
    lastPage = lastPage <= 0 ? pages : std::clamp(lastPage, firstPage, pages);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    for (int pageNum = firstPage; pageNum <= lastPage; ++pageNum) {
        // A new page is begun before each page but the first, so no blank one follows the last.
        if (pageNum > firstPage)
            device->newPage();
        paintPage(painter, pageNum, pages);
    }
    painter.end();
    return true;
}

void PrintData::paintPage(QPainter &painter, int pageNum, int numPages)
{
    const QRect printable = printableRect();
    const QMarginsF margins = pageLayout.margins(QPageLayout::Inch);
    painter.setPen(Qt::black);
    if (std::unique_ptr<QTextDocument> header = headerFooterDoc(true, pageNum, numPages)) {
        header->setTextWidth(printable.width());
        painter.save();
        // The origin is the corner of the area inside the margins, so the header lies above it: a
        // header margin of 0.2 with a top margin of 0.5 gives -360 at 1200 dots per inch.
        painter.translate(0, int((headerMargin - margins.top()) * resolutionY()));
        drawDoc(painter, *header);
        painter.restore();
    }
    const int spacing = int(columnSpacing * resolutionX());
    // Kept as a double so that cut fractions do not add up over several columns. With 9000 dots,
    // two columns and a gap of 600 the step is 4800.
    const double columnStep
        = double(printable.width() - spacing * (numColumns - 1)) / numColumns + spacing;
    for (int column = 0; column < numColumns; ++column) {
        painter.save();
        painter.translate(column * columnStep, 0);
        paintColumn(painter, pageNum, column);
        painter.restore();
    }
    if (std::unique_ptr<QTextDocument> footer = headerFooterDoc(false, pageNum, numPages)) {
        footer->setTextWidth(printable.width());
        painter.save();
        // Places a footer one line high so that it ends at the footer margin above the paper's
        // lower edge. With 12000 printable dots, margins of 0.5 and 0.2 and a line of 200 it
        // starts at 12160.
        painter.translate(0, printable.height()
                                 + int((margins.bottom() - footerMargin) * resolutionY())
                                 - lineSpacing);
        drawDoc(painter, *footer);
        painter.restore();
    }
}

namespace {

// the items of one page and column, found by binary search on the page
std::vector<OutputItem *> columnItems(std::vector<OutputItem> &items, int pageNum, int columnNum)
{
    // The search needs items sorted by page, which holds because paginate places them in order and
    // does not go back to an earlier page.
    const auto first
        = std::lower_bound(items.begin(), items.end(), pageNum,
                           [](const OutputItem &item, int page) { return item.pageNum < page; });
    std::vector<OutputItem *> result;
    for (auto it = first; it != items.end() && it->pageNum == pageNum; ++it) {
        if (it->columnNum == columnNum)
            result.push_back(&*it);
    }
    return result;
}

} // namespace

void PrintData::paintColumn(QPainter &painter, int pageNum, int columnNum)
{
    const int width = columnWidth();
    for (OutputItem *item : columnItems(outputGroup.items, pageNum, columnNum)) {
        const int height = item->height;
        // The layout dropped by paginate is made again, with the same width, font and device;
        // another width would break lines elsewhere and make items overlap.
        item->setDocHeight(m_device, std::max(1, width - item->level * indentSize), mainFont, true);
        item->height = height; // as paginated, for the connecting lines
        painter.save();
        painter.translate(item->level * indentSize, item->pagePos);
        drawDoc(painter, *item->doc);
        painter.restore();
        item->doc.reset();
    }
    if (drawLines)
        addPrintLines(painter, pageNum, columnNum);
}

// Draws a short line to each item and, for each ancestor, a vertical line down to its last child.
// With an indent of 400 and a line spacing of 200, an item of level 2 has its short line from 600
// to 750, and its parent's vertical line stands at 600, so the two meet.
void PrintData::addPrintLines(QPainter &painter, int pageNum, int columnNum)
{
    const int half = indentSize / 2;
    const int lineMiddle = lineSpacing / 2;
    const int available = printableRect().height();
    const auto inColumn = [&](const OutputItem *item) {
        return item && item->pageNum == pageNum && item->columnNum == columnNum;
    };
    std::set<const OutputItem *> handled;
    for (const OutputItem *item : columnItems(outputGroup.items, pageNum, columnNum)) {
        if (item->level <= 0)
            continue;
        const int y = item->pagePos + lineMiddle;
        painter.drawLine(item->level * indentSize - half, y,
                         item->level * indentSize - lineSpacing / 4, y);
        // Climbs until it meets an ancestor already handled in this column, whose own ancestors
        // were handled at that time too. This draws each vertical line once.
        for (const OutputItem *parent = item->parentItem; parent && handled.insert(parent).second;
             parent = parent->parentItem) {
            const OutputItem *lastChild = parent->lastChildItem;
            if (!lastChild)
                continue;
            // A last child in an earlier column means that the line ended there and nothing is due
            // here.
            const bool laterColumn
                = lastChild->pageNum > pageNum
                  || (lastChild->pageNum == pageNum && lastChild->columnNum >= columnNum);
            if (!laterColumn)
                continue;
            // A line that crosses columns is drawn in pieces: from the column's top if the parent
            // is elsewhere, and to its foot if the last child comes later.
            const int top = inColumn(parent) ? parent->pagePos + parent->height : 0;
            const int bottom = inColumn(lastChild) ? lastChild->pagePos + lineMiddle : available;
            const int x = (parent->level + 1) * indentSize - half;
            painter.drawLine(x, top, x, bottom);
        }
    }
}

// Splits at slashes. A backslash escapes a slash or another backslash and is plain text before
// anything else, so "a\/b/c" gives "a/b" and "c". An empty text gives one empty part.
QStringList PrintData::splitHeaderFooter(const QString &text)
{
    QStringList parts{QString()};
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\\') && i + 1 < text.size()
            && (text.at(i + 1) == QLatin1Char('/') || text.at(i + 1) == QLatin1Char('\\'))) {
            parts.last().append(text.at(++i));
        } else if (ch == QLatin1Char('/')) {
            parts.append(QString());
        } else {
            parts.last().append(ch);
        }
    }
    return parts;
}

// The reverse of splitHeaderFooter, apart from empty parts at the end.
QString PrintData::joinHeaderFooter(const QStringList &parts)
{
    QStringList escaped;
    for (const QString &part : parts) {
        QString text;
        for (int i = 0; i < part.size(); ++i) {
            const QChar ch = part.at(i);
            if (ch == QLatin1Char('/')) {
                text += QLatin1String("\\/");
            } else if (ch == QLatin1Char('\\')
                       && (i + 1 == part.size() || part.at(i + 1) == QLatin1Char('/')
                           || part.at(i + 1) == QLatin1Char('\\'))) {
                // only where it would be read as an escape
                text += QLatin1String("\\\\");
            } else {
                text += ch;
            }
        }
        escaped.append(text);
    }
    // Empty parts at the end are dropped, while those in front keep the others in place: "left"
    // followed by two empty parts gives "left", and "mid" between two empty parts gives "/mid".
    while (escaped.size() > 1 && escaped.last().isEmpty())
        escaped.removeLast();
    return escaped.join(QLatin1Char('/'));
}

QString PrintData::formatHeaderFooter(bool header, int pageNum, int numPages) const
{
    // At most three parts are used, for left, centre and right. The result is empty when all of
    // them are, or when there is no file info node to format.
    QStringList parts = splitHeaderFooter(header ? headerText : footerText).mid(0, 3);
    if (std::all_of(parts.begin(), parts.end(), [](const QString &part) { return part.isEmpty(); })
        || !m_structure || !m_structure->fileInfoNode)
        return QString();
    FileInfoFormat *format = m_structure->treeFormats->fileInfoFormat();
    TreeNode *node = m_structure->fileInfoNode;
    format->updateFileInfo(filePath ? filePath() : QString(), node);
    // The page fields are put into the node's data so that the header and footer can refer to them
    // like other fields; each page overwrites the values of the one before.
    node->data.insert(QStringLiteral("Page_Number"), QString::number(pageNum));
    node->data.insert(QStringLiteral("Number_of_Pages"), QString::number(numPages));
    // The format belongs to the document, so its own output lines are saved, exchanged for the
    // header parts during one formatting, and put back.
    const QStringList savedLines = format->getOutputLines();
    format->changeOutputLines(parts, true);
    const QStringList texts = format->formatOutput(*node, false, true);
    format->changeOutputLines(savedLines, true);

    static const char *const aligns[] = {"left", "center", "right"};
    QStringList lines{QStringLiteral("<table width=\"100%\"><tr>")};
    bool any = false;
    for (int i = 0; i < texts.size() && i < 3; ++i) {
        // An empty part makes no cell, but the others keep the alignment that belongs to their
        // index.
        if (texts.at(i).isEmpty())
            continue;
        any = true;
        lines.append(
            QStringLiteral("<td align=\"%1\">%2</td>").arg(QLatin1String(aligns[i]), texts.at(i)));
    }
    if (!any)
        return QString();
    lines.append(QStringLiteral("</tr></table>"));
    return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<QTextDocument>
PrintData::headerFooterDoc(bool header, int pageNum, int numPages) const
{
    const QString html = formatHeaderFooter(header, pageNum, numPages);
    // Null tells paintPage that there is nothing to draw.
    if (html.isEmpty())
        return nullptr;
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(mainFont);
    // Set before the text is laid out, so that sizes are computed in the dots of the device it is
    // painted on.
    if (m_device)
        doc->documentLayout()->setPaintDevice(m_device);
    doc->setHtml(html);
    setZeroFrame(*doc);
    return doc;
}

// Paints into memory first, adds the outline to the finished bytes and then saves them. The items
// stay paginated for the PDF afterwards, so printing to the printer needs a new setupData.
bool PrintData::writePdf(const QString &path, QString *error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        // The writer lives in its own block, so it is finished and gone before the buffer is read.
        QPdfWriter writer(&buffer);
        writer.setResolution(pdfResolution);
        writer.setCreator(QStringLiteral("Quarrix"));
        const QString docPath = filePath ? filePath() : QString();
        if (!docPath.isEmpty())
            writer.setTitle(QFileInfo(docPath).completeBaseName());
        QPagedPaintDevice *oldDevice = m_device;
        // a PDF takes any layout; the printer's check is not asked
        std::function<void()> oldCheck = std::move(layoutCheck);
        // A std::function that has been moved from may hold anything, so it is emptied explicitly.
        // With no check, paginate sets the page layout on the writer directly.
        layoutCheck = nullptr;
        setDevice(&writer);
        adjustSpacing();
        setupData();
        painted = paintData(&writer);
        layoutCheck = std::move(oldCheck);
        // The old device returns before the writer is destroyed, which would leave a dangling
        // pointer. The fonts are then measured for that device again.
        setDevice(oldDevice);
        adjustSpacing();
    }
    if (!painted) {
        *error = tr("could not start painting the PDF");
        return false;
    }
    QByteArray pdf = buffer.buffer();
    buffer.close();
    std::vector<PdfOutlineItem> items;
    items.reserve(outline.size());
    const QRectF paper = pageLayout.fullRectPoints();
    const QRectF paint = pageLayout.paintRectPoints();
    for (const PrintOutlineEntry &entry : outline) {
        // Turns dots into points and counts from the paper's lower edge, as PDF does. A position
        // of 2400 is 144 points; with a top margin of 36 on a page 792 high, the entry points to
        // 612.
        const double top = paint.top() + entry.pagePos * 72.0 / pdfResolution;
        items.push_back(
            PdfOutlineItem{entry.title, entry.level, entry.page - 1, paper.height() - top});
    }
    // Without entries the PDF is saved as painted. On failure addPdfOutline has filled in the
    // reason and no file is touched.
    if (!items.empty() && !addPdfOutline(pdf, items, error))
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a file already at
    // the path survives a failed or short write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

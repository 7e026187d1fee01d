#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFont>
#include <QMetaType>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include "formats/outputgroup.h"
#include "model/jsonvalue.h"

class QPagedPaintDevice;
class QPainter;
class QTextDocument;
class TreeSpot;
class TreeStructure;

Q_DECLARE_METATYPE(JsonValue)

// A printed node's place for the PDF outline: where its output starts.
struct PrintOutlineEntry
{
    QString title;
    int level = 0;
    int page = 1;
    int pagePos = 0; // device pixels below the top of the printable area
    int column = 0;
};

// The print settings of one document and all printing work for it: the
// output items of the chosen nodes broken into pages and columns, painted
// with indents, connecting lines, a header and a footer. Works on any paged
// device, so the command line writes PDF files without a window system.
class PrintData
{
    Q_DECLARE_TR_FUNCTIONS(printdata)

public:
    enum class PrintScope { EntireTree, SelectBranches, SelectNode };

    explicit PrintData(TreeStructure *structure = nullptr);
    ~PrintData();
    PrintData(const PrintData &) = delete;
    PrintData &operator=(const PrintData &) = delete;

    // What the document's control tells about its state; each may stay empty.
    std::function<std::vector<TreeSpot *>()> selectedSpots;
    std::function<bool(const TreeSpot *)> isExpanded;
    std::function<QString()> filePath;
    // Called at the start of each pagination to fit the layout to the device
    // (the printer check with its question); without one the layout is
    // simply applied.
    std::function<void()> layoutCheck;

    // stored settings
    bool drawLines = true;
    bool widowControl = true;
    double indentFactor = 2.0;
    QPageLayout pageLayout; // inches
    double headerMargin = 0.2;
    double footerMargin = 0.2;
    int numColumns = 1;
    double columnSpacing = 0.5;
    QString headerText;
    QString footerText;
    bool useDefaultFont = true;
    QFont mainFont;
    QFont defaultFont;

    // settings of this run only
    PrintScope printWhat = PrintScope::EntireTree;
    bool includeRoot = true;
    bool openOnly = false;

    int lineSpacing = 0;
    int indentSize = 0;
    // the items of the last pagination, in order
    OutputGroup outputGroup;
    std::vector<PrintOutlineEntry> outline;

    void setDefaults();
    // The output font of the options (empty: the rich text default); the
    // print font follows it while the default font is used.
    void setDefaultFont(const QFont &outputFont);
    void setDefaultFont(const QString &outputFontText);
    // the non-default settings as the document's properties store them
    JsonValue fileData() const;
    // Defaults, then what the map says; values out of range fall back to
    // their defaults or are clamped into range.
    void readData(const JsonValue &data);
    // the settings as the document's properties list them, and back
    static JsonValue settingsObject(const std::vector<std::pair<QString, JsonValue>> &settings);
    static std::vector<std::pair<QString, JsonValue>> settingsList(const JsonValue &data);
    // what readData and fileData make of stored settings
    static std::vector<std::pair<QString, JsonValue>>
    normalizedSettings(const std::vector<std::pair<QString, JsonValue>> &settings);
    // The wanted layout as far as the device takes it: the page size, else
    // its default size; the margins, else the smallest uniform margin it
    // takes (its own minimum when none up to half the paper is taken).
    static QPageLayout fitLayout(const QPageLayout &wanted,
                                 QPagedPaintDevice &device,
                                 bool *sizeIssue,
                                 bool *marginIssue);
    std::array<double, 4> roundedMargins() const; // left, top, right, bottom
    QSizeF roundedPaperSize() const;
    static QString paperSizeName(QPageSize::PageSizeId sizeId);
    static QPageSize::PageSizeId paperSizeId(const QString &name, bool *found = nullptr);

    // The device that measures and paints; not owned. Without one, a PDF
    // writer's resolution (1200 dpi) is assumed for measuring.
    void setDevice(QPagedPaintDevice *device);
    QPagedPaintDevice *device() const { return m_device; }
    void adjustSpacing();

    void setupData();
    void paginate();
    int numPages() const;
    // Paints pages first to last (0: all) on the device; false when a
    // painter could not start on it.
    bool paintData(QPagedPaintDevice *device, int firstPage = 0, int lastPage = 0);

    // header (or footer) as HTML for that page, empty when it shows nothing
    QString formatHeaderFooter(bool header, int pageNum = 1, int numPages = 1) const;
    std::unique_ptr<QTextDocument>
    headerFooterDoc(bool header, int pageNum = 1, int numPages = 1) const;
    // Parts split at "/" not escaped by a backslash; "\/" and "\\" unescape.
    static QStringList splitHeaderFooter(const QString &text);
    // the stored form of the parts, empty parts at the end dropped
    static QString joinHeaderFooter(const QStringList &parts);

    // Prints the items (setupData first) to a PDF file with an outline of
    // the printed nodes, written through a temporary file; false with the
    // reason otherwise.
    bool writePdf(const QString &path, QString *error);

    // printable area in device pixels
    QRect printableRect() const;
    int columnWidth() const;

private:
    void paintPage(QPainter &painter, int pageNum, int numPages);
    void paintColumn(QPainter &painter, int pageNum, int columnNum);
    void addPrintLines(QPainter &painter, int pageNum, int columnNum);
    int resolutionX() const;
    int resolutionY() const;

    TreeStructure *m_structure;
    QPagedPaintDevice *m_device = nullptr;
};

#pragma once

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;
class QTextDocument;
class TreeSpot;

// The formatted output of one node as HTML lines, with what layout needs to
// know about it. The output view, the HTML exports and printing build their
// text from these.
class OutputItem
{
public:
    // A blank item (one empty line, no id) when spot is null.
    explicit OutputItem(TreeSpot *spot = nullptr, int level = 0);
    ~OutputItem();
    OutputItem(const OutputItem &) = delete;
    OutputItem &operator=(const OutputItem &) = delete;
    OutputItem(OutputItem &&) noexcept;
    OutputItem &operator=(OutputItem &&) noexcept;

    // every attribute but the measuring document
    OutputItem duplicate() const;

    void addIndent(int prevLevel, int nextLevel);
    void addAbsoluteIndent(int pixels);
    void addSiblingPrefix();
    void addSiblingSuffix();
    void addAnchor();
    // ids of nodes that the lines link to ("#id")
    std::set<QString> intLinkIds() const;
    int numLines() const { return int(textLines.size()); }
    bool equalPrefix(const OutputItem &other) const;

    // Lays the text out as rich text on the device at the width; sets height.
    void setDocHeight(QPaintDevice *paintDevice, int width, const QFont &font, bool replaceDoc);
    // Splits an item taller than the room left (initHeight) between pages of
    // maxHeight: the first part and the rest, or the item alone when it is
    // not split.
    std::pair<OutputItem, std::unique_ptr<OutputItem>> splitDocHeight(
        int initHeight, int maxHeight, QPaintDevice *paintDevice, int width, const QFont &font);

    QStringList textLines;
    int level = 0;
    bool addSpace = false;
    QString siblingPrefix;
    QString siblingSuffix;
    QString uId; // empty for a blank item
    int height = 0;
    int pageNum = 0;
    int columnNum = 0;
    int pagePos = 0;
    std::unique_ptr<QTextDocument> doc;
    // family links for printing, into the group that holds the item
    OutputItem *parentItem = nullptr;
    OutputItem *lastChildItem = nullptr;
};

// An ordered list of output items with the layout operations.
class OutputGroup
{
public:
    OutputGroup() = default;
    // isExpanded answers for openOnly: descendants only below expanded spots.
    OutputGroup(const std::vector<TreeSpot *> &spots,
                bool includeRoot = true,
                bool includeDescend = false,
                bool openOnly = false,
                const std::function<bool(const TreeSpot *)> &isExpanded = {});

    void addIndents();
    void addAbsoluteIndents(int pixels = 20);
    void addBlanksBetween();
    void addAnchors(int extraLevels = 0);
    bool hasPrefixes() const;
    void addSiblingPrefixes();
    void combineAllSiblings();
    OutputItem combineLines() const;
    std::vector<OutputGroup> splitColumns(int numColumns);
    QStringList getLines() const;
    int totalNumLines() const;
    void loadFamilyRefs();
    // the lines joined as the HTML shown or written
    QString html() const { return getLines().join(QLatin1Char('\n')); }

    std::vector<OutputItem> items;
};

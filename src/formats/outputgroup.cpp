/*
 * Turns tree nodes into HTML lines and arranges those lines for layout. An OutputItem holds the
 * lines of one node with its level, spacing flag and sibling prefix and suffix; an OutputGroup
 * holds items in order and edits their lines in place. The decorating methods prepend to an item's
 * first line or append to its last, so the order of the calls decides how the HTML nests. For
 * pages, setDocHeight measures an item and splitDocHeight cuts it with the help of that height.
 * loadFamilyRefs links items by raw pointers, so it belongs after the last change to the list.
 */
#include "formats/outputgroup.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include "formats/nodeformat.h"
#include "model/treenode.h"

namespace {

const QString lineBreak = QStringLiteral("<br />");

// Stands in for an empty isExpanded, so that the traversal has something it can call.
bool allExpanded(const TreeSpot *)
{
    return true;
}

} // namespace

// ---- OutputItem ----

OutputItem::OutputItem(TreeSpot *spot, int level)
    : level(level)
{
    const TreeNode *node = spot ? spot->nodeRef : nullptr;
    const NodeFormat *format = node ? node->formatRef : nullptr;
    if (format) {
        if (format->useTables) {
            // every row keeps all its cells
            textLines = node->output(false, true, spot);
        } else {
            for (const QString &line : node->output(false, false, spot))
                textLines.append(line + lineBreak);
        }
    }
    // Keeps at least one line in the item, which the first() and last() calls of the decorating
    // methods need. A node with a format but no output gets this line too, and still keeps its
    // uId.
    if (textLines.isEmpty())
        textLines.append(QString());
    if (!format)
        return;
    // a list item ends with its "</li>" alone
    if (format->useBullets && textLines.last().endsWith(lineBreak))
        textLines.last().chop(lineBreak.size());
    addSpace = format->spaceBetween;
    siblingPrefix = format->siblingPrefix;
    siblingSuffix = format->siblingSuffix;
    uId = node->uId;
}

// These are defined here because destroying the unique_ptr needs the full QTextDocument type,
// which the header only declares.
OutputItem::~OutputItem() = default;
OutputItem::OutputItem(OutputItem &&) noexcept = default;
OutputItem &OutputItem::operator=(OutputItem &&) noexcept = default;

// The copy has no doc, so its next setDocHeight builds one. Its height and family pointers are
// those of the original and are right only while the text and the group stay the same.
OutputItem OutputItem::duplicate() const
{
    OutputItem copy;
    copy.textLines = textLines;
    copy.level = level;
    copy.addSpace = addSpace;
    copy.siblingPrefix = siblingPrefix;
    copy.siblingSuffix = siblingSuffix;
    copy.uId = uId;
    copy.height = height;
    copy.pageNum = pageNum;
    copy.columnNum = columnNum;
    copy.pagePos = pagePos;
    copy.parentItem = parentItem;
    copy.lastChildItem = lastChildItem;
    return copy;
}

// Opens a div for each level entered since the previous item and closes one for each level left
// before the next. At level 2 between levels 1 and 0 that is one opening and two closings. A
// negative difference is left to the neighbour, which writes those tags itself.
void OutputItem::addIndent(int prevLevel, int nextLevel)
{
    const int opening = level - prevLevel;
    const int closing = level - nextLevel;
    if (opening > 0)
        textLines.first().prepend(QStringLiteral("<div>").repeated(opening));
    if (closing > 0)
        textLines.last().append(QStringLiteral("</div>").repeated(closing));
}

// The div opens and closes within the item, so unlike addIndent this needs no neighbours and the
// divs of different items do not nest.
void OutputItem::addAbsoluteIndent(int pixels)
{
    textLines.first().prepend(
        QStringLiteral("<div style=\"margin-left: %1\">").arg(qint64(pixels) * level));
    // a div starts a new line anyway
    if (siblingPrefix.isEmpty() && textLines.last().endsWith(lineBreak))
        textLines.last().chop(lineBreak.size());
    textLines.last().append(QStringLiteral("</div>"));
}

void OutputItem::addSiblingPrefix()
{
    if (!siblingPrefix.isEmpty())
        textLines.first().prepend(siblingPrefix);
}

void OutputItem::addSiblingSuffix()
{
    if (!siblingSuffix.isEmpty())
        textLines.last().append(siblingSuffix);
}

// The id is escaped so that a quote in it cannot end the attribute early.
void OutputItem::addAnchor()
{
    textLines.first().prepend(QStringLiteral("<a id=\"") + uId.toHtmlEscaped()
                              + QStringLiteral("\" />"));
}

std::set<QString> OutputItem::intLinkIds() const
{
    // Group 1 remembers the opening quote so that the same one must close the value, and group 2
    // is the id after "#": <a href="#n1">x</a> yields n1. The dot also matches newlines because a
    // link may run over several of the joined lines.
    static const QRegularExpression linkExp(
        QStringLiteral("<a\\s[^>]*?href\\s*=\\s*([\"'])#([^\"']*)\\1[^>]*>.*?</a>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    std::set<QString> ids;
    const QString text = textLines.join(QLatin1Char('\n'));
    // A cheap test that spares most link-free text the regular expression.
    if (!text.contains(QLatin1String("#")))
        return ids;
    QRegularExpressionMatchIterator it = linkExp.globalMatch(text);
    while (it.hasNext()) {
        const QString id = it.next().captured(2);
        if (!id.isEmpty())
            ids.insert(id);
    }
    return ids;
}

bool OutputItem::equalPrefix(const OutputItem &other) const
{
    return siblingPrefix == other.siblingPrefix && siblingSuffix == other.siblingSuffix;
}

// With replaceDoc false an existing document is only laid out again, for a new width or device.
// After a change to textLines it must be true, or the height is that of the old text.
void OutputItem::setDocHeight(QPaintDevice *paintDevice,
                              int width,
                              const QFont &font,
                              bool replaceDoc)
{
    if (!doc || replaceDoc) {
        QString text = textLines.join(QLatin1Char('\n'));
        // A closing break would add an empty line to the measured height.
        if (text.endsWith(lineBreak))
            text.chop(lineBreak.size());
        doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(font);
        doc->setHtml(text);
        // Border, margin and padding of the root frame would count in the height, so they are set
        // to zero.
        QTextFrameFormat frame = doc->rootFrame()->frameFormat();
        frame.setBorder(0);
        frame.setMargin(0);
        frame.setPadding(0);
        doc->rootFrame()->setFrameFormat(frame);
    }
    if (paintDevice)
        doc->documentLayout()->setPaintDevice(paintDevice);
    doc->setTextWidth(width);
    height = int(doc->size().height());
}

// A cut is made where a part overflows the room left on this page while what
// follows still needs more than a page of its own, or where the part alone
// passes a page. An item that would fit on a fresh page is never cut: it
// moves to the next page whole.
std::pair<OutputItem, std::unique_ptr<OutputItem>> OutputItem::splitDocHeight(
    int initHeight, int maxHeight, QPaintDevice *paintDevice, int width, const QFont &font)
{
    // The height must already come from setDocHeight with the same device, width and font, because
    // the height of the rest is worked out from it.
    const int fullHeight = height;
    // Lines are cut at the room left only when the rest still needs more
    // than a page; words, when the rest fits on one.
    const auto cutHere = [&](int newHeight, int prevHeight, bool words) {
        // The rest is what remains after the parts that came before the current one. With 300 left
        // on a page of 1000 and an item of 1500, lines that reach 250 and then 320 are cut after
        // 250: 320 passes 300, and the rest of 1250 passes 1000.
        const int restHeight = fullHeight - prevHeight;
        return (newHeight > initHeight && (words ? restHeight < maxHeight : restHeight > maxHeight))
               || newHeight > maxHeight;
    };
    // Both parts are measured anew, since the first was last measured with the piece that has just
    // been taken off. The rest keeps this item's attributes and has its own height, so it can be
    // split again.
    const auto finish = [&](OutputItem first, const QStringList &restLines) {
        first.setDocHeight(paintDevice, width, font, true);
        auto rest = std::make_unique<OutputItem>(duplicate());
        rest->textLines = restLines;
        rest->setDocHeight(paintDevice, width, font, true);
        return std::make_pair(std::move(first), std::move(rest));
    };

    // Cuts at breaks rather than at textLines, as one line may hold several. "a<br />b<br />"
    // splits into "a", "b" and an empty piece, which is dropped so that no blank line is added
    // when the breaks are put back.
    QStringList pieces = textLines.join(QLatin1Char('\n')).split(lineBreak);
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    for (QString &piece : pieces)
        piece += lineBreak;

    OutputItem first = duplicate();
    first.textLines.clear();
    int prevHeight = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        first.textLines.append(pieces.at(i));
        first.setDocHeight(paintDevice, width, font, true);
        // The test on i keeps at least one piece in the first part, so that a split makes
        // progress.
        if (i > 0 && cutHere(first.height, prevHeight, false)) {
            first.textLines.removeLast();
            return finish(std::move(first), pieces.mid(i));
        }
        // A first line taller than a page cannot be helped by cutting between lines, so the search
        // goes on by words.
        if (i == 0 && first.height > maxHeight)
            break;
        prevHeight = first.height;
    }

    // The blank before each newline lets a cut fall between two lines as well as between words.
    const QStringList words = pieces.join(QStringLiteral(" \n")).split(QLatin1Char(' '));
    QString used;
    prevHeight = 0;
    for (int i = 0; i < words.size(); ++i) {
        // nothing is cut at or after a picture
        if (words.at(i) == QLatin1String("<img"))
            break;
        // The length before this word is added, which lets left(before) take the word off again if
        // it does not fit.
        const int before = used.size();
        used += words.at(i) + QLatin1Char(' ');
        first.textLines = QStringList{used};
        first.setDocHeight(paintDevice, width, font, true);
        if (i > 0 && cutHere(first.height, prevHeight, true)) {
            first.textLines = QStringList{used.left(before)};
            QStringList restWords = words.mid(i);
            return finish(std::move(first), QStringList{restWords.join(QLatin1Char(' '))});
        }
        prevHeight = first.height;
    }

    // The text goes back uncut, and the null second part tells the caller that there is no split.
    // A new copy is needed because first holds only what the loops put into it.
    OutputItem whole = duplicate();
    whole.setDocHeight(paintDevice, width, font, true);
    return {std::move(whole), nullptr};
}

// ---- OutputGroup ----

OutputGroup::OutputGroup(const std::vector<TreeSpot *> &spots,
                         bool includeRoot,
                         bool includeDescend,
                         bool openOnly,
                         const std::function<bool(const TreeSpot *)> &isExpanded)
{
    const std::function<bool(const TreeSpot *)> expanded
        = isExpanded ? isExpanded : std::function<bool(const TreeSpot *)>(allExpanded);
    for (TreeSpot *spot : spots) {
        if (includeRoot)
            items.emplace_back(spot, 0);
        if (!includeDescend)
            continue;
        // Descendants are numbered from 1 when the root stands above them at level 0, and from 0
        // when it is left out.
        const auto descendants
            = spot->levelSpotDescendantGen(expanded, false, -1, openOnly, includeRoot ? 1 : 0);
        items.reserve(items.size() + descendants.size());
        for (const auto &[descendant, level] : descendants)
            items.emplace_back(descendant, level);
    }
}

// Level 0 is assumed before the first item and after the last, so the opened and closed divs
// balance over the whole group.
void OutputGroup::addIndents()
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int prevLevel = i > 0 ? items[i - 1].level : 0;
        const int nextLevel = i + 1 < items.size() ? items[i + 1].level : 0;
        items[i].addIndent(prevLevel, nextLevel);
    }
}

void OutputGroup::addAbsoluteIndents(int pixels)
{
    for (OutputItem &item : items)
        item.addAbsoluteIndent(pixels);
}

// One break goes between two neighbours if either asks for space, even if both do, and none
// follows the last item.
void OutputGroup::addBlanksBetween()
{
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        if (items[i].addSpace || items[i + 1].addSpace)
            items[i].textLines.last().append(lineBreak);
    }
}

// The link targets of the whole group are gathered first, because a link may point back to an
// earlier item. With extraLevels 2, items at levels 0 and 1 get an anchor whether linked or not;
// items without an id are skipped.
void OutputGroup::addAnchors(int extraLevels)
{
    std::set<QString> targets;
    for (const OutputItem &item : items) {
        const std::set<QString> ids = item.intLinkIds();
        targets.insert(ids.begin(), ids.end());
    }
    for (OutputItem &item : items) {
        if (!item.uId.isEmpty() && (item.level < extraLevels || targets.count(item.uId)))
            item.addAnchor();
    }
}

bool OutputGroup::hasPrefixes() const
{
    return std::any_of(items.begin(), items.end(), [](const OutputItem &item) {
        return !item.siblingPrefix.isEmpty() || !item.siblingSuffix.isEmpty();
    });
}

// Wraps each run of neighbours that share level, prefix and suffix. For three such items the first
// gets the prefix and the third the suffix. A deeper item in between ends the run, since only
// direct neighbours are compared.
void OutputGroup::addSiblingPrefixes()
{
    if (!hasPrefixes())
        return;
    bool prefixDue = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        OutputItem &item = items[i];
        if (prefixDue)
            item.addSiblingPrefix();
        const OutputItem *next = i + 1 < items.size() ? &items[i + 1] : nullptr;
        prefixDue = !next || next->level != item.level || !next->equalPrefix(item);
        if (prefixDue)
            item.addSiblingSuffix();
    }
}

// Merges each run of equal neighbours into one item that keeps the id and flags of its first. Ids
// of the others are lost, so their anchors have to be added beforehand.
void OutputGroup::combineAllSiblings()
{
    if (items.empty())
        return;
    std::vector<OutputItem> runs;
    OutputItem run = std::move(items.front());
    run.addSiblingPrefix();
    for (std::size_t i = 1; i < items.size(); ++i) {
        OutputItem &item = items[i];
        if (item.level == run.level && item.equalPrefix(run)) {
            if (run.addSpace || item.addSpace)
                run.textLines.last().append(lineBreak);
            run.textLines.append(item.textLines);
            continue;
        }
        run.addSiblingSuffix();
        runs.push_back(std::move(run));
        run = std::move(item);
        run.addSiblingPrefix();
    }
    run.addSiblingSuffix();
    runs.push_back(std::move(run));
    items.swap(runs);
}

// Works on a duplicate, so the group stays as it is. The prefix and suffix of the first item
// enclose the combined lines, whatever the other items carry.
OutputItem OutputGroup::combineLines() const
{
    if (items.empty())
        return OutputItem();
    OutputItem combined = items.front().duplicate();
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (items[i].addSpace)
            combined.textLines.last().append(lineBreak);
        combined.textLines.append(items[i].textLines);
    }
    combined.addSiblingPrefix();
    combined.addSiblingSuffix();
    return combined;
}

// Moves the items out, so the group is empty afterwards and only the result holds them. With no
// more items than columns each item gets its own, so fewer columns than asked may come back, and
// none for an empty group when two or more are asked for.
std::vector<OutputGroup> OutputGroup::splitColumns(int numColumns)
{
    std::vector<OutputGroup> columns;
    if (numColumns < 2) {
        columns.push_back(std::move(*this));
        return columns;
    }
    const std::size_t count = items.size();
    if (count <= std::size_t(numColumns)) {
        for (OutputItem &item : items) {
            columns.emplace_back();
            columns.back().items.push_back(std::move(item));
        }
        items.clear();
        return columns;
    }
    // The last column takes the remainder: ten items in three columns start as 3, 3 and 4.
    const std::size_t perColumn = count / std::size_t(numColumns);
    std::size_t next = 0;
    for (int column = 0; column < numColumns; ++column) {
        const std::size_t end = column + 1 < numColumns ? next + perColumn : count;
        columns.emplace_back();
        for (; next < end; ++next)
            columns.back().items.push_back(std::move(items[next]));
    }
    items.clear();
    std::vector<int> lineCounts;
    for (const OutputGroup &column : columns)
        lineCounts.push_back(column.totalNumLines());
    // each move narrows the gap between two neighbours, so this ends
    bool moved = true;
    while (moved) {
        moved = false;
        for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
            std::vector<OutputItem> &left = columns[i].items;
            std::vector<OutputItem> &right = columns[i + 1].items;
            // Counts of 10 and 4 with a last item of 3 lines become 7 and 7, as 10 is more than 4
            // + 3. The size test keeps a column from running empty.
            if (left.size() > 1 && lineCounts[i] > lineCounts[i + 1] + left.back().numLines()) {
                const int lines = left.back().numLines();
                right.insert(right.begin(), std::move(left.back()));
                left.pop_back();
                lineCounts[i] -= lines;
                lineCounts[i + 1] += lines;
                moved = true;
            }
            // A tie goes to the left: counts of 4 and 7 with a front item of 3 become 7 and 4. The
            // strict comparison above then does not send the item back, as 7 is not more than 4 +
            // 3.
            if (right.size() > 1 && lineCounts[i] + right.front().numLines() <= lineCounts[i + 1]) {
                const int lines = right.front().numLines();
                left.push_back(std::move(right.front()));
                right.erase(right.begin());
                lineCounts[i] += lines;
                lineCounts[i + 1] -= lines;
                moved = true;
            }
        }
    }
    return columns;
}

QStringList OutputGroup::getLines() const
{
    QStringList lines;
    lines.reserve(totalNumLines());
    for (const OutputItem &item : items)
        lines.append(item.textLines);
    return lines;
}

int OutputGroup::totalNumLines() const
{
    int total = 0;
    for (const OutputItem &item : items)
        total += item.numLines();
    return total;
}

// Links point into items, so adding, removing or moving items afterwards makes them invalid, and
// this must be called again.
void OutputGroup::loadFamilyRefs()
{
    // the most recent item at each level so far
    std::vector<OutputItem *> lastAtLevel;
    for (OutputItem &item : items) {
        item.parentItem = nullptr;
        item.lastChildItem = nullptr;
    }
    for (OutputItem &item : items) {
        // The parent is the latest item one level up. For levels 0, 1, 1 both children link to the
        // first item, whose lastChildItem ends as the second child because later ones overwrite
        // it.
        if (item.level > 0 && std::size_t(item.level) <= lastAtLevel.size()) {
            OutputItem *parent = lastAtLevel[std::size_t(item.level) - 1];
            if (parent) {
                item.parentItem = parent;
                parent->lastChildItem = &item;
            }
        }
        if (item.level >= 0) {
            if (lastAtLevel.size() <= std::size_t(item.level))
                lastAtLevel.resize(std::size_t(item.level) + 1, nullptr);
            lastAtLevel[std::size_t(item.level)] = &item;
        }
    }
}

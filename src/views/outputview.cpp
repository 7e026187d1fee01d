#include "views/outputview.h"

#include <algorithm>
#include <cmath>

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "app/globalref.h"
#include "formats/outputgroup.h"
#include "io/linkaddress.h"
#include "model/textsearch.h"
#include "model/treestructure.h"
#include "settings/options.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"

OutputView::OutputView(TreeView *treeView, bool isChildView, QWidget *parent)
    : QTextBrowser(parent)
    , treeView(treeView)
    , isChildView(isChildView)
    , hideChildView(globalref::genOptions
                    && !globalref::genOptions->boolValue(QStringLiteral("InitShowChildPane")))
    , showDescendants(globalref::genOptions
                      && globalref::genOptions->boolValue(QStringLiteral("InitShowDescendants")))
{
    setFocusPolicy(Qt::NoFocus);
    // links are handled here, never followed by the browser itself
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &OutputView::setSource);
}

QString OutputView::documentDir() const
{
    if (documentPath.isEmpty() || QFileInfo(documentPath).isRelative())
        return QDir::homePath();
    return QFileInfo(documentPath).absolutePath();
}

void OutputView::updateContents()
{
    // descendants still coming belong to what was shown before
    ++m_generation;
    m_pending.clear();
    m_pendingPos = 0;
    const std::vector<TreeSpot *> spots = treeView->treeSelection()->selectedSpots();
    std::vector<TreeSpot *> shown = spots;
    if (isChildView) {
        if (spots.size() > 1 || hideChildView
            || (spots.size() == 1 && spots.front()->nodeRef->childList.empty())) {
            hide();
            return;
        }
        if (spots.empty()) {
            TreeStructure *structure = treeView->treeModel()->treeStructure();
            shown = {structure->structSpot()};
        }
    } else if (spots.empty()) {
        hide();
        return;
    }
    show();
    if (!isVisible() || width() == 0 || height() == 0)
        return; // the resize that opens the pane refreshes it
    setSearchPaths({documentDir()});
    if (!isChildView || !showDescendants) {
        OutputGroup group
            = isChildView ? OutputGroup(shown.front()->childSpots()) : OutputGroup(shown);
        group.addBlanksBetween();
        group.addSiblingPrefixes();
        makeBlocks(group);
        showDocument(group);
        return;
    }
    const auto allOpen = [](const TreeSpot *) { return true; };
    for (TreeSpot *spot : shown) {
        const auto descendants = spot->levelSpotDescendantGen(allOpen, false);
        m_pending.insert(m_pending.end(), descendants.begin(), descendants.end());
    }
    m_lastAddsSpace = false;
    showDocument(nextDescendants());
    if (isFilling()) {
        const unsigned generation = m_generation;
        QTimer::singleShot(0, this, [this, generation] { appendDescendants(generation); });
    }
}

// Each item outside a list or table becomes a block of its own, so that the
// rich-text engine lays a long output out a screenful at a time instead of as
// one huge paragraph. It looks the same: the block starts a new line in place
// of the item's last line break, and an item that is only a blank line joins
// the block before it (a block of its own would take two lines).
void OutputView::makeBlocks(OutputGroup &group)
{
    const QString lineBreak = QStringLiteral("<br />");
    const QString blockEnd = QStringLiteral("</div>");
    OutputItem *previousBlock = nullptr;
    for (OutputItem &item : group.items) {
        OutputItem *block = previousBlock;
        previousBlock = nullptr;
        if (!item.siblingPrefix.isEmpty())
            continue; // lists and tables are blocks already
        if (item.textLines.join(QString()).isEmpty()) {
            previousBlock = block; // shows nothing either way
            continue;
        }
        QString &last = item.textLines.last();
        if (last.endsWith(lineBreak))
            last.chop(lineBreak.size());
        if (item.textLines.join(QString()).isEmpty()) {
            if (block) {
                block->textLines.last().insert(block->textLines.last().size() - blockEnd.size(),
                                               lineBreak);
                previousBlock = block;
                continue;
            }
            last = QStringLiteral("&nbsp;");
        }
        item.textLines.first().prepend(QStringLiteral("<div>"));
        item.textLines.last().append(blockEnd);
        previousBlock = &item;
    }
}

void OutputView::showDocument(const OutputGroup &group)
{
    // A document filled before the view gets it is laid out a screenful at a
    // time; setHtml on the shown one would lay out the whole text at once.
    auto *content = new QTextDocument(this);
    content->setUndoRedoEnabled(false);
    content->setDefaultFont(font());
    content->setHtml(group.html());
    setDocument(content); // the previous document, a child of this view, goes
}

OutputGroup OutputView::nextDescendants()
{
    OutputGroup group;
    const std::size_t start = m_pendingPos;
    const std::size_t end = std::min(m_pending.size(), start + descendantChunk);
    group.items.reserve(end - start);
    for (; m_pendingPos < end; ++m_pendingPos)
        group.items.emplace_back(m_pending[m_pendingPos].first, m_pending[m_pendingPos].second);
    if (group.items.empty())
        return group;
    // a blank line between two pieces, where the nodes on either side ask for one
    const bool spaceBefore = start > 0 && (m_lastAddsSpace || group.items.front().addSpace);
    m_lastAddsSpace = group.items.back().addSpace;
    if (group.hasPrefixes())
        group.combineAllSiblings();
    group.addBlanksBetween();
    if (spaceBefore)
        group.items.front().textLines.first().prepend(QStringLiteral("<br />"));
    group.addAbsoluteIndents(20);
    return group;
}

void OutputView::appendDescendants(unsigned generation)
{
    if (generation != m_generation || !isFilling())
        return;
    const OutputGroup group = nextDescendants();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    const int joint = cursor.position();
    // The fragment's first block joins the view's last one and would take its
    // format; a throwaway space paragraph takes that place and is removed.
    cursor.insertHtml(QStringLiteral("<p>&nbsp;</p>") + group.html());
    QTextCursor space(document());
    space.setPosition(joint);
    space.setPosition(joint + 1, QTextCursor::KeepAnchor);
    if (space.selectedText() == QString(QChar::Nbsp))
        space.removeSelectedText();
    if (isFilling())
        QTimer::singleShot(0, this, [this, generation] { appendDescendants(generation); });
}

void OutputView::setSource(const QUrl &url)
{
    const QString address = url.toString();
    if (address.startsWith(QLatin1Char('#'))) {
        if (!treeView->treeSelection()->selectNodeById(address.mid(1)))
            scrollToAnchor(address.mid(1));
        return;
    }
    openExternalLink(this, address, documentDir());
}

void OutputView::openExternalLink(QWidget *parent, const QString &address, const QString &dir)
{
    QString target = address;
    if (LinkAddress::isRelative(target))
        target = LinkAddress::toAbsolute(target, dir);
    const LinkAddress::UrlParts parts = LinkAddress::splitUrl(target);
    if (parts.scheme.isEmpty()
        || parts.scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
        const QFileInfo info(LinkAddress::extractAddress(target));
        if (info.isFile() && info.isExecutable()) {
            const QMessageBox::StandardButton answer = QMessageBox::warning(
                parent, QStringLiteral("Quarrix"),
                tr("{} is a program.\nRun it?").replace(QLatin1String("{}"), info.filePath()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return;
        }
    }
    LinkAddress::openExtUrl(target);
}

QString OutputView::documentDirOf(const QWidget *window)
{
    const auto *view = window ? window->findChild<OutputView *>() : nullptr;
    return view ? view->documentDir() : QDir::homePath();
}

QVariant OutputView::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource)
        return QTextBrowser::loadResource(type, name);
    QString path;
    if (name.isLocalFile())
        path = name.toLocalFile();
    else if (name.scheme().isEmpty())
        path = QDir(documentDir()).absoluteFilePath(name.path());
    else
        return QVariant(); // nothing is fetched from elsewhere
    // the size is read before any pixel, so a hostile picture cannot exhaust memory
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QVariant();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > maxPicturePixels) {
        // only JPEG decodes straight to a smaller size; the other readers
        // would hold every pixel before scaling
        if (reader.format() != "jpeg")
            return QVariant();
        const double factor = std::sqrt(double(maxPicturePixels) / double(pixels));
        reader.setScaledSize(QSize(std::max(1, int(size.width() * factor)),
                                   std::max(1, int(size.height() * factor))));
    }
    const QImage image = reader.read();
    return image.isNull() ? QVariant() : QVariant(image);
}

bool OutputView::hasSelectedText() const
{
    return textCursor().hasSelection();
}

void OutputView::highlightSearch(QStringList wordList, const QList<QRegularExpression> &regExpList)
{
    addExpressionMatches(wordList, regExpList, toPlainText());
    QList<QTextEdit::ExtraSelection> selections;
    const QColor background = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor foreground = palette().color(QPalette::Active, QPalette::HighlightedText);
    for (const QString &word : qAsConst(wordList)) {
        if (word.isEmpty())
            continue;
        QTextCursor cursor(document());
        while (true) {
            cursor = document()->find(word, cursor);
            if (cursor.isNull())
                break;
            QTextEdit::ExtraSelection selection;
            selection.cursor = cursor;
            selection.format.setBackground(background);
            selection.format.setForeground(foreground);
            selections.append(selection);
        }
    }
    moveCursor(QTextCursor::Start);
    setExtraSelections(selections);
}

void OutputView::contextMenuEvent(QContextMenuEvent *event)
{
    // only copying and selecting all: the link-location entry goes, and the
    // separator it leaves behind
    QMenu *menu = createStandardContextMenu(event->pos());
    QList<QAction *> actions = menu->actions();
    if (actions.size() > 1)
        menu->removeAction(actions.takeAt(1));
    if (actions.size() > 1 && actions.at(1)->isSeparator())
        menu->removeAction(actions.at(1));
    menu->exec(event->globalPos());
    delete menu;
}

void OutputView::resizeEvent(QResizeEvent *event)
{
    const QSize old = event->oldSize();
    if ((old.width() == 0 || old.height() == 0) && !event->size().isEmpty())
        updateContents();
    QTextBrowser::resizeEvent(event);
}

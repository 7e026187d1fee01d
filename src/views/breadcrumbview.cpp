/*
 * Shows the paths to the single selected node as a table, one row for each place where the node
 * occurs in the tree. Crumbs stand in the even columns with arrows between them, and a crumb
 * shared by neighbouring rows becomes one tall cell. updateContents() rebuilds the table from the
 * tree selection, and clicking a crumb changes that selection. The delegate draws lines between
 * different crumbs in a column, relying on spanned cells having no item of their own.
 */
#include "views/breadcrumbview.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "model/treenode.h"
#include "views/treeselection.h"
#include "views/treeview.h"

// The item type tells crumbs from arrows, and the casts in the mouse handlers depend on it. Crumbs
// that can be clicked get the link colour.
CrumbItem::CrumbItem(TreeSpot *spot, bool selectedSpot)
    : QTableWidgetItem(spot->nodeRef->title(spot), crumbType)
    , spot(spot)
    , selectedSpot(selectedSpot)
{
    setTextAlignment(Qt::AlignCenter);
    if (!selectedSpot)
        setForeground(QApplication::palette().brush(QPalette::Link));
}

BreadcrumbView::BreadcrumbView(TreeView *treeView, QWidget *parent)
    : QTableWidget(parent)
    , treeView(treeView)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, mouseMoveEvent() would run only while a button is held, and the cursor
    // would not change on hovering.
    setMouseTracking(true);
    setItemDelegate(new BreadcrumbDelegate(this));
    setMinimumHeight(3 * QFontInfo(font()).pixelSize());
    connect(this, &QTableWidget::itemClicked, this, &BreadcrumbView::changeSelection);
}

// Does nothing while the view is hidden or has no area, leaving the old contents. With no selected
// spot, or more than one, the table ends up empty.
void BreadcrumbView::updateContents()
{
    if (!isVisible() || width() == 0 || height() == 0)
        return;
    clear();
    clearSpans();
    setRowCount(0);
    setColumnCount(0);
    const std::vector<TreeSpot *> selected = treeView->treeSelection()->selectedSpots();
    if (selected.size() != 1)
        return;
    TreeSpot *selectedSpot = selected.front();
    std::vector<TreeSpot *> spots(selectedSpot->nodeRef->spotRefs.begin(),
                                  selectedSpot->nodeRef->spotRefs.end());
    // Only neighbouring rows are merged below, so the row order decides which shared crumbs become
    // one cell.
    std::sort(spots.begin(), spots.end(),
              [](const TreeSpot *a, const TreeSpot *b) { return a->sortKey() < b->sortKey(); });
    std::vector<std::vector<TreeSpot *>> chains;
    std::size_t longest = 0;
    for (TreeSpot *spot : spots) {
        chains.push_back(spot->spotChain());
        longest = std::max(longest, chains.back().size());
    }
    if (longest == 0)
        return;
    setRowCount(int(chains.size()));
    // A chain of 3 spots takes 5 columns: crumbs in 0, 2 and 4, arrows in 1 and 3.
    setColumnCount(int(2 * longest - 1));
    for (std::size_t row = 0; row < chains.size(); ++row) {
        const std::vector<TreeSpot *> &chain = chains[row];
        for (std::size_t pos = 0; pos < chain.size(); ++pos) {
            TreeSpot *spot = chain[pos];
            // the same crumb as above: the cell above spans this one
            if (row > 0 && pos < chains[row - 1].size() && chains[row - 1][pos] == spot)
                continue;
            // Counts the rows below that hold the same spot at this place. For the chains A, B, N1
            // and A, C, N2 the A in row 0 gets a span of 2, as does its arrow, and row 1 begins
            // with C in column 2.
            int span = 1;
            while (row + std::size_t(span) < chains.size()
                   && pos < chains[row + std::size_t(span)].size()
                   && chains[row + std::size_t(span)][pos] == spot)
                ++span;
            const int column = int(2 * pos);
            setItem(int(row), column, new CrumbItem(spot, spot == selectedSpot));
            if (span > 1)
                setSpan(int(row), column, span, 1);
            if (pos + 1 < chain.size()) {
                auto *arrow = new QTableWidgetItem(QStringLiteral("\u25ba"));
                arrow->setTextAlignment(Qt::AlignCenter);
                setItem(int(row), column + 1, arrow);
                if (span > 1)
                    setSpan(int(row), column + 1, span, 1);
            }
        }
    }
    resizeColumnsToContents();
}

void BreadcrumbView::changeSelection(QTableWidgetItem *item)
{
    if (!item || item->type() != CrumbItem::crumbType)
        return;
    auto *crumb = static_cast<CrumbItem *>(item);
    if (crumb->selectedSpot)
        return;
    // The crumb must not be used after this call: if the new selection leads to updateContents(),
    // clear() deletes it.
    treeView->treeSelection()->selectSpots({crumb->spot}, true, true);
    viewport()->setCursor(Qt::ArrowCursor);
}

void BreadcrumbView::mouseMoveEvent(QMouseEvent *event)
{
    QTableWidget::mouseMoveEvent(event);
    QTableWidgetItem *item = itemAt(event->pos());
    // Arrows, empty cells and the crumb of the selected spot keep the normal cursor, matching what
    // changeSelection() ignores.
    const bool clickable = item && item->type() == CrumbItem::crumbType
                           && !static_cast<CrumbItem *>(item)->selectedSpot;
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// updateContents() skips a view without area, so the table is filled here once the view grows from
// zero width or height. Other size changes do not rebuild it.
void BreadcrumbView::resizeEvent(QResizeEvent *event)
{
    const QSize old = event->oldSize();
    QTableWidget::resizeEvent(event);
    if ((old.width() == 0 || old.height() == 0) && !event->size().isEmpty())
        updateContents();
}

BreadcrumbDelegate::BreadcrumbDelegate(QTableWidget *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{}

// Draws a line along the top of a cell when the nearest item above it has text. With B spanning
// rows 0 and 1 and C in row 2, the search from C passes the missing item in row 1 and stops at B.
void BreadcrumbDelegate::paint(QPainter *painter,
                               const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QTableWidgetItem *item = m_view->item(index.row(), index.column());
    if (index.row() == 0 || !item || item->text().isEmpty())
        return;
    // the nearest cell above that exists
    for (int row = index.row() - 1; row >= 0; --row) {
        const QTableWidgetItem *above = m_view->item(row, index.column());
        if (!above)
            continue;
        if (!above->text().isEmpty()) {
            painter->save();
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->drawLine(option.rect.topLeft(), option.rect.topRight());
            painter->restore();
        }
        break;
    }
}

/*
 * Shows the titles of a tree structure in a tree widget that is built level by level. setStructure
 * makes items for the root spots only; expanding an item, by hand or through expandRootNodes,
 * triggers fillChildren, which adds the next level once. Each item carries a bare pointer to its
 * spot, so the spots must outlive the items or setStructure must be called again. Activation,
 * minimizing and closing are passed on as signals.
 */
#include "views/plaintreewindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>

#include "model/treestructure.h"

namespace {
// Data roles on column 0: the item's spot pointer, and the mark that its children have been added.
constexpr int spotRole = Qt::UserRole + 1;
constexpr int filledRole = Qt::UserRole + 2;
} // namespace

PlainTreeWindow::PlainTreeWindow(TreeStructure *structure, QWidget *parent)
    : QMainWindow(parent)
    , m_structure(nullptr)
    , m_tree(new QTreeWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    setCentralWidget(m_tree);
    resize(640, 480);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &PlainTreeWindow::fillChildren);
    setStructure(structure);
}

// Passing null just empties the window. Otherwise the items are rebuilt from the roots, so the
// earlier expansion and selection are lost.
void PlainTreeWindow::setStructure(TreeStructure *structure)
{
    m_structure = structure;
    m_tree->clear();
    if (!structure)
        return;
    QList<QTreeWidgetItem *> items;
    for (TreeSpot *spot : structure->rootSpots())
        items.append(makeItem(spot));
    m_tree->addTopLevelItems(items);
}

QTreeWidgetItem *PlainTreeWindow::makeItem(TreeSpot *spot)
{
    auto *item = new QTreeWidgetItem(QStringList{spot->nodeRef->title(spot)});
    item->setData(0, spotRole, QVariant::fromValue(static_cast<void *>(spot)));
    // The item has no child items yet, so without this policy it would show no expand arrow and
    // could not be opened by mouse.
    if (!spot->nodeRef->childList.empty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void PlainTreeWindow::fillChildren(QTreeWidgetItem *item)
{
    // Expanding again after a collapse also gets here; without the mark the children would be
    // added twice.
    if (item->data(0, filledRole).toBool())
        return;
    item->setData(0, filledRole, true);
    auto *spot = static_cast<TreeSpot *>(item->data(0, spotRole).value<void *>());
    QList<QTreeWidgetItem *> children;
    for (TreeSpot *child : spot->childSpots())
        children.append(makeItem(child));
    item->addChildren(children);
}

QString PlainTreeWindow::captionText(const QString &path, bool modified)
{
    if (path.isEmpty())
        return QStringLiteral("- Quarrix");
    // On Unix, a modified /docs/a.txt gives "a.txt* [/docs]" before the program name.
    const QFileInfo info(path);
    return info.fileName() + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" [")
           + QDir::toNativeSeparators(info.absolutePath()) + QStringLiteral("] - Quarrix");
}

void PlainTreeWindow::setCaption(const QString &path, bool modified)
{
    setWindowTitle(captionText(path, modified));
}

void PlainTreeWindow::expandRootNodes(int maxNum)
{
    // The limit itself is excluded: with 5, four roots are expanded and five are left closed.
    if (m_tree->topLevelItemCount() >= maxNum)
        return;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setExpanded(true);
}

void PlainTreeWindow::selectRootSpot()
{
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void PlainTreeWindow::activateAndRaise()
{
    if (isMinimized())
        showNormal();
    activateWindow();
    raise();
}

void PlainTreeWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // This event comes on both gaining and losing activation; only the gain is reported.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit winActivated(this);
    else if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit winMinimized();
}

void PlainTreeWindow::closeEvent(QCloseEvent *event)
{
    // Emitted before the flag is read, so a directly connected receiver can still clear
    // allowCloseFlag and keep the window open. An accepted close deletes the window.
    emit winClosing(this);
    if (allowCloseFlag)
        event->accept();
    else
        event->ignore();
}

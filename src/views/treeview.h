#pragma once

#include <utility>
#include <vector>

#include <QKeySequence>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "settings/commandset.h"

class QMenu;
class TreeModel;
class TreeNode;
class TreeSelection;
class TreeSpot;

// The title editor of tree items. Control plus a letter goes to the view's
// window as a command shortcut instead of into the editor.
class TreeEditDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeEditDelegate)

public:
    explicit TreeEditDelegate(QAbstractItemView *view);

    QWidget *createEditor(QWidget *parent,
                          const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    QWidget *editor() const { return m_editor; }
    bool eventFilter(QObject *object, QEvent *event) override;

signals:
    void shortcutEntered(const QKeySequence &key);

private:
    mutable QWidget *m_editor = nullptr;
};

// The document's tree of titles in one window, with its own selection and
// expansion state over the document's shared model.
class TreeView final : public QTreeView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeView)

public:
    TreeView(TreeModel *model, const commandset::ActionMap &allActions, QWidget *parent = nullptr);

    TreeModel *treeModel() const { return m_model; }
    TreeSelection *treeSelection() const { return m_selection; }
    void resetModel(TreeModel *model);
    void setActions(const commandset::ActionMap &allActions) { m_allActions = allActions; }
    void updateTreeGenOptions();
    void scheduleRelayout() { scheduleDelayedItemsLayout(); }

    bool isSpotExpanded(TreeSpot *spot) const;
    void expandSpot(TreeSpot *spot);
    void collapseSpot(TreeSpot *spot);
    void expandBranch(TreeSpot *spot);
    void collapseBranch(TreeSpot *spot);
    std::vector<std::pair<TreeSpot *, bool>>
    savedExpandState(const std::vector<TreeSpot *> &spots) const;
    void restoreExpandState(const std::vector<std::pair<TreeSpot *, bool>> &states);
    // The spot shown at the top when the view is scrolled, else null.
    TreeSpot *topSpot() const;
    // Expanded spots in tree order, descending only into expanded ones.
    std::vector<TreeSpot *> expandedSpots(std::size_t limit) const;
    void scrollSpotToTop(TreeSpot *spot);

    // Commits an open title editor and closes it.
    void endEditing();
    void editSpot(TreeSpot *spot);
    QMenu *contextMenu();
    void showTypeMenu(QMenu *menu);
    void clearHover();

    void incremSearchStart();
    void incremSearchNext();
    void incremSearchPrev();
    void incremSearchStop();
    bool incremSearchMode() const { return m_incremSearchMode; }

    void toggleNoMouseSelectMode(bool active);

signals:
    void skippedMouseSelect(TreeNode *node);
    void shortcutEntered(const QKeySequence &key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void incremSearchRun();
    void showStatus(const QString &text);

    TreeModel *m_model = nullptr;
    TreeSelection *m_selection = nullptr;
    TreeEditDelegate *m_delegate = nullptr;
    commandset::ActionMap m_allActions;
    bool m_incremSearchMode = false;
    QString m_incremSearchString;
    bool m_noMouseSelectMode = false;
    bool m_mouseFocusNoEditMode = false;
    TreeSpot *m_prevSelSpot = nullptr;
};

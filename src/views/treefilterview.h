#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QKeySequence>
#include <QListWidget>

#include "model/conditional.h"
#include "model/textsearch.h"
#include "settings/commandset.h"

class QLabel;
class QMenu;
class TreeModel;
class TreeNode;
class TreeSelection;
class TreeSpot;
class TreeStructure;
class TreeView;

// One line of the filter list: a spot whose node matched.
class TreeFilterViewItem final : public QListWidgetItem
{
public:
    explicit TreeFilterViewItem(TreeSpot *spot, QListWidget *view = nullptr);

    // Title and icon from the node.
    void refresh();

    TreeSpot *spot;
};

// The flat list of matching spots that a window shows in the tree's place
// while a filter is active. Its selection and the tree's follow each other.
class TreeFilterView final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeFilterView)

public:
    TreeFilterView(TreeView *treeView,
                   const commandset::ActionMap &allActions,
                   QWidget *parent = nullptr);

    TreeStructure *structure() const { return m_structure; }
    TreeSelection *treeSelection() const { return m_selection; }
    TreeModel *treeModel() const { return m_model; }

    // what to look for; a condition, when set, takes the place of the text
    std::optional<Conditional> conditionalFilter;
    FindScope filterWhat = FindScope::FullData;
    FindType filterHow = FindType::KeyWords;
    QString filterStr;
    // the status-bar label with the count, made on the first build
    QLabel *messageLabel = nullptr;

    void updateContents();
    void conditionalUpdate();
    // Stores a title being renamed in place.
    void endEditing();
    void updateItem(TreeNode *node);
    void selectItems(const std::vector<TreeSpot *> &spots, bool signalModel = false);
    void updateFromSelectionModel();
    void updateSelectionModel();
    void changeTitle(QListWidgetItem *item);
    // The spot of the item after (before) the one holding spot, wrapping
    // around; none when no item holds it.
    TreeSpot *nextPrevSpot(TreeSpot *spot, bool forward = true) const;
    QMenu *contextMenu();
    void toggleNoMouseSelectMode(bool active) { m_noMouseSelectMode = active; }

signals:
    void skippedMouseSelect(TreeNode *node);
    void shortcutEntered(const QKeySequence &key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void rebuild(const std::function<bool(const TreeNode &)> &matches);
    void showMessage(const QString &text);
    TreeFilterViewItem *itemOf(int row) const;

    TreeStructure *m_structure;
    TreeSelection *m_selection;
    TreeModel *m_model;
    commandset::ActionMap m_allActions;
    QMenu *m_menu = nullptr;
    bool m_noMouseSelectMode = false;
    bool m_mouseFocusNoEditMode = false;
    TreeSpot *m_prevSelSpot = nullptr;
    bool m_drivingSelectionChange = false;
};

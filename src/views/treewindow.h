#pragma once

#include <vector>

#include <QKeySequence>
#include <QList>
#include <QMainWindow>

#include "settings/commandset.h"

class BreadcrumbView;
class DataEditView;
class OutputView;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class TitleListView;
class TreeFilterView;
class TreeModel;
class TreeNode;
class TreeView;

// One top-level window on a document: the tree on the left, the output, data
// edit and title list tabs on the right, the breadcrumb above. A document may
// have several; they share its model and commands.
class TreeWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeWindow)

public:
    TreeWindow(TreeModel *model,
               const commandset::ActionMap &allActions,
               QWidget *parent = nullptr);
    ~TreeWindow() override;

    static QString captionText(const QString &path, bool modified);

    void updateTreeNode(TreeNode *node);
    void updateTree();
    void updateRightViews(bool outputOnly = false);
    void refreshDataEditViews();
    void updateCommandsAvail();
    void updateWinGenOptions();
    void updateFonts();
    void resetTreeModel(TreeModel *model);
    void updateActions(const commandset::ActionMap &allActions);
    void setExternalSignals();
    void activateAndRaise();
    void setCaption(const QString &path, bool modified);
    void saveWindowGeom();
    void restoreWindowGeom(int offset = 0);
    static void resetWindowGeom();
    void saveToolbarPosition();
    void restoreToolbarPosition();
    void setupToolbars();

    // A new filter list in the tree's place, replacing any shown one.
    TreeFilterView *filterView();
    // Ends filtering: the tree shows again.
    void removeFilterView();

    // The current tab's upper or lower view, or none when it is hidden or has no area.
    QWidget *rightParentView() const;
    QWidget *rightChildView() const;

    void execShortcut(const QKeySequence &key);
    void focusNextView(bool forward);
    // Stores a title being renamed in the tree or the filter list.
    void endTitleEditing();

    TreeView *treeView = nullptr;
    TreeFilterView *treeFilterView = nullptr; // shown instead of the tree while a filter is active
    QStackedWidget *treeStack = nullptr;
    QTabWidget *rightTabs = nullptr;
    QSplitter *breadcrumbSplitter = nullptr;
    QSplitter *treeSplitter = nullptr;
    QSplitter *outputSplitter = nullptr;
    QSplitter *editorSplitter = nullptr;
    QSplitter *titleSplitter = nullptr;
    BreadcrumbView *breadcrumbView = nullptr;
    OutputView *outputViews[2] = {};
    DataEditView *editorViews[2] = {};
    TitleListView *titleViews[2] = {};

    commandset::ActionMap allActions;
    commandset::ActionMap winActions;
    std::vector<QToolBar *> toolbars;
    QList<QAction *> rightTabActList;
    bool allowCloseFlag = true;

signals:
    void selectChanged();
    void nodeModified(TreeNode *node);
    void treeModified();
    void winActivated(TreeWindow *window);
    void winMinimized();
    void winClosing(TreeWindow *window);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setupActions();
    void buildMenus();
    void connectSelection();
    void viewExpandBranch();
    void viewCollapseBranch();
    void viewBreadcrumb(bool show);
    void viewShowChildPane(bool show);
    void viewShowDescend(bool show);
    void showRightTab(int index);
    void windowMenuAboutToShow();
    std::vector<QSplitter *> splitters() const;
};

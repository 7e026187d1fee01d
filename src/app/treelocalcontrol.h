#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QString>

#include "model/documentfile.h"
#include "model/undo.h"
#include "settings/commandset.h"

class Conditional;
class PrintControl;
class QAction;
struct ReplaceCriteria;
class QTimer;
class TreeModel;
class TreeSpot;
class TreeNode;
class TreeSelection;
class TreeSpotList;
class TreeView;
class TreeWindow;

// The settings of the file properties dialog, which change together.
struct FilePropertyValues
{
    bool compressed = false;
    bool encrypted = false;
    QString spellCheckLang;
    bool mathZeroBlanks = true;
};
bool operator==(const FilePropertyValues &a, const FilePropertyValues &b);
Q_DECLARE_METATYPE(FilePropertyValues)

// Command key -> whether the selection and the clipboard allow it.
using CommandAvailability = std::vector<std::pair<QString, bool>>;

// The control of one open document: its tree and model, its file state, its
// commands and every window that shows it. All changes fan out from here.
class TreeLocalControl final : public QObject, public UndoHost
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeLocalControl)

public:
    // A window of the active document is taken over unless a new one is
    // forced or the options ask for new windows.
    TreeLocalControl(const commandset::ActionMap &globalActions,
                     const QString &filePath,
                     DocumentReadResult content,
                     TreeLocalControl *activeControl,
                     bool forceNewWindow = false,
                     QObject *parent = nullptr);
    ~TreeLocalControl() override;

    TreeStructure *structure() const { return m_structure.get(); }
    TreeModel *model() const { return m_model; }
    DocumentExtras &extras() { return m_extras; }
    PrintControl *printControl() const { return m_printControl; }
    const QString &filePath() const { return m_filePath; }
    // The document now lives at path (a restored backup renamed to its name).
    void setFilePath(const QString &path);
    bool isModified() const { return m_modified; }
    bool imported = false;
    bool compressed = false;
    bool encrypted = false;
    commandset::ActionMap allActions;

    const std::vector<TreeWindow *> &windowList() const { return m_windows; }
    TreeWindow *activeWindow() const { return m_activeWindow; }
    TreeSelection *currentSelectionModel() const;

    void updateTreeNode(TreeNode *node, bool setModified = true);
    void updateTree(bool setModified = true);
    void updateRightViews(bool setModified = false, bool otherTrees = false);
    // Without recalcMath, math results are recalculated only when a noted
    // change (a node changing its conditional type) asks for it.
    void updateAll(bool setModified = true, bool recalcMath = true);
    void updateAllMathFields();
    void updateCommandsAvail();
    static CommandAvailability commandAvailability(const std::vector<TreeSpot *> &spots,
                                                   int topNodeCount,
                                                   bool clipNodes,
                                                   bool clipText,
                                                   bool filterShown);
    void updateWindowCaptions();
    void setModified(bool modified = true);
    void expandRootNodes(int maxNum = 5);
    void selectRootSpot();

    void setWindowSignals(TreeWindow *window, bool removeOld = false);
    void setActiveWin(TreeWindow *window);
    void checkWindowClose(TreeWindow *window);
    bool checkSaveChanges();
    void closeWindows();
    void windowNew(bool checked = false, int offset = 30);
    // Window-menu entries for this document's windows, children of parent.
    QList<QAction *> windowActions(QObject *parent, int startNum = 1, bool active = false);
    static QString shortWindowPath(const QString &path);

    // True when the document was written.
    bool fileSave(bool backupFile = false);
    void fileSaveAs();
    void fileExport();
    void fileProperties();
    void toolsSpellCheck();
    FilePropertyValues propertyValues() const;
    // Stores all four settings in one step, so that undoing can restore them together.
    void setPropertyValues(const FilePropertyValues &values);

    void autoSave();
    void resetAutoSave();
    void deleteAutoSaveFile();
    static QString autoSavePath(const QString &filePath) { return filePath + QLatin1Char('~'); }
    const QTimer *autoSaveTimer() const { return m_autoSaveTimer; }

    // editing commands
    void editUndo();
    void editRedo();
    void editCut();
    void editCopy();
    void editPaste();
    void editPasteChild();
    void editPasteBefore();
    void editPasteAfter();
    void editPasteCloneChild();
    void editPasteCloneBefore();
    void editPasteCloneAfter();
    void nodeRename();
    void nodeAddChild();
    void nodeInBefore();
    void nodeInAfter();
    void nodeDelete();
    void nodeIndent();
    void nodeUnindent();
    void nodeMoveUp();
    void nodeMoveDown();
    void nodeMoveFirst();
    void nodeMoveLast();
    void loadTypeSubMenu();
    void dataSetType(const QString &typeName);
    // Conditional types and math values of the whole document again, without
    // marking it modified.
    void dataRegenRefs();
    void showTypeContextMenu();
    // "&" placed before the first character of each name not used before
    static QStringList typeMenuTexts(const QStringList &names);

    // sorting and numbering
    enum class SortWhat { EntireTree, SelectBranches, SelectChildren, SelectSiblings };
    enum class SortMethod { FieldSort, TitleSort };
    enum class NumberingScope { EntireTree, SelectBranches, SelectChildren };
    enum class NumberingNoField { IgnoreNoField, RestartAfterNoField, ReserveNoField };
    void sortNodes(SortWhat what, SortMethod method, bool forward);
    // False, with nothing changed, when no type has a numbering field.
    bool updateNumbering(NumberingScope scope, bool includeTop, NumberingNoField noField);

    // category and clone commands
    void dataFlatCategory();
    void dataAddCategory();
    // the level added with the fields chosen, in their order
    void addCategoryLevel(const QStringList &fieldNames);
    void dataSwapCategory();
    void dataCloneMatches();
    // Returns the number of branches that became clones.
    int cloneMatchedNodes();
    void dataDetachClones();
    void dataCopyType();
    // False when the file gave no types (after telling why, or a cancelled password).
    bool copyTypesFromFile(const QString &path);

    // text and condition search (each true when something was found)
    bool findNodesByWords(const QStringList &words, bool titlesOnly, bool forward);
    bool
    findNodesByRegExp(const QList<QRegularExpression> &expressions, bool titlesOnly, bool forward);
    bool findNodesByCondition(const Conditional &conditional, bool forward);
    bool findNodesForReplace(const ReplaceCriteria &criteria,
                             const QString &typeName,
                             const QString &fieldName,
                             bool forward);
    bool replaceInCurrentNode(const ReplaceCriteria &criteria,
                              const QString &typeName,
                              const QString &fieldName,
                              const QString &replaceText);
    // Returns the number of matches replaced.
    int replaceAll(const ReplaceCriteria &criteria,
                   const QString &typeName,
                   const QString &fieldName,
                   const QString &replaceText);
    // the spot of the last replace match and the matches in its node up to it
    std::pair<TreeSpot *, int> findReplaceSpotRef{nullptr, 0};

    // UndoHost
    std::vector<TreeSpot *> undoSelection() const override;
    void restoreUndoSelection(const std::vector<TreeSpot *> &spots) override;
    bool undoModified() const override { return m_modified; }
    void setUndoModified(bool modified) override { setModified(modified); }
    void undoTypesChanged() override { emit typesChanged(); }

signals:
    void controlActivated(TreeLocalControl *control);
    void controlClosed(TreeLocalControl *control);
    // one of its windows was minimized while the tray option is on
    void windowMinimized();
    // the document's types changed other than through the type dialog
    void typesChanged();

private:
    void applyPropertyValues(const FilePropertyValues &values);
    void createDocumentActions();
    void takeOverWindow(TreeWindow *window);
    // The old document gives up its window to a new document.
    void releaseWindow(TreeWindow *window);
    void showStatus(const QString &text, int timeoutMs);
    // every node of the tree in display order, clones at each appearance
    std::vector<TreeNode *> branchOfTops() const;
    // The find walk: the next (previous) spot that matches, never the current
    // one, selected and revealed; highlight then marks what was found.
    bool findNextMatch(const std::function<bool(TreeSpot *)> &matches,
                       bool forward,
                       const std::function<void(QWidget *)> &highlight);
    // the upper right-hand view once it shows the new selection
    QWidget *shownRightView();
    void createUndoLists();
    void connectEditCommands();
    TreeView *activeTreeView() const;
    // Runs a move of the selected spots, refreshes, and selects the moved spots.
    void moveSelection(const std::function<std::vector<TreeSpot *>(const TreeSpotList &)> &move);
    UndoRedoList &undoList() const { return *m_structure->undoList; }
    void pasteSiblings(bool before, bool clones);
    void selectAfterEdit(const std::vector<TreeSpot *> &spots, bool rename);
    // The password for saving this document: the remembered one, or asked for.
    std::optional<QString> savePassword();

    std::unique_ptr<TreeStructure> m_structure;
    TreeModel *m_model = nullptr;
    DocumentExtras m_extras;
    PrintControl *m_printControl = nullptr;
    QString m_filePath;
    bool m_modified = false;
    std::vector<TreeWindow *> m_windows;
    // windows made for this document and not handed to another; closed ones
    // are deleted with it, before the model they show
    std::vector<QPointer<TreeWindow>> m_ownWindows;
    QPointer<TreeWindow> m_activeWindow;
    QTimer *m_autoSaveTimer = nullptr;
    bool m_autoSaving = false; // a backup save may wait in a password prompt
    // the selection an undo entry saves, when a command cleared it before recording
    std::optional<std::vector<TreeSpot *>> m_heldUndoSelection;
};

#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

#include "model/treenode.h"

class TreeFormats;
class TreeSpot;
class TreeStructure;
class UndoRedoList;

// What an undo list needs from the document that owns it: the selection of
// the active window and the modified flag, both saved with every entry.
class UndoHost
{
public:
    virtual ~UndoHost();
    virtual std::vector<TreeSpot *> undoSelection() const = 0;
    virtual void restoreUndoSelection(const std::vector<TreeSpot *> &spots) = 0;
    virtual bool undoModified() const = 0;
    virtual void setUndoModified(bool modified) = 0;
    // the type collection was replaced; an open type dialog must follow
    virtual void undoTypesChanged() {}
};

// One recorded change. It keeps just enough of the old state to put it back
// and, when undone, first records the present state in the other list.
class UndoBase
{
public:
    explicit UndoBase(UndoRedoList &list);
    virtual ~UndoBase();
    UndoBase(const UndoBase &) = delete;
    UndoBase &operator=(const UndoBase &) = delete;

    virtual void undo(UndoRedoList &redoRef) = 0;

    TreeStructure *treeStructRef;

protected:
    UndoHost *m_host;

public:
    std::vector<std::pair<TreeNode *, int>> selectedTuples;
    bool modified;
};

class UndoRedoList
{
public:
    // levels: the most entries kept (the option UndoLevels)
    UndoRedoList(TreeStructure *structure, UndoHost *host, int levels);

    void setAltList(UndoRedoList *other) { m_altList = other; }
    UndoRedoList *altListRef() const { return m_altList; }
    TreeStructure *structure() const { return m_structure; }
    UndoHost *host() const { return m_host; }
    // called with whether the list is now non-empty, to enable its command
    std::function<void(bool)> onAvailable;

    void addUndoObj(std::unique_ptr<UndoBase> entry, bool clearRedo = true);
    void clearList();
    void setNumLevels(int levels);
    void removeLastUndo(const UndoBase *entry);
    void undo();
    // The document was saved: undoing or redoing any entry kept so far moves
    // it away from what the file holds.
    void markAllModified();

    bool isEmpty() const { return m_entries.empty(); }
    int size() const { return int(m_entries.size()); }
    int levels() const { return m_levels; }
    UndoBase *last() const { return m_entries.empty() ? nullptr : m_entries.back().get(); }

private:
    void trim();
    void notify();

    TreeStructure *m_structure;
    UndoHost *m_host;
    int m_levels;
    UndoRedoList *m_altList = nullptr;
    std::vector<std::unique_ptr<UndoBase>> m_entries;
};

// Each record function makes its entry and adds it to the list; it returns
// the entry (for removeLastUndo) or null when none was kept.
class DataUndo final : public UndoBase
{
public:
    static UndoBase *record(UndoRedoList &list,
                            const std::vector<TreeNode *> &nodes,
                            bool addChildren = false,
                            bool addBranch = false,
                            bool skipSame = false,
                            const QString &fieldName = QString(),
                            bool notRedo = true);
    // An entry of values from before a change already made, for changes that
    // touch few of many nodes and learn which only as they go. Without
    // noteChanges the next math recalculation leaves these nodes alone (their
    // changed fields feed no equation); undoing notes them all the same.
    static UndoBase *recordPrevious(UndoRedoList &list,
                                    std::vector<std::pair<TreeNode *, NodeData>> items,
                                    bool noteChanges = true);
    void undo(UndoRedoList &redoRef) override;

private:
    using UndoBase::UndoBase;
    // each node with its data from before; the same pairs as recordPrevious
    // takes, so a large entry is taken over without a copy
    std::vector<std::pair<TreeNode *, NodeData>> m_items;
    QString m_fieldName;
};

class ChildListUndo : public UndoBase
{
public:
    static UndoBase *record(UndoRedoList &list,
                            const std::vector<TreeNode *> &nodes,
                            bool addBranch = false,
                            const TreeFormats *treeFormats = nullptr,
                            bool skipSame = false,
                            bool notRedo = true);
    void undo(UndoRedoList &redoRef) override;

protected:
    using UndoBase::UndoBase;
    struct Item
    {
        TreeNode *node;
        std::vector<TreeNode *> children;
        NodeData data; // data entries only
    };
    // Puts saved lists (and data) back and repairs spots and the dictionary.
    void restore(bool withData, bool branch);
    std::vector<Item> m_items;
    std::unique_ptr<TreeFormats> m_formats;
};

class ChildDataUndo final : public ChildListUndo
{
public:
    static UndoBase *record(UndoRedoList &list,
                            const std::vector<TreeNode *> &nodes,
                            bool addBranch = false,
                            const TreeFormats *treeFormats = nullptr,
                            bool notRedo = true);
    void undo(UndoRedoList &redoRef) override;

private:
    using ChildListUndo::ChildListUndo;
    bool m_branch = false;
};

class TypeUndo final : public UndoBase
{
public:
    static UndoBase *
    record(UndoRedoList &list, const std::vector<TreeNode *> &nodes, bool notRedo = true);
    void undo(UndoRedoList &redoRef) override;

private:
    using UndoBase::UndoBase;
    struct Item
    {
        TreeNode *node;
        QString typeName;
        NodeData data;
    };
    std::vector<Item> m_items;
};

class FormatUndo final : public UndoBase
{
public:
    // newFormats may be null when nothing was renamed.
    static UndoBase *record(UndoRedoList &list,
                            const TreeFormats &origFormats,
                            const TreeFormats *newFormats,
                            bool notRedo = true);
    void undo(UndoRedoList &redoRef) override;

private:
    using UndoBase::UndoBase;
    std::unique_ptr<TreeFormats> m_formats;
};

// A named document setting with its own get and set.
struct ParamSetting
{
    QString name;
    std::function<QVariant()> get;
    std::function<void(const QVariant &)> set;
};

class ParamUndo final : public UndoBase
{
public:
    static UndoBase *
    record(UndoRedoList &list, const std::vector<ParamSetting> &settings, bool notRedo = true);
    void undo(UndoRedoList &redoRef) override;

private:
    using UndoBase::UndoBase;
    std::vector<std::pair<ParamSetting, QVariant>> m_items;
};

class StateSettingUndo final : public UndoBase
{
public:
    static UndoBase *record(UndoRedoList &list,
                            std::function<QVariant()> getter,
                            std::function<void(const QVariant &)> setter,
                            bool notRedo = true);
    void undo(UndoRedoList &redoRef) override;

private:
    using UndoBase::UndoBase;
    std::function<QVariant()> m_getter;
    std::function<void(const QVariant &)> m_setter;
    QVariant m_value;
};

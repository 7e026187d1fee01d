/*
 * Records the state before an edit and puts it back on request. A record method must run before
 * the edit it covers: it copies the old state into an entry, notes the touched nodes for the math
 * recalculation and adds the entry to a list. UndoRedoList::undo takes the newest entry and hands
 * it the opposite list, where the entry first records the present state and then restores its own.
 * Redo is thus the same step with the two lists swapped.
 */
#include "model/undo.h"

#include <algorithm>
#include <unordered_set>

#include "formats/treeformats.h"
#include "model/treestructure.h"

UndoHost::~UndoHost() = default;

// The modified flag and the selection are taken as they are when the entry is made, so an entry
// has to be created before the edit changes them. Without a host the flag is false and the
// selection empty.
UndoBase::UndoBase(UndoRedoList &list)
    : treeStructRef(list.structure())
    , m_host(list.host())
    , modified(list.host() ? list.host()->undoModified() : false)
{
    if (list.host()) {
        ChildPositions positions;
        // Spots can be removed and made anew by an edit, so the selection is kept as node and
        // instance number, which undo turns back into spots.
        for (TreeSpot *spot : list.host()->undoSelection())
            selectedTuples.emplace_back(spot->nodeRef, spot->instanceNumber(&positions));
    }
}

UndoBase::~UndoBase() = default;

UndoRedoList::UndoRedoList(TreeStructure *structure, UndoHost *host, int levels)
    : m_structure(structure)
    , m_host(host)
    , m_levels(std::max(levels, 0))
{}

void UndoRedoList::addUndoObj(std::unique_ptr<UndoBase> entry, bool clearRedo)
{
    // With zero levels trim destroys the new entry at once, so callers must not use a pointer to
    // it unchecked.
    m_entries.push_back(std::move(entry));
    trim();
    notify();
    // A new edit makes the redo entries meaningless. While undoing, clearRedo is false, because
    // the opposite list is then the one being undone and its older entries must survive.
    if (clearRedo && m_altList)
        m_altList->clearList();
}

void UndoRedoList::clearList()
{
    m_entries.clear();
    notify();
}

void UndoRedoList::setNumLevels(int levels)
{
    // A negative number counts as zero, which keeps no entries at all.
    m_levels = std::max(levels, 0);
    trim();
    notify();
}

void UndoRedoList::trim()
{
    // The oldest entries go first: with five entries and three levels, the first two are erased.
    if (int(m_entries.size()) > m_levels)
        m_entries.erase(m_entries.begin(), m_entries.end() - m_levels);
}

void UndoRedoList::notify()
{
    if (onAvailable)
        onAvailable(!m_entries.empty());
}

void UndoRedoList::removeLastUndo(const UndoBase *entry)
{
    // Withdraws an entry just when it is still the newest; the pointer is compared and not read.
    if (!m_entries.empty() && m_entries.back().get() == entry) {
        m_entries.pop_back();
        notify();
    }
}

void UndoRedoList::markAllModified()
{
    // From here on, undoing to any of these entries leaves the document marked as modified.
    for (const std::unique_ptr<UndoBase> &entry : m_entries)
        entry->modified = true;
}

void UndoRedoList::undo()
{
    // Without an opposite list the present state could not be recorded, so nothing is undone.
    if (m_entries.empty() || !m_altList)
        return;
    // The entry is taken out of the list first and owned here, so it lives through its own undo
    // and until the selection is restored.
    std::unique_ptr<UndoBase> entry = std::move(m_entries.back());
    m_entries.pop_back();
    entry->undo(*m_altList);
    if (m_host) {
        std::vector<TreeSpot *> spots;
        ChildPositions positions;
        // By now the counterpart entry has stored the present selection and flag, and the tree has
        // its old shape, so the numbers can be looked up. Spots that no longer exist are left out
        // of the selection.
        for (const auto &[node, number] : entry->selectedTuples) {
            if (TreeSpot *spot = node->spotByNumber(number, &positions))
                spots.push_back(spot);
        }
        m_host->restoreUndoSelection(spots);
        m_host->setUndoModified(entry->modified);
    }
    notify();
}

namespace {

template <class Entry> Entry *keep(UndoRedoList &list, std::unique_ptr<Entry> entry, bool notRedo)
{
    Entry *raw = entry.get();
    list.addUndoObj(std::move(entry), notRedo);
    // An entry dropped by trim is no longer the last, and the caller gets null instead of a
    // dangling pointer. raw is just compared here.
    return list.last() == raw ? raw : nullptr;
}

std::vector<TreeNode *> withBranches(const std::vector<TreeNode *> &nodes)
{
    std::vector<TreeNode *> all;
    for (TreeNode *node : nodes) {
        // Nodes are not made unique: if B lies under A and both are given, B comes twice.
        std::vector<TreeNode *> branch = node->descendantGen();
        all.insert(all.end(), branch.begin(), branch.end());
    }
    return all;
}

std::vector<TreeNode *> withChildren(const std::vector<TreeNode *> &nodes)
{
    std::vector<TreeNode *> all;
    for (TreeNode *node : nodes) {
        // Goes one level down only, the node itself before its children.
        all.push_back(node);
        all.insert(all.end(), node->childList.begin(), node->childList.end());
    }
    return all;
}

// The next math recalculation stays around what an entry's change touches.
void noteNodes(const UndoRedoList &list, const std::vector<TreeNode *> &nodes)
{
    if (TreeStructure *structure = list.structure()) {
        for (TreeNode *node : nodes)
            structure->noteNodeChange(node);
    }
}

void noteChildLists(const UndoRedoList &list, const std::vector<TreeNode *> &nodes)
{
    if (TreeStructure *structure = list.structure()) {
        for (TreeNode *node : nodes)
            structure->noteChildListChange(node);
    }
}

void noteAll(const UndoRedoList &list)
{
    if (TreeStructure *structure = list.structure())
        structure->noteAllChanged();
}

// Types that only come or go leave the other nodes' values alone; a type in
// both collections that differs can change any of its nodes.
bool sharedTypesDiffer(const TreeFormats &current, const TreeFormats &restored)
{
    for (const NodeFormat *format : restored.formats()) {
        // A type present in just one collection finds no partner and is passed over.
        const NodeFormat *other = current.formatByName(format->name);
        if (other && other->storeFormat() != format->storeFormat())
            return true;
    }
    return false;
}

} // namespace

UndoBase *DataUndo::record(UndoRedoList &list,
                           const std::vector<TreeNode *> &nodes,
                           bool addChildren,
                           bool addBranch,
                           bool skipSame,
                           const QString &fieldName,
                           bool notRedo)
{
    // Repeated edits of one field of one node share an entry. The first entry already holds the
    // data from before the run, so a second would only split the undo into small steps. The null
    // result then means that no entry was added.
    if (skipSame && nodes.size() == 1) {
        if (auto *last = dynamic_cast<DataUndo *>(list.last())) {
            if (last->m_items.size() == 1 && last->m_items.front().first == nodes.front()
                && last->m_fieldName == fieldName)
                return nullptr;
        }
    }
    std::unique_ptr<DataUndo> entry(new DataUndo(list));
    entry->m_fieldName = fieldName;
    // addBranch wins over addChildren; with neither, just the given nodes are saved.
    const std::vector<TreeNode *> all = addBranch     ? withBranches(nodes)
                                        : addChildren ? withChildren(nodes)
                                                      : nodes;
    entry->m_items.reserve(all.size());
    for (TreeNode *node : all)
        entry->m_items.emplace_back(node, node->data);
    noteNodes(list, all);
    return keep(list, std::move(entry), notRedo);
}

UndoBase *DataUndo::recordPrevious(UndoRedoList &list,
                                   std::vector<std::pair<TreeNode *, NodeData>> items,
                                   bool noteChanges)
{
    // For an edit already made, with the old data supplied by the caller. The selection and
    // modified flag are still read now, so the call has to come before the host's flag is changed.
    std::unique_ptr<DataUndo> entry(new DataUndo(list));
    entry->m_items = std::move(items);
    if (noteChanges) {
        std::vector<TreeNode *> nodes;
        nodes.reserve(entry->m_items.size());
        for (const auto &item : entry->m_items)
            nodes.push_back(item.first);
        noteNodes(list, nodes);
    }
    return keep(list, std::move(entry), true);
}

void DataUndo::undo(UndoRedoList &redoRef)
{
    std::vector<TreeNode *> nodes;
    nodes.reserve(m_items.size());
    for (const auto &item : m_items)
        nodes.push_back(item.first);
    // The present data has to be recorded before it is overwritten below. The list already
    // includes any children or branches from the first record, so it is not widened again, and
    // skipSame is off because each undo needs its own counterpart.
    record(redoRef, nodes, false, false, false, m_fieldName, false);
    // The saved data is moved out, so an entry can be undone once.
    for (auto &[node, data] : m_items)
        node->data = std::move(data);
}

UndoBase *ChildListUndo::record(UndoRedoList &list,
                                const std::vector<TreeNode *> &nodes,
                                bool addBranch,
                                const TreeFormats *treeFormats,
                                bool skipSame,
                                bool notRedo)
{
    // Comes before the skip below, since each edit of the list may send off other children and
    // needs its own note even when the entry is shared.
    noteChildLists(list, nodes);
    if (skipSame && nodes.size() == 1) {
        auto *last = dynamic_cast<ChildListUndo *>(list.last());
        // The cast to ChildListUndo also accepts the derived ChildDataUndo, which saves node data
        // as well and is a different kind of entry, so it is ruled out.
        if (last && !dynamic_cast<ChildDataUndo *>(last) && last->m_items.size() == 1
            && last->m_items.front().node == nodes.front())
            return nullptr;
    }
    std::unique_ptr<ChildListUndo> entry(new ChildListUndo(list));
    const std::vector<TreeNode *> all = addBranch ? withBranches(nodes) : nodes;
    entry->m_items.reserve(all.size());
    for (TreeNode *node : all)
        entry->m_items.push_back({node, node->childList, NodeData()});
    // Types are saved only when the caller passes them; otherwise restore leaves the document's
    // types alone.
    if (treeFormats)
        entry->m_formats = treeFormats->clone();
    return keep(list, std::move(entry), notRedo);
}

void ChildListUndo::undo(UndoRedoList &redoRef)
{
    std::vector<TreeNode *> nodes;
    for (const Item &item : m_items)
        nodes.push_back(item.node);
    // The counterpart saves types exactly when this entry is going to replace them, and it has to
    // do so before restore moves m_formats away.
    record(redoRef, nodes, false, m_formats ? treeStructRef->treeFormats.get() : nullptr, false,
           false);
    restore(false, false);
}

void ChildListUndo::restore(bool withData, bool branch)
{
    TreeStructure &structure = *treeStructRef;
    if (m_formats) {
        // Must be compared before the types are applied; afterwards the two collections would
        // agree and the change would go unnoted.
        if (sharedTypesDiffer(*structure.treeFormats, *m_formats))
            structure.noteAllChanged();
        // Restoring takes the same path as applying the dialog's copy, so field renames and math
        // references are handled there. Any copy already held in configDialogFormats is replaced.
        structure.configDialogFormats = std::move(m_formats);
        structure.applyConfigDialogFormats();
        if (m_host)
            m_host->undoTypesChanged();
    }
    std::vector<TreeNode *> comingBack;
    std::vector<TreeNode *> goingAway;
    for (const Item &item : m_items) {
        // Sets keep the comparison quick for long lists. With [A, B] present and [B, C] saved, C
        // comes back and A goes away.
        const std::unordered_set<const TreeNode *> present(item.node->childList.begin(),
                                                           item.node->childList.end());
        const std::unordered_set<const TreeNode *> saved(item.children.begin(),
                                                         item.children.end());
        for (TreeNode *child : item.children) {
            if (!present.count(child))
                comingBack.push_back(child);
        }
        for (TreeNode *child : item.node->childList) {
            if (!saved.count(child))
                goingAway.push_back(child);
        }
    }
    // Lists are overwritten only after all items were compared, as a node can be listed more than
    // once and its second comparison would otherwise see the restored list.
    for (Item &item : m_items) {
        item.node->childList = item.children;
        if (withData)
            item.node->data = item.data;
    }
    // withBranches follows child lists, so this has to wait until they are restored.
    if (withData) {
        // a returning node brings back its whole branch
        comingBack = withBranches(comingBack);
    }
    // the lists are settled now, so their positions can be worked out once
    ChildPositions positions;
    // Undoing a move of X from P to Q puts X in both vectors: the spot under Q goes here, and the
    // one under P is added below.
    for (TreeNode *node : goingAway)
        node->removeInvalidSpotRefs(true, false, &positions);
    const std::unordered_set<const TreeNode *> returning(comingBack.begin(), comingBack.end());
    // Returning nodes take spots with their whole branch: a node that comes
    // back need not be an entry of its own (category nodes made by a
    // command, then undone and redone), so its children would get none.
    // Descending stops where spots already exist, so the work stays that of
    // the spots added.
    Q_UNUSED(branch)
    for (const Item &item : m_items) {
        for (TreeNode *child : item.children) {
            if (returning.count(child))
                child->addSpotRef(item.node);
        }
    }
    // the dictionary follows the nodes that left or joined the tree, so an
    // undo costs what it touches and not the size of the document
    for (TreeNode *node : withBranches(goingAway)) {
        // The test is on spots and not on the vectors: a node that was moved, or has a clone
        // elsewhere, still has a spot and keeps its dictionary entry.
        if (node->spotRefs.isEmpty())
            structure.removeNodeDictRef(node);
    }
    for (TreeNode *node : withBranches(comingBack)) {
        // A node reached through a returning branch joins the dictionary once it has a spot, even
        // if it was no item of its own.
        if (!node->spotRefs.isEmpty())
            structure.addNodeDictRef(node);
    }
}

UndoBase *ChildDataUndo::record(UndoRedoList &list,
                                const std::vector<TreeNode *> &nodes,
                                bool addBranch,
                                const TreeFormats *treeFormats,
                                bool notRedo)
{
    std::unique_ptr<ChildDataUndo> entry(new ChildDataUndo(list));
    entry->m_branch = addBranch;
    // Without addBranch the direct children are saved too, so their data also comes back.
    const std::vector<TreeNode *> all = addBranch ? withBranches(nodes) : withChildren(nodes);
    entry->m_items.reserve(all.size());
    for (TreeNode *node : all)
        entry->m_items.push_back({node, node->childList, node->data});
    // Each saved node may change in both its list and its data, so both kinds of note are made,
    // before the edit takes place.
    noteChildLists(list, all);
    noteNodes(list, all);
    if (treeFormats)
        entry->m_formats = treeFormats->clone();
    return keep(list, std::move(entry), notRedo);
}

void ChildDataUndo::undo(UndoRedoList &redoRef)
{
    // Built by hand instead of through record, which would widen the node list again by children
    // or branches. The counterpart covers exactly the nodes this entry restores.
    std::unique_ptr<ChildDataUndo> entry(new ChildDataUndo(redoRef));
    entry->m_branch = m_branch;
    std::vector<TreeNode *> nodes;
    for (const Item &item : m_items) {
        entry->m_items.push_back({item.node, item.node->childList, item.node->data});
        nodes.push_back(item.node);
    }
    noteChildLists(redoRef, nodes);
    noteNodes(redoRef, nodes);
    // Cloned while the present types are still in place; restore replaces them.
    if (m_formats)
        entry->m_formats = treeStructRef->treeFormats->clone();
    keep(redoRef, std::move(entry), false);
    restore(true, m_branch);
}

UndoBase *TypeUndo::record(UndoRedoList &list, const std::vector<TreeNode *> &nodes, bool notRedo)
{
    std::unique_ptr<TypeUndo> entry(new TypeUndo(list));
    for (TreeNode *node : nodes)
        entry->m_items.push_back({node, node->formatRef->name, node->data});
    noteNodes(list, nodes);
    return keep(list, std::move(entry), notRedo);
}

void TypeUndo::undo(UndoRedoList &redoRef)
{
    std::vector<TreeNode *> nodes;
    for (const Item &item : m_items)
        nodes.push_back(item.node);
    // The present types and data go to the other list first; the loop below overwrites both.
    record(redoRef, nodes, false);
    const TreeFormats &formats = *treeStructRef->treeFormats;
    for (Item &item : m_items) {
        // If no type has the saved name any more, the node keeps its present type and still gets
        // its old data back.
        if (NodeFormat *format = formats.formatByName(item.typeName))
            item.node->formatRef = format;
        item.node->data = std::move(item.data);
    }
}

UndoBase *FormatUndo::record(UndoRedoList &list,
                             const TreeFormats &origFormats,
                             const TreeFormats *newFormats,
                             bool notRedo)
{
    // A type change can affect the values of any node, so the next recalculation covers
    // everything.
    noteAll(list);
    std::unique_ptr<FormatUndo> entry(new FormatUndo(list));
    entry->m_formats = origFormats.clone();
    TreeFormats &copy = *entry->m_formats;
    // The copy must carry just the renames that lead back, so whatever the clone brought along is
    // cleared.
    copy.typeRenameDict.clear();
    copy.fieldRenameDict.clear();
    if (newFormats) {
        // Renames are stored in reverse. If type T became U and its field x became y, newFormats
        // holds T to U, and under U the pair x to y; the copy gets U to T, and under T the pair y
        // to x.
        for (const auto &[oldName, newName] : newFormats->typeRenameDict)
            copy.typeRenameDict[newName] = oldName;
        for (const auto &[typeName, renames] : newFormats->fieldRenameDict) {
            QString key = typeName;
            for (const auto &[oldName, newName] : newFormats->typeRenameDict) {
                // The field renames are applied after the types have their old names back, so they
                // are filed under the old type name. A type that was not renamed keeps its name as
                // the key.
                if (newName == typeName)
                    key = oldName;
            }
            for (const auto &[oldField, newField] : renames)
                copy.fieldRenameDict[key][newField] = oldField;
        }
    }
    return keep(list, std::move(entry), notRedo);
}

void FormatUndo::undo(UndoRedoList &redoRef)
{
    // m_formats holds the renames this undo is about to make, and record reverses them once more
    // for the redo. It must run before the move below, which empties m_formats.
    record(redoRef, *treeStructRef->treeFormats, m_formats.get(), false);
    treeStructRef->configDialogFormats = std::move(m_formats);
    // The nodes keep their type objects, and their field data is renamed along with the types.
    treeStructRef->applyConfigDialogFormats();
    if (UndoHost *host = redoRef.host())
        host->undoTypesChanged();
}

UndoBase *
ParamUndo::record(UndoRedoList &list, const std::vector<ParamSetting> &settings, bool notRedo)
{
    // What a setting influences is not known here, so everything is noted.
    noteAll(list);
    std::unique_ptr<ParamUndo> entry(new ParamUndo(list));
    // Each setting is stored with its present value. The setting reads and writes the real place,
    // so whatever it refers to must outlive the entry.
    for (const ParamSetting &setting : settings)
        entry->m_items.emplace_back(setting, setting.get());
    return keep(list, std::move(entry), notRedo);
}

void ParamUndo::undo(UndoRedoList &redoRef)
{
    std::vector<ParamSetting> settings;
    for (const auto &item : m_items)
        settings.push_back(item.first);
    // Reads the present values through the same settings before the loop below writes the old
    // ones.
    record(redoRef, settings, false);
    for (const auto &[setting, value] : m_items)
        setting.set(value);
}

UndoBase *StateSettingUndo::record(UndoRedoList &list,
                                   std::function<QVariant()> getter,
                                   std::function<void(const QVariant &)> setter,
                                   bool notRedo)
{
    noteAll(list);
    std::unique_ptr<StateSettingUndo> entry(new StateSettingUndo(list));
    // The getter has to be called before it is moved into the entry, as a moved-from std::function
    // may be empty and calling it would throw.
    entry->m_value = getter();
    entry->m_getter = std::move(getter);
    entry->m_setter = std::move(setter);
    return keep(list, std::move(entry), notRedo);
}

void StateSettingUndo::undo(UndoRedoList &redoRef)
{
    // The functions are passed as copies, because m_setter is still needed on the next line. The
    // present value is read for the redo before it is replaced.
    record(redoRef, m_getter, m_setter, false);
    m_setter(m_value);
}

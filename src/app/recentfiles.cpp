/*
 * Keeps a list of opened files and, for each, the expanded, selected and topmost tree spots, so
 * that a reopened document can look as it did. The constructor reads the options first and then
 * the stored list; later changes stay in memory until writeItems stores them. The vector may grow
 * past the configured count, which is applied when writing and when building menu entries. Entries
 * are matched by absolute path, and a saved view state is refused once the file has been modified
 * after it.
 */
#include "app/recentfiles.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "model/jsonvalue.h"
#include "model/treenode.h"
#include "model/treestructure.h"
#include "settings/options.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

const QString recentKey = QStringLiteral("RecentFiles");

// Relative paths are resolved against the current directory, but symbolic links are not followed,
// so a link and its target count as two files.
QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// Takes the result of a member lookup directly, so null is allowed and gives an empty list.
// Elements that are not strings are dropped and the rest kept.
QStringList stringList(const JsonValue *value)
{
    QStringList list;
    if (!value || !value->isArray())
        return list;
    for (const JsonValue &element : value->elements()) {
        if (element.isString())
            list.append(element.toString());
    }
    return list;
}

// A member that is missing or of the wrong type leaves its default. An entry without a time thus
// loads with stateTime 0, which retrieveTreeState takes as no saved state.
RecentFileItem itemFromJson(const JsonValue &object)
{
    RecentFileItem item;
    if (!object.isObject())
        return item;
    if (const JsonValue *path = object.member(QStringLiteral("path")); path && path->isString())
        item.pathObj = path->toString();
    if (const JsonValue *time = object.member(QStringLiteral("time")); time && time->isNumber())
        item.stateTime = time->toInt();
    if (const JsonValue *scroll = object.member(QStringLiteral("scroll"));
        scroll && scroll->isString())
        item.scrollPos = scroll->toString();
    item.selectSpots = stringList(object.member(QStringLiteral("select")));
    item.openSpots = stringList(object.member(QStringLiteral("open")));
    return item;
}

// The member names must stay the same as those itemFromJson reads.
JsonValue itemToJson(const RecentFileItem &item)
{
    JsonValue object = JsonValue::object();
    object.setMember(QStringLiteral("path"), JsonValue(item.pathObj));
    object.setMember(QStringLiteral("time"), JsonValue(std::int64_t(item.stateTime)));
    object.setMember(QStringLiteral("scroll"), JsonValue(item.scrollPos));
    object.setMember(QStringLiteral("select"), JsonValue::fromStringList(item.selectSpots));
    object.setMember(QStringLiteral("open"), JsonValue::fromStringList(item.openSpots));
    return object;
}

} // namespace

bool RecentFileItem::samePath(const QString &path) const
{
    return absolute(pathObj) == absolute(path);
}

RecentFileList::RecentFileList()
{
    // Must come before the loop below, which depends on m_purge.
    updateOptions();
    if (!globalref::histOptions)
        return;
    const JsonValue stored = globalref::histOptions->dataList(recentKey);
    for (const JsonValue &object : stored.elements()) {
        RecentFileItem item = itemFromJson(object);
        // an unreadable path counts as gone
        if (m_purge && !QFileInfo(item.pathObj).isFile())
            continue;
        m_items.push_back(std::move(item));
    }
}

void RecentFileList::updateOptions()
{
    // Without general options the members keep their present values, at construction 4 entries and
    // purging on.
    if (!globalref::genOptions)
        return;
    m_numEntries = globalref::genOptions->intValue(recentKey);
    m_purge = globalref::genOptions->boolValue(QStringLiteral("PurgeRecentFiles"));
}

void RecentFileList::writeItems() const
{
    if (!globalref::histOptions)
        return;
    JsonValue list = JsonValue::array();
    // A negative limit is raised to 0 before the cast, since it would otherwise wrap to a huge
    // number and write the whole list. With 6 items, a limit of 4 writes 4 and a limit of -1
    // writes none.
    const std::size_t count = std::min(m_items.size(), std::size_t(std::max(m_numEntries, 0)));
    for (std::size_t i = 0; i < count; ++i)
        list.append(itemToJson(m_items[i]));
    globalref::histOptions->changeDataList(recentKey, list);
}

// The pointer refers into m_items, so an insertion or removal makes it invalid.
RecentFileItem *RecentFileList::find(const QString &path)
{
    for (RecentFileItem &item : m_items) {
        if (item.samePath(path))
            return &item;
    }
    return nullptr;
}

const RecentFileItem *RecentFileList::find(const QString &path) const
{
    return const_cast<RecentFileList *>(this)->find(path);
}

void RecentFileList::addItem(const QString &path)
{
    RecentFileItem item;
    item.pathObj = path;
    // A known file moves to the front with its saved view state and its earlier path spelling:
    // adding C to A, B, C gives C, A, B. It is moved out before the erase, which would destroy it.
    if (RecentFileItem *existing = find(path)) {
        item = std::move(*existing);
        m_items.erase(m_items.begin() + (existing - m_items.data()));
    }
    m_items.insert(m_items.begin(), std::move(item));
}

void RecentFileList::removeItem(const QString &path)
{
    if (RecentFileItem *existing = find(path))
        m_items.erase(m_items.begin() + (existing - m_items.data()));
}

QList<QAction *> RecentFileList::getActions(QObject *parent) const
{
    QList<QAction *> actions;
    const int count = std::min(int(m_items.size()), m_numEntries);
    for (int i = 0; i < count; ++i) {
        const QString path = m_items[std::size_t(i)].pathObj;
        // The ampersand makes the digit after it the menu shortcut, so the first entry reads "&1 "
        // and then the shortened path.
        auto *action = new QAction(QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ')
                                       + TreeLocalControl::shortWindowPath(path),
                                   parent);
        action->setStatusTip(path);
        // The path is captured by value because the list may change while the action lives. Using
        // parent as context drops the connection when parent is destroyed.
        QObject::connect(action, &QAction::triggered, parent, [path] {
            if (auto *control = qobject_cast<TreeMainControl *>(globalref::mainControl))
                control->openFile(path, false, true);
        });
        actions.append(action);
    }
    return actions;
}

// A file that is gone still counts here as long as its directory exists.
std::optional<QString> RecentFileList::firstDir() const
{
    for (const RecentFileItem &item : m_items) {
        const QString dir = QFileInfo(item.pathObj).absolutePath();
        if (QFileInfo(dir).isDir())
            return dir;
    }
    return std::nullopt;
}

std::optional<QString> RecentFileList::firstPath() const
{
    // Just the newest entry is tested; when its file is gone, older ones are not tried.
    if (!m_items.empty() && QFileInfo(m_items.front().pathObj).isFile())
        return m_items.front().pathObj;
    return std::nullopt;
}

void RecentFileList::saveTreeState(TreeLocalControl *localControl)
{
    // a bare name of a sample or generated document is no file of the list
    RecentFileItem *item = localControl->filePath().isEmpty() || localControl->imported
                               ? nullptr
                               : find(localControl->filePath());
    TreeWindow *window = localControl->activeWindow();
    if (!item || !window)
        return;
    TreeView *view = window->treeView;
    // The time is compared later with the file's modification time, so a write to the file after
    // this call makes the state stale.
    item->stateTime = QDateTime::currentSecsSinceEpoch();
    TreeSpot *top = view->topSpot();
    // With no top spot the id is left empty, and retrieveTreeState then skips scrolling.
    item->scrollPos = top ? top->spotId() : QString();
    item->selectSpots.clear();
    for (TreeSpot *spot : view->treeSelection()->selectedSpots())
        item->selectSpots.append(spot->spotId());
    item->openSpots.clear();
    for (TreeSpot *spot : view->expandedSpots(maxOpenSpots))
        item->openSpots.append(spot->spotId());
}

bool RecentFileList::retrieveTreeState(TreeLocalControl *localControl) const
{
    const RecentFileItem *item
        = localControl->filePath().isEmpty() ? nullptr : find(localControl->filePath());
    TreeWindow *window = localControl->activeWindow();
    if (!item || item->stateTime == 0 || !window)
        return false;
    const QFileInfo info(localControl->filePath());
    // Whole seconds are compared and a tie is accepted: a state from second 1000 fits a file
    // modified in second 1000, but not one modified in 1001.
    if (info.lastModified().toSecsSinceEpoch() > item->stateTime)
        return false;
    TreeView *view = window->treeView;
    const TreeStructure &structure = *localControl->structure();
    // the state replaces the opening's default expansion
    view->collapseAll();
    // An unknown id ends the restoring with false; the collapse and the expansions made so far
    // remain.
    for (const QString &id : item->openSpots) {
        TreeSpot *spot = structure.spotById(id);
        if (!spot)
            return false;
        view->expandSpot(spot);
    }
    // Scrolling follows the expansion, which changes the rows above and below the spot.
    if (!item->scrollPos.isEmpty()) {
        TreeSpot *spot = structure.spotById(item->scrollPos);
        if (!spot)
            return false;
        view->scrollSpotToTop(spot);
    }
    if (!item->selectSpots.isEmpty()) {
        // The spots are gathered before selecting, so an unknown id leaves the selection
        // untouched.
        std::vector<TreeSpot *> spots;
        for (const QString &id : item->selectSpots) {
            TreeSpot *spot = structure.spotById(id);
            if (!spot)
                return false;
            spots.push_back(spot);
        }
        view->treeSelection()->selectSpots(spots);
    }
    return true;
}

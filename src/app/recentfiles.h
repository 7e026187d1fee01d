#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QObject;
class TreeLocalControl;

// One remembered file and the tree view's state when it was last closed.
struct RecentFileItem
{
    QString pathObj;
    qint64 stateTime = 0; // seconds since the epoch; 0 when no state is recorded
    QString scrollPos;
    QStringList selectSpots;
    QStringList openSpots;

    bool samePath(const QString &path) const;
};

// The recently opened files, most recent first, kept in the history options.
class RecentFileList
{
public:
    static constexpr int maxOpenSpots = 100;

    RecentFileList();

    void updateOptions();
    void writeItems() const;
    void addItem(const QString &path);
    void removeItem(const QString &path);
    // Menu entries for the first numEntries items, owned by parent.
    QList<QAction *> getActions(QObject *parent) const;
    std::optional<QString> firstDir() const;
    std::optional<QString> firstPath() const;

    void saveTreeState(TreeLocalControl *localControl);
    bool retrieveTreeState(TreeLocalControl *localControl) const;

    const std::vector<RecentFileItem> &items() const { return m_items; }
    int numEntries() const { return m_numEntries; }

private:
    RecentFileItem *find(const QString &path);
    const RecentFileItem *find(const QString &path) const;

    std::vector<RecentFileItem> m_items;
    int m_numEntries = 4;
    bool m_purge = true;
};

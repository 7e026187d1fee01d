#pragma once

#include <optional>

#include <QIcon>
#include <QMap>
#include <QString>
#include <QStringList>

// Icons by name, each built from every image file of that name found under the
// base directories, so that one icon carries all the sizes supplied for it.
// A null QIcon stands for "no icon": commands and tree items simply show none.
class IconDict
{
public:
    // Image file extensions, most preferred first.
    static const QStringList &imageExtensions();
    // The icon shown for a node type whose own icon is missing.
    static QString defaultName();
    // Always in the map, with no icon, so a type can ask for no icon at all.
    static QString noIconName();

    explicit IconDict(const QStringList &pathList = {},
                      const QStringList &subPaths = QStringList{QString()});

    // Replaces the subdirectories when given, then adds the base directories
    // that hold at least one readable image.
    void addIconPath(const QStringList &pathList,
                     const std::optional<QStringList> &subPaths = std::nullopt);

    // The stored icon, else a freshly loaded one; with substitute, a missing
    // icon falls back to the default icon.
    QIcon getIcon(const QString &name, bool substitute = false);
    // Stores and returns the icon from the first base directory that has it.
    QIcon loadIcon(const QString &name);
    void loadIcons(const QStringList &names);
    // Replaces the map with every image found under the base directories.
    void loadAllIcons();

    const QMap<QString, QIcon> &icons() const { return m_icons; }
    bool contains(const QString &name) const { return m_icons.contains(name); }
    const QStringList &pathObjList() const { return m_pathObjList; }
    const QStringList &subPaths() const { return m_subPaths; }
    bool allLoaded() const { return m_allLoaded; }

private:
    bool holdsImage(const QString &basePath) const;

    QMap<QString, QIcon> m_icons;
    QStringList m_pathObjList;
    QStringList m_subPaths;
    bool m_allLoaded = false;
};

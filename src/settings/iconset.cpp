/*
 * Builds icons from image files and keeps them in a map by name. addIconPath accepts base
 * directories, getIcon answers from the map and turns to loadIcon for a name not stored yet, and
 * loadAllIcons rebuilds the map from all directories. Pixmaps are created on the way, so Qt needs
 * a running QGuiApplication before icons are loaded.
 */
#include "settings/iconset.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace {

// Reading the whole image, not just its header, keeps damaged files out.
QImage readImage(const QString &path)
{
    QImageReader reader(path);
    return reader.read();
}

QStringList filesIn(const QString &dirPath)
{
    // Sorting by name keeps the order in which images are tried the same from run to run. A
    // missing directory gives an empty list.
    return QDir(dirPath).entryList(QDir::Files | QDir::Readable, QDir::Name);
}

// "" names the base directory itself
QString subDirPath(const QString &basePath, const QString &subPath)
{
    return subPath.isEmpty() ? basePath : QDir(basePath).filePath(subPath);
}

} // namespace

const QStringList &IconDict::imageExtensions()
{
    static const QStringList extensions{QStringLiteral(".png"), QStringLiteral(".bmp"),
                                        QStringLiteral(".ico"), QStringLiteral(".gif")};
    return extensions;
}

QString IconDict::defaultName()
{
    return QStringLiteral("default");
}

QString IconDict::noIconName()
{
    return QStringLiteral("NoIcon");
}

IconDict::IconDict(const QStringList &pathList, const QStringList &subPaths)
    : m_subPaths(subPaths)
{
    // m_subPaths has to be set by now, because addIconPath tests each directory through
    // holdsImage, which walks m_subPaths.
    addIconPath(pathList);
    m_icons.insert(noIconName(), QIcon());
}

void IconDict::addIconPath(const QStringList &pathList, const std::optional<QStringList> &subPaths)
{
    // New subdirectories take effect before the paths below are tested. Base directories accepted
    // earlier stay listed, and icons already in the map are kept.
    if (subPaths) {
        m_subPaths = *subPaths;
        m_allLoaded = false;
    }
    for (const QString &path : pathList) {
        // The absolute, cleaned form makes "icons" and "./icons/" the same entry, so a directory
        // is not searched twice.
        const QString basePath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (!m_pathObjList.contains(basePath) && holdsImage(basePath)) {
            m_pathObjList.append(basePath);
            m_allLoaded = false;
        }
    }
}

QIcon IconDict::getIcon(const QString &name, bool substitute)
{
    const auto stored = m_icons.constFind(name);
    if (stored != m_icons.constEnd())
        return *stored;
    const QIcon icon = loadIcon(name);
    // The inner call leaves substitute off, so a missing default icon ends in a null icon instead
    // of endless recursion. A failed name is not stored and is searched for again on the next
    // request.
    if (icon.isNull() && substitute)
        return getIcon(defaultName());
    return icon;
}

QIcon IconDict::loadIcon(const QString &name)
{
    if (name.isEmpty() || name == noIconName())
        return QIcon();
    QIcon icon;
    // With subdirectories "16" and "32", both 16/x.png and 32/x.png go into icon "x". x.bmp is
    // tried only if no x.png was readable, and the next base directory only if this one gave
    // nothing.
    for (const QString &basePath : qAsConst(m_pathObjList)) {
        for (const QString &extension : imageExtensions()) {
            for (const QString &subPath : qAsConst(m_subPaths)) {
                const QString filePath
                    = QDir(subDirPath(basePath, subPath)).filePath(name + extension);
                if (!QFileInfo::exists(filePath))
                    continue;
                const QImage image = readImage(filePath);
                if (!image.isNull())
                    icon.addPixmap(QPixmap::fromImage(image));
            }
            // the sizes of one extension join; a less preferred format only fills a gap
            if (!icon.isNull()) {
                m_icons.insert(name, icon);
                return icon;
            }
        }
    }
    return QIcon();
}

void IconDict::loadIcons(const QStringList &names)
{
    for (const QString &name : names)
        loadIcon(name);
}

void IconDict::loadAllIcons()
{
    m_icons.clear();
    m_icons.insert(noIconName(), QIcon());
    for (const QString &basePath : qAsConst(m_pathObjList)) {
        for (const QString &subPath : qAsConst(m_subPaths)) {
            const QDir dir(subDirPath(basePath, subPath));
            const QStringList files = filesIn(dir.path());
            for (const QString &fileName : files) {
                // Only the last suffix is cut, so "a.b.png" is stored as "a.b", the name for which
                // loadIcon would build the same file name.
                const QString name = QFileInfo(fileName).completeBaseName();
                if (name.isEmpty() || name == noIconName())
                    continue;
                const QImage image = readImage(dir.filePath(fileName));
                // Images of one name join here across all base directories and formats, whereas
                // loadIcon stops at the first directory and extension that succeed.
                if (!image.isNull())
                    m_icons[name].addPixmap(QPixmap::fromImage(image));
            }
        }
    }
    m_allLoaded = true;
}

bool IconDict::holdsImage(const QString &basePath) const
{
    // Stops at the first image that decodes, so a directory with good images is accepted quickly,
    // while one without any has all its files read.
    for (const QString &subPath : m_subPaths) {
        const QDir dir(subDirPath(basePath, subPath));
        const QStringList files = filesIn(dir.path());
        for (const QString &fileName : files) {
            if (!readImage(dir.filePath(fileName)).isNull())
                return true;
        }
    }
    return false;
}

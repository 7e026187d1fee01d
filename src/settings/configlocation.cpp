/*
 * Finds the configuration directory and reads single option values without needing an Options
 * object and without changing the disk. peekOption asks existingDir for the directory and returns
 * the raw JSON value, which toBoolOption can then turn into a flag. The names and suffixes come
 * from Options, so both look for the same files.
 */
#include "settings/configlocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "settings/options.h"

namespace {

QString programName()
{
    return QStringLiteral("Quarrix");
}

QString mainVersion()
{
    return QStringLiteral("3.1");
}

QString companyDir()
{
    return QStringLiteral("vantor");
}

} // namespace

QString ConfigLocation::dirName()
{
    return Options::dirName(programName(), mainVersion());
}

QString ConfigLocation::userLocation()
{
    return Options::userLocation(programName(), mainVersion(), companyDir());
}

QString ConfigLocation::existingDir()
{
    // A base path already set in Options wins. Otherwise the per-user directory comes before the
    // portable one, the same order as in Options::chooseBasePath.
    if (!Options::basePath().isEmpty())
        return Options::basePath();
    const QString user = userLocation();
    if (QFileInfo(user).isDir())
        return user;
    const QString portable
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("config"));
    if (QFileInfo(portable).isDir())
        return portable;
    return QString();
}

QVariant ConfigLocation::peekOption(const QString &fileName, const QString &key)
{
    const QString dir = existingDir();
    if (dir.isEmpty())
        return QVariant();
    QFile file(QDir(dir).filePath(fileName + Options::fileSuffix()));
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(1 << 20));
    if (!doc.isObject())
        return QVariant();
    return doc.object().value(key).toVariant();
}

bool ConfigLocation::toBoolOption(const QVariant &value, bool defaultValue)
{
    // This test must come first: BoolOptionItem::toBool answers false for a null value, which
    // would override a default of true.
    if (!value.isValid() || value.isNull())
        return defaultValue;
    return BoolOptionItem::toBool(value).value_or(defaultValue);
}

#include "settings/configlocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char mainVersion[] = "3.1";
}

QString ConfigLocation::dirName()
{
    return QStringLiteral("quarrix-") + QLatin1String(mainVersion);
}

QString ConfigLocation::userLocation()
{
#ifdef Q_OS_WIN
    return QDir(qEnvironmentVariable("APPDATA")).filePath(QStringLiteral("vantor/") + dirName());
#else
    return QDir::home().filePath(QLatin1Char('.') + dirName());
#endif
}

QString ConfigLocation::existingDir()
{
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
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".ini");
#else
    const QString suffix = QStringLiteral("rc");
#endif
    QFile file(QDir(dir).filePath(fileName + suffix));
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    const QJsonDocument doc = QJsonDocument::fromJson(file.read(1 << 20));
    if (!doc.isObject())
        return QVariant();
    return doc.object().value(key).toVariant();
}

bool ConfigLocation::toBoolOption(const QVariant &value, bool defaultValue)
{
    if (!value.isValid() || value.isNull())
        return defaultValue;
    if (value.type() == QVariant::String) {
        const QString text = value.toString().toLower();
        if (text == QLatin1String("yes") || text == QLatin1String("y")
            || text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("no") || text == QLatin1String("n")
            || text == QLatin1String("false"))
            return false;
        return defaultValue;
    }
    return value.toBool();
}

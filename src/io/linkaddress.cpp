/*
 * Takes addresses apart into scheme, drive and the rest, and builds the other address functions on
 * that one split, so that they agree on where each part ends. Making a path absolute or relative
 * drops the scheme first and leaves the path work to QDir. Finding a program on the search path
 * and opening an address with the desktop work without the split.
 */
#include "io/linkaddress.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#ifdef Q_OS_WIN
#include <QDesktopServices>
#include <QUrl>
#endif

namespace LinkAddress {

namespace {

QString platformSlashes(QString path)
{
#ifdef Q_OS_WIN
    // Elsewhere a backslash is an ordinary character in a file name, so it is turned only on
    // Windows.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return path;
}

} // namespace

UrlParts splitUrl(const QString &address)
{
    static const QRegularExpression urlExp(QStringLiteral("^([a-z]{2,}://)?(?:/?([a-z]:))?(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    const QString text = platformSlashes(address);
    const QRegularExpressionMatch match = urlExp.match(text);
    UrlParts parts;
    if (!match.hasMatch()) {
        parts.address = text;
        return parts;
    }
    parts.scheme = match.captured(1);
    // Cuts the "://"; on an empty scheme this does nothing.
    parts.scheme.chop(3);
    parts.drive = match.captured(2);
    parts.address = match.captured(3);
    const QLatin1String mailto("mailto:");
    // "mailto:" has no slashes after its colon, so the pattern has left it in the address part.
    if (parts.scheme.isEmpty() && text.startsWith(mailto, Qt::CaseInsensitive)) {
        parts.scheme = QStringLiteral("mailto");
        parts.drive.clear();
        parts.address = text.mid(mailto.size());
    }
    return parts;
}

QString extractScheme(const QString &address)
{
    return splitUrl(address).scheme;
}

QString extractAddress(const QString &address)
{
    const UrlParts parts = splitUrl(address);
    return parts.drive + parts.address;
}

QString replaceScheme(const QString &scheme, const QString &address)
{
    const UrlParts parts = splitUrl(address);
    if (!parts.drive.isEmpty())
        return scheme + QLatin1String(":///") + parts.drive + parts.address;
    // a relative path never gets a scheme, so it stays relative when written
    if (scheme == QLatin1String("file") && !parts.address.startsWith(QLatin1Char('/')))
        return parts.address;
    if (scheme == QLatin1String("mailto"))
        return QLatin1String("mailto:") + parts.address;
    return scheme + QLatin1String("://") + parts.address;
}

QString shortName(const QString &address)
{
    const UrlParts parts = splitUrl(address);
    QString name = parts.address.section(QLatin1Char('/'), -1);
    // "/a/b/" ends in an empty section, so the name is looked for in "/a/b" and is "b".
    if (name.isEmpty())
        name = parts.address.left(parts.address.size() - 1).section(QLatin1Char('/'), -1);
    if (parts.scheme == QLatin1String("mailto") || name.contains(QLatin1Char('@')))
        name = name.section(QLatin1Char('@'), 0, 0);
    return name;
}

bool isRelative(const QString &address)
{
    const UrlParts parts = splitUrl(address);
    return parts.scheme.isEmpty() && parts.drive.isEmpty()
           && !parts.address.startsWith(QLatin1Char('/'));
}

QString toAbsolute(const QString &address, const QString &refDir, bool addScheme)
{
    const UrlParts parts = splitUrl(address);
    // filePath returns an absolute path as it is. "../b.txt" in "/docs/a" is joined and then
    // cleaned to "/docs/b.txt".
    const QString joined = QDir(refDir).filePath(parts.drive + parts.address);
    const QString path = QDir::cleanPath(joined);
    if (addScheme)
        return replaceScheme(QStringLiteral("file"), path);
    return platformSlashes(path);
}

QString toRelative(const QString &address, const QString &refDir)
{
    const UrlParts parts = splitUrl(address);
    if (parts.drive.isEmpty() && !parts.address.startsWith(QLatin1Char('/')))
        return address;
    // From "/docs/b", "/docs/a/x.txt" becomes "../a/x.txt".
    QString result = QDir(refDir).relativeFilePath(parts.drive + parts.address);
    // on another drive no relative path exists
    if (QDir::isAbsolutePath(result))
        return address;
    if (result.isEmpty())
        result = QStringLiteral(".");
    return platformSlashes(result);
}

QString which(const QString &name)
{
    // The empty suffix comes first, so the name is tried as given before any extension is added.
    QStringList suffixes{QString()};
#ifdef Q_OS_WIN
    suffixes += QString::fromLocal8Bit(qgetenv("PATHEXT"))
                    .split(QDir::listSeparator(), Qt::SkipEmptyParts);
#endif
    QString searchPath = QString::fromLocal8Bit(qgetenv("PATH"));
    // A PATH that is set but empty is not replaced: it splits into one empty entry, which stands
    // for the current directory.
    if (!qEnvironmentVariableIsSet("PATH")) {
#ifdef Q_OS_WIN
        searchPath = QStringLiteral(".;C:\\bin");
#else
        searchPath = QStringLiteral("/bin:/usr/bin");
#endif
    }
    for (QString dir : searchPath.split(QDir::listSeparator())) {
        if (dir.isEmpty())
            dir = QStringLiteral(".");
        for (const QString &suffix : suffixes) {
            const QString path = QDir(dir).filePath(name + suffix);
            const QFileInfo info(path);
            if (info.exists() && !info.isDir() && info.isExecutable())
                return path;
        }
    }
    return QString();
}

void openExtUrl(const QString &path)
{
#if defined(Q_OS_WIN)
    QDesktopServices::openUrl(
        QUrl::fromUserInput(path, QDir::currentPath(), QUrl::AssumeLocalFile));
#elif defined(Q_OS_MACOS)
    // The address is an argument of its own and passes through no shell, so spaces in it need no
    // quoting.
    QProcess::execute(QStringLiteral("open"), {path});
#else
    QProcess::execute(QStringLiteral("xdg-open"), {path});
#endif
}

} // namespace LinkAddress

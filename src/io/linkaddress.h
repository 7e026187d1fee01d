#pragma once

#include <QString>

// Taking link addresses apart and putting them together again. Link and
// picture fields, the editors, the views and the exports all go through these
// so that every part of the program reads an address the same way.
namespace LinkAddress {

struct UrlParts
{
    QString scheme;  // "http", "file", "mailto", ...; without the "://"
    QString drive;   // a drive letter with its colon, such as "c:"
    QString address; // the rest
};

UrlParts splitUrl(const QString &address);
QString extractScheme(const QString &address);
// The drive and address: the address without its scheme.
QString extractAddress(const QString &address);
QString replaceScheme(const QString &scheme, const QString &address);
// The last path component, or the user part of a mail address.
QString shortName(const QString &address);
bool isRelative(const QString &address);
QString toAbsolute(const QString &address, const QString &refDir, bool addScheme = true);
// The file address relative to the reference directory; other addresses unchanged.
QString toRelative(const QString &address, const QString &refDir);
// The full path of an executable program on the search path; empty when there is none.
QString which(const QString &name);
// Opens the address with the desktop's default handler and waits for the launcher.
void openExtUrl(const QString &path);

} // namespace LinkAddress

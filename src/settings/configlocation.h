#pragma once

#include <QString>
#include <QVariant>

namespace ConfigLocation {

// The configuration directory name, "quarrix-3.1".
QString dirName();
// The per-user location, whether it exists or not.
QString userLocation();
// The configuration directory if one exists already; never creates anything.
QString existingDir();
// Reads one value from an option file of the existing configuration directory
// without creating or rewriting anything; invalid when absent or unreadable.
QVariant peekOption(const QString &fileName, const QString &key);
// The boolean option rules: "yes"/"y"/"true" and "no"/"n"/"false" in any case.
bool toBoolOption(const QVariant &value, bool defaultValue);

} // namespace ConfigLocation

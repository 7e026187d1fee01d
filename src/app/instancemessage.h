#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file list that a second start sends to the running instance:
// ['a', "it's"] with backslash escapes, as UTF-8.
namespace InstanceMessage {

QString quote(const QString &text);
QByteArray encode(const QStringList &paths);
// Tolerant reader: blanks and line breaks around items, a trailing comma,
// either quote character and the usual backslash escapes. None when the text
// is not such a list.
std::optional<QStringList> parse(const QString &text);

} // namespace InstanceMessage

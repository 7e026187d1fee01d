#pragma once

#include <QString>

// The formats in which dates and times are typed and shown in editors, from the
// general options; the defaults until an option file says otherwise.
namespace EditorFormats {

QString dateFormat();
QString timeFormat();
// Lets the options store hand over the values it read or the user changed.
void setFormats(const QString &dateFormat, const QString &timeFormat);

} // namespace EditorFormats

/*
 * Keeps one process-wide pair of date and time formats for editors. The first call of a function
 * here loads the pair through ConfigLocation::peekOption, and later calls use the stored copy
 * until setFormats replaces it.
 */
#include "settings/editorformats.h"

#include "settings/configlocation.h"

namespace {

struct Formats
{
    QString date;
    QString time;
    bool loaded = false;
};

Formats &formats()
{
    static Formats current;
    if (!current.loaded) {
        current.loaded = true;
        const QVariant date = ConfigLocation::peekOption(QStringLiteral("general"),
                                                         QStringLiteral("EditDateFormat"));
        const QVariant time = ConfigLocation::peekOption(QStringLiteral("general"),
                                                         QStringLiteral("EditTimeFormat"));
        // Only a string with more than blanks in it counts, and runs of blanks shrink to one. The
        // fallbacks match the defaults in setGenOptionDefaults and should change together with
        // them.
        current.date = date.type() == QVariant::String && !date.toString().trimmed().isEmpty()
                           ? date.toString().simplified()
                           : QStringLiteral("%m/%d/%y");
        current.time = time.type() == QVariant::String && !time.toString().trimmed().isEmpty()
                           ? time.toString().simplified()
                           : QStringLiteral("%-H:%M:%S");
    }
    return current;
}

} // namespace

QString EditorFormats::dateFormat()
{
    return formats().date;
}

QString EditorFormats::timeFormat()
{
    return formats().time;
}

void EditorFormats::setFormats(const QString &dateFormat, const QString &timeFormat)
{
    // Fetching the pair first forces the load from file to happen now, so it cannot later
    // overwrite the values assigned here.
    Formats &current = formats();
    current.date = dateFormat;
    current.time = timeFormat;
}

/*
 * Defines the process-wide pointers and settings that other code reads and sets directly, and
 * builds the file-dialog filters. The pointers start as null, so code that runs before they are
 * set, or in a mode that never sets them, has to test them. The filters come from one static
 * table, which fileFilters() turns into a new map on each call and from which fileFilter() picks
 * one entry.
 */
#include "app/globalref.h"

#include <QObject>

namespace globalref {

QObject *mainControl = nullptr;
Options *genOptions = nullptr;
Options *miscOptions = nullptr;
Options *histOptions = nullptr;
Options *toolbarOptions = nullptr;
Options *keyboardOptions = nullptr;
IconDict *toolIcons = nullptr;
IconDict *treeIcons = nullptr;
QString lang;
QByteArray localTextEncoding;

QMap<QString, QString> fileFilters()
{
    struct Filter
    {
        const char *key;
        const char *label;
        const char *patterns;
    };
    // QT_TRANSLATE_NOOP only marks the labels for extraction. Its context must stay the one
    // GlobalText declares, or the lookup below finds no translation.
    static const Filter filters[] = {
        {"qrrxopen", QT_TRANSLATE_NOOP("globalref", "All Quarrix Files"),
         "(*.qrrx *.qrrx.gz *.qrx)"},
        {"qrrxv3", QT_TRANSLATE_NOOP("globalref", "Quarrix Files"), "(*.qrrx *.qrrx.gz)"},
        {"qrrxsave", QT_TRANSLATE_NOOP("globalref", "Quarrix Files"), "(*.qrrx)"},
        {"qrrxgz", QT_TRANSLATE_NOOP("globalref", "Quarrix Files - Compressed"),
         "(*.qrrx *.qrrx.gz)"},
        {"qrrxenc", QT_TRANSLATE_NOOP("globalref", "Quarrix Files - Encrypted"), "(*.qrrx)"},
        {"qrx", QT_TRANSLATE_NOOP("globalref", "Old Quarrix Files"), "(*.qrx *.xml)"},
        {"all", QT_TRANSLATE_NOOP("globalref", "All Files"), "(*)"},
        {"html", QT_TRANSLATE_NOOP("globalref", "HTML Files"), "(*.html *.htm)"},
        {"txt", QT_TRANSLATE_NOOP("globalref", "Text Files"), "(*.txt)"},
        {"xml", QT_TRANSLATE_NOOP("globalref", "XML Files"), "(*.xml)"},
        {"csv", QT_TRANSLATE_NOOP("globalref", "CSV (Comma Delimited) Files"), "(*.csv)"},
        {"odt", QT_TRANSLATE_NOOP("globalref", "ODF Text Files"), "(*.odt)"},
        {"hjt", QT_TRANSLATE_NOOP("globalref", "Treepad Files"), "(*.hjt)"},
        {"pdf", QT_TRANSLATE_NOOP("globalref", "PDF Files"), "(*.pdf)"},
        {"opml", QT_TRANSLATE_NOOP("globalref", "OPML Files"), "(*.opml *.xml)"},
        {"markdown", QT_TRANSLATE_NOOP("globalref", "Markdown Files"), "(*.md *.markdown)"},
    };
    QMap<QString, QString> result;
    for (const Filter &filter : filters) {
        // The patterns stay outside the translated text, so a translation cannot change them:
        // "csv" gives "CSV (Comma Delimited) Files (*.csv)".
        result.insert(QString::fromLatin1(filter.key), GlobalText::tr(filter.label)
                                                           + QLatin1Char(' ')
                                                           + QLatin1String(filter.patterns));
    }
    return result;
}

QString fileFilter(const QString &key)
{
    // An unknown key gives an empty string.
    return fileFilters().value(key);
}

} // namespace globalref

#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QString>

class IconDict;
class Options;
class QObject;

// Process-wide references shared by every part of the program.
namespace globalref {

extern QObject *mainControl;
// the five option sets; none in batch mode, which reads no option files
extern Options *genOptions;
extern Options *miscOptions;
extern Options *histOptions;
extern Options *toolbarOptions;
extern Options *keyboardOptions;
extern IconDict *toolIcons;          // commands, toolbars and the window icon
extern IconDict *treeIcons;          // node types in the tree
extern QString lang;                 // language code chosen at start, empty when none
extern QByteArray localTextEncoding; // the locale's preferred text encoding

// File-dialog filters by key ("qrrxopen", "qrrxsave", ...), translated.
QMap<QString, QString> fileFilters();
QString fileFilter(const QString &key);

} // namespace globalref

class GlobalText
{
    Q_DECLARE_TR_FUNCTIONS(globalref)
};

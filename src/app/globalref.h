#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QString>

class QObject;

// Process-wide references shared by every part of the program.
namespace globalref {

extern QObject *mainControl;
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

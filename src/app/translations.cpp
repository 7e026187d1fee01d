/*
 * Picks the interface language and installs the matching Qt and program translation files.
 * setupTranslator settles the language, then calls loadTranslator for each file name; a file that
 * cannot be loaded only brings a warning on stdout. The chosen value is also kept in
 * globalref::lang.
 */
#include "app/translations.h"

#include <clocale>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include "app/globalref.h"

// Tries three directories relative to the executable and stops at the first where the file loads.
// The installed translator is a child of app, which deletes it.
bool loadTranslator(const QString &fileName, QCoreApplication &app)
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    const QStringList dirs = {exeDir.filePath(QStringLiteral("translations")),
                              exeDir.filePath(QStringLiteral("../translations")),
                              exeDir.filePath(QStringLiteral("../i18n/translations"))};
    for (const QString &dir : dirs) {
        auto *translator = new QTranslator(&app);
        // QTranslator::load retries the name with trailing "_" sections dropped
        if (translator->load(fileName, dir)) {
            app.installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

QString setupTranslator(QCoreApplication &app, const QString &langOption)
{
    std::setlocale(LC_ALL, "");
    QString lang = langOption;
    if (lang.isEmpty())
        lang = qEnvironmentVariable("LC_MESSAGES");
    if (lang.isEmpty())
        lang = qEnvironmentVariable("LANG");
    if (lang.isEmpty()) {
        const QString systemName = QLocale::system().name();
        if (systemName != QLatin1String("C"))
            lang = systemName;
    }
    // The test is case-sensitive: "C.UTF-8" is passed over, but "ca_ES" still loads its files.
    if (!lang.isEmpty() && !lang.startsWith(QLatin1Char('C'))
        && !lang.startsWith(QLatin1String("en"))) {
        // "de_DE.UTF-8" names the same translations as "de_DE"
        const QString code = lang.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        const QStringList names = {QLatin1String("qt_") + code, QLatin1String("quarrix_") + code};
        for (const QString &name : names) {
            if (!loadTranslator(name, app)) {
                std::printf("Warning: translation file \"%s\" could not be loaded\n",
                            name.toLocal8Bit().constData());
                std::fflush(stdout);
            }
        }
    }
    // Keeps the full value, such as "de_DE.UTF-8"; the shortened code serves only for the file
    // names.
    globalref::lang = lang;
    return lang;
}

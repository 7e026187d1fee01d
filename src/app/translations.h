#pragma once

#include <QString>

class QCoreApplication;

// Installs Qt's and the program's translations for the language chosen by
// --lang or the environment; returns the language code in use.
QString setupTranslator(QCoreApplication &app, const QString &langOption);
bool loadTranslator(const QString &fileName, QCoreApplication &app);

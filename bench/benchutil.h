#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

// The delayed layout and the repaint each come one pass after the event that
// asks for them.
inline void settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A home of its own, made before the application: default options, and no
// running program takes the file over.
inline bool useOwnHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    QDir(home.path()).mkpath(QStringLiteral(".quarrix-3.1"));
    QDir(home.path()).mkpath(QStringLiteral("tmp"));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("TMPDIR", (home.path() + QStringLiteral("/tmp")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

// Runs the real program with its own HOME and TMPDIR, so no test touches a
// user's configuration and single-instance sockets of parallel tests never meet.
struct ProgramEnv
{
    QTemporaryDir root{QDir::tempPath() + QStringLiteral("/quarrix-t\u00e9st-XXXXXX")};
    QString home() const { return root.filePath(QStringLiteral("home")); }
    QString tmp() const { return root.filePath(QStringLiteral("tmp")); }

    ProgramEnv()
    {
        QDir().mkpath(home());
        QDir().mkpath(tmp());
    }

    // A configuration directory in HOME, as after a first start; without it a
    // GUI start asks where to keep the configuration.
    void prepareConfigDir() const { QDir().mkpath(home() + QStringLiteral("/.quarrix-3.1")); }

    // This test process itself runs with that HOME, TMPDIR and configuration
    // directory (for tests that make the program's controls in-process).
    void useInThisProcess() const
    {
        qputenv("TMPDIR", tmp().toLocal8Bit());
        qputenv("HOME", home().toLocal8Bit());
        prepareConfigDir();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("TMPDIR"), tmp());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.remove(QStringLiteral("LC_ALL"));
        return env;
    }

    void setup(QProcess &process) const
    {
        process.setProcessEnvironment(environment());
        process.setProgram(QStringLiteral(QUARRIX_BIN));
        process.setWorkingDirectory(root.path());
    }

    struct Result
    {
        int exitCode = -1;
        bool finished = false;
        QByteArray out;
        QByteArray err;
    };

    // When set, run() gives the program at most this much data memory (ulimit -d).
    int dataLimitKb = 0;

    // The program reads input on its standard input, which is then closed.
    Result run(const QStringList &args,
               int timeoutMs = 30000,
               const QByteArray &input = QByteArray()) const
    {
        QProcess process;
        setup(process);
        process.setArguments(args);
        if (dataLimitKb > 0) {
            process.setProgram(QStringLiteral("/bin/sh"));
            process.setArguments(
                QStringList{QStringLiteral("-c"),
                            QStringLiteral("ulimit -d %1 && exec \"$0\" \"$@\"").arg(dataLimitKb),
                            QStringLiteral(QUARRIX_BIN)}
                + args);
        }
        process.start();
        if (process.waitForStarted(timeoutMs)) {
            process.write(input);
            process.closeWriteChannel();
        }
        Result result;
        result.finished = process.waitForFinished(timeoutMs);
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
};

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Writes a document file and returns its absolute path.
inline QString writeDoc(const QString &path, const QByteArray &text)
{
    writeFile(path, text);
    return QFileInfo(path).absoluteFilePath();
}

// Every file and directory below dir, sorted, to see what a run left behind.
inline QStringList filesUnder(const QString &dir)
{
    QStringList result;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(it.next());
    result.sort();
    return result;
}

#include "app/quarrixmain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextCodec>

#if defined(__linux__) && defined(__GLIBC__)
#include <unistd.h>
#endif

#include "app/batchmode.h"
#include "app/globalref.h"
#include "app/translations.h"
#include "app/treemaincontrol.h"
#include "dialogs/exceptiondialog.h"

namespace {

// Large documents need hundreds of megabytes, and first use of memory is what
// loading spends most time on; with transparent huge pages it is several times
// cheaper. glibc's malloc takes that setting only at start, so the program
// starts itself once more with it.
void useHugePages(char *argv[])
{
#if defined(__linux__) && defined(__GLIBC__) && !defined(QUARRIX_SANITIZE)
    const char *current = std::getenv("GLIBC_TUNABLES");
    if (current && std::strstr(current, "glibc.malloc.hugetlb"))
        return;
    const std::string value = current && *current ? std::string(current) + ":glibc.malloc.hugetlb=1"
                                                  : std::string("glibc.malloc.hugetlb=1");
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // no /proc: go on without
#else
    Q_UNUSED(argv)
#endif
}

class QuarrixApplication final : public QApplication
{
public:
    QuarrixApplication(int &argc, char **argv)
        : QApplication(argc, argv)
    {}

    // failures that no command handled land here instead of ending the program
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            handleException(QString::fromLatin1(typeid(error).name()),
                            QString::fromLocal8Bit(error.what()), QString());
        } catch (...) {
            handleException(QStringLiteral("unknown"), QStringLiteral("unknown failure"),
                            QString());
        }
        return false;
    }
};

class MainText
{
    Q_DECLARE_TR_FUNCTIONS(quarrixmain)
};

// --lang must be known before the parser's own texts are made, so that they
// are translated too.
QString scanLangOption(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--lang" && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        if (arg.startsWith("--lang="))
            return QString::fromLocal8Bit(arg.mid(7));
    }
    return QString();
}

bool isHeadless(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--save-as" || arg.startsWith("--save-as=") || arg == "--help" || arg == "-h"
            || arg == "--version" || arg == "-v")
            return true;
    }
    return false;
}

void setupParser(QCommandLineParser &parser,
                 QCommandLineOption &langOption,
                 QCommandLineOption &saveAsOption)
{
    parser.setApplicationDescription(
        MainText::tr("Quarrix, an outliner and personal database.\n\n"
                     "Batch conversion: quarrix --save-as OUT [FILE] writes FILE (or a new\n"
                     "document) to OUT without opening a window; exit status 1 on failure."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(langOption);
    parser.addOption(saveAsOption);
    parser.addPositionalArgument(QStringLiteral("filename"),
                                 MainText::tr("input filename(s) to load"),
                                 QStringLiteral("[filename...]"));
}

int runHeadless(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quarrix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARRIX_VERSION));
    setupTranslator(app, scanLangOption(argc, argv));
    QCommandLineOption langOption(QStringLiteral("lang"),
                                  MainText::tr("language code for GUI translation"),
                                  QStringLiteral("code"));
    QCommandLineOption saveAsOption(
        QStringLiteral("save-as"),
        MainText::tr("write the document to OUT and exit, without a window"),
        QStringLiteral("OUT"));
    QCommandLineParser parser;
    setupParser(parser, langOption, saveAsOption);
    parser.process(app); // handles --help and --version, and exits 1 on unknown options
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fprintf(stderr, "quarrix: --save-as takes at most one input file\n");
        return 1;
    }
    const QString out = QFileInfo(parser.value(saveAsOption)).absoluteFilePath();
    const QString in = files.isEmpty() ? QString() : QFileInfo(files.first()).absoluteFilePath();
    return BatchMode::saveAs(out, in);
}

} // namespace

int quarrixMain(int argc, char *argv[])
{
    useHugePages(argv);
    if (isHeadless(argc, argv))
        return runHeadless(argc, argv);

    QuarrixApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quarrix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARRIX_VERSION));
    setupTranslator(app, scanLangOption(argc, argv));
    QCommandLineOption langOption(QStringLiteral("lang"),
                                  MainText::tr("language code for GUI translation"),
                                  QStringLiteral("code"));
    QCommandLineOption saveAsOption(
        QStringLiteral("save-as"),
        MainText::tr("write the document to OUT and exit, without a window"),
        QStringLiteral("OUT"));
    QCommandLineParser parser;
    setupParser(parser, langOption, saveAsOption);
    parser.process(app);
    QStringList files;
    for (const QString &file : parser.positionalArguments())
        files.append(QFileInfo(file).absoluteFilePath());
    QTextCodec *codec = QTextCodec::codecForLocale();
    globalref::localTextEncoding = codec ? codec->name() : QByteArray("UTF-8");

    try {
        TreeMainControl control(files);
        if (control.handedOff())
            return 0;
        return QApplication::exec();
    } catch (const std::exception &error) {
        handleException(QString::fromLatin1(typeid(error).name()),
                        QString::fromLocal8Bit(error.what()), QString());
        return 1;
    }
}

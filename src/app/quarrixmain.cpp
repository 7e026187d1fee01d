/*
 * Starts the program, either as a batch conversion without a window or as the GUI. quarrixMain()
 * first may restart the process for its memory setting, then looks at the raw arguments to pick
 * the path, because the kind of application object must be settled before Qt's parser can run.
 * Both paths then go through the same steps in the same order: application object, translator,
 * CommandLine, locale encoding. runHeadless() checks the options against each other and makes one
 * BatchMode call, whose result is the exit status. The GUI path passes the files to
 * TreeMainControl and runs the event loop, with exceptions caught in notify() and around the loop.
 */
#include "app/quarrixmain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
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
    // The restarted process finds the setting made below and returns here, which keeps the program
    // from restarting forever. A value the user set for this tunable, whatever it is, is left
    // alone too.
    const char *current = std::getenv("GLIBC_TUNABLES");
    if (current && std::strstr(current, "glibc.malloc.hugetlb"))
        return;
    // Other tunables are kept, as the list is separated by colons: "glibc.malloc.arena_max=2"
    // becomes "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1".
    const std::string value = current && *current ? std::string(current) + ":glibc.malloc.hugetlb=1"
                                                  : std::string("glibc.malloc.hugetlb=1");
    // Without the variable the new process would come to this point again, so a failure here must
    // not reach execv.
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    // On success this does not return: the program begins again from the start with the same
    // arguments. Anything done before this call would be lost or done twice.
    execv("/proc/self/exe", argv);
    // no /proc: go on without
#else
    Q_UNUSED(argv)
#endif
}

class QuarrixApplication final : public QApplication
{
public:
    // Qt keeps the reference to argc, so the variable must live as long as the application object.
    QuarrixApplication(int &argc, char **argv)
        : QApplication(argc, argv)
    {}

    // failures that no command handled land here instead of ending the program
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            // typeid on the reference gives the type that was really thrown, in the compiler's own
            // spelling.
            handleException(QString::fromLatin1(typeid(error).name()),
                            QString::fromLocal8Bit(error.what()), QString());
        } catch (...) {
            handleException(QStringLiteral("unknown"), QStringLiteral("unknown failure"),
                            QString());
        }
        // Reached only after an exception; the event counts as not handled and the event loop goes
        // on.
        return false;
    }
};

// Gives the free functions here a tr() with a translation context of their own.
class MainText
{
    Q_DECLARE_TR_FUNCTIONS(quarrixmain)
};

// --lang must be known before the parser's own texts are made, so that they
// are translated too.
QString scanLangOption(int argc, char *argv[])
{
    // Accepts both "--lang de" and "--lang=de", and the first match wins. A --lang at the very end
    // has no value and is passed over, which gives an empty string.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--lang" && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
        if (arg.startsWith("--lang="))
            return QString::fromLocal8Bit(arg.mid(7));
    }
    return QString();
}

// Printing to PDF lays text out and the ODF export names the default font,
// which needs the font system of a GUI application; the other conversions
// run without one.
bool needsFonts(int argc, char *argv[])
{
    // Reads the raw arguments, since the answer decides which application class is created, and
    // the parser needs that object first.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        for (const char *name : {"pdf", "odf-text"}) {
            if ((arg == "--export" && i + 1 < argc && QByteArray(argv[i + 1]) == name)
                || arg == QByteArray("--export=") + name)
                return true;
        }
    }
    return false;
}

bool isHeadless(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // Help and version texts need no window, so they also work without a display.
        if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "-v")
            return true;
        // Holds the options of CommandLine except --lang. A new batch option has to be added here
        // as well, or the GUI path would accept it and ignore it. An option that is useless alone,
        // such as --columns, is listed so that it ends in a usage error and not in a window.
        for (const char *option :
             {"--save-as", "--export", "--import", "--output", "--compress", "--encrypt",
              "--password-file", "--what", "--select", "--include-root", "--header-footer",
              "--columns", "--nav-levels"}) {
            // The '=' is part of the prefix, so "--output=a" matches but a longer name such as
            // "--output-x" does not.
            if (arg == option || arg.startsWith(QByteArray(option) + '='))
                return true;
        }
    }
    return false;
}

// The options both start paths know, so that --help reads the same everywhere.
struct CommandLine
{
    // The texts are translated while the members are initialised, so a CommandLine must be created
    // after setupTranslator(). An option with a value name as its third argument takes a value;
    // one without it is a plain switch.
    QCommandLineOption lang{QStringLiteral("lang"),
                            MainText::tr("language code for GUI translation"),
                            QStringLiteral("code")};
    QCommandLineOption saveAs{QStringLiteral("save-as"),
                              MainText::tr("write the document to OUT and exit, without a window"),
                              QStringLiteral("OUT")};
    QCommandLineOption exportName{
        QStringLiteral("export"),
        MainText::tr("export the document in format NAME (%1) to the file given by --output and "
                     "exit, without a window")
            .arg(BatchMode::exportNames().join(QLatin1String(", "))),
        QStringLiteral("NAME")};
    QCommandLineOption importName{
        QStringLiteral("import"),
        MainText::tr("import FILE with the import NAME (%1) into a new document written to the "
                     "file given by --output and exit, without a window")
            .arg(BatchMode::importNames().join(QLatin1String(", "))),
        QStringLiteral("NAME")};
    QCommandLineOption output{QStringLiteral("output"),
                              MainText::tr("the file that --export or --import writes"),
                              QStringLiteral("OUT")};
    QCommandLineOption compress{QStringLiteral("compress"),
                                MainText::tr("--save-as writes a gzip-compressed file")};
    QCommandLineOption encrypt{
        QStringLiteral("encrypt"),
        MainText::tr("--save-as writes an encrypted file, with the password of --password-file")};
    QCommandLineOption what{
        QStringLiteral("what"),
        MainText::tr("what --export covers: entire (the default), branches (the nodes of --select "
                     "with their descendants) or nodes (the nodes of --select alone)"),
        QStringLiteral("SCOPE")};
    QCommandLineOption select{QStringLiteral("select"),
                              MainText::tr("the unique ids of the nodes --export starts from, "
                                           "separated by commas"),
                              QStringLiteral("UID,...")};
    QCommandLineOption includeRoot{
        QStringLiteral("include-root"),
        MainText::tr("--export includes the nodes it starts from, not only their descendants")};
    QCommandLineOption headerFooter{
        QStringLiteral("header-footer"),
        MainText::tr("--export adds the document's print header and footer to the HTML pages")};
    QCommandLineOption columns{QStringLiteral("columns"),
                               MainText::tr("the number of columns (1-9) of --export html-single"),
                               QStringLiteral("N")};
    QCommandLineOption navLevels{
        QStringLiteral("nav-levels"),
        MainText::tr("the levels (1-9) in the navigation pane of --export html-nav-single"),
        QStringLiteral("N")};
    QCommandLineOption passwordFile{
        QStringLiteral("password-file"),
        MainText::tr("read the password of an encrypted input or output from the first line of "
                     "FILE (\"-\" reads standard input)"),
        QStringLiteral("FILE")};
    QCommandLineParser parser;

    // Registers each option with the parser. An option that is declared above but not added here
    // would be refused as unknown by process().
    CommandLine()
    {
        parser.setApplicationDescription(
            MainText::tr("Quarrix, an outliner and personal database.\n\n"
                         "Batch conversion: quarrix --save-as OUT [FILE] writes FILE (or a new\n"
                         "document) to OUT without opening a window; exit status 1 on failure.\n"
                         "OUT is plain unless --compress or --encrypt is given.")
            + QLatin1Char('\n')
            + MainText::tr("Export: quarrix --export NAME --output OUT FILE writes the tree of\n"
                           "FILE, or the part chosen with --what and --select, to OUT in the\n"
                           "export format NAME, also without a window.")
            + QLatin1Char('\n')
            + MainText::tr("Import: quarrix --import NAME --output OUT FILE reads FILE of another\n"
                           "format with the import NAME and writes the new document to OUT."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(lang);
        parser.addOption(saveAs);
        parser.addOption(exportName);
        parser.addOption(importName);
        parser.addOption(output);
        parser.addOption(compress);
        parser.addOption(encrypt);
        parser.addOption(what);
        parser.addOption(select);
        parser.addOption(includeRoot);
        parser.addOption(headerFooter);
        parser.addOption(columns);
        parser.addOption(navLevels);
        parser.addOption(passwordFile);
        parser.addPositionalArgument(QStringLiteral("filename"),
                                     MainText::tr("input filename(s) to load"),
                                     QStringLiteral("[filename...]"));
    }
};

int usageError(const QString &text)
{
    // Converted to the locale's encoding for the terminal. The return value is the exit status, so
    // callers can return the call itself.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return 1;
}

QString absolutePath(const QString &path)
{
    // Resolves against the directory that is current at the time of the call; the file need not
    // exist.
    return QFileInfo(path).absoluteFilePath();
}

void setLocalTextEncoding()
{
    QTextCodec *codec = QTextCodec::codecForLocale();
    // Falls back to UTF-8 when Qt has no codec for the locale.
    globalref::localTextEncoding = codec ? codec->name() : QByteArray("UTF-8");
}

int runHeadless(int argc, char *argv[])
{
    // Held by the base class, because only some exports need the heavier GUI application.
    std::unique_ptr<QCoreApplication> application;
    if (needsFonts(argc, argv)) {
        // no window opens, so no display is needed
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform plugin is chosen in this constructor, so the variable has to be set before
        // it. A platform the user has set is kept.
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("quarrix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARRIX_VERSION));
    // Must come before CommandLine, whose texts are translated as it is built.
    setupTranslator(app, scanLangOption(argc, argv));
    CommandLine commandLine;
    commandLine.parser.process(app); // handles --help and --version, and exits 1 on unknown options
    setLocalTextEncoding();
    const QCommandLineParser &parser = commandLine.parser;
    const QStringList files = parser.positionalArguments();
    const bool exporting = parser.isSet(commandLine.exportName);
    const bool importing = parser.isSet(commandLine.importName);
    BatchMode::Options options;
    options.compress = parser.isSet(commandLine.compress);
    options.encrypt = parser.isSet(commandLine.encrypt);
    options.passwordFile = parser.value(commandLine.passwordFile);
    // Tells an empty value from an option that was not given. After this check an empty
    // passwordFile means that the option is absent, and the checks below rely on that.
    if (parser.isSet(commandLine.passwordFile) && options.passwordFile.isEmpty())
        return usageError(MainText::tr("quarrix: --password-file needs a file name or \"-\""));
    if ((options.compress || options.encrypt) && !parser.isSet(commandLine.saveAs))
        return usageError(MainText::tr("quarrix: --compress and --encrypt are only used with "
                                       "--save-as"));
    if (!options.passwordFile.isEmpty() && !parser.isSet(commandLine.saveAs) && !exporting
        && !importing)
        return usageError(MainText::tr("quarrix: --password-file is only used with --save-as, "
                                       "--export or --import"));
    // These options would have no effect without --export, so they are refused instead of being
    // silently ignored.
    if ((parser.isSet(commandLine.what) || parser.isSet(commandLine.select)
         || parser.isSet(commandLine.includeRoot) || parser.isSet(commandLine.headerFooter)
         || parser.isSet(commandLine.columns) || parser.isSet(commandLine.navLevels))
        && !exporting)
        return usageError(MainText::tr("quarrix: --what, --select, --include-root, "
                                       "--header-footer, --columns and --nav-levels are only "
                                       "used with --export"));
    options.includeRoot = parser.isSet(commandLine.includeRoot);
    options.headerFooter = parser.isSet(commandLine.headerFooter);
    // Both options follow the same rule, so they share one check. An option that is not given
    // leaves the default in options untouched.
    for (auto [option, target] : {std::make_pair(&commandLine.columns, &options.columns),
                                  std::make_pair(&commandLine.navLevels, &options.navLevels)}) {
        if (!parser.isSet(*option))
            continue;
        bool ok = false;
        *target = parser.value(*option).toInt(&ok);
        // Text that is no number clears ok; 1 and 9 pass, 0 and 10 are refused.
        if (!ok || *target < 1 || *target > 9)
            return usageError(MainText::tr("quarrix: --%1 takes a number from 1 to 9")
                                  .arg(option->names().first()));
    }
    // Records that the user chose a scope at all, since "--what entire" leaves options.scope as it
    // was and could not be told from the default.
    options.scopeGiven = parser.isSet(commandLine.what) || parser.isSet(commandLine.select);
    if (parser.isSet(commandLine.what)) {
        const QString what = parser.value(commandLine.what);
        if (what == QLatin1String("branches"))
            options.scope = ExportOptions::Scope::SelectedBranches;
        else if (what == QLatin1String("nodes"))
            options.scope = ExportOptions::Scope::SelectedNodes;
        else if (what != QLatin1String("entire"))
            return usageError(MainText::tr("quarrix: --what takes entire, branches or nodes"));
    } else if (parser.isSet(commandLine.select)) {
        // --select without --what means the chosen nodes with their descendants.
        options.scope = ExportOptions::Scope::SelectedBranches;
    }
    // Empty parts are dropped and blanks around an id are cut off: "a, b,,c" gives a, b and c.
    // Without --select the value is empty and no id is added.
    for (const QString &id :
         parser.value(commandLine.select).split(QLatin1Char(','), Qt::SkipEmptyParts))
        options.selectIds.append(id.trimmed());
    // Catches values such as "" or ",", which contain no id.
    if (parser.isSet(commandLine.select) && options.selectIds.isEmpty())
        return usageError(MainText::tr("quarrix: --select needs at least one unique id"));
    if (options.encrypt && options.passwordFile.isEmpty())
        return usageError(MainText::tr("quarrix: --encrypt needs --password-file FILE"));
    // "-" stands for standard input and must not be turned into a path.
    if (options.passwordFile != QLatin1String("-") && !options.passwordFile.isEmpty())
        options.passwordFile = absolutePath(options.passwordFile);
    // Handled first, so the branches below can take it that no import was asked for.
    if (importing) {
        if (parser.isSet(commandLine.saveAs) || exporting)
            return usageError(
                MainText::tr("quarrix: --import cannot be combined with --save-as or --export"));
        if (!parser.isSet(commandLine.output))
            return usageError(MainText::tr("quarrix: --import needs --output OUT"));
        if (files.size() != 1)
            return usageError(MainText::tr("quarrix: --import takes exactly one input file"));
        return BatchMode::importDocument(parser.value(commandLine.importName),
                                         absolutePath(parser.value(commandLine.output)),
                                         absolutePath(files.first()), options);
    }
    // Also entered for --output alone, so that a forgotten --export is reported and not ignored.
    if (exporting || parser.isSet(commandLine.output)) {
        if (parser.isSet(commandLine.saveAs))
            return usageError(MainText::tr("quarrix: --save-as and --export cannot be combined"));
        if (!exporting)
            return usageError(
                MainText::tr("quarrix: --output is only used with --export or --import"));
        if (!parser.isSet(commandLine.output))
            return usageError(MainText::tr("quarrix: --export needs --output OUT"));
        if (files.size() != 1)
            return usageError(MainText::tr("quarrix: --export takes exactly one input file"));
        return BatchMode::exportDocument(parser.value(commandLine.exportName),
                                         absolutePath(parser.value(commandLine.output)),
                                         absolutePath(files.first()), options);
    }
    // From here on neither --import, --export nor --output is set.
    if (files.size() > 1)
        return usageError(MainText::tr("quarrix: --save-as takes at most one input file"));
    const QString out = absolutePath(parser.value(commandLine.saveAs));
    // Without an input file the name stays empty, which stands for a new document; an absolute
    // path made from it would lose that meaning.
    const QString in = files.isEmpty() ? QString() : absolutePath(files.first());
    return BatchMode::saveAs(out, in, options);
}

} // namespace

int quarrixMain(int argc, char *argv[])
{
    // Has to be the first step, as it may replace the whole process.
    useHugePages(argv);
    // Decided before the GUI application is created, which would need a display.
    if (isHeadless(argc, argv))
        return runHeadless(argc, argv);

    QuarrixApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quarrix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARRIX_VERSION));
    setupTranslator(app, scanLangOption(argc, argv));
    CommandLine commandLine;
    commandLine.parser.process(app);
    QStringList files;
    // The list may be handed to an instance that is already running, whose current directory can
    // be another one, so relative names would not do.
    for (const QString &file : commandLine.parser.positionalArguments())
        files.append(absolutePath(file));
    // Done before the main control exists, so that code started by it finds the encoding already
    // set.
    setLocalTextEncoding();

    // notify() catches what is thrown while an event is handled; this block covers the
    // construction of the main control and whatever else leaves the event loop.
    try {
        // Lives on the stack until the event loop ends and is destroyed before app, which was
        // created earlier.
        TreeMainControl control(files);
        // No event loop is started in this case, and the exit status is that of a success.
        if (control.handedOff())
            return 0;
        return QApplication::exec();
    } catch (const std::exception &error) {
        handleException(QString::fromLatin1(typeid(error).name()),
                        QString::fromLocal8Bit(error.what()), QString());
        return 1;
    }
}

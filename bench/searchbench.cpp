// Times the find, filter and replace commands on a large document in a real
// window on the offscreen platform: a Find Next that matches nothing (one whole
// cycle of the tree), a key-word filter, and a Replace All of a word, with the
// peak memory each one adds to that of the open document.
//
// usage: [SEARCHBENCH_ONLY=NAME] searchbench FILE (NAME: the start of one operation's name)
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "benchutil.h"
#include "model/textsearch.h"
#include "model/treestructure.h"
#include "views/treefilterview.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "searchbench: %s\n", what);
        std::exit(1);
    }
}

// A line of /proc/self/status in MiB.
double statusMiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

// The peak from now on starts at the present size.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace

int main(int argc, char *argv[])
{
    check(argc == 2, "usage: searchbench FILE");
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir home;
    check(useOwnHome(home), "no temporary directory");
    QApplication app(argc, argv);
    TreeMainControl control({path});
    TreeLocalControl *doc = control.activeControl();
    check(doc && doc->activeWindow(), "document did not open");
    TreeWindow *window = doc->activeWindow();
    window->resize(1200, 900);
    window->show();
    settle();
    TreeStructure *structure = doc->structure();
    TreeSelection *selection = window->treeView->treeSelection();
    selection->selectSpots({structure->rootSpots().front()});
    settle();
    const double documentMiB = statusMiB("VmRSS:");
    std::printf("# %s: %d nodes, %.0f MiB open\n", qPrintable(QFileInfo(path).fileName()),
                structure->nodeDict.size(), documentMiB);
    std::printf("%-24s %9s %9s %7s %9s  %s\n", "operation", "count", "seconds", "target",
                "peak MiB", "result");
    int missed = 0;
    const QByteArray only = qgetenv("SEARCHBENCH_ONLY");
    const auto measure = [&](const char *name, const std::function<std::size_t()> &operation) {
        if (!only.isEmpty() && !QByteArray(name).startsWith(only))
            return;
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        const std::size_t count = operation();
        settle();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double peak = statusMiB("VmHWM:");
        const bool ok = seconds <= 2.0 && peak <= 1.5 * documentMiB;
        missed += ok ? 0 : 1;
        std::printf("%-24s %9zu %9.3f %7.3f %9.0f  %s\n", name, count, seconds, 2.0, peak,
                    ok ? "ok" : "MISSED");
        std::fflush(stdout);
    };

    measure("find next, no match", [&] {
        const bool found = doc->findNodesByWords({QStringLiteral("zqxjkv")}, false, true);
        check(!found, "the nonsense word was found");
        return std::size_t(structure->nodeDict.size());
    });
    // a node number and a word: about two nodes of a hundred
    measure("filter by a word", [&] {
        TreeFilterView *filter = window->filterView();
        filter->filterStr = QStringLiteral("77 project");
        filter->updateContents();
        return std::size_t(filter->count());
    });
    window->removeFilterView();
    settle();
    measure("replace all of a word", [&] {
        const ReplaceCriteria criteria
            = replaceCriteria(QStringLiteral("budget"), FindReplaceType::AnyMatch);
        return std::size_t(doc->replaceAll(criteria, QString(), QString(), QStringLiteral("plan")));
    });
    return missed == 0 ? 0 : 1;
}

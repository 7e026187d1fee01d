// Times tree editing on a large document through the program's own command
// handlers, in a real window on the offscreen platform: expanding the parent
// of many children, selecting them all, indenting, unindenting, moving and
// deleting them with undo and redo of each, and copying and pasting a big
// branch. Each figure includes the event processing (layout, painting) that
// follows the command, and is the fastest of several runs.
//
// The document is one made by gendoc: the parent of many children is the
// first child of the top node, the branch to copy (gendoc --branch) its second.
//
// usage: editbench [--runs N] [--only OPERATION,...] FILE
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "benchutil.h"
#include "model/treestructure.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "editbench: %s\n", what);
    std::exit(1);
}

void check(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

struct Bench
{
    TreeLocalControl *doc = nullptr;
    TreeView *view = nullptr;
    int runs = 3;
    // the operations to time, all when empty (for profiling one of them)
    QStringList only;

    bool wanted(const char *operation) const
    {
        return only.isEmpty() || only.contains(QLatin1String(operation));
    }

    void print(const char *operation, std::size_t siblings, std::size_t count, double seconds)
    {
        std::printf("%-18s %9zu %9zu %9.3f\n", operation, siblings, count, seconds);
        std::fflush(stdout);
    }

    double timed(const std::function<void()> &step)
    {
        QElapsedTimer timer;
        timer.start();
        step();
        settle();
        return double(timer.nsecsElapsed()) / 1e9;
    }

    void trigger(const char *key)
    {
        QAction *action = doc->allActions.value(QLatin1String(key));
        check(action && action->isEnabled(), key);
        action->trigger();
    }

    void select(const std::vector<TreeSpot *> &spots)
    {
        view->treeSelection()->selectSpots(spots);
        settle();
    }

    // The command, its undo and its redo, each the fastest of the runs; an
    // untimed undo after each run brings the document back for the next.
    // The spots are asked for anew in every run: an undone deletion brings
    // its nodes back with new spots.
    void commandRow(const char *name,
                    const char *key,
                    const std::function<std::vector<TreeSpot *>()> &spots,
                    std::size_t siblings,
                    std::size_t count,
                    const std::function<void()> &verifyDone,
                    const std::function<void()> &verifyBack)
    {
        if (!wanted(name))
            return;
        double best[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::max()};
        for (int run = 0; run < runs; ++run) {
            select(spots());
            best[0] = std::min(best[0], timed([&] { trigger(key); }));
            verifyDone();
            best[1] = std::min(best[1], timed([&] { trigger("EditUndo"); }));
            verifyBack();
            best[2] = std::min(best[2], timed([&] { trigger("EditRedo"); }));
            verifyDone();
            trigger("EditUndo");
            settle();
            verifyBack();
        }
        const std::string base(name);
        print(name, siblings, count, best[0]);
        print((base + "-undo").c_str(), siblings, count, best[1]);
        print((base + "-redo").c_str(), siblings, count, best[2]);
    }
};

std::size_t branchSize(TreeSpot *spot)
{
    return spot->spotDescendantGen().size();
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 3;
    QString path;
    QStringList only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','));
        else
            path = QString::fromLocal8Bit(argv[i]);
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: editbench [--runs N] [--only OPERATION,...] FILE\n");
        return 2;
    }
    path = QFileInfo(path).absoluteFilePath();
    // a file that does not open would wait for a message box to be answered
    check(QFileInfo(path).isFile(), "no such file");
    QTemporaryDir home;
    check(useOwnHome(home), "no temporary directory");
    QApplication app(argc, argv);

    QElapsedTimer openTimer;
    openTimer.start();
    TreeMainControl control({path});
    Bench bench;
    bench.runs = runs;
    bench.only = only;
    bench.doc = control.activeControl();
    check(bench.doc && bench.doc->activeWindow(), "document did not open");
    bench.view = bench.doc->activeWindow()->treeView;
    settle();
    const double openSeconds = double(openTimer.nsecsElapsed()) / 1e9;

    TreeStructure *structure = bench.doc->structure();
    check(!structure->childList.empty(), "empty document");
    TreeSpot *top = structure->rootSpots().front();
    const std::vector<TreeSpot *> topChildren = top->childSpots();
    check(!topChildren.empty(), "the top node has no children");
    TreeSpot *parent = topChildren[0];
    TreeNode *parentNode = parent->nodeRef;
    const std::vector<TreeNode *> original = parentNode->childList;
    const std::size_t siblings = original.size();
    check(siblings > 2, "the first child of the top node has too few children");
    std::printf("# %s: %d nodes, opened in %.2f s, best of %d runs\n",
                qPrintable(QFileInfo(path).fileName()), structure->nodeDict.size(), openSeconds,
                runs);
    std::printf("%-18s %9s %9s %9s\n", "operation", "siblings", "count", "seconds");

    auto unchanged = [&] { check(parentNode->childList == original, "undo did not restore"); };
    TreeView *view = bench.view;

    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        view->collapseSpot(parent);
        settle();
        best = std::min(best, bench.timed([&] { view->expandSpot(parent); }));
        check(view->isSpotExpanded(parent), "expand");
    }
    // the parent stays open for all that follows
    if (bench.wanted("expand"))
        bench.print("expand", siblings, siblings, best);

    best = std::numeric_limits<double>::max();
    for (int run = 0; bench.wanted("select") && run < runs; ++run) {
        bench.select({parent});
        const std::vector<TreeSpot *> children = parent->childSpots();
        best = std::min(best, bench.timed([&] { view->treeSelection()->selectSpots(children); }));
        check(view->treeSelection()->selectedCount() == int(siblings), "select");
    }
    if (bench.wanted("select"))
        bench.print("select", siblings, siblings, best);

    // the first child has no sibling to go under or above, the last none to go below
    auto all = [&] { return parent->childSpots(); };
    auto butFirst = [&] {
        std::vector<TreeSpot *> spots = parent->childSpots();
        spots.erase(spots.begin());
        return spots;
    };
    auto butLast = [&] {
        std::vector<TreeSpot *> spots = parent->childSpots();
        spots.pop_back();
        return spots;
    };
    bench.commandRow(
        "indent", "NodeIndent", butFirst, siblings, siblings - 1,
        [&] { check(parentNode->childList.size() == 1, "indent"); }, unchanged);
    bench.commandRow(
        "unindent", "NodeUnindent", all, siblings, siblings,
        [&] { check(parentNode->childList.empty(), "unindent"); }, unchanged);
    bench.commandRow(
        "moveup", "NodeMoveUp", butFirst, siblings, siblings - 1,
        [&] { check(parentNode->childList.back() == original.front(), "move up"); }, unchanged);
    bench.commandRow(
        "movedown", "NodeMoveDown", butLast, siblings, siblings - 1,
        [&] { check(parentNode->childList.front() == original.back(), "move down"); }, unchanged);
    bench.commandRow(
        "delete", "NodeDelete", all, siblings, siblings,
        [&] { check(parentNode->childList.empty(), "delete"); }, unchanged);

    if (topChildren.size() < 2) {
        std::printf("# no branch to copy (make the document with gendoc --branch)\n");
        return 0;
    }
    TreeSpot *branch = topChildren[1];
    const std::size_t branchNodes = branchSize(branch);
    TreeNode *topNode = top->nodeRef;
    const std::size_t topCount = topNode->childList.size();
    best = std::numeric_limits<double>::max();
    const bool copying = bench.wanted("copy-branch") || bench.wanted("paste-branch");
    for (int run = 0; copying && run < runs; ++run) {
        bench.select({branch});
        best = std::min(best, bench.timed([&] { bench.trigger("EditCopy"); }));
    }
    if (bench.wanted("copy-branch"))
        bench.print("copy-branch", siblings, branchNodes, best);
    bench.commandRow(
        "paste-branch", "EditPasteChild", [&] { return std::vector<TreeSpot *>{top}; }, siblings,
        branchNodes,
        [&] {
            check(topNode->childList.size() == topCount + 1
                      && branchSize(topNode->childList.back()->matchedSpot(top)) == branchNodes,
                  "paste");
        },
        [&] { check(topNode->childList.size() == topCount, "paste undo"); });
    return 0;
}

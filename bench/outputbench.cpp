// Times the Data Output tab on a large document in a real window on the
// offscreen platform: selecting the parent of many children (its output above,
// the children's below) and showing all descendants of a big branch below.
// Each figure runs from the selection to the end of the event processing that
// follows it (layout, painting), the fastest of several runs.
//
// The document is one made by gendoc: the parent of many children is the
// first child of the top node, the big branch (gendoc --branch) its second.
//
// usage: outputbench [--runs N] FILE
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>

#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "benchutil.h"
#include "formats/outputgroup.h"
#include "model/treestructure.h"
#include "views/outputview.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "outputbench: %s\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 3;
    QString path;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            path = QString::fromLocal8Bit(argv[i]);
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: outputbench [--runs N] FILE\n");
        return 2;
    }
    path = QFileInfo(path).absoluteFilePath();
    check(QFileInfo(path).isFile(), "no such file");
    QTemporaryDir home;
    check(useOwnHome(home), "no temporary directory");
    QApplication app(argc, argv);

    TreeMainControl control({path});
    TreeLocalControl *doc = control.activeControl();
    check(doc && doc->activeWindow(), "document did not open");
    TreeWindow *window = doc->activeWindow();
    window->resize(1200, 900);
    window->rightTabs->setCurrentIndex(0);
    settle();
    TreeStructure *structure = doc->structure();
    TreeSpot *top = structure->rootSpots().front();
    const std::vector<TreeSpot *> topChildren = top->childSpots();
    check(topChildren.size() >= 2, "the top node needs a big parent and a branch");
    TreeSpot *parent = topChildren[0];
    TreeSpot *branch = topChildren[1];
    TreeSelection *selection = window->treeView->treeSelection();
    QAction *descend = window->winActions.value(QStringLiteral("ViewShowDescend"));
    std::printf("# %s: %d nodes, best of %d runs\n", qPrintable(QFileInfo(path).fileName()),
                structure->nodeDict.size(), runs);
    std::printf("%-22s %9s %9s %7s  %s\n", "operation", "nodes", "seconds", "target", "result");

    const auto timed = [&](TreeSpot *spot) {
        double best = std::numeric_limits<double>::max();
        for (int run = 0; run < runs; ++run) {
            selection->selectSpots({top});
            settle();
            QElapsedTimer timer;
            timer.start();
            selection->selectSpots({spot});
            settle();
            best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
        }
        return best;
    };
    int missed = 0;
    const auto report = [&](const char *name, std::size_t nodes, double seconds, double target) {
        const bool ok = seconds <= target;
        missed += ok ? 0 : 1;
        std::printf("%-22s %9zu %9.3f %7.1f  %s\n", name, nodes, seconds, target,
                    ok ? "ok" : "MISSED");
        std::fflush(stdout);
    };

    report("select big parent", parent->nodeRef->childList.size(), timed(parent), 0.5);
    {
        // where the time of the children's view goes
        QElapsedTimer timer;
        timer.start();
        OutputGroup group(parent->childSpots());
        group.addBlanksBetween();
        group.addSiblingPrefixes();
        const double built = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        const QString html = group.html();
        const double joined = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        QTextDocument document;
        document.setHtml(html);
        const double parsed = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        window->outputViews[1]->updateContents();
        const double view = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        settle();
        const double shown = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        selection->selectSpots({top});
        const double reselect = double(timer.nsecsElapsed()) / 1e9;
        timer.restart();
        settle();
        const double resettle = double(timer.nsecsElapsed()) / 1e9;
        std::printf("#   children: group %.3f s, text %.3f s, rich text %.3f s (%d characters), "
                    "view %.3f s, painted %.3f s; select top %.3f s, painted %.3f s\n",
                    built, joined, parsed, int(html.size()), view, shown, reselect, resettle);
    }
    check(!window->outputViews[1]->toPlainText().isEmpty(), "the children are not shown");
    descend->trigger();
    const std::size_t branchNodes = branch->spotDescendantGen().size() - 1;
    // The descendants come a piece at a time: the first piece with the
    // selection, the others on later passes of the event loop. What counts is
    // the longest the window is held at once.
    OutputView *lower = window->outputViews[1];
    double firstPiece = std::numeric_limits<double>::max();
    double longestPass = 0.0;
    double allShown = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        selection->selectSpots({top});
        settle();
        QElapsedTimer total;
        total.start();
        QElapsedTimer pass;
        pass.start();
        selection->selectSpots({branch});
        QCoreApplication::sendPostedEvents();
        double first = double(pass.nsecsElapsed()) / 1e9;
        while (lower->isFilling()) {
            pass.restart();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            longestPass = std::max(longestPass, double(pass.nsecsElapsed()) / 1e9);
        }
        firstPiece = std::min(firstPiece, first);
        allShown = std::min(allShown, double(total.nsecsElapsed()) / 1e9);
    }
    report("branch first piece", branchNodes, firstPiece, 0.5);
    report("branch longest pass", branchNodes, longestPass, 2.0);
    std::printf("#   all %zu descendants shown after %.3f s\n", branchNodes, allShown);
    check(lower->toPlainText().count(QLatin1Char('\n')) >= int(branchNodes) - 1,
          "not every descendant is shown");
    return missed > 0 ? 1 : 0;
}

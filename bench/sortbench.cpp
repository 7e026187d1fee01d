// Times the Data menu's sorting, numbering and clone matching on a large
// document: sorting the many children of one parent by a key field, numbering
// the whole tree (a type given a numbering field first) and Clone All Matched
// Nodes over every node.
//
// usage: sortbench FILE (a gendoc document: its first top child has many children)
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "benchutil.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Opens the given document in a window and runs three commands on it, each through one measuring
// lambda that compares the time taken with a target. The commands share the open document, so each
// works on what the earlier ones left, and the numbering needs the field that is added just before
// it. Missed targets are counted and turn the exit code to 1. A failed precondition ends the
// process at once through check, with the same code.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "sortbench: %s\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    check(argc == 2, "usage: sortbench FILE");
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // Declared before the application and the control, so at the end of main the directory goes
    // only after both are destroyed.
    QTemporaryDir home;
    check(useOwnHome(home), "no temporary directory");
    QApplication app(argc, argv);
    TreeMainControl control({path});
    TreeLocalControl *doc = control.activeControl();
    check(doc && doc->activeWindow(), "document did not open");
    TreeWindow *window = doc->activeWindow();
    window->show();
    settle();
    TreeStructure *structure = doc->structure();
    TreeSpot *top = structure->rootSpots().front();
    const std::vector<TreeSpot *> children = top->childSpots();
    // front() below needs at least one child.
    check(!children.empty(), "the top node has no children");
    TreeSpot *parent = children.front();
    std::printf("# %s: %d nodes\n", qPrintable(QFileInfo(path).fileName()),
                structure->nodeDict.size());
    std::printf("%-28s %9s %9s %7s  %s\n", "operation", "nodes", "seconds", "target", "result");
    int missed = 0;
    // Runs the operation once, not as the best of several, because it changes the document and a
    // second run would start from the result of the first. The events that follow are processed
    // inside the timed span, so 1.5 s of work and 0.6 s of settling miss a target of 2.0.
    const auto measure = [&](const char *name, std::size_t count, double target,
                             const std::function<void()> &operation) {
        QElapsedTimer timer;
        timer.start();
        operation();
        settle();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const bool ok = seconds <= target;
        missed += ok ? 0 : 1;
        std::printf("%-28s %9zu %9.3f %7.3f  %s\n", name, count, seconds, target,
                    ok ? "ok" : "MISSED");
        std::fflush(stdout);
    };
    // Selected and settled before the timer starts, so that showing the selection is not charged
    // to the sort.
    window->treeView->treeSelection()->selectSpots({parent});
    settle();
    measure("sort children by key field", parent->nodeRef->childList.size(), 2.0, [&] {
        doc->sortNodes(TreeLocalControl::SortWhat::SelectChildren,
                       TreeLocalControl::SortMethod::FieldSort, true);
    });
    // a numbering field for the most common type
    NodeFormat *task = structure->treeFormats->formatByName(QStringLiteral("TASK"));
    check(task, "no TASK type");
    task->addField(QStringLiteral("No"))->name = QStringLiteral("No");
    // The field is looked up by its name here, so it has to be added first.
    task->changeFieldType(QStringLiteral("No"), QStringLiteral("Numbering"));
    measure("number the entire tree", std::size_t(structure->nodeDict.size()), 2.0, [&] {
        check(doc->updateNumbering(TreeLocalControl::NumberingScope::EntireTree, true,
                                   TreeLocalControl::NumberingNoField::IgnoreNoField),
              "no numbering field");
    });
    // The operation returns nothing to the lambda, so the count comes out through this captured
    // variable.
    int changes = 0;
    measure("clone all matched nodes", std::size_t(structure->nodeDict.size()), 5.0,
            [&] { changes = doc->cloneMatchedNodes(); });
    std::printf("#   %d branches became clones\n", changes);
    return missed == 0 ? 0 : 1;
}

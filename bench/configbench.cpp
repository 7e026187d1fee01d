// Times applying a type change in the type configuration dialog on a large
// document: renaming a field that an equation reads (the data of every node
// of the type moves to the new name and the math is recalculated), and
// undoing it.
//
// usage: configbench FILE (a gendoc document: its BUDGET type's Amount field)
#include <cstdio>
#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "benchutil.h"
#include "dialogs/configdialog.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"
#include "views/treewindow.h"

namespace {

// A failed check ends with status 1, as a missed target does; only the message on stderr tells the
// two apart.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "configbench: %s\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    check(argc == 2, "usage: configbench FILE");
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir home;
    // Has to precede QApplication, whose constructor reads QT_QPA_PLATFORM to pick the platform
    // plugin.
    check(useOwnHome(home), "no temporary directory");
    QApplication app(argc, argv);
    TreeMainControl control({path});
    TreeLocalControl *doc = control.activeControl();
    check(doc && doc->activeWindow(), "document did not open");
    doc->activeWindow()->show();
    settle();
    TreeStructure *structure = doc->structure();
    const NodeFormat *budget = structure->treeFormats->formatByName(QStringLiteral("BUDGET"));
    check(budget && budget->hasField(QStringLiteral("Amount")), "no BUDGET type with Amount");
    // Nodes are matched by the address of their format, and counted before the rename so that both
    // report rows show the same number.
    std::size_t count = 0;
    for (const TreeNode *node : structure->nodeDict)
        count += node->formatRef == budget ? 1 : 0;

    control.allActions().value(QStringLiteral("DataConfigType"))->trigger();
    ConfigDialog *dialog = control.configDialog();
    check(dialog, "no dialog");
    dialog->currentTypeName = QStringLiteral("BUDGET");
    dialog->currentFieldName = QStringLiteral("Amount");
    dialog->tabs()->setCurrentIndex(2);
    auto *page = qobject_cast<FieldListPage *>(dialog->page(2));
    // renameField() does not return until its modal name dialog closes, so the answer has to come
    // from a timer running in that dialog's event loop. A tick that finds no NameEntryDialog
    // active does nothing, and the next one tries again 5 ms later.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *entry = qobject_cast<NameEntryDialog *>(QApplication::activeModalWidget())) {
            entry->entry()->setText(QStringLiteral("Cost"));
            entry->accept();
        }
    });
    answer.start();
    page->renameField();
    answer.stop();
    // Looks at the dialog's formats, since the document itself is changed only by the timed
    // applyChanges() below.
    check(dialog->formatsRef->formatByName(QStringLiteral("BUDGET"))
              ->hasField(QStringLiteral("Cost")),
          "the field was not renamed");

    std::printf("# %s: %d nodes, %zu of type BUDGET\n", qPrintable(QFileInfo(path).fileName()),
                structure->nodeDict.size(), count);
    std::printf("%-24s %9s %9s %7s  %s\n", "operation", "nodes", "seconds", "target", "result");
    int missed = 0;
    // The limit is inclusive and tested on the unrounded time: 2.0 is ok, while 2.0004 prints as
    // 2.000 but counts as MISSED.
    const auto report = [&](const char *name, double seconds) {
        const bool ok = seconds <= 2.0;
        missed += ok ? 0 : 1;
        std::printf("%-24s %9zu %9.3f %7.3f  %s\n", name, count, seconds, 2.0,
                    ok ? "ok" : "MISSED");
        std::fflush(stdout);
    };
    QElapsedTimer timer;
    timer.start();
    // check is a function, not a macro like assert, so its argument is evaluated in every build.
    check(dialog->applyChanges(), "apply failed");
    settle();
    report("apply a field rename", double(timer.nsecsElapsed()) / 1e9);
    // Restarting here keeps the printing of the first row out of the undo's time.
    timer.restart();
    doc->editUndo();
    settle();
    report("undo it", double(timer.nsecsElapsed()) / 1e9);
    // Without this, an undo that did nothing would pass as a fast one.
    check(budget->hasField(QStringLiteral("Amount")), "the undo did not restore the name");
    return missed == 0 ? 0 : 1;
}

// Times the Data Edit tab on a large document in a real window on the
// offscreen platform: selecting the parent of many children (its fields above,
// the children's below), and single keystrokes in a field editor: the store,
// its undo entry, the recalculation of dependent math fields and the title's
// refresh in the tree, each with the event processing that follows.
//
// The document is one made by gendoc: the parent of many children is the
// first child of the top node.
//
// usage: dataeditbench [--runs N] FILE
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "benchutil.h"
#include "model/treestructure.h"
#include "views/dataeditview.h"
#include "views/fieldeditors.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "dataeditbench: %s\n", what);
        std::exit(1);
    }
}

// The row of the upper view that edits the named field of the first node.
int fieldRow(const DataEditView *view, const QString &name)
{
    for (int row = 1; row < view->rowCount(); ++row) {
        if (view->item(row, 0) && view->item(row, 0)->text() == name)
            return row;
    }
    return -1;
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
        std::fprintf(stderr, "usage: dataeditbench [--runs N] FILE\n");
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
    window->rightTabs->setCurrentIndex(1);
    window->show();
    settle();
    TreeStructure *structure = doc->structure();
    TreeSpot *top = structure->rootSpots().front();
    const std::vector<TreeSpot *> topChildren = top->childSpots();
    check(!topChildren.empty(), "the top node has no children");
    TreeSpot *parent = topChildren[0];
    TreeSelection *selection = window->treeView->treeSelection();
    std::printf("# %s: %d nodes, best of %d runs\n", qPrintable(QFileInfo(path).fileName()),
                structure->nodeDict.size(), runs);
    std::printf("%-22s %9s %9s %7s  %s\n", "operation", "count", "seconds", "target", "result");
    int missed = 0;
    const auto report = [&](const char *name, std::size_t count, double seconds, double target) {
        const bool ok = seconds <= target;
        missed += ok ? 0 : 1;
        std::printf("%-22s %9zu %9.4f %7.3f  %s\n", name, count, seconds, target,
                    ok ? "ok" : "MISSED");
        std::fflush(stdout);
    };

    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        selection->selectSpots({top});
        settle();
        QElapsedTimer timer;
        timer.start();
        selection->selectSpots({parent});
        settle();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    report("select big parent", parent->nodeRef->childList.size(), best, 1.0);
    check(window->editorViews[1]->rowCount() > 0, "the children are not shown");

    // a budget node below another: its amount feeds the totals above it
    TreeSpot *budget = nullptr;
    for (TreeNode *node : structure->descendantGen()) {
        if (!node->formatRef || node->formatRef->name != QLatin1String("BUDGET")
            || node->spotRefs.isEmpty())
            continue;
        TreeSpot *spot = node->spotByNumber(0);
        if (spot->parentSpot && spot->parentSpot->nodeRef->formatRef
            && spot->parentSpot->nodeRef->formatRef->name == QLatin1String("BUDGET")) {
            budget = spot;
            break;
        }
    }
    check(budget, "no budget node below another");
    const auto keystrokes = [&](TreeSpot *spot, const char *field, const char *name) {
        selection->selectSpots({spot});
        settle();
        DataEditView *view = window->editorViews[0];
        const int row = fieldRow(view, QLatin1String(field));
        check(row > 0, "the field is not shown");
        view->setCurrentItem(view->item(row, 1));
        settle();
        auto *editor = dynamic_cast<FieldEditor *>(view->cellWidget(row, 1));
        check(editor, "no editor opened");
        QWidget *input = editor->inputWidget();
        input->setFocus();
        settle();
        constexpr int count = 20;
        double slowest = 0.0;
        double total = 0.0;
        for (int i = 0; i < count; ++i) {
            QElapsedTimer timer;
            timer.start();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QApplication::sendEvent(input, &press);
            QApplication::sendEvent(input, &release);
            settle();
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            slowest = std::max(slowest, seconds);
            total += seconds;
        }
        std::printf("#   %s: mean %.4f s per keystroke\n", name, total / count);
        report(name, count, slowest, 0.020);
    };
    keystrokes(budget, "Amount", "keystroke in amount");
    TreeSpot *book = nullptr;
    for (TreeSpot *child : parent->childSpots()) {
        if (child->nodeRef->formatRef && child->nodeRef->formatRef->name == QLatin1String("BOOK")) {
            book = child;
            break;
        }
    }
    if (book)
        keystrokes(book, "Title", "keystroke in title");
    return missed > 0 ? 1 : 0;
}

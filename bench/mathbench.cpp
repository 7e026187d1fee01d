// Times the recomputation of all math fields of a document, the best of a
// few runs, and reports how many stored values the first run changed (zero
// for a document whose values are up to date, such as gendoc's).
//
// usage: mathbench FILE [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QFile>

#include "formats/numberfield.h"
#include "model/documentfile.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mathbench FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    DocumentReadResult doc = DocumentFile::read(file);
    if (!doc.structure) {
        std::fprintf(stderr, "not a document: %s\n", qPrintable(doc.error));
        return 1;
    }
    TreeStructure &tree = *doc.structure;
    long long fields = 0;
    for (TreeNode *node : tree.nodeDict) {
        for (const auto &field : node->formatRef->fields()) {
            const auto *math = dynamic_cast<const MathField *>(field.get());
            if (math && math->equation())
                ++fields;
        }
    }
    // changed values are counted by comparing with a copy taken before
    std::vector<std::pair<TreeNode *, NodeData>> before;
    before.reserve(tree.nodeDict.size());
    for (TreeNode *node : tree.nodeDict)
        before.emplace_back(node, node->data);
    double best = 1e300;
    long long changed = -1;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        tree.updateAllMathFields();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
        if (changed < 0) {
            changed = 0;
            for (const auto &[node, data] : before) {
                for (const auto &entry : data.entries()) {
                    if (node->data.value(entry.first) != entry.second)
                        ++changed;
                }
            }
        }
    }
    std::printf("%lld nodes, %zu levels, %lld math fields, %lld changed, best of %d: %.2f s\n",
                static_cast<long long>(tree.nodeDict.size()),
                tree.treeFormats->mathLevelList.size(), fields, changed, runs, best);
    return 0;
}

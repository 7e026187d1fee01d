#pragma once

// The tree of an imported or read-back document in a form tests compare.

#include <QStringList>

#include "model/treestructure.h"

// The tree as lines of "title" indented by two spaces per level.
inline QStringList outline(const TreeStructure &structure)
{
    QStringList lines;
    std::vector<std::pair<const TreeNode *, int>> stack;
    for (auto top = structure.childList.rbegin(); top != structure.childList.rend(); ++top)
        stack.emplace_back(*top, 0);
    while (!stack.empty()) {
        const auto [node, level] = stack.back();
        stack.pop_back();
        lines.append(QString(level * 2, QLatin1Char(' ')) + node->title());
        for (auto child = node->childList.rbegin(); child != node->childList.rend(); ++child)
            stack.emplace_back(*child, level + 1);
    }
    return lines;
}

// The first node in tree order with the title.
inline TreeNode *nodeTitled(const TreeStructure &structure, const QString &title)
{
    for (TreeNode *top : structure.childList) {
        for (TreeNode *node : top->descendantGen()) {
            if (node->title() == title)
                return node;
        }
    }
    return nullptr;
}

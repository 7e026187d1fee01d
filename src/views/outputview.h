#pragma once

#include <QTextBrowser>

class TreeView;

// The formatted output of the selected nodes (upper view) or of the selected
// node's children (lower view). The layout of the output arrives with the
// output templates; until then the view only keeps its place and settings.
class OutputView final : public QTextBrowser
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputView)

public:
    OutputView(TreeView *treeView, bool isChildView, QWidget *parent = nullptr);

    void updateContents();

    TreeView *treeView;
    const bool isChildView;
    bool hideChildView;
    bool showDescendants;
};

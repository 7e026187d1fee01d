#pragma once

#include <utility>
#include <vector>

#include <QRegularExpression>
#include <QStringList>
#include <QTextBrowser>

class OutputGroup;
class TreeSpot;
class TreeView;

// The formatted output of the selected nodes (upper view) or of the selected
// node's children or descendants (lower view).
class OutputView final : public QTextBrowser
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputView)

public:
    OutputView(TreeView *treeView, bool isChildView, QWidget *parent = nullptr);

    void updateContents();
    void setSource(const QUrl &url) override;
    bool hasSelectedText() const;
    void highlightSearch(QStringList wordList, const QList<QRegularExpression> &regExpList);
    QVariant loadResource(int type, const QUrl &name) override;

    // Opens an outside address (relative ones from dir), asking first for a
    // local file that is a program.
    static void openExternalLink(QWidget *parent, const QString &address, const QString &dir);
    // The folder of the document a window shows, where relative addresses start.
    static QString documentDirOf(const QWidget *window);

    // Pictures with more pixels are not shown (JPEG ones are scaled down).
    static constexpr qint64 maxPicturePixels = 50'000'000;
    // Descendants are shown this many at a time, the rest following while
    // the window stays responsive.
    static constexpr std::size_t descendantChunk = 2000;
    // descendants still to be added to the view
    bool isFilling() const { return m_pendingPos < m_pending.size(); }

    TreeView *treeView;
    const bool isChildView;
    bool hideChildView;
    bool showDescendants;
    // the file of the document shown; relative addresses start from its folder
    QString documentPath;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString documentDir() const;
    static void makeBlocks(OutputGroup &group);
    void showDocument(const OutputGroup &group);
    // The next descendants of the pending list, as one group.
    OutputGroup nextDescendants();
    void appendDescendants(unsigned generation);

    std::vector<std::pair<TreeSpot *, int>> m_pending;
    std::size_t m_pendingPos = 0;
    bool m_lastAddsSpace = false;
    unsigned m_generation = 0;
};

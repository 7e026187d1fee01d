#pragma once

#include <QMainWindow>
#include <QTextBrowser>

class IconDict;
class QAction;
class QLineEdit;

// A browser for the help pages: web links leave the program, the others
// are shown here.
class HelpViewer final : public QTextBrowser
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpViewer)

public:
    explicit HelpViewer(QWidget *parent = nullptr);
    void setSource(const QUrl &url) override;
    void setMenuActions(const QList<QAction *> &actions) { m_menuActions = actions; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QList<QAction *> m_menuActions;
};

// The window of the basic-usage help, with back, forward, home and a text search.
class HelpView final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpView)

public:
    HelpView(const QString &path,
             const QString &caption,
             IconDict *icons,
             QWidget *parent = nullptr);

    HelpViewer *viewer() const { return m_viewer; }
    QLineEdit *findEdit() const { return m_findEdit; }

    void findNext();
    void findPrevious();

private:
    void find(bool backward);

    HelpViewer *m_viewer;
    QLineEdit *m_findEdit;
};

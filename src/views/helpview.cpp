/*
 * Shows a local help page in a window of its own, with a toolbar for moving through the page
 * history and searching the text. The window's constructor builds the browser, loads the page and
 * then connects the toolbar actions to it; signals from the browser switch Back and Forward on and
 * off. The same action objects also form the browser's context menu, so both places share one
 * enabled state. A clicked link passes through the setSource override, which decides whether it is
 * shown here or handed to the system.
 */
#include "views/helpview.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include "io/linkaddress.h"
#include "settings/iconset.h"

HelpViewer::HelpViewer(QWidget *parent)
    : QTextBrowser(parent)
{
    // Clicked links must reach setSource for the address check there. With external links on, the
    // base class would open them itself and bypass it.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

void HelpViewer::setSource(const QUrl &url)
{
    // The prefix covers both http and https. Returning early leaves the current page and its
    // history as they are.
    if (url.toString().startsWith(QLatin1String("http"))) {
        LinkAddress::openExtUrl(url.toString());
        return;
    }
    QTextBrowser::setSource(url);
}

void HelpViewer::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addActions(m_menuActions);
    menu.exec(event->globalPos());
}

HelpView::HelpView(const QString &path, const QString &caption, IconDict *icons, QWidget *parent)
    : QMainWindow(parent)
{
    // the help window never keeps the program running on its own
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowFlags(Qt::Window);
    setStatusBar(new QStatusBar(this));
    m_viewer = new HelpViewer(this);
    setCentralWidget(m_viewer);
    m_viewer->setSearchPaths({QFileInfo(path).absolutePath()});
    // The first page loaded is the one home() returns to. It is loaded before any signal is
    // connected, so Back and Forward get their initial disabled state by hand below.
    m_viewer->setSource(QUrl::fromLocalFile(path));
    setWindowTitle(caption);
    resize(520, 440);

    // A null icon set is allowed: the actions then show without a picture.
    const auto icon = [icons](const char *name) {
        return icons ? icons->getIcon(QLatin1String(name)) : QIcon();
    };
    auto *toolbar = addToolBar(tr("Tools"));
    auto *back = new QAction(icon("helpback"), tr("&Back"), this);
    back->setEnabled(false);
    toolbar->addAction(back);
    connect(back, &QAction::triggered, m_viewer, &QTextBrowser::backward);
    connect(m_viewer, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    auto *forward = new QAction(icon("helpforward"), tr("&Forward"), this);
    forward->setEnabled(false);
    toolbar->addAction(forward);
    connect(forward, &QAction::triggered, m_viewer, &QTextBrowser::forward);
    connect(m_viewer, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    auto *home = new QAction(icon("helphome"), tr("&Home"), this);
    toolbar->addAction(home);
    connect(home, &QAction::triggered, m_viewer, &QTextBrowser::home);

    toolbar->addSeparator();
    toolbar->addSeparator();
    toolbar->addWidget(new QLabel(tr(" Find: "), toolbar));
    m_findEdit = new QLineEdit(toolbar);
    m_findEdit->setMaxLength(200);
    toolbar->addWidget(m_findEdit);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &HelpView::findNext);
    auto *previous = new QAction(icon("helpprevious"), tr("Find &Previous"), this);
    previous->setEnabled(false);
    toolbar->addAction(previous);
    connect(previous, &QAction::triggered, this, &HelpView::findPrevious);
    auto *next = new QAction(icon("helpnext"), tr("Find &Next"), this);
    next->setEnabled(false);
    toolbar->addAction(next);
    connect(next, &QAction::triggered, this, &HelpView::findNext);
    connect(m_findEdit, &QLineEdit::textChanged, this, [previous, next](const QString &text) {
        previous->setEnabled(!text.isEmpty());
        next->setEnabled(!text.isEmpty());
    });

    // Leaving a link reports an empty address, which clears the status bar again.
    connect(m_viewer, QOverload<const QUrl &>::of(&QTextBrowser::highlighted), this,
            [this](const QUrl &url) { statusBar()->showMessage(url.toString()); });
    m_viewer->setMenuActions({back, forward, home, previous, next});
}

void HelpView::findNext()
{
    find(false);
}

void HelpView::findPrevious()
{
    find(true);
}

void HelpView::find(bool backward)
{
    const QString text = m_findEdit->text();
    // Return in an empty field still gets here, although the two find buttons are disabled then.
    if (text.isEmpty())
        return;
    // A match becomes the browser's selection, so the next call continues from it. The search does
    // not wrap round: after the last match, a forward search reports that nothing was found.
    const bool found
        = backward ? m_viewer->find(text, QTextDocument::FindBackward) : m_viewer->find(text);
    if (found)
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(tr("Text string not found"));
}

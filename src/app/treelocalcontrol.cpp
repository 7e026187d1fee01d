#include "app/treelocalcontrol.h"

#include <QMessageBox>

#include "app/documentopen.h"
#include "views/plaintreewindow.h"

TreeLocalControl::TreeLocalControl(const QString &filePath,
                                   DocumentReadResult content,
                                   QObject *parent)
    : QObject(parent)
    , m_structure(content.structure ? std::move(content.structure) : TreeStructure::createDefault())
    , m_extras(std::move(content.extras))
    , m_filePath(filePath)
{
    m_window = new PlainTreeWindow(m_structure.get());
    connect(m_window, &PlainTreeWindow::winActivated, this,
            [this](PlainTreeWindow *) { emit controlActivated(this); });
    connect(m_window, &PlainTreeWindow::winClosing, this, &TreeLocalControl::checkWindowClose);
    updateWindowCaptions();
    m_window->show();
    expandRootNodes();
    selectRootSpot();
    if (!m_structure->childRefErrorNodes.empty()) {
        QMessageBox::warning(m_window, QStringLiteral("Quarrix"),
                             DocumentOpener::corruptionWarning(*m_structure));
        m_structure->childRefErrorNodes.clear();
    }
}

TreeLocalControl::~TreeLocalControl()
{
    if (m_window) {
        m_window->allowCloseFlag = true;
        disconnect(m_window, nullptr, this, nullptr);
        m_window->close();
    }
}

void TreeLocalControl::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    updateWindowCaptions();
}

void TreeLocalControl::updateWindowCaptions()
{
    if (m_window)
        m_window->setCaption(m_filePath, m_modified);
}

void TreeLocalControl::expandRootNodes(int maxNum)
{
    if (m_window)
        m_window->expandRootNodes(maxNum);
}

void TreeLocalControl::selectRootSpot()
{
    if (m_window)
        m_window->selectRootSpot();
}

bool TreeLocalControl::checkSaveChanges()
{
    // nothing in this window edits the document yet, so nothing can be unsaved
    return !m_modified;
}

void TreeLocalControl::closeWindows()
{
    if (m_window)
        m_window->close();
}

void TreeLocalControl::checkWindowClose(PlainTreeWindow *window)
{
    window->allowCloseFlag = checkSaveChanges();
    if (window->allowCloseFlag) {
        m_window = nullptr;
        emit controlClosed(this);
    }
}

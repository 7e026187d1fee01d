#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

#include "model/documentfile.h"

class PlainTreeWindow;

// The control of one open document: its tree, its file state and its window.
class TreeLocalControl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeLocalControl)

public:
    TreeLocalControl(const QString &filePath,
                     DocumentReadResult content,
                     QObject *parent = nullptr);
    ~TreeLocalControl() override;

    TreeStructure *structure() const { return m_structure.get(); }
    const DocumentExtras &extras() const { return m_extras; }
    QString filePath() const { return m_filePath; }
    bool isModified() const { return m_modified; }
    bool imported = false;
    bool compressed = false;
    bool encrypted = false;

    PlainTreeWindow *activeWindow() const { return m_window; }
    void setModified(bool modified = true);
    void updateWindowCaptions();
    void expandRootNodes(int maxNum = 5);
    void selectRootSpot();
    bool checkSaveChanges();
    void closeWindows();

signals:
    void controlActivated(TreeLocalControl *control);
    void controlClosed(TreeLocalControl *control);

private:
    void checkWindowClose(PlainTreeWindow *window);

    std::unique_ptr<TreeStructure> m_structure;
    DocumentExtras m_extras;
    QString m_filePath;
    bool m_modified = false;
    QPointer<PlainTreeWindow> m_window;
};

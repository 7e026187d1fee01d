#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "model/documentfile.h"
#include "settings/commandset.h"

class IconDict;
class Options;
class QAction;
class QLocalServer;
class QStatusBar;
class QSystemTrayIcon;
class TreeLocalControl;

// The one global controller: single instance, the open documents and the
// shared resources of the run.
class TreeMainControl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeMainControl)

public:
    static QString serverName() { return QStringLiteral("quarrix3-session"); }

    explicit TreeMainControl(const QStringList &filePaths, QObject *parent = nullptr);
    ~TreeMainControl() override;

    // True when a running instance took over the files, or the user declined to
    // choose a configuration directory; the program then exits 0.
    bool handedOff() const { return m_handedOff; }

    QStringList findResourcePaths(const QString &resourceName,
                                  const QString &preferredPath = QString()) const;
    QString findResourceFile(const QString &fileName,
                             const QString &resourceName,
                             const QString &preferredPath = QString()) const;
    QString defaultPathObj(bool dirOnly = false) const;

    void openFile(const QString &path,
                  bool forceNewWindow = false,
                  bool checkModified = false,
                  bool importOnFail = true);
    TreeLocalControl *createLocalControl(const QString &path = QString(),
                                         DocumentReadResult content = DocumentReadResult(),
                                         bool forceNewWindow = false);
    // Offers an auto-save backup of path; false when the opening must stop
    // (cancelled, or the backup was restored in its place).
    bool checkAutoSave(const QString &path, bool forceNewWindow = false);
    void updateLocalControlRef(TreeLocalControl *control);
    void removeLocalControlRef(TreeLocalControl *control);

    // Window-menu entries for every window of every document, numbered from 1.
    QList<QAction *> windowMenuEntries(QObject *parent);
    const commandset::ActionMap &allActions() const { return m_allActions; }

    void fileNew();
    void fileOpen();
    void fileQuit();

    void createTrayIcon();
    void trayMinimize();
    void toggleTrayShow();

    const std::vector<TreeLocalControl *> &localControls() const { return m_localControls; }
    TreeLocalControl *activeControl() const { return m_activeControl; }
    std::map<QString, QString> passwords; // per file path, for this run only

private:
    bool sendToRunningInstance(const QStringList &paths);
    void readOptions();
    void loadIcons();
    void startServer();
    void getSocket();

    std::vector<TreeLocalControl *> m_localControls;
    TreeLocalControl *m_activeControl = nullptr;
    QLocalServer *m_server = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    bool m_isTrayMinimized = false;
    bool m_creatingLocalControlFlag = false;
    bool m_handedOff = false;
    QString m_configDir;
    std::vector<std::unique_ptr<Options>> m_options;
    std::unique_ptr<IconDict> m_toolIcons;
    std::unique_ptr<IconDict> m_treeIcons;
    commandset::ActionMap m_allActions;
    QList<QAction *> m_windowMenuEntries;
};

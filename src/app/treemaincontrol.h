#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "model/documentfile.h"
#include "settings/commandset.h"

class ColorSet;
class ConfigDialog;
class DialogSlot;
class HelpView;
class IconDict;
class Options;
class RecentFileList;
class QAction;
class QDialog;
class QLocalServer;
class QStatusBar;
class QSystemTrayIcon;
class QWidget;
class ImportControl;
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
    // Asks for an import method (with the invalid-file warning when
    // addWarning) and, unless the importer has a file, for the file; then
    // imports it, telling the user why when it fails.
    std::unique_ptr<TreeStructure> interactiveImport(ImportControl &importer, bool addWarning);
    void updateLocalControlRef(TreeLocalControl *control);
    void removeLocalControlRef(TreeLocalControl *control);

    // Window-menu entries for every window of every document, numbered from 1,
    // owned by parent.
    QList<QAction *> windowMenuEntries(QObject *parent);
    const commandset::ActionMap &allActions() const { return m_allActions; }

    void fileNew();
    void fileOpen();
    void fileOpenSample();
    void fileImport();
    void fileQuit();
    void dataVisualConfig();
    void toolsGenOptions();
    void toolsCustomShortcuts();
    void toolsCustomToolbars();
    void toolsCustomFonts();
    void toolsCustomColors();
    // every window of every document builds its toolbars again
    void updateToolbars();
    // after the font dialog: the application font, every window's view
    // fonts and every document's print font follow the options
    void updateCustomFonts();
    // the system font, or the misc option AppFont when it names one
    void updateAppFont();
    void formatSelectAll();
    void helpViewBasic();
    void helpViewFull();
    void helpAbout();
    // Select All follows the focus: only text editors offer it.
    void updateActionsAvail(QWidget *oldWidget, QWidget *newWidget);

    RecentFileList *recentFiles() const { return m_recentFiles.get(); }
    ColorSet *colorSet() const { return m_colorSet.get(); }
    // the application font as found at start, before any custom font
    const QFont &systemFont() const { return m_systemFont; }
    // Puts a shared non-modal dialog behind its checkable command (such as
    // ToolsFindText); the command is enabled from then on.
    DialogSlot *setDialogSlot(const QString &commandKey,
                              std::function<QDialog *()> create,
                              std::function<void(QDialog *)> beforeShow = {},
                              std::function<void(QDialog *)> afterShow = {});
    DialogSlot *dialogSlot(const QString &commandKey) const;
    // the type configuration dialog, once it was opened
    ConfigDialog *configDialog() const;
    HelpView *helpView() const;
    // Resource directories fixed at installation; empty when not installed.
    static QString preferredDir(const QString &resourceName);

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
    void connectGlobalActions();
    // the shared find, filter and replace dialogs behind their commands
    void setupSearchDialogs();
    // After a document was created from a file: its remembered tree state,
    // else its top nodes expanded and the first one selected.
    void showOpenedDocument(TreeLocalControl *control);
    // A document read from a data file (template, sample, documentation).
    TreeLocalControl *openDataFile(const QString &path, bool forceNewWindow);
    // A document of a data file under a bare name, saved only with a new name.
    void showAsImported(TreeLocalControl *control, const QString &bareName, bool outputTab);
    // Whether a new document may take the active one's place (after its save prompt).
    bool mayReplaceActive();
    // All commands of the active window (global, document and window ones).
    commandset::ActionMap activeWindowActions() const;
    QWidget *activeWindowWidget() const;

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
    std::unique_ptr<RecentFileList> m_recentFiles;
    std::unique_ptr<ColorSet> m_colorSet;
    QFont m_systemFont;
    QPointer<HelpView> m_helpView;
    std::map<QString, DialogSlot *> m_dialogSlots;
};

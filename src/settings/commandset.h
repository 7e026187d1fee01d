#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class IconDict;
class Options;
class QAction;
class QMenu;
class QMenuBar;
class QObject;

// Every user command is a QAction named by its command key; the same key names
// its keyboard option, its tool icon and its toolbar entry.
namespace commandset {

// Global commands are shared by all documents, document commands exist once per
// open document and window commands once per main window.
enum class Level { Global, Document, Window };

enum CommandFlag : unsigned {
    NoFlags = 0,
    Checkable = 1u << 0,
    // Disabled at creation; whoever handles the command enables it.
    StartsOff = 1u << 1,
    // Checked while its shared dialog is shown.
    TogglesDialog = 1u << 2,
    // The action belongs to a submenu that stands for it in the menus.
    Submenu = 1u << 3,
    // One of the three exclusive right-view tab commands.
    TabChoice = 1u << 4,
    NoMenu = 1u << 5,
};

struct Command
{
    const char *key;
    const char *text;      // untranslated, "&" marks the mnemonic
    const char *statusTip; // untranslated, may be empty
    const char *toolTip;   // untranslated; null derives it from the text
    Level level;
    unsigned flags;
    const char *initOption; // general option holding the initial check state, or null
    const char *subTitle;   // untranslated title of the owning submenu, or null

    bool has(CommandFlag flag) const { return (flags & flag) != 0; }
};

using ActionMap = QMap<QString, QAction *>;

// Menus of the menu bar, in bar order.
enum MenuIndex {
    FileMenu,
    EditMenu,
    NodeMenu,
    DataMenu,
    ToolsMenu,
    FormatMenu,
    ViewMenu,
    WindowMenu,
    HelpMenu,
    MenuCount
};

// All commands in creation order: menu order, then the commands in no menu.
const std::vector<Command> &commands();
const Command *findCommand(const QString &key);
QStringList commandKeys(Level level);
// Translation context of the texts of one level.
const char *translationContext(Level level);

QString translatedText(const Command &command);
QString translatedStatusTip(const Command &command);
QString translatedToolTip(const Command &command);
// The menu text without "&" and "...".
QString plainToolTip(const QString &menuText);

// Runs before the handler of every command made by createActions (the program
// finishes an edit in place with it, so that no command acts on a half-made
// change); commands that work on the focused text itself are left out.
void setBeforeCommand(std::function<void(QAction *)> hook);
bool actsOnFocusedText(const QString &key);

// Creates the actions of one level as children of parent, with icons and
// default shortcuts. Keyboard, general options and icons may each be null.
ActionMap createActions(Level level,
                        QObject *parent,
                        const Options *keyboardOptions,
                        const Options *generalOptions,
                        IconDict *toolIcons);

// The submenu that owns a submenu command, else null.
QMenu *ownerSubmenu(QAction *action);
// Retitles a command's submenu after its shortcut changed.
void updateSubmenuTitle(QAction *action);
// Enabling a submenu command enables its whole submenu.
void setCommandEnabled(QAction *action, bool enabled);

// Menu entries for one menu of the bar: command keys, empty for a separator.
QString menuTitle(MenuIndex menu);
const QStringList &menuEntries(MenuIndex menu);

// Fills an empty menu bar from a merged map of all three levels; returns the
// menus by MenuIndex. Missing commands are skipped.
QList<QMenu *> buildMenuBar(QMenuBar *menuBar, const ActionMap &actions);
// Removes entries generated before showing (recent files, window list): their
// texts start with "&" and a digit, which no fixed command does. Those the
// menu owns are deleted.
void removeGeneratedEntries(QMenu *menu);

} // namespace commandset

/*
 * Keeps one constant table of the program's commands and turns it into translated texts, Qt
 * actions, submenus and a menu bar. A caller runs createActions for a Level, which builds the
 * actions of that level's table rows and returns them by key. It then hands a map of actions to
 * buildMenuBar, which places them by a separate layout of keys, so a key must be spelled the same
 * in both. Submenu commands are tied to their menu by QObject parentage, which the title and
 * enabling helpers rely on. One program-wide hook, set through setBeforeCommand, is shared by the
 * actions of all levels.
 */
#include "commandset.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "settings/iconset.h"
#include "settings/options.h"

namespace commandset {

namespace {

// Has to equal the context in the QT_TRANSLATE_NOOP calls of menuLayouts, since menuTitle looks
// the titles up under it. With a different string the lookup finds nothing and the untranslated
// title is shown.
const char *const menuContext = "treewindow";

// Creation order is menu order so that icons and shortcuts are applied, and
// dialogs list the commands, in the order the user sees them.
const std::vector<Command> commandTable = {
    {"FileNew", QT_TRANSLATE_NOOP("treemaincontrol", "&New..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Start a new file"),
     QT_TRANSLATE_NOOP("treemaincontrol", "New File"), Level::Global, NoFlags, nullptr, nullptr},
    {"FileOpen", QT_TRANSLATE_NOOP("treemaincontrol", "&Open..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Open a file from disk"),
     QT_TRANSLATE_NOOP("treemaincontrol", "Open File"), Level::Global, NoFlags, nullptr, nullptr},
    {"FileOpenSample", QT_TRANSLATE_NOOP("treemaincontrol", "Open Sa&mple..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Open a sample file"),
     QT_TRANSLATE_NOOP("treemaincontrol", "Open Sample"), Level::Global, NoFlags, nullptr, nullptr},
    {"FileImport", QT_TRANSLATE_NOOP("treemaincontrol", "&Import..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Open a non-Quarrix file"), nullptr, Level::Global,
     NoFlags, nullptr, nullptr},
    {"FileSave", QT_TRANSLATE_NOOP("treelocalcontrol", "&Save"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Save the current file"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Save File"), Level::Document, StartsOff, nullptr,
     nullptr},
    {"FileSaveAs", QT_TRANSLATE_NOOP("treelocalcontrol", "Save &As..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Save the file with a new name"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"FileExport", QT_TRANSLATE_NOOP("treelocalcontrol", "&Export..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Export the file in various other formats"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"FileProperties", QT_TRANSLATE_NOOP("treelocalcontrol", "Prop&erties..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Set file parameters like compression and encryption"),
     nullptr, Level::Document, NoFlags, nullptr, nullptr},
    {"FilePrintSetup", QT_TRANSLATE_NOOP("treelocalcontrol", "P&rint Setup..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Set margins, page size and other printing options"),
     nullptr, Level::Document, NoFlags, nullptr, nullptr},
    {"FilePrintPreview", QT_TRANSLATE_NOOP("treelocalcontrol", "Print Pre&view..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Show a preview of printing results"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"FilePrint", QT_TRANSLATE_NOOP("treelocalcontrol", "&Print..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Print tree output based on current options"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"FilePrintPdf", QT_TRANSLATE_NOOP("treelocalcontrol", "Print &to PDF..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Export to PDF with current printing options"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"FileQuit", QT_TRANSLATE_NOOP("treemaincontrol", "&Quit"),
     QT_TRANSLATE_NOOP("treemaincontrol", "Exit the application"), nullptr, Level::Global, NoFlags,
     nullptr, nullptr},
    {"EditUndo", QT_TRANSLATE_NOOP("treelocalcontrol", "&Undo"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Undo the previous action"), nullptr, Level::Document,
     NoFlags, nullptr, nullptr},
    {"EditRedo", QT_TRANSLATE_NOOP("treelocalcontrol", "&Redo"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Redo the previous undo"), nullptr, Level::Document,
     NoFlags, nullptr, nullptr},
    {"EditCut", QT_TRANSLATE_NOOP("treelocalcontrol", "Cu&t"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Cut the branch or text to the clipboard"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"EditCopy", QT_TRANSLATE_NOOP("treelocalcontrol", "&Copy"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Copy the branch or text to the clipboard"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"EditPaste", QT_TRANSLATE_NOOP("treelocalcontrol", "&Paste"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Paste nodes or text from the clipboard"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"EditPastePlain", QT_TRANSLATE_NOOP("treelocalcontrol", "Pa&ste Plain Text"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Paste non-formatted text from the clipboard"), nullptr,
     Level::Document, StartsOff, nullptr, nullptr},
    {"EditPasteChild", QT_TRANSLATE_NOOP("treelocalcontrol", "Paste C&hild"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Paste a child node from the clipboard"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"EditPasteBefore", QT_TRANSLATE_NOOP("treelocalcontrol", "Paste Sibling &Before"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Paste a sibling before selection"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"EditPasteAfter", QT_TRANSLATE_NOOP("treelocalcontrol", "Paste Sibling &After"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Paste a sibling after selection"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"EditPasteCloneChild", QT_TRANSLATE_NOOP("treelocalcontrol", "Paste Cl&oned Child"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Paste a child clone from the clipboard"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"EditPasteCloneBefore", QT_TRANSLATE_NOOP("treelocalcontrol", "Paste Clo&ned Sibling Before"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Paste a sibling clone before selection"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"EditPasteCloneAfter", QT_TRANSLATE_NOOP("treelocalcontrol", "Paste Clone&d Sibling After"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Paste a sibling clone after selection"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"NodeRename", QT_TRANSLATE_NOOP("treelocalcontrol", "&Rename"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Rename the current tree entry title"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"NodeAddChild", QT_TRANSLATE_NOOP("treelocalcontrol", "Add &Child"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Add new child to selected parent"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"NodeInsertBefore", QT_TRANSLATE_NOOP("treelocalcontrol", "Insert Sibling &Before"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Insert new sibling before selection"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"NodeInsertAfter", QT_TRANSLATE_NOOP("treelocalcontrol", "Insert Sibling &After"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Insert new sibling after selection"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"NodeDelete", QT_TRANSLATE_NOOP("treelocalcontrol", "&Delete Node"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Delete the selected nodes"), nullptr, Level::Document,
     NoFlags, nullptr, nullptr},
    {"NodeIndent", QT_TRANSLATE_NOOP("treelocalcontrol", "&Indent Node"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Indent the selected nodes"), nullptr, Level::Document,
     NoFlags, nullptr, nullptr},
    {"NodeUnindent", QT_TRANSLATE_NOOP("treelocalcontrol", "&Unindent Node"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Unindent the selected nodes"), nullptr, Level::Document,
     NoFlags, nullptr, nullptr},
    {"NodeMoveUp", QT_TRANSLATE_NOOP("treelocalcontrol", "&Move Up"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Move the selected nodes up"), nullptr, Level::Document,
     NoFlags, nullptr, nullptr},
    {"NodeMoveDown", QT_TRANSLATE_NOOP("treelocalcontrol", "M&ove Down"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Move the selected nodes down"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"NodeMoveFirst", QT_TRANSLATE_NOOP("treelocalcontrol", "Move &First"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Move the selected nodes to be the first children"),
     nullptr, Level::Document, NoFlags, nullptr, nullptr},
    {"NodeMoveLast", QT_TRANSLATE_NOOP("treelocalcontrol", "Move &Last"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Move the selected nodes to be the last children"),
     nullptr, Level::Document, NoFlags, nullptr, nullptr},
    {"DataNodeType", QT_TRANSLATE_NOOP("treelocalcontrol", "Set Node Type"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Set the node type for selected nodes"), nullptr,
     Level::Document, Submenu, nullptr, QT_TRANSLATE_NOOP("treelocalcontrol", "&Set Node Type")},
    {"DataConfigType", QT_TRANSLATE_NOOP("treemaincontrol", "&Configure Data Types..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Modify data types, fields & output lines"), nullptr,
     Level::Global, Checkable | TogglesDialog, nullptr, nullptr},
    {"DataCopyType", QT_TRANSLATE_NOOP("treelocalcontrol", "Copy Types from &File..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Copy the configuration from another Quarrix file"),
     nullptr, Level::Document, NoFlags, nullptr, nullptr},
    {"DataVisualConfig", QT_TRANSLATE_NOOP("treemaincontrol", "Show C&onfiguration Structure..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Show read-only visualization of type structure"),
     nullptr, Level::Global, NoFlags, nullptr, nullptr},
    {"DataSortNodes", QT_TRANSLATE_NOOP("treemaincontrol", "Sor&t Nodes..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Define node sort operations"), nullptr, Level::Global,
     Checkable | TogglesDialog, nullptr, nullptr},
    {"DataNumbering", QT_TRANSLATE_NOOP("treemaincontrol", "Update &Numbering..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Update node numbering fields"), nullptr, Level::Global,
     Checkable | TogglesDialog, nullptr, nullptr},
    {"DataRegenRefs", QT_TRANSLATE_NOOP("treelocalcontrol", "&Regenerate References"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Force update of all conditional types & math fields"),
     nullptr, Level::Document, NoFlags, nullptr, nullptr},
    {"DataCloneMatches", QT_TRANSLATE_NOOP("treelocalcontrol", "Clone All &Matched Nodes"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Convert all matching nodes into clones"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"DataDetachClones", QT_TRANSLATE_NOOP("treelocalcontrol", "&Detach Clones"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Detach all cloned nodes in current branches"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"DataFlatCategory", QT_TRANSLATE_NOOP("treelocalcontrol", "Flatten &by Category"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Collapse descendants by merging fields"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"DataAddCategory", QT_TRANSLATE_NOOP("treelocalcontrol", "Add Category &Level..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Insert category nodes above children"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"DataSwapCategory", QT_TRANSLATE_NOOP("treelocalcontrol", "S&wap Category Levels"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Swap child and grandchild category nodes"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"ToolsFindText", QT_TRANSLATE_NOOP("treemaincontrol", "&Find Text..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Find text in node titles & data"), nullptr,
     Level::Global, Checkable | TogglesDialog, nullptr, nullptr},
    {"ToolsFindCondition", QT_TRANSLATE_NOOP("treemaincontrol", "&Conditional Find..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Use field conditions to find nodes"), nullptr,
     Level::Global, Checkable | TogglesDialog, nullptr, nullptr},
    {"ToolsFindReplace", QT_TRANSLATE_NOOP("treemaincontrol", "Find and &Replace..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Replace text strings in node data"), nullptr,
     Level::Global, Checkable | TogglesDialog, nullptr, nullptr},
    {"ToolsFilterText", QT_TRANSLATE_NOOP("treemaincontrol", "&Text Filter..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Filter nodes to only show text matches"), nullptr,
     Level::Global, Checkable | TogglesDialog, nullptr, nullptr},
    {"ToolsFilterCondition", QT_TRANSLATE_NOOP("treemaincontrol", "C&onditional Filter..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Use field conditions to filter nodes"), nullptr,
     Level::Global, Checkable | TogglesDialog, nullptr, nullptr},
    {"ToolsSpellCheck", QT_TRANSLATE_NOOP("treelocalcontrol", "&Spell Check..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Spell check the tree's text data"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"ToolsGenOptions", QT_TRANSLATE_NOOP("treemaincontrol", "&General Options..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Set user preferences for all files"), nullptr,
     Level::Global, NoFlags, nullptr, nullptr},
    {"ToolsShortcuts", QT_TRANSLATE_NOOP("treemaincontrol", "Set &Keyboard Shortcuts..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Customize keyboard commands"), nullptr, Level::Global,
     NoFlags, nullptr, nullptr},
    {"ToolsToolbars", QT_TRANSLATE_NOOP("treemaincontrol", "C&ustomize Toolbars..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Customize toolbar buttons"), nullptr, Level::Global,
     NoFlags, nullptr, nullptr},
    {"ToolsFonts", QT_TRANSLATE_NOOP("treemaincontrol", "Customize Fo&nts..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Customize fonts in various views"), nullptr,
     Level::Global, NoFlags, nullptr, nullptr},
    {"ToolsColors", QT_TRANSLATE_NOOP("treemaincontrol", "Custo&mize Colors..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Customize GUI colors and themes"), nullptr,
     Level::Global, NoFlags, nullptr, nullptr},
    {"FormatBoldFont", QT_TRANSLATE_NOOP("treelocalcontrol", "&Bold Font"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Set the current or selected font to bold"), nullptr,
     Level::Document, Checkable | StartsOff, nullptr, nullptr},
    {"FormatItalicFont", QT_TRANSLATE_NOOP("treelocalcontrol", "&Italic Font"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Set the current or selected font to italic"), nullptr,
     Level::Document, Checkable | StartsOff, nullptr, nullptr},
    {"FormatUnderlineFont", QT_TRANSLATE_NOOP("treelocalcontrol", "U&nderline Font"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Set the current or selected font to underline"),
     nullptr, Level::Document, Checkable | StartsOff, nullptr, nullptr},
    {"FormatFontSize", QT_TRANSLATE_NOOP("treelocalcontrol", "Set Font Size"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Set size of the current or selected text"), nullptr,
     Level::Document, StartsOff | Submenu, nullptr,
     QT_TRANSLATE_NOOP("treelocalcontrol", "&Font Size")},
    {"FormatFontColor", QT_TRANSLATE_NOOP("treelocalcontrol", "Font C&olor..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Set the color of the current or selected text"),
     nullptr, Level::Document, StartsOff, nullptr, nullptr},
    {"FormatExtLink", QT_TRANSLATE_NOOP("treelocalcontrol", "&External Link..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Add or modify an extrnal web link"), nullptr,
     Level::Document, StartsOff, nullptr, nullptr},
    {"FormatIntLink", QT_TRANSLATE_NOOP("treelocalcontrol", "Internal &Link..."),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Add or modify an internal node link"), nullptr,
     Level::Document, StartsOff, nullptr, nullptr},
    {"FormatInsertDate", QT_TRANSLATE_NOOP("treelocalcontrol", "Insert &Date"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Insert current date as text"), nullptr, Level::Document,
     StartsOff, nullptr, nullptr},
    {"FormatSelectAll", QT_TRANSLATE_NOOP("treemaincontrol", "&Select All"),
     QT_TRANSLATE_NOOP("treemaincontrol", "Select all text in an editor"), nullptr, Level::Global,
     StartsOff, nullptr, nullptr},
    {"FormatClearFormat", QT_TRANSLATE_NOOP("treelocalcontrol", "Clear For&matting"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Clear current or selected text formatting"), nullptr,
     Level::Document, StartsOff, nullptr, nullptr},
    {"ViewExpandBranch", QT_TRANSLATE_NOOP("treewindow", "&Expand Full Branch"),
     QT_TRANSLATE_NOOP("treewindow", "Expand all children of the selected nodes"), nullptr,
     Level::Window, NoFlags, nullptr, nullptr},
    {"ViewCollapseBranch", QT_TRANSLATE_NOOP("treewindow", "&Collapse Full Branch"),
     QT_TRANSLATE_NOOP("treewindow", "Collapse all children of the selected nodes"), nullptr,
     Level::Window, NoFlags, nullptr, nullptr},
    {"ViewPrevSelect", QT_TRANSLATE_NOOP("treewindow", "&Previous Selection"),
     QT_TRANSLATE_NOOP("treewindow", "Return to the previous tree selection"), nullptr,
     Level::Window, NoFlags, nullptr, nullptr},
    {"ViewNextSelect", QT_TRANSLATE_NOOP("treewindow", "&Next Selection"),
     QT_TRANSLATE_NOOP("treewindow", "Go to the next tree selection in history"), nullptr,
     Level::Window, NoFlags, nullptr, nullptr},
    {"ViewDataOutput", QT_TRANSLATE_NOOP("treewindow", "Show Data &Output"),
     QT_TRANSLATE_NOOP("treewindow", "Show data output in right view"), nullptr, Level::Window,
     Checkable | TabChoice, nullptr, nullptr},
    {"ViewDataEditor", QT_TRANSLATE_NOOP("treewindow", "Show Data &Editor"),
     QT_TRANSLATE_NOOP("treewindow", "Show data editor in right view"), nullptr, Level::Window,
     Checkable | TabChoice, nullptr, nullptr},
    {"ViewTitleList", QT_TRANSLATE_NOOP("treewindow", "Show &Title List"),
     QT_TRANSLATE_NOOP("treewindow", "Show title list in right view"), nullptr, Level::Window,
     Checkable | TabChoice, nullptr, nullptr},
    {"ViewBreadcrumb", QT_TRANSLATE_NOOP("treewindow", "Show &Breadcrumb View"),
     QT_TRANSLATE_NOOP("treewindow", "Toggle showing breadcrumb ancestor view"), nullptr,
     Level::Window, Checkable, "InitShowBreadcrumb", nullptr},
    {"ViewShowChildPane", QT_TRANSLATE_NOOP("treewindow", "&Show Child Pane"),
     QT_TRANSLATE_NOOP("treewindow", "Toggle showing right-hand child views"), nullptr,
     Level::Window, Checkable, "InitShowChildPane", nullptr},
    {"ViewShowDescend", QT_TRANSLATE_NOOP("treewindow", "Show Output &Descendants"),
     QT_TRANSLATE_NOOP("treewindow", "Toggle showing output view indented descendants"), nullptr,
     Level::Window, Checkable, "InitShowDescendants", nullptr},
    {"WinNewWindow", QT_TRANSLATE_NOOP("treelocalcontrol", "&New Window"),
     QT_TRANSLATE_NOOP("treelocalcontrol", "Open a new window for the same file"), nullptr,
     Level::Document, NoFlags, nullptr, nullptr},
    {"WinCloseWindow", QT_TRANSLATE_NOOP("treewindow", "&Close Window"),
     QT_TRANSLATE_NOOP("treewindow", "Close this window"), nullptr, Level::Window, NoFlags, nullptr,
     nullptr},
    {"HelpBasic", QT_TRANSLATE_NOOP("treemaincontrol", "&Basic Usage..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Display basic usage instructions"), nullptr,
     Level::Global, NoFlags, nullptr, nullptr},
    {"HelpFull", QT_TRANSLATE_NOOP("treemaincontrol", "&Full Documentation..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Open a Quarrix file with full documentation"), nullptr,
     Level::Global, NoFlags, nullptr, nullptr},
    {"HelpAbout", QT_TRANSLATE_NOOP("treemaincontrol", "&About Quarrix..."),
     QT_TRANSLATE_NOOP("treemaincontrol", "Display version info about this program"), nullptr,
     Level::Global, NoFlags, nullptr, nullptr},
    {"IncremSearchStart", QT_TRANSLATE_NOOP("treewindow", "Start Incremental Search"), "", nullptr,
     Level::Window, NoMenu, nullptr, nullptr},
    {"IncremSearchNext", QT_TRANSLATE_NOOP("treewindow", "Next Incremental Search"), "", nullptr,
     Level::Window, NoMenu, nullptr, nullptr},
    {"IncremSearchPrev", QT_TRANSLATE_NOOP("treewindow", "Previous Incremental Search"), "",
     nullptr, Level::Window, NoMenu, nullptr, nullptr},
};

// The order matters: makeSubmenu stores each position as the action's data, so "Small" is 0,
// "Default" is 1 and "Largest" is 4. Moving an entry changes the number that a handler receives.
// The context is the one for Level::Document because the texts are translated with the level of
// FormatFontSize.
const char *const fontSizeEntries[] = {
    QT_TRANSLATE_NOOP("treelocalcontrol", "Small"),
    QT_TRANSLATE_NOOP("treelocalcontrol", "Default"),
    QT_TRANSLATE_NOOP("treelocalcontrol", "Large"),
    QT_TRANSLATE_NOOP("treelocalcontrol", "Larger"),
    QT_TRANSLATE_NOOP("treelocalcontrol", "Largest"),
};

// One top-level menu as plain data, without any widget, so the same layout can serve several menu
// bars and can be read through menuEntries without building one.
struct MenuLayout
{
    // Untranslated source text. menuTitle translates it at each call, so the static layout does
    // not hold on to the language that was active when it was first built.
    const char *title;
    // Command keys in display order, with an empty string wherever a separator goes.
    QStringList entries;
};

// Turns a brace list of literals into a QStringList. The "" literals become empty strings and are
// kept, as they mark the separators. Keys are read as Latin-1, which matches the way findCommand
// compares them.
QStringList entries(std::initializer_list<const char *> keys)
{
    // Appending one by one keeps the order and the duplicates, which the File layout needs for its
    // two adjacent separators.
    QStringList list;
    for (const char *key : keys)
        list.append(QLatin1String(key));
    return list;
}

// An empty entry is a separator. The File menu keeps two separators before
// FileQuit because the recent files go between them.
const std::vector<MenuLayout> &menuLayouts()
{
    // Built on the first call and constant afterwards, so references handed out by menuEntries
    // stay valid while the program runs. The position of a layout is its MenuIndex: menuTitle and
    // menuEntries index this vector directly, so a menu added or moved here needs the same change
    // in that enum. A command missing from these lists still gets an action but appears in no
    // menu, which is how the NoMenu commands stay hidden.
    static const std::vector<MenuLayout> layouts = {
        {QT_TRANSLATE_NOOP("treewindow", "&File"),
         entries({"FileNew", "FileOpen", "FileOpenSample", "FileImport", "", "FileSave",
                  "FileSaveAs", "FileExport", "FileProperties", "", "FilePrintSetup",
                  "FilePrintPreview", "FilePrint", "FilePrintPdf", "", "", "FileQuit"})},
        {QT_TRANSLATE_NOOP("treewindow", "&Edit"),
         entries({"EditUndo", "EditRedo", "", "EditCut", "EditCopy", "", "EditPaste",
                  "EditPastePlain", "", "EditPasteChild", "EditPasteBefore", "EditPasteAfter", "",
                  "EditPasteCloneChild", "EditPasteCloneBefore", "EditPasteCloneAfter"})},
        {QT_TRANSLATE_NOOP("treewindow", "&Node"),
         entries({"NodeRename", "", "NodeAddChild", "NodeInsertBefore", "NodeInsertAfter", "",
                  "NodeDelete", "NodeIndent", "NodeUnindent", "", "NodeMoveUp", "NodeMoveDown",
                  "NodeMoveFirst", "NodeMoveLast"})},
        {QT_TRANSLATE_NOOP("treewindow", "&Data"),
         entries({"DataNodeType", "DataConfigType", "DataCopyType", "DataVisualConfig", "",
                  "DataSortNodes", "DataNumbering", "DataRegenRefs", "", "DataCloneMatches",
                  "DataDetachClones", "", "DataFlatCategory", "DataAddCategory",
                  "DataSwapCategory"})},
        {QT_TRANSLATE_NOOP("treewindow", "&Tools"),
         entries({"ToolsFindText", "ToolsFindCondition", "ToolsFindReplace", "", "ToolsFilterText",
                  "ToolsFilterCondition", "", "ToolsSpellCheck", "", "ToolsGenOptions", "",
                  "ToolsShortcuts", "ToolsToolbars", "ToolsFonts", "ToolsColors"})},
        {QT_TRANSLATE_NOOP("treewindow", "Fo&rmat"),
         entries({"FormatBoldFont", "FormatItalicFont", "FormatUnderlineFont", "", "FormatFontSize",
                  "FormatFontColor", "", "FormatExtLink", "FormatIntLink", "FormatInsertDate", "",
                  "FormatSelectAll", "FormatClearFormat"})},
        {QT_TRANSLATE_NOOP("treewindow", "&View"),
         entries({"ViewExpandBranch", "ViewCollapseBranch", "", "ViewPrevSelect", "ViewNextSelect",
                  "", "ViewDataOutput", "ViewDataEditor", "ViewTitleList", "", "ViewBreadcrumb",
                  "ViewShowChildPane", "ViewShowDescend"})},
        {QT_TRANSLATE_NOOP("treewindow", "&Window"),
         entries({"WinNewWindow", "WinCloseWindow", ""})},
        {QT_TRANSLATE_NOOP("treewindow", "&Help"),
         entries({"HelpBasic", "HelpFull", "", "HelpAbout"})},
    };
    return layouts;
}

// Translates a table text under the context that belongs to the command's level. The level passed
// must be the one of the row the text came from, or the lookup is made in the wrong context.
QString translate(Level level, const char *text)
{
    // Table rows may hold a null pointer or "", as the status tip of IncremSearchStart does. Both
    // give an empty QString without asking the translator.
    if (!text || !*text)
        return QString();
    return QCoreApplication::translate(translationContext(level), text);
}

// Creates the menu behind a Submenu command. It is returned without a title, because the title
// contains the shortcut and createActions has not read that yet; updateSubmenuTitle fills it in
// later. Only FormatFontSize gets its entries here, so the menu of DataNodeType is returned empty.
// The caller does not own the result: it is deleted when parent is destroyed.
QMenu *makeSubmenu(const Command &command, QObject *parent, IconDict *toolIcons)
{
    // A menu cannot be the child of a plain QObject, so it follows its owner's
    // lifetime by connection instead.
    auto *menu = new QMenu;
    // Passing menu as the context object makes Qt drop the connection if the menu is deleted
    // first, so the lambda cannot delete it a second time.
    QObject::connect(parent, &QObject::destroyed, menu, [menu] { delete menu; });
    menu->setStatusTip(translatedStatusTip(command));
    // Inside another menu the submenu is represented by its menuAction, so that action needs the
    // status tip as well as the menu widget.
    menu->menuAction()->setStatusTip(translatedStatusTip(command));
    if (toolIcons) {
        // Icons are looked up by the key in lower case, so DataNodeType asks for "datanodetype".
        // createActions uses the same rule for the action itself. A null icon is not set, which
        // leaves the menu without one.
        const QIcon icon = toolIcons->getIcon(QString::fromLatin1(command.key).toLower());
        if (!icon.isNull())
            menu->setIcon(icon);
    }
    // Compares the characters of the key, as comparing the two pointers would not be reliable for
    // separate literals.
    if (qstrcmp(command.key, "FormatFontSize") == 0) {
        // The group is a child of the menu and goes away with it. Being exclusive, it lets at most
        // one size be checked at a time. None is checked at this point.
        auto *group = new QActionGroup(menu);
        group->setExclusive(true);
        int position = 0;
        for (const char *entry : fontSizeEntries) {
            // The menu owns the actions it creates here. They are not put in the ActionMap and do
            // not call the hook of setBeforeCommand, so a handler has to reach them through the
            // menu or the group.
            QAction *sizeAction = menu->addAction(translate(command.level, entry));
            sizeAction->setCheckable(true);
            // The number identifies the size independently of the language, whereas the visible
            // text changes with the translation.
            sizeAction->setData(position++);
            group->addAction(sizeAction);
        }
    }
    return menu;
}

} // namespace

// Gives access to the whole table, in menu order and for all levels. The table is a
// namespace-scope object set up at program start, so do not call this, or anything else that reads
// the table, from the initializer of a global in another source file.
const std::vector<Command> &commands()
{
    return commandTable;
}

// Searches the table from the start, with an exact, case-sensitive comparison. An unknown or empty
// key gives nullptr, so callers must check. If a key were entered twice, the first row would win.
// The pointer refers into the constant table and stays valid while the program runs; it must not
// be deleted.
const Command *findCommand(const QString &key)
{
    const auto found
        = std::find_if(commandTable.cbegin(), commandTable.cend(), [&key](const Command &command) {
              return key == QLatin1String(command.key);
          });
    return found == commandTable.cend() ? nullptr : &*found;
}

// Returns the keys of one level in table order, including commands that appear in no menu, such as
// IncremSearchStart for Level::Window.
QStringList commandKeys(Level level)
{
    QStringList keys;
    for (const Command &command : commandTable) {
        if (command.level == level)
            keys.append(QLatin1String(command.key));
    }
    return keys;
}

// Maps a level to the context name used in the table's QT_TRANSLATE_NOOP calls. Those calls need
// literals and so repeat the names; a row whose context does not match its level would show its
// source text instead of a translation.
const char *translationContext(Level level)
{
    switch (level) {
    case Level::Global:
        return "treemaincontrol";
    case Level::Document:
        return "treelocalcontrol";
    case Level::Window:
        // Leaves the switch for the return below it, so the function still returns a string for a
        // value outside the enum. Without a default label, compilers can warn when a new Level is
        // not handled.
        break;
    }
    return "treewindow";
}

// The result keeps the "&" mnemonic marker and the trailing "...", as menus want them. Use
// plainToolTip where those should not be seen.
QString translatedText(const Command &command)
{
    return translate(command.level, command.text);
}

QString translatedStatusTip(const Command &command)
{
    return translate(command.level, command.statusTip);
}

// Prefers the row's own tool tip and otherwise derives one from the menu text. FileNew has one and
// gives "New File"; FileImport has none, so its "&Import..." becomes "Import".
QString translatedToolTip(const Command &command)
{
    if (command.toolTip)
        return translate(command.level, command.toolTip);
    // The stripping is done after translation, so it works wherever a translator has placed the
    // mnemonic.
    return plainToolTip(translatedText(command));
}

// Removes every "&" and every "..." in the text, not just the first or last one. For example,
// "Open Sa&mple..." becomes "Open Sample" and "Cu&t" becomes "Cut".
QString plainToolTip(const QString &menuText)
{
    QString tip = menuText;
    tip.remove(QLatin1Char('&'));
    tip.remove(QStringLiteral("..."));
    return tip;
}

namespace {

// Holds the single hook for the whole program. It is returned by reference so that
// setBeforeCommand can replace it and the lambdas in createActions can read the current one. It is
// empty until it is set.
std::function<void(QAction *)> &beforeCommand()
{
    static std::function<void(QAction *)> hook;
    return hook;
}

} // namespace

// Replaces the previous hook; there is no list of hooks. Actions look the hook up when they are
// triggered, so a change also reaches actions created earlier. Passing an empty function turns the
// call off.
void setBeforeCommand(std::function<void(QAction *)> hook)
{
    beforeCommand() = std::move(hook);
}

// Tells createActions which commands must not run the hook. A new command whose key starts with
// "Format" is included without any change here, while an edit command has to be named.
// EditPasteChild and the other node paste commands are not included, so they do run the hook.
bool actsOnFocusedText(const QString &key)
{
    return key.startsWith(QLatin1String("Format")) || key == QLatin1String("EditCut")
           || key == QLatin1String("EditCopy") || key == QLatin1String("EditPaste")
           || key == QLatin1String("EditPastePlain");
}

// Builds an action for each table row of the given level and returns them by key. The map does not
// own them: plain actions belong to parent, and a Submenu action belongs to its menu, which is
// deleted along with parent. The two option sets and the icons may be null, which skips shortcuts,
// initial check states or icons. Callers should connect their own handlers to the returned
// actions, since slots run in the order they were connected.
ActionMap createActions(Level level,
                        QObject *parent,
                        const Options *keyboardOptions,
                        const Options *generalOptions,
                        IconDict *toolIcons)
{
    ActionMap actions;
    // Created only when the first TabChoice command turns up, so a level without such commands
    // leaves no unused group on parent.
    QActionGroup *tabGroup = nullptr;
    for (const Command &command : commandTable) {
        if (command.level != level)
            continue;
        const QString key = QLatin1String(command.key);
        QMenu *submenu = command.has(Submenu) ? makeSubmenu(command, parent, toolIcons) : nullptr;
        // Making the submenu the action's parent is the only record that the two belong together.
        // ownerSubmenu reads it back, so changing the parent later would break the title and
        // enabling helpers.
        auto *action = new QAction(translatedText(command),
                                   submenu ? static_cast<QObject *>(submenu) : parent);
        // updateSubmenuTitle uses the object name to find the table row again, so it must remain
        // the command key.
        action->setObjectName(key);
        action->setStatusTip(translatedStatusTip(command));
        action->setToolTip(translatedToolTip(command));
        // Comes before setChecked because a checked state has an effect only on a checkable
        // action.
        action->setCheckable(command.has(Checkable));
        // Takes the starting state from the named option; ViewBreadcrumb, for example, reads
        // InitShowBreadcrumb. Without general options the action starts unchecked. The caller has
        // no access to the action yet, so none of its handlers react to this change.
        if (command.initOption && generalOptions)
            action->setChecked(generalOptions->boolValue(QLatin1String(command.initOption)));
        // The commands showing the output, editor and title list share one exclusive group, so
        // checking one unchecks the others. They have no initOption, so choosing the first one is
        // left to the caller.
        if (command.has(TabChoice)) {
            if (!tabGroup) {
                tabGroup = new QActionGroup(parent);
                tabGroup->setExclusive(true);
            }
            tabGroup->addAction(action);
        }
        if (toolIcons) {
            const QIcon icon = toolIcons->getIcon(key.toLower());
            if (!icon.isNull())
                action->setIcon(icon);
        }
        if (keyboardOptions) {
            // The keyboard option has the same name as the command key. An empty sequence means no
            // shortcut and leaves the action untouched.
            const QKeySequence shortcut = keyboardOptions->keyValue(key);
            if (!shortcut.isEmpty())
                action->setShortcut(shortcut);
        }
        // Has to follow the shortcut step, because the submenu title includes the shortcut text.
        if (submenu)
            updateSubmenuTitle(action);
        // Goes through setCommandEnabled and not the action alone, so that the submenu of
        // FormatFontSize starts disabled too.
        if (command.has(StartsOff))
            setCommandEnabled(action, false);
        // connected before any handler, so it runs first
        if (!actsOnFocusedText(key)) {
            // With action as the context, the connection ends when the action is destroyed, so the
            // captured pointer is not used after that. The hook is tested first because calling an
            // empty std::function throws.
            QObject::connect(action, &QAction::triggered, action, [action] {
                if (beforeCommand())
                    beforeCommand()(action);
            });
        }
        actions.insert(key, action);
    }
    return actions;
}

// Returns the submenu of a Submenu command, or nullptr for a plain command or a null action. The
// test is simply whether the parent is a QMenu, so the parent given to createActions must not
// itself be a menu, or its plain actions would be taken for submenu commands.
QMenu *ownerSubmenu(QAction *action)
{
    return action ? qobject_cast<QMenu *>(action->parent()) : nullptr;
}

// Rebuilds the title from the translated text and the current shortcut. createActions calls it
// once; call it again after changing the shortcut of a Submenu action. It does nothing if there is
// no submenu, no table row or no subTitle, but the action itself must not be null.
void updateSubmenuTitle(QAction *action)
{
    QMenu *menu = ownerSubmenu(action);
    const Command *command = findCommand(action->objectName());
    if (!menu || !command || !command->subTitle)
        return;
    // The menu shows the submenu and not its action, so the shortcut would otherwise be invisible.
    // With Ctrl+T set, "&Set Node Type" becomes "&Set Node Type  (Ctrl+T)". Starting from the
    // table text each time keeps an old shortcut from piling up in the title.
    QString title = translate(command->level, command->subTitle);
    if (!action->shortcut().isEmpty())
        title += QStringLiteral("  (") + action->shortcut().toString(QKeySequence::NativeText)
                 + QLatin1Char(')');
    menu->setTitle(title);
}

// Use this instead of calling setEnabled on the action, which would leave the submenu of a Submenu
// command in its old state. For plain commands it changes only the action. The action must not be
// null.
void setCommandEnabled(QAction *action, bool enabled)
{
    action->setEnabled(enabled);
    if (QMenu *menu = ownerSubmenu(action)) {
        menu->setEnabled(enabled);
        menu->menuAction()->setEnabled(enabled);
    }
}

// Translated anew at each call, so it follows the language in use at that time. The index must be
// below MenuCount, as at() throws for a position outside the layouts.
QString menuTitle(MenuIndex menu)
{
    return QCoreApplication::translate(menuContext, menuLayouts().at(menu).title);
}

// The list contains empty strings for separators, so a caller that looks up commands has to skip
// them. The reference stays valid while the program runs.
const QStringList &menuEntries(MenuIndex menu)
{
    return menuLayouts().at(menu).entries;
}

// Adds the menus to the bar and returns them in MenuIndex order, so the result can be indexed with
// that enum. The bar owns the menus. To fill them completely, the map must hold the actions of all
// three levels, since the layouts mix them: the File menu has FileNew from Level::Global and
// FileSave from Level::Document.
QList<QMenu *> buildMenuBar(QMenuBar *menuBar, const ActionMap &actions)
{
    QList<QMenu *> menus;
    // Relies on MenuCount matching the number of layouts. A larger value would make at() throw,
    // and a smaller one would leave out the last menus.
    for (int index = 0; index < MenuCount; ++index) {
        const auto menuIndex = static_cast<MenuIndex>(index);
        QMenu *menu = menuBar->addMenu(menuTitle(menuIndex));
        for (const QString &key : menuEntries(menuIndex)) {
            if (key.isEmpty()) {
                // Separators are added even if the commands around them are missing. By default
                // QMenu shows adjacent separators as one and hides those at the ends, so the pair
                // before FileQuit looks like a single line until something is put between them.
                menu->addSeparator();
                continue;
            }
            // A key that is not in the map gives a null pointer and its entry is skipped, so a
            // partial map still produces a usable menu bar.
            QAction *action = actions.value(key);
            if (!action)
                continue;
            // A Submenu command is shown by its menu, and its own action is not added. addMenu
            // does not take ownership, so the submenu still lives and dies with the parent given
            // to createActions.
            if (QMenu *submenu = ownerSubmenu(action))
                menu->addMenu(submenu);
            else
                menu->addAction(action);
        }
        menus.append(menu);
    }
    return menus;
}

// Clears numbered entries out of a menu so that they can be filled in again, leaving the fixed
// commands and the separators in place.
void removeGeneratedEntries(QMenu *menu)
{
    // Works on a copy of the list, because removeAction changes the menu's own list during the
    // loop.
    const QList<QAction *> current = menu->actions();
    for (QAction *action : current) {
        const QString text = action->text();
        // Generated entries are recognised only by a text that starts with "&" and a digit: "&1
        // notes" is removed, while "&New..." stays. A fixed command must therefore never have such
        // a text. The size test protects at(1), and separators with their empty text fail it.
        if (text.size() > 1 && text.at(0) == QLatin1Char('&') && text.at(1).isDigit()) {
            // removeAction only detaches the action from the menu. Actions with another parent are
            // left alive for their owner, and the menu's own are deleted later from the event
            // loop, so one whose signal is still being handled is not destroyed in the middle of
            // it.
            menu->removeAction(action);
            // the entries are made anew for each showing, owned by the menu
            if (action->parent() == menu)
                action->deleteLater();
        }
    }
}

} // namespace commandset

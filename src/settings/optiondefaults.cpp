/*
 * Fills option sets with their items, defaults and limits. Each public function serves one set and
 * is meant to run once on an empty Options object, before its file is read, because
 * Options::readText takes over only keys that already have an item. The order of the calls is also
 * the order in which Options::toJson writes the items. Small helpers turn plain literals into
 * typed items, whose constructors assert in debug builds that a default obeys the item's own
 * rules.
 */
#include "settings/optiondefaults.h"

#include <QCoreApplication>

#include "settings/options.h"

namespace {

QString str(const char *text)
{
    // Literals passed here must stay within Latin-1, in practice plain ASCII. Text in another
    // encoding would come out garbled.
    return QString::fromLatin1(text);
}

void addBool(
    Options &options, const char *key, bool value, const QString &heading, const QString &label)
{
    // Booleans all land in column 0, while the other items with a heading in the general set pass
    // column 1.
    options.add<BoolOptionItem>(str(key), value, heading, label, 0);
}

void addInt(Options &options,
            const char *key,
            int value,
            int minimum,
            int maximum,
            const QString &heading = QString(),
            const QString &label = QString(),
            int column = 0)
{
    // Both limits are inclusive and the default must lie between them. IntOptionItem::setValue
    // later refuses a number outside the range and keeps the old one; it does not clamp.
    options.add<IntOptionItem>(str(key), value, minimum, maximum, heading, label, column);
}

void addText(Options &options, const char *key, const char *value, bool emptyOk, bool strips)
{
    // With emptyOk false, a blank entry is refused and the previous text stays. With strips true,
    // outer blanks go and inner runs of blanks become one before that test.
    options.add<StringOptionItem>(str(key), str(value), emptyOk, strips);
}

// Exists to give the labels a tr() with the fixed context "optiondefaults", which a free function
// does not have. Translation files look texts up by that context, so renaming it would lose their
// translations.
class GeneralDefaults
{
    Q_DECLARE_TR_FUNCTIONS(optiondefaults)

public:
    static void fill(Options &options);
};

} // namespace

void setGenOptionDefaults(Options &options)
{
    GeneralDefaults::fill(options);
}

void GeneralDefaults::fill(Options &options)
{
    // tr() translates at the moment of the call and the items keep the result, so translators must
    // be installed before this runs. One shared heading string also gives the items below it an
    // identical category.
    const QString startup = tr("Startup Condition");
    addBool(options, "AutoFileOpen", false, startup, tr("Automatically open last file used"));
    addBool(options, "InitShowBreadcrumb", true, startup, tr("Show breadcrumb ancestor view"));
    addBool(options, "InitShowChildPane", true, startup, tr("Show child pane in right hand views"));
    addBool(options, "InitShowDescendants", false, startup, tr("Show descendants in output view"));
    addBool(options, "SaveTreeStates", true, startup,
            tr("Restore tree view states of recent files"));
    addBool(options, "PurgeRecentFiles", true, startup,
            tr("Remove inaccessible recent file entries"));
    addBool(options, "SaveWindowGeom", true, startup, tr("Restore previous window geometry"));
    const QString features = tr("Features Available");
    addBool(options, "OpenNewWindow", true, features, tr("Open files in new windows"));
    addBool(options, "MinToSysTray", false, features, tr("Minimize application to system tray"));
    addBool(options, "EditorOnHover", true, features, tr("Activate data editors on mouse hover"));
    addBool(options, "EditorLimitHeight", true, features,
            tr("Limit data editor height to window size"));
    addBool(options, "ClickRename", true, features, tr("Click node to rename"));
    addBool(options, "RenameNewNodes", true, features, tr("Rename new nodes when created"));
    // The doubled "&&" shows as a single ampersand, since Qt takes one "&" in a label as the mark
    // of a shortcut letter.
    addBool(options, "DragTree", true, features, tr("Tree drag && drop available"));
    addBool(options, "PrettyPrint", false, features,
            tr("Indent (pretty print) Quarrix JSON files"));
    addBool(options, "ShowTreeIcons", true, features, tr("Show icons in the tree view"));
    addBool(options, "ShowMath", true, features, tr("Show math fields in the Data Edit view"));
    addBool(options, "EditNumbering", false, features,
            tr("Show numbering fields in the Data Edit view"));
    addInt(options, "UndoLevels", 5, 0, 999, tr("Undo Memory"), tr("Number of undo levels"), 1);
    // Zero is the disabled state named in the label. It is the default too, so the range has to
    // start there.
    addInt(options, "AutoSaveMinutes", 0, 0, 999, tr("Auto Save"),
           tr("Minutes between saves\n(set to 0 to disable)"), 1);
    // The history set uses the key "RecentFiles" as well, for a list. Keys must be unique only
    // within one Options object, so this number and that list have to stay in separate sets.
    addInt(options, "RecentFiles", 4, 0, 99, tr("Recent Files"),
           tr("Number of recent files \nin the file menu"), 1);
    const QString editorFormats = tr("Data Editor Formats");
    // Both formats repeat the fallbacks in editorformats.cpp. If only one place changes, editors
    // use a different format before the options are handed over than after.
    options.add<StringOptionItem>(str("EditTimeFormat"), str("%-H:%M:%S"), false, true,
                                  editorFormats, tr("Times"), 1);
    options.add<StringOptionItem>(str("EditDateFormat"), str("%m/%d/%y"), false, true,
                                  editorFormats, tr("Dates"), 1);
    const QStringList days = {tr("Monday"), tr("Tuesday"),  tr("Wednesday"), tr("Thursday"),
                              tr("Friday"), tr("Saturday"), tr("Sunday")};
    // The default has to be one of the choices. Both go through the same tr("Sunday"), so they
    // match whatever the language.
    options.add<ListOptionItem>(str("WeekStart"), tr("Sunday"), days, editorFormats,
                                tr("First day\nof week"), 1);
    addInt(options, "IndentOffset", 2, 0, 99, tr("Appearance"),
           tr("Child indent offset\n(in font height units) "), 1);
}

void setMiscOptionDefaults(Options &options)
{
    addText(options, "PrintUnits", "in", false, true);
    // Stripping is off because a run of blanks can be a real part of a file path.
    addText(options, "SpellCheckPath", "", true, false);
    // Empty is the default for the font entries, so emptyOk must be true or the assertion in
    // StringOptionItem would fail.
    addText(options, "AppFont", "", true, true);
    addText(options, "TreeFont", "", true, true);
    addText(options, "OutputFont", "", true, true);
    addText(options, "EditorFont", "", true, true);
    addText(options, "ColorTheme", "system", false, true);
    // A colour key that is not in this list is ignored when the file is read and is gone after the
    // next write, so a new colour needs its key here.
    for (const char *key :
         {"WindowColor", "WindowTextColor", "BaseColor", "TextColor", "HighlightColor",
          "HighlightedTextColor", "LinkColor", "ToolTipBaseColor", "ToolTipTextColor",
          "ButtonColor", "ButtonTextColor", "Text-DisabledColor", "ButtonText-DisabledColor"})
        addText(options, key, "", true, true);
}

void setHistOptionDefaults(Options &options)
{
    // A stored size below 10 is refused on reading and 640 remains, so a damaged entry cannot
    // shrink the window to nothing.
    addInt(options, "WindowXSize", 640, 10, 10000);
    addInt(options, "WindowYSize", 640, 10, 10000);
    // The minimum is also the default. A position further out, such as -1200, is refused and the
    // value before it stays.
    addInt(options, "WindowXPos", -1000, -1000, 10000);
    addInt(options, "WindowYPos", -1000, -1000, 10000);
    addInt(options, "WindowTopMargin", 0, 0, 1000);
    addInt(options, "WindowOtherMargin", 0, 0, 1000);
    // The limits 1 and 99 leave at least one percent for each side of a split.
    addInt(options, "CrumbSplitPercent", 10, 1, 99);
    addInt(options, "TreeSplitPercent", 40, 1, 99);
    addInt(options, "OutputSplitPercent", 20, 1, 99);
    addInt(options, "EditorSplitPercent", 25, 1, 99);
    addInt(options, "TitleSplitPercent", 10, 1, 99);
    // The three values 0 to 2 are as many as the exclusive right-view tab commands in
    // commandset.h.
    addInt(options, "ActiveRightView", 0, 0, 2);
    addInt(options, "PrintPrevXSize", 0, 0, 10000);
    addInt(options, "PrintPrevYSize", 0, 0, 10000);
    addInt(options, "PrintPrevXPos", -1000, -1000, 10000);
    addInt(options, "PrintPrevYPos", -1000, -1000, 10000);
    // The history starts with an empty array. The item accepts arrays only, so an object or a text
    // under this key in the file leaves the list as it was.
    options.add<DataListOptionItem>(str("RecentFiles"), JsonValue::array());
}

void setToolbarOptionDefaults(Options &options)
{
    // The quantity matches the number of strings in ToolbarCommands below; change the two defaults
    // together.
    addInt(options, "ToolbarQuantity", 2, 0, 20);
    addInt(options, "ToolbarSize", 16, 1, 128);
    // The text is kept character for character, without stripping, and is empty until something is
    // stored.
    addText(options, "ToolbarPosition", "", true, false);
    // Each array element describes one toolbar as command keys joined by commas. A doubled comma
    // leaves an empty field between groups: "FileSave,,FilePrintPreview" splits into three fields
    // with the middle one empty.
    options.add<DataListOptionItem>(
        str("ToolbarCommands"),
        JsonValue::fromStringList(
            {str("FileNew,FileOpen,FileSave,,FilePrintPreview,FilePrint,,EditUndo,EditRedo,,"
                 "EditCut,EditCopy,EditPaste,,DataConfigType,ToolsFindText"),
             str("NodeInsertAfter,NodeAddChild,,NodeDelete,NodeIndent,NodeUnindent,,NodeMoveUp,"
                 "NodeMoveDown,,ViewExpandBranch,ViewCollapseBranch,,ViewPrevSelect,"
                 "ViewNextSelect,,ViewShowDescend")}));
}

void setKeyboardOptionDefaults(Options &options)
{
    // One row of the table below. The pointers refer to literals and are turned into QString only
    // when the items are made.
    struct Key
    {
        const char *category;
        // This is the command key, so it must match the key in the command table exactly for the
        // shortcut to reach its action.
        const char *name;
        // Written as Qt portable text, such as "Ctrl+Shift+P", whatever the user's language. Empty
        // means no shortcut, and a text that cannot be read as keys trips the assertion in
        // KeyOptionItem.
        const char *sequence;
    };
    // menu categories stay untranslated: they key the customization dialogs
    static const Key keys[] = {
        {"File Menu", "FileNew", "Ctrl+N"},
        {"File Menu", "FileOpen", "Ctrl+O"},
        {"File Menu", "FileOpenSample", ""},
        {"File Menu", "FileImport", ""},
        {"File Menu", "FileSave", "Ctrl+S"},
        {"File Menu", "FileSaveAs", ""},
        {"File Menu", "FileExport", ""},
        {"File Menu", "FileProperties", ""},
        {"File Menu", "FilePrintSetup", ""},
        {"File Menu", "FilePrintPreview", ""},
        {"File Menu", "FilePrint", "Ctrl+P"},
        {"File Menu", "FilePrintPdf", ""},
        {"File Menu", "FileQuit", "Ctrl+Q"},
        {"Edit Menu", "EditUndo", "Ctrl+Z"},
        {"Edit Menu", "EditRedo", "Ctrl+Y"},
        {"Edit Menu", "EditCut", "Ctrl+X"},
        {"Edit Menu", "EditCopy", "Ctrl+C"},
        {"Edit Menu", "EditPaste", "Ctrl+V"},
        {"Edit Menu", "EditPastePlain", ""},
        {"Edit Menu", "EditPasteChild", ""},
        {"Edit Menu", "EditPasteBefore", ""},
        {"Edit Menu", "EditPasteAfter", ""},
        {"Edit Menu", "EditPasteCloneChild", ""},
        {"Edit Menu", "EditPasteCloneBefore", ""},
        {"Edit Menu", "EditPasteCloneAfter", ""},
        {"Node Menu", "NodeRename", "Ctrl+R"},
        {"Node Menu", "NodeAddChild", "Ctrl+A"},
        {"Node Menu", "NodeInsertBefore", "Ctrl+B"},
        {"Node Menu", "NodeInsertAfter", "Ctrl+I"},
        {"Node Menu", "NodeDelete", "Del"},
        {"Node Menu", "NodeIndent", "Ctrl+Shift+Right"},
        {"Node Menu", "NodeUnindent", "Ctrl+Shift+Left"},
        {"Node Menu", "NodeMoveUp", "Ctrl+Shift+Up"},
        {"Node Menu", "NodeMoveDown", "Ctrl+Shift+Down"},
        {"Node Menu", "NodeMoveFirst", ""},
        {"Node Menu", "NodeMoveLast", ""},
        {"Data Menu", "DataNodeType", "Ctrl+T"},
        {"Data Menu", "DataConfigType", ""},
        {"Data Menu", "DataCopyType", ""},
        {"Data Menu", "DataVisualConfig", ""},
        {"Data Menu", "DataSortNodes", ""},
        {"Data Menu", "DataNumbering", ""},
        {"Data Menu", "DataRegenRefs", ""},
        {"Data Menu", "DataCloneMatches", ""},
        {"Data Menu", "DataDetachClones", ""},
        {"Data Menu", "DataFlatCategory", ""},
        {"Data Menu", "DataAddCategory", ""},
        {"Data Menu", "DataSwapCategory", ""},
        {"Tools Menu", "ToolsFindText", "Ctrl+F"},
        {"Tools Menu", "ToolsFindCondition", ""},
        {"Tools Menu", "ToolsFindReplace", ""},
        {"Tools Menu", "ToolsFilterText", ""},
        {"Tools Menu", "ToolsFilterCondition", ""},
        {"Tools Menu", "ToolsSpellCheck", ""},
        {"Tools Menu", "ToolsGenOptions", ""},
        {"Tools Menu", "ToolsShortcuts", ""},
        {"Tools Menu", "ToolsToolbars", ""},
        {"Tools Menu", "ToolsFonts", ""},
        {"Tools Menu", "ToolsColors", ""},
        {"Format Menu", "FormatBoldFont", ""},
        {"Format Menu", "FormatItalicFont", ""},
        {"Format Menu", "FormatUnderlineFont", ""},
        {"Format Menu", "FormatFontSize", ""},
        {"Format Menu", "FormatFontColor", ""},
        {"Format Menu", "FormatExtLink", ""},
        {"Format Menu", "FormatIntLink", ""},
        {"Format Menu", "FormatInsertDate", ""},
        {"Format Menu", "FormatSelectAll", "Ctrl+L"},
        {"Format Menu", "FormatClearFormat", ""},
        {"View Menu", "ViewExpandBranch", "Ctrl+Right"},
        {"View Menu", "ViewCollapseBranch", "Ctrl+Left"},
        {"View Menu", "ViewPrevSelect", "Ctrl+Shift+P"},
        {"View Menu", "ViewNextSelect", "Ctrl+Shift+N"},
        {"View Menu", "ViewDataOutput", "Ctrl+Shift+O"},
        {"View Menu", "ViewDataEditor", "Ctrl+Shift+E"},
        {"View Menu", "ViewTitleList", "Ctrl+Shift+T"},
        {"View Menu", "ViewBreadcrumb", ""},
        {"View Menu", "ViewShowChildPane", "Ctrl+Shift+C"},
        {"View Menu", "ViewShowDescend", "Ctrl+Shift+D"},
        {"Window Menu", "WinNewWindow", ""},
        {"Window Menu", "WinCloseWindow", ""},
        {"Help Menu", "HelpBasic", ""},
        {"Help Menu", "HelpFull", ""},
        {"Help Menu", "HelpAbout", ""},
        {"No Menu", "IncremSearchStart", "Ctrl+/"},
        {"No Menu", "IncremSearchNext", "F3"},
        {"No Menu", "IncremSearchPrev", "Shift+F3"},
    };
    // Row order becomes file order. A new row needs a name not used above, which Options::addItem
    // asserts, and a sequence of its own, because Qt treats a shortcut shared by two active
    // actions as ambiguous and triggers neither.
    for (const Key &key : keys)
        options.add<KeyOptionItem>(str(key.name), str(key.sequence), str(key.category));
}

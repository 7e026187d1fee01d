/*
 * Checks that the command table, the actions built from it, their shortcuts and the menu bar agree
 * with the option defaults. Qt Test runs init() and cleanup() around each data row, so each row
 * starts with freshly loaded options and may change them. Most tests call mergedMap(), which runs
 * createActions() for three levels and joins the results into one map from command key to action.
 * The actions belong to a local QObject in the test and the map holds plain pointers, so that
 * owner has to outlive every use of the map.
 */
#include <memory>

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/commandset.h"
#include "settings/iconset.h"
#include "settings/optiondefaults.h"
#include "settings/options.h"

using namespace commandset;

namespace {

// Searches the map backwards, from a submenu to the key of the command that owns it. A menu that
// no command owns gives an empty string, which menus() then adds as an empty item, so the joined
// text cannot match the expected one.
QString submenuKey(const ActionMap &actions, const QMenu *menu)
{
    for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
        if (ownerSubmenu(it.value()) == menu)
            return it.key();
    }
    return QString();
}

} // namespace

class TestCommandSet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyCommandOnce();
    void defaultShortcuts_data();
    void defaultShortcuts();
    void everyShortcutFromOptions();
    void clearedShortcut();
    void flags_data();
    void flags();
    void initialChecks_data();
    void initialChecks();
    void toolTips_data();
    void toolTips();
    void submenus();
    void menus_data();
    void menus();
    void removeGeneratedEntries();
    void icons();

private:
    ActionMap mergedMap(QObject *owner, IconDict *icons = nullptr) const;

    // Passed on as raw pointers by mergedMap(); the tests keep ownership. Some tests pass nullptr
    // instead, because createActions() also has to work without one or both sets.
    std::unique_ptr<Options> m_keyboard;
    std::unique_ptr<Options> m_general;
};

void TestCommandSet::init()
{
    // Starts from a new object, so a change such as the emptied FileSave shortcut in
    // clearedShortcut() cannot reach the next row.
    m_keyboard = std::make_unique<Options>();
    setKeyboardOptionDefaults(*m_keyboard);
    m_general = std::make_unique<Options>();
    setGenOptionDefaults(*m_general);
}

void TestCommandSet::cleanup()
{
    m_keyboard.reset();
    m_general.reset();
}

// Joins the actions of the three levels under one owner. The test for a known key comes before
// insert(), which would otherwise replace the earlier action without notice and leave a map that
// merely looks one entry short.
ActionMap TestCommandSet::mergedMap(QObject *owner, IconDict *icons) const
{
    ActionMap all;
    for (Level level : {Level::Global, Level::Document, Level::Window}) {
        const ActionMap part
            = createActions(level, owner, m_keyboard.get(), m_general.get(), icons);
        for (auto it = part.cbegin(); it != part.cend(); ++it) {
            if (all.contains(it.key()))
                return {}; // a key in two levels: the caller sees a short map
            all.insert(it.key(), it.value());
        }
    }
    return all;
}

// Ties four sources to the same number: the merged map, the command table, the key lists of the
// levels and the keyboard options. A new command therefore needs an entry in the table and in the
// options, and 87 has to be raised in each of the four comparisons.
void TestCommandSet::everyCommandOnce()
{
    QObject owner;
    const ActionMap all = mergedMap(&owner);
    QCOMPARE(all.size(), 87);
    QCOMPARE(int(commands().size()), 87);
    // The sum counts a key twice if two levels list it, so together with the size of the merged
    // map it shows that the levels do not overlap.
    QCOMPARE(commandKeys(Level::Global).size() + commandKeys(Level::Document).size()
                 + commandKeys(Level::Window).size(),
             87);
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QCOMPARE(it.value()->objectName(), it.key());
        QVERIFY2(!it.value()->text().isEmpty(), qPrintable(it.key()));
        QVERIFY(findCommand(it.key()));
        // every command has its handler: only those that wait for a state start off
        QCOMPARE(it.value()->isEnabled(), !findCommand(it.key())->has(StartsOff));
    }
    // every keyboard option names a command and the other way round
    QStringList optionKeys;
    for (const auto &item : m_keyboard->items())
        optionKeys.append(item->name());
    // The count is compared before the sets because a QSet drops duplicates: a list that names
    // FileNew twice has 88 items but still yields the same 87 set members.
    QCOMPARE(optionKeys.size(), 87);
    QCOMPARE(QSet<QString>(optionKeys.cbegin(), optionKeys.cend()),
             QSet<QString>(all.keyBegin(), all.keyEnd()));
}

void TestCommandSet::defaultShortcuts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("global") << "FileNew"
                            << "Ctrl+N";
    QTest::newRow("document") << "FileSave"
                              << "Ctrl+S";
    QTest::newRow("window") << "ViewShowDescend"
                            << "Ctrl+Shift+D";
    QTest::newRow("arrow") << "NodeIndent"
                           << "Ctrl+Shift+Right";
    QTest::newRow("delete") << "NodeDelete"
                            << "Del";
    // This command appears in none of the menus listed in menus_data(), so the row shows that an
    // action gets its shortcut without being a menu entry.
    QTest::newRow("no menu") << "IncremSearchPrev"
                             << "Shift+F3";
    QTest::newRow("select all") << "FormatSelectAll"
                                << "Ctrl+L";
    // A command without a shortcut has an empty key sequence, whose text is empty too. QString
    // treats null and empty strings as equal, so QString() serves as the expected value.
    QTest::newRow("none") << "FileImport" << QString();
}

void TestCommandSet::defaultShortcuts()
{
    QFETCH(QString, key);
    QFETCH(QString, shortcut);
    QObject owner;
    const ActionMap all = mergedMap(&owner);
    QVERIFY(all.contains(key));
    // PortableText gives the same spelling on every platform, while the native form uses other
    // symbols on macOS and may be translated.
    QCOMPARE(all.value(key)->shortcut().toString(QKeySequence::PortableText), shortcut);
}

// Goes through the options rather than the actions, so an option whose name has no action fails at
// the null check before the pointer is used.
void TestCommandSet::everyShortcutFromOptions()
{
    QObject owner;
    const ActionMap all = mergedMap(&owner);
    int withShortcut = 0;
    for (const auto &item : m_keyboard->items()) {
        QAction *action = all.value(item->name());
        QVERIFY(action);
        QCOMPARE(action->shortcut(), m_keyboard->keyValue(item->name()));
        withShortcut += action->shortcut().isEmpty() ? 0 : 1;
    }
    // Guards against a hollow pass: if the defaults were not loaded, both sides of the comparison
    // above would be empty and equal for each command. The bound is loose on purpose, so a few
    // changed defaults do not break it.
    QVERIFY(withShortcut > 30);
}

// Changes the options before createActions() runs, so the actions are built from the changed
// values. A command with a submenu shows its shortcut in the menu title, and this is where a
// cleared and a newly set shortcut become visible.
void TestCommandSet::clearedShortcut()
{
    QVERIFY(m_keyboard->changeValue(QStringLiteral("DataNodeType"), QString()));
    QVERIFY(m_keyboard->changeValue(QStringLiteral("FileSave"), QString()));
    QVERIFY(m_keyboard->changeValue(QStringLiteral("FormatFontSize"), QStringLiteral("Ctrl+9")));
    QObject owner;
    const ActionMap doc
        = createActions(Level::Document, &owner, m_keyboard.get(), nullptr, nullptr);
    QVERIFY(doc.value(QStringLiteral("FileSave"))->shortcut().isEmpty());
    // With the default Ctrl+T the title ends in two blanks and the shortcut in parentheses, see
    // submenus(). An emptied shortcut has to remove the whole suffix, not leave empty parentheses.
    QCOMPARE(ownerSubmenu(doc.value(QStringLiteral("DataNodeType")))->title(),
             QStringLiteral("&Set Node Type"));
    QCOMPARE(ownerSubmenu(doc.value(QStringLiteral("FormatFontSize")))->title(),
             QStringLiteral("&Font Size  (Ctrl+9)"));
}

// The columns vary independently: FormatBoldFont can be checked but starts disabled, and
// ViewShowChildPane can be checked but belongs to no exclusive group.
void TestCommandSet::flags_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("exclusive");
    QTest::newRow("plain") << "FileOpen" << false << true << false;
    QTest::newRow("off until modified") << "FileSave" << false << false << false;
    QTest::newRow("dialog") << "ToolsFindText" << true << true << false;
    QTest::newRow("dialog global") << "DataNumbering" << true << true << false;
    QTest::newRow("bold") << "FormatBoldFont" << true << false << false;
    QTest::newRow("tab 0") << "ViewDataOutput" << true << true << true;
    QTest::newRow("tab 2") << "ViewTitleList" << true << true << true;
    QTest::newRow("toggle") << "ViewShowChildPane" << true << true << false;
    QTest::newRow("window") << "WinCloseWindow" << false << true << false;
}

void TestCommandSet::flags()
{
    QFETCH(QString, key);
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);
    QFETCH(bool, exclusive);
    QObject owner;
    const ActionMap all = mergedMap(&owner);
    QAction *action = all.value(key);
    QVERIFY(action);
    QCOMPARE(action->isCheckable(), checkable);
    QCOMPARE(action->isEnabled(), enabled);
    // An action without a group counts as not exclusive; the left operand keeps the null group
    // from being used.
    QCOMPARE(action->actionGroup() && action->actionGroup()->isExclusive(), exclusive);
    if (exclusive) {
        QCOMPARE(action->actionGroup()->actions().size(), 3);
        // ViewDataEditor has no row of its own and is covered here. Comparing the group pointers
        // matters because three separate exclusive groups would report the same flag, yet checking
        // one view would not uncheck the others.
        QVERIFY(all.value(QStringLiteral("ViewDataEditor"))->actionGroup()
                == action->actionGroup());
    }
}

// The value column is the opposite of the option's default, so a row has to be turned round when
// its default changes.
void TestCommandSet::initialChecks_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("value");
    QTest::newRow("breadcrumb off") << "InitShowBreadcrumb"
                                    << "ViewBreadcrumb" << false;
    QTest::newRow("child pane off") << "InitShowChildPane"
                                    << "ViewShowChildPane" << false;
    QTest::newRow("descendants on") << "InitShowDescendants"
                                    << "ViewShowDescend" << true;
}

void TestCommandSet::initialChecks()
{
    QFETCH(QString, option);
    QFETCH(QString, key);
    QFETCH(bool, value);
    QObject owner;
    // The state before the change has to be the opposite one. Without this check, a
    // createActions() that ignored the option could still pass wherever its fixed state happened
    // to equal the value.
    QCOMPARE(createActions(Level::Window, &owner, nullptr, m_general.get(), nullptr)
                 .value(key)
                 ->isChecked(),
             !value);
    QVERIFY(m_general->changeValue(option, value));
    QCOMPARE(createActions(Level::Window, &owner, nullptr, m_general.get(), nullptr)
                 .value(key)
                 ->isChecked(),
             value);
}

// Covers tool tips with their own wording, such as "New File", and tips that repeat the command
// text. The latter are expected without the mnemonic sign and the trailing dots; Qt strips both
// itself when an action has no tool tip of its own.
void TestCommandSet::toolTips_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("explicit") << "FileNew"
                              << "New File";
    QTest::newRow("explicit document") << "FileSave"
                                       << "Save File";
    QTest::newRow("dots and mnemonic") << "FileSaveAs"
                                       << "Save As";
    QTest::newRow("mnemonic") << "NodeRename"
                              << "Rename";
    QTest::newRow("window") << "ViewShowDescend"
                            << "Show Output Descendants";
}

void TestCommandSet::toolTips()
{
    QFETCH(QString, key);
    QFETCH(QString, toolTip);
    QObject owner;
    QCOMPARE(mergedMap(&owner).value(key)->toolTip(), toolTip);
}

// A command with a submenu consists of two objects: the action in the map, with plain text, and
// the menu found through ownerSubmenu(), whose title carries the mnemonic and the shortcut. The
// test checks both and how they stay together.
void TestCommandSet::submenus()
{
    QObject owner;
    const ActionMap doc
        = createActions(Level::Document, &owner, m_keyboard.get(), nullptr, nullptr);
    QAction *nodeType = doc.value(QStringLiteral("DataNodeType"));
    QMenu *typeMenu = ownerSubmenu(nodeType);
    QVERIFY(typeMenu);
    QCOMPARE(nodeType->text(), QStringLiteral("Set Node Type"));
    QCOMPARE(typeMenu->title(), QStringLiteral("&Set Node Type  (Ctrl+T)"));
    QCOMPARE(typeMenu->statusTip(), QStringLiteral("Set the node type for selected nodes"));
    // Enabling goes through setCommandEnabled() so that it reaches the submenu as well. The menu
    // and the entry that opens it each have an enabled state, so both are checked.
    setCommandEnabled(nodeType, true);
    QVERIFY(typeMenu->isEnabled() && typeMenu->menuAction()->isEnabled());

    QAction *fontSize = doc.value(QStringLiteral("FormatFontSize"));
    QMenu *sizeMenu = ownerSubmenu(fontSize);
    QVERIFY(sizeMenu);
    QCOMPARE(sizeMenu->title(), QStringLiteral("&Font Size"));
    QVERIFY(!sizeMenu->isEnabled());
    QStringList sizes;
    for (QAction *entry : sizeMenu->actions()) {
        QVERIFY(entry->isCheckable());
        QVERIFY(entry->actionGroup() && entry->actionGroup()->isExclusive());
        sizes.append(entry->text());
    }
    QCOMPARE(sizes, QStringList({"Small", "Default", "Large", "Larger", "Largest"}));
    QVERIFY(!ownerSubmenu(doc.value(QStringLiteral("FileSave"))));

    QPointer<QMenu> guard(typeMenu);
    {
        // The inner block ends this owner's life before guard is checked. Qt sets a QPointer to
        // null when its object is destroyed, whereas the plain typeMenu pointer would keep the old
        // address.
        QObject shortLived;
        typeMenu
            = ownerSubmenu(createActions(Level::Document, &shortLived, nullptr, nullptr, nullptr)
                               .value(QStringLiteral("DataNodeType")));
        guard = typeMenu;
    }
    QVERIFY(guard.isNull()); // submenus go with their owner
}

// In the entries column a bar stands for a separator and a submenu is given by the key of its
// command. The menu number doubles as the position in the menu bar.
void TestCommandSet::menus_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("entries");
    // The two bars in a row are two real separators. Generated entries go between them, as
    // removeGeneratedEntries() does below; while that place is empty, QMenu by default draws
    // neighbouring separators as one.
    QTest::newRow("file")
        << int(FileMenu) << "&File"
        << "FileNew FileOpen FileOpenSample FileImport | FileSave FileSaveAs "
           "FileExport FileProperties | FilePrintSetup FilePrintPreview FilePrint "
           "FilePrintPdf | | FileQuit";
    QTest::newRow("edit") << int(EditMenu) << "&Edit"
                          << "EditUndo EditRedo | EditCut EditCopy | EditPaste EditPastePlain | "
                             "EditPasteChild EditPasteBefore EditPasteAfter | EditPasteCloneChild "
                             "EditPasteCloneBefore EditPasteCloneAfter";
    QTest::newRow("node") << int(NodeMenu) << "&Node"
                          << "NodeRename | NodeAddChild NodeInsertBefore NodeInsertAfter | "
                             "NodeDelete NodeIndent NodeUnindent | NodeMoveUp NodeMoveDown "
                             "NodeMoveFirst NodeMoveLast";
    QTest::newRow("data") << int(DataMenu) << "&Data"
                          << "DataNodeType DataConfigType DataCopyType DataVisualConfig | "
                             "DataSortNodes DataNumbering DataRegenRefs | DataCloneMatches "
                             "DataDetachClones | DataFlatCategory DataAddCategory DataSwapCategory";
    QTest::newRow("tools") << int(ToolsMenu) << "&Tools"
                           << "ToolsFindText ToolsFindCondition ToolsFindReplace | ToolsFilterText "
                              "ToolsFilterCondition | ToolsSpellCheck | ToolsGenOptions | "
                              "ToolsShortcuts ToolsToolbars ToolsFonts ToolsColors";
    QTest::newRow("format") << int(FormatMenu) << "Fo&rmat"
                            << "FormatBoldFont FormatItalicFont FormatUnderlineFont | "
                               "FormatFontSize FormatFontColor | FormatExtLink FormatIntLink "
                               "FormatInsertDate | FormatSelectAll FormatClearFormat";
    QTest::newRow("view") << int(ViewMenu) << "&View"
                          << "ViewExpandBranch ViewCollapseBranch | ViewPrevSelect ViewNextSelect "
                             "| ViewDataOutput ViewDataEditor ViewTitleList | ViewBreadcrumb "
                             "ViewShowChildPane ViewShowDescend";
    // The closing bar is a separator with nothing behind it in the fixed menu.
    QTest::newRow("window") << int(WindowMenu) << "&Window"
                            << "WinNewWindow WinCloseWindow |";
    QTest::newRow("help") << int(HelpMenu) << "&Help"
                          << "HelpBasic HelpFull | HelpAbout";
}

void TestCommandSet::menus()
{
    QFETCH(int, menu);
    QFETCH(QString, title);
    QFETCH(QString, entries);
    QObject owner;
    const ActionMap all = mergedMap(&owner);
    QMenuBar bar;
    const QList<QMenu *> menus = buildMenuBar(&bar, all);
    QCOMPARE(menus.size(), int(MenuCount));
    QCOMPARE(bar.actions().size(), int(MenuCount));
    QCOMPARE(bar.actions().at(menu)->menu(), menus.at(menu));
    QCOMPARE(menus.at(menu)->title(), title);
    QStringList seen;
    // Separators are sorted out first, then submenus, which are named through submenuKey(); the
    // remaining entries are named by their object name, which equals the command key.
    for (QAction *entry : menus.at(menu)->actions()) {
        if (entry->isSeparator())
            seen.append(QStringLiteral("|"));
        else if (entry->menu())
            seen.append(submenuKey(all, entry->menu()));
        else
            seen.append(entry->objectName());
        // Compares pointers, not names: the menu has to show the very action from the map, or
        // enabling and checking it through the map would not change the menu.
        if (!entry->isSeparator() && !entry->menu())
            QCOMPARE(entry, all.value(entry->objectName()));
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), entries);
}

void TestCommandSet::removeGeneratedEntries()
{
    QObject owner;
    const ActionMap all = mergedMap(&owner);
    QMenuBar bar;
    QMenu *fileMenu = buildMenuBar(&bar, all).at(FileMenu);
    const int fixed = fileMenu->actions().size();
    // Index fixed - 2 is the separator just before FileQuit. With the 17 entries listed in
    // menus_data(), FileQuit is at 16 and this separator at 15, so the two new entries land
    // between the separators.
    QAction *lastSeparator = fileMenu->actions().at(fixed - 2);
    fileMenu->insertAction(lastSeparator, new QAction(QStringLiteral("&1 Liste.qrrx"), fileMenu));
    fileMenu->insertAction(lastSeparator, new QAction(QStringLiteral("&2 Ära.qrrx"), fileMenu));
    QCOMPARE(fileMenu->actions().size(), fixed + 2);
    // The namespace is needed here: inside this member function the plain name would find the test
    // method of the same name.
    commandset::removeGeneratedEntries(fileMenu);
    QCOMPARE(fileMenu->actions().size(), fixed);
    QCOMPARE(fileMenu->actions().constLast(), all.value(QStringLiteral("FileQuit")));
}

// Writes a single icon file, named like the command key in lower case, into a folder with
// non-ASCII letters. FileSave has to find it, while commands without a file keep a null icon.
void TestCommandSet::icons()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path() + QStringLiteral("/Symbole-äöü");
    QVERIFY(QDir().mkpath(dir));
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(dir + QStringLiteral("/filesave.png")));
    IconDict icons({dir});
    QObject owner;
    const ActionMap all = mergedMap(&owner, &icons);
    QVERIFY(!all.value(QStringLiteral("FileSave"))->icon().isNull());
    QVERIFY(all.value(QStringLiteral("FileOpen"))->icon().isNull());
    QVERIFY(all.value(QStringLiteral("ViewShowDescend"))->icon().isNull());
    QVERIFY(ownerSubmenu(all.value(QStringLiteral("DataNodeType")))->icon().isNull());
}

// QTEST_MAIN sets up a full application object, which the menus need as widgets.
QTEST_MAIN(TestCommandSet)

#include "tst_commandset.moc"

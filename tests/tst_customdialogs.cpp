/*
 * Tests the dialogs for shortcuts, toolbars, fonts and colours from the click to the stored option
 * file and on to the next start. Many tests open a dialog through its menu command and fill it in
 * from a handler that runs while the dialog is modal; others build the dialog directly and press
 * its buttons. The results are then looked for in the live window or application and in the option
 * file, which is compared whole with the defaults plus the expected changes. A second
 * TreeMainControl in the same process plays the part of a restart. Palette and font belong to the
 * application and outlive a control, so they are put back between starts and after each test.
 */
#include <functional>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "dialogs/colorset.h"
#include "dialogs/fontdialog.h"
#include "dialogs/fontpage.h"
#include "dialogs/shortcutsdialog.h"
#include "dialogs/toolbardialog.h"
#include "modalanswer.h"
#include "model/jsonvalue.h"
#include "print/printcontrol.h"
#include "processutil.h"
#include "settings/optiondefaults.h"
#include "settings/options.h"
#include "views/outputview.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// A name other than "misc" and "toolbar" gets the keyboard defaults, so a misspelt set would be
// filled without complaint.
void fillDefaults(const QString &set, Options &options)
{
    if (set == "misc")
        setMiscOptionDefaults(options);
    else if (set == "toolbar")
        setToolbarOptionDefaults(options);
    else
        setKeyboardOptionDefaults(options);
}

// The text an option file holds after the given changes to its defaults,
// laid out as the option store writes it.
QByteArray expectedFile(const QString &set, const std::function<void(Options &)> &change = {})
{
    // Built from fresh defaults, so comparing the result with a file also catches an option that
    // changed without being meant to.
    Options options;
    fillDefaults(set, options);
    // An empty std::function tests as false, and calling it would throw. Without a change the
    // result is the plain defaults.
    if (change)
        change(options);
    return options.toJson();
}

// Depends on the base path that initTestCase() sets, so it gives the right place from then on.
QString optionPath(const QString &set)
{
    return QDir(Options::basePath()).filePath(set + Options::fileSuffix());
}

// All commands of a window, as the main control gives them to the dialogs.
commandset::ActionMap windowActions(const TreeWindow *window)
{
    // The map is a copy, so adding the window's own commands leaves allActions alone. The actions
    // themselves are shared, and a shortcut or icon changed through this map is changed in the
    // window.
    commandset::ActionMap actions = window->allActions;
    for (auto it = window->winActions.cbegin(); it != window->winActions.cend(); ++it)
        actions.insert(it.key(), it.value());
    return actions;
}

// The window belongs to the control passed in, so a test that starts a second control has to ask
// again.
TreeWindow *activeWindow(const TreeMainControl &control)
{
    return control.activeControl()->activeWindow();
}

// Compares the full text including the ampersand of the mnemonic, so callers write "&OK" and not
// "OK".
void clickButton(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    const QString message = "no button " + text;
    // Ends this helper but not the test that called it: the failure is recorded and the caller
    // carries on.
    QFAIL(qPrintable(message));
}

// Types a key into a key editor as a user does, with the editor focused.
void typeKey(KeyLineEdit *editor, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Null when the dialog has no row for the command. The check leaves just this helper, which is
    // enough to keep the null pointer from being used below.
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClick(editor, key, modifiers);
}

// The command keys of a list of the toolbar dialog ("" for a separator).
QStringList entryKeys(const QListWidget *list)
{
    QStringList keys;
    // Keeps the order of the rows, so the result can be compared directly with a stored toolbar.
    for (int i = 0; i < list->count(); ++i)
        keys.append(list->item(i)->data(Qt::UserRole).toString());
    return keys;
}

// The thirteen colours of the theme as a palette holds them.
QStringList themeColors(const QPalette &palette)
{
    // The order is shared with darkColors and colorOptions below: index 2, for example, is Base,
    // "#191919" and "BaseColor". A change to one list has to be made in the others.
    const std::pair<QPalette::ColorGroup, QPalette::ColorRole> roles[] = {
        {QPalette::Active, QPalette::Window},       {QPalette::Active, QPalette::WindowText},
        {QPalette::Active, QPalette::Base},         {QPalette::Active, QPalette::Text},
        {QPalette::Active, QPalette::Highlight},    {QPalette::Active, QPalette::HighlightedText},
        {QPalette::Active, QPalette::Link},         {QPalette::Active, QPalette::ToolTipBase},
        {QPalette::Active, QPalette::ToolTipText},  {QPalette::Active, QPalette::Button},
        {QPalette::Active, QPalette::ButtonText},   {QPalette::Disabled, QPalette::Text},
        {QPalette::Disabled, QPalette::ButtonText},
    };
    QStringList colors;
    // QColor::name() gives the #rrggbb form in lower case, which is how the expected colours are
    // written.
    for (const auto &[group, role] : roles)
        colors.append(palette.color(group, role).name());
    return colors;
}

// The colours of the dark theme, in the order themeColors() returns them.
const QStringList darkColors{"#353535", "#ffffff", "#191919", "#ffffff", "#2a82da",
                             "#000000", "#2a82da", "#000080", "#c0c0c0", "#353535",
                             "#ffffff", "#808080", "#808080"};

// The option names under which a custom theme stores its colours, in the same order again.
const QStringList colorOptions{"WindowColor",
                               "WindowTextColor",
                               "BaseColor",
                               "TextColor",
                               "HighlightColor",
                               "HighlightedTextColor",
                               "LinkColor",
                               "ToolTipBaseColor",
                               "ToolTipTextColor",
                               "ButtonColor",
                               "ButtonTextColor",
                               "Text-DisabledColor",
                               "ButtonText-DisabledColor"};

// Chooses a family on a font page other than the one shown and those to
// avoid, one the font system gives back under its own name, and a size.
std::optional<QFont> pickFont(FontPage *page, int pointSize, const QStringList &avoid = {})
{
    const QFontDatabase database;
    QListWidget *families = page->familyList();
    for (int i = 0; i < families->count(); ++i) {
        const QString family = families->item(i)->text();
        // QFontInfo tells which family the system really uses. One that is replaced by another
        // would make the later comparisons by family name fail, so it is passed over, as is a
        // family without styles.
        if (family == page->familyEdit()->text() || avoid.contains(family)
            || database.styles(family).isEmpty() || QFontInfo(QFont(family)).family() != family)
            continue;
        // The family is chosen first and the sizes are searched afterwards, so the size comes from
        // the list as it stands for that family.
        families->setCurrentRow(i);
        const QList<QListWidgetItem *> sizes
            = page->sizeList()->findItems(QString::number(pointSize), Qt::MatchExactly);
        // Without an exact match the page keeps the size it had. Callers therefore compare with
        // the size of the returned font, not with the number they asked for.
        if (!sizes.isEmpty())
            page->sizeList()->setCurrentItem(sizes.front());
        return page->readFont();
    }
    // Reached when no family passes the conditions above. The caller has to check for it, since
    // which fonts exist depends on the machine.
    return std::nullopt;
}

} // namespace

// The slots share one process. What a real program would lose on exit, such as the application's
// palette and font, has to be reset by hand in init(), cleanup() and the tests that restart.
class TestCustomDialogs : public QObject
{
    Q_OBJECT

private:
    ProgramEnv m_env;
    // Palette and font as they are before a control has touched them. They serve both to reset the
    // application and as the expected system look.
    QPalette m_startPalette;
    QFont m_startFont;

    QString configDir() const { return m_env.home() + QStringLiteral("/.quarrix-3.1"); }

private slots:
    void initTestCase()
    {
        // Comes first because the base path set next is built from the environment's home
        // directory.
        m_env.useInThisProcess();
        Options::setBasePath(configDir());
        // the program's style, so that the palette it starts with is this one
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // Taken after the style is set, since a style can bring its own palette.
        m_startPalette = QApplication::palette();
        m_startFont = QApplication::font();
    }

    // Qt Test calls this before each test function and each data row, so rows do not see each
    // other's option files either.
    void init()
    {
        // every test starts from default options
        QDir(configDir()).removeRecursively();
        m_env.prepareConfigDir();
    }

    void cleanup()
    {
        // as a new process would find them
        QApplication::setPalette(m_startPalette);
        // A control takes the application's font and palette at its start as those of the system.
        // Left over from an earlier test, a theme or font would pass for the system's own.
        QApplication::setFont(m_startFont);
    }

    void escapeClearsWithoutClosing_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }

    // Both keys take a shortcut away without ending the dialog, although Escape normally closes a
    // QDialog.
    void escapeClearsWithoutClosing()
    {
        QFETCH(int, key);
        TreeMainControl control({});
        TreeWindow *window = activeWindow(control);
        CustomShortcutsDialog dialog(windowActions(window), window);
        dialog.show();
        dialog.activateWindow();
        // Keyboard focus belongs to the active window, so the focus check and the typed keys below
        // have to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        KeyLineEdit *newFile = dialog.keyEditor("FileNew");
        QCOMPARE(dialog.focusWidget(), newFile);
        // The editor shows the platform's own notation, so the expected text is made with
        // NativeText too. The stored key is compared as a QKeySequence elsewhere.
        QCOMPARE(newFile->text(), QKeySequence("Ctrl+N").toString(QKeySequence::NativeText));

        typeKey(newFile, Qt::Key(key));
        QVERIFY(dialog.isVisible());
        // A cleared editor shows eight spaces, all of them selected, while its key is an empty
        // sequence. The text alone is therefore no sign of a key.
        QCOMPARE(newFile->text(), QString(8, ' '));
        QCOMPARE(newFile->selectedText(), QString(8, ' '));
        QVERIFY(newFile->key().isEmpty());
        QVERIFY(newFile->isChanged());
        // the key is free for another command
        BoxAnswer boxes(QMessageBox::Ok);
        KeyLineEdit *open = dialog.keyEditor("FileOpen");
        // Ctrl+N has just been taken from FileNew in this dialog, though nothing is applied yet.
        // The clash check must go by the editors' present state and give the key to FileOpen
        // without a warning.
        typeKey(open, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(open->key(), QKeySequence("Ctrl+N"));
        // a modifier alone makes no key
        typeKey(open, Qt::Key_Shift, Qt::ShiftModifier);
        QCOMPARE(open->key(), QKeySequence("Ctrl+N"));
    }

    // Every bound key counts, also the keys of commands the dialog shows no row for.
    void keyInUseWarns_data()
    {
        QTest::addColumn<bool>("globalOnly");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("warning");
        QTest::newRow("command with a row")
            << false << int(Qt::Key_O) << "Key Ctrl+O is already used";
        QTest::newRow("command without a row")
            << true << int(Qt::Key_S) << "Key Ctrl+S is already used";
    }

    // Types a key that is in use into the editor of FileNew and expects the attempt to be turned
    // down.
    void keyInUseWarns()
    {
        QFETCH(bool, globalOnly);
        QFETCH(int, key);
        QFETCH(QString, warning);
        TreeMainControl control({});
        TreeWindow *window = activeWindow(control);
        // With the control's commands alone the dialog has no row for FileSave, but the key Ctrl+S
        // still counts as used.
        CustomShortcutsDialog dialog(globalOnly ? control.allActions() : windowActions(window),
                                     window);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Makes sure the row is missing exactly in the case that is meant to lack it; otherwise
        // the second data row would test the same thing as the first.
        QCOMPARE(dialog.keyEditor("FileSave") == nullptr, globalOnly);
        KeyLineEdit *newFile = dialog.keyEditor("FileNew");
        BoxAnswer boxes(QMessageBox::Ok);
        typeKey(newFile, Qt::Key(key), Qt::ControlModifier);
        // Compares the whole list, so a second warning for the same key press would fail as well.
        QCOMPARE(boxes.texts, QStringList{warning});
        // The refused key leaves the editor as it was: the old key, no mark of a change, and the
        // dialog still open.
        QCOMPARE(newFile->key(), QKeySequence("Ctrl+N"));
        QVERIFY(!newFile->isChanged());
        QVERIFY(dialog.isVisible());
    }

    // A key typed into a dialog that is then cancelled must leave no trace that makes the next
    // dialog call it used.
    void cancelledKeyIsFreeAgain()
    {
        TreeMainControl control({});
        TreeWindow *window = activeWindow(control);
        // Both dialogs get the same actions, so a shortcut left behind by the first would be seen
        // by the second.
        const commandset::ActionMap actions = windowActions(window);
        const QKeySequence key("Ctrl+Shift+M");
        {
            // The inner block destroys the first dialog before the second is made.
            CustomShortcutsDialog dialog(actions, window);
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            typeKey(dialog.keyEditor("FileOpenSample"), Qt::Key_M,
                    Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(dialog.keyEditor("FileOpenSample")->key(), key);
            clickButton(&dialog, "&Cancel");
            QVERIFY(!dialog.isVisible());
        }
        // Checked in both places that hold a shortcut: the live action and the keyboard options.
        QVERIFY(actions.value("FileOpenSample")->shortcut().isEmpty());
        QVERIFY(globalref::keyboardOptions->keyValue("FileOpenSample").isEmpty());
        CustomShortcutsDialog again(actions, window);
        again.show();
        again.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        BoxAnswer boxes(QMessageBox::Ok);
        typeKey(again.keyEditor("FileImport"), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(again.keyEditor("FileImport")->key(), key);
    }

    // Changes one key and removes another, then checks the running window, the file, a restart and
    // the way back to the defaults.
    void shortcutsStoredAndRestored()
    {
        const QKeySequence key("Ctrl+Shift+M");
        {
            TreeMainControl control({});
            TreeWindow *window = activeWindow(control);
            // Has to exist before the command is triggered, because the trigger opens the dialog
            // modally.
            ModalAnswer answer([](QWidget *modal) {
                auto *dialog = qobject_cast<CustomShortcutsDialog *>(modal);
                if (!dialog)
                    return false;
                typeKey(dialog->keyEditor("FileNew"), Qt::Key_M,
                        Qt::ControlModifier | Qt::ShiftModifier);
                typeKey(dialog->keyEditor("ViewExpandBranch"), Qt::Key_Backspace);
                clickButton(dialog, "&OK");
                return true;
            });
            control.allActions().value("ToolsShortcuts")->trigger();
            // The count proves that the dialog opened and was answered; without it, a command that
            // did nothing would show up later as a puzzling difference.
            QCOMPARE(answer.count, 1);
            // at once in the active window
            QCOMPARE(window->allActions.value("FileNew")->shortcut(), key);
            QVERIFY(window->winActions.value("ViewExpandBranch")->shortcut().isEmpty());
            // The new key is stored as a key sequence, and a removed one as an empty string rather
            // than by dropping the entry.
            QCOMPARE(readFile(optionPath("keyboard")), expectedFile("keyboard", [&](Options &o) {
                         o.changeValue("FileNew", QVariant::fromValue(key));
                         o.changeValue("ViewExpandBranch", QString());
                     }));
        }
        // the next start reads them
        TreeMainControl control({});
        TreeWindow *window = activeWindow(control);
        QCOMPARE(window->allActions.value("FileNew")->shortcut(), key);
        QVERIFY(window->winActions.value("ViewExpandBranch")->shortcut().isEmpty());

        CustomShortcutsDialog dialog(windowActions(window), window);
        dialog.show();
        // Restoring fills the editors and leaves the dialog open. It is the OK button that takes
        // the defaults to the actions and the file.
        dialog.restoreButton()->click();
        QCOMPARE(dialog.keyEditor("FileNew")->key(), QKeySequence("Ctrl+N"));
        QVERIFY(dialog.isVisible());
        clickButton(&dialog, "&OK");
        // The file must match the defaults exactly, including the key that had been removed.
        QCOMPARE(readFile(optionPath("keyboard")), expectedFile("keyboard"));
        QCOMPARE(window->allActions.value("FileNew")->shortcut(), QKeySequence("Ctrl+N"));
        QCOMPARE(window->winActions.value("ViewExpandBranch")->shortcut(),
                 QKeySequence("Ctrl+Right"));
    }

    // Lowering the number of toolbars hides the entries of the others until the change is applied;
    // from then on they are lost.
    void toolbarQuantityKeepsListsUntilApplied()
    {
        // Declared outside the block because the toolbar after the restart is compared with it.
        QStringList firstToolbar;
        {
            TreeMainControl control({});
            TreeWindow *window = activeWindow(control);
            QCOMPARE(window->toolbars.size(), std::size_t(2));
            // The callback rebuilds the window's toolbars. It is what makes the count of
            // window->toolbars drop when Apply is clicked below.
            CustomToolbarDialog dialog(
                windowActions(window), [&control] { control.updateToolbars(); }, window);
            dialog.show();
            const std::vector<QStringList> start = dialog.workingToolbars();
            QCOMPARE(start.size(), std::size_t(2));
            firstToolbar = start[0];
            QVERIFY(!dialog.applyButton()->isEnabled());

            // Going from 2 to 1 and back without applying must bring back the second toolbar's
            // entries, which are compared with start[1].
            dialog.quantityBox()->setValue(1);
            QCOMPARE(dialog.toolbarCombo()->count(), 1);
            dialog.quantityBox()->setValue(2);
            QCOMPARE(dialog.toolbarCombo()->itemText(1), QStringLiteral("Toolbar 2"));
            dialog.toolbarCombo()->setCurrentIndex(1);
            QCOMPARE(entryKeys(dialog.toolbarList()), start[1]);

            dialog.quantityBox()->setValue(1);
            QVERIFY(dialog.applyButton()->isEnabled());
            dialog.applyButton()->click();
            QVERIFY(!dialog.applyButton()->isEnabled());
            QCOMPARE(window->toolbars.size(), std::size_t(1));
            // ToolbarCommands holds one string per toolbar, its keys joined by commas. A separator
            // is an empty key and so shows as two commas in a row, as in
            // "FileNew,FileOpen,FileSave,," before the next key.
            QCOMPARE(readFile(optionPath("toolbar")), expectedFile("toolbar", [&](Options &o) {
                         o.changeValue("ToolbarQuantity", 1);
                         o.changeDataList("ToolbarCommands",
                                          JsonValue::fromStringList({start[0].join(',')}));
                     }));
            // applied with one toolbar, the second one's entries are gone
            dialog.quantityBox()->setValue(2);
            dialog.toolbarCombo()->setCurrentIndex(1);
            QCOMPARE(dialog.toolbarList()->count(), 0);
            QVERIFY(!dialog.removeButton()->isEnabled());
            // cancelling keeps what was applied
            clickButton(&dialog, "&Cancel");
            QCOMPARE(window->toolbars.size(), std::size_t(1));
        }
        TreeMainControl control({});
        TreeWindow *window = activeWindow(control);
        QCOMPARE(window->toolbars.size(), std::size_t(1));
        // Separators are actions of a QToolBar too, so the number of actions must equal the number
        // of entries.
        QCOMPARE(window->toolbars.front()->actions().size(), firstToolbar.size());
    }

    // Edits the entry list step by step and checks after each step which row is selected and which
    // buttons are enabled, since the next click works on that row.
    void toolbarEntriesEdited()
    {
        TreeMainControl control({});
        TreeWindow *window = activeWindow(control);
        // An empty callback will do, because this test clicks neither Apply nor OK.
        CustomToolbarDialog dialog(windowActions(window), {}, window);
        dialog.show();
        QListWidget *entries = dialog.toolbarList();
        QCOMPARE(entries->currentRow(), 0);
        QCOMPARE(entries->item(0)->text(), QStringLiteral("New File"));
        QVERIFY(!dialog.upButton()->isEnabled());
        QVERIFY(dialog.downButton()->isEnabled());

        QListWidget *available = dialog.availableList();
        // The separator is the last row of the list of available commands.
        available->setCurrentRow(available->count() - 1);
        QCOMPARE(available->currentItem()->text(), QStringLiteral("--Separator--"));
        // A new entry goes below the selected one and becomes the selection: with row 0 selected,
        // the separator lands in row 1.
        dialog.addButton()->click();
        QCOMPARE(entryKeys(entries).mid(0, 3), QStringList({"FileNew", "", "FileOpen"}));
        QCOMPARE(entries->currentRow(), 1);
        // The selection moves with the entry, so Down afterwards takes the same separator back to
        // row 1.
        dialog.upButton()->click();
        QCOMPARE(entryKeys(entries).mid(0, 3), QStringList({"", "FileNew", "FileOpen"}));
        QCOMPARE(entries->currentRow(), 0);
        QVERIFY(!dialog.upButton()->isEnabled());
        dialog.downButton()->click();
        QCOMPARE(entryKeys(entries).mid(0, 3), QStringList({"FileNew", "", "FileOpen"}));
        QCOMPARE(entries->currentRow(), 1);
        // The selection stays at row 1, which now holds the entry that followed the removed one.
        dialog.removeButton()->click();
        QCOMPARE(entryKeys(entries).mid(0, 2), QStringList({"FileNew", "FileOpen"}));
        QCOMPARE(entries->currentRow(), 1);
        // removing the last entry selects the new last one
        const int count = entries->count();
        // The last row is count - 1. With 16 entries, row 15 is removed, 15 entries remain, and
        // the selection falls to row 14, which is count - 2.
        entries->setCurrentRow(count - 1);
        dialog.removeButton()->click();
        QCOMPARE(entries->count(), count - 1);
        QCOMPARE(entries->currentRow(), count - 2);
        QVERIFY(!dialog.downButton()->isEnabled());
        QVERIFY(dialog.applyButton()->isEnabled());

        // an empty toolbar takes the entry at the top
        dialog.quantityBox()->setValue(3);
        // Index 2 is the third toolbar, which the new quantity has just created without entries.
        dialog.toolbarCombo()->setCurrentIndex(2);
        QCOMPARE(entries->count(), 0);
        available->setCurrentRow(0);
        const QString first = available->currentItem()->data(Qt::UserRole).toString();
        dialog.addButton()->click();
        QCOMPARE(entryKeys(entries), QStringList{first});
        QCOMPARE(entries->currentRow(), 0);
        // no toolbar, nothing to add to
        dialog.quantityBox()->setValue(0);
        QVERIFY(!dialog.addButton()->isEnabled());

        // Brings back both the number of toolbars and their contents after the quantity had gone
        // down to 0.
        clickButton(&dialog, "&Restore Defaults");
        QCOMPARE(dialog.quantityBox()->value(), 2);
        dialog.toolbarCombo()->setCurrentIndex(0);
        QCOMPARE(entries->count(), 16);
        QCOMPARE(entryKeys(entries).mid(0, 4),
                 QStringList({"FileNew", "FileOpen", "FileSave", ""}));
        QVERIFY(dialog.applyButton()->isEnabled());
    }

    // Takes the icon from one command and checks that the toolbar dialog leaves that command out
    // while still offering the others.
    void commandWithoutIconNotOffered()
    {
        TreeMainControl control({});
        const commandset::ActionMap actions = windowActions(activeWindow(control));
        QVERIFY(!actions.value("FileNew")->icon().isNull());
        // Done before the dialog opens. The map shares its actions with the window, so this
        // changes the real command.
        actions.value("FileNew")->setIcon(QIcon());
        QStringList menus;
        QStringList offered;
        // The handler gathers what it sees and leaves the checks for later: QCOMPARE and QVERIFY
        // expand to a plain return, which a lambda returning bool cannot contain.
        ModalAnswer answer([&menus, &offered](QWidget *modal) {
            auto *dialog = qobject_cast<CustomToolbarDialog *>(modal);
            if (!dialog)
                return false;
            // The list of available commands follows the chosen menu, so each menu is selected in
            // turn and its entries are added to the total.
            for (int i = 0; i < dialog->menuCombo()->count(); ++i) {
                dialog->menuCombo()->setCurrentIndex(i);
                menus.append(dialog->menuCombo()->currentText());
                offered += entryKeys(dialog->availableList());
            }
            clickButton(dialog, "&Cancel");
            return true;
        });
        control.allActions().value("ToolsToolbars")->trigger();
        QCOMPARE(menus, QStringList({"File", "Edit", "Node", "Data", "Tools", "Format", "View",
                                     "Window", "Help"}));
        QVERIFY(!offered.contains("FileNew"));
        QVERIFY(offered.contains("FileOpen"));
        QVERIFY(!offered.contains("IncremSearchStart")); // in no menu
        QCOMPARE(offered.count(QString()), 9);           // each menu's separator entry
        for (const QString &key : qAsConst(offered)) {
            // A separator has an empty key that belongs to no command, so looking it up would give
            // a null action.
            if (!key.isEmpty())
                QVERIFY2(!actions.value(key)->icon().isNull(), qPrintable(key));
        }
    }

    // Sets the application font and the tree font, leaves the others on their default, and checks
    // who follows whom, both at once and after a restart.
    void fontsAppliedStoredAndRestored()
    {
        // Filled in by the handler and needed after the restart, so these live outside the block.
        // They stay empty if the dialog never opened or no font was suitable.
        std::optional<QFont> appFont;
        std::optional<QFont> treeFont;
        QString followedFamily;
        {
            TreeMainControl control({});
            QCOMPARE(control.systemFont(), m_startFont);
            TreeWindow *window = activeWindow(control);
            // A copy, because the view's font is expected to change while the test runs.
            const QFont outputBefore = window->outputViews[0]->font();
            ModalAnswer answer([&](QWidget *modal) {
                auto *dialog = qobject_cast<CustomFontDialog *>(modal);
                if (!dialog)
                    return false;
                // Page 0 is the application font, 1 the tree and 2 the output.
                FontPage *appPage = dialog->page(0);
                // A page that follows the default has no font of its own, so the box is cleared
                // before one is chosen.
                appPage->defaultCheck->setChecked(false);
                appFont = pickFont(appPage, 14);
                // the output tab keeps the app default and shows the chosen font
                dialog->tabs()->setCurrentIndex(2);
                followedFamily = dialog->page(2)->familyEdit()->text();
                dialog->tabs()->setCurrentIndex(1);
                FontPage *treePage = dialog->page(1);
                treePage->defaultCheck->setChecked(false);
                // The application's family is avoided so that the two fonts differ. If they were
                // the same, a tree view that merely followed the application would pass unnoticed.
                if (appFont)
                    treeFont = pickFont(treePage, 18, {appFont->family()});
                clickButton(dialog, "&OK");
                return true;
            });
            control.allActions().value("ToolsFonts")->trigger();
            QCOMPARE(answer.count, 1);
            QVERIFY(appFont && treeFont);
            QCOMPARE(followedFamily, appFont->family());
            // Just the two fonts that were chosen are stored; the output font is not, because it
            // follows the application.
            QCOMPARE(readFile(optionPath("misc")), expectedFile("misc", [&](Options &o) {
                         o.changeValue("AppFont", appFont->toString());
                         o.changeValue("TreeFont", treeFont->toString());
                     }));
            QCOMPARE(QApplication::font().family(), appFont->family());
            QCOMPARE(QApplication::font().pointSize(), appFont->pointSize());
            // The system font must remain the one from the start, even though the application now
            // uses another.
            QCOMPARE(control.systemFont(), m_startFont);
            QCOMPARE(window->treeView->font().family(), treeFont->family());
            QCOMPARE(window->treeView->font().pointSize(), treeFont->pointSize());
            // views and printing without a font of their own follow the app font
            QVERIFY(window->outputViews[0]->font() != outputBefore);
            QCOMPARE(window->outputViews[0]->font().family(), appFont->family());
            // Neither the default nor the main print font was set, so both take the application's
            // family.
            const PrintData &print = control.activeControl()->printControl()->data();
            QCOMPARE(print.defaultFont.family(), appFont->family());
            QCOMPARE(print.mainFont.family(), appFont->family());
        }
        // Restores what a new process would find, so that the second control takes this as the
        // system font and has to get the chosen one from the file.
        QApplication::setFont(m_startFont);
        TreeMainControl control({});
        QCOMPARE(control.systemFont(), m_startFont);
        QCOMPARE(QApplication::font().family(), appFont->family());
        QCOMPARE(activeWindow(control)->treeView->font().family(), treeFont->family());
    }

    void themeAtStart_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expectedWindow"); // empty: the system's colour
        QTest::addColumn<QString>("expectedBase");
        QTest::newRow("dark") << "dark"
                              << "#123456"
                              << ""
                              << "#353535"
                              << "#191919";
        // The valid colour is used, and the text that names no colour leaves the system's Base in
        // place.
        QTest::newRow("custom, one colour no colour name") << "custom"
                                                           << "#123456"
                                                           << "not a colour"
                                                           << "#123456"
                                                           << "";
        // A theme name that is not known leaves the system's colours, although a valid window
        // colour is stored.
        QTest::newRow("unknown theme") << "purple"
                                       << "#123456"
                                       << ""
                                       << ""
                                       << "";
    }

    // Writes the colour options before the control exists and checks the palette the control sets
    // up from them.
    void themeAtStart()
    {
        QFETCH(QString, theme);
        QFETCH(QString, window);
        QFETCH(QString, base);
        QFETCH(QString, expectedWindow);
        QFETCH(QString, expectedBase);
        // Filled with defaults and written in full, so the file differs from a normal one in just
        // the three values set here.
        Options misc(QStringLiteral("misc"));
        setMiscOptionDefaults(misc);
        misc.changeValue("ColorTheme", theme);
        misc.changeValue("WindowColor", window);
        misc.changeValue("BaseColor", base);
        QVERIFY(misc.writeFile());
        TreeMainControl control({});
        const QPalette palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Window).name(),
                 expectedWindow.isEmpty() ? m_startPalette.color(QPalette::Window).name()
                                          : expectedWindow);
        QCOMPARE(palette.color(QPalette::Base).name(),
                 expectedBase.isEmpty() ? m_startPalette.color(QPalette::Base).name()
                                        : expectedBase);
        // The system palette is kept apart from the theme, so it is the start palette in all the
        // rows.
        QCOMPARE(control.colorSet()->systemPalette(), m_startPalette);
    }

    // Takes the dark theme through a restart, a cancelled change and the return to the system's
    // colours. Theme index 0 is the system, 1 dark and 2 custom.
    void darkThemeAfterRestart()
    {
        // Returns a new object that the caller must own, which is why the results go into
        // unique_ptrs. The handler captures index and button by value, because both parameters are
        // gone by the time a dialog opens.
        const auto chooseTheme = [](int index, const QString &button) {
            return new ModalAnswer([index, button](QWidget *modal) {
                auto *dialog = qobject_cast<ColorSettingsDialog *>(modal);
                if (!dialog)
                    return false;
                dialog->themeCombo()->setCurrentIndex(index);
                clickButton(dialog, button);
                return true;
            });
        };
        {
            TreeMainControl control({});
            std::unique_ptr<ModalAnswer> answer(chooseTheme(1, "&OK"));
            control.allActions().value("ToolsColors")->trigger();
            QCOMPARE(answer->count, 1);
            QCOMPARE(themeColors(QApplication::palette()), darkColors);
            QCOMPARE(readFile(optionPath("misc")), expectedFile("misc", [](Options &o) {
                         o.changeValue("ColorTheme", QStringLiteral("dark"));
                     }));
        }
        // Without this the second control would take the dark palette for the system's, and the
        // check that it loads the theme from the file would prove nothing.
        QApplication::setPalette(m_startPalette);
        TreeMainControl control({});
        QCOMPARE(themeColors(QApplication::palette()), darkColors);

        // cancelled: the dark theme stays
        std::unique_ptr<ModalAnswer> answer(chooseTheme(0, "&Cancel"));
        control.allActions().value("ToolsColors")->trigger();
        QCOMPARE(answer->count, 1);
        QCOMPARE(themeColors(QApplication::palette()), darkColors);
        QCOMPARE(control.colorSet()->theme(), ColorSet::Theme::Dark);
        // The colour set is checked as well as the palette, since the cancelled dialog had already
        // switched to another theme.
        QCOMPARE(control.colorSet()->roles().front().color.name(), QStringLiteral("#353535"));

        // the system theme brings back the colours of the start
        answer.reset(chooseTheme(0, "&OK"));
        // The handler is a new one with its own counter, so 1 is again the expected count.
        control.allActions().value("ToolsColors")->trigger();
        QCOMPARE(answer->count, 1);
        QCOMPARE(themeColors(QApplication::palette()), themeColors(m_startPalette));
        // The system theme is the default, so choosing it leaves a file equal to the plain
        // defaults.
        QCOMPARE(readFile(optionPath("misc")), expectedFile("misc"));
    }

    // Changing a single colour of the dark theme must turn it into a custom theme that keeps the
    // other dark colours.
    void swatchMakesCustomTheme()
    {
        TreeMainControl control({});
        QString chooserTitle;
        // Answers the colour chooser, which opens from within the handler below while the settings
        // dialog is still open. Each handler returns false for the other's dialog.
        ModalAnswer chooser([&chooserTitle](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            if (!dialog)
                return false;
            chooserTitle = dialog->windowTitle();
            dialog->setCurrentColor(QColor(QStringLiteral("#123456")));
            dialog->accept();
            return true;
        });
        QString titleBefore;
        QString titleAfter;
        int themeAfter = -1;
        QString windowSwatch;
        ModalAnswer answer([&](QWidget *modal) {
            auto *dialog = qobject_cast<ColorSettingsDialog *>(modal);
            if (!dialog)
                return false;
            // Starts from dark, so that colours carried over can be told from those of the system.
            dialog->themeCombo()->setCurrentIndex(1);
            titleBefore = dialog->colorGroup()->title();
            QTest::mouseClick(dialog->swatches().at(2), Qt::LeftButton); // Base
            // Read before OK is clicked: the switch to the custom theme happens as soon as a
            // colour has been chosen.
            themeAfter = dialog->themeCombo()->currentIndex();
            titleAfter = dialog->colorGroup()->title();
            windowSwatch = dialog->swatches().at(0)->color().name();
            clickButton(dialog, "&OK");
            return true;
        });
        control.allActions().value("ToolsColors")->trigger();
        QCOMPARE(chooser.count, 1);
        QCOMPARE(chooserTitle, QStringLiteral("Select Base color"));
        QCOMPARE(titleBefore, QStringLiteral("Theme Colors"));
        QCOMPARE(themeAfter, 2);
        QCOMPARE(titleAfter, QStringLiteral("Custom Colors"));
        // the other colours stay those of the dark theme
        QCOMPARE(windowSwatch, QStringLiteral("#353535"));

        // Index 2 is Base, the swatch that was clicked; the rest must equal the dark theme.
        QStringList expectedColors = darkColors;
        expectedColors[2] = QStringLiteral("#123456");
        QCOMPARE(themeColors(QApplication::palette()), expectedColors);
        QCOMPARE(readFile(optionPath("misc")), expectedFile("misc", [&](Options &o) {
                     o.changeValue("ColorTheme", QStringLiteral("custom"));
                     // A custom theme stores its whole set of colours, including the ones that
                     // were not touched.
                     for (int i = 0; i < colorOptions.size(); ++i)
                         o.changeValue(colorOptions[i], expectedColors[i]);
                 }));
    }

    // A file that cannot be written is told once per applying, however many
    // options changed.
    void unwritableFileReportedOnce_data()
    {
        QTest::addColumn<QString>("set");
        QTest::newRow("keyboard") << "keyboard";
        QTest::newRow("toolbar") << "toolbar";
        QTest::newRow("misc") << "misc";
    }

    void unwritableFileReportedOnce()
    {
        QFETCH(QString, set);
        TreeMainControl control({});
        const QString path = optionPath(set);
        // The removal has to succeed, so the file must already be there once the control has
        // started.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path)); // a directory in the file's place
        BoxAnswer boxes(QMessageBox::Ok);
        // One handler serves the three data rows and tells the dialogs apart by class. For
        // shortcuts and toolbars it changes two options, so a message per option would show up as
        // two.
        ModalAnswer answer([](QWidget *modal) {
            if (auto *shortcuts = qobject_cast<CustomShortcutsDialog *>(modal)) {
                typeKey(shortcuts->keyEditor("FileOpenSample"), Qt::Key_M,
                        Qt::ControlModifier | Qt::ShiftModifier);
                typeKey(shortcuts->keyEditor("FileImport"), Qt::Key_J,
                        Qt::ControlModifier | Qt::ShiftModifier);
            } else if (auto *toolbars = qobject_cast<CustomToolbarDialog *>(modal)) {
                toolbars->quantityBox()->setValue(1);
                toolbars->sizeCombo()->setCurrentIndex(1);
            } else if (auto *colors = qobject_cast<ColorSettingsDialog *>(modal)) {
                colors->themeCombo()->setCurrentIndex(1);
            } else {
                return false;
            }
            clickButton(modal, "&OK");
            return true;
        });
        // Picks the menu command whose dialog writes the set under test.
        const char *command = set == "keyboard"  ? "ToolsShortcuts"
                              : set == "toolbar" ? "ToolsToolbars"
                                                 : "ToolsColors";
        control.allActions().value(command)->trigger();
        QCOMPARE(answer.count, 1);
        // Comparing the whole list checks the number of messages along with the text.
        QCOMPARE(boxes.texts, QStringList{"Error - could not write config file to " + path});
        // the running program has the change all the same
        if (set == "toolbar")
            QCOMPARE(activeWindow(control)->toolbars.size(), std::size_t(1));
    }
};

QTEST_MAIN(TestCustomDialogs)
#include "tst_customdialogs.moc"

/*
 * Exercises editing of the tree from the outside: keys, clicks, menu actions, drops, selection
 * history, search, undo and saving. Each test builds a small document from text, opens it through
 * a main control and acts on the window, the view or the model, then compares the model's rows
 * with the node structure, the undo list or the file. Renames pass through an editor that commits
 * later, so tests poll for the title or force the commit by running a command. Key tests that need
 * a focused window wait until it is active before typing.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QtTest>

#include "app/globalref.h"
#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "modalanswer.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "settings/commandset.h"
#include "testutil.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// Reads the titles through the model's data, as the view does, and not from the nodes. The default
// parent is the invalid index, which stands for the top level.
QStringList childTitles(QAbstractItemModel *model, const QModelIndex &parent = QModelIndex())
{
    QStringList titles;
    for (int i = 0; i < model->rowCount(parent); ++i)
        titles.append(model->index(i, 0, parent).data().toString());
    return titles;
}

// Finds an action by its object name among the direct entries of the menu bar's menus; entries
// inside nested submenus are not searched. Returns null when nothing matches, so a misspelt key
// shows up as a null pointer at the caller.
QAction *menuAction(TreeWindow *window, const QString &key)
{
    for (QAction *top : window->menuBar()->actions()) {
        if (!top->menu())
            continue;
        for (QAction *entry : top->menu()->actions()) {
            if (entry->objectName() == key)
                return entry;
        }
    }
    return nullptr;
}

} // namespace

class TestTreeEditing : public QObject
{
    Q_OBJECT

private:
    ProgramEnv m_env;

    // Only control is owned here; the other pointers are reached through it and must not be used
    // after it is gone.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        TreeWindow *window = nullptr;
        TreeView *view = nullptr;
        QAbstractItemModel *model = nullptr;
    };

    // Writes the file first, since the control is given its path on construction. Activation is
    // only requested here and takes effect later, so a test that depends on it calls
    // qWaitForWindowActive itself.
    Opened open(const QString &name, const QByteArray &text)
    {
        const QString path = m_env.root.filePath(name);
        writeFile(path, text);
        Opened opened;
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        opened.window = opened.doc->activeWindow();
        opened.view = opened.window->treeView;
        opened.model = opened.view->model();
        opened.window->activateWindow();
        opened.view->setFocus();
        return opened;
    }

private slots:
    void initTestCase() { m_env.useInThisProcess(); }

    void keyboardBuildsAndMoves()
    {
        Opened t = open(QStringLiteral("keys.qrrx"), makeDocument({"a:Alpha"}, {"a"}));
        QVERIFY(QTest::qWaitForWindowActive(t.window));
        // add a child: the new node opens for renaming
        t.doc->allActions.value(QStringLiteral("NodeAddChild"))->trigger();
        const QModelIndex alpha = t.model->index(0, 0);
        QCOMPARE(childTitles(t.model, alpha), QStringList{"New"});
        // The rename editor is a line edit created as a descendant of the view, which is how these
        // tests get hold of it.
        auto *editor = t.view->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Beta"));
        QTest::keyClick(editor, Qt::Key_Return);
        // the delegate commits on the next pass of the event loop
        QTRY_COMPARE(childTitles(t.model, alpha), QStringList{"Beta"});
        QVERIFY(t.doc->isModified());

        // a sibling after it, named by typing, then moved up with its shortcut
        t.doc->allActions.value(QStringLiteral("NodeInsertAfter"))->trigger();
        // Looks the editor up again, since the earlier pointer belongs to a rename that has
        // already finished.
        editor = t.view->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Gamma"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(childTitles(t.model, alpha), QStringList({"Beta", "Gamma"}));
        // Gamma is current after its rename, so Ctrl+Shift+Up swaps it with Beta above it.
        QTest::keyClick(t.view, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(childTitles(t.model, alpha), QStringList({"Gamma", "Beta"}));
        // indent Beta under Gamma, keeping it selected
        t.view->treeSelection()->selectSpots(
            {t.doc->structure()
                 ->nodeDict.value(t.doc->structure()->childList[0]->childList[1]->uId)
                 ->spotRefs[0]});
        QTest::keyClick(t.view, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        // The index is taken after the move, when Gamma is Alpha's only child at row 0.
        const QModelIndex gamma = t.model->index(0, 0, alpha);
        QCOMPARE(childTitles(t.model, gamma), QStringList{"Beta"});
        QCOMPARE(t.view->treeSelection()->currentNode()->title(), QStringLiteral("Beta"));
        // Gamma had no children before, so it has to be expanded for the indented node to stay in
        // sight.
        QVERIFY(t.view->isExpanded(gamma));

        // undo and redo from the menu
        QAction *undo = menuAction(t.window, QStringLiteral("EditUndo"));
        QVERIFY(undo && undo->isEnabled());
        undo->trigger();
        // One undo takes back the indent alone; the earlier move up stays, so Gamma is still
        // first.
        QCOMPARE(childTitles(t.model, alpha), QStringList({"Gamma", "Beta"}));
        QCOMPARE(t.view->treeSelection()->currentNode()->title(), QStringLiteral("Beta"));
        menuAction(t.window, QStringLiteral("EditRedo"))->trigger();
        QCOMPARE(childTitles(t.model, t.model->index(0, 0, alpha)), QStringList{"Beta"});
    }

    void ctrlLetterWhileRenamingRunsTheCommand()
    {
        Opened t = open(QStringLiteral("ctrl.qrrx"), makeDocument({"a:Alpha"}, {"a"}));
        // Saving is enabled only while there are changes, as undoAcrossASave checks, so the
        // untouched document is marked as modified first.
        t.doc->setModified(true);
        t.view->edit(t.model->index(0, 0));
        auto *editor = t.view->findChild<QLineEdit *>();
        QVERIFY(editor);
        // Counts how often the action fires. Exactly one shows that the key pressed in the editor
        // reached the command, and that it did not run twice.
        QSignalSpy saved(t.doc->allActions.value(QStringLiteral("FileSave")), &QAction::triggered);
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved.count(), 1);
        QVERIFY(!t.doc->isModified());
    }

    void clickRenamesOnlyTheSelectedCurrentNode()
    {
        Opened t
            = open(QStringLiteral("click.qrrx"), makeDocument({"a:Alpha", "b:Beta"}, {"a", "b"}));
        QVERIFY(QTest::qWaitForWindowActive(t.window));
        const QModelIndex beta = t.model->index(1, 0);
        const QPoint betaPoint = t.view->visualRect(beta).center();
        // the first click selects, the second on the same node renames
        QTest::mouseClick(t.view->viewport(), Qt::LeftButton, Qt::NoModifier, betaPoint);
        QCOMPARE(t.view->currentIndex(), beta);
        // An editor may exist without being shown, so either no editor or a hidden one counts as
        // not renaming.
        QVERIFY(!t.view->findChild<QLineEdit *>()
                || !t.view->findChild<QLineEdit *>()->isVisible());
        QTest::mouseClick(t.view->viewport(), Qt::LeftButton, Qt::NoModifier, betaPoint);
        auto *editor = t.view->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        editor->setText(QStringLiteral("Renamed"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(beta.data().toString(), QStringLiteral("Renamed"));
        // an unchanged rename leaves no undo step
        const int steps = t.doc->structure()->undoList->size();
        t.model->setData(beta, QStringLiteral("Renamed"));
        QCOMPARE(t.doc->structure()->undoList->size(), steps);
    }

    void dragMovesAndCopiesBranches()
    {
        // Each entry reads id, title and child ids, so "a:A:x" is node a titled A with the child
        // x.
        Opened t = open(QStringLiteral("drag.qrrx"),
                        makeDocument({"a:A:x", "x:X", "b:B", "c:C"}, {"a", "b", "c"}));
        auto *model = static_cast<TreeModel *>(t.model);
        // first of three to the gap between the second and the third
        const QModelIndex a = model->index(0, 0);
        std::unique_ptr<QMimeData> mime(model->mimeData({a}));
        // Row 2 is counted before the dragged node is taken out. A leaves row 0, B and C move up,
        // and A lands at row 1: B, A, C.
        QVERIFY(model->dropMimeData(mime.get(), Qt::MoveAction, 2, 0, QModelIndex()));
        // The drop is called directly instead of by a mouse drag, so the test emits the signal
        // itself before it reads the rows.
        emit model->treeModified(true, true);
        QCOMPARE(childTitles(model), QStringList({"B", "A", "C"}));
        QCOMPARE(childTitles(model, model->index(1, 0)), QStringList{"X"});
        QCOMPARE(t.doc->structure()->nodeDict.value(QStringLiteral("a"))->title(),
                 QStringLiteral("A"));
        // onto its own child is refused, onto its own parent as a move too
        mime.reset(model->mimeData({model->index(1, 0)}));
        // Row -1 means a drop onto the parent item itself and not into a gap. The target X lies
        // inside the dragged branch A, and accepting it would make A its own descendant.
        QVERIFY(!model->dropMimeData(mime.get(), Qt::MoveAction, -1, 0,
                                     model->index(0, 0, model->index(1, 0))));
        mime.reset(model->mimeData({model->index(0, 0, model->index(1, 0))}));
        QVERIFY(!model->dropMimeData(mime.get(), Qt::MoveAction, -1, 0, model->index(1, 0)));
        // a copy gets new ids and leaves the dragged node where it was
        mime.reset(model->mimeData({model->index(0, 0)}));
        // Copies B from row 0 onto C at row 2. The top level keeps its three rows, and C gains a
        // child with the same title.
        QVERIFY(model->dropMimeData(mime.get(), Qt::CopyAction, -1, 0, model->index(2, 0)));
        emit model->treeModified(true, true);
        QCOMPARE(childTitles(model), QStringList({"B", "A", "C"}));
        QCOMPARE(childTitles(model, model->index(2, 0)), QStringList{"B"});
        // Sharing the id b would make the copy a clone of the dragged node; a new id makes it a
        // node of its own.
        QVERIFY(t.doc->structure()->childList[2]->childList[0]->uId != QStringLiteral("b"));
        // and the drop is one undo step
        t.doc->editUndo();
        QCOMPARE(childTitles(model, model->index(2, 0)), QStringList());
    }

    // Moves one appearance of a node that has two parents. The drag must detach x from A only and
    // leave the appearance under B.
    void movingACloneKeepsItACLone()
    {
        Opened t = open(QStringLiteral("clone.qrrx"),
                        makeDocument({"a:A:x", "b:B:x", "x:X", "c:C"}, {"a", "b", "c"}));
        auto *model = static_cast<TreeModel *>(t.model);
        const QModelIndex xUnderA = model->index(0, 0, model->index(0, 0));
        std::unique_ptr<QMimeData> mime(model->mimeData({xUnderA}));
        QVERIFY(model->dropMimeData(mime.get(), Qt::MoveAction, -1, 0, model->index(2, 0)));
        TreeNode *x = t.doc->structure()->nodeDict.value(QStringLiteral("x"));
        // Still two spots, now under B and C. One would mean the clone was lost, three that the
        // move had worked as a copy.
        QCOMPARE(x->spotRefs.size(), 2);
        QCOMPARE(t.doc->structure()->nodeDict.value(QStringLiteral("c"))->childList.front(), x);
        QVERIFY(t.doc->structure()->nodeDict.value(QStringLiteral("a"))->childList.empty());
    }

    // Passes spots in mixed order, with a duplicate and from two levels, to check how a selection
    // is grouped, sorted and given its current node.
    void selectingRunsOfSiblings()
    {
        QStringList nodes{"g:G:p,q", "q:Q"};
        QStringList names;
        for (int i = 0; i < 40; ++i) {
            names.append(QStringLiteral("c%1").arg(i));
            nodes.append(names.last() + QLatin1Char(':') + names.last());
        }
        nodes.append("p:P:" + names.join(QLatin1Char(',')));
        Opened t = open(QStringLiteral("runs.qrrx"), makeDocument(nodes, {"g"}));
        TreeStructure *structure = t.doc->structure();
        auto spot = [structure](const char *id) {
            return structure->nodeDict.value(QLatin1String(id))->spotRefs[0];
        };
        // Ten entries but nine different nodes, since c2 is there twice. c8 comes first so that
        // the current node differs from the first one in tree order.
        const std::vector<TreeSpot *> chosen{spot("c8"), spot("c0"), spot("c1"), spot("c2"),
                                             spot("c3"), spot("c4"), spot("c6"), spot("c9"),
                                             spot("q"),  spot("c2")};
        TreeSelection *selection = t.view->treeSelection();
        selection->selectSpots(chosen);
        // runs of neighbours become one range each
        QCOMPARE(selection->selection().size(), 4);
        QStringList selected;
        for (TreeSpot *s : selection->selectedSpots())
            selected.append(s->nodeRef->uId);
        // The selected spots come back in tree order without the duplicate, whatever order they
        // were passed in.
        QCOMPARE(selected, QStringList({"c0", "c1", "c2", "c3", "c4", "c6", "c8", "c9", "q"}));
        // The first spot passed becomes the current one, even though c0 stands higher in the tree.
        QCOMPARE(selection->currentNode()->uId, QStringLiteral("c8"));
    }

    void selectionHistory()
    {
        Opened t = open(QStringLiteral("history.qrrx"),
                        makeDocument({"a:A", "b:B", "c:C", "d:D"}, {"a", "b", "c", "d"}));
        TreeSelection *selection = t.view->treeSelection();
        auto spot = [&t](int row) { return TreeModel::spotOf(t.model->index(row, 0)); };
        // B is selected twice in a row but enters the history once, so going back from C gives B
        // and then A, not B again.
        selection->selectSpots({spot(0)});
        selection->selectSpots({spot(1)});
        selection->selectSpots({spot(1)});
        selection->selectSpots({spot(2)});
        selection->restorePrevSelect();
        QCOMPARE(selection->currentNode()->title(), QStringLiteral("B"));
        selection->restorePrevSelect();
        QCOMPARE(selection->currentNode()->title(), QStringLiteral("A"));
        QVERIFY(t.window->winActions.value(QStringLiteral("ViewNextSelect"))->isEnabled());
        selection->restoreNextSelect();
        QCOMPARE(selection->currentNode()->title(), QStringLiteral("B"));
        // A new selection made in the middle of the history drops what lay ahead, so C can no
        // longer be reached by going forward.
        selection->selectSpots({spot(3)});
        QVERIFY(!selection->canGoForward());
    }

    void incrementalSearch()
    {
        Opened t = open(QStringLiteral("search.qrrx"),
                        makeDocument({"a:Start", "b:xaby", "c:cab"}, {"a", "b", "c"}));
        QVERIFY(QTest::qWaitForWindowActive(t.window));
        t.window->winActions.value(QStringLiteral("IncremSearchStart"))->trigger();
        // The search ignores case and looks inside the titles: "Ab" passes over Start and finds
        // xaby, and the next match is cab.
        QTest::keyClicks(t.view, QStringLiteral("Ab"));
        QCOMPARE(t.view->treeSelection()->currentNode()->title(), QStringLiteral("xaby"));
        QCOMPARE(t.window->statusBar()->currentMessage(), QStringLiteral("Search for: Ab"));
        t.window->winActions.value(QStringLiteral("IncremSearchNext"))->trigger();
        QCOMPARE(t.view->treeSelection()->currentNode()->title(), QStringLiteral("cab"));
        // The letter is added to the text already typed. "Abz" is in none of the titles, so the
        // message changes while the search mode stays on until Escape.
        QTest::keyClick(t.view, Qt::Key_Z);
        QCOMPARE(t.window->statusBar()->currentMessage(),
                 QStringLiteral("Search for: Abz  (not found)"));
        QTest::keyClick(t.view, Qt::Key_Escape);
        QVERIFY(!t.view->incremSearchMode());
    }

    // Walks the undo list to both sides of a save. The document counts as unmodified exactly where
    // its content equals the file, whether that point is reached by undo or by redo.
    void undoAcrossASave()
    {
        Opened t = open(QStringLiteral("undo save.qrrx"), makeDocument({"a:Alpha"}, {"a"}));
        QAction *save = t.doc->allActions.value(QStringLiteral("FileSave"));
        QAction *undo = menuAction(t.window, QStringLiteral("EditUndo"));
        QAction *redo = menuAction(t.window, QStringLiteral("EditRedo"));
        // Modified and saved each require the flag, the save action and the asterisk in the window
        // title to agree. A mixed state satisfies neither, so one that lags behind fails the test.
        const auto modified = [&] {
            const bool caption = t.window->windowTitle().contains(QLatin1Char('*'));
            return t.doc->isModified() && save->isEnabled() && caption;
        };
        const auto saved = [&] {
            return !t.doc->isModified() && !save->isEnabled()
                   && !t.window->windowTitle().contains(QLatin1Char('*'));
        };
        t.doc->allActions.value(QStringLiteral("NodeAddChild"))->trigger();
        // Adding a child leaves its rename editor open. Ending the edit here keeps it from adding
        // anything after the save.
        t.view->endEditing();
        save->trigger();
        QVERIFY(saved());
        // the child made before the save leaves what the file holds
        undo->trigger();
        QVERIFY(modified());
        redo->trigger();
        QVERIFY(saved());

        // a change after the save: undoing it is back at the file
        t.model->setData(t.model->index(0, 0), QStringLiteral("Beta"));
        QVERIFY(modified());
        undo->trigger();
        QVERIFY(saved());
        redo->trigger();
        QVERIFY(modified());
        // two undos: past the save
        undo->trigger();
        // The first undo takes back the Beta rename and is at the file again; the second removes
        // the child that the file holds, so the document differs once more and Alpha has no
        // children.
        undo->trigger();
        QVERIFY(modified());
        QCOMPARE(t.model->rowCount(t.model->index(0, 0)), 0);
        redo->trigger();
        QVERIFY(saved());

        // and closing asks
        BoxAnswer boxes(QMessageBox::Cancel);
        undo->trigger();
        t.window->close();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(t.window->isVisible());
    }

    void commandsStoreAnOpenRename_data()
    {
        // The column holds an action name, and Qt Test runs the test function once for each row.
        QTest::addColumn<QString>("command");
        QTest::newRow("save by key") << "FileSave";
        QTest::newRow("structure command") << "NodeAddChild";
        QTest::newRow("quit") << "FileQuit";
    }

    // Starts a rename, leaves it uncommitted and then runs a command. The typed title must be
    // stored first, or the command would work with the old one.
    void commandsStoreAnOpenRename()
    {
        QFETCH(QString, command);
        Opened t = open(QStringLiteral("rename-%1.qrrx").arg(command),
                        makeDocument({"a:Alpha", "b:Beta"}, {"a", "b"}));
        QVERIFY(QTest::qWaitForWindowActive(t.window));
        // Taken now because the quit case reads the file after the command has run, when the
        // document may be gone.
        const QString path = t.doc->filePath();
        t.view->edit(t.model->index(0, 0));
        auto *editor = t.view->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Typed"));
        if (command == QLatin1String("FileSave")) {
            QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(!t.doc->isModified());
            // The file's text is also the failure message, so a failed run shows what was written.
            QVERIFY2(readFile(path).contains("\"Typed\""), readFile(path).constData());
        } else if (command == QLatin1String("NodeAddChild")) {
            // The menu action is triggered without a key press in the editor, so the command
            // itself has to bring about the commit.
            menuAction(t.window, command)->trigger();
            QCOMPARE(childTitles(t.model, t.model->index(0, 0)), QStringList{"New"});
        } else {
            BoxAnswer boxes(QMessageBox::Save);
            t.control->allActions().value(command)->trigger();
            // The open rename is the only change in this document, so the question can appear only
            // if the typed text was stored before quitting.
            QCOMPARE(boxes.texts, QStringList{"Save changes to " + path + "?"});
            QVERIFY(readFile(path).contains("\"Typed\""));
            // The document has been closed by now, so the undo checks below do not apply.
            return;
        }
        QCOMPARE(t.doc->structure()->childList.front()->title(), QStringLiteral("Typed"));
        // the rename is one undo step of its own
        t.doc->editUndo();
        // Adding the child was a second step on top of the rename, so this case takes two undos to
        // get back to Alpha.
        if (command == QLatin1String("NodeAddChild"))
            t.doc->editUndo();
        QCOMPARE(t.doc->structure()->childList.front()->title(), QStringLiteral("Alpha"));
    }

    void undoingADeleteSelectsAgain_data()
    {
        QTest::addColumn<QList<int>>("rows");
        // Row 1 is a single node without children; rows 0 and 2 are two nodes that are not
        // neighbours, the first with a child.
        QTest::newRow("one") << QList<int>{1};
        QTest::newRow("several") << QList<int>{0, 2};
    }

    void undoingADeleteSelectsAgain()
    {
        QFETCH(QList<int>, rows);
        Opened t = open(QStringLiteral("delete.qrrx"),
                        makeDocument({"a:A:x", "x:X", "b:B", "c:C"}, {"a", "b", "c"}));
        std::vector<TreeSpot *> spots;
        QStringList titles;
        for (int row : rows) {
            // Titles are noted before the delete and compared afterwards, because the spots
            // collected here need not be the ones that undo brings back.
            spots.push_back(TreeModel::spotOf(t.model->index(row, 0)));
            titles.append(spots.back()->nodeRef->title());
        }
        t.view->treeSelection()->selectSpots(spots);
        menuAction(t.window, QStringLiteral("NodeDelete"))->trigger();
        QCOMPARE(t.model->rowCount(), 3 - rows.size());
        menuAction(t.window, QStringLiteral("EditUndo"))->trigger();
        QCOMPARE(t.model->rowCount(), 3);
        QStringList selected;
        for (TreeSpot *spot : t.view->treeSelection()->selectedSpots())
            selected.append(spot->nodeRef->title());
        // The rows are listed in ascending order, so the titles match the tree order in which the
        // selected spots are returned.
        QCOMPARE(selected, titles);
        // The actions have to follow the restored selection. Delete and insert are expected in
        // both cases, rename only for a single node: with two rows both sides of the "or" are
        // false for NodeRename.
        for (const char *key : {"NodeDelete", "NodeRename", "NodeInsertAfter"})
            QCOMPARE(t.doc->allActions.value(QLatin1String(key))->isEnabled(),
                     qstrcmp(key, "NodeRename") != 0 || rows.size() == 1);
    }

    void ctrlTOpensTheTypeMenu()
    {
        Opened t = open(QStringLiteral("types.qrrx"), makeDocument({"a:A", "b:B"}, {"a", "b"}));
        QVERIFY(QTest::qWaitForWindowActive(t.window));
        // Uses the second row, so a menu placed at the first row or at the top of the view would
        // fail the position check.
        t.view->treeSelection()->selectSpots({TreeModel::spotOf(t.model->index(1, 0))});
        QMenu *menu = commandset::ownerSubmenu(t.doc->allActions.value("DataNodeType"));
        QVERIFY(menu && !menu->isVisible());
        QTest::keyClick(t.view, Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(menu->isVisible());
        // below the current node, listing the types with the node's own checked
        const QRect row = t.view->visualRect(t.model->index(1, 0));
        // Both values are screen coordinates: the top of the menu has to meet the bottom of the
        // node's row. Only the height is compared, not the horizontal position.
        QCOMPARE(menu->pos().y(), t.view->viewport()->mapToGlobal(row.bottomLeft()).y());
        QStringList checked;
        for (QAction *action : menu->actions()) {
            if (action->isChecked())
                checked.append(action->text());
        }
        // The ampersand marks the mnemonic letter in the menu text and is not part of the type's
        // name.
        QCOMPARE(checked, QStringList{"&DEFAULT"});
        menu->close();
    }

    void regenerateReferencesRefreshesStaleValues()
    {
        // stored values that do not fit the equation and the condition, as
        // another program could leave them
        const QByteArray fields
            = "\"fields\": [{\"fieldname\": \"Name\", \"fieldtype\": \"Text\"}, "
              "{\"fieldname\": \"Qty\", \"fieldtype\": \"Number\"}, {\"fieldname\": "
              "\"Double\", \"fieldtype\": \"Math\", \"eqn\": \"{*Qty*} * 2\"}]";
        // Qty is 50, so the equation gives 100 where 7 is stored. The condition of BIG, above 10,
        // holds as well, though the node is stored as ITEM. BIG's title line adds an exclamation
        // mark, which makes the change of type visible in the tree.
        const QByteArray text
            = "{\"formats\": [{\"formatname\": \"ITEM\", " + fields
              + ", \"titleline\": \"{*Name*}\", \"outputlines\": [\"{*Name*}\"]}, "
                "{\"formatname\": \"BIG\", "
              + fields
              + ", \"titleline\": \"{*Name*}!\", \"outputlines\": [\"{*Name*}\"], "
                "\"generic\": \"ITEM\", \"condition\": \"Qty > \\\"10\\\"\"}], "
                "\"nodes\": [{\"uid\": \"a\", \"format\": \"ITEM\", \"data\": {\"Name\": "
                "\"A\", \"Qty\": \"50\", \"Double\": \"7\"}, \"children\": []}], "
                "\"properties\": {\"topnodes\": [\"a\"]}}";
        Opened t = open(QStringLiteral("stale.qrrx"), text);
        TreeNode *node = t.doc->structure()->childList.front();
        // Opening the file leaves the stored 7 alone, so the 100 seen later comes from the
        // command.
        QCOMPARE(node->data.value(QStringLiteral("Double")), QStringLiteral("7"));
        QAction *regen = menuAction(t.window, QStringLiteral("DataRegenRefs"));
        QVERIFY(regen && regen->isEnabled());
        regen->trigger();
        QCOMPARE(node->data.value(QStringLiteral("Double")), QStringLiteral("100"));
        QCOMPARE(node->formatRef->name, QStringLiteral("BIG"));
        QCOMPARE(t.model->index(0, 0).data().toString(), QStringLiteral("A!"));
        // Recomputing the value and the type does not count as a change to the document.
        QVERIFY(!t.doc->isModified());
    }

    // The mnemonic is the first character of a name that no earlier name has taken. Bill takes B,
    // so Book falls back to o; in the second list a and b are both used, which leaves the 2 of
    // "ab2". The function is static, so no window is needed.
    void typeMenuMnemonics()
    {
        QCOMPARE(TreeLocalControl::typeMenuTexts({"Bill", "Book", "Chapter"}),
                 QStringList({"&Bill", "B&ook", "&Chapter"}));
        QCOMPARE(TreeLocalControl::typeMenuTexts({"ab", "ba", "ab2"}),
                 QStringList({"&ab", "&ba", "ab&2"}));
    }
};

// Supplies main() with an application object for the widgets. The moc file is included because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestTreeEditing)
#include "tst_treeediting.moc"

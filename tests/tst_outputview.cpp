/*
 * Opens small documents in a real main window and checks what the two output views show as
 * selection, options and pane sizes change. The document text is built as JSON, written to disk
 * and opened through a main control; a test then selects nodes by id and reads the views' text,
 * block margins, extra selections or menu entries. Layout and filling go on in the event loop, so
 * checks that depend on them wait with the QTRY macros or for the window to be exposed.
 */
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include "app/treelocalcontrol.h"
#include "app/treemaincontrol.h"
#include "formats/outputgroup.h"
#include "modalanswer.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "views/outputview.h"
#include "views/treemodel.h"
#include "views/treeselection.h"
#include "views/treeview.h"
#include "views/treewindow.h"

namespace {

// One type whose output shows a name and a note; the note may hold markup.
// Nodes are written "id|Name|Note|child1,child2".
QByteArray document(const QStringList &nodes, const QStringList &topNodes)
{
    // With spacebetween off, node outputs follow one another without blank lines.
    // blocksShowTheSameText() cuts this setting out by its exact spelling.
    QByteArray text = "{\"formats\": [{\"formatname\": \"ITEM\", \"fields\": [{\"fieldname\": "
                      "\"Name\", \"fieldtype\": \"Text\"}, {\"fieldname\": \"Note\", "
                      "\"fieldtype\": \"HtmlText\"}], \"titleline\": \"{*Name*}\", "
                      "\"outputlines\": [\"{*Name*}\", \"{*Note*}\"], \"spacebetween\": false}], "
                      "\"nodes\": [";
    QStringList records;
    for (const QString &entry : nodes) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        QStringList children;
        // A node without children has an empty last part, which would otherwise split into one
        // empty id.
        for (const QString &child : parts.value(3).split(QLatin1Char(','), Qt::SkipEmptyParts))
            children.append(QLatin1Char('"') + child + QLatin1Char('"'));
        QString note = parts.value(2);
        // An attribute such as href="#c2" carries quotes that would end the JSON string too soon.
        // Backslashes pass through unescaped.
        note.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        records.append(QStringLiteral("{\"uid\": \"%1\", \"format\": \"ITEM\", \"data\": "
                                      "{\"Name\": \"%2\", \"Note\": \"%3\"}, \"children\": [%4]}")
                           .arg(parts[0], parts[1], note, children.join(QLatin1Char(','))));
    }
    // Two ids come out as "p", "q". Pass at least one, because an empty list would give a single
    // empty id.
    text += records.join(QLatin1Char(',')).toUtf8() + "], \"properties\": {\"topnodes\": [\""
            + topNodes.join(QStringLiteral("\", \"")).toUtf8() + "\"]}}";
    return text;
}

// p(c1(g1(gg1)), c2), q with a link to c2, r with a link to a node that is gone
const QStringList family = {"p|Parent||c1,c2",
                            "c1|Child one||g1",
                            "g1|Grandchild||gg1",
                            "gg1|Great||",
                            "c2|Child two|target text|",
                            "q|Linker|see <a href=\"#c2\">the second</a>|",
                            "r|Broken|see <a href=\"#gone\">nothing</a>|"};

} // namespace

class TestOutputView : public QObject
{
    Q_OBJECT

private:
    ProgramEnv m_env;

    // Owns the control and holds plain pointers to objects reached through it, so the value must
    // stay alive while they are used.
    struct Opened
    {
        std::unique_ptr<TreeMainControl> control;
        TreeLocalControl *doc = nullptr;
        TreeWindow *window = nullptr;
        OutputView *upper = nullptr;
        OutputView *lower = nullptr;
        TreeSelection *selection = nullptr;

        // Selects the first spot of each node. The lookup result is used unchecked, so the ids
        // must exist in the document.
        void select(const QStringList &ids) const
        {
            std::vector<TreeSpot *> spots;
            for (const QString &id : ids)
                spots.push_back(doc->structure()->nodeDict.value(id)->spotByNumber(0));
            selection->selectSpots(spots);
        }
        QString currentId() const { return selection->currentNode()->uId; }
        // every node's output ends with a line break
        static QString text(const OutputView *view) { return view->toPlainText().trimmed(); }
    };

    Opened open(const QString &name, const QByteArray &text)
    {
        const QString path = m_env.root.filePath(name);
        writeFile(path, text);
        Opened opened;
        opened.control = std::make_unique<TreeMainControl>(QStringList{path});
        opened.doc = opened.control->activeControl();
        opened.window = opened.doc->activeWindow();
        opened.window->resize(900, 700);
        // A widget on a tab page that is not in front reports isVisible() as false, so the page
        // with the output views has to be current.
        opened.window->rightTabs->setCurrentIndex(0);
        // The first view shows the selected nodes themselves; the second shows the children of a
        // single selected node, or the top nodes when nothing is selected.
        opened.upper = opened.window->outputViews[0];
        opened.lower = opened.window->outputViews[1];
        opened.selection = opened.window->treeView->treeSelection();
        return opened;
    }

private slots:
    void initTestCase() { m_env.useInThisProcess(); }

    void whatEachViewShows()
    {
        Opened t = open(QStringLiteral("shows.qrrx"), document(family, {"p", "q", "r"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"p"});
        QCOMPARE(t.text(t.upper), QStringLiteral("Parent"));
        QVERIFY(t.lower->isVisible());
        QCOMPARE(t.text(t.lower), QStringLiteral("Child one\nChild two\ntarget text"));

        // two selected: both outputs above, nothing below
        t.select({"c1", "c2"});
        QCOMPARE(t.text(t.upper), QStringLiteral("Child one\nChild two\ntarget text"));
        // isHidden() tells whether the view itself was hidden, whereas isVisible() would also be
        // false because of a parent.
        QVERIFY(t.lower->isHidden());

        // a node without children hides the lower view
        t.select({"gg1"});
        QVERIFY(t.upper->isVisible());
        QVERIFY(t.lower->isHidden());

        // nothing selected: no upper view, the top nodes below
        t.selection->selectSpots({});
        QVERIFY(t.upper->isHidden());
        QVERIFY(t.lower->isVisible());
        QVERIFY(t.text(t.lower).startsWith(QStringLiteral("Parent\nLinker")));
    }

    // The view shows each node as a block of its own; that must look exactly
    // like the plain joined lines, blank and empty nodes included.
    void blocksShowTheSameText()
    {
        // e, f and g have neither name nor note: one empty node between filled ones, then two in a
        // row.
        QByteArray text = document({"a|A|first note|", "e|||", "b|B||", "f|||", "g|||", "c|C|x|"},
                                   {"a", "e", "b", "f", "g", "c"});
        // Leaves the format to its default, which the blank lines expected below depend on. The
        // search text must match document() to the letter, or nothing is replaced.
        text.replace(", \"spacebetween\": false", "");
        Opened t = open(QStringLiteral("blocks.qrrx"), text);
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        const QStringList all{"a", "e", "b", "f", "g", "c"};
        t.select(all);
        std::vector<TreeSpot *> spots;
        for (const QString &id : all)
            spots.push_back(t.doc->structure()->nodeDict.value(id)->spotByNumber(0));
        OutputGroup group(spots);
        group.addBlanksBetween();
        group.addSiblingPrefixes();
        QTextDocument flat;
        flat.setHtml(group.html());
        // Both sides are trimmed, so blank lines at the very start or end are not compared. The
        // next check pins the two empty lines between "note" and "B".
        QCOMPARE(t.text(t.upper), flat.toPlainText().trimmed());
        QVERIFY(t.text(t.upper).contains(QStringLiteral("note\n\n\nB")));
    }

    void descendantsAreIndented()
    {
        Opened t = open(QStringLiteral("descend.qrrx"), document(family, {"p", "q", "r"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"p"});
        t.window->winActions.value(QStringLiteral("ViewShowDescend"))->trigger();
        QVERIFY(t.lower->showDescendants);
        std::map<QString, qreal> margins;
        for (QTextBlock block = t.lower->document()->begin(); block.isValid();
             block = block.next()) {
            // The indent may sit on the block or on a frame around it, so both are summed, up to
            // but not including the root frame.
            qreal margin = block.blockFormat().leftMargin();
            for (QTextFrame *frame = block.document()->frameAt(block.position());
                 frame && frame != block.document()->rootFrame(); frame = frame->parentFrame())
                margin += frame->frameFormat().leftMargin();
            // a node's lines share one block, joined by line separators
            margins[block.text().section(QChar(0x2028), 0, 0)] = margin;
        }
        QVERIFY(!margins.count(QStringLiteral("Parent")));
        QCOMPARE(margins.at(QStringLiteral("Child one")), 0.0);
        // A level adds 20: c1 stands at 0, g1 at 20, gg1 at 40, and c2 is back at 0. at() throws
        // if a name is missing from the view.
        QCOMPARE(margins.at(QStringLiteral("Grandchild")), 20.0);
        QCOMPARE(margins.at(QStringLiteral("Great")), 40.0);
        QCOMPARE(margins.at(QStringLiteral("Child two")), 0.0);
    }

    // A long branch comes a piece at a time; the pieces join seamlessly.
    void longBranchFillsInPieces()
    {
        // A little over twice the chunk size, so the branch cannot arrive at once. The total must
        // not leave a remainder of 1 when divided by 3, or the last node would name a child that
        // is not in the list.
        const int count = int(OutputView::descendantChunk) * 2 + 10;
        QStringList nodes{"top|Top||"};
        QStringList children;
        for (int i = 0; i < count; ++i) {
            // every third node one level deeper than its predecessor
            const QString id = QStringLiteral("n%1").arg(i);
            // n0 is a child of top with n1 below it, n2 is a child of top again, and n3 starts the
            // pattern anew. Read depth first, the nodes come in number order, which the expected
            // list relies on.
            if (i % 3 == 0) {
                children.append(id);
                nodes.append(id + QStringLiteral("|Node %1||n%2").arg(i).arg(i + 1));
            } else if (i % 3 == 1) {
                nodes.append(id + QStringLiteral("|Node %1||").arg(i));
            } else {
                children.append(id);
                nodes.append(id + QStringLiteral("|Node %1||").arg(i));
            }
        }
        nodes[0] = "top|Top||" + children.join(',');
        Opened t = open(QStringLiteral("long.qrrx"), document(nodes, {"top"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.window->winActions.value(QStringLiteral("ViewShowDescend"))->trigger();
        t.select({"top"});
        // The rest of the branch arrives from the event loop, so nothing that processes events may
        // stand between the selection and this check.
        QVERIFY(t.lower->isFilling());
        QTRY_VERIFY(!t.lower->isFilling());
        QStringList expected;
        for (int i = 0; i < count; ++i)
            expected.append(QStringLiteral("Node %1").arg(i));
        QCOMPARE(t.text(t.lower).split('\n'), expected);
        // every block keeps its own margin, at the joints too
        int checked = 0;
        for (QTextBlock block = t.lower->document()->begin(); block.isValid();
             block = block.next()) {
            // "Node 12" gives 12. A remainder of 1 by 3 marks a grandchild, so node 4 expects a
            // margin of 20 and node 5 expects 0.
            const int number = block.text().section(' ', 1).toInt();
            QCOMPARE(block.blockFormat().leftMargin(), number % 3 == 1 ? 20.0 : 0.0);
            ++checked;
        }
        // Fewer blocks than nodes would mean nodes merged at a joint, more would mean stray
        // blocks.
        QCOMPARE(checked, count);
        // a new selection drops what is still to come
        t.select({"n0"});
        t.select({"top"});
        QVERIFY(t.lower->isFilling());
        t.select({"n0"});
        QVERIFY(!t.lower->isFilling());
        QCOMPARE(t.text(t.lower), QStringLiteral("Node 1"));
    }

    void internalLinks()
    {
        Opened t = open(QStringLiteral("links.qrrx"), document(family, {"p", "q", "r"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"q"});
        // a real click on the link text
        QTextCursor found = t.upper->document()->find(QStringLiteral("the second"));
        QVERIFY(!found.isNull());
        // Puts the click two characters inside the link instead of on its edge, and drops the
        // selection made by find().
        found.setPosition(found.selectionStart() + 2);
        // cursorRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the view.
        const QPoint point = t.upper->cursorRect(found).center();
        QTest::mouseClick(t.upper->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QTRY_COMPARE(t.currentId(), QStringLiteral("c2"));
        // a link to a node that is gone changes nothing
        t.select({"r"});
        t.upper->setSource(QUrl(QStringLiteral("#gone")));
        QCOMPARE(t.currentId(), QStringLiteral("r"));
    }

    void picturesBesideTheDocument()
    {
        const QString dir = m_env.root.filePath(QStringLiteral("bilder \u00e4"));
        QDir().mkpath(dir);
        QImage small(4, 3, QImage::Format_RGB32);
        small.fill(Qt::red);
        QVERIFY(small.save(dir + QStringLiteral("/pic.png")));
        // more pixels than any view shows, small on disk
        QImage huge(8000, 7000, QImage::Format_Mono);
        // 8000 by 7000 is 56 million pixels: 7 MB at one bit each, but 224 MB at 32 bits. The fill
        // also gives the uninitialised image defined content.
        huge.fill(0);
        QVERIFY(huge.save(dir + QStringLiteral("/huge.png")));
        Opened t = open(QStringLiteral("bilder \u00e4/pics.qrrx"),
                        document({"a|Pictures|<img src=\"pic.png\" />|"}, {"a"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"a"});
        const QVariant image
            = t.upper->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png")));
        QCOMPARE(image.value<QImage>().size(), QSize(4, 3));
        QVERIFY(
            !t.upper->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("huge.png")))
                 .isValid());
        // the picture shown in the view is the one beside this document
        QVERIFY(t.upper->document()
                    ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png")))
                    .isValid());
    }

    void runnableFilesAskFirst()
    {
        const QString program = m_env.root.filePath(QStringLiteral("tool.sh"));
        // When run, the script leaves a file with its own name plus ".ran", so the absence of that
        // file shows it was not started.
        writeFile(program, "#!/bin/sh\ntouch \"$0.ran\"\n");
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
        Opened t = open(QStringLiteral("run.qrrx"), document({"a|A||"}, {"a"}));
        // Has to exist before setSource(), since the question comes up during that call and is
        // answered with No.
        BoxAnswer boxes(QMessageBox::No);
        t.upper->setSource(QUrl::fromLocalFile(program));
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.first().contains(QStringLiteral("tool.sh")));
        QVERIFY(!QFileInfo::exists(program + QStringLiteral(".ran")));
    }

    void searchHighlight()
    {
        Opened t = open(QStringLiteral("find.qrrx"),
                        document({"a|Apple and apple|pear tree, Pear|"}, {"a"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"a"});
        // Four hits: "Apple" and "apple" in the name, "pear" and "Pear" in the note, so plain
        // words match whatever their case.
        t.upper->highlightSearch({QStringLiteral("apple"), QStringLiteral("pear")}, {});
        QCOMPARE(t.upper->extraSelections().size(), 4);
        // an expression that also matches nothing must not loop for ever
        t.upper->highlightSearch({}, {QRegularExpression(QStringLiteral("e*"))});
        QCOMPARE(t.upper->extraSelections().size(), 7); // "e" six times, "ee" once
        QCOMPARE(t.upper->textCursor().position(), 0);
    }

    void contextMenuIsTrimmed()
    {
        Opened t = open(QStringLiteral("menu.qrrx"), document(family, {"p", "q", "r"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"p"});
        QStringList entries;
        // The entries are compared as soon as sendEvent() returns, so the timer must be set
        // beforehand and fire while the menu is open.
        QTimer::singleShot(50, [&entries] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                for (QAction *action : popup->actions())
                    entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
                popup->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                t.upper->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(t.upper->viewport(), &event);
        QCOMPARE(entries, QStringList({"&Copy", "Select All"}));
    }

    void reopenedPaneRefreshes()
    {
        Opened t = open(QStringLiteral("pane.qrrx"), document(family, {"p", "q", "r"}));
        QVERIFY(QTest::qWaitForWindowExposed(t.window));
        t.select({"c1"});
        QCOMPARE(t.text(t.lower), QStringLiteral("Grandchild"));
        auto *splitter = qobject_cast<QSplitter *>(t.lower->parentWidget());
        QVERIFY(splitter);
        // A size of 0 shuts the lower pane; the layout may follow later, hence the wait for its
        // height.
        splitter->setSizes({400, 0});
        QTRY_COMPARE(t.lower->height(), 0);
        t.select({"p"});
        QCOMPARE(t.text(t.lower), QStringLiteral("Grandchild")); // not rebuilt while shut
        // Opening the pane must bring the text up to date with p, which was selected while it was
        // shut, without a new selection.
        splitter->setSizes({200, 200});
        QTRY_COMPARE(t.text(t.lower), QStringLiteral("Child one\nChild two\ntarget text"));
    }
};

QTEST_MAIN(TestOutputView)
#include "tst_outputview.moc"

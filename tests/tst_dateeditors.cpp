/*
 * Drives date, time, link and picture editing widgets through Qt Test and checks the text, values
 * and signals they give back. The editor tests share a pattern: a field or small tree is built
 * first, the editor is pointed at it through raw pointers, and then a popup or a direct call
 * changes the line. Editor text and stored text differ, so several checks convert between them
 * through the field. The link and picture tests also write files below the root of a shared
 * program environment, which is set up before the first test runs.
 */
#include <QBuffer>
#include <QCalendarWidget>
#include <QImageReader>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "dialogs/linkdialogs.h"
#include "formats/fieldformat.h"
#include "modalanswer.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "processutil.h"
#include "views/dateeditors.h"
#include "views/outputview.h"

namespace {

// The checksum of a PNG chunk (type and data).
quint32 crc32(const QByteArray &bytes)
{
    // Bitwise, reflected form: the register starts with all bits set, takes in each byte at its
    // low end, and is inverted on return. The result must match what a PNG reader calculates over
    // the same bytes.
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // The cast matters where char is signed: a byte such as 0x86 would otherwise be
        // sign-extended and flip the upper 24 bits too.
        crc ^= quint8(byte);
        // The subtraction makes a mask: a low bit of 1 gives all ones and applies the polynomial,
        // a low bit of 0 gives zero and leaves only the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

} // namespace

// Qt Test calls the private slots as tests, in the order of their declaration. Each builds its own
// widgets, so the environment is the only state they have in common.
class TestDateEditors : public QObject
{
    Q_OBJECT

private:
    // A member, so that it lives until the last test is done; the tests that write files take
    // their paths from its root.
    ProgramEnv m_env;

private slots:
    // Qt Test calls this slot once, ahead of all the tests, so the environment is in place before
    // a widget or file is made.
    void initTestCase() { m_env.useInThisProcess(); }

    // Qt Test pairs this with clockLabels by the name and runs that test once per row. A label of
    // 0 means that the point hits no number.
    void clockLabels_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("label");
        // the centre is (90, 90), the labels on a radius of 80
        QTest::newRow("three o'clock") << QPoint(170, 90) << 3;
        QTest::newRow("twelve") << QPoint(90, 10) << 12;
        // 61 pixels below the centre, so 19 short of the label's own radius, and still a hit; the
        // next row, at 50 pixels, is a miss.
        QTest::newRow("six, near the inner edge") << QPoint(90, 151) << 6;
        QTest::newRow("too near the centre") << QPoint(90, 140) << 0;
        // The distance is right here, about 79 pixels, but 45 degrees lies halfway between the 1
        // at 30 degrees and the 2 at 60.
        QTest::newRow("between labels") << QPoint(90 + 56, 90 - 56) << 0; // 45 degrees
    }

    void clockLabels()
    {
        QFETCH(QPoint, point);
        QFETCH(int, label);
        QCOMPARE(ClockWidget::labelAt(point), label);
    }

    void clockDialogHours()
    {
        TimeDialog dialog(false);
        // 00:30 is 12:30 AM; changing the minutes keeps the hour at 0
        dialog.setTimeFromText(QStringLiteral("00:30:00.000"));
        QCOMPARE(dialog.hourBox()->value(), 12);
        QVERIFY(!dialog.amPmBox()->isPm());
        // The spy is made after the first time is set, so it counts only what the minute box
        // causes: one signal for one change.
        QSignalSpy changed(&dialog, &TimeDialog::contentsChanged);
        dialog.minuteBox()->setValue(45);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(dialog.timeObject(), QTime(0, 45));
        dialog.setTimeFromText(QStringLiteral("13:05:09"));
        QCOMPARE(dialog.hourBox()->value(), 1);
        QVERIFY(dialog.amPmBox()->isPm());
        QCOMPARE(dialog.timeObject(), QTime(13, 5, 9));
        // One step turns PM into AM and leaves the hour box at 1, so 13:05:09 becomes 01:05:09.
        dialog.amPmBox()->stepBy(1);
        QCOMPARE(dialog.timeObject(), QTime(1, 5, 9));
        QCOMPARE(dialog.minuteBox()->text(), QStringLiteral("05"));
    }

    void clickingTheClock()
    {
        TimeDialog dialog(false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        // The click below is read as minutes because this box has the focus. Focus arrives through
        // the event loop, hence the exposed, activated window and the retrying check.
        dialog.minuteBox()->setFocus();
        QTRY_VERIFY(dialog.minuteBox()->hasFocus());
        // the minute hand alone: the "3" position is fifteen minutes
        QTest::mouseClick(dialog.clock(), Qt::LeftButton, {}, QPoint(170, 90));
        QCOMPARE(dialog.minuteBox()->value(), 15);
    }

    void dateEditorToday()
    {
        // Declared before the editor, which gets only a raw pointer, so the field is destroyed
        // after it.
        std::unique_ptr<TextField> field
            = TextField::create(QStringLiteral("Due"), QStringLiteral("Date"));
        DateEditor editor;
        editor.fieldRef = field.get();
        editor.setNow();
        const std::optional<QString> expected
            = field->formatEditorText(QDate::currentDate().toString(Qt::ISODate));
        QVERIFY(expected);
        QCOMPARE(editor.currentText(), *expected);
        QVERIFY(editor.modified);
        QCOMPARE(editor.editorDate(), QDate::currentDate());
        // the calendar opens at the line's date; a click there sets it
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.showPopup();
        QVERIFY(editor.hasOpenDialog());
        QCOMPARE(editor.calendar()->selectedDate(), QDate::currentDate());
        // The calendar's signal is emitted directly, which avoids working out where a day is
        // drawn. The date is a leap day, and choosing it must also close the popup.
        emit editor.calendar()->clicked(QDate(2024, 2, 29));
        QCOMPARE(editor.editorDate(), QDate(2024, 2, 29));
        QVERIFY(!editor.hasOpenDialog());
    }

    void timeEditorFromTheDialog()
    {
        std::unique_ptr<TextField> field
            = TextField::create(QStringLiteral("At"), QStringLiteral("DateTime"));
        TimeEditor editor(true);
        editor.fieldRef = field.get();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.setEditText(*field->formatEditorText(QStringLiteral("2023-06-01 00:30:00.000")));
        editor.showPopup();
        TimeDialog *dialog = editor.dialog();
        QVERIFY(dialog && editor.hasOpenDialog());
        QCOMPARE(dialog->calendar()->selectedDate(), QDate(2023, 6, 1));
        QCOMPARE(dialog->hourBox()->value(), 12);
        // Only the minutes change: the 12 in the hour box still stands for hour 0 and the date is
        // kept, so the stored text moves from 00:30 to 00:40.
        dialog->minuteBox()->setValue(40);
        QCOMPARE(*field->storedText(editor.currentText()),
                 QStringLiteral("2023-06-01 00:40:00.000000"));
    }

    void externalLinkEditor()
    {
        std::unique_ptr<TextField> field
            = TextField::create(QStringLiteral("Web"), QStringLiteral("ExternalLink"));
        ExtLinkEditor editor;
        editor.fieldRef = field.get();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.setEditText(QStringLiteral("https://example.org/a [Example]"));
        QCOMPARE(editor.address(), QStringLiteral("https://example.org/a"));
        editor.showPopup();
        QVERIFY(editor.hasOpenDialog());
        QCOMPARE(editor.dialog()->addressEdit()->text(), QStringLiteral("https://example.org/a"));
        // a change in the dialog goes into the line
        editor.dialog()->nameEdit()->setText(QStringLiteral("Other"));
        // Emitted by hand, so the check does not depend on whether setText alone makes the dialog
        // report a change.
        emit editor.dialog()->contentsChanged();
        QCOMPARE(editor.currentText(), editor.dialog()->editorText());
        editor.hidePopup();
        QVERIFY(!editor.hasOpenDialog());
        // The path contains a space and must come back whole as the address.
        editor.addDroppedUrl(QStringLiteral("/tmp/dropped file.txt"));
        QCOMPARE(editor.address(), QStringLiteral("/tmp/dropped file.txt"));
    }

    // A link to a program runs it only when the user says so; the desktop's
    // opener (a stand-in on the search path) gets the file otherwise.
    void executableLinkAsksFirst()
    {
        const QDir bin(m_env.root.filePath("bïn"));
        QVERIFY(bin.mkpath("."));
        const QString log = m_env.root.filePath("opened.txt");
        QFile opener(bin.filePath("xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The script appends its first argument to the log, one line per call. The log is created
        // by the first call, so its absence proves that the opener has not run.
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + log.toUtf8() + "\"\n");
        opener.close();
        opener.setPermissions(opener.permissions() | QFile::ExeOwner);
        const QByteArray oldPath = qgetenv("PATH");
        // The directory goes in front, so this xdg-open is found before an installed one; the old
        // path stays behind it for everything else.
        qputenv("PATH", bin.absolutePath().toLocal8Bit() + ':' + oldPath);

        const QString program = m_env.root.filePath("prögram.sh");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        const QString question = program + " is a program.\nRun it?";
        {
            // Each block has its own answer object, so the texts compared are those of one call.
            // After No, the opener must not have been called.
            BoxAnswer box(QMessageBox::No);
            OutputView::openExternalLink(nullptr, "file://" + program, m_env.root.path());
            QCOMPARE(box.texts, QStringList{question});
            QVERIFY(!QFile::exists(log));
        }
        {
            BoxAnswer box(QMessageBox::Yes);
            // The same program by a relative address: it is resolved against the directory in the
            // last argument and leads to the same question.
            OutputView::openExternalLink(nullptr, "prögram.sh", m_env.root.path());
            QCOMPARE(box.texts, QStringList{question});
        }
        // a plain document opens without a question
        const QString document = m_env.root.filePath("nötes.txt");
        QFile notes(document);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        {
            // No question may appear here; if one did, its text would be recorded and the check
            // would fail.
            BoxAnswer box(QMessageBox::No);
            OutputView::openExternalLink(nullptr, "file://" + document, m_env.root.path());
            QVERIFY(box.texts.isEmpty());
        }
        qputenv("PATH", oldPath);
        QFile opened(log);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        const QStringList lines
            = QString::fromUtf8(opened.readAll()).split('\n', Qt::SkipEmptyParts);
        // Three calls but two lines: the refused one leaves none. Comparing only the ends allows
        // for a prefix before the name, which must still arrive with its non-ASCII letter intact.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith("prögram.sh"));
        QVERIFY(lines[1].endsWith("nötes.txt"));
    }

    void pictureDialogAndBound()
    {
        QDir dir(m_env.root.filePath(QStringLiteral("pictures")));
        QVERIFY(dir.mkpath(QStringLiteral(".")));
        QImage wide(500, 100, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(dir.filePath(QStringLiteral("wide.png"))));
        PictureLinkDialog dialog(false, dir.path());
        // a relative address is shown relative and its picture fits the thumbnail
        dialog.setAddress(QStringLiteral("wide.png"));
        QVERIFY(dialog.relativeButton()->isChecked());
        // 500 x 100 is halved to 250 x 50, which keeps the proportions.
        QCOMPARE(dialog.thumbnail().size(), QSize(250, 50));
        dialog.absoluteButton()->click();
        QCOMPARE(dialog.address(), dir.filePath(QStringLiteral("wide.png")));
        // a picture whose header claims too many pixels is not decoded
        QFile huge(dir.filePath(QStringLiteral("huge.png")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QImage small(1, 1, QImage::Format_RGB32);
        small.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
        // IHDR width and height at bytes 16..23: 100,000 x 100,000
        const char side[4] = {0x00, 0x01, char(0x86), char(0xa0)};
        png.replace(16, 4, QByteArray(side, 4));
        png.replace(20, 4, QByteArray(side, 4));
        // a header with a good checksum, so that only its size can refuse it
        const quint32 crc = crc32(png.mid(12, 17));
        // PNG stores numbers with the high byte first; each cast keeps the low eight bits of the
        // shifted value.
        const char sum[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        png.replace(29, 4, QByteArray(sum, 4));
        huge.write(png);
        huge.close();
        // Reading the size needs only the header, so this shows that the patched file is accepted
        // as a PNG before the refusal is tested.
        QCOMPARE(QImageReader(huge.fileName()).size(), QSize(100000, 100000));
        QVERIFY(PictureLinkDialog::boundedPicture(huge.fileName(), QSize(250, 100)).isNull());
        // The dialog still holds the thumbnail of the first picture, so a null one here also shows
        // that the old picture is dropped.
        dialog.setAddress(huge.fileName());
        QVERIFY(dialog.thumbnail().isNull());
    }

    void internalLinkEditor()
    {
        const QByteArray text = R"({"formats": [{"formatname": "ITEM", "fields": [
            {"fieldname": "Name", "fieldtype": "Text"},
            {"fieldname": "Ref", "fieldtype": "InternalLink"}],
            "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}], "nodes": [
            {"uid": "src", "format": "ITEM", "data": {"Name": "Source"}, "children": []},
            {"uid": "dst", "format": "ITEM", "data": {"Name": "Target"}, "children": []}],
            "properties": {"topnodes": ["src", "dst"]}})";
        // The structure owns the nodes used below as raw pointers, so it has to outlive the editor
        // and is declared first.
        std::unique_ptr<TreeStructure> structure = DocumentFile::readBytes(text).structure;
        QVERIFY(structure);
        TreeNode *source = structure->nodeDict.value("src");
        TreeNode *target = structure->nodeDict.value("dst");
        TextField *field = source->formatRef->fieldByName("Ref");
        IntLinkEditor editor;
        editor.fieldRef = field;
        editor.nodeRef = source;
        editor.setContents(QString());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QSignalSpy mode(&editor.signals_, &EditorSignals::inLinkSelectMode);
        editor.showPopup();
        QVERIFY(editor.hasOpenDialog());
        // takeFirst removes the signal it reads, so the next call sees the following one: true
        // when the popup opens, false when a node is chosen.
        QCOMPARE(mode.takeFirst().at(0).toBool(), true);
        // a node clicked in the tree: a link named by its title
        editor.setLinkFromNode(target);
        QVERIFY(!editor.hasOpenDialog());
        QCOMPARE(mode.takeFirst().at(0).toBool(), false);
        QCOMPARE(editor.currentText(), QStringLiteral("LinkTo: Target [Target]"));
        QCOMPARE(editor.contents(), QStringLiteral("dst [Target]"));
        QVERIFY(source->setData(field, editor.contents()));
        QVERIFY(source->data.value("Ref").contains("#dst"));
        // the protected start: a click there goes to the name, Backspace does nothing
        PartialLineEditor *line = editor.line();
        // "LinkTo: " has 8 characters and "Target " has 7, so the bracketed name begins at
        // position 15.
        QCOMPARE(line->protectedEnd, 15);
        line->setCursorPosition(3);
        line->correctSelection();
        QCOMPARE(line->cursorPosition(), 15);
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(editor.currentText(), QStringLiteral("LinkTo: Target [Target]"));
        // This selects positions 2 to 18; the correction moves the start up to 15 and leaves the
        // protected part out.
        line->setSelection(2, 16); // from inside the protected part into the name
        line->correctSelection();
        QCOMPARE(line->selectionStart(), 15);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(line->selectedText(), QStringLiteral("[Target]"));
        // reopened from the stored link
        const FieldResult shown = field->editorResult(*source);
        QVERIFY(shown.text);
        QCOMPARE(*shown.text, QStringLiteral("LinkTo: Target [Target]"));
        editor.setContents(*shown.text);
        QCOMPARE(editor.address(), QStringLiteral("dst"));
        QSignalSpy go(&editor.signals_, &EditorSignals::goToNode);
        editor.goToTarget();
        QCOMPARE(go.takeFirst().at(0).toString(), QStringLiteral("dst"));
        editor.clearLink();
        QVERIFY(editor.currentText().isEmpty() && editor.address().isEmpty());
        QCOMPARE(editor.contents(), QString());
        editor.goToTarget(); // no target: nothing to go to
        QCOMPARE(go.count(), 0);
    }
};

// Creates the application object that the widgets need and runs the slots. The moc include below
// is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestDateEditors)
#include "tst_dateeditors.moc"

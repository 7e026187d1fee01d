/*
 * Checks printing without a window: how settings are read and written back, how header and footer
 * text is split and formatted, how nodes spread over pages and columns, and what a finished PDF
 * holds. Documents are built as JSON text, parsed into a tree and, for most layout tests, laid out
 * on a small page backed by a PDF writer over a memory buffer. After setupData() the tests read
 * the items, pages and outline kept in the PrintData. The PDF tests read the result back with
 * external tools, and one of them runs the program itself.
 */
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include "model/documentfile.h"
#include "model/treestructure.h"
#include "print/printdata.h"

namespace {

// Types: PLAIN (one line, no space), BUL (bulleted), SPACED (space between).
// Nodes are "id:TYPE:Name:child1,child2"; a Name may hold "<br />".
QByteArray document(const QStringList &nodes, const QStringList &topNodes)
{
    // The extra text goes in right behind the output lines, so it has to be empty or start with a
    // comma. SPACED passes nothing and leaves the spacing to the default.
    const auto type = [](const char *name, const char *extra) -> QByteArray {
        return QByteArray("{\"formatname\": \"") + name
               + "\", \"fields\": [{\"fieldname\": \"Name\", \"fieldtype\": \"Text\"}], "
                 "\"titleline\": \"{*Name*}\", \"outputlines\": [\"{*Name*}\"]"
               + extra + "}";
    };
    QByteArray text = "{\"formats\": [" + type("PLAIN", ", \"spacebetween\": false") + ", "
                      + type("BUL", ", \"spacebetween\": false, \"bullets\": true") + ", "
                      + type("SPACED", "") + "], \"nodes\": [";
    QStringList records;
    for (const QString &entry : nodes) {
        // The colon separates the parts, so a name cannot hold one. The name also goes into the
        // JSON unescaped, which rules out quotes and backslashes.
        const QStringList parts = entry.split(QLatin1Char(':'));
        QStringList children;
        // The child list may be left out: "a:PLAIN:A" has no fourth part, value(3) is then empty,
        // and the node gets no children.
        for (const QString &child : parts.value(3).split(QLatin1Char(','), Qt::SkipEmptyParts))
            children.append(QLatin1Char('"') + child + QLatin1Char('"'));
        records.append(QStringLiteral("{\"uid\": \"%1\", \"format\": \"%2\", \"data\": {\"Name\": "
                                      "\"%3\"}, \"children\": [%4]}")
                           .arg(parts[0], parts[1], parts[2], children.join(QLatin1Char(','))));
    }
    text += records.join(QLatin1Char(',')).toUtf8() + "], \"properties\": {\"topnodes\": [\""
            + topNodes.join(QStringLiteral("\", \"")).toUtf8() + "\"]}}";
    return text;
}

std::unique_ptr<TreeStructure> read(const QByteArray &text)
{
    // Keeps just the tree and drops the extras, so print settings in the text do not reach the
    // caller. The caller owns the tree and has to keep it alive as long as a PrintData uses it.
    // Text that cannot be read ends the whole run, as it is a mistake in the test.
    DocumentReadResult result = DocumentFile::readBytes(text);
    if (!result.structure)
        qFatal("not a document: %s", qPrintable(result.error));
    return std::move(result.structure);
}

QString lines(int count, const QString &word)
{
    // Counts from 0: lines(3, "w") gives w0, w1 and w2 with break tags between them, so the last
    // line of 40 ends in 39.
    QStringList result;
    for (int i = 0; i < count; ++i)
        result.append(word + QString::number(i));
    return result.join(QStringLiteral("<br />"));
}

// compact JSON text, members in stored order
QString jsonText(const JsonValue &value)
{
    // Nested values are written by calling this again. Members keep their order, so the expected
    // texts in the tests depend on the order in which settings are written.
    switch (value.type()) {
    case JsonValue::Type::Null:
        return QStringLiteral("null");
    case JsonValue::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Type::Int:
        return QString::number(value.toInt());
    case JsonValue::Type::Double:
        // A whole number stored as a double comes out without a decimal point, 7.0 as 7, just like
        // an integer.
        return QString::number(value.toDouble(), 'g', 15);
    case JsonValue::Type::String:
        // Strings are not escaped, so a backslash in a setting shows up singly in the expected
        // text.
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case JsonValue::Type::Array: {
        QStringList items;
        for (const JsonValue &element : value.elements())
            items.append(jsonText(element));
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case JsonValue::Type::Object: {
        QStringList items;
        for (const auto &[key, member] : value.members())
            items.append(QLatin1Char('"') + key + QStringLiteral("\":") + jsonText(member));
        return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
    return QString();
}

// the print settings of a document whose properties hold `settings`
JsonValue storedSettings(const QByteArray &settings)
{
    QByteArray text = document({"a:PLAIN:A"}, {"a"});
    // The text ends in two closing braces, for the properties and the document. Inserting before
    // the last such pair puts the settings behind the top nodes, inside the properties. An empty
    // argument is skipped, since a lone comma would spoil the JSON.
    if (!settings.isEmpty())
        text.insert(text.lastIndexOf("}}"), ", " + settings);
    DocumentReadResult result = DocumentFile::readBytes(text);
    if (!result.structure)
        qFatal("not a document: %s", qPrintable(result.error));
    // Turns the settings into an object that readData() accepts, the same kind of value that
    // fileData() returns.
    return PrintData::settingsObject(result.extras.printSettings);
}

// A PrintData laid out on a small PDF page: 3 x 3 inches, margins 0.5.
struct SmallPage
{
    // The structure is not owned and must outlive the page. Calling setupData() is left to the
    // test, so that it can change fields such as numColumns or widowControl first.
    explicit SmallPage(TreeStructure *structure)
        : data(structure)
        , writer(&buffer)
    {
        buffer.open(QIODevice::WriteOnly);
        // At a fixed 300 dots per inch, the 2 inches left between the margins come to about 600
        // dots, whatever the screen.
        writer.setResolution(300);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(10);
        data.setDefaultFont(font);
        data.pageLayout.setPageSize(QPageSize(QSizeF(3, 3), QPageSize::Inch));
        data.setDevice(&writer);
        data.adjustSpacing();
    }
    // In device units, the same as an item's height and pagePos, so the tests can compare them
    // directly.
    int available() const { return data.printableRect().height(); }
    // the items as "uid@page.column" in order
    QStringList places() const
    {
        QStringList result;
        for (const OutputItem &item : data.outputGroup.items)
            result.append(
                QStringLiteral("%1@%2.%3").arg(item.uId).arg(item.pageNum).arg(item.columnNum));
        return result;
    }

    // The order of these members matters: the writer is constructed on the buffer, so the buffer
    // has to come before it and is destroyed after it.
    PrintData data;
    QBuffer buffer;
    QPdfWriter writer;
};

// what an item shows, as plain text
QString plainText(const OutputItem &item)
{
    QTextDocument doc;
    // HTML treats the newline between the joined lines as white space, so visible line breaks have
    // to come from tags in the text.
    doc.setHtml(item.textLines.join(QLatin1Char('\n')));
    return doc.toPlainText();
}

bool haveTool(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Covers a program that does not start, takes over a minute or returns an error code. The
    // failure comes back as text instead of ending the test, so a later check that prints its text
    // shows the reason.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestPrintData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Moves HOME to an empty temporary directory, so files in the user's home do not influence
        // the results. The program started by pdfFromCommandLine() inherits it through the system
        // environment.
        qputenv("HOME", m_home.path().toLocal8Bit());
    }

    void settingsRoundTrip_data()
    {
        // "stored" holds members to add to the document's properties, and empty means no print
        // settings at all. "written" is the compact text of what fileData() gives back, where
        // values equal to their defaults are left out.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("defaults give nothing") << QByteArray() << "{}";
        QTest::newRow("stored defaults dropped") << QByteArray(
            "\"printlines\": true, \"printmargins\": [0.5, 0.5, 0.5, 0.5], \"printnumcolumns\": 1, "
            "\"printpapersize\": \"Letter\", \"printportrait\": true")
                                                 << "{}";
        // One margin that differs from the default brings all four into the output.
        QTest::newRow("top margin only") << QByteArray("\"printmargins\": [0.5, 0.75, 0.5, 0.5]")
                                         << "{\"printmargins\":[0.5,0.75,0.5,0.5]}";
        // 0.504 becomes 0.5 and 1.2345 becomes 1.23.
        QTest::newRow("margins rounded to hundredths")
            << QByteArray("\"printmargins\": [0.504, 1.2345, 0.5, 0.5]")
            << "{\"printmargins\":[0.5,1.23,0.5,0.5]}";
        // A value of the wrong type falls back to the default, while the numbers in the next two
        // rows are out of range and move to the nearest limit: 12 to 9 and 500 to 10.
        QTest::newRow("columns not a number") << QByteArray("\"printnumcolumns\": \"abc\"") << "{}";
        QTest::newRow("columns clamped")
            << QByteArray("\"printnumcolumns\": 12") << "{\"printnumcolumns\":9}";
        QTest::newRow("indent clamped")
            << QByteArray("\"printindentfactor\": 500") << "{\"printindentfactor\":10}";
        // Left and right together make 10 inches, more than the 8.5 of Letter paper. The whole set
        // of margins is then dropped, also the two that would fit; a single negative margin has
        // the same effect.
        QTest::newRow("margins wider than the paper")
            << QByteArray("\"printmargins\": [5, 0.5, 5, 0.5]") << "{}";
        QTest::newRow("negative margin")
            << QByteArray("\"printmargins\": [-1, 0.5, 0.5, 0.5]") << "{}";
        QTest::newRow("named size")
            << QByteArray("\"printpapersize\": \"A4\"") << "{\"printpapersize\":\"A4\"}";
        // The alias names the default paper, so it counts as a default and is not written.
        QTest::newRow("alias of the default")
            << QByteArray("\"printpapersize\": \"AnsiA\"") << "{}";
        QTest::newRow("alias written by its first name")
            << QByteArray("\"printpapersize\": \"EnvelopeDL\"") << "{\"printpapersize\":\"DLE\"}";
        QTest::newRow("unknown size") << QByteArray("\"printpapersize\": \"Napkin\"") << "{}";
        QTest::newRow("custom landscape")
            << QByteArray(
                   "\"printpaperwidth\": 7, \"printpaperheight\": 5, \"printportrait\": false")
            << "{\"printpaperwidth\":7,\"printpaperheight\":5,\"printportrait\":false}";
        QTest::newRow("features, texts and font")
            << QByteArray("\"printlines\": false, \"printwidowcontrol\": false, "
                          "\"printheadertext\": \"a//b\", \"printfootertext\": \"\\\\/x\", "
                          "\"printfont\": \"DejaVu Serif,11,-1,5,50,0,0,0,0,0\"")
            << "{\"printlines\":false,\"printwidowcontrol\":false,\"printheadertext\":\"a//"
               "b\",\"printfootertext\":\"\\/x\",\"printfont\":\"DejaVu "
               "Serif,11,-1,5,50,0,0,0,0,0\"}";
        // Header and footer margins are judged one by one: 40 inches is dropped and 0.3 stays.
        QTest::newRow("header margin past the paper")
            << QByteArray("\"printheadermargin\": 40, \"printfootermargin\": 0.3")
            << "{\"printfootermargin\":0.3}";
    }

    void settingsRoundTrip()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, written);
        PrintData data;
        // Reading and writing settings works on a PrintData without a tree or a device.
        data.readData(storedSettings(stored));
        QCOMPARE(jsonText(data.fileData()), written);
        // what is written reads back the same
        PrintData again;
        // Reads the cleaned-up values, not the stored ones, so a second pass must change nothing:
        // 12 columns became 9, and 9 has to stay 9.
        again.readData(data.fileData());
        QCOMPARE(jsonText(again.fileData()), written);
    }

    void headerFooterParts_data()
    {
        // The parts are left, centre and right. In the stored form a slash separates them; empty
        // parts at the end are left off, while empty ones in front keep their slash.
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("stored");
        // The slash inside the part is written with a backslash before it, so it does not end the
        // part. The two slashes that follow enclose the empty centre.
        QTest::newRow("slash in the left part")
            << QStringList{"a/b", "", "c"} << QStringLiteral("a\\/b//c");
        QTest::newRow("centre only") << QStringList{"", "c", ""} << QStringLiteral("/c");
        QTest::newRow("right only") << QStringList{"", "", "r"} << QStringLiteral("//r");
        QTest::newRow("nothing") << QStringList{"", "", ""} << QString();
        // The backslash is doubled because it stands right before a separator; written singly, it
        // would turn that slash into part of the text.
        QTest::newRow("part ending in a backslash")
            << QStringList{"C:\\", "x", ""} << QStringLiteral("C:\\\\/x");
        QTest::newRow("backslash inside a word stays single")
            << QStringList{"a\\b", "", ""} << QStringLiteral("a\\b");
    }

    void headerFooterParts()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, stored);
        QCOMPARE(PrintData::joinHeaderFooter(parts), stored);
        QStringList back = PrintData::splitHeaderFooter(stored);
        // Splitting may give fewer than three parts when the last ones are empty, so the list is
        // padded before the comparison.
        while (back.size() < parts.size())
            back.append(QString());
        QCOMPARE(back, parts);
    }

    void headerWithPageNumbers()
    {
        auto structure = read(document({"a:PLAIN:A"}, {"a"}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Prüfung.qrrx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        PrintData data(structure.get());
        // The name in the header comes through this callback. It captures the path by reference,
        // so the path must stay alive while data is used.
        data.filePath = [&] { return path; };
        // Two slashes in a row leave the centre empty, and the expected table has no cell for it.
        data.headerText = QStringLiteral("{*!File_Name*}//Page {*!Page_Number*} of "
                                         "{*!Number_of_Pages*}");
        // The arguments are header or footer, the page and the number of pages, which fill in
        // "Page 2 of 5".
        QCOMPARE(data.formatHeaderFooter(true, 2, 5),
                 QStringLiteral("<table width=\"100%\"><tr>\n<td align=\"left\">Prüfung.qrrx</td>\n"
                                "<td align=\"right\">Page 2 of 5</td>\n</tr></table>"));
        // markup typed in a part is shown as text
        data.footerText = QStringLiteral("/<b>&amp;");
        // The ampersand of the typed entity is itself escaped, so the footer shows the characters
        // as typed instead of decoding them.
        QCOMPARE(data.formatHeaderFooter(false),
                 QStringLiteral("<table width=\"100%\"><tr>\n<td align=\"center\">&lt;b&gt;&amp;"
                                "amp;</td>\n</tr></table>"));
        QVERIFY(data.formatHeaderFooter(false, 1, 1).contains(QStringLiteral("center")));
        data.footerText.clear();
        // Without text there is neither a table nor a document to draw, so callers have to expect
        // a null from headerFooterDoc().
        QCOMPARE(data.formatHeaderFooter(false), QString());
        QVERIFY(!data.headerFooterDoc(false));
    }

    void pagesAndColumns()
    {
        QStringList nodes;
        QStringList top;
        for (int i = 0; i < 40; ++i) {
            nodes.append(QStringLiteral("n%1:PLAIN:Line%1").arg(i));
            top.append(QStringLiteral("n%1").arg(i));
        }
        auto structure = read(document(nodes, top));
        SmallPage page(structure.get());
        page.data.setupData();
        const std::vector<OutputItem> &items = page.data.outputGroup.items;
        QCOMPARE(int(items.size()), 40);
        // The names fit on one line, so the items share one height and the first can stand for the
        // others. The division rounds down to whole lines.
        const int perColumn = page.available() / items.front().height;
        QVERIFY(perColumn > 3);
        for (int i = 0; i < 40; ++i) {
            // With 12 lines to a column, items 0 to 11 are on page 1 and item 12 starts page 2 at
            // position 0. No spacing enters the sum, as PLAIN has none.
            QCOMPARE(items[std::size_t(i)].pageNum, i / perColumn + 1);
            QCOMPARE(items[std::size_t(i)].pagePos, (i % perColumn) * items.front().height);
        }

        // Items now fill the second column of a page before the next page starts. The index 2 *
        // perColumn must stay below the 40 items, so a smaller font or a taller page needs more
        // nodes.
        page.data.numColumns = 2;
        page.data.setupData();
        QCOMPARE(page.data.outputGroup.items[std::size_t(perColumn)].columnNum, 1);
        QCOMPARE(page.data.outputGroup.items[std::size_t(perColumn)].pageNum, 1);
        QCOMPARE(page.data.outputGroup.items[std::size_t(2 * perColumn)].pageNum, 2);
        // Rounds up: with 12 lines to a column, 40 items at 24 a page give 63 / 24, which is 2
        // pages.
        QCOMPARE(page.data.numPages(), (40 + 2 * perColumn - 1) / (2 * perColumn));
    }

    void spaceBetweenNodes()
    {
        auto structure = read(document({"a:SPACED:A", "b:SPACED:B"}, {"a", "b"}));
        SmallPage page(structure.get());
        page.data.setupData();
        const auto &items = page.data.outputGroup.items;
        // The gap belongs to neither item: B starts where A ends plus one line spacing.
        QCOMPARE(items[1].pagePos, items[0].height + page.data.lineSpacing);
    }

    void tallNodeSplitAtLineBreaks()
    {
        auto structure = read(document({"a:PLAIN:" + lines(40, "w")}, {"a"}));
        SmallPage page(structure.get());
        page.data.setupData();
        const auto &items = page.data.outputGroup.items;
        // The single node comes back as several items, which keep its id and each fit the page.
        QVERIFY(items.size() >= 3);
        for (const OutputItem &item : items) {
            QCOMPARE(item.uId, QStringLiteral("a"));
            QVERIFY(item.height <= page.available());
        }
        // every line printed once, in order
        QStringList text;
        // A break may appear as a newline or as a line separator character, so the text is split
        // at both.
        for (const OutputItem &item : items)
            text.append(
                plainText(item).split(QRegularExpression(QStringLiteral("[\\n\\x{2028}]"))));
        // Empty strings come from breaks at the edges of the pieces and are no lines of the node.
        text.removeAll(QString());
        QCOMPARE(text.join(QLatin1Char(',')), lines(40, "w").replace("<br />", ","));
        // the outline points at the first part only
        QCOMPARE(int(page.data.outline.size()), 1);
        QCOMPARE(page.data.outline.front().page, 1);
    }

    void bulletedGroups()
    {
        // a first item alone taller than a page, then siblings: all printed, and it ends
        auto structure = read(document(
            {"p:PLAIN:Parent:a,b,c", "a:BUL:" + lines(40, "x"), "b:BUL:B", "c:BUL:C"}, {"p"}));
        SmallPage page(structure.get());
        page.data.setupData();
        // Reaching this line at all shows that the layout ended. The checks below look for the
        // last line of the tall item and for the last sibling, where lost text would show.
        QVERIFY(page.data.numPages() >= 3);
        QString all;
        for (const OutputItem &item : page.data.outputGroup.items)
            all += plainText(item);
        QVERIFY(all.contains(QStringLiteral("x39")));
        QVERIFY(all.contains(QStringLiteral("C")));

        // a list taller than a page is gathered as far as it fits
        QStringList nodes{"p:PLAIN:Parent:" + [] {
            // Builds the parent's child list, b0 to b29, to match the nodes added below.
            QStringList ids;
            for (int i = 0; i < 30; ++i)
                ids.append(QStringLiteral("b%1").arg(i));
            return ids.join(QLatin1Char(','));
        }()};
        for (int i = 0; i < 30; ++i)
            nodes.append(QStringLiteral("b%1:BUL:Bullet%1").arg(i));
        auto listStructure = read(document(nodes, {"p"}));
        SmallPage listPage(listStructure.get());
        listPage.data.setupData();
        const auto &items = listPage.data.outputGroup.items;
        QVERIFY(items.size() >= 3); // parent, then the list in more than one piece
        // The list starts right under its parent and uses up the rest of page 1, instead of moving
        // to page 2 as a whole.
        QCOMPARE(items[1].pageNum, 1);
        QCOMPARE(items[2].pageNum, 2);
        QVERIFY(items[1].height <= listPage.available() - items[1].pagePos);
        int outlineBullets = 0;
        // The bullets are merged into a few items, so the outline cannot be counted from those; it
        // must still have one entry for each of the 30 nodes. The comparison adds 1 or 0.
        for (const PrintOutlineEntry &entry : listPage.data.outline)
            outlineBullets += entry.title.startsWith(QStringLiteral("Bullet"));
        QCOMPARE(outlineBullets, 30);
    }

    void widowControl_data()
    {
        QTest::addColumn<bool>("control");
        QTest::addColumn<int>("parentLines");
        QTest::addColumn<int>("parentPage");
        // The parent takes the last line of page 1, which would leave it there without its child,
        // so it moves to page 2.
        QTest::newRow("parent moves with its child") << true << 1 << 2;
        QTest::newRow("without widow control") << false << 1 << 1;
        // Four lines make a fifth of the page or more as long as the page holds at most 20 lines.
        QTest::newRow("parent of a fifth of the page stays") << true << 4 << 1;
    }

    void widowControl()
    {
        QFETCH(bool, control);
        QFETCH(int, parentLines);
        QFETCH(int, parentPage);
        // fill the page so that the parent takes its last lines
        auto probe = read(document({"a:PLAIN:A"}, {"a"}));
        // Lays out a single line first to learn its height, so the test does not depend on the
        // metrics of the font.
        SmallPage probePage(probe.get());
        probePage.data.setupData();
        const int lineHeight = probePage.data.outputGroup.items.front().height;
        const int perPage = probePage.available() / lineHeight;
        QVERIFY(perPage > 8);
        const int fillers = perPage - parentLines;
        QStringList nodes;
        QStringList top;
        for (int i = 0; i < fillers; ++i) {
            nodes.append(QStringLiteral("f%1:PLAIN:Filler%1").arg(i));
            top.append(QStringLiteral("f%1").arg(i));
        }
        nodes.append("p:PLAIN:" + lines(parentLines, "p") + ":c");
        nodes.append("c:PLAIN:Child");
        top.append("p");
        auto structure = read(document(nodes, top));
        SmallPage page(structure.get());
        // Has to be set before setupData(), which decides where the items go.
        page.data.widowControl = control;
        page.data.setupData();
        const QStringList places = page.places();
        QVERIFY(places.contains(QStringLiteral("p@%1.0").arg(parentPage)));
        // The child is on page 2 in all three rows; what changes is whether the parent goes with
        // it.
        QVERIFY(places.contains(QStringLiteral("c@2.0")));
    }

    void widowControlGivesUp()
    {
        // a parent and a child that never fit one page together: the child
        // goes on alone instead of both moving on forever
        auto probe = read(document({"a:PLAIN:A"}, {"a"}));
        SmallPage probePage(probe.get());
        probePage.data.setupData();
        const int perPage = probePage.available() / probePage.data.outputGroup.items.front().height;
        // With 12 lines to a page, f takes 6, p 2 and c 11. p would fit under f, but c would not,
        // so p moves to page 2. There 2 and 11 lines make 13, one too many, and c goes on to page
        // 3.
        auto structure = read(
            document({"f:PLAIN:" + lines(perPage / 2, "f"), "p:PLAIN:" + lines(2, "p") + ":c",
                      "c:PLAIN:" + lines(perPage - 1, "c")},
                     {"f", "p"}));
        SmallPage page(structure.get());
        page.data.setupData();
        QCOMPARE(page.places(), (QStringList{"f@1.0", "p@2.0", "c@3.0"}));
    }

    void scopes_data()
    {
        // The scope travels through the table as an int and is cast back in scopes().
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("printed");
        const int entire = int(PrintData::PrintScope::EntireTree);
        const int branches = int(PrintData::PrintScope::SelectBranches);
        const int nodes = int(PrintData::PrintScope::SelectNode);
        QTest::newRow("entire tree ignores the selection")
            << entire << QStringList{"b"} << QStringList{"a", "b", "c", "d"};
        // A branch brings its descendants along, so b also prints c. In the next row b and d are
        // printed without c, since nodes are taken one by one.
        QTest::newRow("branches") << branches << QStringList{"b"} << QStringList{"b", "c"};
        QTest::newRow("nodes") << nodes << QStringList{"b", "d"} << QStringList{"b", "d"};
        QTest::newRow("branches without a selection print the tree")
            << branches << QStringList{} << QStringList{"a", "b", "c", "d"};
    }

    void scopes()
    {
        QFETCH(int, scope);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, printed);
        auto structure
            = read(document({"a:PLAIN:A:b,d", "b:PLAIN:B:c", "c:PLAIN:C", "d:PLAIN:D"}, {"a"}));
        SmallPage page(structure.get());
        page.data.printWhat = PrintData::PrintScope(scope);
        // Supplies the selection when the layout asks for it, so it has to be set before
        // setupData(). It captures the tree and the ids by reference, and both outlive the page's
        // use here.
        page.data.selectedSpots = [&] {
            std::vector<TreeSpot *> spots;
            for (const QString &id : selected)
                spots.push_back(structure->nodeDict.value(id)->spotByNumber(0));
            return spots;
        };
        page.data.setupData();
        QStringList ids;
        for (const OutputItem &item : page.data.outputGroup.items)
            ids.append(item.uId);
        QCOMPARE(ids, printed);
    }

    void layoutFitsTheDevice()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPageLayout wanted = PrintData().pageLayout;
        // Both flags start as true, so the checks below show that fitLayout() clears them.
        bool sizeIssue = true;
        bool marginIssue = true;
        QPageLayout fitted = PrintData::fitLayout(wanted, writer, &sizeIssue, &marginIssue);
        QVERIFY(!sizeIssue);
        QVERIFY(!marginIssue);
        QCOMPARE(fitted.margins(QPageLayout::Inch), QMarginsF(0.5, 0.5, 0.5, 0.5));

        // margins the device refuses: the smallest uniform margin it takes
        wanted.setMode(QPageLayout::FullPageMode); // lets the layout hold them
        wanted.setMargins(QMarginsF(9, 0.5, 0.5, 0.5));
        wanted.setOrientation(QPageLayout::Landscape);
        // Paper size and margins are reported separately: here the size is accepted and just the
        // margins are flagged. The orientation must survive the change of margins.
        fitted = PrintData::fitLayout(wanted, writer, &sizeIssue, &marginIssue);
        QVERIFY(!sizeIssue);
        QVERIFY(marginIssue);
        QCOMPARE(fitted.orientation(), QPageLayout::Landscape);
        const QMarginsF margins = fitted.margins(QPageLayout::Inch);
        QVERIFY(qAbs(margins.left() - 0.1) < 0.001);
        // The top margin may keep its 0.5 inches or take the uniform 0.1; both are accepted.
        QVERIFY(qAbs(margins.top() - 0.5) < 0.001 || qAbs(margins.top() - 0.1) < 0.001);
    }

    void pdfWithOutline()
    {
        if (!haveTool(QStringLiteral("pdftotext")) || !haveTool(QStringLiteral("pdftohtml")))
            QSKIP("poppler-utils is not installed");
        QStringList nodes{"r:PLAIN:Wurzel Ärger:k1,k2"};
        nodes.append("k1:PLAIN:Kind eins:e1");
        nodes.append("e1:PLAIN:Enkel & Co");
        // Sixty lines do not fit on one 4-inch page, so the header and footer can be checked on
        // more than one.
        nodes.append("k2:PLAIN:" + lines(60, "Zeile"));
        auto structure = read(document(nodes, {"r"}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ausdruck ö.pdf"));
        PrintData data(structure.get());
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(10);
        data.setDefaultFont(font);
        data.headerText = QStringLiteral("Kopf/Mitte/Seite {*!Page_Number*} von "
                                         "{*!Number_of_Pages*}");
        data.footerText = QStringLiteral("/Fuß {*!Page_Number*}");
        data.pageLayout.setPageSize(QPageSize(QSizeF(4, 4), QPageSize::Inch));
        QString error;
        // No device is set beforehand, unlike on the small page; writePdf() gets just the path.
        // Afterwards numPages() gives the number of pages to compare with the file.
        QVERIFY2(data.writePdf(path, &error), qPrintable(error));
        const int pages = data.numPages();
        QVERIFY(pages >= 2);

        const QString text = runTool(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // pdftotext ends a page with a form feed, which would leave an empty string after the last
        // page if empty parts were kept.
        const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), pages);
        for (int i = 0; i < pages; ++i) {
            const QString &pageText = pageTexts.at(i);
            QVERIFY2(pageText.contains(QStringLiteral("Seite %1 von %2").arg(i + 1).arg(pages)),
                     qPrintable(pageText));
            QVERIFY(pageText.contains(QStringLiteral("Kopf")));
            QVERIFY(pageText.contains(QStringLiteral("Fuß %1").arg(i + 1)));
        }
        // The positions in the whole text show that the nodes are printed depth first: the
        // grandchild comes before the second child.
        const int root = text.indexOf(QStringLiteral("Wurzel Ärger"));
        const int child = text.indexOf(QStringLiteral("Kind eins"));
        const int grandchild = text.indexOf(QStringLiteral("Enkel & Co"));
        const int last = text.indexOf(QStringLiteral("Zeile59"));
        QVERIFY(root >= 0 && root < child && child < grandchild && grandchild < last);

        // the outline, read back by another program: titles nested like the tree
        const QString xml
            = runTool(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"),
                                                    QStringLiteral("-stdout"), path});
        const int outlineStart = xml.indexOf(QStringLiteral("<outline>"));
        QVERIFY2(outlineStart >= 0, qPrintable(xml.left(2000)));
        // Cuts out the part from the first outline tag to the closing tag of the file, so that
        // matches in the page text do not count.
        const QString outline
            = xml.mid(outlineStart, xml.indexOf(QStringLiteral("</pdf2xml>")) - outlineStart);
        QVERIFY2(outline.contains(QStringLiteral("<item page=\"1\">Wurzel Ärger</item>")),
                 qPrintable(outline));
        QVERIFY(outline.contains(QStringLiteral("<item page=\"1\">Kind eins</item>")));
        QVERIFY(outline.contains(QStringLiteral("Enkel &amp; Co</item>")));
        QVERIFY(outline.indexOf(QStringLiteral("Kind eins"))
                < outline.indexOf(QStringLiteral("Enkel")));
        // the grandchild's entry sits in an outline of its own, inside the child's
        QVERIFY(outline.count(QStringLiteral("<outline>")) >= 3);
    }

    void pdfNotWrittenOverUnwritableTarget()
    {
        auto structure = read(document({"a:PLAIN:A"}, {"a"}));
        QTemporaryDir dir;
        PrintData data(structure.get());
        QString error;
        // The target directory does not exist, so writing has to fail with false and a message.
        QVERIFY(!data.writePdf(dir.filePath(QStringLiteral("missing/dir/out.pdf")), &error));
        QVERIFY(!error.isEmpty());
    }

    void pdfFromCommandLine()
    {
        if (!haveTool(QStringLiteral("pdftotext")))
            QSKIP("poppler-utils is not installed");
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("Bäume.qrrx"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The replacement slips two settings in front of the top nodes. The header shows the file
        // name in the PDF, and a column count that is no number must not stop the export.
        file.write(document({"r:PLAIN:Wurzel:k1,k2", "k1:PLAIN:Kind eins:e1", "e1:PLAIN:Enkel",
                             "k2:PLAIN:Kind zwei"},
                            {"r"})
                       .replace("\"topnodes\"", "\"printheadertext\": \"{*!File_Name*}\", "
                                                "\"printnumcolumns\": \"abc\", \"topnodes\""));
        file.close();
        const QString out = dir.filePath(QStringLiteral("Zweig.pdf"));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program needs no display
        env.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUARRIX_BIN),
                      {QStringLiteral("--export"), QStringLiteral("pdf"),
                       QStringLiteral("--output"), out, QStringLiteral("--what"),
                       QStringLiteral("branches"), QStringLiteral("--select"), QStringLiteral("k1"),
                       in});
        QVERIFY(process.waitForFinished(60000));
        const QByteArray errors = process.readAllStandardError();
        // Looks for the program's name instead of demanding empty output, so warnings that do not
        // mention it are tolerated.
        QVERIFY2(!errors.contains("quarrix"), errors.constData());
        QCOMPARE(process.exitCode(), 0);
        const QString text = runTool(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("Kind eins")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Enkel")));
        QVERIFY(text.contains(QStringLiteral("Bäume.qrrx")));
        // Neither the parent of the selected branch nor its sibling may be printed.
        QVERIFY(!text.contains(QStringLiteral("Wurzel")));
        QVERIFY(!text.contains(QStringLiteral("zwei")));

        // an id that names no node: a message, and nothing written
        const QString none = dir.filePath(QStringLiteral("none.pdf"));
        // The same QProcess can be started again because the first run has finished, and it keeps
        // the environment set above.
        process.start(QStringLiteral(QUARRIX_BIN),
                      {QStringLiteral("--export"), QStringLiteral("pdf"),
                       QStringLiteral("--output"), none, QStringLiteral("--select"),
                       QStringLiteral("nix"), in});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("\"nix\""));
        QVERIFY(!QFile::exists(none));
    }

private:
    // A member, so that the directory lasts for the whole run; it is removed when the test object
    // is destroyed.
    QTemporaryDir m_home;
};

QTEST_MAIN(TestPrintData)
#include "tst_printdata.moc"

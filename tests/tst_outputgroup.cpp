/*
 * Checks how OutputGroup and OutputItem turn tree nodes into HTML lines, group siblings, indent,
 * anchor, split into columns and cut items between pages. Most tests describe a small tree as
 * strings, which document() turns into JSON text and read() parses into a structure; spots() then
 * picks the nodes handed to the group. Others fill items by hand, so that levels and line counts
 * can be set directly. The order of calls on a group matters, because its steps rewrite the same
 * text lines in place and the expected strings record the combined result.
 */
#include <QGuiApplication>
#include <QtTest>

#include "formats/outputgroup.h"
#include "model/documentfile.h"
#include "model/treestructure.h"

namespace {

// Types: PLAIN (a line and a blank template line), BUL (bulleted), TAB (table
// with two headed columns), EMPTY (no output lines, space between), SPACED
// (space between). Only EMPTY and SPACED ask for space. Nodes are written
// "id:TYPE:Name:child1,child2"; a Name may hold markup.
QByteArray document(const QStringList &nodes, const QStringList &topNodes)
{
    // Builds one format record. The lines argument goes into the JSON array as it is, so it
    // carries its own quotes, and an empty one gives a format without output lines. A non-empty
    // extra must start with a comma.
    const auto type = [](const char *name, const char *lines, const char *extra) -> QByteArray {
        return QByteArray("{\"formatname\": \"") + name
               + "\", \"fields\": [{\"fieldname\": \"Name\", \"fieldtype\": \"Text\", "
                 "\"format\": \"\"}, {\"fieldname\": \"Age\", \"fieldtype\": \"Text\"}], "
                 "\"titleline\": \"{*Name*}\", \"outputlines\": ["
               + lines + "]" + extra + "}";
    };
    // EMPTY and SPACED leave the spacebetween key out and rely on the reader's default, which the
    // "no output lines" row of items() shows to be on.
    QByteArray text
        = "{\"formats\": [" + type("PLAIN", "\"{*Name*}\"", ", \"spacebetween\": false") + ", "
          + type("BUL", "\"{*Name*}\"", ", \"spacebetween\": false, \"bullets\": true") + ", "
          + type("TAB", "\"Name: {*Name*}\", \"Age: {*Age*}\"",
                 ", \"spacebetween\": false, \"tables\": true")
          + ", " + type("EMPTY", "", "") + ", " + type("SPACED", "\"{*Name*}\"", "")
          + "], \"nodes\": [";
    QStringList records;
    for (const QString &entry : nodes) {
        // The first three parts must be present, while value(3) gives an empty string when the
        // child list is left out. A colon inside a Name would shift the parts: "a:PLAIN:x:y" makes
        // y a child of a.
        const QStringList parts = entry.split(QLatin1Char(':'));
        QStringList children;
        for (const QString &child : parts.value(3).split(QLatin1Char(','), Qt::SkipEmptyParts))
            children.append(QLatin1Char('"') + child + QLatin1Char('"'));
        // The strings are passed to one arg() call, so a percent sequence inside a Name is not
        // taken for a later placeholder. The Name goes in unescaped, which is why markup in the
        // tests quotes its attributes with single quotes. Age is the id in capitals: node b gets
        // "B".
        records.append(QStringLiteral("{\"uid\": \"%1\", \"format\": \"%2\", \"data\": {\"Name\": "
                                      "\"%3\", \"Age\": \"%4\"}, \"children\": [%5]}")
                           .arg(parts[0], parts[1], parts[2], parts[0].toUpper(),
                                children.join(QLatin1Char(','))));
    }
    // The outer quotes are written here and the inner ones by the separator, so a and b give ["a",
    // "b"]. An empty list would yield one empty id, not an empty array.
    text += records.join(QLatin1Char(',')).toUtf8() + "], \"properties\": {\"topnodes\": [\""
            + topNodes.join(QStringLiteral("\", \"")).toUtf8() + "\"]}}";
    return text;
}

// Ends the run on unreadable input, so callers use the result without a null check. They hold it
// in a local for as long as they work with the raw spot pointers taken from it.
std::unique_ptr<TreeStructure> read(const QStringList &nodes, const QStringList &topNodes)
{
    DocumentReadResult result = DocumentFile::readBytes(document(nodes, topNodes));
    if (!result.structure)
        qFatal("not a document: %s", qPrintable(result.error));
    // A member of a local is not moved implicitly, and a unique_ptr cannot be copied, so the
    // explicit move is needed.
    return std::move(result.structure);
}

// The id must exist in the document, because the looked-up node is dereferenced at once. Number 0
// is enough since no node in these trees is listed under two parents.
TreeSpot *spot(const TreeStructure &structure, const QString &id)
{
    return structure.nodeDict.value(id)->spotByNumber(0);
}

// Keeps the order of the ids, which the expected lines depend on.
std::vector<TreeSpot *> spots(const TreeStructure &structure, const QStringList &ids)
{
    std::vector<TreeSpot *> result;
    for (const QString &id : ids)
        result.push_back(spot(structure, id));
    return result;
}

// An item with the given number of one-word lines.
OutputItem itemOfLines(int count, const QString &word)
{
    OutputItem item;
    // A new item already holds one empty line, as items() checks, and that would make the count
    // one too high.
    item.textLines.clear();
    for (int i = 0; i < count; ++i)
        item.textLines.append(word + QString::number(i) + QStringLiteral("<br />"));
    return item;
}

// Reduces each item to the first letter of its first line, so "b0<br />" becomes "b". Every item
// needs at least one line.
QStringList columnWords(const OutputGroup &column)
{
    QStringList words;
    for (const OutputItem &item : column.items)
        words.append(item.textLines.first().left(1));
    return words;
}

} // namespace

class TestOutputGroup : public QObject
{
    Q_OBJECT

private slots:
    void items_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("plain") << "PLAIN"
                               << "Apple" << QStringList{"Apple<br />"};
        QTest::newRow("bullet") << "BUL"
                                << "Apple" << QStringList{"<li>Apple</li>"};
        QTest::newRow("table row keeps its cells")
            << "TAB"
            << "" << QStringList{"<tr><td></td>", "<td>A</td></tr>"};
        QTest::newRow("no output lines") << "EMPTY"
                                         << "Apple" << QStringList{""};
        QTest::newRow("empty field line dropped") << "PLAIN"
                                                  << "" << QStringList{""};
    }

    // Runs once for every row of items_data(). Among the types listed there EMPTY alone asks for
    // space, hence the comparison by type name. The level is given to the constructor and must
    // come back unchanged.
    void items()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        auto doc = read({"a:" + type + ":" + name}, {"a"});
        const OutputItem item(spot(*doc, "a"), 2);
        QCOMPARE(item.textLines, lines);
        QCOMPARE(item.level, 2);
        QCOMPARE(item.uId, QStringLiteral("a"));
        QCOMPARE(item.addSpace, type == QLatin1String("EMPTY"));
        const OutputItem blank;
        QCOMPARE(blank.textLines, QStringList{QString()});
        QVERIFY(blank.uId.isEmpty() && !blank.addSpace && blank.siblingPrefix.isEmpty());
    }

    // The opening tag joins the first line of the run and the closing tag the last, so no extra
    // lines appear. The blank step adds nothing here because BUL turns spacing off.
    void selectedBulletsMakeOneList()
    {
        auto doc = read({"a:BUL:A", "b:BUL:B", "c:BUL:C"}, {"a", "b", "c"});
        OutputGroup group(spots(*doc, {"a", "b", "c"}));
        group.addBlanksBetween();
        group.addSiblingPrefixes();
        QCOMPARE(group.getLines(),
                 QStringList({"<ul><li>A</li>", "<li>B</li>", "<li>C</li></ul>"}));
    }

    void tableSiblingsMakeOneTable()
    {
        auto doc = read({"a:TAB:A", "b:TAB:B", "c:TAB:C"}, {"a", "b", "c"});
        OutputGroup group(spots(*doc, {"a", "b", "c"}));
        group.addBlanksBetween();
        group.addSiblingPrefixes();
        // The headings are the text before the colon in the TAB output lines, and the cells hold
        // what follows it. The heading row belongs to the opening of the table, so it appears once
        // for the three rows.
        const QString head = "<table border=\"1\" cellpadding=\"3\"><tr><th>Name</th>"
                             "<th>Age</th></tr>";
        QCOMPARE(group.html(), head
                                   + "<tr><td>A</td>\n<td>A</td></tr>\n<tr><td>B</td>\n"
                                     "<td>B</td></tr>\n<tr><td>C</td>\n<td>C</td></tr></table>");
    }

    // a child between two bulleted siblings ends one list and starts another
    void childBetweenListsOfDescendants()
    {
        auto doc = read({"p:PLAIN:P:a,b", "a:BUL:A:c", "c:PLAIN:C", "b:BUL:B"}, {"p"});
        // With these flags p itself is left out and its children start at level 0, giving a, c, b
        // at levels 0, 1, 0. At 20 per level the margins below are 0, 20 and 0. As c stands
        // between the two bullets, they are not neighbours and cannot share a list.
        OutputGroup group(spots(*doc, {"p"}), false, true);
        QVERIFY(group.hasPrefixes());
        group.combineAllSiblings();
        group.addBlanksBetween();
        group.addAbsoluteIndents(20);
        QCOMPARE(group.getLines(),
                 QStringList({"<div style=\"margin-left: 0\"><ul><li>A</li></ul></div>",
                              "<div style=\"margin-left: 20\">C</div>",
                              "<div style=\"margin-left: 0\"><ul><li>B</li></ul></div>"}));
        // the same nodes one by one keep the run apart as well
        OutputGroup each(spots(*doc, {"p"}), false, true);
        each.addSiblingPrefixes();
        QCOMPARE(each.getLines(),
                 QStringList({"<ul><li>A</li></ul>", "C<br />", "<ul><li>B</li></ul>"}));
    }

    void plainSiblingsCombine()
    {
        // A does not ask for space but still gets a second break, because its follower B does. C
        // ends the run and gets none.
        auto doc = read({"p:PLAIN:P:a,b,c", "a:PLAIN:A", "b:SPACED:B", "c:SPACED:C"}, {"p"});
        OutputGroup group(spots(*doc, {"p"}), false, true);
        group.combineAllSiblings();
        // a run per equal prefixes: SPACED and PLAIN share their (empty) prefixes
        QCOMPARE(group.items.size(), std::size_t(1));
        QCOMPARE(group.getLines(), QStringList({"A<br /><br />", "B<br /><br />", "C<br />"}));
    }

    void spaceBetween()
    {
        auto doc = read({"a:PLAIN:A", "e:EMPTY:E", "b:PLAIN:B", "c:PLAIN:C"}, {"a", "e", "b", "c"});
        OutputGroup group(spots(*doc, {"a", "e", "b", "c"}));
        group.addBlanksBetween();
        // A blank is added when either neighbour asks for it: E causes the one after A as well as
        // its own, while B and C, both without the wish, keep single breaks. Nothing is added
        // after the last item.
        QCOMPARE(group.getLines(), QStringList({"A<br /><br />", "<br />", "B<br />", "C<br />"}));
    }

    void indents()
    {
        OutputGroup group;
        // Each step down opens a div and the item before a step up closes as many as are left.
        // Going from level 2 to 0 therefore puts two closing tags on the third item.
        for (int level : {0, 1, 2, 0}) {
            group.items.emplace_back();
            group.items.back().level = level;
            group.items.back().textLines = QStringList{QStringLiteral("x")};
        }
        group.addIndents();
        QCOMPARE(group.getLines(), QStringList({"x", "<div>x", "<div>x</div></div>", "x"}));

        auto doc = read({"a:PLAIN:A", "b:BUL:B"}, {"a", "b"});
        // The margin is level times step, here 2 * 20 = 40. The div already ends the line, so the
        // trailing break of a plain item is dropped.
        OutputItem plain(spot(*doc, "a"), 2);
        plain.addAbsoluteIndent(20);
        QCOMPARE(plain.textLines, QStringList{"<div style=\"margin-left: 40\">A</div>"});
        // a bulleted item keeps its lines, breaks included
        OutputItem bullet(spot(*doc, "b"), 1);
        bullet.textLines.last().append("<br />");
        bullet.addAbsoluteIndent(20);
        QCOMPARE(bullet.textLines,
                 QStringList{"<div style=\"margin-left: 20\"><li>B</li><br /></div>"});
    }

    void anchorsForLinkTargets()
    {
        auto doc = read({"a:PLAIN:see <a href='#b'>b</a> and <A HREF='#gone'>x</A>", "b:PLAIN:B",
                         "c:PLAIN:<a href='#'>empty</a>"},
                        {"a", "b", "c"});
        OutputGroup group(spots(*doc, {"a", "b", "c"}));
        // Ids come back without the "#", and tags are matched in either case. "gone" is reported
        // although no item has that id; a bare "#" names no target.
        QCOMPARE(group.items[0].intLinkIds(), (std::set<QString>{"b", "gone"}));
        QVERIFY(group.items[2].intLinkIds().empty());
        group.addAnchors();
        QVERIFY(!group.items[0].textLines.first().startsWith("<a id="));
        QCOMPARE(group.items[1].textLines.first(), QStringLiteral("<a id=\"b\" />B<br />"));
        QVERIFY(!group.items[2].textLines.first().startsWith("<a id="));
        // an id is plain text in an attribute
        OutputItem odd;
        odd.uId = QStringLiteral("a\"b<c");
        odd.addAnchor();
        QCOMPARE(odd.textLines.first(), QStringLiteral("<a id=\"a&quot;b&lt;c\" />"));
        // and every item above the extra levels
        OutputGroup levels(spots(*doc, {"a", "c"}));
        // Neither a nor c is linked to from this group, so their anchors come from the argument
        // alone: both are at level 0, which is below 1.
        levels.addAnchors(1);
        QVERIFY(levels.items[0].textLines.first().startsWith("<a id=\"a\" />"));
        QVERIFY(levels.items[1].textLines.first().startsWith("<a id=\"c\" />"));
    }

    void combineLines()
    {
        auto doc = read({"a:BUL:A", "e:EMPTY:E", "b:BUL:B"}, {"a", "e", "b"});
        const OutputGroup group(spots(*doc, {"a", "e", "b"}));
        // Works on a const group and returns a new item with the id of the first. The list is
        // opened and closed once around everything, even though E stands inside it, and E's own
        // line stays bare, unlike in spaceBetween().
        const OutputItem combined = group.combineLines();
        QCOMPARE(combined.textLines, QStringList({"<ul><li>A</li><br />", "", "<li>B</li></ul>"}));
        QCOMPARE(combined.uId, QStringLiteral("a"));
    }

    void columns_data()
    {
        QTest::addColumn<QList<int>>("lineCounts"); // one item per entry, named a, b, c...
        QTest::addColumn<int>("numColumns");
        QTest::addColumn<QStringList>("columns"); // the item names of each column
        QTest::newRow("one column") << QList<int>{1, 2} << 1 << QStringList{"ab"};
        QTest::newRow("fewer items than columns") << QList<int>{1, 2} << 3 << QStringList{"a", "b"};
        QTest::newRow("even") << QList<int>{1, 1, 1, 1} << 2 << QStringList{"ab", "cd"};
        // The column heights are 2, 2 and 10 lines. Sharing out by item count would put something
        // beside the heavy item.
        QTest::newRow("balanced by lines")
            << QList<int>{1, 1, 1, 1, 10} << 3 << QStringList{"ab", "cd", "e"};
        QTest::newRow("heavy first") << QList<int>{10, 1, 1, 1} << 2 << QStringList{"a", "bcd"};
        QTest::newRow("never emptied") << QList<int>{9, 9, 1} << 3 << QStringList{"a", "b", "c"};
    }

    void columns()
    {
        QFETCH(QList<int>, lineCounts);
        QFETCH(int, numColumns);
        QFETCH(QStringList, columns);
        OutputGroup group;
        for (int i = 0; i < lineCounts.size(); ++i)
            group.items.push_back(itemOfLines(lineCounts[i], QString(QChar('a' + i))));
        const std::vector<OutputGroup> split = group.splitColumns(numColumns);
        QStringList names;
        // One string per column, so the comparison covers the number of columns as well as their
        // contents and order.
        for (const OutputGroup &column : split)
            names.append(columnWords(column).join(QString()));
        QCOMPARE(names, columns);
    }

    void familyRefs()
    {
        OutputGroup group;
        // A parent is the nearest earlier item one level up. Item 3 is the last child of item 0,
        // while item 2 is its grandchild and must not be taken for it.
        for (int level : {0, 1, 2, 1, 0, 1}) {
            group.items.emplace_back();
            group.items.back().level = level;
        }
        group.loadFamilyRefs();
        // This has to be a reference: the family pointers aim at elements inside the group's own
        // vector, and a copy would have other addresses. For the same reason the items are all
        // added before loadFamilyRefs(), since growth would move them.
        const auto &items = group.items;
        QCOMPARE(items[1].parentItem, &items[0]);
        QCOMPARE(items[2].parentItem, &items[1]);
        QCOMPARE(items[3].parentItem, &items[0]);
        QCOMPARE(items[0].lastChildItem, &items[3]);
        QCOMPARE(items[5].parentItem, &items[4]);
        QVERIFY(!items[0].parentItem && !items[2].lastChildItem);
    }

    // A chain in which every node but the last has one child. Code that recursed once per level
    // would need 100000 nested calls, so reading, collecting, indenting and linking must all cope
    // without that.
    void deepTreeNeedsNoStack()
    {
        QStringList nodes;
        constexpr int depth = 100000;
        for (int i = 0; i < depth; ++i)
            nodes.append(QStringLiteral("n%1:PLAIN:N%1:%2")
                             .arg(i)
                             .arg(i + 1 < depth ? QStringLiteral("n%1").arg(i + 1) : QString()));
        auto doc = read(nodes, {"n0"});
        OutputGroup group(spots(*doc, {"n0"}), true, true);
        QCOMPARE(group.items.size(), std::size_t(depth));
        QCOMPARE(group.items.back().level, depth - 1);
        group.addIndents();
        QVERIFY(group.items.back().textLines.last().endsWith(QStringLiteral("</div>")));
        group.loadFamilyRefs();
        QCOMPARE(group.items.back().parentItem, &group.items[depth - 2]);
    }

    void measuring()
    {
        OutputItem item = itemOfLines(10, QStringLiteral("line"));
        QFont font;
        font.setPixelSize(12);
        item.setDocHeight(nullptr, 300, font, false);
        const int tenLines = item.height;
        QVERIFY(tenLines > 0);
        item.textLines = item.textLines.mid(0, 5);
        item.setDocHeight(nullptr, 300, font, false);
        // Half the lines are gone, yet the height stays the same because the last argument was
        // false. Code that changes textLines has to pass true to get a fresh height.
        QCOMPARE(item.height, tenLines); // the old document is kept
        item.setDocHeight(nullptr, 300, font, true);
        QVERIFY(item.height < tenLines);
    }

    // Where an item is cut between pages: see splitDocHeight.
    void splitting()
    {
        QFont font;
        font.setPixelSize(12);
        OutputItem probe = itemOfLines(1, QStringLiteral("x"));
        probe.setDocHeight(nullptr, 300, font, true);
        // The height of one line serves as the unit below, so that no pixel value depends on the
        // font found on the machine.
        const int line = probe.height;

        // taller than a page: cut where the room runs out, lines kept whole
        OutputItem tall = itemOfLines(30, QStringLiteral("line"));
        tall.setDocHeight(nullptr, 300, font, true);
        // The first height is the room left on the current page and the second that of a full
        // page. Five lines go into the first part and 25 into the rest; the sum checked below
        // shows that none is lost or doubled.
        auto [first, rest] = tall.splitDocHeight(line * 5, line * 20, nullptr, 300, font);
        QVERIFY(rest);
        QCOMPARE(first.textLines.join(QString()).count("<br />"), 5);
        QCOMPARE(first.textLines.join(QString()).count("<br />")
                     + rest->textLines.join(QString()).count("<br />"),
                 30);
        QVERIFY(first.height <= line * 5);

        // one whose rest fits on a page is not cut at a line break, but
        // between words where the room runs out
        OutputItem shortItem = itemOfLines(8, QStringLiteral("line"));
        shortItem.setDocHeight(nullptr, 300, font, true);
        auto [upper, lower] = shortItem.splitDocHeight(line * 5, line * 20, nullptr, 300, font);
        QVERIFY(lower);
        QVERIFY(upper.height <= line * 5);
        QCOMPARE(upper.textLines.size(), 1); // the words phase leaves one text line
        // The lines are numbered from 0, so line7 is the last of the eight and must have ended up
        // in the lower part.
        QVERIFY(lower->textLines.join(' ').contains(QStringLiteral("line7")));

        // a paragraph taller than a page, without breaks, is cut between words
        QString words;
        // Each word contains "word" exactly once, so counting it over both parts shows whether the
        // cut lost or repeated any.
        for (int i = 0; i < 400; ++i)
            words += QStringLiteral("word%1 ").arg(i);
        OutputItem paragraph;
        paragraph.textLines = QStringList{words.trimmed()};
        paragraph.setDocHeight(nullptr, 300, font, true);
        QVERIFY(paragraph.height > line * 20);
        auto [top, bottom] = paragraph.splitDocHeight(line * 5, line * 20, nullptr, 300, font);
        QVERIFY(bottom);
        // its rest would not fit on one page, so the first part is a whole page
        QVERIFY(top.height > line * 5);
        QVERIFY(top.height <= line * 20);
        const QString both = top.textLines.join(' ') + ' ' + bottom->textLines.join(' ');
        QCOMPARE(both.count("word"), 400);
        QVERIFY(bottom->textLines.join(' ').startsWith(QStringLiteral("word")));

        // nothing is cut after a picture
        OutputItem picture;
        picture.textLines = QStringList{
            QStringLiteral("<img src=\"x.png\" width=\"10\" height=\"10\" /> ") + words.trimmed()};
        picture.setDocHeight(nullptr, 300, font, true);
        // The text is the same 400 words that were cut above, but with the picture in front the
        // item comes back whole and its lines unchanged.
        auto [image, noRest] = picture.splitDocHeight(line * 5, line * 20, nullptr, 300, font);
        QVERIFY(!noRest);
        QCOMPARE(image.textLines, picture.textLines);
    }
};

// Supplies a main() with a GUI application object, which fonts and text layout need. The moc
// output is included below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestOutputGroup)
#include "tst_outputgroup.moc"

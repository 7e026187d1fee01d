/*
 * Checks that Markdown turns into a tree of titled nodes and back without losing text. One group
 * of tests feeds HTML fragments to the converter and compares the lines it gives; the others go
 * through real files in a temporary directory, importing, exporting, or doing one after the other.
 * The shared trickyTexts serve as titles and notes wherever escaping matters, so a character that
 * slips through unescaped shows up as a changed title, a changed text or a wrong number of nodes.
 * Outlines are compared as lists of lines indented by level, with helpers that even out spacing
 * where HTML would collapse it.
 */
#include <QtTest>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/markdown.h"
#include "model/treestructure.h"
#include "pandocoutline.h"
#include "treeoutline.h"

namespace {

// outline lines with the spacing inside each title collapsed, as HTML shows it
QStringList collapsed(const QStringList &lines)
{
    // The indent is measured as the length lost by trimming, so a line must have no trailing
    // space, which would count as indent too. For "    a  b" the sizes are 8 and 4, giving four
    // spaces and then "a b".
    QStringList result;
    for (const QString &line : lines) {
        const int indent = int(line.size() - line.trimmed().size());
        result.append(QString(indent, ' ') + line.simplified());
    }
    return result;
}

// the text a browser shows for the HTML a paragraph import gives
QString shownText(QString html)
{
    // Quotes may arrive as entities or as plain characters; turning them into one form first lets
    // both compare equal to the source text.
    html.replace("&quot;", "\"");
    return removeMarkup(html).trimmed();
}

// Texts that Markdown would read as markup if written as they are.
const QStringList trickyTexts = {
    "*not emphasis* and _not either_",
    "# not a heading",
    "- not a list",
    "+ not a list",
    "1. not a list",
    "2) not a list",
    "> not a quote",
    "<b>not a tag</b> <!-- nor a comment -->",
    "&amp; &copy; &#65; are not entities",
    "a\\b\\",
    "`not code` ``",
    "[not a link](x) ![nor an image](y) [ref]",
    "~~not struck~~",
    "| not | a table |",
    "=====",
    "---",
    "***",
    "Tom & Jerry #hashtag C# 3.5",
    "http://example.com/a_b_c stays",
    "tab\tand  spaces",
};

// Nodes titled by the tricky texts, each with the next one as its note,
// nested one level per node to eight levels, then a last top-level node.
std::unique_ptr<TreeStructure> trickyDocument()
{
    // Builds the source tree for the export tests. The order matters: the format has to exist
    // before the nodes that use it, and the spots are generated after the last node is in place.
    std::unique_ptr<TreeStructure> structure = TreeStructure::createEmpty();
    auto type = std::make_unique<NodeFormat>(QStringLiteral("ITEM"), structure->treeFormats.get());
    type->addFieldList({QStringLiteral("Name"), QStringLiteral("Note")}, true, true);
    // The plain pointer is taken before std::move empties the unique_ptr. It stays valid because
    // addFormat() receives ownership of the same object.
    NodeFormat *format = type.get();
    structure->treeFormats->addFormat(std::move(type));
    // Appends a node to the given list and hands it back, so the caller can go on into its
    // children. Title and note are stored as HTML, hence plainTextToHtml(), which keeps "<b>" in a
    // title as text instead of a tag.
    auto add = [&](std::vector<TreeNode *> &list, const QString &title, const QString &note) {
        TreeNode *node = structure->sharedArena()->createNode(format);
        structure->addNodeDictRef(node);
        node->data.insert(QStringLiteral("Name"), plainTextToHtml(title));
        if (!note.isEmpty())
            node->data.insert(QStringLiteral("Note"), plainTextToHtml(note));
        list.push_back(node);
        return node;
    };
    std::vector<TreeNode *> *list = &structure->childList;
    // Titles 0 to 7 take texts 8 to 15 as notes. After each node the list pointer moves to that
    // node's own children, so title 0 is on level 1 and title 7 on level 8, past the six heading
    // levels Markdown has.
    for (int i = 0; i < 8; ++i)
        list = &add(*list, trickyTexts[i], trickyTexts[i + 8])->childList;
    // Texts 16 to 19 become four top-level siblings after the deep chain, with texts 0 to 3 as
    // notes. They show that the export returns to headings after the list items of levels 7 and 8.
    for (int i = 16; i < trickyTexts.size(); ++i)
        add(structure->childList, trickyTexts[i], trickyTexts[i - 16]);
    structure->generateSpots(nullptr);
    return structure;
}

} // namespace

// The tests share nothing but the temporary directory and a file counter, so a test can run alone
// or in another order.
class TestMarkdown : public QObject
{
    Q_OBJECT

private:
    // The accented letter makes file access go through a non-ASCII path. QTemporaryDir fills in
    // the X characters and removes the directory with its contents when the test object goes.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/markdown-t\u00e9st-XXXXXX")};
    int m_files = 0;

    // A failed write gives a warning and still returns the path, so the failure then appears in
    // the test that imports the file. The QFile is closed on return, which puts the bytes on disk
    // before the caller reads them.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("\u00fcbersicht %1.md").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qWarning() << "cannot write" << path;
        return path;
    }

    // Reserves a fresh name and creates nothing; the counter is shared with write(), so an export
    // cannot overwrite a file written for import.
    QString exportPath()
    {
        return m_dir.filePath(QStringLiteral("\u00e9xport %1.md").arg(++m_files));
    }

private slots:
    // Qt Test calls this before the other tests and runs none of them if it fails, so they may
    // rely on the directory being there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void htmlToMarkdown_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("indent");
        QTest::addColumn<QString>("markdown");

        // Escapes go where a character could act as markup. The underscore inside "b_c" and the #
        // inside "x#y" stay bare, while "_d_" and "#j" do not. An ampersand is escaped before "k;"
        // and "#65;", which look like entities, but not in "&l " or when it stands alone.
        QTest::newRow("plain text is escaped")
            << "a*b_c _d_ [d] &lt;e&gt; `f` ~g~ |h| \\i #j x#y &amp;k; &amp;l &amp;#65; &amp; m"
            << ""
            << "a\\*b_c \\_d_ \\[d\\] \\<e> \\`f\\` \\~g\\~ \\|h\\| \\\\i \\#j x#y \\&k; &l "
               "\\&#65; & "
               "m";
        // A break starts a new line in the output, so the text after it needs line-start escapes
        // as well. In "12. c" the backslash goes before the dot, since digits cannot be escaped;
        // "1x." is no list marker and stays.
        QTest::newRow("line starts are escaped")
            << "- a<br />+ b<br />12. c<br />3) d<br />&gt; e<br />= f<br />1x. g"
            << ""
            << "\\- a\\\n\\+ b\\\n12\\. c\\\n3\\) d\\\n\\> e\\\n\\= f\\\n1x. g";
        // CommonMark does not accept a closing ** that follows a space, so spaces at the edges of
        // a span move outside it. The empty <b></b> must leave nothing, as bare stars would show
        // as text.
        QTest::newRow("spans keep spaces outside")
            << "a<b> bold </b>c <i>it</i>, <em><strong>both</strong></em><b></b> end"
            << ""
            << "a **bold** c *it*, ***both*** end";
        QTest::newRow("span closes before a break") << "<b>one<br /></b>two <s>gone</s>"
                                                    << ""
                                                    << "**one**\\\ntwo ~~gone~~";
        QTest::newRow("two breaks end a paragraph") << "one<br /><br />two<br />"
                                                    << ""
                                                    << "one\n\ntwo";
        QTest::newRow("paragraphs and a rule") << "<p>one\n two</p>\n<hr />\n<div>three</div>"
                                               << ""
                                               << "one two\n\n* * *\n\nthree";
        // A link without text shows its address, and an anchor without href leaves just its words.
        // An address with a space needs angle brackets, while balanced parentheses can stay bare.
        QTest::newRow("links and pictures")
            << "<a href=\"https://x.org/a_(b)\">the <b>site</b></a> "
               "<a href=\"https://x.org/a b\"></a> <a name=\"here\">anchor</a> "
               "<img src=\"pics/p 1.png\" alt=\"a [p]\" />"
            << ""
            << "[the **site**](https://x.org/a_(b)) "
               "[https://x.org/a b](<https://x.org/a b>) anchor ![a \\[p\\]](<pics/p 1.png>)";
        // Nested items are indented by the width of the parent's marker, two columns for "- ".
        // Numbering goes on from the start attribute, 9 and then 10, and an empty item is left as
        // a lone dash.
        QTest::newRow("nested lists")
            << "<ul><li>one</li><li>two<ol start=\"9\"><li>nine</li><li>ten</li></ol></li>"
               "<li></li></ul><p>after</p>"
            << ""
            << "- one\n- two\n  9. nine\n  10. ten\n-\n\nafter";
        QTest::newRow("loose item with paragraphs")
            << "<ol><li><p>first</p><p>more</p></li><li><p>second</p></li></ol>"
            << ""
            << "1. first\n\n   more\n2. second";
        QTest::newRow("task list")
            << "<ul><li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> done</li>"
               "<li><input type=\"checkbox\" disabled=\"\" /> open</li></ul>"
            << ""
            << "- [x] done\n- [ ] open";
        // Lines in a quote have line starts of their own, so "- two" is escaped after the "> ".
        // The blank line carries a ">" too, or the quote would end there.
        QTest::newRow("quote") << "before<blockquote><p>one</p><p>- two</p></blockquote>"
                               << ""
                               << "before\n\n> one\n>\n> \\- two";
        // A fence must be longer than the backtick runs inside it: three in the block need four
        // around it, and one in the span needs two. Code that begins with a backtick gets a space
        // at both ends, which a CommonMark reader strips again.
        QTest::newRow("code")
            << "<p>use <code>a `b` c</code> or <code>`x</code></p>"
               "<pre><code class=\"language-sh\"># no heading\n```\n  indented &lt;tag&gt;\n"
               "</code></pre>"
            << ""
            << "use ``a `b` c`` or `` `x ``\n\n````sh\n# no heading\n```\n  indented <tag>\n````";
        // The import makes nodes out of headings, so a heading within a node's text is written
        // bold to keep it from splitting the node on the way back.
        QTest::newRow("heading inside a text is bold") << "<h2>Title</h2><p>text</p>"
                                                       << ""
                                                       << "**Title**\n\ntext";
        // The indent goes before lines with text, while the blank line between the blocks stays
        // empty.
        QTest::newRow("indented for a list item") << "<p>one</p><ul><li>two</li></ul>"
                                                  << "    "
                                                  << "    one\n\n    - two";
        // The widest row sets the column count: the body has a row of three cells, so the header
        // and the shorter row are filled with empty ones. A break inside a cell becomes a space,
        // as a table row must stay on one line.
        QTest::newRow("table")
            << "<table><thead><tr><th>Name</th><th>Size | kind</th></tr></thead>"
               "<tbody><tr><td><b>a</b></td><td>1<br />2</td><td>extra</td></tr>"
               "<tr><td><p>only</p></td></tr></tbody></table><p>after</p>"
            << ""
            << "| Name | Size \\| kind |  |\n| --- | --- | --- |\n| **a** | 1 2 | extra |\n"
               "| only |  |  |\n\nafter";
        QTest::newRow("scripts and styles are dropped")
            << "<style>p {}</style>text<script>alert(1)</script>"
            << ""
            << "text";
    }

    void htmlToMarkdown()
    {
        QFETCH(QString, html);
        QFETCH(QString, indent);
        QFETCH(QString, markdown);
        QCOMPARE(Markdown::htmlToMarkdown(html, indent).join('\n'), markdown);
    }

    // What the export escapes, read back by the CommonMark parser of the
    // import, shows as the very text, in a heading as in a paragraph.
    void escapedTextReadsBack()
    {
        // The number before each heading keeps the titles distinct and moves the text away from
        // the line start. The paragraph below has the same text right at the line start, so both
        // positions are covered.
        QByteArray file;
        for (int i = 0; i < trickyTexts.size(); ++i) {
            file += "# " + Markdown::escapeText(QString::number(i) + " " + trickyTexts[i]).toUtf8()
                    + "\n\n" + Markdown::escapeText(trickyTexts[i]).toUtf8() + "\n\n";
        }
        QString error;
        const std::unique_ptr<TreeStructure> structure
            = Markdown::importMarkdown(write(file), &error);
        QVERIFY2(structure, qPrintable(error));
        // A text read as a heading of its own, or one that swallowed the next heading, would
        // change this count.
        QCOMPARE(int(structure->childList.size()), trickyTexts.size());
        for (int i = 0; i < trickyTexts.size(); ++i) {
            const TreeNode *node = structure->childList[std::size_t(i)];
            const QString text = trickyTexts[i].simplified();
            QCOMPARE(node->title(), QString::number(i) + " " + text);
            QCOMPARE(shownText(node->data.value("Text")), text);
        }
    }

    // Headings as other tools write them: front matter, setext headings,
    // fenced code with "#" lines, skipped levels, task lists and raw HTML.
    void importsOutlineAndText()
    {
        QString error;
        const std::unique_ptr<TreeStructure> structure
            = Markdown::importMarkdown(QStringLiteral(QUARRIX_TESTDATA "/import/notes.md"), &error);
        QVERIFY2(structure, qPrintable(error));
        // Two spaces stand for one level. A heading that skips a level still becomes a direct
        // child of the heading above it.
        QCOMPARE(outline(*structure),
                 (QStringList{"Reading list", "Fiction", "  Classics & more", "    Skipped a level",
                              "  Non-fiction", QString::fromUtf8("Caf\xc3\xa9")}));
        const NodeFormat *format = structure->childList.front()->formatRef;
        QCOMPARE(format->fieldByName("Text")->typeName(), QString("HtmlText"));

        const QString first = structure->childList.front()->data.value("Text");
        // Front matter before the first heading opens the first node's text as a YAML code block.
        // Either way of writing the quotes in HTML is accepted.
        QVERIFY2(first.startsWith("<pre><code class=\"language-yaml\">---\ntitle: &quot;Reading "
                                  "list&quot;")
                     || first.startsWith("<pre><code class=\"language-yaml\">---\ntitle: "
                                         "\"Reading list\""),
                 qPrintable(first));
        QVERIFY2(first.endsWith("<p>Books I mean to read, in no order.</p>"), qPrintable(first));
        QCOMPARE(nodeTitled(*structure, "Fiction")->data.value("Text"),
                 QString("<p>Novels and <em>short</em> stories.</p>"));
        const QString classics = nodeTitled(*structure, "Classics & more")->data.value("Text");
        QVERIFY2(classics.contains("# a comment, not a heading\n"), qPrintable(classics));
        const QString tasks = nodeTitled(*structure, "Non-fiction")->data.value("Text");
        QVERIFY2(tasks.contains("checked") && tasks.contains("Science"), qPrintable(tasks));
        QCOMPARE(nodeTitled(*structure, QString::fromUtf8("Caf\xc3\xa9"))->data.value("Text"),
                 QString("<p>&lt;span&gt;raw html&lt;/span&gt; stays text.</p>"));
    }

    void importsTextWithoutHeadings()
    {
        QString error;
        // With no heading to name a node, the file gives a single node titled by the file name
        // without its suffix.
        const QString path = write("Just a paragraph.\n\n[a link](javascript:alert(1))\n");
        const std::unique_ptr<TreeStructure> structure = Markdown::importMarkdown(path, &error);
        QVERIFY2(structure, qPrintable(error));
        QCOMPARE(outline(*structure), QStringList{QFileInfo(path).completeBaseName()});
        const QString text = structure->childList.front()->data.value("Text");
        // a link that would run code keeps its text but not its address
        QVERIFY2(!text.contains("javascript"), qPrintable(text));
        QVERIFY2(text.contains(">a link</a>"), qPrintable(text));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank lines") << QByteArray("\n  \n\t\n");
        QTest::newRow("only a byte order mark") << QByteArray("\xef\xbb\xbf");
    }

    void refusals()
    {
        QFETCH(QByteArray, file);
        QString error;
        QVERIFY(!Markdown::importMarkdown(write(file), &error));
        QVERIFY2(error.contains("no Markdown text"), qPrintable(error));
        // Cleared so that the last check sees a message from the missing file and not the one left
        // by the first import.
        error.clear();
        QVERIFY(!Markdown::importMarkdown(m_dir.filePath("missing.md"), &error));
        QVERIFY(!error.isEmpty());
    }

    // Document to Markdown and back: the titles to the sixth level and the
    // texts come back as they were; deeper nodes are list items.
    void exportRoundTrip()
    {
        const std::unique_ptr<TreeStructure> source = trickyDocument();
        const QString path = exportPath();
        QString error;
        QVERIFY2(Markdown::exportMarkdown(*source, ExportOptions(), path, &error),
                 qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString markdown = QString::fromUtf8(file.readAll());
        // The line breaks in these patterns pin the text to whole lines. Level 6 is the last
        // heading, level 7 becomes a list item with its note indented beneath it, and level 8 is a
        // nested item.
        QVERIFY2(markdown.contains("\n###### 2\\) not a list\n"), qPrintable(markdown));
        QVERIFY2(markdown.contains("\n- \\> not a quote\n\n  \\=====\n"), qPrintable(markdown));
        QVERIFY2(markdown.contains("\n  - \\<b>not a tag\\</b>"), qPrintable(markdown));

        const std::unique_ptr<TreeStructure> back = Markdown::importMarkdown(path, &error);
        QVERIFY2(back, qPrintable(error));
        QStringList expected = outline(*source);
        QStringList read = outline(*back);
        // levels 7 and 8 are in the text of the sixth
        expected.removeAt(7);
        // Index 7 was removed first, so index 6 still points at the line of the seventh level.
        expected.removeAt(6);
        QCOMPARE(read, collapsed(expected));
        for (int i = 0; i < 6; ++i) {
            const TreeNode *node = nodeTitled(*back, trickyTexts[i]);
            QVERIFY2(node, qPrintable(trickyTexts[i]));
            // The sixth node's text continues with the list made from levels 7 and 8, so the
            // comparison stops at the length of the expected note.
            QCOMPARE(
                shownText(node->data.value("Text")).left(trickyTexts[i + 8].simplified().size()),
                trickyTexts[i + 8].simplified());
        }
    }

    void pandocReadsExport()
    {
        if (PandocOutline::pandocPath().isEmpty())
            QSKIP("pandoc is not installed");
        const std::unique_ptr<TreeStructure> source = trickyDocument();
        const QString path = exportPath();
        QString error;
        QVERIFY2(Markdown::exportMarkdown(*source, ExportOptions(), path, &error),
                 qPrintable(error));
        // Here the whole outline is expected, levels 7 and 8 included: the list items have to come
        // out of PandocOutline::read() as outline lines too.
        for (const char *format : {"gfm", "commonmark"}) {
            const QStringList read = PandocOutline::read(path, format, &error);
            QVERIFY2(!read.isEmpty(), qPrintable(error));
            QCOMPARE(read, collapsed(outline(*source)));
        }
    }

    // Markdown to document to Markdown to document: nothing changes on the
    // second pass.
    void markdownRoundTrip()
    {
        QString error;
        const std::unique_ptr<TreeStructure> first
            = Markdown::importMarkdown(QStringLiteral(QUARRIX_TESTDATA "/import/notes.md"), &error);
        QVERIFY2(first, qPrintable(error));
        const QString path = exportPath();
        QVERIFY2(Markdown::exportMarkdown(*first, ExportOptions(), path, &error),
                 qPrintable(error));
        const std::unique_ptr<TreeStructure> second = Markdown::importMarkdown(path, &error);
        QVERIFY2(second, qPrintable(error));
        QCOMPARE(outline(*second), outline(*first));
        for (TreeNode *top : first->childList) {
            for (TreeNode *node : top->descendantGen()) {
                // Nodes are paired by title, which relies on the titles in the notes file being
                // distinct; their order and levels were compared just above.
                const TreeNode *again = nodeTitled(*second, node->title());
                QVERIFY(again);
                QCOMPARE(again->data.value("Text"), node->data.value("Text"));
            }
        }
    }

    void selectionScopes_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("branch")
            << int(ExportOptions::Scope::SelectedBranches)
            << "# Fiction\n\nNovels and *short* stories.\n\n## Classics & more\n";
        QTest::newRow("node alone") << int(ExportOptions::Scope::SelectedNodes)
                                    << "# Fiction\n\nNovels and *short* stories.\n";
    }

    void selectionScopes()
    {
        QFETCH(int, scope);
        QFETCH(QString, markdown);
        QString error;
        const std::unique_ptr<TreeStructure> source
            = Markdown::importMarkdown(QStringLiteral(QUARRIX_TESTDATA "/import/notes.md"), &error);
        QVERIFY2(source, qPrintable(error));
        ExportOptions options;
        options.scope = ExportOptions::Scope(scope);
        options.selectedSpots.push_back(nodeTitled(*source, "Fiction")->spotRefs.first());
        const QString path = exportPath();
        QVERIFY2(Markdown::exportMarkdown(*source, options, path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(file.readAll());
        // The branch goes on below "Classics & more", so its row gives just the beginning of the
        // file. For a node alone the whole file must match, which proves that no child was
        // written.
        QVERIFY2(written.startsWith(markdown), qPrintable(written));
        if (scope == int(ExportOptions::Scope::SelectedNodes))
            QCOMPARE(written, markdown);
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated .moc has to be included after the class
// for the meta-object code to be compiled.
QTEST_MAIN(TestMarkdown)
#include "tst_markdown.moc"

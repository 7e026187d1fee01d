/*
 * Checks how link and picture fields turn stored HTML into editor text, output, titles and sort
 * values, and how typed editor text becomes stored HTML again. Most tests come in pairs: a _data
 * method fills a table of rows, and the method of the same name runs once per row and fetches the
 * columns by name. External links and pictures are mostly tested on a bare field from
 * TextField::create. Internal links need a node to point to, so their editor and storing tests
 * read a small two-node document with linkDocument and take the field from it with linkField.
 * Fields and documents are built anew in each run, so rows do not affect one another.
 */
#include <QtTest>

#include "formats/linkfield.h"
#include "formats/nodeformat.h"
#include "model/documentfile.h"

namespace {

using Parts = std::pair<QString, QString>;

// A document with a target node "t1" (title "Target") and a node "n1" whose
// type shows its link fields in the title and the output.
std::unique_ptr<TreeStructure> linkDocument(const QString &linkValue)
{
    // The JSON is a template: VALUE occurs once, as the stored text of n1's Int field, and is
    // replaced before reading. Keep that word out of the rest of the text, or it would be replaced
    // there too.
    const QByteArray text = R"({"formats": [
        {"formatname": "PLAIN", "fields": [{"fieldname": "Name"}],
         "titleline": "{*Name*}", "outputlines": ["{*Name*}"]},
        {"formatname": "LINKS", "fields": [{"fieldname": "Name"},
            {"fieldname": "Ext", "fieldtype": "ExternalLink"},
            {"fieldname": "Int", "fieldtype": "InternalLink", "init": "t1 [x]"},
            {"fieldname": "Pic", "fieldtype": "Picture"}],
         "titleline": "{*Ext*}{*Int*}{*Pic*}", "outputlines": ["{*Ext*}{*Int*}{*Pic*}"]}],
        "nodes": [
         {"uid": "t1", "format": "PLAIN", "data": {"Name": "Target"}, "children": []},
         {"uid": "n1", "format": "LINKS", "data": {"Int": "VALUE"}, "children": []}],
        "properties": {"topnodes": ["t1", "n1"]}})";
    QByteArray value = linkValue.toUtf8();
    // Stored links contain double quotes, which would end the JSON string early, so href="#t1"
    // goes in as href=\"#t1\". Only quotes are escaped; a value with a backslash or a line break
    // would need more.
    value.replace('"', "\\\"");
    // QByteArray::replace works in place, so it is called on a copy of the const template.
    DocumentReadResult result = DocumentFile::readBytes(QByteArray(text).replace("VALUE", value));
    // A template that cannot be read is a mistake in the test data. Stopping here shows the
    // reader's message instead of a crash on a null pointer in the caller.
    if (!result.structure)
        qFatal("%s", qPrintable(result.error));
    // A member of a local object is not moved implicitly on return, and a unique_ptr cannot be
    // copied, so the move has to be written out.
    return std::move(result.structure);
}

// The field is looked up in n1's format, not created, so the caller must not delete it or use it
// after the tree is gone.
TextField *linkField(TreeStructure &tree, const QString &name)
{
    return tree.nodeDict.value("n1")->formatRef->fieldByName(name);
}

} // namespace

// Qt Test runs each private slot as a test, apart from its reserved names such as those ending in
// _data, which it calls to get the rows for the test they are named after.
class TestLinkField : public QObject
{
    Q_OBJECT

private slots:
    // The three types differ in their editor and in initDefault, which is false just for internal
    // links; internalLinkTakesNoInitDefault shows what that means for a node.
    void fieldTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<bool>("initDefault");

        QTest::newRow("external") << "ExternalLink"
                                  << "ExtLinkEditor" << true;
        QTest::newRow("internal") << "InternalLink"
                                  << "IntLinkEditor" << false;
        QTest::newRow("picture") << "Picture"
                                 << "PictureLinkEditor" << true;
    }

    void fieldTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, editorClass);
        QFETCH(bool, initDefault);

        QVERIFY(createLinkField("F", type) != nullptr);
        // The checks run on a clone, while the field it came from is destroyed at the end of this
        // statement. They fail if clone loses the concrete type or leans on the original.
        const std::unique_ptr<TextField> field = TextField::create("F", type)->clone();
        QCOMPARE(field->typeName(), type);
        QCOMPARE(field->editorClassName(), editorClass);
        QCOMPARE(field->sortTypeStr(), QString("60_link"));
        QCOMPARE(field->supportsInitDefault(), initDefault);
        QCOMPARE(field->evalHtml, false);
        // This is asked by type name alone, without a field object, and has to fit the fixed
        // evalHtml value checked on the field.
        QVERIFY(TextField::fixesEvalHtml(type));
        QCOMPARE(field->showRichTextInCell(), false);
        QCOMPARE(field->format(), QString());
        QVERIFY(field->formatHelpMenuList().empty());
        // For a type that is not a link the factory gives null, not some default field, so its
        // result has to be checked before use.
        QVERIFY(createLinkField("F", "Text") == nullptr);
    }

    // Rows with found set to false leave address and name empty, as addressAndName does not
    // compare them.
    void addressAndName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");

        QTest::newRow("plain") << R"(<a href="docs/guide.html">Guide</a>)" << true
                               << "docs/guide.html"
                               << "Guide";
        QTest::newRow("other attributes")
            << R"(<a class="x" href="http://x.org/" target="_blank">X</a>)" << true
            << "http://x.org/"
            << "X";
        // Element and attribute names match in upper or lower case.
        QTest::newRow("upper case") << R"(<A HREF="a.txt">A</A>)" << true << "a.txt"
                                    << "A";
        // The name keeps its line break; a search that stops at the end of a line would miss the
        // closing tag.
        QTest::newRow("name over lines") << "<a href=\"u\">one\ntwo</a>" << true << "u"
                                         << "one\ntwo";
        // The name ends at the first closing tag. Reaching for the last one would give a name that
        // runs from n through the whole second link.
        QTest::newRow("shortest name")
            << R"(<a href="u">n</a> and <a href="v">m</a>)" << true << "u"
            << "n";
        QTest::newRow("inside text") << R"(see <a href="#abc">there</a>.)" << true << "#abc"
                                     << "there";
        // The > inside the quoted title does not end the tag, otherwise the href after it would be
        // lost.
        QTest::newRow("quoted >") << R"(<a title="a>b" href="u">n</a>)" << true << "u"
                                  << "n";
        // An anchor without href is passed over and the search goes on to the next one.
        QTest::newRow("anchor without address first")
            << R"(<a name="top"></a><a href="u">n</a>)" << true << "u"
            << "n";
        // An empty field is a valid value, so it gives a pair of empty strings and not "nothing
        // found", unlike text without a link.
        QTest::newRow("empty") << "" << true << ""
                               << "";
        QTest::newRow("plain text") << "just text" << false << ""
                                    << "";
        QTest::newRow("unquoted address") << "<a href=u>n</a>" << false << ""
                                          << "";
        QTest::newRow("not closed") << R"(<a href="u">n)" << false << ""
                                    << "";
        // The attribute name has to match as a whole: data-href merely ends in href. The next row
        // does the same for an element name that merely begins with a.
        QTest::newRow("other attribute") << R"(<a data-href="u">n</a>)" << false << ""
                                         << "";
        QTest::newRow("other element") << R"(<abbr href="u">n</abbr>)" << false << ""
                                       << "";
        QTest::newRow("open quote") << "<a href=\"u>n</a>" << false << ""
                                    << "";
        // These 600,000 characters hold 200,000 possible starts and no end. A search that ran to
        // the end of the text from each start would need about 200,000 times 300,000, or 60
        // billion, steps, so this row also guards the running time.
        QTest::newRow("many open tags") << QString("<a ").repeated(200000) << false << ""
                                        << "";
        // Here each tag is complete but has no address, and the only closing tag comes after
        // 100,000 of them, so looking for it anew from each tag would be just as slow.
        QTest::newRow("many tags without address")
            << QString("<a x=\"1\">").repeated(100000) + "</a>" << false << ""
            << "";
    }

    void addressAndName()
    {
        QFETCH(QString, stored);
        QFETCH(bool, found);
        QFETCH(QString, address);
        QFETCH(QString, name);

        const std::optional<Parts> parts = ExternalLinkField::addressAndName(stored);
        QCOMPARE(parts.has_value(), found);
        // An empty optional must not be dereferenced, so the pair is compared just for rows that
        // expect one.
        if (found)
            QCOMPARE(*parts, Parts(address, name));
    }

    // The editor form is an address, a space and a name in square brackets. The stored column
    // counts only where accepted is true.
    void externalStoredText_data()
    {
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");

        QTest::newRow("address and name")
            << "docs/guide.html [Guide]" << true << R"(<a href="docs/guide.html">Guide</a>)";
        // A bare address is refused here, while a Picture field takes it.
        QTest::newRow("address only refused") << "docs/guide.html" << false << "";
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("parts trimmed")
            << "  my docs/a.html   [  Guide ]  " << true << R"(<a href="my docs/a.html">Guide</a>)";
        // The split is made at the last opening bracket that follows a space, so "x [a] [b]" has
        // the address "x [a]" and the name "b".
        QTest::newRow("last bracket") << "x [a] [b]" << true << R"(<a href="x [a]">b</a>)";
        // Only the final bracket closes the name, so the one before it stays part of the name.
        QTest::newRow("bracket in name") << "x [a]]" << true << R"(<a href="x">a]</a>)";
        QTest::newRow("text after bracket") << "x [n] more" << false << "";
        QTest::newRow("no space before bracket") << "x[n]" << false << "";
        // A name of blanks is trimmed to nothing and still accepted. In plain output such a link
        // shows its address, as the rows of output_data check.
        QTest::newRow("empty name")
            << "http://x.org [ ]" << true << R"(<a href="http://x.org"></a>)";
        // The characters & and < are stored as typed, without turning them into HTML entities.
        QTest::newRow("nothing escaped")
            << "a&b.html [x < y]" << true << R"(<a href="a&b.html">x < y</a>)";
    }

    void externalStoredText()
    {
        QFETCH(QString, editorText);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);

        const std::unique_ptr<TextField> field = TextField::create("F", "ExternalLink");
        const std::optional<QString> result = field->storedText(editorText);
        QCOMPARE(result.has_value(), accepted);
        if (accepted) {
            // The round trip after this leaves out links with an empty name, because the editor
            // text then gets a short name nobody typed. For the others, simplified() turns "  my
            // docs/a.html   [  Guide ]  " into "my docs/a.html [ Guide ]", and the two
            // replacements take the blanks inside the brackets away.
            QCOMPARE(*result, stored);
            // what is stored is shown again as typed, apart from spacing
            if (!stored.isEmpty() && !stored.contains("\"></a>"))
                QCOMPARE(field->formatEditorText(stored).value(),
                         editorText.simplified().replace("[ ", "[").replace(" ]", "]"));
        }
    }

    // This is the way from stored HTML to editor text, the reverse of externalStoredText and
    // pictureStoredText.
    void editorText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("editorText");

        QTest::newRow("link") << "ExternalLink"
                              << R"(<a href="docs/guide.html">Guide</a>)" << true
                              << "docs/guide.html [Guide]";
        QTest::newRow("name trimmed") << "ExternalLink"
                                      << R"(<a href="u">  Guide </a>)" << true << "u [Guide]";
        QTest::newRow("empty name gives short name") << "ExternalLink"
                                                     << R"(<a href="http://example.org/docs/"></a>)"
                                                     << true << "http://example.org/docs/ [docs]";
        // For a mail address the short name is the part between "mailto:" and the @ sign.
        QTest::newRow("mail address")
            << "ExternalLink"
            << R"(<a href="mailto:me@x.org"></a>)" << true << "mailto:me@x.org [me]";
        QTest::newRow("link empty") << "ExternalLink"
                                    << "" << true << "";
        QTest::newRow("no link") << "ExternalLink"
                                 << "plain" << false << "";
        QTest::newRow("picture") << "Picture"
                                 << R"(<img src="images/a.png" />)" << true << "images/a.png";
        // The address is found among other attributes, in any case, and with no slash at the end
        // of the tag.
        QTest::newRow("picture attributes")
            << "Picture"
            << R"(<IMG alt="x" SRC="b.png" width="3">)" << true << "b.png";
        QTest::newRow("picture empty") << "Picture"
                                       << "" << true << "";
        // Each type reads just its own element, so a link in a Picture field is refused.
        QTest::newRow("no picture") << "Picture"
                                    << R"(<a href="x">y</a>)" << false << "";
    }

    void editorText()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(bool, accepted);
        QFETCH(QString, editorText);

        const std::unique_ptr<TextField> field = TextField::create("F", type);
        const std::optional<QString> result = field->formatEditorText(stored);
        QCOMPARE(result.has_value(), accepted);
        if (accepted)
            QCOMPARE(*result, editorText);
    }

    // There is no accepted column because every row here is expected to be taken, even empty text.
    void pictureStoredText_data()
    {
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<QString>("stored");

        QTest::newRow("address") << "images/a.png"
                                 << R"(<img src="images/a.png" />)";
        // A picture stores no name, so a bracketed name at the end is dropped. In "a [b] c" the
        // brackets are not at the end and stay in the address.
        QTest::newRow("address and name") << "images/a.png [x]"
                                          << R"(<img src="images/a.png" />)";
        QTest::newRow("trimmed") << "  images/a b.png \n"
                                 << R"(<img src="images/a b.png" />)";
        QTest::newRow("bracket not at end") << "a [b] c"
                                            << R"(<img src="a [b] c" />)";
        QTest::newRow("empty") << ""
                               << "";
        // Blanks alone count as empty, so no img element with an empty address is stored.
        QTest::newRow("blank") << "   "
                               << "";
    }

    void pictureStoredText()
    {
        QFETCH(QString, editorText);
        QFETCH(QString, stored);

        const std::unique_ptr<TextField> field = TextField::create("F", "Picture");
        // value() throws if the text was refused, so a refusal fails the test and is not mistaken
        // for an empty result.
        QCOMPARE(field->storedText(editorText).value(), stored);
    }

    void output_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("noHtml");
        QTest::addColumn<QString>("output");

        const QString link = R"(<a href="http://x.org/a">Home</a>)";
        QTest::newRow("link html") << "ExternalLink" << link << false << link;
        QTest::newRow("link plain") << "ExternalLink" << link << true << "Home";
        QTest::newRow("name trimmed") << "ExternalLink"
                                      << R"(<a href="u"> Home </a>)" << true << "Home";
        // Plain output falls back to the whole address, not to the short name that the editor text
        // uses.
        QTest::newRow("no name gives address")
            << "ExternalLink"
            << R"(<a href="http://x.org/a"></a>)" << true << "http://x.org/a";
        // Tags are dropped and entities become characters, so "<b>a &amp; b</b>" reads "a & b".
        QTest::newRow("markup removed") << "ExternalLink"
                                        << R"(<a href="u"><b>a &amp; b</b></a>)" << true << "a & b";
        // The break ends the text: the result is "one", not "onetwo".
        QTest::newRow("first line only in titles")
            << "ExternalLink"
            << R"(<a href="u">one<br />two</a>)" << true << "one";
        // For an internal link the fallback is the bare node id, without the # in front.
        QTest::newRow("internal without name") << "InternalLink"
                                               << R"(<a href="#t1"></a>)" << true << "t1";
        QTest::newRow("internal html")
            << "InternalLink"
            << R"(<a href="#t1">T</a>)" << false << R"(<a href="#t1">T</a>)";
        // Text without a link is still shown, minus its tags, although formatEditorText refuses
        // such text.
        QTest::newRow("not a link") << "ExternalLink"
                                    << "<i>text</i>" << true << "text";
        QTest::newRow("picture html")
            << "Picture"
            << R"(<img src="a.png" />)" << false << R"(<img src="a.png" />)";
        QTest::newRow("picture plain") << "Picture"
                                       << R"(<img src=" a.png " />)" << true << "a.png";
    }

    void output()
    {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(bool, noHtml);
        QFETCH(QString, output);

        const std::unique_ptr<TextField> field = TextField::create("F", type);
        // noHtml is passed for two flags at once, so the rows cover both on or both off, never one
        // alone.
        QCOMPARE(field->formatOutput(stored, noHtml, noHtml, false), output);
    }

    // Links sort by address, not by name: "Zed" has no effect on the expected values. Addresses
    // are compared in lower case.
    void compareValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("compare");

        QTest::newRow("address lower case") << "ExternalLink"
                                            << R"(<a href="HTTP://X.org/A">Zed</a>)"
                                            << "http://x.org/a";
        QTest::newRow("internal without hash") << "InternalLink"
                                               << R"(<a href="#AbC">Zed</a>)"
                                               << "abc";
        // Without a link there is no address, so the text itself is compared, also in lower case.
        QTest::newRow("link text") << "ExternalLink"
                                   << "Plain TEXT"
                                   << "plain text";
        QTest::newRow("link empty") << "ExternalLink"
                                    << ""
                                    << "";
        QTest::newRow("picture") << "Picture"
                                 << R"(<img src="Images/A.png" />)"
                                 << "images/a.png";
        QTest::newRow("picture text") << "Picture"
                                      << "Some Text"
                                      << "some text";
        QTest::newRow("picture empty") << "Picture"
                                       << ""
                                       << "";
    }

    void compareValues()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, compare);

        const std::unique_ptr<TextField> field = TextField::create("F", type);
        const QVariant result = field->adjustedCompareValue(value);
        // toString() would turn a number or another type into text as well, so the type is checked
        // on its own first.
        QCOMPARE(result.userType(), int(QMetaType::QString));
        QCOMPARE(result.toString(), compare);
    }

    // The title line of the LINKS format joins Ext, Int and Pic with nothing between them. Each
    // row fills one field, so the title is that field's text alone.
    void titlesAndOutput_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("output");

        QTest::newRow("external without name") << "Ext"
                                               << R"(<a href="http://x.org/home"></a>)"
                                               << "http://x.org/home"
                                               << R"(<a href="http://x.org/home"></a>)";
        QTest::newRow("external named") << "Ext"
                                        << R"(<a href="http://x.org/home">Home</a>)"
                                        << "Home"
                                        << R"(<a href="http://x.org/home">Home</a>)";
        QTest::newRow("picture") << "Pic"
                                 << R"(<img src="pics/a.png" />)"
                                 << "pics/a.png"
                                 << R"(<img src="pics/a.png" />)";
    }

    void titlesAndOutput()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, title);
        QFETCH(QString, output);

        const std::unique_ptr<TreeStructure> tree = linkDocument(QString());
        TreeNode *node = tree->nodeDict.value("n1");
        // The value is stored HTML and goes straight into the data. setData would take it for
        // editor text and convert it.
        node->data.insert(field, value);
        QCOMPARE(node->title(), title);
        QCOMPARE(node->output(), QStringList{output});
    }

    // Refused rows have an expected text too, because internalEditorText compares the carried text
    // for them.
    void internalEditorText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("deleteTarget");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("editorText");

        QTest::newRow("named") << R"(<a href="#t1">Go</a>)" << false << true
                               << "LinkTo: Target [Go]";
        // A blank name is replaced by the title of the target node.
        QTest::newRow("name from title")
            << R"(<a href="#t1"> </a>)" << false << true << "LinkTo: Target [Target]";
        // An id that is not in the tree shows ##### where the target's title would stand, and the
        // stored name is kept. In the next row there is no title to borrow either, so the brackets
        // stay empty.
        QTest::newRow("missing target")
            << R"(<a href="#nothing">Go</a>)" << false << false << "LinkTo: ##### [Go]";
        QTest::newRow("missing target, no name")
            << R"(<a href="#nothing"></a>)" << false << false << "LinkTo: ##### []";
        // The target exists when the document is read and goes away afterwards, so the link has to
        // be checked against the tree at the time of the call.
        QTest::newRow("deleted target")
            << R"(<a href="#t1">name</a>)" << true << false << "LinkTo: ##### [name]";
        QTest::newRow("empty") << "" << false << true << "";
    }

    void internalEditorText()
    {
        QFETCH(QString, stored);
        QFETCH(bool, deleteTarget);
        QFETCH(bool, accepted);
        QFETCH(QString, editorText);

        const std::unique_ptr<TreeStructure> tree = linkDocument(stored);
        // t1 stands in one place only, so removing its first spot takes the node out of the tree.
        if (deleteTarget)
            tree->deleteNodeSpot(tree->nodeDict.value("t1")->spotRefs[0]);
        const TreeNode &node = *tree->nodeDict.value("n1");
        const TextField *field = linkField(*tree, "Int");
        const FieldResult result = field->editorResult(node);
        QCOMPARE(result.isRefused(), !accepted);
        // a refusal carries the text the editor shows while marking the error
        QCOMPARE(accepted ? result.text.value() : result.carried.value(), editorText);
        // editorText has to agree with editorResult on whether the value is refused, but an
        // optional has no room for the carried text.
        QCOMPARE(field->editorText(node).has_value(), accepted);
    }

    // Unlike a link to a missing node, text without any link leaves nothing to show, so the
    // refusal carries no text.
    void internalEditorTextWithoutLink()
    {
        const std::unique_ptr<TreeStructure> tree = linkDocument("plain text");
        const FieldResult result
            = linkField(*tree, "Int")->editorResult(*tree->nodeDict.value("n1"));
        QVERIFY(result.isRefused());
        QVERIFY(!result.carried);
    }

    // The kept column is what the node holds after setData, for refused text as well: a refusal
    // still changes the data.
    void internalStoredText_data()
    {
        QTest::addColumn<QString>("editorText");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("kept");

        QTest::newRow("id and name") << "t1 [ Go ]" << true << R"(<a href="#t1">Go</a>)";
        QTest::newRow("empty") << "" << true << "";
        // The link is refused but kept with ##### as its name, so the typed id is not lost.
        QTest::newRow("no name") << "t1 []" << false << R"(<a href="#t1">#####</a>)";
        // Without an id no link can be built, so the field ends up empty.
        QTest::newRow("no id") << " [Go]" << false << "";
        QTest::newRow("no brackets keeps typed text") << "t1" << false << "t1";
    }

    void internalStoredText()
    {
        QFETCH(QString, editorText);
        QFETCH(bool, accepted);
        QFETCH(QString, kept);

        // Int starts as "old", so a row that expects an empty result also shows that setData
        // replaced the earlier value.
        const std::unique_ptr<TreeStructure> tree = linkDocument(QString("old"));
        TreeNode *node = tree->nodeDict.value("n1");
        TextField *field = linkField(*tree, "Int");
        QCOMPARE(field->storedText(editorText).has_value(), accepted);
        QCOMPARE(node->setData(field, editorText), accepted);
        QCOMPARE(node->data.value("Int"), kept);
    }

    // The format gives Int the default "t1 [x]". It stays in initDefault and is written out again
    // by formatData, so reading and saving keeps it, but the getters return empty text and new
    // nodes do not receive it.
    void internalLinkTakesNoInitDefault()
    {
        const std::unique_ptr<TreeStructure> tree = linkDocument(QString());
        TextField *field = linkField(*tree, "Int");
        QCOMPARE(field->initDefault, QString("t1 [x]"));
        QCOMPARE(field->getInitDefault(), QString());
        QCOMPARE(field->getEditorInitDefault(), QString());
        QCOMPARE(field->formatData().member("init")->toString(), QString("t1 [x]"));

        TreeNode *node = tree->nodeDict.value("n1");
        // Old data is cleared first, so that what is read at the end can only come from
        // setInitDefaultData. A missing entry and an empty one both pass.
        node->data.clear();
        node->setInitDefaultData(true);
        QCOMPARE(node->data.value("Int"), QString());
    }
};

// This main creates no GUI application, so the tests run without a display but must not use
// widgets. The .moc include is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLinkField)
#include "tst_linkfield.moc"

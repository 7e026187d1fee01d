/*
 * Puts documents through reading and writing and compares the results byte by byte, value by value
 * or by error text. Most tests feed JSON text to DocumentFile::readBytes, look at the returned
 * structure, extras and error, then pass structure and extras to toText. Texts come from fixture
 * files, from raw strings or from makeDocument, whose node entries read as id, title and child ids
 * separated by colons. A read that fails gives no structure and a reason instead. Further tests
 * use very deep, very large or heavily cloned input to check the limits on stack and size, and
 * saving to disk.
 */
#include <algorithm>
#include <cstring>

#include <QtTest>

#include "model/documentfile.h"
#include "model/jsonwriter.h"
#include "testutil.h"

namespace {

// Reads raw bytes without newline translation, because the results are compared byte for byte. A
// fixture that cannot be opened ends the whole program through qFatal, so callers need no check of
// their own.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(QUARRIX_SOURCE_DIR "/tests/data/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The default new document exactly as written, with ID standing for its id.
QByteArray defaultDocumentText()
{
    return fixture("default-new.qrrx");
}

// Every key of the type, field and property records in the canonical layout,
// with clones, an unreachable record and a file-info record.
QByteArray richDocumentText()
{
    return fixture("rich.qrrx");
}

// Works on its own copy of the text and replaces every upper-case ID, since the id stands both in
// the node record and in the list of top nodes. The lower-case key "uid" is not touched.
QByteArray withId(QByteArray text, const QString &id)
{
    return text.replace("ID", id.toLatin1());
}

// A sequential device that hands out at most five bytes per read.
class Trickle final : public QIODevice
{
public:
    explicit Trickle(QByteArray data)
        : m_data(std::move(data))
    {}
    // A sequential device has no size and cannot seek, so a reader has to keep asking for data and
    // cannot measure or rewind it.
    bool isSequential() const override { return true; }

protected:
    // Hands out the smallest of the room offered, five bytes and what is left, so the result falls
    // to 0 at the end. The explicit type is needed because the values compared differ in integer
    // type.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>({maxSize, 5, m_data.size() - m_pos});
        std::memcpy(data, m_data.constData() + m_pos, std::size_t(count));
        m_pos += count;
        return count;
    }
    // The base class leaves this pure virtual, so it has to exist. The value -1 reports a write as
    // failed.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    // The read position is kept here, as readData is told only how much room there is and not
    // where to continue.
    qint64 m_pos = 0;
};

} // namespace

class TestDocumentFile : public QObject
{
    Q_OBJECT

private slots:
    // The id is new for each document, so its shape is checked by itself and it is then put into
    // the fixture before the exact comparison.
    void defaultDocumentIsExact()
    {
        auto doc = TreeStructure::createDefault();
        const QString id = doc->childList.front()->uId;
        // 12 + 1 + 19 makes 32 lower-case hex digits without dashes, with the thirteenth fixed at
        // 1.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[0-9a-f]{12}1[0-9a-f]{19}$")).match(id).hasMatch());
        QCOMPARE(DocumentFile::toText(*doc, DocumentExtras(), 0),
                 withId(defaultDocumentText(), id));
    }

    // The indent is the number of spaces for each level of nesting. A key of the top object gets
    // 3, and a field's key, five levels down, gets 15.
    void prettyPrintIndents()
    {
        auto doc = TreeStructure::createDefault();
        const QList<QByteArray> lines = DocumentFile::toText(*doc, DocumentExtras(), 3).split('\n');
        QCOMPARE(lines.at(1), QByteArray("   \"formats\": ["));
        QVERIFY(lines.contains("               \"fieldname\": \"Name\","));
        // The text ends with the closing brace, with no newline after it.
        QCOMPARE(lines.last(), QByteArray("}"));
    }

    // An indent of 0 still puts items on lines of their own but without leading spaces, which is
    // also the layout of the fixture.
    void richDocumentRoundTrips_data()
    {
        QTest::addColumn<int>("indent");
        QTest::newRow("compact") << 0;
        QTest::newRow("pretty") << 3;
    }

    void richDocumentRoundTrips()
    {
        QFETCH(int, indent);
        DocumentReadResult first = DocumentFile::readBytes(richDocumentText());
        QVERIFY2(first.structure, qPrintable(first.error));
        const QByteArray text = DocumentFile::toText(*first.structure, first.extras, indent);
        // Only the compact text can be held against the fixture, which has no indentation. On a
        // mismatch the whole output goes to a file in the temp directory, because a text of this
        // size is hard to compare in a test log.
        if (indent == 0 && text != richDocumentText()) {
            QFile dump(QDir::temp().filePath(QStringLiteral("rich-written.qrrx")));
            if (dump.open(QIODevice::WriteOnly))
                dump.write(text);
            QFAIL(qPrintable(QStringLiteral("written text differs, see ") + dump.fileName()));
        }
        // Reading the written text and writing it again must change nothing. This also covers the
        // indented layout, which has no fixture.
        DocumentReadResult second = DocumentFile::readBytes(text);
        QVERIFY2(second.structure, qPrintable(second.error));
        QCOMPARE(DocumentFile::toText(*second.structure, second.extras, indent), text);
        for (char ch : text)
            QVERIFY(uchar(ch) < 128);
    }

    // A round trip alone would not notice a value that is misread and written back in the same
    // way, so this looks at the objects themselves.
    void readsRecordsFaithfully()
    {
        DocumentReadResult result = DocumentFile::readBytes(richDocumentText());
        TreeStructure &doc = *result.structure;
        NodeFormat *book = doc.treeFormats->formatByName(QStringLiteral("BOOK"));
        QVERIFY(book);
        // The comparison includes the order, as fields keep the order in which the file lists
        // them.
        QCOMPARE(book->fieldNames(), QStringList({"Title", "Rating", "Double", "When", "Odd"}));
        QCOMPARE(book->fieldByName(QStringLiteral("Rating"))->format(), QStringLiteral("#.#"));
        // evalhtml is read only where it is a setting
        QCOMPARE(book->fieldByName(QStringLiteral("Double"))->format(), QStringLiteral("0.00"));
        QVERIFY(book->fieldByName(QStringLiteral("Double"))->evalHtml);
        QCOMPARE(book->fieldByName(QStringLiteral("When"))->format(), QStringLiteral("%B %-d"));
        QCOMPARE(book->fieldByName(QStringLiteral("Title"))->format(), QString());
        QVERIFY(!book->spaceBetween);
        QCOMPARE(book->savedConditionText.at(QStringLiteral("open")),
                 QStringLiteral("Status == \"open\""));
        QCOMPARE(doc.treeFormats->savedConditionText.at(QStringLiteral("big")),
                 QStringLiteral("Rating > \"4\""));
        QCOMPARE(
            doc.treeFormats->fileInfoFormat()->fieldByName(QStringLiteral("File_Name"))->prefix,
            QStringLiteral("File: "));
        QVERIFY(!doc.mathZeroBlanks);
        QCOMPARE(result.extras.spellCheckLang, QStringLiteral("de_DE"));
        // unreachable records stay, without spots
        TreeNode *z = doc.nodeDict.value(QStringLiteral("z"));
        QVERIFY(z && z->spotRefs.isEmpty());
        // A node has one spot for each place where it appears, so two spots show that this one is
        // a clone.
        QCOMPARE(doc.nodeDict.value(QStringLiteral("d"))->spotRefs.size(), 2);
        // an HTML type's prefix markup does not show in the plain title
        QCOMPARE(doc.nodeDict.value(QStringLiteral("b"))->title(),
                 QString::fromUtf8("Book \xe4\xb8\xad\xe6\x96\x87"));
        // Quotes, backslash, newline, tab, control characters and an accented letter must arrive
        // as the characters themselves, with no escape sequence left in the title.
        QCOMPARE(doc.childList.front()->title(),
                 QStringLiteral("Root \"quoted\" \\ back\nline\ttab \x01 \x7f \u00e9"));
    }

    // Settings equal to their default and members that are not known disappear on writing, so each
    // row must give the plain default document.
    void defaultValuesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("typeKeys");
        QTest::addColumn<QByteArray>("fieldKeys");
        QTest::addColumn<QByteArray>("properties");
        // Keys for types and fields end with a comma because they are put in front of another key.
        // Those for the properties start with one because they follow the last key.
        QTest::newRow("spacebetween true")
            << QByteArray(R"("spacebetween": true,)") << QByteArray() << QByteArray();
        QTest::newRow("empty condition")
            << QByteArray(R"("condition": "",)") << QByteArray() << QByteArray();
        QTest::newRow("lines 1") << QByteArray() << QByteArray(R"("lines": 1,)") << QByteArray();
        QTest::newRow("sortkeyfwd true")
            << QByteArray() << QByteArray(R"("sortkeyfwd": true,)") << QByteArray();
        QTest::newRow("zeroblanks true")
            << QByteArray() << QByteArray() << QByteArray(R"(, "zeroblanks": true)");
        QTest::newRow("unknown keys") << QByteArray(R"("colour": [1, {"x": null}],)")
                                      << QByteArray(R"("extra": {"deep": [[[]]]},)")
                                      << QByteArray(R"(, "unknownprop": [1,2])");
        // The base text has no field type at all and must give the same output, so an unknown type
        // ends up just like an absent one.
        QTest::newRow("unknown field type")
            << QByteArray() << QByteArray(R"("fieldtype": "Fancy",)") << QByteArray();
    }

    void defaultValuesAreDropped()
    {
        QFETCH(QByteArray, typeKeys);
        QFETCH(QByteArray, fieldKeys);
        QFETCH(QByteArray, properties);
        const QByteArray text
            = R"({"formats": [{)" + typeKeys + R"("formatname": "DEFAULT", "fields": [{)"
              + fieldKeys
              + R"("fieldname": "Name"}], "titleline": "{*Name*}", "outputlines": ["{*Name*}"]}],
            "nodes": [{"uid": "ID", "format": "DEFAULT", "data": {"Name": "Main"}, "children": []}],
            "properties": {"topnodes": ["ID"])"
              + properties + "}}";
        DocumentReadResult result = DocumentFile::readBytes(text);
        QVERIFY2(result.structure, qPrintable(result.error));
        // The fixture is used without withId here, since the input has the letters ID as its real
        // id and they come back unchanged.
        QCOMPARE(DocumentFile::toText(*result.structure, result.extras, 0), defaultDocumentText());
    }

    void emptyFormatBecomesDefault()
    {
        // an empty format is not written, and an absent one reads as the type's default
        QByteArray text = makeDocument({"a:A"}, {"a"});
        // Turns the text field into a date field with an explicit empty format. A date field is
        // needed because its default format is not empty.
        text.replace("\"fieldtype\": \"Text\"", "\"fieldtype\": \"Date\", \"format\": \"\"");
        DocumentReadResult first = DocumentFile::readBytes(text);
        QVERIFY2(first.structure, qPrintable(first.error));
        NodeFormat *format = first.structure->treeFormats->formatByName(QStringLiteral("DEFAULT"));
        QCOMPARE(format->fieldByName(QStringLiteral("Name"))->format(), QString());
        const QByteArray written = DocumentFile::toText(*first.structure, first.extras, 0);
        QVERIFY(!written.contains("\"format\": \"\""));
        // The written text no longer has the format key, so this read gives the field the default
        // of its type. The empty format does not survive a save and reload.
        DocumentReadResult second = DocumentFile::readBytes(written);
        format = second.structure->treeFormats->formatByName(QStringLiteral("DEFAULT"));
        QCOMPARE(format->fieldByName(QStringLiteral("Name"))->format(),
                 QStringLiteral("%B %-d, %Y"));
        // The change happens only once: from the second writing on, reading and writing again
        // gives the same text.
        const QByteArray settled = DocumentFile::toText(*second.structure, second.extras, 0);
        QCOMPARE(
            DocumentFile::toText(*DocumentFile::readBytes(settled).structure, DocumentExtras(), 0),
            settled);
    }

    void missingRecordKeys()
    {
        // no uid: a fresh id; no data or children: empty
        const QByteArray text = R"({"formats": [{"formatname": "T"}], "nodes": [{"format": "T"}],
                                   "properties": {"topnodes": []}})";
        DocumentReadResult result = DocumentFile::readBytes(text);
        QVERIFY2(result.structure, qPrintable(result.error));
        QCOMPARE(result.structure->nodeDict.size(), 1);
        // No top node is listed, so this record cannot be reached from the root, but it still has
        // its entry in the dictionary.
        TreeNode *node = *result.structure->nodeDict.begin();
        QCOMPARE(node->uId.size(), 32);
        QVERIFY(node->data.isEmpty());
        QVERIFY(node->childList.empty());
        const QByteArray written = DocumentFile::toText(*result.structure, result.extras, 0);
        // A type with no output lines is written with one empty line and an empty title line, and
        // not with an empty list.
        QVERIFY(written.contains("\"outputlines\": [\n\"\"\n]"));
        QVERIFY(written.contains("\"titleline\": \"\""));
    }

    void badChildReferences()
    {
        // A child id without a record is dropped and the document still opens. Node b below both a
        // and c is an ordinary clone, while b listed twice below c is not allowed.
        DocumentReadResult result
            = DocumentFile::readBytes(makeDocument({"a:A:b,missing,c", "b:B", "c:C:b,b"}, {"a"}));
        QVERIFY2(result.structure, qPrintable(result.error));
        TreeStructure &doc = *result.structure;
        TreeNode *a = doc.nodeDict.value(QStringLiteral("a"));
        TreeNode *c = doc.nodeDict.value(QStringLiteral("c"));
        QCOMPARE(a->childList.size(), std::size_t(2));
        QCOMPARE(a->childList[0]->uId, QStringLiteral("b"));
        QCOMPARE(a->childList[1]->uId, QStringLiteral("c"));
        // a child listed twice in one list would break the spot invariant: kept once, reported
        QCOMPARE(c->childList.size(), std::size_t(1));
        // One entry for the missing child of a and one for the repeated child of c.
        QCOMPARE(doc.childRefErrorNodes.size(), std::size_t(2));
    }

    // Texts with lone UTF-16 surrogates (pasted from elsewhere) are written as
    // escapes of their own; every such file must open again, unchanged.
    void loneSurrogatesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("stored"); // the title as the file holds it
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("written"); // as our writer puts it
        // Builds a string from a single UTF-16 code unit, because decoding from UTF-8 cannot
        // produce half of a surrogate pair.
        const auto unit = [](ushort code) { return QString(QChar(code)); };
        QTest::newRow("lone high")
            << QByteArray(R"(a\ud800b)") << "a" + unit(0xD800) + "b" << QByteArray(R"(a\ud800b)");
        // Hex digits are read in either case and written in lower case.
        QTest::newRow("lone low") << QByteArray(R"(\uDC00)") << unit(0xDC00)
                                  << QByteArray(R"(\udc00)");
        QTest::newRow("high at the end")
            << QByteArray(R"(x\udbff)") << "x" + unit(0xDBFF) << QByteArray(R"(x\udbff)");
        QTest::newRow("low before high")
            << QByteArray(R"(\udfff\ud800)") << unit(0xDFFF) + unit(0xD800)
            << QByteArray(R"(\udfff\ud800)");
        // The first high surrogate must stay alone: the unit after it is another high one, which
        // belongs with the low one that follows. Joining the first two would spoil both
        // characters.
        QTest::newRow("high before a pair")
            << QByteArray(R"(\ud800\ud83d\ude00)") << unit(0xD800) + QString::fromUtf8("\U0001F600")
            << QByteArray(R"(\ud800\ud83d\ude00)");
        QTest::newRow("high before another escape")
            << QByteArray(R"(\ud800\u0041\u00E9)") << unit(0xD800) + "A\u00e9"
            << QByteArray(R"(\ud800A\u00e9)");
        QTest::newRow("high before an escaped backslash")
            << QByteArray(R"(\ud800\\ud800)") << unit(0xD800) + "\\ud800"
            << QByteArray(R"(\ud800\\ud800)");
        QTest::newRow("escaped backslash, then text")
            << QByteArray(R"(\\udc00)") << "\\udc00" << QByteArray(R"(\\udc00)");
        QTest::newRow("pair") << QByteArray(R"(\ud83d\ude00)") << QString::fromUtf8("\U0001F600")
                              << QByteArray(R"(\ud83d\ude00)");
        // U+D7FF is the last code point before the surrogate range and arrives here as raw UTF-8
        // bytes. It has to come through untouched although its first byte is close to what a
        // surrogate would give.
        QTest::newRow("hangul beside") << QByteArray("\xed\x9f\xbf\\udc01")
                                       << "\ud7ff" + unit(0xDC01) << QByteArray(R"(\ud7ff\udc01)");
    }

    void loneSurrogatesRoundTrip()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, title);
        QFETCH(QByteArray, written);
        // the same text as a title and in the key of a data entry
        QByteArray text = makeDocument({"a:TITLE"}, {"a"});
        // The replacement closes the title and adds a second data entry whose key is X and the
        // same text, so keys and values are tested in one document.
        text.replace("\"TITLE\"", "\"" + stored + "\", \"X" + stored + "\": \"x\"");
        DocumentReadResult first = DocumentFile::readBytes(text);
        QVERIFY2(first.structure, qPrintable(first.error));
        TreeNode *node = first.structure->childList.front();
        QCOMPARE(node->title(), title);
        QVERIFY(node->data.find("X" + title));
        const QByteArray saved = DocumentFile::toText(*first.structure, first.extras, 0);
        QVERIFY(saved.contains("\"" + written + "\""));
        QVERIFY(saved.contains("\"X" + written + "\""));
        DocumentReadResult second = DocumentFile::readBytes(saved);
        QVERIFY2(second.structure, qPrintable(second.error));
        QCOMPARE(DocumentFile::toText(*second.structure, second.extras, 0), saved);
    }

    // The file is read in blocks; escapes cut by a block's end read the same.
    void escapesAcrossBlocks()
    {
        QStringList nodes;
        QStringList top;
        QStringList titles;
        for (int i = 0; i < 6000; ++i) {
            // the padding moves the escapes across every offset of a block
            const QString pad(i % 13, QLatin1Char('p'));
            nodes.append(
                QStringLiteral("n%1:%2\\ud800\\ud83d\\ude00\\\\u0041\\udc00").arg(i).arg(pad));
            top.append(QStringLiteral("n%1").arg(i));
            titles.append(pad + QChar(0xD800) + QString::fromUtf8("\U0001F600") + "\\u0041"
                          + QChar(0xDC00));
        }
        const QByteArray text = makeDocument(nodes, top);
        // Guards the test itself: the text must exceed 262,144 bytes, so that a shorter loop
        // cannot quietly leave too few block ends to test.
        QVERIFY(text.size() > 4 * 65536);
        DocumentReadResult result = DocumentFile::readBytes(text);
        QVERIFY2(result.structure, qPrintable(result.error));
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(result.structure->childList[std::size_t(i)]->title(), titles[i]);
        // a device that gives a few bytes at a time cuts every escape somewhere
        const int few = 200;
        Trickle trickle(makeDocument(nodes.mid(0, few), top.mid(0, few)));
        trickle.open(QIODevice::ReadOnly);
        DocumentReadResult slow = DocumentFile::read(trickle);
        QVERIFY2(slow.structure, qPrintable(slow.error));
        for (int i = 0; i < few; ++i)
            QCOMPARE(slow.structure->childList[std::size_t(i)]->title(), titles[i]);
    }

    // Members the program does not know are ignored wherever they are and
    // however deeply their values nest.
    void ignoredMembersOfAnyDepth_data()
    {
        QTest::addColumn<QByteArray>("before"); // the member goes before this key
        // One key each from a field, a type, a node record, the properties and the top level, so
        // that unknown members turn up in every kind of object.
        const QByteArray keys[]
            = {"\"fieldname\"", "\"formatname\"", "\"uid\"", "\"topnodes\"", "\"nodes\""};
        for (const QByteArray &key : keys)
            QTest::newRow(key.constData()) << key;
    }

    void ignoredMembersOfAnyDepth()
    {
        QFETCH(QByteArray, before);
        const QByteArray valid = makeDocument({"a:A:b", "b:B"}, {"a"});
        const QByteArray expected
            = DocumentFile::toText(*DocumentFile::readBytes(valid).structure, DocumentExtras(), 0);
        // At 20,000 levels a reader that calls itself for each level would risk running out of
        // stack, so skipping has to work without recursion.
        constexpr int depth = 20000;
        QByteArray objects;
        // Opens all the objects first, then puts the number 1 in the middle and closes as many,
        // giving {"k": {"k": 1}} for a depth of two.
        for (int i = 0; i < depth; ++i)
            objects += "{\"k\": ";
        objects += "1" + QByteArray(depth, '}');
        const QByteArray members = "\"later\": " + QByteArray(depth, '[') + QByteArray(depth, ']')
                                   + ", \"nested\": " + objects + ", ";
        QByteArray text = valid;
        // Each occurrence of the key is replaced, so with "uid" both node records get the extra
        // members.
        text.replace(before, members + before);
        DocumentReadResult result = DocumentFile::readBytes(text);
        QVERIFY2(result.structure, qPrintable(result.error));
        QCOMPARE(DocumentFile::toText(*result.structure, result.extras, 0), expected);
    }

    // The reason column needs to be only a part of the error text, so messages may be reworded
    // around it.
    void invalidDocuments_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QByteArray valid = makeDocument({"a:A"}, {"a"});
        QTest::newRow("empty") << QByteArray() << "not valid JSON";
        QTest::newRow("not json") << QByteArray("hello") << "not valid JSON";
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf") + valid << "not valid JSON";
        QTest::newRow("trailing text") << valid + " x"
                                       << "not valid JSON";
        // The length is given because a QByteArray made from a plain literal stops at the first
        // NUL. The reader must not stop there either, or the x behind it would go unnoticed.
        QTest::newRow("nul then text") << valid + QByteArray("\0x", 2) << "not valid JSON";
        QTest::newRow("truncated") << valid.left(valid.size() - 3) << "not valid JSON";
        // The byte 0xff cannot occur in UTF-8. The table starts from a copy each time, as
        // replace() changes the array it is called on.
        QTest::newRow("invalid utf-8")
            << QByteArray(valid).replace("\"A\"", "\"\xff\"") << "not valid JSON";
        QTest::newRow("array") << QByteArray("[]") << "not a JSON object";
        QTest::newRow("no formats")
            << QByteArray(R"({"nodes": [], "properties": {"topnodes": []}})") << "\"formats\"";
        QTest::newRow("no nodes") << QByteArray(
            R"({"formats": [], "properties": {"topnodes": []}})")
                                  << "\"nodes\"";
        QTest::newRow("no properties")
            << QByteArray(R"({"formats": [], "nodes": []})") << "\"properties\"";
        QTest::newRow("no topnodes")
            << QByteArray(R"({"formats": [], "nodes": [], "properties": {}})") << "\"topnodes\"";
        QTest::newRow("node without format") << QByteArray(
            R"({"formats": [], "nodes": [{"uid": "a"}], "properties": {"topnodes": []}})")
                                             << "\"format\"";
        QTest::newRow("unknown type")
            << QByteArray(valid).replace("\"format\": \"DEFAULT\"", "\"format\": \"NOPE\"")
            << "unknown type";
        // An unknown id among the top nodes refuses the whole document, unlike an unknown child,
        // which is dropped and reported.
        QTest::newRow("unknown top id") << makeDocument({"a:A"}, {"a", "b"}) << "top-level";
        QTest::newRow("type without name")
            << QByteArray(valid).replace("\"formatname\"", "\"name\"") << "formatname";
        QTest::newRow("field without name")
            << QByteArray(valid).replace("\"fieldname\"", "\"name\"") << "fieldname";
        QTest::newRow("data not text")
            << QByteArray(valid).replace("\"Name\": \"A\"", "\"Name\": 5") << "not text";
        QTest::newRow("uid not text")
            << QByteArray(valid).replace("\"uid\": \"a\"", "\"uid\": 5") << "not text";
        QTest::newRow("children not list")
            << QByteArray(valid).replace("\"children\": []", "\"children\": {}") << "wrong value";
        QTest::newRow("nodes not list")
            << QByteArray(R"({"formats": [], "nodes": {}, "properties": {"topnodes": []}})")
            << "lists";
        QTest::newRow("titleline not text")
            << QByteArray(valid).replace("\"titleline\": \"{*Name*}\"", "\"titleline\": 1")
            << "titleline";
        // A known key with a value of the wrong type is an error, even if the text "2" could be
        // turned into a number. Only unknown keys may hold anything.
        QTest::newRow("lines not number")
            << QByteArray(valid).replace("\"fieldtype\"", "\"lines\": \"2\", \"fieldtype\"")
            << "lines";
        QTest::newRow("self cycle") << makeDocument({"a:A:a"}, {"a"}) << "cycle";
        QTest::newRow("long cycle") << makeDocument({"a:A:b", "b:B:c", "c:C:a"}, {"a"}) << "cycle";
        // Nodes x and y cannot be reached from the top node, yet their cycle is found too, so the
        // check has to cover all records and not only the visible tree.
        QTest::newRow("unreachable cycle")
            << makeDocument({"a:A", "x:X:y", "y:Y:x"}, {"a"}) << "cycle";
        QTest::newRow("formats twice")
            << QByteArray(valid).replace("\"nodes\"", "\"formats\": [], \"nodes\"") << "twice";
        // Nesting is ignored only below unknown keys. The value of a known key is kept, and 40
        // levels are more than it may have.
        QTest::newRow("deep known value") << QByteArray(valid).replace(
            "\"topnodes\": [\"a\"]", "\"spellchk\": " + QByteArray(40, '[') + QByteArray(40, ']')
                                         + ", \"topnodes\": [\"a\"]")
                                          << "too deep";
        // The text is valid JSON, so it must be refused for not being an object and must not
        // exhaust the stack first.
        QTest::newRow("deep json")
            << QByteArray(100000, '[') + QByteArray(100000, ']') << "not a JSON object";
    }

    void invalidDocuments()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        DocumentReadResult result = DocumentFile::readBytes(text);
        QVERIFY(!result.structure);
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    }

    // The files of this public parser suite hold broken and valid JSON alike. None of them is a
    // document, so each must give an error and no structure.
    void jsonTestSuiteNeverOpens()
    {
        QDir dir(QStringLiteral(QUARRIX_TESTDATA "/json-test-suite/test_parsing"));
        const QStringList files = dir.entryList(QDir::Files);
        // A missing directory gives an empty list, and the loop below would then pass without
        // testing anything.
        QVERIFY(files.size() > 300);
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            DocumentReadResult result = DocumentFile::read(file);
            QVERIFY2(!result.structure, qPrintable(name));
            QVERIFY(!result.error.isEmpty());
        }
    }

    void deepTreeNeedsNoStack()
    {
        // a chain of 200,000 nodes each the only child of the one before
        const int depth = 200000;
        QByteArray text
            = R"({"formats": [{"formatname": "T", "fields": [{"fieldname": "N"}], "titleline": "{*N*}"}], "nodes": [)";
        for (int i = 0; i < depth; ++i) {
            text += "{\"uid\": \"n" + QByteArray::number(i)
                    + "\", \"format\": \"T\", \"children\": [";
            if (i + 1 < depth)
                text += "\"n" + QByteArray::number(i + 1) + '"';
            text += "]},";
        }
        // Removes the comma after the last record, which JSON does not allow.
        text.chop(1);
        text += R"(], "properties": {"topnodes": ["n0"]}})";
        DocumentReadResult result = DocumentFile::readBytes(text);
        QVERIFY2(result.structure, qPrintable(result.error));
        TreeNode *last = result.structure->nodeDict.value(QStringLiteral("n199999"));
        QCOMPARE(last->spotRefs.size(), 1);
        // The chain runs from the root spot down to this one, so its length equals the depth of
        // 200,000.
        QCOMPARE(last->spotRefs[0]->spotChain().size(), std::size_t(depth));
        QVERIFY(last->spotRefs[0]->isValid());
        const QByteArray written = DocumentFile::toText(*result.structure, result.extras, 0);
        QVERIFY(DocumentFile::readBytes(written).structure);
        // Deleting the first node leaves the others without a place in the tree, so they have to
        // go as well, again without recursion.
        result.structure->deleteNodeSpot(result.structure->rootSpots().front());
        QCOMPARE(result.structure->nodeDict.size(), 0);
    }

    void cloneExplosionIsRefused()
    {
        // each level lists the next node twice through two parents: 2^40 spots
        QStringList nodes;
        // Three nodes for each of 40 levels and one at the end are just 121 records. Building
        // their 2^40 spots, over a trillion, could never finish, so the read has to give up before
        // that.
        for (int i = 0; i < 40; ++i)
            nodes << QStringLiteral("x%1:X:l%1,r%1").arg(i)
                  << QStringLiteral("l%1:L:x%2").arg(i).arg(i + 1)
                  << QStringLiteral("r%1:R:x%2").arg(i).arg(i + 1);
        nodes << QStringLiteral("x40:End");
        DocumentReadResult result = DocumentFile::readBytes(makeDocument(nodes, {"x0"}));
        QVERIFY(!result.structure);
        QVERIFY2(result.error.contains(QStringLiteral("clones")), qPrintable(result.error));
    }

    // Numbers are written with the fewest digits that read back as the same value, and keep a
    // decimal point or an exponent. From 0.0001 up to below 1e16 they stay in fixed form,
    // otherwise the exponent has a sign and at least two digits.
    void doubleFormatting_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one") << 1.0 << QByteArray("1.0");
        QTest::newRow("hundred") << 100.0 << QByteArray("100.0");
        QTest::newRow("tenth") << 0.1 << QByteArray("0.1");
        QTest::newRow("negative") << -2.5 << QByteArray("-2.5");
        QTest::newRow("small fixed") << 0.0001 << QByteArray("0.0001");
        QTest::newRow("small sci") << 1.5e-5 << QByteArray("1.5e-05");
        QTest::newRow("big fixed") << 1234567890123456.0 << QByteArray("1234567890123456.0");
        QTest::newRow("big sci") << 1e16 << QByteArray("1e+16");
        QTest::newRow("long") << 1.2345678901234568e17 << QByteArray("1.2345678901234568e+17");
        QTest::newRow("third") << 1.0 / 3 << QByteArray("0.3333333333333333");
        QTest::newRow("zero") << 0.0 << QByteArray("0.0");
        QTest::newRow("huge") << 1.7976931348623157e308 << QByteArray("1.7976931348623157e+308");
    }

    void doubleFormatting()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QCOMPARE(JsonWriter::formatDouble(value), text);
    }

    // Keys sort by code point and not by UTF-16 unit. The pair for U+1F600 starts with D83D, which
    // is below FF21, so comparing units would put it before U+FF21 and not after it.
    void keyOrderIsByCodePoint()
    {
        JsonValue object = JsonValue::object();
        object.setMember(QString::fromUtf8("\xef\xbc\xa1"), 1);     // U+FF21
        object.setMember(QString::fromUtf8("\xf0\x9f\x98\x80"), 2); // U+1F600, a surrogate pair
        object.setMember(QStringLiteral("b"), 3);
        object.setMember(QStringLiteral("B"), 4);
        // The members were added in another order, so the writer does the sorting. Upper case
        // comes before lower case, B being 66 and b 98.
        QCOMPARE(JsonWriter::toText(object, 0),
                 QByteArray("{\n\"B\": 4,\n\"b\": 3,\n\"\\uff21\": 1,\n\"\\ud83d\\ude00\": 2\n}"));
    }

    void saveReplacesWholeFile()
    {
        QTemporaryDir dir;
        // The name has accented letters and a space, so it also checks that the path reaches the
        // file system intact.
        const QString path = dir.filePath(QString::fromUtf8("d\xc3\xa9j\xc3\xa0 vu.qrrx"));
        auto doc = TreeStructure::createDefault();
        QString error;
        QVERIFY(DocumentFile::save(*doc, DocumentExtras(), path, 0, &error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray first = file.readAll();
        file.close();
        QCOMPARE(first, DocumentFile::toText(*doc, DocumentExtras(), 0));
        // a save that cannot be written reports why and leaves no file behind
        const QString bad = dir.filePath(QStringLiteral("missing/sub/x.qrrx"));
        QVERIFY(!DocumentFile::save(*doc, DocumentExtras(), bad, 0, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(bad));
        // Only the first file is left, so neither the good save nor the failed one leaves a
        // temporary file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
};

// Reading and writing documents needs no window system, so main() makes just a QCoreApplication.
// The moc output follows because the class is declared in this source file.
QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_documentfile.moc"

/*
 * Runs the program's command line imports and checks what each run leaves behind: its exit code,
 * its stderr and the files on disk. Each test makes its own ProgramEnv, puts its input beneath
 * that environment's root, calls run and reads the result back, either as an exported title list
 * or through DocumentFile::readBytes. Imports that should succeed mostly go through importCopy,
 * which takes its input from the test data directory; those that should fail use bytes the test
 * makes itself. For made-up ODF files, storedMember and DeflatedMember produce ZipMember values,
 * and zipArchive lays them out as an archive.
 */
#include <vector>
#include <zlib.h>

#include <QtTest>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "processutil.h"

namespace {

// QUARRIX_TESTDATA has to be a string literal supplied by the build, since it is joined to
// "/import/" by the preprocessor's literal concatenation.
QString importData(const QString &name)
{
    return QStringLiteral(QUARRIX_TESTDATA "/import/") + name;
}

// ---- ZIP archives written byte by byte, so a test can make them lie ----

struct ZipMember
{
    QByteArray name;
    QByteArray data;    // as it lies in the archive
    quint16 method = 0; // 0 stored, 8 deflated
    quint32 crc = 0;
    quint32 size = 0; // the uncompressed size that the headers announce
};

// Writes the lowest byte first, as ZIP stores its numbers. With 4 bytes, 0x04034b50 comes out as
// 50 4b 03 04; with 2 bytes, bits above the sixteenth are dropped.
void appendLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xffu));
}

// Continues a running checksum: start with 0 and pass each result back in, and the pieces together
// give the same CRC as the whole text at once. DeflatedMember relies on this, as it never sees its
// whole input.
quint32 crcOf(quint32 crc, const QByteArray &data)
{
    return quint32(
        crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

// With method 0 the bytes in the archive are the content itself, so the checksum and the announced
// size come straight from data.
ZipMember storedMember(const QByteArray &name, const QByteArray &data)
{
    return {name, data, 0, crcOf(0, data), quint32(data.size())};
}

// One raw deflate stream fed piece by piece, so that hundreds of megabytes
// are compressed without ever being held.
class DeflatedMember
{
    // zlib's internal state points back to the z_stream it was set up with, so a copied or moved
    // object could not go on compressing, and two destructors would end one stream.
    Q_DISABLE_COPY_MOVE(DeflatedMember)

public:
    explicit DeflatedMember(const QByteArray &name)
    {
        m_member.name = name;
        m_member.method = 8;
        // The negative window size selects raw deflate without zlib's header and trailer, which is
        // the form ZIP members hold. m_stream must be zeroed before this call, because zlib reads
        // its allocator fields here and takes null as a request for its own; the braces on the
        // member see to that.
        deflateInit2(&m_stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    }
    ~DeflatedMember() { deflateEnd(&m_stream); }

    // ZIP wants the checksum and the size of the uncompressed content, so both are taken from data
    // before it is compressed. Z_NO_FLUSH lets zlib hold output back, so m_member.data may not
    // grow after a call and is incomplete until finish.
    void add(const QByteArray &data)
    {
        m_member.crc = crcOf(m_member.crc, data);
        m_member.size += quint32(data.size());
        run(data, Z_NO_FLUSH);
    }

    // Flushes what zlib still holds and writes the end of the stream. Call it once, after the last
    // add: a stream ended with Z_FINISH takes no more input. The returned member is a copy and
    // stays valid after this object is gone.
    ZipMember finish()
    {
        run(QByteArray(), Z_FINISH);
        return m_member;
    }

private:
    void run(const QByteArray &input, int flush)
    {
        // zlib declares next_in without const by default, hence the cast; deflate reads the input
        // and does not write to it.
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        m_stream.avail_in = uInt(input.size());
        char buffer[1 << 16];
        // A completely filled buffer means zlib may have more to give, so deflate is called again
        // with a fresh one. The loop ends once room is left over, and by then the input has been
        // taken in full. If the output happens to end exactly at the buffer's edge, one extra
        // round appends zero bytes.
        do {
            m_stream.next_out = reinterpret_cast<Bytef *>(buffer);
            m_stream.avail_out = sizeof buffer;
            deflate(&m_stream, flush);
            m_member.data.append(buffer, int(sizeof buffer - m_stream.avail_out));
        } while (m_stream.avail_out == 0);
    }

    z_stream m_stream{};
    ZipMember m_member;
};

// The one-step form for small content: the whole text goes in with one add, and the member is
// finished at once.
ZipMember deflatedMember(const QByteArray &name, const QByteArray &data)
{
    DeflatedMember member(name);
    member.add(data);
    return member.finish();
}

// Lays out the archive in ZIP's order: each member's local header, name and data, then the central
// directory, then the end record. The directory is gathered in a second buffer during the same
// pass, because its entries need the offsets of the local headers, which are known only as out
// grows. An empty list gives just an end record with zero entries.
QByteArray zipArchive(const std::vector<ZipMember> &members)
{
    // A fixed time stamp keeps the archive's bytes the same on each run. The DOS forms are packed:
    // hours start at bit 11 of the time; years since 1980 start at bit 9 of the date, months at
    // bit 5, and days fill the low bits.
    constexpr quint32 dosTime = 12u << 11;
    constexpr quint32 dosDate = ((2024u - 1980u) << 9) | (3u << 5) | 1u;
    QByteArray out;
    QByteArray directory;
    for (const ZipMember &member : members) {
        // Must be read before anything of this member is appended, since the directory entry has
        // to point at the start of its local header. The first member gets 0.
        const quint32 offset = quint32(out.size());
        // from "version needed" to "extra length", alike in both headers
        QByteArray common;
        appendLe(common, 20, 2);
        appendLe(common, 0, 2);
        appendLe(common, member.method, 2);
        appendLe(common, dosTime, 2);
        appendLe(common, dosDate, 2);
        appendLe(common, member.crc, 4);
        // The compressed size is the true length of the data, even when member.size has been
        // altered. A reader can thus still step from member to member in an archive that lies
        // about its uncompressed sizes.
        appendLe(common, quint32(member.data.size()), 4);
        appendLe(common, member.size, 4);
        appendLe(common, quint32(member.name.size()), 2);
        appendLe(common, 0, 2);
        appendLe(out, 0x04034b50u, 4);
        out += common;
        out += member.name;
        out += member.data;
        // A directory entry has one more version field ahead of the shared part and further fields
        // behind it, while the name comes last. With the shared 26 bytes this makes 46 before the
        // name, against 30 in the local header.
        appendLe(directory, 0x02014b50u, 4);
        appendLe(directory, 20, 2);
        directory += common;
        appendLe(directory, 0, 2); // comment length
        appendLe(directory, 0, 2); // disk
        appendLe(directory, 0, 2); // internal attributes
        appendLe(directory, 0, 4); // external attributes
        appendLe(directory, offset, 4);
        directory += member.name;
    }
    // Taken after the last member and before the directory is appended, so it is the offset at
    // which the directory begins; the end record repeats it.
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    appendLe(out, 0x06054b50u, 4);
    appendLe(out, 0, 2);
    appendLe(out, 0, 2);
    // The count is written twice, once for this disk and once for the whole archive. They agree
    // because the archive is a single piece, which is also why both disk numbers above are 0.
    appendLe(out, quint32(members.size()), 2);
    appendLe(out, quint32(members.size()), 2);
    appendLe(out, quint32(directory.size()), 4);
    appendLe(out, directoryOffset, 4);
    appendLe(out, 0, 2);
    return out;
}

// Together with odfTail this makes a complete content.xml around a body of text:h and text:p
// elements. The body must be well-formed by itself and may use the office and text prefixes, as no
// others are declared.
constexpr char odfHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<office:document-content"
                           " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                           " office:version=\"1.3\"><office:body><office:text>";
constexpr char odfTail[] = "</office:text></office:body></office:document-content>";

// ODF packages carry this member first and uncompressed, so that a file's type can be recognised
// from its opening bytes. Hence storedMember here, and the first place in the lists given to
// zipArchive.
ZipMember odfMimetype()
{
    return storedMember("mimetype", "application/vnd.oasis.opendocument.text");
}

ZipMember odfManifest()
{
    return deflatedMember(
        "META-INF/manifest.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest"
        " xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"/\""
        " manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>");
}

// The body is inserted as it is, so callers escape it themselves. The QByteArray around odfHead is
// needed: two character arrays cannot be joined with +.
QByteArray odfArchive(const QByteArray &body)
{
    return zipArchive({odfMimetype(),
                       deflatedMember("content.xml", QByteArray(odfHead) + body + odfTail),
                       odfManifest()});
}

// A content.xml of 200 MiB that deflate squeezes into about 200 KiB: a
// well-formed outline, padded with spaces inside its one paragraph.
const ZipMember &bombContent()
{
    static const ZipMember member = [] {
        DeflatedMember content("content.xml");
        content.add(QByteArray(odfHead)
                    + "<text:h text:outline-level=\"1\">Bombe</text:h><text:p>");
        // One block of 1 MiB is fed 200 times, so the uncompressed text never exists as a whole in
        // this process either. The heading and the closing tags add a little, which puts the final
        // size just above 200 MiB.
        const QByteArray spaces(1 << 20, ' ');
        for (int i = 0; i < 200; ++i)
            content.add(spaces);
        content.add(QByteArray("</text:p>") + odfTail);
        return content.finish();
    }();
    return member;
}

// The stderr of a failed run: exactly one line, which is returned.
QString singleErrorLine(const ProgramEnv::Result &result)
{
    const QList<QByteArray> lines = result.err.trimmed().split('\n');
    return lines.size() == 1 ? QString::fromUtf8(lines.first()) : QString();
}

// The node reached from a top node through child indexes.
const TreeNode *nodeAt(const TreeStructure &structure, const QList<int> &path)
{
    if (path.isEmpty() || path.first() >= int(structure.childList.size()))
        return nullptr;
    const TreeNode *node = structure.childList.at(std::size_t(path.first()));
    for (int i = 1; i < path.size(); ++i) {
        if (path.at(i) >= int(node->childList.size()))
            return nullptr;
        node = node->childList.at(std::size_t(path.at(i)));
    }
    return node;
}

// The names that unknownImportListsTheNames looks for, one by one, in the error line. The line may
// hold more than these without failing the test.
const QStringList allImports = {"tabbed-text", "table-csv-levels", "table-csv", "table-tabbed",
                                "text-lines",  "text-para",        "mozilla",   "xbel",
                                "old-quarrix", "treepad",          "xml",       "odf-text"};

} // namespace

class TestImportCli : public QObject
{
    Q_OBJECT

    // Imports a copy of a test data file, kept under a non-ASCII path, into
    // a new document beside it; `out` is that document.
    void importCopy(const ProgramEnv &env,
                    const QString &method,
                    const QString &file,
                    QString &out) const
    {
        const QByteArray source = readFile(importData(file));
        // An empty source would mean a missing or misnamed test data file, so it is reported by
        // path here and not as a puzzling import failure later.
        QVERIFY2(!source.isEmpty(), qPrintable(importData(file)));
        const QString in = env.root.filePath(QStringLiteral("Eing\u00e4nge/\u65e5\u672c/") + file);
        writeFile(in, source);
        const QString dir = env.root.filePath(QStringLiteral("Ausgabe \u00fc"));
        QVERIFY(QDir().mkpath(dir));
        const QString document = dir + QStringLiteral("/out.qrrx");
        const auto result = env.run({"--import", method, "--output", document, in});
        QVERIFY2(result.err.isEmpty(), result.err.constData());
        QCOMPARE(result.exitCode, 0);
        // the input is only read
        QCOMPARE(readFile(in), source);
        out = document;
    }

private slots:
    // Each row's file needs a companion in the test data directory named after it with ".titles"
    // added, such as outline.txt.titles, which holds the expected export.
    void importsGiveTheirOutline_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("file");
        QTest::newRow("tab indented text") << "tabbed-text"
                                           << "outline.txt";
        QTest::newRow("CSV with level column") << "table-csv-levels"
                                               << "levels.csv";
        QTest::newRow("CSV table, CRLF") << "table-csv"
                                         << "table.csv";
        QTest::newRow("tab delimited table") << "table-tabbed"
                                             << "table.tsv";
        QTest::newRow("text lines") << "text-lines"
                                    << "lines.txt";
        QTest::newRow("text paragraphs, CRLF") << "text-para"
                                               << "paragraphs.txt";
        QTest::newRow("Firefox bookmarks") << "mozilla"
                                           << "bookmarks.html";
        QTest::newRow("XBEL bookmarks") << "xbel"
                                        << "bookmarks.xbel";
        QTest::newRow("older format 2.x") << "old-quarrix"
                                          << "old2.qrx";
        QTest::newRow("Treepad, Latin-1 with CRLF") << "treepad"
                                                    << "notes.hjt";
        QTest::newRow("generic XML") << "xml"
                                     << "generic.xml";
        QTest::newRow("ODF text outline") << "odf-text"
                                          << "outline.odt";
        QTest::newRow("OPML outline") << "opml"
                                      << "notes.opml";
        QTest::newRow("Markdown outline") << "markdown"
                                          << "notes.md";
    }

    // Each import, run by the program itself, gives the outline that its
    // titles export shows byte for byte.
    void importsGiveTheirOutline()
    {
        QFETCH(QString, method);
        QFETCH(QString, file);
        ProgramEnv env;
        QString document;
        importCopy(env, method, file, document);
        if (QTest::currentTestFailed())
            return;
        const QString titles = QFileInfo(document).path() + QStringLiteral("/titles.txt");
        const auto exported
            = env.run({"--export", "text-titles", "--include-root", "--output", titles, document});
        QVERIFY2(exported.err.isEmpty(), exported.err.constData());
        QCOMPARE(exported.exitCode, 0);
        const QByteArray expected = readFile(importData(file + QStringLiteral(".titles")));
        // Without this check a missing expectation file would read as empty and could match an
        // empty export.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(readFile(titles), expected);
        // batch mode creates no configuration
        QVERIFY2(filesUnder(env.home()).isEmpty(), qPrintable(filesUnder(env.home()).join(' ')));
    }

    void storedTexts_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("path"); // a top node, then child indexes
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Imports whose source is plain text store it escaped, since the fields hold markup:
        // "<Rive Gauche>" is kept as "&lt;Rive Gauche&gt;". The text-lines row further down is the
        // counterpart, where "<b>" is stored untouched.
        QTest::newRow("tabbed title is plain text")
            << "tabbed-text"
            << "outline.txt" << QList<int>{0, 0, 1, 0} << "Name"
            << "H\u00f4tel &lt;Rive Gauche&gt;, Paris";
        QTest::newRow("CSV quotes and comma") << "table-csv-levels"
                                              << "levels.csv" << QList<int>{0, 0} << "Name"
                                              << "Messer \"Santoku\", 18 cm";
        QTest::newRow("CSV line break in quotes")
            << "table-csv-levels"
            << "levels.csv" << QList<int>{0, 0, 0} << "Notiz"
            << "K\u00f6rnung 1000/6000\nzweimal im Monat benutzen";
        QTest::newRow("CSV header made a field name")
            << "table-csv-levels"
            << "levels.csv" << QList<int>{0, 0} << "Preis____"
            << "49.90";
        QTest::newRow("text line keeps its markup") << "text-lines"
                                                    << "lines.txt" << QList<int>{2} << "Name"
                                                    << "Brot und <b>Butter</b>";
        QTest::newRow("paragraph keeps its line feed")
            << "text-para"
            << "paragraphs.txt" << QList<int>{1} << "Name"
            << "Zweiter Absatz,\nder \u00fcber zwei Zeilen geht.";
        // A link field holds a whole anchor element, with the address repeated as its visible
        // text.
        QTest::newRow("bookmark link") << "mozilla"
                                       << "bookmarks.html" << QList<int>{0, 2, 0} << "Link"
                                       << "<a href=\"https://duckduckgo.com/\">"
                                          "https://duckduckgo.com/</a>";
        QTest::newRow("bookmark title from references")
            << "mozilla"
            << "bookmarks.html" << QList<int>{0, 2, 1} << "Name"
            << "Fish &amp; Chips &lt;frisch&gt;";
        QTest::newRow("XBEL link") << "xbel"
                                   << "bookmarks.xbel" << QList<int>{0, 0, 0} << "Link"
                                   << "<a href=\"https://doc.qt.io/qt-5/\">"
                                      "https://doc.qt.io/qt-5/</a>";
        QTest::newRow("XBEL title is plain text")
            << "xbel"
            << "bookmarks.xbel" << QList<int>{0, 0, 2} << "Name"
            << "CMake &lt;Referenz&gt;";
        QTest::newRow("Treepad text from Latin-1")
            << "treepad"
            << "notes.hjt" << QList<int>{0, 1} << "Text"
            << "Wenn Zeit &lt; 20 min &amp; Hunger gro\u00df:\nBr\u00fche + Nudeln.";
        QTest::newRow("XML attribute") << "xml"
                                       << "generic.xml" << QList<int>{0} << "library"
                                       << "Stadtbibliothek Z\u00fcrich";
        QTest::newRow("XML text is plain text")
            << "xml"
            << "generic.xml" << QList<int>{0, 2, 2} << "Element_Data"
            << "Signierte &lt;Erst&gt;ausgabe";
        // The body text beneath a heading lands in one Text field. Paragraphs and list items are
        // separated by "<br />", while the tab and the run of three spaces stay as characters.
        QTest::newRow("ODF spaces, tab and list")
            << "odf-text"
            << "outline.odt" << QList<int>{0, 0} << "Text"
            << "Phase\tDauer   (Wochen)<br />Erster Punkt<br />Zweiter &lt;wichtiger&gt; Punkt";
        QTest::newRow("ODF line break") << "odf-text"
                                        << "outline.odt" << QList<int>{0, 0, 0} << "Text"
                                        << "Entwurf: Mai<br />Abnahme: Juli";
        QTest::newRow("ODF table cells and link")
            << "odf-text"
            << "outline.odt" << QList<int>{1, 0} << "Text"
            << "Autor<br />Titel<br />M\u00fcller<br />Jahresbericht 2023";
        // Dates and times are stored in a fixed form that does not depend on how the field
        // displays them: this date is kept with year, month and day in digits, although
        // oldFormatKeepsTypesAndLinks finds the format "%-d. %B %Y" on the same field.
        QTest::newRow("old date") << "old-quarrix"
                                  << "old2.qrx" << QList<int>{0, 0} << "Due"
                                  << "2024-03-05";
        QTest::newRow("old time") << "old-quarrix"
                                  << "old2.qrx" << QList<int>{0, 0} << "Time"
                                  << "14:05:00.000000";
        QTest::newRow("old text stays HTML") << "old-quarrix"
                                             << "old2.qrx" << QList<int>{0, 0, 0} << "Name"
                                             << "Milch &amp; Brot";
    }

    // What the imported nodes store, read back from the written document.
    void storedTexts()
    {
        QFETCH(QString, method);
        QFETCH(QString, file);
        QFETCH(QList<int>, path);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        ProgramEnv env;
        QString document;
        importCopy(env, method, file, document);
        if (QTest::currentTestFailed())
            return;
        const DocumentReadResult read = DocumentFile::readBytes(readFile(document));
        QVERIFY2(read.structure, qPrintable(read.error));
        const TreeNode *node = nodeAt(*read.structure, path);
        QVERIFY(node);
        // Checked apart from the value, because asking for an absent field would yield an empty
        // string and hide a wrong field name behind a mere text difference.
        QVERIFY2(node->data.contains(field), qPrintable(field));
        QCOMPARE(node->data.value(field), expected);
    }

    // The older format's types keep their field types and converted formats,
    // an unused type survives, and the internal link follows its node.
    void oldFormatKeepsTypesAndLinks()
    {
        ProgramEnv env;
        QString document;
        importCopy(env, QStringLiteral("old-quarrix"), QStringLiteral("old2.qrx"), document);
        if (QTest::currentTestFailed())
            return;
        const DocumentReadResult read = DocumentFile::readBytes(readFile(document));
        QVERIFY2(read.structure, qPrintable(read.error));
        // the old root's print settings come along, as the document stores them
        QStringList print;
        for (const auto &[key, value] : read.extras.printSettings) {
            if (value.isBool())
                print.append(key + QStringLiteral("=") + (value.toBool() ? "true" : "false"));
            else if (value.isArray())
                print.append(key + QStringLiteral("=") + QString::number(value.elements().size()));
            else
                print.append(key + QStringLiteral("=") + value.toString());
        }
        // Sorted so that the comparison does not hang on the order in which the settings are
        // stored.
        print.sort();
        QCOMPARE(print, (QStringList{QStringLiteral("printheadertext=Haushalt 2024"),
                                     QStringLiteral("printlines=false"),
                                     QStringLiteral("printmargins=4")}));
        const TreeNode *shopping = nodeAt(*read.structure, {0, 0});
        const TreeNode *cleaning = nodeAt(*read.structure, {0, 1});
        QVERIFY(shopping && cleaning);
        QCOMPARE(shopping->data.value(QStringLiteral("Name")), QStringLiteral("Einkauf"));
        QCOMPARE(cleaning->data.value(QStringLiteral("Name")), QStringLiteral("Putzen"));
        // The link check below builds its expected address from this id. Were the id empty, a link
        // to a bare "#" would pass.
        QVERIFY(!cleaning->uId.isEmpty());
        QCOMPARE(shopping->data.value(QStringLiteral("See")),
                 QStringLiteral("<a href=\"#%1\">Putzen</a>").arg(cleaning->uId));

        const NodeFormat *task = shopping->formatRef;
        QVERIFY(task);
        QCOMPARE(task->name, QStringLiteral("TASK"));
        // Each entry names a field of the TASK type, the type it must have and the display format
        // it must end up with after conversion.
        const struct
        {
            const char *field;
            const char *type;
            const char *format;
        } fields[] = {{"Due", "Date", "%-d. %B %Y"}, {"Time", "Time", "%H:%M"}};
        for (const auto &expected : fields) {
            const TextField *field = task->fieldByName(QLatin1String(expected.field));
            QVERIFY2(field, expected.field);
            QCOMPARE(field->typeName(), QLatin1String(expected.type));
            QCOMPARE(field->format(), QLatin1String(expected.format));
        }
        const TextField *link = task->fieldByName(QStringLiteral("See"));
        QVERIFY(link);
        QCOMPARE(link->typeName(), QStringLiteral("InternalLink"));

        // Looked up by name among the document's types, not through a node, because the point is
        // that a type survives even when no node refers to it.
        const NodeFormat *note = read.structure->treeFormats->formatByName(QStringLiteral("NOTE"));
        QVERIFY(note);
        const TextField *text = note->fieldByName(QStringLiteral("Text"));
        QVERIFY(text);
        QCOMPARE(text->numLines, 7);
    }

    void unknownImportListsTheNames()
    {
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("brief.doc"));
        // The input exists and the output directory is made beforehand, so the unknown import name
        // is what remains to cause the failure.
        writeFile(in, "Sehr geehrte Damen und Herren");
        const QString out = env.root.filePath(QStringLiteral("\u00fcber/out.qrrx"));
        QVERIFY(QDir().mkpath(QFileInfo(out).path()));
        const auto result = env.run({"--import", "word-97", "--output", out, in});
        QCOMPARE(result.exitCode, 1);
        const QString line = singleErrorLine(result);
        QVERIFY2(line.contains(QStringLiteral("word-97")), result.err.constData());
        for (const QString &name : allImports)
            QVERIFY2(line.contains(name), qPrintable(name));
        QVERIFY(!QFileInfo::exists(out));
    }

    // The reason column need only be contained in the error line. Rows with "improper format"
    // alone leave the detail open, while the table rows also pin the wording and, where given, the
    // line number.
    void failuresWriteNothing_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // null: no such file
        QTest::addColumn<QString>("reason");
        const QString improper = QStringLiteral("improper format");
        QTest::newRow("missing input")
            << "tabbed-text"
            << "fehlt \u00e4.txt" << QByteArray() << "could not read file";
        // The literal is split after "\xbc" because the next letter, c, is itself a hexadecimal
        // digit and would otherwise be read as part of the escape.
        QTest::newRow("first line indented") << "tabbed-text"
                                             << "einr\u00fcckung.txt"
                                             << QByteArray("\tEinger\xc3\xbc"
                                                           "ckt\nOben\n")
                                             << improper;
        // A level may rise by at most one from a record to the next; here 0 is followed by 2.
        QTest::newRow("level skipped")
            << "table-csv-levels"
            << "ebenen.csv" << QByteArray("Level,Name\n0,Oben\n2,Zu tief\n")
            << "improper format: Invalid level structure";
        QTest::newRow("level not a number")
            << "table-csv-levels"
            << "ebenen.csv" << QByteArray("Level,Name\nerste,Oben\n")
            << "improper format: Invalid level number on line 2";
        QTest::newRow("too many entries")
            << "table-csv-levels"
            << "ebenen.csv" << QByteArray("Level,Name,Preis\n0,Topf,12,rot\n")
            << "improper format: Too many entries on Line 2";
        QTest::newRow("text after a closing quote")
            << "table-csv-levels"
            << "ebenen.csv" << QByteArray("Level,Name\n0,\"Messer\" scharf\n")
            << "improper format: Bad CSV format on Line 2";
        // The quote opened on the third line runs on to the end of the file. The expected text
        // stops before the number, so this row does not settle which line is reported.
        QTest::newRow("quote never closed")
            << "table-csv"
            << "tabelle.csv" << QByteArray("Titel,Autor\nFaust,Goethe\n\"Offen,Niemand\n")
            << "improper format: Bad CSV format on Line ";
        QTest::newRow("tab table, too many entries after a blank line")
            << "table-tabbed"
            << "tabelle.tsv" << QByteArray("Stadt\tLand\n\nBern\tSchweiz\tEuropa\n")
            << "improper format: Too many entries on Line 3";
        QTest::newRow("bookmark outside any list")
            << "mozilla"
            << "lose.html"
            << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n"
                          "<H1>Bookmarks</H1>\n<DT><A HREF=\"https://example.org/\">Lose</A>\n")
            << improper;
        QTest::newRow("XBEL that is not XML")
            << "xbel"
            << "kaputt.xbel"
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n"
                          " <folder>\n  <title>Offen</title>\n</xbel>\n")
            << improper;
        QTest::newRow("old format root without item")
            << "old-quarrix"
            << "alt.qrx"
            << QByteArray("<?xml version='1.0' encoding='utf-8'?>\n"
                          "<DEFAULT qxversion=\"2.0.2\" line0=\"{*Name*}\">\n"
                          "<Name type=\"Text\" idref=\"y\">Haushalt</Name>\n</DEFAULT>\n")
            << improper;
        QTest::newRow("Treepad level not a number")
            << "treepad"
            << "notizen.hjt"
            << QByteArray("<Treepad version 3.0>\ndt=Text\n<node>\nTitel\nzwei\n"
                          "<end node> 5P9i0s8y19Z\n")
            << improper;
        QTest::newRow("generic XML not well-formed")
            << "xml"
            << "katalog.xml" << QByteArray("<katalog><buch></katalog>") << improper;
        // The archive itself is well made and its manifest even lists content.xml; the member is
        // simply not there, so the failure has to come from looking for it.
        QTest::newRow("ZIP without content.xml")
            << "odf-text"
            << "leer.odt"
            << zipArchive(
                   {odfMimetype(),
                    deflatedMember("styles.xml", "<?xml version=\"1.0\"?><office:document-styles"
                                                 " xmlns:office=\"urn:oasis:names:tc:opendocument:"
                                                 "xmlns:office:1.0\"/>"),
                    odfManifest()})
            << improper;
        QTest::newRow("ODF that is no ZIP")
            << "odf-text"
            << "text.odt" << QByteArray("Nur Text, kein Archiv.\n") << improper;
        // The first and only heading has level 2, so there is no level 1 node that it could belong
        // to.
        QTest::newRow("ODF starting at level 2")
            << "odf-text"
            << "tief.odt"
            << odfArchive("<text:h text:style-name=\"Heading_20_2\" text:outline-level=\"2\">"
                          "Zu tief</text:h><text:p>Absatz</text:p>")
            << improper;
    }

    // A failed import prints one line naming its input, exits with 1 and
    // creates no file.
    void failuresWriteNothing()
    {
        QFETCH(QString, method);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("Eing\u00e4nge/") + file);
        // A null array means the file is not created at all, which differs from an empty one: that
        // would be written and then imported as an empty file.
        if (!content.isNull())
            writeFile(in, content);
        const QString out = env.root.filePath(QStringLiteral("Ausgabe \u00fc/out.qrrx"));
        QVERIFY(QDir().mkpath(QFileInfo(out).path()));
        // Listed after the input is written and before the run, so that any file the program adds
        // or removes beneath the root, a partial output included, shows up as a difference.
        const QStringList before = filesUnder(env.root.path());
        const auto result = env.run({"--import", method, "--output", out, in});
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
        const QString line = singleErrorLine(result);
        QVERIFY2(line.contains(in), result.err.constData());
        QVERIFY2(line.contains(reason), result.err.constData());
        QCOMPARE(filesUnder(env.root.path()), before);
    }

    void zipBombIsRefused_data()
    {
        QTest::addColumn<bool>("understated");
        QTest::newRow("size announced") << false;
        QTest::newRow("size understated in the headers") << true;
    }

    // A content.xml that inflates to a thousand times its compressed size is
    // refused quickly, without being inflated in memory: a data limit far
    // below its size would otherwise end the run with a memory error instead.
    void zipBombIsRefused()
    {
        QFETCH(bool, understated);
        // A copy, because bombContent returns one shared object and the understated row changes
        // the size.
        ZipMember content = bombContent();
        // These two checks guard the fixture itself: the member must really be over 200 MiB and
        // more than a hundred times its compressed size, or the refusal below would prove nothing.
        QVERIFY(content.size > 200u * 1024u * 1024u);
        QVERIFY(quint32(content.data.size()) * 100u < content.size);
        // Now both headers claim ten times the compressed size, about 2 MiB instead of 200, a
        // ratio that looks ordinary. Refusing this row takes more than reading the announced size.
        if (understated)
            content.size = quint32(content.data.size()) * 10u;
        ProgramEnv env;
        const QString in = env.root.filePath(QStringLiteral("Bombe \u00fc.odt"));
        writeFile(in, zipArchive({odfMimetype(), content, odfManifest()}));
        const QString out = env.root.filePath(QStringLiteral("out.qrrx"));
#ifndef QUARRIX_SANITIZE
        // 64 MiB is less than a third of the inflated content. Builds that define QUARRIX_SANITIZE
        // run without the limit and rest on the exit code and the error line alone.
        env.dataLimitKb = 64 * 1024;
#endif
        const auto result = env.run({"--import", "odf-text", "--output", out, in}, 60000);
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 1);
        const QString line = singleErrorLine(result);
        QVERIFY2(line.contains(in) && line.contains(QStringLiteral("improper format")),
                 result.err.constData());
        QVERIFY(!QFileInfo::exists(out));
    }

    // Many paragraphs under one heading are joined once, not copied again for
    // each; spaces asked for by count cannot outgrow the document.
    void odfParagraphsAndSpaces()
    {
        ProgramEnv env;
        QByteArray body = "<text:h text:outline-level=\"1\">Kapitel</text:h>";
        constexpr int paragraphs = 20000;
        for (int i = 0; i < paragraphs; ++i)
            body += "<text:p>p" + QByteArray::number(i) + "</text:p>";
        const QString in = env.root.filePath(QStringLiteral("viele \u00c4.odt"));
        writeFile(in, odfArchive(body));
        const QString out = env.root.filePath(QStringLiteral("out.qrrx"));
        const auto result = env.run({"--import", "odf-text", "--output", out, in}, 120000);
        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        const DocumentReadResult read = DocumentFile::readBytes(readFile(out));
        QVERIFY2(read.structure, qPrintable(read.error));
        const QStringList parts = read.structure->childList.front()
                                      ->data.value(QStringLiteral("Text"))
                                      .split(QStringLiteral("<br />"));
        // The paragraphs are p0 to p19999, so 20000 parts with p19999 at the end show that none
        // was lost, merged or left with a trailing break.
        QCOMPARE(parts.size(), paragraphs);
        QCOMPARE(parts.back(), QStringLiteral("p%1").arg(paragraphs - 1));

        // Each element takes 24 bytes and asks for 10000 spaces, so 1000 of them request ten
        // million from about 24 KB of XML. The import must refuse this as an improper format.
        QByteArray spaces = "<text:h text:outline-level=\"1\">K</text:h><text:p>";
        for (int i = 0; i < 1000; ++i)
            spaces += "<text:s text:c=\"10000\"/>";
        spaces += "</text:p>";
        writeFile(in, odfArchive(spaces));
        // The first import succeeded and left its document here. It has to go before the second
        // run, or the final check for a missing file would fail.
        QFile::remove(out);
        const auto refused = env.run({"--import", "odf-text", "--output", out, in});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(singleErrorLine(refused).contains(QStringLiteral("improper format")));
        QVERIFY(!QFileInfo::exists(out));
    }
};

// Creates no GUI application, as the test process itself needs no display. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestImportCli)
#include "tst_importcli.moc"

/*
 * Exports small documents to ODT files and checks the result by unpacking it with libzip and
 * reading its XML. The helpers build the document as JSON text, load it through DocumentFile, and
 * turn the exported archive back into a list of named members that the tests compare with expected
 * text, headings and style sizes. Further tests cover repeated export, the way back through the
 * ODF import, an installed office suite and text that XML cannot hold. The test object shares only
 * a font and a temporary home directory; documents and output files are made anew in the tests.
 */
#include <algorithm>
#include <vector>
#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include "io/importcontrol.h"
#include "io/odfexport.h"
#include "io/textexport.h"
#include "model/documentfile.h"
#include "model/treestructure.h"
#include "testutil.h"

// Lets the enum be stored in a QVariant, which addColumn and QFETCH need for the scope column of
// the scopes test.
Q_DECLARE_METATYPE(ExportOptions::Scope)

namespace {

// Two types with the fields Name and Note: NOTE outputs the title, then the
// note; TASK outputs "Due " and the note, then the title. Nodes are
// "id|TYPE|Name|Note|child1,child2", both values stored as the document holds them.
QByteArray typedDocument(const QStringList &nodes, const QStringList &topNodes)
{
    QByteArray text = "{\"formats\": [{\"formatname\": \"NOTE\", \"fields\": [{\"fieldname\": "
                      "\"Name\", \"fieldtype\": \"Text\"}, {\"fieldname\": \"Note\", "
                      "\"fieldtype\": \"Text\"}], \"titleline\": \"{*Name*}\", \"outputlines\": "
                      "[\"{*Name*}\", \"{*Note*}\"], \"spacebetween\": false}, {\"formatname\": "
                      "\"TASK\", \"fields\": [{\"fieldname\": \"Name\", \"fieldtype\": \"Text\"}, "
                      "{\"fieldname\": \"Note\", \"fieldtype\": \"Text\"}], \"titleline\": "
                      "\"{*Name*}\", \"outputlines\": [\"Due {*Note*}\", \"{*Name*}\"], "
                      "\"spacebetween\": false}], \"nodes\": [";
    QStringList records;
    // The first three parts are required, since they are read by index. The note and the children
    // may be missing; value() then gives an empty string, and SkipEmptyParts turns that into an
    // empty child list.
    for (const QString &entry : nodes) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        QStringList children;
        for (const QString &child : parts.value(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
            children.append(QLatin1Char('"') + child + QLatin1Char('"'));
        // One arg() call with all five strings replaces the markers in a single pass, so a percent
        // sign with a digit inside a value is not taken for a marker.
        records.append(QStringLiteral("{\"uid\": \"%1\", \"format\": \"%2\", \"data\": {\"Name\": "
                                      "\"%3\", \"Note\": \"%4\"}, \"children\": [%5]}")
                           .arg(parts[0], parts[1], parts[2], parts.value(3),
                                children.join(QLatin1Char(','))));
    }
    // The separator closes one quoted id and opens the next; the outer quotes stand in the
    // surrounding text. An empty list would therefore name one node with an empty id.
    text += records.join(QLatin1Char(',')).toUtf8() + "], \"properties\": {\"topnodes\": [\""
            + topNodes.join(QStringLiteral("\", \"")).toUtf8() + "\"]}}";
    return text;
}

// A branch of three levels, with paragraphs, a markup and a non-ASCII letter.
QByteArray gardenDocument()
{
    // The nodes cover the cases that differ in the export: r has a note and an escaped ampersand,
    // a has output lines that start differently from its title, c has an empty note, and b has a
    // note with markup. Their depths are r 1, a and b 2, c 3.
    return typedDocument({"r|NOTE|Garten &amp; Haus|Plan f\u00fcr 2024|a,b", "a|TASK|Beete|Mai|c",
                          "c|NOTE|Tomaten||", "b|NOTE|Zaun|<b>streichen</b>|"},
                         {"r"});
}

// Loads the document and hands its ownership to the caller. Text that cannot be read is a mistake
// in the test itself, so it ends the whole run with the reader's message.
std::unique_ptr<TreeStructure> read(const QByteArray &text)
{
    DocumentReadResult result = DocumentFile::readBytes(text);
    if (!result.structure)
        qFatal("not a document: %s", qPrintable(result.error));
    // The structure is a member of a local object, so it is not moved implicitly on return; a
    // unique_ptr needs the explicit move.
    return std::move(result.structure);
}

// A file that cannot be opened looks the same as an empty one, so callers that compare two files
// must also check that there is content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One unpacked archive entry. The method stays at -1 unless libzip reports one, and mtime is in
// seconds since the epoch.
struct ZipMember
{
    QString name;
    int method = -1;
    qint64 mtime = 0;
    QByteArray data;
};

// The members of a ZIP archive in archive order; none when it is no archive.
std::vector<ZipMember> zipMembers(const QByteArray &archive)
{
    std::vector<ZipMember> members;
    zip_error_t error;
    zip_error_init(&error);
    // The zero argument leaves the buffer with the caller: libzip neither copies nor frees it, so
    // the archive bytes have to outlive the zip handle. That holds because the handle is closed
    // before this function returns.
    zip_source_t *source
        = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    // The consistency flag makes libzip compare the local headers with the central directory, so a
    // damaged archive fails to open here instead of yielding odd members.
    zip_t *zip
        = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        // On success the zip handle takes over the source; after a failed open it still belongs to
        // this function. It may be null here, which zip_source_free accepts.
        zip_source_free(source);
        return members;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An entry that cannot be described ends the list early, which the callers notice by
        // missing names or data.
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0)
            break;
        ZipMember member;
        member.name = QString::fromUtf8(stat.name);
        member.method = stat.comp_method;
        member.mtime = qint64(stat.mtime);
        if (zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0)) {
            char buffer[4096];
            zip_int64_t got = 0;
            // zip_fread returns 0 at the end and a negative value on an error. Both end the loop,
            // so a damaged member shows up as shortened data.
            while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
                member.data.append(buffer, int(got));
            zip_fclose(file);
        }
        members.push_back(member);
    }
    // Closes the handle without writing anything and frees the source along with it.
    zip_discard(zip);
    return members;
}

// The first member with the name wins. An unknown name gives empty data, which then fails the
// comparisons with the expected text.
QByteArray memberData(const std::vector<ZipMember> &members, const QString &name)
{
    for (const ZipMember &member : members) {
        if (member.name == name)
            return member.data;
    }
    return QByteArray();
}

// Reads the data through to the end, as the reader reports an error only once it reaches the spot.
// An empty result means well-formed; empty data counts as an error, since a document needs a root
// element.
QString xmlError(const QByteArray &data)
{
    QXmlStreamReader reader(data);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// Elements and attributes are matched by namespace URI, so the checks through the stream reader do
// not depend on the prefixes the writer chose.
const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString foNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");

// The headings of content.xml as "level title".
QStringList contentHeadings(const QByteArray &content)
{
    QStringList result;
    QXmlStreamReader reader(content);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.namespaceUri() == textNs
            && reader.name() == QLatin1String("h")) {
            // The attribute is taken first, because readElementText moves the reader on to the end
            // tag. The heading "Beete" at outline level 2 gives "2 Beete". A child element inside
            // a heading would raise a reader error and end the loop with a shorter list.
            const QString level
                = reader.attributes().value(textNs, QStringLiteral("outline-level")).toString();
            result.append(level + QLatin1Char(' ') + reader.readElementText());
        }
    }
    return result;
}

// The text properties of each "Heading_20_n" style as "n size weight [style]",
// and the levels of the outline style.
void headingStyles(const QByteArray &styles, QStringList &levelStyles, QStringList &outlineLevels)
{
    // Walks the styles in document order and remembers the heading level of the latest style
    // element, so that the text properties nested in it can be assigned to that level.
    QXmlStreamReader reader(styles);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("style") && reader.namespaceUri() == styleNs) {
            const QString name = attributes.value(styleNs, QStringLiteral("name")).toString();
            // The prefix has 11 characters, so Heading_20_2 leaves "2". Other styles, also the
            // plain Heading, reset the level to empty, and their text properties are skipped.
            current = name.startsWith(QLatin1String("Heading_20_")) ? name.mid(11) : QString();
            if (!current.isEmpty()) {
                // A failing check returns from this helper only, not from the test, so the caller
                // has to ask whether the test has failed already.
                QCOMPARE(
                    attributes.value(styleNs, QStringLiteral("default-outline-level")).toString(),
                    current);
            }
        } else if (reader.name() == QLatin1String("text-properties") && !current.isEmpty()) {
            QStringList parts{current,
                              attributes.value(foNs, QStringLiteral("font-size")).toString(),
                              attributes.value(foNs, QStringLiteral("font-weight")).toString()};
            // The style is added only when present, so an upright level reads "1 14pt bold" and an
            // italic one "2 14pt bold italic".
            if (attributes.hasAttribute(foNs, QStringLiteral("font-style")))
                parts.append(attributes.value(foNs, QStringLiteral("font-style")).toString());
            levelStyles.append(parts.join(QLatin1Char(' ')));
        } else if (reader.name() == QLatin1String("outline-level-style")) {
            outlineLevels.append(attributes.value(textNs, QStringLiteral("level")).toString());
        }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

} // namespace

class TestOdfExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // The sizes expected in members() derive from these 10 points.
    const QFont m_font{QStringLiteral("Test Serif"), 10};

    // The font family need not be installed. QFontInfo describes the font that Qt really picks for
    // it, so the expected pitch follows the machine instead of being fixed.
    QString pitch() const
    {
        return QFontInfo(m_font).fixedPitch() ? QStringLiteral("fixed")
                                              : QStringLiteral("variable");
    }

private slots:
    // Runs before the first test and points HOME to a temporary directory, which lives as long as
    // the test object, so settings of the user's real home directory stay out of the tests.
    void initTestCase() { qputenv("HOME", m_home.path().toLocal8Bit()); }

    // The members of the archive, byte for byte, for the three-level branch.
    void members()
    {
        auto doc = read(gardenDocument());
        // Directory and file name hold non-ASCII letters and a space, so the path handling is
        // tested along with the content.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/odf-\u00e4-XXXXXX"));
        const QString path = dir.filePath(QStringLiteral("Garten \u00fc.odt"));
        QString error;
        QVERIFY2(OdfExport::exportOdfText(*doc, ExportOptions(), m_font, path, &error),
                 qPrintable(error));
        const std::vector<ZipMember> members = zipMembers(fileBytes(path));
        QStringList names;
        for (const ZipMember &member : members) {
            names.append(member.name);
            QCOMPARE(member.method, int(ZIP_CM_DEFLATE));
            QVERIFY2(xmlError(member.data).isEmpty(), qPrintable(member.name));
        }
        // The order counts as well: the list follows the archive, not a sorted view.
        QCOMPARE(names, (QStringList{"content.xml", "META-INF/manifest.xml", "styles.xml"}));

        const QByteArray declaration = "<?xml version='1.0' encoding='utf-8'?>\n";
        // Both content.xml and styles.xml must carry the same font declaration, so it is built
        // once and used in both expected texts.
        const QByteArray fontDecls = "<office:font-face-decls><style:font-face style:font-pitch=\""
                                     + pitch().toUtf8()
                                     + "\" style:name=\"Test Serif\" svg:font-family=\"Test "
                                       "Serif\" />\n"
                                       "</office:font-face-decls>\n";
        // An output line equal to the title is not repeated when it comes first: "Garten & Haus"
        // is followed by its note only. For "Beete" the first line is "Due Mai", so both lines
        // stay and the title appears again as a paragraph. The empty note of "Tomaten" gives no
        // paragraph, and the bold markup of "streichen" is dropped. Line breaks and attribute
        // order are compared too.
        const QByteArray content
            = declaration
              + "<office:document-content"
                " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
                " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                " office:version=\"1.0\">"
              + fontDecls
              + "<office:body><office:text>"
                "<text:h text:outline-level=\"1\" text:style-name=\"Heading_20_1\">"
                "Garten &amp; Haus</text:h>\n"
                "<text:p text:outline-level=\"1\" text:style-name=\"Text_20_body\">"
                "Plan f\u00fcr 2024</text:p>\n"
                "<text:h text:outline-level=\"2\" text:style-name=\"Heading_20_2\">Beete</text:h>\n"
                "<text:p text:outline-level=\"2\" text:style-name=\"Text_20_body\">Due "
                "Mai</text:p>\n"
                "<text:p text:outline-level=\"2\" text:style-name=\"Text_20_body\">Beete</text:p>\n"
                "<text:h text:outline-level=\"3\" "
                "text:style-name=\"Heading_20_3\">Tomaten</text:h>\n"
                "<text:h text:outline-level=\"2\" text:style-name=\"Heading_20_2\">Zaun</text:h>\n"
                "<text:p text:outline-level=\"2\" text:style-name=\"Text_20_body\">"
                "streichen</text:p>\n"
                "</office:text>\n"
                "</office:body>\n"
                "</office:document-content>\n";
        QCOMPARE(QString::fromUtf8(memberData(members, "content.xml")), QString::fromUtf8(content));

        // The manifest names the package itself as "/" and the two XML parts; it does not list its
        // own entry.
        const QByteArray manifest
            = declaration
              + "<manifest:manifest"
                " xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                "<manifest:file-entry manifest:media-type=\"application/vnd.oasis.opendocument."
                "text\" manifest:full-path=\"/\" />\n"
                "<manifest:file-entry manifest:media-type=\"text/xml\""
                " manifest:full-path=\"content.xml\" />\n"
                "<manifest:file-entry manifest:media-type=\"text/xml\""
                " manifest:full-path=\"styles.xml\" />\n"
                "</manifest:manifest>\n";
        QCOMPARE(QString::fromUtf8(memberData(members, "META-INF/manifest.xml")),
                 QString::fromUtf8(manifest));

        // The sizes follow the 10 point font: plain headings get 12, levels 1 and 2 get 14, and
        // level 3 gets 12 in bold. Level 2 is set off from level 1 by italics. The tree is three
        // levels deep, so three heading styles and three outline levels are expected.
        const QByteArray styles
            = declaration
              + "<office:document-styles"
                " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
                " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
                " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
                " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
                " office:version=\"1.0\">"
              + fontDecls
              + "<office:styles><style:default-style style:family=\"paragraph\">"
                "<style:paragraph-properties style:writing-mode=\"page\" />\n"
                "<style:text-properties fo:font-size=\"10pt\" fo:hyphenate=\"false\""
                " style:font-name=\"Test Serif\" />\n"
                "</style:default-style>\n"
                "<style:style style:name=\"Standard\" style:class=\"text\""
                " style:family=\"paragraph\" />\n"
                "<style:style style:name=\"Text_20_body\" style:display-name=\"Text body\""
                " style:class=\"text\" style:family=\"paragraph\""
                " style:parent-style-name=\"Standard\">"
                "<style:paragraph-properties fo:margin-bottom=\"6.0pt\" />\n"
                "</style:style>\n"
                "<style:style style:name=\"Heading\" style:class=\"text\""
                " style:family=\"paragraph\" style:next-style-name=\"Text_20_body\""
                " style:parent-style-name=\"Standard\">"
                "<style:paragraph-properties fo:keep-with-next=\"always\""
                " fo:margin-bottom=\"6.0pt\" fo:margin-top=\"12.0pt\" />\n"
                "<style:text-properties fo:font-size=\"12pt\" style:font-name=\"Test Serif\" />\n"
                "</style:style>\n"
                "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\""
                " style:class=\"text\" style:family=\"paragraph\""
                " style:parent-style-name=\"Heading\" style:default-outline-level=\"1\">"
                "<style:text-properties fo:font-size=\"14pt\" fo:font-weight=\"bold\" />\n"
                "</style:style>\n"
                "<style:style style:name=\"Heading_20_2\" style:display-name=\"Heading 2\""
                " style:class=\"text\" style:family=\"paragraph\""
                " style:parent-style-name=\"Heading\" style:default-outline-level=\"2\">"
                "<style:text-properties fo:font-size=\"14pt\" fo:font-weight=\"bold\""
                " fo:font-style=\"italic\" />\n"
                "</style:style>\n"
                "<style:style style:name=\"Heading_20_3\" style:display-name=\"Heading 3\""
                " style:class=\"text\" style:family=\"paragraph\""
                " style:parent-style-name=\"Heading\" style:default-outline-level=\"3\">"
                "<style:text-properties fo:font-size=\"12pt\" fo:font-weight=\"bold\" />\n"
                "</style:style>\n"
                "<text:outline-style>"
                "<text:outline-level-style text:level=\"1\" style:num-format=\"\" />\n"
                "<text:outline-level-style text:level=\"2\" style:num-format=\"\" />\n"
                "<text:outline-level-style text:level=\"3\" style:num-format=\"\" />\n"
                "</text:outline-style>\n"
                "</office:styles>\n"
                "<office:automatic-styles><style:page-layout style:name=\"pm1\">"
                "<style:page-layout-properties fo:margin-bottom=\"0.75in\""
                " fo:margin-left=\"0.75in\" fo:margin-right=\"0.75in\" fo:margin-top=\"0.75in\""
                " fo:page-height=\"11in\" fo:page-width=\"8.5in\""
                " style:print-orientation=\"portrait\" />\n"
                "</style:page-layout>\n"
                "</office:automatic-styles>\n"
                "<office:master-styles>"
                "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\" />\n"
                "</office:master-styles>\n"
                "</office:document-styles>\n";
        QCOMPARE(QString::fromUtf8(memberData(members, "styles.xml")), QString::fromUtf8(styles));
    }

    void scopes_data()
    {
        QTest::addColumn<ExportOptions::Scope>("scope");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("levelStyles");
        // With a 9 point font the sizes go down in pairs: 9 + 4 = 13 for levels 1 and 2, 9 + 2 =
        // 11 for 3 and 4, and 9 for level 5. The even levels are italic.
        QTest::newRow("entire tree of five levels")
            << ExportOptions::Scope::EntireTree << QStringList()
            << QStringList{"1 A", "2 B", "3 C", "4 D", "5 E", "1 F"}
            << QStringList{"1 13pt bold", "2 13pt bold italic", "3 11pt bold", "4 11pt bold italic",
                           "5 9pt bold"};
        // The branch below c is C, D, E; C sits at depth 3 in the tree but becomes level 1, so
        // three styles are enough.
        QTest::newRow("selected branch starts at level 1")
            << ExportOptions::Scope::SelectedBranches << QStringList{"c"}
            << QStringList{"1 C", "2 D", "3 E"}
            << QStringList{"1 13pt bold", "2 13pt bold italic", "3 11pt bold"};
        // D lies below B in the tree, yet both come out at level 1, because without the children
        // between them each is exported on its own.
        QTest::newRow("selected nodes without children")
            << ExportOptions::Scope::SelectedNodes << QStringList{"b", "d"}
            << QStringList{"1 B", "1 D"} << QStringList{"1 13pt bold"};
    }

    // Levels count from each exported spot; the styles reach the deepest one.
    void scopes()
    {
        QFETCH(ExportOptions::Scope, scope);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, levelStyles);
        // The entries read "id:title:child". Nodes a to e form a single chain, and f is a second
        // top node, which shows that the level goes back to 1 after the deepest heading.
        auto doc
            = read(makeDocument({"a:A:b", "b:B:c", "c:C:d", "d:D:e", "e:E", "f:F"}, {"a", "f"}));
        ExportOptions options;
        options.scope = scope;
        // neither the root option nor the view's expansion changes the outline
        options.includeRoot = false;
        options.openOnly = true;
        options.isExpanded = [](const TreeSpot *) { return false; };
        // The selection holds spots, not nodes; they are looked up by the node id with ":0" added,
        // for example "c:0".
        for (const QString &id : selected)
            options.selectedSpots.push_back(doc->spotById(id + QStringLiteral(":0")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("outline.odt"));
        QString error;
        QVERIFY2(OdfExport::exportOdfText(*doc, options, QFont(QStringLiteral("Test Sans"), 9),
                                          path, &error),
                 qPrintable(error));
        const std::vector<ZipMember> members = zipMembers(fileBytes(path));
        QCOMPARE(contentHeadings(memberData(members, "content.xml")), headings);
        QStringList styles;
        QStringList outlineLevels;
        headingStyles(memberData(members, "styles.xml"), styles, outlineLevels);
        // The checks inside headingStyles end only that helper, so a failure there has to stop
        // this test here, before the incomplete lists are compared.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(styles, levelStyles);
        QStringList levels;
        // The outline style must name the same levels as the heading styles, counted from 1
        // without gaps.
        for (int level = 1; level <= levelStyles.size(); ++level)
            levels.append(QString::number(level));
        QCOMPARE(outlineLevels, levels);
    }

    // Two exports of one document are the same bytes: no member carries the
    // time of writing.
    void repeatable()
    {
        auto doc = read(gardenDocument());
        QTemporaryDir dir;
        // The two file names differ, so equal bytes also show that the name does not get into the
        // archive.
        const QString first = dir.filePath(QStringLiteral("eins.odt"));
        const QString second = dir.filePath(QStringLiteral("zw\u00f6i.odt"));
        QString error;
        QVERIFY2(OdfExport::exportOdfText(*doc, ExportOptions(), m_font, first, &error),
                 qPrintable(error));
        QVERIFY2(OdfExport::exportOdfText(*doc, ExportOptions(), m_font, second, &error),
                 qPrintable(error));
        const QByteArray bytes = fileBytes(first);
        // Two files that could not be read would compare as equal, so the content is checked
        // first.
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(fileBytes(second), bytes);
        const std::vector<ZipMember> members = zipMembers(bytes);
        // Without this check an unreadable archive would give no members, and the loop below would
        // pass without testing anything.
        QCOMPARE(members.size(), std::size_t(3));
        // Equal bytes alone prove little about the time, because ZIP stamps have steps of two
        // seconds and both exports can fall into the same one. A stamp before 1990 cannot be the
        // time of writing; ZIP dates themselves begin in 1980.
        const qint64 longAgo = QDateTime(QDate(1990, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        for (const ZipMember &member : members)
            QVERIFY2(member.mtime < longAgo, qPrintable(member.name));
    }

    // The ODF import reads the outline back: the same titles at the same
    // levels, and the paragraphs as each node's text.
    void importReadsItBack()
    {
        auto doc = read(gardenDocument());
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/odf-r\u00fcck-XXXXXX"));
        const QString path = dir.filePath(QStringLiteral("zur\u00fcck.odt"));
        QString error;
        QVERIFY2(OdfExport::exportOdfText(*doc, ExportOptions(), m_font, path, &error),
                 qPrintable(error));
        ImportControl importer(path);
        std::unique_ptr<TreeStructure> imported = importer.runImport(ImportMethod::OdfText);
        QVERIFY2(imported, qPrintable(importer.errorMessage + importer.readError));
        ExportOptions options;
        // With the root included the top title is part of the list; the deeper titles are indented
        // by one tab per level.
        options.includeRoot = true;
        const QString end = TextExport::lineEnd();
        // The line end also follows the last title, which join() does not add.
        QCOMPARE(TextExport::textTitles(*imported, options),
                 QStringList({"Garten & Haus", "\tBeete", "\t\tTomaten", "\tZaun"}).join(end)
                     + end);
        QCOMPARE(TextExport::textTitles(*imported, options), TextExport::textTitles(*doc, options));
        // A plain pointer into the imported tree, valid as long as that structure lives. The
        // comparison of the titles above has already shown that the children used below exist.
        const TreeNode *top = imported->childList.front();
        QCOMPARE(top->data.value(QStringLiteral("Text")), QStringLiteral("Plan f\u00fcr 2024"));
        // The two paragraphs below the heading become one field value, joined by a line break tag.
        QCOMPARE(top->childList.front()->data.value(QStringLiteral("Text")),
                 QStringLiteral("Due Mai<br />Beete"));
        // A heading without paragraphs leaves the field out altogether instead of storing an empty
        // value. The node is "Tomaten", the first child of "Beete".
        QVERIFY(!top->childList.front()->childList.front()->data.contains(QStringLiteral("Text")));
    }

    // An office suite, when one is installed, opens the file and finds the outline.
    void officeSuiteReadsIt()
    {
        auto doc = read(gardenDocument());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("garten.odt"));
        QString error;
        QVERIFY2(OdfExport::exportOdfText(*doc, ExportOptions(), m_font, path, &error),
                 qPrintable(error));
        // The archive is checked with a second, independent program if there is one. A missing
        // unzip leaves out just this step, while a missing office suite skips the rest of the
        // test.
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (!unzip.isEmpty()) {
            QProcess test;
            test.start(unzip, {QStringLiteral("-tq"), path});
            QVERIFY(test.waitForFinished(60000));
            QVERIFY2(test.exitCode() == 0, test.readAllStandardOutput().constData());
        }
        QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty())
            office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
        if (office.isEmpty())
            QSKIP("no office suite installed");
        QProcess convert;
        convert.setWorkingDirectory(dir.path());
        // The suite gets a profile inside the temporary directory, so it neither touches the
        // user's profile nor hands the job to an instance that is already running. It names the
        // result after the input, hence garten.txt.
        convert.start(
            office, {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                     QStringLiteral("-env:UserInstallation=")
                         + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                     QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                     QStringLiteral("--outdir"), dir.path(), path});
        // Four minutes leave room for a first start that has to create the profile. A program that
        // fails to start also returns false here.
        QVERIFY(convert.waitForFinished(240000));
        QCOMPARE(convert.exitCode(), 0);
        const QString text
            = QString::fromUtf8(fileBytes(dir.filePath(QStringLiteral("garten.txt"))));
        // The suite decides on spacing and line breaks, so only the presence of the texts is
        // checked. If no output file was written, the text is empty and the first title fails.
        for (const char *title :
             {"Garten & Haus", "Beete", "Tomaten", "Zaun", "Plan f\u00fcr 2024"})
            QVERIFY2(text.contains(QString::fromUtf8(title)), title);
    }

    void refusesWhatXmlCannotHold_data()
    {
        QTest::addColumn<QString>("node");
        QTest::newRow("title") << "a|NOTE|Bad\\u0001Title|fine";
        QTest::newRow("body line") << "a|NOTE|Fine|bad\\u0001note";
    }

    // A character XML cannot hold fails the export and leaves the old file.
    void refusesWhatXmlCannotHold()
    {
        QFETCH(QString, node);
        auto doc = read(typedDocument({node}, {"a"}));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alt.odt"));
        {
            // The inner block closes the file before the export, so its contents are on disk by
            // the time the exporter deals with the path.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        QString error;
        QVERIFY(!OdfExport::exportOdfText(*doc, ExportOptions(), m_font, path, &error));
        QVERIFY(!error.isEmpty());
        // The old file must survive in full, so a failed export may not have opened it for
        // overwriting.
        QCOMPARE(fileBytes(path), QByteArray("old contents"));
        // The directory must hold this one file, so no partly written output is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"alt.odt"});
    }
};

// QFont and QFontInfo need a GUI application object, so the guiless main would not do here.
QTEST_MAIN(TestOdfExport)
#include "tst_odfexport.moc"

/*
 * Checks how ImportControl::importOldQuarrix() turns XML documents of the old format into a
 * TreeStructure with types, fields, nodes and print settings. Two constant documents, one marked
 * as version 2.0.1 and one without a version, serve several tests, and the others build small
 * documents in place. A test writes its bytes with writeFile(), runs a new ImportControl on the
 * path and compares the returned tree and what the control reports beside it: oldVersion,
 * oldPrintSettings, readFailed and errorMessage. A null tree means the import failed. Slots ending
 * in _data fill the table whose rows Qt Test passes, one at a time, to the slot of the same name
 * without that ending.
 */
#include <algorithm>

#include <QBuffer>
#include <QRegularExpression>
#include <QtTest>

#include "app/filecontainer.h"
#include "app/filecrypt.h"
#include "app/gzipdevice.h"
#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "givenpassword.h"
#include "io/importcontrol.h"
#include "io/linkaddress.h"
#include "model/treestructure.h"

namespace {

// A document of version 2.0: types with their format attributes on their
// first element, a type definition, file information settings, internal
// links with "linkcount", a clone and the print settings on the root.
const char versionTwoText[] = R"(<?xml version='1.0' encoding='utf-8'?>
<ROOT item="y" uniqueid="main" qxversion="2.0.1" line0="{*Name*}" line1="{*Name*}" formathtml="y" childtype="ITEM" icon="folder" cond-big="Title == &quot;x&quot;" printlines="n" printportrait="y" printindentfactor="3.5" printmargins="0.5  0.75 1 1.25" printnumcolumns="2" printheadertext="Grüße {*!File_Name*}" printfont="Sans,10">
<Name type="Text" idref="y">Main</Name>
<ITEM item="y" uniqueid="first" spacebetween="n" bullets="y" outputsep="; " line0="{*Title*}" line2="{*Note*}" line1="{*Title*}" line3="{*When*}">
<Title type="Text" idref="y" prefix="[" suffix="]" sortkeynum="2" sortkeydir="r" lines="3">Grüße</Title>
<When type="Date" format="d MMMM yyyy">2020/01/31</When>
<At type="Time" format="h:mm:ss AP">14:05:00</At>
<Stamp type="DateTime" format="dddd, dd.MM.yy HH:mm:ss.zzz" evalhtml="y">2021/02/03 04:05:06.250000</Stamp>
<Note type="HtmlText" linkcount="3">see &lt;a href="#second"&gt;the second&lt;/a&gt;, &lt;a href="#main"&gt;the top&lt;/a&gt; and &lt;a href="#nowhere"&gt;x&lt;/a&gt;</Note>
</ITEM>
<ITEM item="y" uniqueid="second">
<Title>Second</Title>
<At>09:30:15.5</At>
<Extra>added later</Extra>
</ITEM>
<ITEM item="y" uniqueid="copy" clones="unknown, first" />
<NOTE item="n" generic="ITEM" line0="{*Label*}" line1="{*Label*}">
<Label type="Number" format="#.##" idref="y" />
</NOTE>
<INT_QX_FILE_DATA_FORM item="n">
<File_Name type="Text" idref="y" prefix="File: " />
</INT_QX_FILE_DATA_FORM>
</ROOT>
)";

// A document of version 1.x: no "qxversion", plain text fields, the old link
// field types and the old date and time format letters.
const char versionOneText[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<FOLDER item="y" nohtml="y" nospace="y" formathtml="y" line0="{*Name*}" line1="{*Name*}" line2="{*Notes*}">
<Name type="Text">Links &amp; more</Name>
<Notes type="Text">  first line &lt;b&gt;
second line  </Notes>
<Raw type="Text" html="y">&lt;b&gt;bold&lt;/b&gt;</Raw>
<Web type="URL" linkalt="WebName">www.example.org/a?b=1</Web>
<WebName type="Text">Example &amp; Co</WebName>
<Site type="URL">https://example.com/x</Site>
<Doc type="Path">/tmp/some file.txt</Doc>
<Run type="ExecuteLink">sh</Run>
<Mail type="Email">someone@example.org</Mail>
<Ref type="InternalLink" linkalt="RefName" linkcount="1">  Other Node!
more</Ref>
<RefName type="Text">the other</RefName>
<Dangling type="InternalLink">Nobody Here</Dangling>
<Pic type="Picture">images/p.png</Pic>
<Day type="Date" format="wwww d mm yy">2019/12/24</Day>
<Clock type="Time" format="HH:MM:SS.sss AA">07:08:09</Clock>
<FOLDER item="y" uniqueid="other_node">
<Name>Other Node</Name>
</FOLDER>
</FOLDER>
)";

// Compresses in memory by writing through a GzipDevice into a buffer. A failure ends the whole run
// with qFatal, since a half-written stream would make later tests fail for the wrong reason.
QByteArray gzipped(const QByteArray &plain)
{
    QByteArray packed;
    QBuffer sink(&packed);
    sink.open(QIODevice::WriteOnly);
    GzipDevice writer(&sink, FileContainer::contentLimit);
    if (!writer.open(QIODevice::WriteOnly) || writer.write(plain) != plain.size()
        || !writer.finish())
        qFatal("could not compress the test text");
    writer.close();
    return packed;
}

// Puts the container's marker in front of the encrypted bytes. The password goes in as UTF-8,
// which matters because the tests use one with a non-ASCII letter.
QByteArray encrypted(const QByteArray &plain, const QString &password)
{
    return FileContainer::encryptedMarker() + p3_encrypt(plain, password.toUtf8());
}

// A null format gives an empty list, so a comparison with the expected names fails normally
// instead of crashing.
QStringList fieldNames(const NodeFormat *format)
{
    return format ? format->fieldNames() : QStringList();
}

// "key=value" for each setting; a list's numbers separated by spaces, and a
// text in quotes so that it cannot pass for a number or a flag
QStringList pairTexts(const std::vector<std::pair<QString, JsonValue>> &pairs)
{
    // The order of the pairs is kept, so a comparison with the result checks the order of the
    // settings too. A number 2 under the key k gives k=2, the text 2 gives k="2", and a list of
    // 0.5 and 1 gives k=0.5 1.
    QStringList texts;
    for (const auto &[key, value] : pairs) {
        QString text;
        if (value.isBool())
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (value.isNumber())
            text = QString::number(value.toDouble());
        else if (value.isArray()) {
            QStringList numbers;
            for (const JsonValue &element : value.elements())
                numbers.append(QString::number(element.toDouble()));
            text = numbers.join(QLatin1Char(' '));
        } else
            text = QLatin1Char('"') + value.toString() + QLatin1Char('"');
        texts.append(key + QLatin1Char('=') + text);
    }
    return texts;
}

QString link(const QString &address, const QString &name)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(address, name);
}

} // namespace

class TestOldFormatImport : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and removed with its content when the test object is destroyed. The
    // non-ASCII letter in its name sends paths outside ASCII through the importer in each test
    // that reads a file here.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/quarrix-\u00e4lt-XXXXXX")};

    // A file in a folder with a non-ASCII name.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // mkpath() also succeeds when the folder is already there, so this can run on each call. A
        // name used again replaces the earlier file, as happens for each row of a data-driven
        // test. The QFile destructor closes and flushes the file on return, before an importer
        // opens it.
        QDir(m_dir.path()).mkpath(QStringLiteral("Dokumente \u00fc"));
        const QString path = m_dir.filePath(QStringLiteral("Dokumente \u00fc/") + name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("could not write the test file");
        return path;
    }

private slots:
    // Qt Test runs this first and skips the other tests if it fails, so they can rely on the
    // folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Follows the attributes of the version 2 document into the type and field objects: first
    // ROOT, then ITEM, then the derived NOTE, and last the file information settings.
    void versionTwoTypesAndFields()
    {
        ImportControl control(writeFile(QStringLiteral("zwei.qrx"), versionTwoText));
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QVERIFY2(structure, qPrintable(control.errorMessage));
        const TreeFormats &formats = *structure->treeFormats;
        // The names are expected in alphabetical order, though the document meets ROOT first.
        QCOMPARE(formats.typeNames(), (QStringList{QStringLiteral("ITEM"), QStringLiteral("NOTE"),
                                                   QStringLiteral("ROOT")}));

        const NodeFormat *root = formats.formatByName(QStringLiteral("ROOT"));
        QVERIFY(root);
        // formathtml="y" is on the root element. It has no spacebetween and no bullets attribute,
        // so the next two checks pin the defaults: spacing on, bullets off.
        QVERIFY(root->formatHtml);
        QVERIFY(root->spaceBetween);
        QVERIFY(!root->useBullets);
        QCOMPARE(root->childType, QStringLiteral("ITEM"));
        QCOMPARE(root->iconName, QStringLiteral("folder"));
        // The part of the attribute name after "cond-" becomes the key, so cond-big is stored
        // under "big", with its &quot; entities already turned into quotation marks.
        QCOMPARE(root->savedConditionText.size(), std::size_t(1));
        QCOMPARE(root->savedConditionText.at(QStringLiteral("big")),
                 QStringLiteral("Title == \"x\""));
        QCOMPARE(root->getTitleLine(), QStringLiteral("{*Name*}"));

        const NodeFormat *item = formats.formatByName(QStringLiteral("ITEM"));
        QVERIFY(item);
        // Here spacebetween="n" and bullets="y" reverse both defaults. Without a formathtml
        // attribute, HTML output stays off for a document of this version.
        QVERIFY(!item->spaceBetween);
        QVERIFY(!item->formatHtml);
        QVERIFY(item->useBullets);
        QCOMPARE(item->outputSeparator, QStringLiteral("; "));
        // line0 is the title line and the numbers from 1 up are the output lines, so the same text
        // in line0 and line1 is no duplicate.
        QCOMPARE(item->getTitleLine(), QStringLiteral("{*Title*}"));
        // written out of order, read in the order of their numbers
        QCOMPARE(item->getOutputLines(),
                 (QStringList{QStringLiteral("{*Title*}"), QStringLiteral("{*Note*}"),
                              QStringLiteral("{*When*}")}));
        // a field first met in a later node is added as a text field
        QCOMPARE(fieldNames(item), (QStringList{QStringLiteral("Title"), QStringLiteral("When"),
                                                QStringLiteral("At"), QStringLiteral("Stamp"),
                                                QStringLiteral("Note"), QStringLiteral("Extra")}));
        // These attributes stand on the Title element of the first ITEM node and describe the
        // field for the whole type. sortkeydir="r" means reverse, hence sortKeyForward is false.
        const TextField *title = item->fieldByName(QStringLiteral("Title"));
        QCOMPARE(title->typeName(), QStringLiteral("Text"));
        QCOMPARE(title->prefix, QStringLiteral("["));
        QCOMPARE(title->suffix, QStringLiteral("]"));
        QCOMPARE(title->numLines, 3);
        QCOMPARE(title->sortKeyNum, 2);
        QVERIFY(!title->sortKeyForward);
        QCOMPARE(item->fieldByName(QStringLiteral("Note"))->typeName(), QStringLiteral("HtmlText"));
        QCOMPARE(item->fieldByName(QStringLiteral("Extra"))->typeName(), QStringLiteral("Text"));
        const TextField *stamp = item->fieldByName(QStringLiteral("Stamp"));
        QCOMPARE(stamp->typeName(), QStringLiteral("DateTime"));
        QVERIFY(stamp->evalHtml);

        const NodeFormat *note = formats.formatByName(QStringLiteral("NOTE"));
        QVERIFY(note);
        // The generic attribute has to set up both directions: the name of the generic type in
        // NOTE, and a pointer to NOTE in the list that ITEM keeps of its derived types.
        QCOMPARE(note->genericType, QStringLiteral("ITEM"));
        QVERIFY(std::find(item->derivedTypes.begin(), item->derivedTypes.end(), note)
                != item->derivedTypes.end());
        QCOMPARE(note->fieldByName(QStringLiteral("Label"))->typeName(), QStringLiteral("Number"));
        QCOMPARE(note->fieldByName(QStringLiteral("Label"))->format(), QStringLiteral("#.##"));

        // the file information type only passes on its field settings
        QVERIFY(!formats.contains(TreeFormats::fileInfoTypeName()));
        QCOMPARE(formats.fileInfoFormat()->fieldByName(QStringLiteral("File_Name"))->prefix,
                 QStringLiteral("File: "));
        // The flag has to be set along with the prefix, as a sign that the built-in format no
        // longer has its default field settings.
        QVERIFY(formats.fileInfoFormat()->fieldFormatModified);
    }

    // Expected results for the version 2 format letters. The case of a letter matters: MM is the
    // month and becomes %m, mm the minutes and becomes %M. A single letter means no leading zero,
    // so d becomes %-d while dd becomes %d.
    void dateTimeFormatsConvert_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("format");

        QTest::newRow("date") << "When"
                              << "%-d %B %Y";
        QTest::newRow("time") << "At"
                              << "%-I:%M:%S %p";
        QTest::newRow("date and time") << "Stamp"
                                       << "%A, %d.%m.%y %H:%M:%S.%f";
    }

    // Imports the whole document again for each row, so a wrong conversion is reported under the
    // name of its format.
    void dateTimeFormatsConvert()
    {
        QFETCH(QString, field);
        QFETCH(QString, format);
        ImportControl control(writeFile(QStringLiteral("formate.qrx"), versionTwoText));
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QVERIFY2(structure, qPrintable(control.errorMessage));
        const NodeFormat *item = structure->treeFormats->formatByName(QStringLiteral("ITEM"));
        QVERIFY(item && item->fieldByName(field));
        QCOMPARE(item->fieldByName(field)->format(), format);
    }

    // Follows the nodes of the version 2 document: their order and titles, the stored form of
    // their data, the rewritten links, the clone and the new ids.
    void versionTwoNodesAndData()
    {
        ImportControl control(writeFile(QStringLiteral("daten.qrx"), versionTwoText));
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QVERIFY2(structure, qPrintable(control.errorMessage));
        QCOMPARE(control.oldVersion, (std::vector<int>{2, 0, 1}));
        // The structure itself is the holder above the document's root element, which is its one
        // child.
        QCOMPARE(structure->childList.size(), std::size_t(1));
        TreeNode *root = structure->childList.front();
        QCOMPARE(root->title(), QStringLiteral("Main"));
        // The NOTE and file information elements also lie inside the root, but item="n" makes them
        // definitions, so three of the five item elements below it count as children.
        QCOMPARE(root->childList.size(), std::size_t(3));
        TreeNode *first = root->childList.at(0);
        TreeNode *second = root->childList.at(1);
        TreeNode *copy = root->childList.at(2);
        // The brackets are the prefix and suffix of the Title field. The second node gets them
        // too, although its own Title element has no attributes, because the settings belong to
        // the type.
        QCOMPARE(first->title(), QStringLiteral("[Gr\u00fc\u00dfe]"));
        QCOMPARE(second->title(), QStringLiteral("[Second]"));

        // dates take "-", times without a fraction get the stored one
        QCOMPARE(first->data.value(QStringLiteral("When")), QStringLiteral("2020-01-31"));
        QCOMPARE(first->data.value(QStringLiteral("At")), QStringLiteral("14:05:00.000000"));
        QCOMPARE(first->data.value(QStringLiteral("Stamp")),
                 QStringLiteral("2021-02-03 04:05:06.250000"));
        QCOMPARE(second->data.value(QStringLiteral("At")), QStringLiteral("09:30:15.5"));
        QCOMPARE(second->data.value(QStringLiteral("Extra")), QStringLiteral("added later"));
        // An element missing from a node leaves no entry at all, not an empty text.
        QVERIFY(!second->data.contains(QStringLiteral("When")));

        // links to mapped old ids lead to the new ids, others stay
        const QString note
            = QStringLiteral("see ")
              + link(QLatin1Char('#') + second->uId, QStringLiteral("the second"))
              + QStringLiteral(", ") + link(QLatin1Char('#') + root->uId, QStringLiteral("the top"))
              + QStringLiteral(" and ") + link(QStringLiteral("#nowhere"), QStringLiteral("x"));
        // The link to "second" points forward, to a node that comes later in the document, and the
        // one to "main" points back to the parent. Both must end up with the new ids, while
        // "nowhere" matches no node and keeps its address.
        QCOMPARE(first->data.value(QStringLiteral("Note")), note);

        // a clone copies the data of the first listed node already read
        QVERIFY(copy->data == first->data);
        // The listed ids are tried in order: "unknown" belongs to no node, so "first" supplies the
        // data. Equal data includes the rewritten links in Note. The copy is still a separate
        // node, not the same one in a second place.
        QVERIFY(copy != first);

        // every node has a new id of its own, a spot and a dictionary entry
        const QRegularExpression idExp(QStringLiteral("^[0-9a-f]{12}1[0-9a-f]{19}$"));
        // An id is 32 hexadecimal digits, 12 + 1 + 19, with a 1 in the 13th place, where a UUID
        // holds its version. The four nodes are the root and its three children.
        QCOMPARE(structure->nodeDict.size(), 4);
        QStringList ids;
        for (TreeNode *node : {root, first, second, copy}) {
            QVERIFY2(idExp.match(node->uId).hasMatch(), qPrintable(node->uId));
            QCOMPARE(structure->nodeDict.value(node->uId), node);
            QCOMPARE(node->spotRefs.size(), 1);
            ids.append(node->uId);
        }
        // Duplicates are dropped and the count compared again, so two nodes sharing an id would
        // leave fewer than 4.
        ids.removeDuplicates();
        QCOMPARE(ids.size(), 4);
    }

    // The print attributes of the root are collected as typed settings, apart from the tree: "y"
    // and "n" become flags, numbers become numbers, and the margins a list of four.
    void printSettingsAreConverted()
    {
        ImportControl control(writeFile(QStringLiteral("druck.qrx"), versionTwoText));
        QVERIFY(control.importOldQuarrix());
        // The order differs from that of the attributes in the document, where printportrait comes
        // before printindentfactor. The two blanks between the first margins count as one
        // separator.
        QCOMPARE(pairTexts(control.oldPrintSettings),
                 (QStringList{QStringLiteral("printlines=false"),
                              QStringLiteral("printindentfactor=3.5"),
                              QStringLiteral("printportrait=true"),
                              QStringLiteral("printmargins=0.5 0.75 1 1.25"),
                              QStringLiteral("printnumcolumns=2"),
                              QStringLiteral("printheadertext=\"Gr\u00fc\u00dfe {*!File_Name*}\""),
                              QStringLiteral("printfont=\"Sans,10\"")}));
    }

    // a setting that cannot be read keeps its default; the data still imports
    void unreadableSettingsAreSkipped_data()
    {
        // The second row has a bad and a good setting on the same element, to show that dropping
        // printmargins, which needs four numbers, does not lose printlines. The third shows that 0
        // is refused as a number of columns though it is a valid number.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("settings");
        QTest::newRow("field lines not a number")
            << QByteArray("<ROOT item=\"y\"><Name type=\"Text\" lines=\"many\">x</Name></ROOT>")
            << QStringList{};
        QTest::newRow("three margins") << QByteArray("<ROOT item=\"y\" printmargins=\"1 2 3\" "
                                                     "printlines=\"n\"><Name>x</Name></ROOT>")
                                       << QStringList{QStringLiteral("printlines=false")};
        QTest::newRow("no columns")
            << QByteArray("<ROOT item=\"y\" printnumcolumns=\"0\"><Name>x</Name></ROOT>")
            << QStringList{};
    }

    // The import must succeed, keep the node's text, and report exactly the settings that could be
    // read.
    void unreadableSettingsAreSkipped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, settings);
        ImportControl control(writeFile(QStringLiteral("seltsam.qrx"), bytes));
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QVERIFY2(structure, qPrintable(control.errorMessage));
        QCOMPARE(structure->childList.front()->data.value(QStringLiteral("Name")),
                 QStringLiteral("x"));
        QCOMPARE(pairTexts(control.oldPrintSettings), settings);
    }

    // Checks the types made from a document without a version, where old field types and format
    // letters have to be translated.
    void versionOneTypes()
    {
        ImportControl control(writeFile(QStringLiteral("eins.qrx"), versionOneText));
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QVERIFY2(structure, qPrintable(control.errorMessage));
        // Without a qxversion attribute the list stays empty, which marks the document as older
        // than 1.9.
        QVERIFY(control.oldVersion.empty());
        const NodeFormat *folder = structure->treeFormats->formatByName(QStringLiteral("FOLDER"));
        QVERIFY(folder);
        // the root's settings decide, not the type's own attributes
        QVERIFY(!folder->formatHtml);
        // nohtml="y" wins over formathtml="y" on the same element, and nospace="y" turns the
        // spacing off.
        QVERIFY(!folder->spaceBetween);
        // These fields use the four old types URL, Path, ExecuteLink and Email, which all become
        // one type. The kind of target survives in the address that is stored, as versionOneData()
        // checks.
        for (const char *name : {"Web", "Site", "Doc", "Run", "Mail"})
            QCOMPARE(folder->fieldByName(QLatin1String(name))->typeName(),
                     QStringLiteral("ExternalLink"));
        QCOMPARE(folder->fieldByName(QStringLiteral("Ref"))->typeName(),
                 QStringLiteral("InternalLink"));
        QCOMPARE(folder->fieldByName(QStringLiteral("Pic"))->typeName(), QStringLiteral("Picture"));
        // In this version the letters differ from version 2: wwww is the weekday, mm in a date is
        // the month, and MM in a time is the minutes.
        QCOMPARE(folder->fieldByName(QStringLiteral("Day"))->format(),
                 QStringLiteral("%A %-d %m %y"));
        QCOMPARE(folder->fieldByName(QStringLiteral("Clock"))->format(),
                 QStringLiteral("%H:%M:%S.%f %p"));
        // The title shows a plain "&" although the data holds "&amp;", so the escaping must be
        // undone for titles.
        QCOMPARE(structure->childList.front()->title(), QStringLiteral("Links & more"));
    }

    // Lists what each old field is stored as. Plain text is trimmed and escaped, unless its field
    // has html="y". Link fields become whole anchor elements, whose text comes from the field
    // named by linkalt, or else from the field's own content.
    void versionOneData_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");

        // The place of the program depends on the machine, so the expected address is looked up in
        // the same way and not written out.
        const QString runPath = LinkAddress::which(QStringLiteral("sh"));
        QTest::newRow("plain text escaped") << "Name"
                                            << "Links &amp; more";
        QTest::newRow("line feeds become breaks") << "Notes"
                                                  << "first line &lt;b&gt;<br />second line";
        QTest::newRow("html text kept") << "Raw"
                                        << "<b>bold</b>";
        QTest::newRow("url gets a scheme and its name")
            << "Web"
            << link(QStringLiteral("http://www.example.org/a?b=1"),
                    QStringLiteral("Example &amp; Co"));
        QTest::newRow("url with scheme") << "Site"
                                         << link(QStringLiteral("https://example.com/x"),
                                                 QStringLiteral("https://example.com/x"));
        QTest::newRow("path") << "Doc"
                              << link(QStringLiteral("file:///tmp/some file.txt"),
                                      QStringLiteral("/tmp/some file.txt"));
        QTest::newRow("program found on the search path")
            << "Run" << link(QStringLiteral("file://") + runPath, QStringLiteral("sh"));
        QTest::newRow("mail") << "Mail"
                              << link(QStringLiteral("mailto:someone@example.org"),
                                      QStringLiteral("someone@example.org"));
        // The address is made from the text by lowering the case and putting "_" for the blank:
        // "Nobody Here" gives "#nobody_here". No node had that id, so the address stays as it is.
        QTest::newRow("internal link to an unknown node")
            << "Dangling" << link(QStringLiteral("#nobody_here"), QStringLiteral("Nobody Here"));
        QTest::newRow("picture") << "Pic"
                                 << "<img src=\"images/p.png\" />";
        QTest::newRow("date") << "Day"
                              << "2019-12-24";
        QTest::newRow("time") << "Clock"
                              << "07:08:09.000000";
    }

    // Looks up one field of the root node in each row.
    void versionOneData()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QVERIFY(!LinkAddress::which(QStringLiteral("sh")).isEmpty());
        ImportControl control(writeFile(QStringLiteral("eins-daten.qrx"), versionOneText));
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QVERIFY2(structure, qPrintable(control.errorMessage));
        QCOMPARE(structure->childList.front()->data.value(field), stored);
    }

    // Takes an internal link through both steps. The text "  Other Node!" with "more" on the next
    // line gives the old id "other_node": blanks at the ends, the "!" and the second line are left
    // out. The child has that uniqueid, so the address then changes to its new id.
    void versionOneInternalLinkIsFixed()
    {
        ImportControl control(writeFile(QStringLiteral("verweis.qrx"), versionOneText));
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QVERIFY2(structure, qPrintable(control.errorMessage));
        TreeNode *root = structure->childList.front();
        QCOMPARE(root->childList.size(), std::size_t(1));
        TreeNode *other = root->childList.front();
        QCOMPARE(other->title(), QStringLiteral("Other Node"));
        // the target made from the text names the node whose old id it was
        QCOMPARE(root->data.value(QStringLiteral("Ref")),
                 link(QLatin1Char('#') + other->uId, QStringLiteral("the other")));
    }

    // The conversion of old text applies below version 1.9. Parts are compared as numbers, so 1.10
    // is newer than 1.9, while 1.8.12 is older in spite of its third part. A version that is
    // missing or not fully numeric gives an empty list and counts as older.
    void versionDecidesConversion_data()
    {
        QTest::addColumn<QString>("versionAttribute");
        QTest::addColumn<std::vector<int>>("version");
        QTest::addColumn<bool>("older");

        QTest::newRow("2.0.1") << "qxversion=\"2.0.1\"" << std::vector<int>{2, 0, 1} << false;
        QTest::newRow("1.9") << "qxversion=\"1.9\"" << std::vector<int>{1, 9} << false;
        QTest::newRow("1.10") << "qxversion=\"1.10\"" << std::vector<int>{1, 10} << false;
        QTest::newRow("1.8.12") << "qxversion=\"1.8.12\"" << std::vector<int>{1, 8, 12} << true;
        QTest::newRow("missing") << "" << std::vector<int>{} << true;
        QTest::newRow("not numeric") << "qxversion=\"2.x\"" << std::vector<int>{} << true;
    }

    // The same document is imported with different version attributes, so a difference in the
    // result comes from the version alone.
    void versionDecidesConversion()
    {
        QFETCH(QString, versionAttribute);
        QFETCH(std::vector<int>, version);
        QFETCH(bool, older);
        const QString text = QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n"
                                            "<ROOT item=\"y\" %1 line0=\"{*Name*}\">"
                                            "<Name type=\"Text\">a &lt;b&gt;\nb</Name></ROOT>\n")
                                 .arg(versionAttribute);
        ImportControl control(writeFile(QStringLiteral("version.qrx"), text.toUtf8()));
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QVERIFY2(structure, qPrintable(control.errorMessage));
        QCOMPARE(control.oldVersion, version);
        // XML decoding turns the content into "a <b>", a line feed and "b". A newer document
        // already holds HTML and keeps it, while an older one holds plain text, which is escaped
        // and gets a break for the line feed.
        QCOMPARE(structure->childList.front()->data.value(QStringLiteral("Name")),
                 older ? QStringLiteral("a &lt;b&gt;<br />b") : QStringLiteral("a <b>\nb"));
        // before 1.9 output was HTML unless the root said "nohtml"
        QCOMPARE(structure->treeFormats->formatByName(QStringLiteral("ROOT"))->formatHtml, older);
    }

    // Compression and encryption may be nested in either order. The last three rows have to fail:
    // one has a password that does not match, one has none, and one starts with the two bytes of a
    // gzip file but goes on with other data.
    void containersAreUnwrapped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("givePassword");
        QTest::addColumn<bool>("opens");

        const QByteArray text(versionTwoText);
        const QString password = QStringLiteral("geheim \u00df");
        QTest::newRow("compressed") << gzipped(text) << false << true;
        QTest::newRow("encrypted") << encrypted(text, password) << true << true;
        QTest::newRow("compressed, then encrypted")
            << encrypted(gzipped(text), password) << true << true;
        QTest::newRow("encrypted, then compressed")
            << gzipped(encrypted(text, password)) << true << true;
        QTest::newRow("wrong password")
            << encrypted(gzipped(text), QStringLiteral("other")) << true << false;
        QTest::newRow("no password given") << encrypted(text, password) << false << false;
        QTest::newRow("damaged compression") << QByteArray("\x1f\x8b"
                                                           "garbage data")
                                             << false << false;
    }

    // Runs the version 2 document through the containers and checks that the same tree comes out.
    void containersAreUnwrapped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, givePassword);
        QFETCH(bool, opens);
        // The control keeps a pointer to this object, so it is declared first and outlives the
        // control.
        GivenPassword source(QStringLiteral("geheim \u00df"));
        ImportControl control(writeFile(QStringLiteral("h\u00fclle.qrx"), bytes));
        if (givePassword)
            control.passwords = &source;
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QCOMPARE(bool(structure), opens);
        // readFailed stays false even when the import fails: the file itself could be read, and
        // its content was the problem. The message is what tells the user why.
        QVERIFY(!control.readFailed);
        if (!opens) {
            QVERIFY(!control.errorMessage.isEmpty());
            QVERIFY(control.oldVersion.empty());
            return;
        }
        QCOMPARE(structure->childList.front()->title(), QStringLiteral("Main"));
        QCOMPARE(structure->nodeDict.size(), 4);
        QCOMPARE(control.oldVersion, (std::vector<int>{2, 0, 1}));
    }

    // The document is mostly a comment of 4 << 20 = 4,194,304 blanks. Imported plain it is
    // accepted, so neither its size nor its content is a reason to refuse it. Compressed, such a
    // run shrinks far more than a hundredfold, and that ratio alone makes the import fail.
    void overcompressedContentIsRefused()
    {
        const QByteArray text = "<?xml version='1.0' encoding='utf-8'?>\n<ROOT item=\"y\"><!--"
                                + QByteArray(4 << 20, ' ')
                                + "--><Name type=\"Text\">x</Name></ROOT>\n";
        ImportControl plain(writeFile(QStringLiteral("leer.qrx"), text));
        QVERIFY2(plain.importOldQuarrix(), qPrintable(plain.errorMessage));

        ImportControl packed(writeFile(QStringLiteral("leer-gz.qrx"), gzipped(text)));
        QVERIFY(!packed.importOldQuarrix());
        QVERIFY(!packed.readFailed);
        QVERIFY2(packed.errorMessage.contains(QStringLiteral("100 times")),
                 qPrintable(packed.errorMessage));
    }

    // Documents that must not import, from a wrong root and broken XML to entities. Several hold a
    // complete node before the fault, so a reader that returned what it had so far would be
    // caught.
    void badFilesAreRejected_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("root without item") << QByteArray("<ROOT><Name>x</Name></ROOT>");
        QTest::newRow("root not a node") << QByteArray("<ROOT item=\"n\"><Name>x</Name></ROOT>");
        QTest::newRow("not XML") << QByteArray("This is text,\nnot a document.\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("JSON document")
            << QByteArray(R"({"formats": [], "nodes": [], "properties": {"topnodes": []}})");
        QTest::newRow("unclosed") << QByteArray("<ROOT item=\"y\"><Name>x</Name>");
        QTest::newRow("mismatched tags") << QByteArray("<ROOT item=\"y\"><Name>x</Nam></ROOT>");
        QTest::newRow("node in a type definition")
            << QByteArray("<ROOT item=\"y\"><T item=\"n\"><U item=\"y\"/></T></ROOT>");
        QTest::newRow("node of the file information type")
            << QByteArray("<ROOT item=\"y\"><INT_QX_FILE_DATA_FORM item=\"y\"/></ROOT>");
        QTest::newRow("undeclared entity")
            << QByteArray("<ROOT item=\"y\"><Name>&nope;</Name></ROOT>");
        // The entity names a local file, whose content must not find its way into the node.
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE ROOT [<!ENTITY ext SYSTEM \"file:///etc/hostname\">]>"
                          "<ROOT item=\"y\"><Name>&ext;</Name></ROOT>");
        // Each entity repeats the one before ten times: a has 10 characters, b 100, and so on up
        // to f with 1,000,000, all from a document of a few hundred bytes.
        QTest::newRow("entity expansion")
            << QByteArray("<!DOCTYPE ROOT [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                          "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                          "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
                          "<ROOT item=\"y\"><Name>&f;</Name></ROOT>");
    }

    // A rejected document must leave nothing behind in the control but the message, and must not
    // pass for a file that could not be read.
    void badFilesAreRejected()
    {
        QFETCH(QByteArray, bytes);
        ImportControl control(writeFile(QStringLiteral("schlecht.qrx"), bytes));
        QVERIFY(!control.importOldQuarrix());
        QVERIFY(!control.readFailed);
        QVERIFY(!control.errorMessage.isEmpty());
        QVERIFY(control.oldVersion.empty());
        QVERIFY(control.oldPrintSettings.empty());
    }

    // The counterpart of badFilesAreRejected(): nothing is at this path, so readFailed is set and
    // readError holds the reason.
    void missingFileIsAReadFailure()
    {
        ImportControl control(m_dir.filePath(QStringLiteral("fehlt \u00f6.qrx")));
        QVERIFY(!control.importOldQuarrix());
        QVERIFY(control.readFailed);
        QVERIFY(!control.readError.isEmpty());
    }

    // Nests 200,000 nodes, one inside the other. Code that called itself once per level, while
    // reading, giving out ids or freeing the tree at the end of the test, would risk running out
    // of stack.
    void deepNestingDoesNotOverflow()
    {
        constexpr int depth = 200000;
        QByteArray text = "<?xml version='1.0' encoding='utf-8'?>\n"
                          "<N item=\"y\" qxversion=\"2.0.1\" line0=\"{*Name*}\">"
                          "<Name type=\"Text\">0</Name>";
        // A level takes at most 35 bytes with its closing tag, so 40 leaves room for the start of
        // the text and the appends below need no reallocation.
        text.reserve(depth * 40);
        // Starts at 1 because the root, already written with the name 0, is the first level. The
        // closing loop starts at 0, as it has to close the root as well.
        for (int i = 1; i < depth; ++i)
            text += "<N item=\"y\"><Name>" + QByteArray::number(i) + "</Name>";
        for (int i = 0; i < depth; ++i)
            text += "</N>";
        ImportControl control(writeFile(QStringLiteral("tief.qrx"), text));
        const std::unique_ptr<TreeStructure> structure = control.importOldQuarrix();
        QVERIFY2(structure, qPrintable(control.errorMessage));
        QCOMPARE(structure->nodeDict.size(), depth);
        int levels = 0;
        bool chain = true;
        // The walk down is a loop for the same reason. It starts at the structure, which is not a
        // document node, so levels counts the nodes below it and ends at exactly depth. The flag
        // gathers the checks made on the way, so that one result is reported after the loop.
        const TreeNode *node = structure.get();
        while (!node->childList.empty()) {
            chain = chain && node->childList.size() == 1;
            node = node->childList.front();
            chain = chain && node->spotRefs.size() == 1;
            ++levels;
        }
        QVERIFY(chain);
        QCOMPARE(levels, depth);
        // The innermost node holds the last number written, 199999, so the levels arrived complete
        // and in order.
        QCOMPARE(node->data.value(QStringLiteral("Name")), QString::number(depth - 1));
        QCOMPARE(node->title(), QString::number(depth - 1));
    }
};

// The tests run without a GUI application. The class with Q_OBJECT is defined in this source file
// and not in a header, so the code that moc generates for it has to be included below.
QTEST_GUILESS_MAIN(TestOldFormatImport)
#include "tst_oldformatimport.moc"

/*
 * Checks the old Quarrix XML export by building small documents from JSON text, exporting them to
 * a temporary directory and comparing the result. Some tests compare the written bytes or ids
 * directly, while others import the file again and compare the tree, the type definitions and the
 * print settings with what went in. The helpers in the unnamed namespace build documents, pick
 * nodes and turn trees, records and files into text that can be compared. The test class supplies
 * file names and the export and import round trip, in which the import control carries the file
 * path from one step to the next and on to the test.
 */
#include <vector>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/importcontrol.h"
#include "io/oldquarrixexport.h"
#include "model/documentfile.h"
#include "model/jsonwriter.h"
#include "model/treestructure.h"
#include "print/printdata.h"
#include "testutil.h"

namespace {

// Two top nodes under no common root; ITEM with date, time and link fields,
// SPARE used by no node; print settings beside the tree.
const char sampleDocument[]
    = "{\"formats\": [{\"formatname\": \"ITEM\", \"fields\": ["
      "{\"fieldname\": \"Name\", \"fieldtype\": \"Text\"}, "
      "{\"fieldname\": \"When\", \"fieldtype\": \"Date\", \"format\": \"%-d %B %Y\"}, "
      "{\"fieldname\": \"At\", \"fieldtype\": \"Time\", \"format\": \"%-I:%M %p\"}, "
      "{\"fieldname\": \"Note\", \"fieldtype\": \"HtmlText\"}], "
      "\"titleline\": \"{*Name*}\", \"outputlines\": [\"{*Name*}\", \"{*Note*}\"], "
      "\"spacebetween\": false, \"childtype\": \"ITEM\", \"icon\": \"book\", "
      "\"outputsep\": \" | \"}, "
      "{\"formatname\": \"SPARE\", \"fields\": ["
      "{\"fieldname\": \"Label\", \"fieldtype\": \"Number\", \"prefix\": \"$\", "
      "\"sortkeynum\": 1, \"sortkeyfwd\": false}, "
      "{\"fieldname\": \"Twice\", \"fieldtype\": \"Math\", \"eqn\": \"{*Label*} * 2\", "
      "\"resulttype\": \"text\", \"lines\": 2}], "
      "\"titleline\": \"{*Label*}\", \"outputlines\": [\"{*Label*}\"], \"bullets\": true, "
      "\"cond-big\": \"Label > 5\"}], "
      "\"nodes\": ["
      "{\"uid\": \"a\", \"format\": \"ITEM\", \"data\": {\"Name\": \"Shopping list\", "
      "\"When\": \"2020-01-31\", \"At\": \"14:05:00.000000\", "
      "\"Note\": \"see <a href=\\\"#b\\\">the other</a>\"}, \"children\": [\"c\", \"d\"]}, "
      "{\"uid\": \"c\", \"format\": \"ITEM\", \"data\": {\"When\": \"1999-12-31\"}, "
      "\"children\": []}, "
      "{\"uid\": \"d\", \"format\": \"ITEM\", \"data\": {\"Name\": \"2nd try\", "
      "\"At\": \"09:30:15.500000\"}, \"children\": []}, "
      "{\"uid\": \"b\", \"format\": \"ITEM\", \"data\": {\"Name\": \"Shopping list\"}, "
      "\"children\": []}], "
      "\"properties\": {\"topnodes\": [\"a\", \"b\"], \"printlines\": false, "
      "\"printindentfactor\": 3.5, \"printportrait\": false, "
      "\"printmargins\": [0.5, 0.75, 1, 1.25], \"printnumcolumns\": 2, "
      "\"printheadertext\": \"Kopf & Fu\\u00df\"}}";

// Ends the whole test program when the text is no document, so callers can dereference the
// structure of the result without a check. The text is fixed test data, hence a failure here means
// the test itself is wrong. The tests hold the result in a local variable for as long as they use
// nodes of its structure.
DocumentReadResult readDocument(const QByteArray &text)
{
    DocumentReadResult result = DocumentFile::readBytes(text);
    if (!result.structure)
        qFatal("not a document: %s", qPrintable(result.error));
    return result;
}

// One node of one type with one text field; a saved condition when named.
QByteArray oneNodeDocument(const QString &typeName,
                           const QString &fieldName,
                           const QString &jsonValue,
                           const QString &conditionName)
{
    // The piece starts with a comma because it lands behind the output lines inside the type's
    // JSON object; when no name is given it is empty and the object closes there. With the name
    // "big one" and the field "Name" it becomes the member "cond-big one" with the value "Name ==
    // 1".
    const QString condition
        = conditionName.isEmpty()
              ? QString()
              : QString(", \"cond-" + conditionName + "\": \"" + fieldName + " == 1\"");
    return QStringLiteral("{\"formats\": [{\"formatname\": \"%1\", \"fields\": [{\"fieldname\": "
                          "\"%2\", \"fieldtype\": \"Text\"}], \"titleline\": \"{*%2*}\", "
                          "\"outputlines\": [\"{*%2*}\"]%3}], \"nodes\": [{\"uid\": \"a\", "
                          "\"format\": \"%1\", \"data\": {\"%2\": \"%4\"}, \"children\": []}], "
                          "\"properties\": {\"topnodes\": [\"a\"]}}")
        .arg(typeName, fieldName, condition, jsonValue)
        .toUtf8();
}

// Gives the first spot of each node in the order of the ids, and a repeated id yields a repeated
// entry, which the "one node selected twice" row of chosenNodes depends on. The ids must exist in
// the structure, because the lookup result is dereferenced unchecked.
std::vector<TreeSpot *> spotsOf(const TreeStructure &structure, const QStringList &ids)
{
    std::vector<TreeSpot *> spots;
    for (const QString &id : ids)
        spots.push_back(structure.nodeDict.value(id)->spotByNumber(0));
    return spots;
}

// The placeholder text tells a file that cannot be opened from an empty one, so a comparison fails
// with a readable value instead of matching an empty array by chance.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// The exported file is expected to use the line ending of the platform, so expected texts are
// joined with this instead of a fixed newline.
QString lineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

// "Title(Child,Child(Grandchild))" for a branch.
QString outline(const TreeNode *top)
{
    // Walks the tree depth first with its own stack, so the depth of the tree does not use up the
    // call stack. For A with the children C and D it pushes the end marker, D and C, then pops
    // them in reverse to give "A(C,D)".
    QString text;
    bool afterSibling = false;                // titles may be empty, so the text cannot tell
    std::vector<const TreeNode *> stack{top}; // none closes a child list
    while (!stack.empty()) {
        const TreeNode *node = stack.back();
        stack.pop_back();
        if (!node) {
            text += ')';
            afterSibling = true;
            continue;
        }
        // The comma depends on the flag alone. In the sample document the first child of "Shopping
        // list" has an empty title: the flag is false after the opening bracket, is set once the
        // empty title is added, and so the next title follows a comma, as in "Shopping list(,2nd
        // try)".
        if (afterSibling)
            text += ',';
        text += node->title();
        afterSibling = true;
        if (!node->childList.empty()) {
            text += '(';
            afterSibling = false;
            stack.push_back(nullptr);
            // Children are pushed last to first on top of the null marker, so they come off in
            // document order and the marker appears once the whole subtree below this node is
            // done.
            for (auto it = node->childList.rbegin(); it != node->childList.rend(); ++it)
                stack.push_back(*it);
        }
    }
    return text;
}

// Turns a record into text so that two records can be compared in one step and a mismatch prints
// both of them.
QString recordText(const JsonValue &record)
{
    return QString::fromUtf8(JsonWriter::toText(record, 0));
}

} // namespace

// Each test slot with a partner ending in _data runs once for every row that partner adds, and
// reads the row's columns by name with QFETCH. Column names and types must therefore agree between
// the two. The other slots run once.
class TestOldFormatExport : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class and removed with its content when the object goes. The
    // umlaut in the directory name, like the umlaut and the space in path(), makes every export
    // through path() deal with a file name outside plain ASCII. Rows of one test reuse the same
    // file name, so a later row exports over the file of the earlier one.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/quarrix-\u00e4ltere-XXXXXX")};

    QString path(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("\u00dcbersicht ") + name + QStringLiteral(".qrx"));
    }

    // Exports, then imports the file again.
    std::unique_ptr<TreeStructure> roundTrip(const TreeStructure &structure,
                                             const ExportOptions &options,
                                             const QString &name,
                                             ImportControl &control)
    {
        QString error;
        // The path is stored in the control first because the import takes its file from there;
        // tests also read it afterwards to look at the written bytes. A failure of either step is
        // logged and gives a null pointer, so callers verify the result before using it.
        control.pathObj = path(name);
        if (!OldQuarrixExport::exportOldQuarrix(structure, options, control.pathObj, &error)) {
            qWarning("export failed: %s", qPrintable(error));
            return nullptr;
        }
        std::unique_ptr<TreeStructure> imported = control.runImport(ImportMethod::OldQuarrix);
        if (!imported)
            qWarning("import failed: %s", qPrintable(control.errorMessage));
        return imported;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void exactLayout()
    {
        const DocumentReadResult doc = readDocument(sampleDocument);
        PrintData print;
        print.readData(PrintData::settingsObject(doc.extras.printSettings));
        ExportOptions options;
        options.printData = &print;
        QString error;
        const QString file = path(QStringLiteral("genau"));
        QVERIFY2(OldQuarrixExport::exportOldQuarrix(*doc.structure, options, file, &error),
                 qPrintable(error));
        // The document has two top nodes, so a root called Main of the default type is added
        // around them. A type's formats and output lines stand on the first element of that type,
        // which is why the second ITEM has a bare When element. A field without data, such as the
        // Name of the node from 1999, gets no element there. SPARE has no node and is written at
        // the end with item="n" to keep its definition. The version comes from the program, so a
        // new version does not change the expectation.
        const QStringList lines{
            "<?xml version='1.0' encoding='utf-8'?>",
            "<DEFAULT item=\"y\" uniqueid=\"main\" line0=\"{*Name*}\" line1=\"{*Name*}\" "
            "qxversion=\""
                + DocumentFile::versionText()
                + "\" printlines=\"n\" printindentfactor=\"3.5\" printportrait=\"n\" "
                  "printmargins=\"0.5 0.75 1 1.25\" printnumcolumns=\"2\" "
                  "printheadertext=\"Kopf &amp; Fu\u00df\">",
            "<Name type=\"Text\" evalhtml=\"n\" idref=\"y\">Main</Name>",
            "<ITEM item=\"y\" uniqueid=\"shopping_list\" spacebetween=\"n\" line0=\"{*Name*}\" "
            "line1=\"{*Name*}\" line2=\"{*Note*}\" childtype=\"ITEM\" icon=\"book\" "
            "outputsep=\" | \">",
            "<Name type=\"Text\" evalhtml=\"n\" idref=\"y\">Shopping list</Name>",
            "<When type=\"Date\" format=\"d MMMM yyyy\" evalhtml=\"n\">2020/01/31</When>",
            "<At type=\"Time\" format=\"h:mm AP\" evalhtml=\"n\">14:05:00</At>",
            "<Note linkcount=\"1\" type=\"HtmlText\" evalhtml=\"y\">see &lt;a "
            "href=\"#shopping_list_1\"&gt;"
            "the other&lt;/a&gt;</Note>",
            "<ITEM item=\"y\" uniqueid=\"id_1\">",
            "<When>1999/12/31</When>",
            "</ITEM>",
            "<ITEM item=\"y\" uniqueid=\"id_2nd_try\">",
            "<Name>2nd try</Name>",
            "<At>09:30:15.500000</At>",
            "</ITEM>",
            "</ITEM>",
            "<ITEM item=\"y\" uniqueid=\"shopping_list_1\">",
            "<Name>Shopping list</Name>",
            "</ITEM>",
            "<SPARE item=\"n\" bullets=\"y\" line0=\"{*Label*}\" line1=\"{*Label*}\" "
            "cond-big=\"Label &gt; 5\"><Label type=\"Number\" format=\"#.##\" prefix=\"$\" "
            "sortkeynum=\"1\" sortkeydir=\"r\" evalhtml=\"n\" idref=\"y\" />",
            "<Twice type=\"Math\" lines=\"2\" evalhtml=\"n\" eqn=\"{*Label*} * 2\" "
            "resulttype=\"text\" />",
            "</SPARE>",
            "</DEFAULT>",
        };
        const QString expected = lines.join(lineEnd()) + lineEnd();
        // The first comparison shows readable text when it fails. The second one works on the raw
        // bytes and catches differences in encoding that decoding could hide.
        QCOMPARE(QString::fromUtf8(fileBytes(file)), expected);
        QCOMPARE(fileBytes(file), expected.toUtf8());
    }

    void importReadsItBack()
    {
        DocumentReadResult doc = readDocument(sampleDocument);
        FileInfoFormat *fileInfo = doc.structure->treeFormats->fileInfoFormat();
        fileInfo->fieldByName("File_Name")->prefix = "File: ";
        // Both the changed prefix and this flag are expected back after the import, as the last
        // checks of this test show.
        fileInfo->fieldFormatModified = true;
        ImportControl control;
        const std::unique_ptr<TreeStructure> back
            = roundTrip(*doc.structure, ExportOptions(), "zur\u00fcck", control);
        QVERIFY(back);

        QCOMPARE(back->childList.size(), std::size_t(1));
        const TreeNode *root = back->childList.front();
        // The node from 1999 has no Name and therefore an empty title, which leaves nothing
        // between the bracket and the comma.
        QCOMPARE(outline(root), QString("Main(Shopping list(,2nd try),Shopping list)"));
        const TreeNode *first = root->childList.at(0);
        const TreeNode *second = root->childList.at(1);
        const TreeNode *dated = first->childList.at(0);
        const TreeNode *timed = first->childList.at(1);
        // In the file these values read 2020/01/31 and 14:05:00, so the import has to restore the
        // dashes and the six digits of the fraction that the document form uses.
        QCOMPARE(first->data.value("When"), QString("2020-01-31"));
        QCOMPARE(first->data.value("At"), QString("14:05:00.000000"));
        QCOMPARE(dated->data.value("When"), QString("1999-12-31"));
        QVERIFY(!dated->data.contains("Name"));
        QCOMPARE(timed->data.value("At"), QString("09:30:15.500000"));
        // the link leads to the node it led to before, under its new id
        QCOMPARE(first->data.value("Note"),
                 QString("see <a href=\"#%1\">the other</a>").arg(second->uId));

        // types, fields, formats and templates as the document stores them
        for (const char *name : {"ITEM", "SPARE"}) {
            const NodeFormat *original = doc.structure->treeFormats->formatByName(name);
            const NodeFormat *copy = back->treeFormats->formatByName(name);
            QVERIFY2(copy, name);
            QCOMPARE(recordText(copy->storeFormat()), recordText(original->storeFormat()));
        }
        QVERIFY(back->treeFormats->contains(TreeFormats::defaultTypeName()));
        QVERIFY(back->treeFormats->fileInfoFormat()->fieldFormatModified);
        QCOMPARE(back->treeFormats->fileInfoFormat()->fieldByName("File_Name")->prefix,
                 QString("File: "));
    }

    // Each set of properties begins with a comma because it continues an object that already has
    // members. The empty row stands for a document in which nothing differs from the defaults.
    void printSettingsReadBack_data()
    {
        QTest::addColumn<QByteArray>("properties");
        QTest::newRow("flags, numbers, margins and text")
            << QByteArray(", \"printlines\": false, \"printindentfactor\": 3.5, \"printportrait\": "
                          "false, \"printmargins\": [0.5, 0.75, 1, 1.25], \"printnumcolumns\": 2, "
                          "\"printheadertext\": \"Kopf & Fu\\u00df\"");
        QTest::newRow("custom paper and font")
            << QByteArray(", \"printpaperwidth\": 7, \"printpaperheight\": 5, "
                          "\"printwidowcontrol\": false, \"printcolumnspace\": 0.25, "
                          "\"printheadermargin\": 0.3, \"printfootertext\": \"Seite "
                          "{*!Page_Number*}\", \"printfont\": \"Sans Serif,11,-1,5,50,0,0,0,0,0\"");
        QTest::newRow("named paper size")
            << QByteArray(", \"printpapersize\": \"A4\", \"printfootermargin\": 0.35");
        QTest::newRow("defaults") << QByteArray();
    }

    void printSettingsReadBack()
    {
        QFETCH(QByteArray, properties);
        const DocumentReadResult doc
            = readDocument(makeDocument({"a:Top:b", "b:Sub:"}, {"a"}, properties));
        PrintData print;
        print.readData(PrintData::settingsObject(doc.extras.printSettings));
        // Settings are compared in the form fileData() gives, on both sides of the round trip, so
        // different spellings of the same value in the row do not matter. The check below ties an
        // empty result to the empty row, which keeps the other rows from passing with nothing to
        // compare.
        const JsonValue settings = print.fileData();
        QCOMPARE(settings.members().empty(), properties.isEmpty());
        ExportOptions options;
        options.printData = &print;
        ImportControl control;
        QVERIFY(roundTrip(*doc.structure, options, "druck", control));

        // one root attribute per setting that is not the default
        const QString rootTag = QString::fromUtf8(fileBytes(control.pathObj)).section('\n', 1, 1);
        // The root element is the second line of the file, after the XML declaration. A list such
        // as the four margins is a single attribute, so the first row gives six: lines, indent
        // factor, portrait, margins, number of columns and header text.
        QCOMPARE(rootTag.count(QRegularExpression(" print[a-z]+=")),
                 int(settings.members().size()));
        PrintData back;
        back.readData(PrintData::settingsObject(control.oldPrintSettings));
        QCOMPARE(recordText(back.fileData()), recordText(settings));
    }

    void identifiers_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("repeated title") << QStringList{"Shopping list", "Shopping list"}
                                        << QStringList{"main", "shopping_list", "shopping_list_1"};
        // The added root is named first and takes "main", so both nodes titled Main get a number.
        // Rows with a single title expect no "main", because one top node needs no added root.
        QTest::newRow("title of the added root")
            << QStringList{"Main", "Main"} << QStringList{"main", "main_1", "main_2"};
        QTest::newRow("empty titles")
            << QStringList{"", "", ""} << QStringList{"main", "id_1", "id_2", "id_3"};
        // An empty title falls back to a numbered id, and the number moves on when that id is in
        // use: id_1 belongs to the first node, so the second becomes id_2.
        QTest::newRow("id_1 taken by a title")
            << QStringList{"id_1", ""} << QStringList{"main", "id_1", "id_2"};
        QTest::newRow("leading digit") << QStringList{"2019 plans"} << QStringList{"id_2019_plans"};
        QTest::newRow("blanks around")
            << QStringList{"  Notes on the Trip  "} << QStringList{"notes_on_the_trip"};
        // The umlaut and the ampersand disappear while the blanks on both sides of the ampersand
        // each become an underscore, hence two in a row.
        QTest::newRow("non-ASCII letters dropped")
            << QStringList{"\u00c4pfel & Birnen"} << QStringList{"pfel__birnen"};
        // The blank before "grandparents" is at position 45, the last one within reach of the
        // limit of 50, so the id keeps the 45 characters before it.
        QTest::newRow("long title cut at its last space")
            << QStringList{"Packing list for the family weekend trip with grandparents"}
            << QStringList{"packing_list_for_the_family_weekend_trip_with"};
        // The blank after "with" is at position 50 counted from zero, and it still serves as the
        // place to cut, so the id is exactly 50 characters long and keeps the whole word.
        QTest::newRow("space at position 50")
            << QStringList{"Shopping list for the big family weekend trip with all of the cousins"}
            << QStringList{"shopping_list_for_the_big_family_weekend_trip_with"};
        // The last blank is at position 3, too early to cut there, so the title is cut hard after
        // 50 characters in the middle of the run of letters.
        QTest::newRow("no space from position 25 on")
            << QStringList{"A b cdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"}
            << QStringList{"a_b_cdefghijklmnopqrstuvwxyz0123456789abcdefghijkl"};
    }

    void identifiers()
    {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, ids);
        QStringList entries;
        QStringList tops;
        for (int i = 0; i < titles.size(); ++i) {
            entries.append(QString("n%1:%2:").arg(i).arg(titles.at(i)));
            tops.append(QString("n%1").arg(i));
        }
        const DocumentReadResult doc = readDocument(makeDocument(entries, tops));
        QString error;
        const QString file = path(QStringLiteral("namen"));
        QVERIFY2(OldQuarrixExport::exportOldQuarrix(*doc.structure, ExportOptions(), file, &error),
                 qPrintable(error));
        QStringList written;
        // Matches are collected in file order, which puts an element before the elements inside
        // it. The expected lists therefore begin with the added root, where there is one, and go
        // on with the titles in their given order.
        static const QRegularExpression idExp(" uniqueid=\"([^\"]*)\"");
        QRegularExpressionMatchIterator it = idExp.globalMatch(QString::fromUtf8(fileBytes(file)));
        while (it.hasNext())
            written.append(it.next().captured(1));
        QCOMPARE(written, ids);
    }

    void chosenNodes_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("tree");
        // The scope passes through the table as an int, which QTest can store without registering
        // the enum as a metatype, and chosenNodes() casts it back.
        const int entire = int(ExportOptions::Scope::EntireTree);
        const int branches = int(ExportOptions::Scope::SelectedBranches);
        const int nodes = int(ExportOptions::Scope::SelectedNodes);
        QTest::newRow("entire tree") << entire << QStringList() << "Main(A(C(E),D),B)";
        QTest::newRow("one branch") << branches << QStringList{"c"} << "C(E)";
        // A single selected branch becomes the root itself, whereas two need the added Main above
        // them. With the scope for nodes, children are left out and the chosen nodes stand side by
        // side: A and C both end up directly under Main although C is a child of A. A node
        // selected twice appears once.
        QTest::newRow("two branches") << branches << QStringList{"c", "b"} << "Main(C(E),B)";
        QTest::newRow("one node") << nodes << QStringList{"a"} << "A";
        QTest::newRow("two nodes") << nodes << QStringList{"a", "c"} << "Main(A,C)";
        QTest::newRow("one node selected twice") << nodes << QStringList{"d", "d"} << "D";
    }

    void chosenNodes()
    {
        QFETCH(int, scope);
        QFETCH(QStringList, selection);
        QFETCH(QString, tree);
        const DocumentReadResult doc
            = readDocument(makeDocument({"a:A:c,d", "c:C:e", "e:E:", "d:D:", "b:B:"}, {"a", "b"}));
        ExportOptions options;
        options.scope = ExportOptions::Scope(scope);
        options.selectedSpots = spotsOf(*doc.structure, selection);
        ImportControl control;
        const std::unique_ptr<TreeStructure> back
            = roundTrip(*doc.structure, options, "auswahl", control);
        QVERIFY(back);
        QCOMPARE(back->childList.size(), std::size_t(1));
        QCOMPARE(outline(back->childList.front()), tree);
    }

    // a part of the document defines only the types its nodes use
    void branchDefinesOnlyItsTypes()
    {
        const DocumentReadResult doc = readDocument(sampleDocument);
        ExportOptions options;
        options.scope = ExportOptions::Scope::SelectedBranches;
        options.selectedSpots = spotsOf(*doc.structure, {"a"});
        QString error;
        const QString file = path(QStringLiteral("zweig"));
        QVERIFY2(OldQuarrixExport::exportOldQuarrix(*doc.structure, options, file, &error),
                 qPrintable(error));
        const QByteArray text = fileBytes(file);
        // This check has to come with the next one, since a file that could not be read would also
        // lack SPARE. In exactLayout the whole tree does write SPARE, although no node uses it.
        QVERIFY(text.contains("<ITEM item=\"y\""));
        QVERIFY(!text.contains("<SPARE"));
    }

    // Type and field names become element names and condition names become part of an attribute
    // name, and XML allows neither a leading digit in an element name nor a blank in any name. The
    // control character U+0001 cannot appear in XML 1.0 at all, not even as a character reference.
    // That row has no culprit, so any message that is not empty will do.
    void unwritableDocumentFails_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("conditionName");
        QTest::addColumn<QString>("culprit");
        QTest::newRow("type name starting with a digit") << "1abc"
                                                         << "Name"
                                                         << "x" << QString() << "1abc";
        QTest::newRow("type name with a space") << "my type"
                                                << "Name"
                                                << "x" << QString() << "my type";
        QTest::newRow("field name starting with a digit") << "ITEM"
                                                          << "2nd"
                                                          << "x" << QString() << "2nd";
        QTest::newRow("saved condition name with a space") << "ITEM"
                                                           << "Name"
                                                           << "x"
                                                           << "big one"
                                                           << "big one";
        QTest::newRow("control character in a value") << "ITEM"
                                                      << "Name"
                                                      << "bad\\u0001" << QString() << QString();
    }

    void unwritableDocumentFails()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, fieldName);
        QFETCH(QString, value);
        QFETCH(QString, conditionName);
        QFETCH(QString, culprit);
        const DocumentReadResult doc
            = readDocument(oneNodeDocument(typeName, fieldName, value, conditionName));
        // A directory of its own lets the listing at the end show exactly what the failed export
        // leaves behind, without files from other tests.
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quarrix-fehler-\u00f6-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("vorhanden \u00e4.qrx"));
        const QByteArray previous("<?xml version='1.0'?>\n<KEEP item=\"y\" />\n");
        {
            // The inner block closes the file, and so flushes it to disk, before the export is
            // tried on the same path.
            QFile existing(file);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            QCOMPARE(existing.write(previous), qint64(previous.size()));
        }
        QString error;
        QVERIFY(!OldQuarrixExport::exportOldQuarrix(*doc.structure, ExportOptions(), file, &error));
        QVERIFY(!error.isEmpty());
        if (!culprit.isEmpty())
            QVERIFY2(error.contains(culprit), qPrintable(error));
        // A failed export must leave the earlier file byte for byte as it was. The listing
        // includes hidden files, so a partly written temporary file left beside it would also fail
        // the test.
        QCOMPARE(fileBytes(file), previous);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("vorhanden \u00e4.qrx")});
    }

    void deepChain()
    {
        // Deep enough that code using one call per level risks running out of stack, on export as
        // well as on import.
        constexpr int depth = 50000;
        QStringList entries;
        entries.reserve(depth);
        // The first arg() replaces both %1 markers and the second fills in the child, so entry 0
        // is "n0:Level 0:n1". The last entry, 49999, has no child and ends the chain.
        for (int i = 0; i < depth; ++i)
            entries.append(QString("n%1:Level %1:%2")
                               .arg(i)
                               .arg(i + 1 < depth ? QString("n%1").arg(i + 1) : QString()));
        const DocumentReadResult doc = readDocument(makeDocument(entries, {"n0"}));
        ImportControl control;
        const std::unique_ptr<TreeStructure> back
            = roundTrip(*doc.structure, ExportOptions(), "tief", control);
        QVERIFY(back);
        const QByteArray bytes = fileBytes(control.pathObj);
        // The type is defined on the outermost element, so the innermost start tag carries nothing
        // but its item flag and id. The single top node needs no added root, hence the file ends
        // with the closing tags of levels 1 and 0.
        QVERIFY(bytes.contains("<DEFAULT item=\"y\" uniqueid=\"level_49999\">"));
        QVERIFY(bytes.endsWith(QString("</DEFAULT>" + lineEnd()).repeated(2).toUtf8()));
        int levels = 0;
        bool chain = true;
        // The walk starts at the structure, which is not counted itself, and adds one for each
        // step down. It ends on the innermost node, so the count must equal the depth and the
        // title must be "Level 49999". The flag turns false if any level has more than one child.
        const TreeNode *node = back.get();
        while (!node->childList.empty()) {
            chain = chain && node->childList.size() == 1;
            node = node->childList.front();
            ++levels;
        }
        QVERIFY(chain);
        QCOMPARE(levels, depth);
        QCOMPARE(node->title(), QString("Level %1").arg(depth - 1));
    }
};

// Provides main(), which creates the application object and runs the slots of the class. The moc
// file is included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestOldFormatExport)
#include "tst_oldformatexport.moc"

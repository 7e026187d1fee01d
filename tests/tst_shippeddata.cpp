#include <QtTest>

#include "app/documentopen.h"
#include "formats/numberfield.h"
#include "formats/treeformats.h"
#include "model/conditional.h"
#include "model/documentfile.h"
#include "model/mathrecalc.h"

// The new-file templates, sample documents and the full documentation shipped in
// data/: each must open cleanly, be exactly what a save writes, and already hold
// the math values and conditional types that the program would give it on the
// first refresh.

namespace {

const char *const shippedDirs[] = {"templates", "samples"};

// Opened by name from the documentation directory, so it has no naming rule.
const char *const documentationFile = "doc/documentation.qrrx";

QStringList shippedFiles(const QString &dirName)
{
    QDir dir(QStringLiteral(QUARRIX_SOURCE_DIR "/data/") + dirName);
    QStringList paths;
    const QStringList names = dir.entryList({QStringLiteral("*.qrrx")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        paths.append(dir.filePath(name));
    return paths;
}

// The naming rule the template and sample dialogs parse: sort number,
// language code, "_", name with "_" for blanks.
const QRegularExpression fileNamePattern(QStringLiteral("^(\\d+)([A-Za-z]+?)_(.+)\\.qrrx$"));

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

class TestShippedData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }

    void namesFollowTheRule()
    {
        QMap<QString, QSet<QString>> languagesByNumber;
        for (const char *dirName : shippedDirs) {
            const QStringList files = shippedFiles(QLatin1String(dirName));
            QVERIFY2(!files.isEmpty(), dirName);
            for (const QString &path : files) {
                const QRegularExpressionMatch match
                    = fileNamePattern.match(QFileInfo(path).fileName());
                QVERIFY2(match.hasMatch(), qPrintable(path));
                if (qstrcmp(dirName, "templates") == 0)
                    languagesByNumber[match.captured(1)].insert(match.captured(2));
            }
        }
        // every template exists in both languages under the same sort number
        QVERIFY(!languagesByNumber.isEmpty());
        for (auto it = languagesByNumber.cbegin(); it != languagesByNumber.cend(); ++it) {
            QCOMPARE(it.value(), (QSet<QString>{QStringLiteral("en"), QStringLiteral("de")}));
        }
    }

    void opensAndSavesIdentically_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *dirName : shippedDirs) {
            for (const QString &path : shippedFiles(QLatin1String(dirName))) {
                const QByteArray row
                    = QByteArray(dirName) + '/' + QFileInfo(path).fileName().toUtf8();
                QTest::newRow(row.constData()) << path;
            }
        }
        QTest::newRow(documentationFile)
            << QStringLiteral(QUARRIX_SOURCE_DIR "/data/") + QLatin1String(documentationFile);
    }

    void opensAndSavesIdentically()
    {
        QFETCH(QString, path);
        const QByteArray text = fileBytes(path);
        QVERIFY(!text.isEmpty());

        // opened from a copy under a non-ASCII directory, as a user's files may be
        const QString copyDir = m_home.filePath(QStringLiteral("Vorlagen \u00fc"));
        QVERIFY(QDir().mkpath(copyDir));
        const QString copy = copyDir + QLatin1Char('/') + QFileInfo(path).fileName();
        QFile::remove(copy);
        QVERIFY(QFile::copy(path, copy));
        OpenedDocument opened = DocumentOpener::open(copy);
        QCOMPARE(opened.status, OpenedDocument::Status::Ok);
        QVERIFY(!opened.compressed && !opened.encrypted);
        TreeStructure &structure = *opened.content.structure;
        QVERIFY(!structure.childList.empty());
        QVERIFY(structure.childRefErrorNodes.empty());
        QVERIFY(!structure.treeFormats->hasCircularMath());

        // equations that fail validation are dropped silently on reading
        for (const NodeFormat *format : structure.treeFormats->formats()) {
            for (const auto &field : format->fields()) {
                if (const auto *math = dynamic_cast<const MathField *>(field.get()))
                    QVERIFY2(math->equation(),
                             qPrintable(format->name + QLatin1Char('.') + math->name));
            }
        }

        // no value that its field cannot show, and no internal link to a missing node
        const QRegularExpression internalLink(QStringLiteral("href=\"#([^\"]*)\""));
        for (TreeNode *node : structure.descendantGen()) {
            for (const NodeData::Entry &entry : node->data.entries()) {
                QRegularExpressionMatchIterator links = internalLink.globalMatch(entry.second);
                while (links.hasNext()) {
                    const QString target = links.next().captured(1);
                    QVERIFY2(structure.nodeDict.contains(target),
                             qPrintable(node->uId + QLatin1String(" links to ") + target));
                }
            }
            QVERIFY2(!node->title().isEmpty(), qPrintable(node->uId));
            const QString shown = node->title() + QLatin1Char('\n') + node->output(true).join('\n');
            QVERIFY2(!shown.contains(QLatin1String("#####")), qPrintable(shown));
        }

        QCOMPARE(DocumentFile::toText(structure, opened.content.extras, 0), text);

        // the first refresh in a window changes nothing
        QCOMPARE(setDescendantConditionalTypes(structure, *structure.treeFormats), 0);
        QVERIFY(!MathRecalc::updateAllMathFields(structure));
        QCOMPARE(DocumentFile::toText(structure, opened.content.extras, 0), text);
    }

private:
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestShippedData)
#include "tst_shippeddata.moc"

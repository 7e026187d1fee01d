/*
 * Exercises IconDict against small image trees written to disk, then against the icons in the
 * source and build trees. Data slots supply rows of layouts, base directories, sub paths and
 * expected results. The matching test writes the layout with writeLayout(), turns relative names
 * into full paths with absolute(), builds an IconDict and compares what it reports. Loaded icons
 * are judged by their pixmap widths, so the size given to an image in a layout also identifies it
 * in the result.
 */
#include <algorithm>
#include <iterator>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/iconset.h"

// Layouts are lists of "relative/path.ext:size" for images, "relative/path.ext:text"
// for files that are not images and "relative/dir/" for empty directories.
class TestIconSet : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before and cleanup() after every data row, not just once per test
    // function, so files left by one row can't influence the next.
    void init();
    void cleanup();

    // QtTest pairs a slot with the one of the same name ending in _data and runs it once for each
    // row defined there.
    void keepsBaseDirectories_data();
    void keepsBaseDirectories();
    void loadIcon_data();
    void loadIcon();
    void getIconSubstitutes();
    void noIconDirectories();
    void loadAllIcons();
    void addIconPathReplacesSubPaths();
    void shippedIcons_data();
    void shippedIcons();
    void buildTreeCarriesIcons();

private:
    // The non-ASCII name makes each path built from it depend on correct file name encoding. Needs
    // m_tmp, so call it only between init() and cleanup().
    QString root() const { return m_tmp->path() + QStringLiteral("/Ikonen-äöü-图标"); }
    QStringList absolute(const QStringList &relative) const;
    // A failing QVERIFY in here marks the test as failed but returns from this helper only; the
    // calling test carries on.
    void writeLayout(const QStringList &layout) const;
    static QList<int> widths(const QIcon &icon);

    std::unique_ptr<QTemporaryDir> m_tmp;
};

void TestIconSet::init()
{
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    // QTemporaryDir creates only the parent, and a test that writes no layout still needs this
    // directory to exist.
    QVERIFY(QDir().mkpath(root()));
}

void TestIconSet::cleanup()
{
    // Destroying the QTemporaryDir also removes the directory with everything the test wrote into
    // it.
    m_tmp.reset();
}

// Keeps order and duplicates, since the results serve both as constructor input and as the
// expected value of order-sensitive comparisons.
QStringList TestIconSet::absolute(const QStringList &relative) const
{
    QStringList result;
    for (const QString &path : relative)
        result.append(root() + QLatin1Char('/') + path);
    return result;
}

void TestIconSet::writeLayout(const QStringList &layout) const
{
    for (const QString &entry : layout) {
        // "a/x.png:16" splits into the path "a/x.png" below root() and the kind "16". An entry
        // without a colon, such as "a/", gets an empty kind, which the directory branch never
        // reads.
        const QString path = root() + QLatin1Char('/') + entry.section(QLatin1Char(':'), 0, 0);
        const QString kind = entry.section(QLatin1Char(':'), 1);
        if (path.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
            continue;
        }
        // Neither QFile::open() nor QImage::save() creates missing parents. mkpath() also succeeds
        // when the directory is already there, so entries may share one.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // The path keeps whatever extension the entry gave, so "a/fake.png:text" becomes a file
        // that is named like an image but can't be decoded.
        if (kind == QLatin1String("text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not an image\n");
            continue;
        }
        // toInt() yields 0 for anything that isn't a number, so a mistyped kind stops here instead
        // of producing an empty image.
        const int size = kind.toInt();
        QVERIFY(size > 0);
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(QColor(40, 120, 200));
        // save() takes the format from the file extension, so entries with a size need an
        // extension that Qt can write.
        QVERIFY2(image.save(path), qPrintable(path));
    }
}

// Sorting makes the result independent of the order in which pixmaps were added to the icon. A
// null icon gives an empty list, which is how rows express "nothing loaded".
QList<int> TestIconSet::widths(const QIcon &icon)
{
    QList<int> result;
    const QList<QSize> sizes = icon.availableSizes();
    for (const QSize &size : sizes)
        result.append(size.width());
    std::sort(result.begin(), result.end());
    return result;
}

void TestIconSet::keepsBaseDirectories_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("subPaths");
    QTest::addColumn<QStringList>("kept");

    // One empty string, not an empty list: the empty sub path stands for the base directory
    // itself.
    const QStringList baseOnly{QString()};
    // Directory a holds a file ending in .png, yet it's dropped because the content isn't an
    // image; the extension alone doesn't keep a directory.
    QTest::newRow("only non-images dropped")
        << QStringList{"a/readme.txt:text", "a/fake.png:text", "b/x.png:16"}
        << QStringList{"a", "b"} << baseOnly << QStringList{"b"};
    QTest::newRow("empty directory dropped")
        << QStringList{"a/", "b/x.bmp:16"} << QStringList{"a", "b"} << baseOnly << QStringList{"b"};
    // The sub path 32x32 doesn't exist here; that doesn't hinder the match in 16x16, and the kept
    // entry is the base a, not a/16x16.
    QTest::newRow("image only in a subdirectory")
        << QStringList{"a/16x16/x.png:16"} << QStringList{"a"} << QStringList{"", "32x32", "16x16"}
        << QStringList{"a"};
    // Same layout as the row before. Only the sub paths differ, so the image in 16x16 goes unseen
    // and nothing is kept.
    QTest::newRow("subdirectory not searched")
        << QStringList{"a/16x16/x.png:16"} << QStringList{"a"} << baseOnly << QStringList{};
    QTest::newRow("missing directory skipped")
        << QStringList{"b/x.png:16"} << QStringList{"nowhere", "b"} << baseOnly << QStringList{"b"};
    // The second b is dropped and b stays ahead of a, so the list is neither sorted nor repeated.
    QTest::newRow("kept once in given order")
        << QStringList{"a/x.png:16", "b/ÿ.png:16"} << QStringList{"b", "a", "b"} << baseOnly
        << QStringList{"b", "a"};
}

void TestIconSet::keepsBaseDirectories()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, given);
    QFETCH(QStringList, subPaths);
    QFETCH(QStringList, kept);
    writeLayout(layout);

    // The layout has to be on disk before this point, because which directories are kept depends
    // on their content.
    const IconDict icons(absolute(given), subPaths);
    QCOMPARE(icons.pathObjList(), absolute(kept));
    // Sub paths come back unchanged, including those that match no directory.
    QCOMPARE(icons.subPaths(), subPaths);
    // The reserved name is present from construction, even in the row where no directory is kept.
    QVERIFY(icons.contains(IconDict::noIconName()));
}

void TestIconSet::loadIcon_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QStringList>("bases");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("sizes");

    const QStringList toolbar{"toolbar"};
    // loadIcon() searches "", 32x32 and 16x16, which hold 24, 32 and 16 here; widths() turns that
    // into 16, 24, 32.
    QTest::newRow("sizes of all subdirectories join")
        << QStringList{"toolbar/filesave.png:24", "toolbar/16x16/filesave.png:16",
                       "toolbar/32x32/filesave.png:32"}
        << toolbar << "filesave" << QList<int>{16, 24, 32};
    // The expected list lacks 16: the two formats aren't merged, the png replaces the bmp
    // altogether.
    QTest::newRow("png preferred to bmp")
        << QStringList{"toolbar/x.bmp:16", "toolbar/x.png:32"} << toolbar << "x" << QList<int>{32};
    // The bmp lies in the sub path listed first, but the png further down still wins, so the
    // extension is decided before the sub path.
    QTest::newRow("extension outranks subdirectory")
        << QStringList{"toolbar/x.bmp:16", "toolbar/32x32/x.png:32"} << toolbar << "x"
        << QList<int>{32};
    QTest::newRow("bmp when there is no png")
        << QStringList{"toolbar/x.bmp:16", "toolbar/16x16/y.png:16"} << toolbar << "x"
        << QList<int>{16};
    QTest::newRow("damaged png falls back") << QStringList{"toolbar/x.png:text", "toolbar/x.bmp:16"}
                                            << toolbar << "x" << QList<int>{16};
    // Base order outranks extension: the bmp in a is taken although b offers a png, and the 32
    // from b isn't added.
    QTest::newRow("first base directory wins") << QStringList{"a/x.bmp:16", "b/x.png:32"}
                                               << QStringList{"a", "b"} << "x" << QList<int>{16};
    // y.png keeps a in the list of bases, so the search really passes through a base without x
    // before it reaches b.
    QTest::newRow("later base directory fills a gap")
        << QStringList{"a/y.png:16", "b/32x32/x.png:32"} << QStringList{"a", "b"} << "x"
        << QList<int>{32};
    QTest::newRow("non-ASCII icon name")
        << QStringList{"toolbar/blüte.png:16"} << toolbar << "blüte" << QList<int>{16};
    // x.png keeps toolbar as a valid base, so it's the name lookup that fails here, not the
    // directory check.
    QTest::newRow("missing") << QStringList{"toolbar/x.png:16"} << toolbar << "filesave"
                             << QList<int>{};
    // An image file with the reserved name exists, yet the icon must stay null.
    QTest::newRow("NoIcon never loads")
        << QStringList{"toolbar/NoIcon.png:16"} << toolbar << "NoIcon" << QList<int>{};
}

void TestIconSet::loadIcon()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, bases);
    QFETCH(QString, name);
    QFETCH(QList<int>, sizes);
    writeLayout(layout);

    IconDict icons(absolute(bases), {"", "32x32", "16x16"});
    const QIcon icon = icons.loadIcon(name);
    QCOMPARE(widths(icon), sizes);
    QCOMPARE(icon.isNull(), sizes.isEmpty());
    // A name is stored only after a successful load. The reserved name is the exception: it's
    // contained although its icon is null.
    QCOMPARE(icons.contains(name), name == IconDict::noIconName() || !sizes.isEmpty());
    QCOMPARE(widths(icons.getIcon(name)), sizes);
}

void TestIconSet::getIconSubstitutes()
{
    writeLayout({"icons/default.png:16", "icons/tree/folder.png:16", "icons/tree/leaf.png:16"});
    IconDict icons(absolute({"icons"}), {"", "tree"});

    QVERIFY(icons.getIcon("nothing").isNull());
    QVERIFY(!icons.contains("nothing"));
    const QIcon defaultIcon = icons.getIcon(IconDict::defaultName());
    QVERIFY(!defaultIcon.isNull());
    // Copies of a QIcon share their cache key, so equal keys prove that the stored default icon
    // itself was returned, not a second one loaded from the same file.
    QCOMPARE(icons.getIcon("nothing", true).cacheKey(), defaultIcon.cacheKey());
    // The substitute isn't stored under the requested name, so a later lookup without substitution
    // still reports it as missing.
    QVERIFY(!icons.contains("nothing"));

    const QIcon folder = icons.getIcon("folder", true);
    // With substitution allowed, an icon that can be found still takes precedence over the
    // default.
    QVERIFY(folder.cacheKey() != defaultIcon.cacheKey());
    QVERIFY(icons.contains("folder"));
    // a stored icon is returned as it is, even when its file has gone
    QVERIFY(QFile::remove(root() + "/icons/tree/folder.png"));
    QCOMPARE(icons.getIcon("folder").cacheKey(), folder.cacheKey());

    QVERIFY(icons.getIcon(IconDict::noIconName()).isNull());
    // Substitution doesn't apply to the reserved name, although default.png is available in this
    // set.
    QVERIFY(icons.getIcon(IconDict::noIconName(), true).isNull());

    // folder.png is gone by now, so leaf.png is what keeps this directory in the list. It holds no
    // default icon, which leaves nothing to substitute below.
    IconDict withoutDefault(absolute({"icons/tree"}), {""});
    QCOMPARE(withoutDefault.pathObjList().size(), 1);
    QVERIFY(withoutDefault.getIcon("nothing", true).isNull());
}

void TestIconSet::noIconDirectories()
{
    IconDict icons(absolute({"toolbar", "nowhere"}), {"", "32x32", "16x16"});
    QVERIFY(icons.pathObjList().isEmpty());
    QVERIFY(icons.getIcon("filesave").isNull());
    QVERIFY(icons.getIcon("folder", true).isNull());
    icons.loadIcons({"filesave", "treelogo"});
    icons.loadAllIcons();
    // The flag records that a full load has run, not that it found anything.
    QVERIFY(icons.allLoaded());
    QCOMPARE(icons.icons().keys(), QStringList{IconDict::noIconName()});
}

void TestIconSet::loadAllIcons()
{
    writeLayout({"a/x.png:16", "a/tree/x.png:24", "a/tree/y.gif:text", "a/notes.txt:text",
                 "a/NoIcon.png:16", "a/tree/gone.png:16", "b/x.bmp:32", "b/tree/zweig.png:16"});
    IconDict icons(absolute({"a", "b"}), {"", "tree"});
    QVERIFY(!icons.allLoaded());
    // Finds one icon in each base and skips the unknown name without storing an entry for it.
    icons.loadIcons({"gone", "zweig", "missing"});
    QVERIFY(icons.contains("gone"));
    QVERIFY(icons.contains("zweig"));
    QVERIFY(!icons.contains("missing"));

    // gone is already stored at this point. Its absence from the keys below shows that
    // loadAllIcons() rebuilds the set from disk instead of adding to it, whereas getIcon() goes on
    // returning stored icons.
    QVERIFY(QFile::remove(root() + "/a/tree/gone.png"));
    icons.loadAllIcons();
    QVERIFY(icons.allLoaded());
    QCOMPARE(icons.icons().keys(), (QStringList{"NoIcon", "x", "zweig"}));
    // Sizes 16 and 24 come from a and 32 from the bmp in b: a full load joins bases and formats,
    // while loadIcon() stops at the first base that has the name.
    QCOMPARE(widths(icons.getIcon("x")), (QList<int>{16, 24, 32}));
    QVERIFY(icons.getIcon(IconDict::noIconName()).isNull());

    writeLayout({"c/neu.png:16"});
    icons.addIconPath(absolute({"c"}));
    // New directories may hold icons not yet read, so adding one withdraws the flag.
    QVERIFY(!icons.allLoaded());
}

void TestIconSet::addIconPathReplacesSubPaths()
{
    // y.png lies directly in a, which keeps that base while only the default sub path is searched.
    writeLayout({"a/y.png:16", "a/16x16/x.png:16", "b/z.png:16"});
    IconDict icons(absolute({"a"}));
    QCOMPARE(icons.subPaths(), QStringList{QString()});
    QVERIFY(icons.getIcon("x").isNull());

    // An empty path list changes the sub paths alone. The earlier failed lookup of x must not be
    // remembered, or the next check would still get a null icon.
    icons.addIconPath({}, QStringList{"", "16x16"});
    QCOMPARE(icons.subPaths(), (QStringList{"", "16x16"}));
    QCOMPARE(widths(icons.getIcon("x")), QList<int>{16});

    // a is already known and keeps its place, b is appended, giving a, b. Leaving out the second
    // argument keeps the current sub paths.
    icons.addIconPath(absolute({"b", "a"}));
    QCOMPARE(icons.pathObjList(), absolute({"a", "b"}));
    QCOMPARE(icons.subPaths(), (QStringList{"", "16x16"}));
    QVERIFY(!icons.getIcon("z").isNull());
}

void TestIconSet::shippedIcons_data()
{
    QTest::addColumn<QString>("name");
    static const char *const commandKeys[] = {"FileNew",
                                              "FileOpen",
                                              "FileOpenSample",
                                              "FileImport",
                                              "FileSave",
                                              "FileSaveAs",
                                              "FileExport",
                                              "FileProperties",
                                              "FilePrintSetup",
                                              "FilePrintPreview",
                                              "FilePrint",
                                              "FilePrintPdf",
                                              "FileQuit",
                                              "EditUndo",
                                              "EditRedo",
                                              "EditCut",
                                              "EditCopy",
                                              "EditPaste",
                                              "EditPastePlain",
                                              "EditPasteChild",
                                              "EditPasteBefore",
                                              "EditPasteAfter",
                                              "EditPasteCloneChild",
                                              "EditPasteCloneBefore",
                                              "EditPasteCloneAfter",
                                              "NodeRename",
                                              "NodeAddChild",
                                              "NodeInsertBefore",
                                              "NodeInsertAfter",
                                              "NodeDelete",
                                              "NodeIndent",
                                              "NodeUnindent",
                                              "NodeMoveUp",
                                              "NodeMoveDown",
                                              "NodeMoveFirst",
                                              "NodeMoveLast",
                                              "DataNodeType",
                                              "DataConfigType",
                                              "DataCopyType",
                                              "DataVisualConfig",
                                              "DataSortNodes",
                                              "DataNumbering",
                                              "DataRegenRefs",
                                              "DataCloneMatches",
                                              "DataDetachClones",
                                              "DataFlatCategory",
                                              "DataAddCategory",
                                              "DataSwapCategory",
                                              "ToolsFindText",
                                              "ToolsFindCondition",
                                              "ToolsFindReplace",
                                              "ToolsFilterText",
                                              "ToolsFilterCondition",
                                              "ToolsSpellCheck",
                                              "ToolsGenOptions",
                                              "ToolsShortcuts",
                                              "ToolsToolbars",
                                              "ToolsFonts",
                                              "ToolsColors",
                                              "FormatBoldFont",
                                              "FormatItalicFont",
                                              "FormatUnderlineFont",
                                              "FormatFontSize",
                                              "FormatFontColor",
                                              "FormatExtLink",
                                              "FormatIntLink",
                                              "FormatInsertDate",
                                              "FormatSelectAll",
                                              "FormatClearFormat",
                                              "ViewExpandBranch",
                                              "ViewCollapseBranch",
                                              "ViewPrevSelect",
                                              "ViewNextSelect",
                                              "ViewDataOutput",
                                              "ViewDataEditor",
                                              "ViewTitleList",
                                              "ViewBreadcrumb",
                                              "ViewShowChildPane",
                                              "ViewShowDescend",
                                              "WinNewWindow",
                                              "WinCloseWindow",
                                              "HelpBasic",
                                              "HelpFull",
                                              "HelpAbout",
                                              "IncremSearchStart",
                                              "IncremSearchNext",
                                              "IncremSearchPrev"};
    // Guards against a key being lost or added unnoticed; change the number together with the
    // list. The cast gives both sides of QCOMPARE the same type.
    QCOMPARE(int(std::size(commandKeys)), 87);
    static const char *const otherNames[] = {"treelogo",
                                             "helpback",
                                             "helpforward",
                                             "helphome",
                                             "helpprevious",
                                             "helpnext",
                                             "printpreviewzoomwidth",
                                             "printpreviewzoomall",
                                             "printpreviewzoomin",
                                             "printpreviewzoomout",
                                             "printpreviewprevious",
                                             "printpreviewnext",
                                             "printpreviewsingle",
                                             "printpreviewdouble"};
    // The row keeps the original spelling as its tag, while the icon is looked up in lower case:
    // FileNew becomes filenew.
    for (const char *key : commandKeys)
        QTest::newRow(key) << QString::fromLatin1(key).toLower();
    for (const char *name : otherNames)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestIconSet::shippedIcons()
{
    QFETCH(QString, name);
    const QString iconDir = QStringLiteral(QUARRIX_SOURCE_DIR "/data/icons");
    IconDict toolIcons({iconDir + "/toolbar"}, {"", "32x32", "16x16"});
    const QList<int> sizes = widths(toolIcons.getIcon(name));
    // Both sizes are required and further ones are allowed. The message names the icon that falls
    // short.
    QVERIFY2(sizes.contains(16) && sizes.contains(32), qPrintable(name));

    IconDict treeIcons({iconDir}, {"", "tree"});
    // Shows that the tree set was really found; without this, the null check below would also pass
    // for an empty set.
    QVERIFY(!treeIcons.getIcon(IconDict::defaultName()).isNull());
    // toolbar images stay out of the tree set
    QVERIFY(treeIcons.getIcon(name).isNull());
}

void TestIconSet::buildTreeCarriesIcons()
{
    // the program looks for its icons in the parent of its own directory
    const QDir binDir = QFileInfo(QStringLiteral(QUARRIX_BIN)).absoluteDir();
    IconDict toolIcons({binDir.filePath("../icons/toolbar")}, {"", "32x32", "16x16"});
    // A base directory without images would be dropped, so a count of 1 means the icons are in
    // place. They have to be in the build tree before this test runs.
    QCOMPARE(toolIcons.pathObjList().size(), 1);
    QVERIFY(!toolIcons.getIcon("treelogo").isNull());
    IconDict treeIcons({binDir.filePath("../icons")}, {"", "tree"});
    treeIcons.loadAllIcons();
    // A lower bound, so adding tree icons doesn't break the test. The reserved entry counts
    // towards it.
    QVERIFY(treeIcons.icons().size() > 20);
    // value() returns a null icon for an absent key, so this covers both a missing entry and an
    // empty one.
    QVERIFY(!treeIcons.icons().value("folder").isNull());
}

// Supplies main() with the Qt application object that pixmaps need. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestIconSet)
#include "tst_iconset.moc"

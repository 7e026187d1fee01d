/*
 * Checks the LinkAddress functions that take link addresses apart, change their scheme, shorten
 * them to a name and convert them between relative and absolute form, as well as the search for
 * programs along PATH. The address tests are tables of fixed strings, each _data slot feeding the
 * slot named like it. The program search works on real files in temporary directories and changes
 * PATH for the whole process while it runs, so it has to put the old value back.
 */
#include <QtTest>

#include "io/linkaddress.h"

using namespace LinkAddress;

class TestLinkAddress : public QObject
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("rest");

        QTest::newRow("file with drive") << "file:///c:/doc/a.txt"
                                         << "file"
                                         << "c:"
                                         << "/doc/a.txt";
        QTest::newRow("web") << "https://example.org/a/b.html"
                             << "https"
                             << ""
                             << "example.org/a/b.html";
        // The scheme is returned as written, so a caller that compares it has to allow for upper
        // case itself.
        QTest::newRow("scheme case kept") << "HTTP://X.org"
                                          << "HTTP"
                                          << ""
                                          << "X.org";
        QTest::newRow("drive without scheme") << "D:/x/y"
                                              << ""
                                              << "D:"
                                              << "/x/y";
        QTest::newRow("absolute path") << "/home/u/a.txt"
                                       << ""
                                       << ""
                                       << "/home/u/a.txt";
        QTest::newRow("relative path") << "../pics/a.png"
                                       << ""
                                       << ""
                                       << "../pics/a.png";
        // A scheme is recognized by its colon alone; the two slashes are optional.
        QTest::newRow("mailto") << "mailto:someone@example.org"
                                << "mailto"
                                << ""
                                << "someone@example.org";
        // A single letter before the colon is taken as a drive even when two slashes follow, and
        // those slashes then stay in the rest.
        QTest::newRow("one letter reads as a drive") << "x://y"
                                                     << ""
                                                     << "x:"
                                                     << "//y";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        // The rest runs to the end of the text, across line breaks; matching that stopped at the
        // newline would lose the "b".
        QTest::newRow("line break kept") << "http://a\nb"
                                         << "http"
                                         << ""
                                         << "a\nb";
    }

    void split()
    {
        QFETCH(QString, address);
        QFETCH(QString, scheme);
        QFETCH(QString, drive);
        QFETCH(QString, rest);

        const UrlParts parts = splitUrl(address);
        QCOMPARE(parts.scheme, scheme);
        QCOMPARE(parts.drive, drive);
        QCOMPARE(parts.address, rest);
        QCOMPARE(extractScheme(address), scheme);
        // extractAddress drops only the scheme and keeps the drive, so the first row gives
        // "c:/doc/a.txt".
        QCOMPARE(extractAddress(address), drive + rest);
    }

    void replace_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("result");

        QTest::newRow("relative file") << "file"
                                       << "notes/a.txt"
                                       << "notes/a.txt";
        QTest::newRow("absolute file") << "file"
                                       << "/home/u/a.txt"
                                       << "file:///home/u/a.txt";
        QTest::newRow("drive") << "file"
                               << "c:/dir/f.txt"
                               << "file:///c:/dir/f.txt";
        QTest::newRow("mailto") << "mailto"
                                << "someone"
                                << "mailto:someone";
        QTest::newRow("scheme replaced") << "https"
                                         << "http://example.org/x"
                                         << "https://example.org/x";
        QTest::newRow("old scheme dropped for file") << "file"
                                                     << "http://example.org/x"
                                                     << "example.org/x";
    }

    void replace()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, address);
        QFETCH(QString, result);

        QCOMPARE(replaceScheme(scheme, address), result);
    }

    // The name is the last path segment, ignoring a slash at the end, and is cut at an at sign. An
    // address with a host alone yields the host.
    void shortNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");

        QTest::newRow("file") << "file:///home/u/docs/guide.html"
                              << "guide.html";
        QTest::newRow("directory") << "http://example.org/docs/"
                                   << "docs";
        QTest::newRow("host") << "http://example.org"
                              << "example.org";
        QTest::newRow("mailto") << "mailto:someone@example.org"
                                << "someone";
        // The cut at the at sign is not tied to mailto: the last segment "user@host" gives "user"
        // under ftp as well.
        QTest::newRow("at sign") << "ftp://user@host"
                                 << "user";
        QTest::newRow("relative") << "pics/a.png"
                                  << "a.png";
        QTest::newRow("empty") << ""
                               << "";
        // Once the slash is gone nothing is left, and the result is an empty name rather than the
        // slash.
        QTest::newRow("only a slash") << "/"
                                      << "";
    }

    void shortNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);

        QCOMPARE(shortName(address), name);
    }

    // An address is relative if it has no scheme, no drive and no leading slash. The empty address
    // meets all three conditions and so counts as relative.
    void relative_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("relative");

        QTest::newRow("mailto") << "mailto:x" << false;
        QTest::newRow("up and down") << "../pics/a.png" << true;
        QTest::newRow("scheme") << "http://x.org" << false;
        QTest::newRow("drive") << "c:/x" << false;
        QTest::newRow("root") << "/x" << false;
        QTest::newRow("empty") << "" << true;
    }

    void relative()
    {
        QFETCH(QString, address);
        QFETCH(bool, relative);

        QCOMPARE(isRelative(address), relative);
    }

    void absolute_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("refDir");
        QTest::addColumn<bool>("addScheme");
        QTest::addColumn<QString>("result");

        QTest::newRow("up one") << "../a.txt"
                                << "/home/u/docs" << true << "file:///home/u/a.txt";
        QTest::newRow("up one, no scheme") << "../a.txt"
                                           << "/home/u/docs" << false << "/home/u/a.txt";
        // Joined, this is "/home/u/./x//y/../z.txt". The single dot goes, the double slash becomes
        // one, and ".." cancels "y", which leaves "/home/u/x/z.txt".
        QTest::newRow("dots collapsed") << "./x//y/../z.txt"
                                        << "/home/u" << true << "file:///home/u/x/z.txt";
        // An address that is already absolute ignores refDir altogether.
        QTest::newRow("absolute replaces directory") << "file:///srv/a.txt"
                                                     << "/home/u" << true << "file:///srv/a.txt";
        // Umlauts pass through as they are, in the address and in the directory, without percent
        // encoding.
        QTest::newRow("non-ASCII") << "bilder/äöü.png"
                                   << "/home/jörg" << false << "/home/jörg/bilder/äöü.png";
    }

    void absolute()
    {
        QFETCH(QString, address);
        QFETCH(QString, refDir);
        QFETCH(bool, addScheme);
        QFETCH(QString, result);

        QCOMPARE(toAbsolute(address, refDir, addScheme), result);
    }

    void toRelativePath_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("refDir");
        QTest::addColumn<QString>("result");

        // Both paths share "/home/u", so one step up from "docs" and then down into "pics" reaches
        // the file. The scheme is dropped, since a relative result carries none.
        QTest::newRow("file address") << "file:///home/u/pics/a.png"
                                      << "/home/u/docs"
                                      << "../pics/a.png";
        QTest::newRow("plain path below") << "/home/u/docs/a/b.txt"
                                          << "/home/u/docs"
                                          << "a/b.txt";
        // Addresses that cannot be expressed against refDir, or need no change, come back
        // untouched: this one is relative already, and the web address in the next row is no local
        // file.
        QTest::newRow("already relative") << "a/b.txt"
                                          << "/home/u"
                                          << "a/b.txt";
        QTest::newRow("web address") << "http://example.org/a"
                                     << "/home/u"
                                     << "http://example.org/a";
    }

    void toRelativePath()
    {
        QFETCH(QString, address);
        QFETCH(QString, refDir);
        QFETCH(QString, result);

        QCOMPARE(toRelative(address, refDir), result);
    }

    // The two conversions must undo each other, with a space and an umlaut in the paths, or a link
    // would change each time it is converted and converted back.
    void roundTrip()
    {
        const QString refDir = "/home/u/dökumente";
        const QString relative = "../bilder/a b.png";
        // With the third argument left out, the scheme is added, as the expected text below shows.
        const QString absolute = toAbsolute(relative, refDir);
        QCOMPARE(absolute, QString("file:///home/u/bilder/a b.png"));
        QCOMPARE(toRelative(absolute, refDir), relative);
    }

    // Four names cover the search: "tool" is executable in both directories, "plain" only in the
    // second, "dir" is a directory, and the last one does not exist.
    void whichFindsExecutables()
    {
        // The umlaut in the directory name makes the search decode a PATH entry that is not plain
        // ASCII. QTemporaryDir replaces the six X characters to make the name unique.
        QTemporaryDir first(QDir::tempPath() + "/prögramme-XXXXXX");
        QTemporaryDir second;
        QVERIFY(first.isValid() && second.isValid());
        // The lambda has to return void, because a failing QVERIFY leaves it with a bare return.
        const auto makeFile = [](const QString &path, bool executable) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n");
            file.close();
            // The permissions are set explicitly, so the result does not depend on the defaults
            // for new files.
            QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            if (executable)
                permissions |= QFileDevice::ExeOwner;
            QVERIFY(file.setPermissions(permissions));
        };
        makeFile(first.filePath("plain"), false);
        makeFile(second.filePath("plain"), true);
        makeFile(first.filePath("tool"), true);
        makeFile(second.filePath("tool"), true);
        // Directories normally carry execute permission too, so a search that tested only that bit
        // would wrongly return this one.
        QVERIFY(QDir(first.path()).mkdir("dir"));

        const QByteArray oldPath = qgetenv("PATH");
        // PATH holds bytes in the file system's encoding, hence encodeName. The separator differs
        // between platforms, and the order of the two directories decides which "tool" is found.
        qputenv("PATH", QFile::encodeName(first.path() + QDir::listSeparator() + second.path()));
        const QString tool = which("tool");
        const QString plain = which("plain");
        const QString dir = which("dir");
        const QString missing = which("no-such-program-here");
        // PATH goes back before the comparisons, since a failing QCOMPARE returns at once and
        // would leave the changed value to whatever runs later in this process.
        qputenv("PATH", oldPath);

        // the first directory wins; a file without execute permission and a
        // directory do not count
        QCOMPARE(tool, QDir(first.path()).filePath("tool"));
        // The file of the same name in the first directory lacks execute permission; it must be
        // passed over without ending the search.
        QCOMPARE(plain, QDir(second.path()).filePath("plain"));
        // A failed search gives an empty string, which callers can test for.
        QCOMPARE(dir, QString());
        QCOMPARE(missing, QString());
    }
};

QTEST_GUILESS_MAIN(TestLinkAddress)
#include "tst_linkaddress.moc"

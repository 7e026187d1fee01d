/*
 * Checks the text form of a string list: quoted items in square brackets, separated by commas,
 * with backslash escapes. Slots ending in _data supply rows, and Qt Test runs the slot of the same
 * name once for each row. Quoting is tested in both directions, while further rows show that the
 * parser accepts more spellings than the encoder writes and returns an empty optional for
 * malformed text.
 */
#include <QtTest>

#include "app/instancemessage.h"

class TestInstanceMessage : public QObject
{
    Q_OBJECT

private slots:
    // Single quotes are the default. Double quotes are used only if the text has a single quote
    // and no double quote, as in "it's"; with both kinds present, single quotes stay and the inner
    // one is escaped.
    void quoting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/home/user/notes.qrrx"
                               << "'/home/user/notes.qrrx'";
        QTest::newRow("both quotes") << "/tmp/it's \"x\".qrrx"
                                     << "'/tmp/it\\'s \"x\".qrrx'";
        QTest::newRow("single quote only") << "it's"
                                           << "\"it's\"";
        QTest::newRow("double quote only") << "a\"b"
                                           << "'a\"b'";
        QTest::newRow("backslash") << "C:\\dir\\f"
                                   << "'C:\\\\dir\\\\f'";
        QTest::newRow("controls") << "a\nb\rc\td"
                                  << "'a\\nb\\rc\\td'";
        QTest::newRow("other control") << QString(QChar(0x01)) + QChar(0x7f) << "'\\x01\\x7f'";
        // The escape grows with the code point: two hex digits for 0xa0, four for 0x2028, and
        // eight for 0xF0000 in the last row.
        QTest::newRow("nbsp and line separator")
            << QString(QChar(0xa0)) + QChar(0x2028) << "'\\xa0\\u2028'";
        // Printable letters outside ASCII are not escaped; the byte escapes here merely spell them
        // in UTF-8.
        QTest::newRow("non-ascii letters")
            << QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9/\xe4\xb8\xad.qrrx")
            << QString::fromUtf8("'/tmp/\xc3\xa9t\xc3\xa9/\xe4\xb8\xad.qrrx'");
        QTest::newRow("private use beyond bmp")
            << QString::fromUcs4(U"\U000F0000") << "'\\U000f0000'";
    }

    void quoting()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(InstanceMessage::quote(text), quoted);
        // Brackets turn the quoted text into a list of one item. An empty optional compares
        // unequal to the list, so a refused parse fails here too.
        QCOMPARE(InstanceMessage::parse(QLatin1Char('[') + quoted + QLatin1Char(']')),
                 QStringList{text});
    }

    void encodesTheList()
    {
        QCOMPARE(InstanceMessage::encode({}), QByteArray("[]"));
        QCOMPARE(InstanceMessage::encode({"/home/user/notes.qrrx", "/tmp/it's \"x\".qrrx"}),
                 QByteArray("['/home/user/notes.qrrx', '/tmp/it\\'s \"x\".qrrx']"));
    }

    void tolerantParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty") << "[]" << QStringList();
        QTest::newRow("blanks and breaks") << " [\n 'a' ,\n\t\"b\"\n ] " << QStringList{"a", "b"};
        QTest::newRow("trailing comma") << "['a',]" << QStringList{"a"};
        QTest::newRow("bell and friends")
            << "['\\a\\b\\f\\v']" << QStringList{QString::fromLatin1("\a\b\f\v")};
        // Octal 101 is 65, the letter A, and \0 is a real null character, so the item has two
        // characters.
        QTest::newRow("octal") << "['\\101\\0']"
                               << QStringList{QString::fromLatin1("A") + QChar(0)};
        QTest::newRow("escaped quotes") << "[\"\\'\\\"\"]" << QStringList{"'\""};
        // The second code point lies beyond 0xFFFF and takes two QChars, which fromUcs4 produces
        // for the expected value.
        QTest::newRow("unicode escapes")
            << "['\\u00e9\\U0001F600']" << QStringList{QString::fromUcs4(U"\u00e9\U0001F600")};
    }

    void tolerantParsing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        const auto parsed = InstanceMessage::parse(text);
        // Must come before the dereference below, which is undefined for an empty optional.
        QVERIFY(parsed.has_value());
        QCOMPARE(*parsed, items);
    }

    void rejectsOtherText_data()
    {
        QTest::addColumn<QString>("text");
        // Each text doubles as its row name. Among the less obvious cases, \x4 lacks its second
        // hex digit, \U00110000 is one past the highest code point 0x10FFFF, and in the last text
        // the bracket belongs to the unclosed string.
        for (const char *text :
             {"", "hello", "[", "['a'", "['a' 'b']", "[,'a']", "['a',,'b']", "[a]", "['a\\x4']",
              "['\\U00110000']", "['a'] x", "{'a'}", "['unterminated]"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }

    void rejectsOtherText()
    {
        QFETCH(QString, text);
        QVERIFY(!InstanceMessage::parse(text).has_value());
    }
};

// Only strings are handled, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestInstanceMessage)
#include "tst_instancemessage.moc"

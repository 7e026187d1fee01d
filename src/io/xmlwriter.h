#pragma once

#include <QCoreApplication>
#include <QSaveFile>
#include <QString>
#include <QStringList>

// Writes XML text the way our exports lay it out: attributes in the order
// given, `<name />` for an element without content, text and attribute
// values escaped, and a line feed (the element's tail) where the caller asks
// for one. Element and attribute names that are not XML names, and
// characters XML cannot hold, are not written: the writer records the first
// problem, and the export reports it instead of writing a broken file.
class XmlWriter
{
    Q_DECLARE_TR_FUNCTIONS(XmlWriter)

public:
    // <?xml version='1.0' encoding='utf-8'?> or <?xml version="1.0" encoding="UTF-8"?>
    enum class Declaration { SingleQuoted, DoubleQuoted };

    XmlWriter() = default;

    // The declaration on its own line; a line feed asked for right after it
    // adds no empty line.
    void declaration(Declaration form = Declaration::SingleQuoted);
    // text written as given, such as a document type line
    void raw(const QString &text);
    void startElement(const QString &name);
    // only between startElement and the element's first content
    void attribute(const QString &name, const QString &value);
    void text(const QString &text);
    // closes the innermost open element
    void endElement();
    // a line feed after what was written last
    void lineFeed();
    // an element with only attributes and text, closed at once
    void textElement(const QString &name, const QString &text);

    const QString &result() const { return m_out; }
    // The text so far, moved out; the writer starts empty again, but a
    // problem found stays recorded.
    QString takeResult();
    // The text so far, moved out while the open elements stay open, so that
    // a long document goes to its file in pieces.
    QString takeText();
    bool ok() const { return m_error.isEmpty(); }
    // why the text is not XML, with the name or character at fault
    const QString &error() const { return m_error; }

    static bool isValidName(const QString &name);
    // every character one that XML 1.0 can hold
    static bool isValidText(const QString &text);
    static QString escapeText(const QString &text);
    static QString escapeAttribute(const QString &value);

private:
    void closeStartTag();
    void fail(const QString &reason);

    QString m_out;
    QStringList m_open;
    bool m_startTagOpen = false;
    bool m_hasContent = false;
    // nothing written since the declaration's line end
    bool m_afterDeclaration = false;
    QString m_error;
};

// A file written in pieces as UTF-8 with the platform's line ends, through a
// temporary file that replaces the target only when commit() succeeds.
class XmlFile
{
public:
    explicit XmlFile(const QString &path);
    bool open(QString *error);
    // writes the writer's text once enough has gathered (or always, when forced)
    void drain(XmlWriter &writer, bool force = false);
    bool commit(QString *error);

private:
    QSaveFile m_file;
    bool m_failed = false;
};

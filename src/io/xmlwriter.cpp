/*
 * Builds XML text in memory and sends it to a file in pieces. Writing calls append to one string
 * and keep the names of open elements on a stack. A start tag stays without its ">" until content
 * or the end arrives, so attributes can still follow and an empty element can take the short form.
 * The first problem is kept and turns later writing calls into no-ops, so a caller can test ok()
 * once at the end. For the file, open() comes first, drain() takes text between writes, and a
 * forced drain() precedes commit().
 */
#include "io/xmlwriter.h"

#include <optional>
#include <utility>

namespace {

// The code point at pos, moving pos past it; a lone surrogate comes back as
// itself, which no XML production allows.
uint codePointAt(const QString &text, int &pos)
{
    // The caller makes sure that pos is below the text's size, as the first unit is read without a
    // test.
    const ushort unit = text.at(pos).unicode();
    ++pos;
    if (QChar::isHighSurrogate(unit) && pos < text.size()
        && QChar::isLowSurrogate(text.at(pos).unicode()))
        return QChar::surrogateToUcs4(unit, text.at(pos++).unicode());
    return unit;
}

// The ranges of XML 1.0. The gaps matter: 0xd7 and 0xf7 are the multiplication and division signs,
// and a lone surrogate falls between 0xd7ff and 0xf900, so it fails here.
bool isNameStartChar(uint c)
{
    return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z')
           || (c >= 0xc0 && c <= 0xd6) || (c >= 0xd8 && c <= 0xf6) || (c >= 0xf8 && c <= 0x2ff)
           || (c >= 0x370 && c <= 0x37d) || (c >= 0x37f && c <= 0x1fff)
           || (c >= 0x200c && c <= 0x200d) || (c >= 0x2070 && c <= 0x218f)
           || (c >= 0x2c00 && c <= 0x2fef) || (c >= 0x3001 && c <= 0xd7ff)
           || (c >= 0xf900 && c <= 0xfdcf) || (c >= 0xfdf0 && c <= 0xfffd)
           || (c >= 0x10000 && c <= 0xeffff);
}

// Digits, "-" and "." count only after the first character: "a1" is a name, "1a" is not.
bool isNameChar(uint c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xb7
           || (c >= 0x300 && c <= 0x36f) || (c >= 0x203f && c <= 0x2040);
}

bool isXmlChar(uint c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff)
           || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

// The first character that XML cannot hold, if any.
std::optional<uint> badCharacter(const QString &text)
{
    const int size = text.size();
    const QChar *data = text.constData();
    // most text is plain: only control characters, surrogates and the two
    // non-characters at the top of the plane need a closer look
    bool plain = true;
    for (int i = 0; i < size && plain; ++i) {
        const ushort unit = data[i].unicode();
        plain = (unit >= 0x20 && unit < 0xd800) || unit == 0x9 || unit == 0xa || unit == 0xd
                || (unit >= 0xe000 && unit < 0xfffe);
    }
    if (plain)
        return std::nullopt;
    // Decodes pairs before judging them. D83D DE00 stops the quick scan above, but here it is
    // U+1F600, which is allowed; D83D alone is returned as bad.
    for (int pos = 0; pos < size;) {
        const uint c = codePointAt(text, pos);
        if (!isXmlChar(c))
            return c;
    }
    return std::nullopt;
}

// Pads to four digits at least: 0x1 gives "0001", 0x1f600 gives "1F600".
QString codePointName(uint c)
{
    return QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

void XmlWriter::declaration(Declaration form)
{
    if (!ok())
        return;
    m_out += form == Declaration::SingleQuoted
                 ? QLatin1String("<?xml version='1.0' encoding='utf-8'?>\n")
                 : QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    m_afterDeclaration = true;
}

void XmlWriter::raw(const QString &text)
{
    if (!ok())
        return;
    // The text counts as content even when empty, so the open element loses its short form. It is
    // neither checked nor escaped; the caller passes finished markup.
    closeStartTag();
    m_out += text;
    m_afterDeclaration = false;
}

void XmlWriter::startElement(const QString &name)
{
    if (!ok())
        return;
    // Tested before the parent's start tag is closed, so a bad name leaves the output as it was.
    if (!isValidName(name)) {
        fail(tr("The element name \"%1\" is not a valid XML name").arg(name));
        return;
    }
    // This must run before the new name goes on the stack: it ends the parent's start tag and
    // marks the parent as having content. The flag is then reset for the new element.
    closeStartTag();
    m_afterDeclaration = false;
    m_out += QLatin1Char('<');
    m_out += name;
    m_open.append(name);
    m_startTagOpen = true;
    m_hasContent = false;
}

void XmlWriter::attribute(const QString &name, const QString &value)
{
    if (!ok())
        return;
    // A debug build stops here; a release build drops the attribute without recording an error.
    Q_ASSERT(m_startTagOpen);
    if (!m_startTagOpen)
        return;
    if (!isValidName(name)) {
        fail(tr("The attribute name \"%1\" (in element \"%2\") is not a valid XML name")
                 .arg(name, m_open.last()));
        return;
    }
    if (const std::optional<uint> bad = badCharacter(value)) {
        fail(tr("The attribute \"%1\" of element \"%2\" holds the character U+%3, "
                "which XML cannot hold")
                 .arg(name, m_open.last(), codePointName(*bad)));
        return;
    }
    m_out += QLatin1Char(' ');
    m_out += name;
    m_out += QLatin1String("=\"");
    m_out += escapeAttribute(value);
    m_out += QLatin1Char('"');
}

void XmlWriter::text(const QString &text)
{
    // empty text is no content: the element stays in its short form
    if (!ok() || text.isEmpty())
        return;
    if (const std::optional<uint> bad = badCharacter(text)) {
        const QString where = m_open.isEmpty() ? QString() : m_open.last();
        fail(tr("The text of element \"%1\" holds the character U+%2, which XML cannot hold")
                 .arg(where, codePointName(*bad)));
        return;
    }
    closeStartTag();
    m_afterDeclaration = false;
    m_out += escapeText(text);
}

void XmlWriter::endElement()
{
    if (!ok())
        return;
    Q_ASSERT(!m_open.isEmpty());
    if (m_open.isEmpty())
        return;
    const QString name = m_open.takeLast();
    // No content means the start tag still lacks its ">", so " />" completes it.
    if (!m_hasContent) {
        m_out += QLatin1String(" />");
    } else {
        m_out += QLatin1String("</");
        m_out += name;
        m_out += QLatin1Char('>');
    }
    m_startTagOpen = false;
    // the element just closed is content of its parent
    m_hasContent = true;
}

void XmlWriter::lineFeed()
{
    if (!ok())
        return;
    // Swallows one line feed after the declaration, which already ended its line; a second one is
    // written.
    if (m_afterDeclaration) {
        m_afterDeclaration = false;
        return;
    }
    // A line feed is content too: asked for right after startElement, it leads to a separate end
    // tag instead of the short form.
    closeStartTag();
    m_out += QLatin1Char('\n');
}

void XmlWriter::textElement(const QString &name, const QString &text)
{
    // If the name is refused, the two calls after it do nothing, so endElement cannot pop the
    // parent by mistake.
    startElement(name);
    this->text(text);
    endElement();
}

QString XmlWriter::takeText()
{
    // The stack and flags stay as they are, so a piece may even end inside a start tag whose ">"
    // comes with the next piece.
    QString result = std::move(m_out);
    m_out = QString();
    return result;
}

QString XmlWriter::takeResult()
{
    QString result = std::move(m_out);
    m_out = QString();
    m_open.clear();
    m_startTagOpen = false;
    m_hasContent = false;
    m_afterDeclaration = false;
    // the error stays: text taken before a failure is still not to be written
    return result;
}

bool XmlWriter::isValidName(const QString &name)
{
    if (name.isEmpty())
        return false;
    int pos = 0;
    if (!isNameStartChar(codePointAt(name, pos)))
        return false;
    while (pos < name.size()) {
        if (!isNameChar(codePointAt(name, pos)))
            return false;
    }
    return true;
}

bool XmlWriter::isValidText(const QString &text)
{
    return !badCharacter(text);
}

QString XmlWriter::escapeText(const QString &text)
{
    // Text without special characters is returned as a shared copy, with no new buffer.
    if (!text.contains(QLatin1Char('&')) && !text.contains(QLatin1Char('<'))
        && !text.contains(QLatin1Char('>')))
        return text;
    QString result;
    result.reserve(text.size() + 16);
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        default:
            result += ch;
        }
    }
    return result;
}

// The double quote is escaped because attribute() encloses values in double quotes; an apostrophe
// can stay as it is.
QString XmlWriter::escapeAttribute(const QString &value)
{
    QString result;
    result.reserve(value.size() + 16);
    for (const QChar ch : value) {
        switch (ch.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        // a parser would turn these into spaces in an attribute value
        case '\n':
            result += QLatin1String("&#10;");
            break;
        case '\r':
            result += QLatin1String("&#13;");
            break;
        case '\t':
            result += QLatin1String("&#09;");
            break;
        default:
            result += ch;
        }
    }
    return result;
}

void XmlWriter::closeStartTag()
{
    if (m_startTagOpen) {
        m_out += QLatin1Char('>');
        m_startTagOpen = false;
    }
    // Outside any element there is nothing to mark, as after a document type line.
    if (!m_open.isEmpty())
        m_hasContent = true;
}

void XmlWriter::fail(const QString &reason)
{
    // Later reasons are dropped. The reason must not be empty, since ok() judges by the text
    // alone.
    if (m_error.isEmpty())
        m_error = reason;
}

XmlFile::XmlFile(const QString &path)
    : m_file(path)
{}

bool XmlFile::open(QString *error)
{
    if (m_file.open(QIODevice::WriteOnly))
        return true;
    if (error)
        *error = m_file.errorString();
    return false;
}

void XmlFile::drain(XmlWriter &writer, bool force)
{
    // The limit counts UTF-16 units, not bytes. After a failed write nothing more is taken from
    // the writer.
    if (m_failed || (!force && writer.result().size() < (1 << 20)))
        return;
    QString text = writer.takeText();
#ifdef Q_OS_WIN
    // The file is opened without text mode, so line ends are converted here, before encoding.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
#endif
    const QByteArray bytes = text.toUtf8();
    m_failed = m_file.write(bytes) != bytes.size();
}

bool XmlFile::commit(QString *error)
{
    // A failed write skips the commit, which leaves the target untouched. The writer's own error
    // is not looked at here, so the caller checks ok() first.
    if (!m_failed && m_file.commit())
        return true;
    if (error)
        *error = m_file.errorString();
    return false; // an uncommitted save file removes its temporary file
}

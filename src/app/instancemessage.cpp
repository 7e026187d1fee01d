/*
 * Turns a list of paths into one line of bracketed, quoted text and reads such text back. encode()
 * quotes each path with quote(), which escapes whatever is not printable, so an item holds no raw
 * line break or control character. parse() is a single forward scan over the text with one
 * position shared by all its steps. It accepts more forms than encode() writes, but gives no
 * partial result: the first error makes the whole text invalid.
 */
#include "app/instancemessage.h"

#include <QChar>

namespace {

bool isPrintable(char32_t ch)
{
    // The plain space has to be let through first, because its category is among those refused
    // below. Other spaces, such as U+00A0, are escaped.
    if (ch == U' ')
        return true;
    switch (QChar::category(ch)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Separator_Space:
        return false;
    default:
        return true;
    }
}

QString hexDigits(char32_t value, int width)
{
    // Pads to the width the escape needs: 7 with width 2 gives "07".
    return QString::number(uint(value), 16).rightJustified(width, QLatin1Char('0'));
}

int hexValue(QChar ch)
{
    const ushort u = ch.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString InstanceMessage::quote(const QString &text)
{
    const bool hasSingle = text.contains(QLatin1Char('\''));
    const bool hasDouble = text.contains(QLatin1Char('"'));
    // Double quotes are used only when they save escaping: it's becomes "it's", while a text with
    // both kinds gets single quotes and \' inside.
    const QChar quoteChar = (hasSingle && !hasDouble) ? QLatin1Char('"') : QLatin1Char('\'');
    QString result = quoteChar;
    // Working on code points instead of UTF-16 units keeps a surrogate pair together, so it is
    // tested and escaped as one character.
    const QVector<uint> codes = text.toUcs4();
    for (uint code : codes) {
        const char32_t ch = code;
        if (ch == U'\\') {
            result += QLatin1String("\\\\");
        } else if (ch == quoteChar.unicode()) {
            result += QLatin1Char('\\');
            result += quoteChar;
        } else if (ch == U'\n') {
            result += QLatin1String("\\n");
        } else if (ch == U'\r') {
            result += QLatin1String("\\r");
        } else if (ch == U'\t') {
            result += QLatin1String("\\t");
        } else if (!isPrintable(ch)) {
            if (ch < 0x100)
                result += QLatin1String("\\x") + hexDigits(ch, 2);
            else if (ch < 0x10000)
                result += QLatin1String("\\u") + hexDigits(ch, 4);
            else
                result += QLatin1String("\\U") + hexDigits(ch, 8);
        } else {
            result += QString::fromUcs4(&ch, 1);
        }
    }
    result += quoteChar;
    return result;
}

QByteArray InstanceMessage::encode(const QStringList &paths)
{
    QStringList items;
    for (const QString &path : paths)
        items.append(quote(path));
    // An empty list gives "[]", which parse() reads back as an empty list and not as a failure.
    return (QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']')).toUtf8();
}

std::optional<QStringList> InstanceMessage::parse(const QString &text)
{
    const int size = text.size();
    int pos = 0;
    auto skipBlanks = [&]() {
        while (pos < size && text[pos].isSpace())
            ++pos;
    };
    skipBlanks();
    if (pos >= size || text[pos] != QLatin1Char('['))
        return std::nullopt;
    ++pos;
    QStringList items;
    // True right after an item. A comma is valid only then, and another item only when it is
    // false, so ['a',] passes while [,], ['a',,'b'] and ['a' 'b'] are refused.
    bool needComma = false;
    while (true) {
        skipBlanks();
        if (pos >= size)
            return std::nullopt;
        const QChar ch = text[pos];
        if (ch == QLatin1Char(']')) {
            ++pos;
            break;
        }
        if (ch == QLatin1Char(',')) {
            if (!needComma)
                return std::nullopt;
            needComma = false;
            ++pos;
            continue;
        }
        if (needComma || (ch != QLatin1Char('\'') && ch != QLatin1Char('"')))
            return std::nullopt;
        const QChar quoteChar = ch;
        ++pos;
        QString item;
        bool closed = false;
        while (pos < size) {
            const QChar c = text[pos++];
            // Only the quote character that opened the item closes it; the other one is ordinary
            // text.
            if (c == quoteChar) {
                closed = true;
                break;
            }
            if (c != QLatin1Char('\\')) {
                item += c;
                continue;
            }
            if (pos >= size)
                return std::nullopt;
            const QChar esc = text[pos++];
            switch (esc.unicode()) {
            case '\\':
                item += QLatin1Char('\\');
                break;
            case '\'':
                item += QLatin1Char('\'');
                break;
            case '"':
                item += QLatin1Char('"');
                break;
            case 'a':
                item += QChar(0x07);
                break;
            case 'b':
                item += QChar(0x08);
                break;
            case 'f':
                item += QChar(0x0c);
                break;
            case 'v':
                item += QChar(0x0b);
                break;
            case 'n':
                item += QLatin1Char('\n');
                break;
            case 'r':
                item += QLatin1Char('\r');
                break;
            case 't':
                item += QLatin1Char('\t');
                break;
            case '\n':
                break; // escaped line break continues the text
            case 'x':
            case 'u':
            case 'U': {
                const int width = esc == QLatin1Char('x') ? 2 : esc == QLatin1Char('u') ? 4 : 8;
                // Checked before the digits are read, so the loop below stays inside the text. Too
                // few digits before the closing quote also fail, as a quote is no hex digit.
                if (pos + width > size)
                    return std::nullopt;
                uint value = 0;
                for (int i = 0; i < width; ++i) {
                    const int digit = hexValue(text[pos + i]);
                    if (digit < 0)
                        return std::nullopt;
                    value = value * 16 + uint(digit);
                }
                pos += width;
                // Eight digits just fit into 32 bits, so the value cannot wrap before it is
                // compared with the last Unicode code point.
                if (value > 0x10ffff)
                    return std::nullopt;
                const char32_t code = value;
                item += QString::fromUcs4(&code, 1);
                break;
            }
            default:
                if (esc >= QLatin1Char('0') && esc <= QLatin1Char('7')) {
                    // Octal escapes take one to three digits: \101 is 1 * 64 + 0 * 8 + 1 = 65, the
                    // letter A. The largest, \777, is 511 and fits into one QChar.
                    uint value = uint(esc.unicode() - '0');
                    for (int i = 0; i < 2 && pos < size && text[pos] >= QLatin1Char('0')
                                    && text[pos] <= QLatin1Char('7');
                         ++i)
                        value = value * 8 + uint(text[pos++].unicode() - '0');
                    item += QChar(ushort(value));
                } else {
                    // an unknown escape keeps its backslash
                    item += QLatin1Char('\\');
                    item += esc;
                }
            }
        }
        // The text ended inside an item.
        if (!closed)
            return std::nullopt;
        items.append(item);
        needComma = true;
    }
    skipBlanks();
    // Anything but blanks after the closing bracket makes the text invalid.
    if (pos != size)
        return std::nullopt;
    return items;
}

/*
 * Rewrites the lone surrogate escapes in JSON text before it is parsed, and turns the resulting
 * string bytes back into UTF-16. Going in, the scan jumps from one backslash to the next and
 * copies what lies between untouched. Coming out, jsonStringText searches for the three-byte
 * sequences those escapes become. Both sides depend on the same split of the surrogate's offset
 * into a high part and ten low bits, so appendLone and jsonStringText have to change together.
 */
#include "model/jsonreadstream.h"

#include <algorithm>
#include <cstring>

namespace {

// A lone low surrogate as RapidJSON writes it in UTF-8: ED B0..BF 80..BF.
// Validated input cannot hold one, so each comes from rewriteLoneSurrogates.
bool isLowSurrogateAt(const unsigned char *p, const unsigned char *end)
{
    return end - p >= 3 && p[0] == 0xED && p[1] >= 0xB0 && p[1] <= 0xBF && (p[2] & 0xC0) == 0x80;
}

// The ten payload bits, 0 to 0x3FF: ED B0 85 gives 5. Meaningful only where isLowSurrogateAt has
// accepted p.
int lowOffset(const unsigned char *p)
{
    return ((p[1] & 0x0F) << 6) | (p[2] & 0x3F);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of the escape "\uXXXX" at p, or -1.
int unicodeEscape(const char *p, const char *end)
{
    if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
        return -1;
    int value = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

void appendEscape(QByteArray &out, int unit)
{
    static const char digits[] = "0123456789abcdef";
    const char text[6] = {'\\',
                          'u',
                          digits[(unit >> 12) & 0xF],
                          digits[(unit >> 8) & 0xF],
                          digits[(unit >> 4) & 0xF],
                          digits[unit & 0xF]};
    out.append(text, 6);
}

void appendLone(QByteArray &out, int unit)
{
    const int offset = unit - 0xD800;
    appendEscape(out, 0xDC00 + (offset >> 10));
    appendEscape(out, 0xDC00 + (offset & 0x3FF));
}

} // namespace

std::size_t rewriteLoneSurrogates(const char *raw, std::size_t size, bool atEnd, QByteArray &out)
{
    const char *p = raw;
    const char *end = raw + size;
    while (p < end) {
        const auto *slash = static_cast<const char *>(std::memchr(p, '\\', std::size_t(end - p)));
        if (!slash) {
            out.append(p, int(end - p));
            return size;
        }
        out.append(p, int(slash - p));
        p = slash;
        // an escape is looked at whole: up to two of them, twelve bytes
        if (!atEnd && end - p < 12)
            return std::size_t(p - raw);
        const int unit = unicodeEscape(p, end);
        if (unit < 0xD800 || unit > 0xDFFF) {
            // not a surrogate, or another escape: passed on as one unit, so
            // that the second backslash of "\\" never starts an escape
            const int length = unit >= 0 ? 6 : std::min<int>(2, int(end - p));
            out.append(p, length);
            p += length;
            continue;
        }
        if (unit <= 0xDBFF) {
            const int low = unicodeEscape(p + 6, end);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.append(p, 12);
                p += 12;
                continue;
            }
        }
        appendLone(out, unit);
        p += 6;
    }
    return size;
}

QByteArray rewriteLoneSurrogates(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    rewriteLoneSurrogates(text.constData(), std::size_t(text.size()), true, out);
    return out;
}

QString jsonStringText(const char *utf8, std::size_t length)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8);
    const auto *end = begin + length;
    const unsigned char *found = begin;
    // 0xED also leads ordinary characters, many Korean ones among them, so a hit counts only if
    // the next bytes fit. Text without such a sequence is converted in one call below.
    while (found < end) {
        found = static_cast<const unsigned char *>(
            std::memchr(found, 0xED, std::size_t(end - found)));
        if (!found || isLowSurrogateAt(found, end))
            break;
        ++found;
    }
    if (!found || found >= end)
        return QString::fromUtf8(utf8, int(length));
    QString text;
    text.reserve(int(length));
    const unsigned char *segment = begin;
    const unsigned char *p = found;
    while (p < end) {
        if (!isLowSurrogateAt(p, end)) {
            ++p;
            continue;
        }
        // The plain UTF-8 since the last surrogate goes first, which keeps the order and keeps
        // surrogate bytes away from fromUtf8.
        text += QString::fromUtf8(reinterpret_cast<const char *>(segment), int(p - segment));
        if (isLowSurrogateAt(p + 3, end)) {
            // Reverses appendLone: ED B0 81 ED B0 85 gives offsets 1 and 5, so 0xD800 + 0x400 + 5
            // = 0xDC05.
            text += QChar(ushort(0xD800 + (lowOffset(p) << 10) + lowOffset(p + 3)));
            p += 6;
        } else {
            text += QChar::ReplacementCharacter; // cannot come from the stream
            p += 3;
        }
        segment = p;
    }
    text += QString::fromUtf8(reinterpret_cast<const char *>(segment), int(end - segment));
    return text;
}

#include "model/jsonreadstream.h"

#include <cstring>

namespace {

// A lone low surrogate as RapidJSON writes it in UTF-8: ED B0..BF 80..BF.
// Validated input cannot hold one, so each comes from LoneSurrogateStream.
bool isLowSurrogateAt(const unsigned char *p, const unsigned char *end)
{
    return end - p >= 3 && p[0] == 0xED && p[1] >= 0xB0 && p[1] <= 0xBF && (p[2] & 0xC0) == 0x80;
}

int lowOffset(const unsigned char *p)
{
    return ((p[1] & 0x0F) << 6) | (p[2] & 0x3F);
}

} // namespace

QString jsonStringText(const char *utf8, std::size_t length)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8);
    const auto *end = begin + length;
    const unsigned char *found = begin;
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
        text += QString::fromUtf8(reinterpret_cast<const char *>(segment), int(p - segment));
        if (isLowSurrogateAt(p + 3, end)) {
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

#pragma once

#include <cstddef>

#include <QString>

// Our writer escapes every UTF-16 code unit on its own, so a text holding a
// lone surrogate (pasted from elsewhere) is written as "\ud800". RapidJSON
// refuses such an escape, which would make a file we wrote unreadable. This
// stream hands RapidJSON every lone surrogate escape as a pair of lone low
// surrogate escapes (which it passes through as three-byte sequences that
// valid UTF-8 input can never contain); jsonStringText turns them back into
// the code unit. Real surrogate pairs pass unchanged.
template <class Inner> class LoneSurrogateStream
{
public:
    using Ch = char;

    explicit LoneSurrogateStream(Inner &inner)
        : m_inner(inner)
    {}

    Ch Peek()
    {
        if (m_outPos < m_outLen)
            return m_out[m_outPos];
        const Ch c = rawPeek();
        if (c != '\\')
            return c;
        prepareEscape();
        return m_out[m_outPos];
    }
    Ch Take()
    {
        const Ch c = Peek();
        if (m_outPos < m_outLen)
            ++m_outPos;
        else if (c != '\0')
            rawTake();
        if (c != '\0')
            ++m_count;
        return c;
    }
    std::size_t Tell() const { return m_count; }
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch *) { return 0; }

private:
    Ch rawPeek() { return m_backPos < m_backLen ? m_back[m_backPos] : m_inner.Peek(); }
    Ch rawTake()
    {
        if (m_backPos < m_backLen)
            return m_back[m_backPos++];
        return m_inner.Take();
    }
    static int hexValue(Ch c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    // Takes "\uXXXX" into buf; the code unit, or -1 (with what was taken in *len).
    int takeUnicodeEscape(Ch *buf, int *len)
    {
        *len = 0;
        buf[(*len)++] = rawTake(); // the backslash
        if (rawPeek() != 'u')
            return -1;
        buf[(*len)++] = rawTake();
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(rawPeek());
            if (digit < 0)
                return -1;
            buf[(*len)++] = rawTake();
            value = value * 16 + digit;
        }
        return value;
    }
    void putEscape(int unit)
    {
        static const char digits[] = "0123456789abcdef";
        m_out[m_outLen++] = '\\';
        m_out[m_outLen++] = 'u';
        for (int shift = 12; shift >= 0; shift -= 4)
            m_out[m_outLen++] = digits[(unit >> shift) & 0xF];
    }
    void putLone(int unit)
    {
        const int offset = unit - 0xD800;
        putEscape(0xDC00 + (offset >> 10));
        putEscape(0xDC00 + (offset & 0x3FF));
    }
    // The next raw character is a backslash: fill m_out with the escape it
    // starts, rewritten when it is a lone surrogate. Other escapes go out as
    // whole units, so that "\\" never starts a new escape.
    void prepareEscape()
    {
        m_outPos = 0;
        m_outLen = 0;
        int len = 0;
        const int unit = takeUnicodeEscape(m_out, &len);
        if (unit < 0) {
            m_outLen = len;
            if (len == 1 && rawPeek() != '\0')
                m_out[m_outLen++] = rawTake();
            return;
        }
        if (unit < 0xD800 || unit > 0xDFFF) {
            m_outLen = len;
            return;
        }
        if (unit >= 0xDC00) {
            putLone(unit);
            return;
        }
        if (rawPeek() != '\\') {
            putLone(unit);
            return;
        }
        Ch next[6];
        int nextLen = 0;
        const int low = takeUnicodeEscape(next, &nextLen);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            m_outLen = len;
            for (int i = 0; i < nextLen; ++i)
                m_out[m_outLen++] = next[i];
            return;
        }
        putLone(unit);
        // what followed is looked at again as the start of its own escape
        for (int i = 0; i < nextLen; ++i)
            m_back[i] = next[i];
        m_backPos = 0;
        m_backLen = nextLen;
    }

    Inner &m_inner;
    Ch m_out[12] = {};
    int m_outPos = 0;
    int m_outLen = 0;
    Ch m_back[6] = {};
    int m_backPos = 0;
    int m_backLen = 0;
    std::size_t m_count = 0;
};

// The text of a string that RapidJSON read through a LoneSurrogateStream.
QString jsonStringText(const char *utf8, std::size_t length);

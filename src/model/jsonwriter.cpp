/*
 * Lays out values as indented JSON text, into a caller's byte array or through a buffer to a
 * device, and implements number conversion, member lookup and comparison for JsonValue. Keys,
 * values and container openings first go through beforeValue, which derives comma, line break and
 * indentation from a stack holding one item count per open container. Device output gathers in the
 * buffer and leaves in large blocks, so finish has to be called last: it sends the remainder and
 * tells whether a write failed. The destructor does not do this.
 */
#include "model/jsonwriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <QIODevice>
#include <QStringList>

namespace {

// Checked after text has been appended, so a block handed to the device can be longer than this.
constexpr int flushSize = 1 << 20;

} // namespace

// Raw UTF-16 order would put U+1F600, which starts with 0xD83D, before U+FF01; hence the first
// differing units are mapped before they are compared. When one text is a prefix of the other, the
// shorter sorts first.
bool codePointLess(const QString &a, const QString &b)
{
    const int len = std::min(a.size(), b.size());
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    for (int i = 0; i < len; ++i) {
        const ushort ua = pa[i].unicode();
        const ushort ub = pb[i].unicode();
        if (ua != ub)
            return sortableCodeUnit(ua) < sortableCodeUnit(ub);
    }
    return a.size() < b.size();
}

std::int64_t JsonValue::doubleToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // This literal rounds to 2^63 as a double, the first value that no longer fits; the next
    // double below it does. Without the clamps the cast would be undefined behaviour.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(value);
}

JsonValue JsonValue::fromStringList(const QStringList &list)
{
    JsonValue result = array();
    for (const QString &text : list)
        result.append(JsonValue(text));
    return result;
}

// Text without a point or exponent is tried as an integer first: "20" becomes an Int, "2.0" a
// Double. An integer too large for 64 bits, such as "9223372036854775808", falls through and
// becomes a Double, while "1e999" yields none. Comparing res.ptr with end rejects text with
// anything left over after the number.
std::optional<JsonValue> JsonValue::fromNumberText(const char *text, std::size_t length)
{
    const char *end = text + length;
    if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
        std::int64_t value = 0;
        const auto res = std::from_chars(text, end, value);
        if (res.ec == std::errc() && res.ptr == end)
            return JsonValue(value);
    }
    double value = 0.0;
    const auto res = std::from_chars(text, end, value);
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return JsonValue(value);
}

// A linear search. The pointer leads into the member vector, so adding a member may invalidate it.
const JsonValue *JsonValue::member(const QString &key) const
{
    for (const Member &m : m_members) {
        if (m.first == key)
            return &m.second;
    }
    return nullptr;
}

// A replaced value keeps the position of its key; a new key goes to the end.
void JsonValue::setMember(const QString &key, JsonValue value)
{
    for (Member &m : m_members) {
        if (m.first == key) {
            m.second = std::move(value);
            return;
        }
    }
    m_members.emplace_back(key, std::move(value));
}

// Types are compared first, so Int 1 and Double 1.0 differ although both are numbers.
bool JsonValue::operator==(const JsonValue &other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Null:
        return true;
    case Type::Bool:
        return m_bool == other.m_bool;
    case Type::Int:
        return m_int == other.m_int;
    case Type::Double:
        return m_double == other.m_double;
    case Type::String:
        return m_string == other.m_string;
    case Type::Array:
        return m_array == other.m_array;
    case Type::Object:
        // Member order does not matter. Equal sizes plus a match for each member on this side are
        // enough as long as keys are unique, which setMember ensures.
        if (m_members.size() != other.m_members.size())
            return false;
        for (const Member &m : m_members) {
            const JsonValue *o = other.member(m.first);
            if (!o || *o != m.second)
                return false;
        }
        return true;
    }
    return false;
}

JsonWriter::JsonWriter(QIODevice *device, int indent)
    : m_device(device)
    , m_indent(indent)
{
    // The extra room lets a short text cross the flush limit without making the buffer grow.
    m_buffer.reserve(flushSize + 4096);
}

JsonWriter::JsonWriter(QByteArray *target, int indent)
    : m_target(target)
    , m_indent(indent)
{}

JsonWriter::~JsonWriter() = default;

void JsonWriter::put(const char *text, int length)
{
    if (m_target) {
        m_target->append(text, length);
        return;
    }
    m_buffer.append(text, length);
    flushIfFull();
}

void JsonWriter::put(char ch)
{
    if (m_target) {
        m_target->append(ch);
        return;
    }
    m_buffer.append(ch);
    flushIfFull();
}

// A short write counts as a failure. After one, nothing more is sent, but the buffer is still
// emptied, so a long document does not pile up in memory while the caller carries on to finish.
void JsonWriter::flushIfFull()
{
    if (m_buffer.size() >= flushSize) {
        if (!m_error && m_device->write(m_buffer) != m_buffer.size())
            m_error = true;
        m_buffer.resize(0); // keeps the reserved capacity, unlike clear()
    }
}

bool JsonWriter::finish()
{
    if (m_device && !m_buffer.isEmpty()) {
        if (!m_error && m_device->write(m_buffer) != m_buffer.size())
            m_error = true;
        m_buffer.resize(0); // keeps the reserved capacity, unlike clear()
    }
    return !m_error;
}

// A value right after its key stays on the key's line, and a top-level value gets no layout at
// all. Otherwise the item starts a new line: with indent 4, the second member of the outermost
// object gets a comma, a line break and four spaces.
void JsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_counts.empty())
        return;
    if (m_counts.back() > 0)
        put(',');
    put('\n');
    for (int i = int(m_counts.size()) * m_indent; i > 0; --i)
        put(' ');
    ++m_counts.back();
}

void JsonWriter::beginObject()
{
    beforeValue();
    put('{');
    m_counts.push_back(0);
}

void JsonWriter::beginArray()
{
    beforeValue();
    put('[');
    m_counts.push_back(0);
}

// Needs a matching beginObject. The count is popped before indenting, so the brace lines up with
// the line that opened the object; an empty object stays {} on one line.
void JsonWriter::endObject()
{
    const int count = m_counts.back();
    m_counts.pop_back();
    if (count > 0) {
        put('\n');
        for (int i = int(m_counts.size()) * m_indent; i > 0; --i)
            put(' ');
    }
    put('}');
}

void JsonWriter::endArray()
{
    const int count = m_counts.back();
    m_counts.pop_back();
    if (count > 0) {
        put('\n');
        for (int i = int(m_counts.size()) * m_indent; i > 0; --i)
            put(' ');
    }
    put(']');
}

// The key takes the comma, the indentation and the count for the whole member. The flag is set
// last, so that the next beforeValue call skips all three for the value.
void JsonWriter::key(const QString &name)
{
    beforeValue();
    putEscaped(name);
    put(": ", 2);
    m_afterKey = true;
}

void JsonWriter::string(const QString &text)
{
    beforeValue();
    putEscaped(text);
}

void JsonWriter::boolean(bool value)
{
    beforeValue();
    if (value)
        put("true", 4);
    else
        put("false", 5);
}

void JsonWriter::integer(std::int64_t value)
{
    beforeValue();
    // The longest 64-bit integer takes 20 characters with its sign, so the conversion cannot run
    // out of room.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    put(buf, int(res.ptr - buf));
}

void JsonWriter::number(double value)
{
    beforeValue();
    const QByteArray text = formatDouble(value);
    put(text.constData(), text.size());
}

void JsonWriter::null()
{
    beforeValue();
    put("null", 4);
}

namespace {

// the ASCII characters that JSON text written by this program escapes
struct EscapeTable
{
    // Covers ASCII only, so the index must be tested against 0x80 before the lookup.
    bool table[128];
    constexpr EscapeTable()
        : table()
    {
        for (int i = 0; i < 128; ++i)
            table[i] = i < 0x20 || i == 0x7f || i == '"' || i == '\\';
    }
    constexpr bool operator[](int i) const { return table[i]; }
};
constexpr EscapeTable needsEscape;

} // namespace

void JsonWriter::putEscaped(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const QChar *data = text.constData();
    const int size = text.size();
    // escape straight into the buffer: six bytes per unit at most, plus quotes
    QByteArray &out = sink();
    const int start = out.size();
    // Sized for the worst case, so the loops below can write through p without bounds checks:
    // three units reserve 20 bytes. Nothing else may resize the buffer while p is in use.
    out.resize(start + size * 6 + 2);
    char *p = out.data() + start;
    *p++ = '"';
    // Most text needs no escape: find that out and narrow it in two branch-free
    // loops that the compiler vectorizes.
    bool plain = true;
    const ushort *units = reinterpret_cast<const ushort *>(data);
    for (int i = 0; i < size; ++i) {
        const ushort ch = units[i];
        plain &= (ch >= 0x20) & (ch < 0x7f) & (ch != '"') & (ch != '\\');
    }
    if (plain) {
        for (int i = 0; i < size; ++i)
            p[i] = char(units[i]);
        p += size;
        *p++ = '"';
        // Cuts off the unused reserve. The flush has to wait until here because it empties the
        // buffer p points into.
        out.resize(int(p - out.data()));
        if (!m_target)
            flushIfFull();
        return;
    }
    for (int i = 0; i < size; ++i) {
        const ushort ch = data[i].unicode();
        if (ch < 0x80 && !needsEscape[ch]) {
            *p++ = char(ch);
            continue;
        }
        if (ch == '"' || ch == '\\') {
            *p++ = '\\';
            *p++ = char(ch);
            continue;
        }
        *p++ = '\\';
        switch (ch) {
        case '\n':
            *p++ = 'n';
            break;
        case '\r':
            *p++ = 'r';
            break;
        case '\t':
            *p++ = 't';
            break;
        case '\b':
            *p++ = 'b';
            break;
        case '\f':
            *p++ = 'f';
            break;
        default:
            *p++ = 'u';
            *p++ = hex[(ch >> 12) & 0xf];
            *p++ = hex[(ch >> 8) & 0xf];
            *p++ = hex[(ch >> 4) & 0xf];
            *p++ = hex[ch & 0xf];
        }
    }
    *p++ = '"';
    out.resize(int(p - out.data()));
    if (!m_target)
        flushIfFull();
}

void JsonWriter::writeValue(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::Null:
        null();
        break;
    case JsonValue::Type::Bool:
        boolean(value.toBool());
        break;
    case JsonValue::Type::Int:
        integer(value.toInt());
        break;
    case JsonValue::Type::Double:
        number(value.toDouble());
        break;
    case JsonValue::Type::String:
        string(value.toString());
        break;
    case JsonValue::Type::Array:
        beginArray();
        for (const JsonValue &element : value.elements())
            writeValue(element);
        endArray();
        break;
    case JsonValue::Type::Object: {
        // Sorts pointers rather than copying members, so the value stays untouched and the text
        // does not depend on the order in which keys were added.
        std::vector<const JsonValue::Member *> members;
        members.reserve(value.members().size());
        for (const JsonValue::Member &m : value.members())
            members.push_back(&m);
        std::sort(members.begin(), members.end(),
                  [](const auto *a, const auto *b) { return codePointLess(a->first, b->first); });
        beginObject();
        for (const JsonValue::Member *m : members) {
            key(m->first);
            writeValue(m->second);
        }
        endObject();
        break;
    }
    }
}

// No finish call is needed, since the bytes go straight into text.
QByteArray JsonWriter::toText(const JsonValue &value, int indent)
{
    QByteArray text;
    JsonWriter writer(&text, indent);
    writer.writeValue(value);
    return text;
}

QByteArray JsonWriter::formatDouble(double value)
{
    // Shortest text that reads back as the same double, laid out like common
    // JSON writers: fixed notation for exponents -4..15 (always with a fraction
    // digit), otherwise d.ddde+XX.
    if (!std::isfinite(value))
        return QByteArrayLiteral("null");
    char buf[64];
    // Without a precision argument, to_chars gives the fewest digits that still read back exactly:
    // 1234.5 becomes "1.2345e+03", which is split below into the digits 12345 and the exponent 3.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const std::size_t ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    const int exponent = std::stoi(sci.substr(ePos + 1));
    bool negative = false;
    if (!mantissa.empty() && mantissa[0] == '-') {
        negative = true;
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits += c;
    }
    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < 16) {
        if (exponent >= 0) {
            // The integer part takes exponent + 1 digits, so 12345 with exponent 3 gives "1234"
            // and "5". Missing digits are filled with zeros: 1e15 becomes a 1 with fifteen zeros,
            // then ".0". That fraction makes fromNumberText read a Double again, not an Int.
            std::string intPart
                = digits.substr(0, std::min<std::size_t>(digits.size(), std::size_t(exponent) + 1));
            while (int(intPart.size()) < exponent + 1)
                intPart += '0';
            std::string frac = digits.size() > std::size_t(exponent) + 1
                                   ? digits.substr(std::size_t(exponent) + 1)
                                   : "0";
            out += intPart + "." + frac;
        } else {
            // For 0.00025 the digits are 25 and the exponent is -4, so three zeros go between the
            // point and the digits.
            out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
        }
    } else {
        // A single digit gets no point here: 1e16 gives "1e+16" and 1.5e-7 gives "1.5e-07". The
        // exponent alone is enough for fromNumberText to choose a Double.
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char expBuf[16];
        std::snprintf(expBuf, sizeof expBuf, "e%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        out += expBuf;
    }
    return QByteArray(out.data(), int(out.size()));
}

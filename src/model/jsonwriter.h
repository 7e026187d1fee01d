#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include "model/jsonvalue.h"

class QIODevice;

// Streams JSON in the program's one layout: every element and member on its own
// line, "indent" spaces per level, ": " after keys, pure ASCII with lower-case
// \u escapes, no line end after the last bracket. Object keys must be given in
// code-point order; writeValue() sorts them itself.
class JsonWriter
{
public:
    JsonWriter(QIODevice *device, int indent);
    explicit JsonWriter(QByteArray *target, int indent);
    ~JsonWriter();

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const QString &name);
    void string(const QString &text);
    void boolean(bool value);
    void integer(std::int64_t value);
    void number(double value);
    void null();
    void writeValue(const JsonValue &value);

    // Flushes to the device; false when a write failed.
    bool finish();
    bool hasError() const { return m_error; }

    static QByteArray toText(const JsonValue &value, int indent);
    static QByteArray formatDouble(double value);

private:
    void beforeValue();
    void put(const char *text, int length);
    void put(char ch);
    void putEscaped(const QString &text);
    void flushIfFull();
    QByteArray &sink() { return m_target ? *m_target : m_buffer; }

    QIODevice *m_device = nullptr;
    QByteArray *m_target = nullptr;
    QByteArray m_buffer;
    int m_indent;
    std::vector<int> m_counts;
    bool m_afterKey = false;
    bool m_error = false;
};

// Orders keys by Unicode code point, which differs from UTF-16 order only beyond U+D7FF.
bool codePointLess(const QString &a, const QString &b);
// A UTF-16 code unit remapped so that units compare like the code points they belong to.
inline unsigned sortableCodeUnit(unsigned short unit)
{
    // surrogates move above the rest of the BMP
    if (unit >= 0xd800 && unit <= 0xdfff)
        return unit + 0x2000u;
    if (unit >= 0xe000)
        return unit - 0x800u;
    return unit;
}

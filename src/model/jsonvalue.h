#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

// A small JSON value for records that are kept as read (type records, document
// properties) and for building records before they are written.
class JsonValue
{
public:
    enum class Type { Null, Bool, Int, Double, String, Array, Object };
    using Member = std::pair<QString, JsonValue>;

    JsonValue() = default;
    JsonValue(bool value)
        : m_type(Type::Bool)
        , m_bool(value)
    {}
    JsonValue(int value)
        : m_type(Type::Int)
        , m_int(value)
    {}
    JsonValue(std::int64_t value)
        : m_type(Type::Int)
        , m_int(value)
    {}
    JsonValue(double value)
        : m_type(Type::Double)
        , m_double(value)
    {}
    JsonValue(const QString &value)
        : m_type(Type::String)
        , m_string(value)
    {}
    JsonValue(const char *) = delete;

    static JsonValue array()
    {
        JsonValue v;
        v.m_type = Type::Array;
        return v;
    }
    static JsonValue object()
    {
        JsonValue v;
        v.m_type = Type::Object;
        return v;
    }
    static JsonValue fromStringList(const QStringList &list);
    // A JSON number's text as an integer when it is one that fits, else as a
    // double; none when it is out of the double range. Exact, unlike the
    // parser library's own conversion.
    static std::optional<JsonValue> fromNumberText(const char *text, std::size_t length);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Int || m_type == Type::Double; }
    bool isInt() const { return m_type == Type::Int; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    bool toBool() const { return m_bool; }
    // Out-of-range and NaN doubles clamp instead of overflowing the conversion.
    static std::int64_t doubleToInt(double value);
    std::int64_t toInt() const { return m_type == Type::Double ? doubleToInt(m_double) : m_int; }
    double toDouble() const { return m_type == Type::Int ? double(m_int) : m_double; }
    const QString &toString() const { return m_string; }

    std::vector<JsonValue> &elements() { return m_array; }
    const std::vector<JsonValue> &elements() const { return m_array; }
    std::vector<Member> &members() { return m_members; }
    const std::vector<Member> &members() const { return m_members; }

    // Object access; a later duplicate key replaces the earlier value, as JSON readers do.
    const JsonValue *member(const QString &key) const;
    void setMember(const QString &key, JsonValue value);
    void append(JsonValue value) { m_array.push_back(std::move(value)); }

    bool operator==(const JsonValue &other) const;
    bool operator!=(const JsonValue &other) const { return !(*this == other); }

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    std::int64_t m_int = 0;
    double m_double = 0.0;
    QString m_string;
    std::vector<JsonValue> m_array;
    std::vector<Member> m_members;
};

/*
 * Holds named settings, checks each change against the rules of its item and stores a set as one
 * JSON object in a file. The first named Options object settles the configuration directory, the
 * caller then adds items with their defaults, and readFile lays the values of the file over them.
 * Helper functions carry values between QVariant, JsonValue and plain types, and each item type
 * decides with them what it accepts. The base path, the cancel flag and the chooser are static and
 * shared by every Options object.
 */
#include "settings/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "model/jsonreadstream.h"
#include "model/jsonwriter.h"

namespace {

QString s_basePath;
// Kept apart from the path because an empty path can also be a settled answer, as when the
// directories could not be created. The constructor then does not search or ask again.
bool s_basePathChosen = false;
// Set when the chooser is cancelled and cleared only by resetBasePath.
bool s_startCancelled = false;
// May stay unset; chooseBasePath then asks nothing and falls back to the user location.
Options::LocationChooser s_chooser;

// Option files are small and flat; deeper nesting can only come from damage.
constexpr std::size_t maxDepth = 64;

// Builds a JsonValue from rapidjson events, keeping object members in file order.
class JsonBuilder
{
public:
    // A handler that returns false makes the reader stop with an error, which parseJson turns into
    // an empty result.
    bool Null() { return add(JsonValue()); }
    bool Bool(bool b) { return add(JsonValue(b)); }
    bool Int(int i) { return add(JsonValue(std::int64_t(i))); }
    bool Uint(unsigned u) { return add(JsonValue(std::int64_t(u))); }
    bool Int64(std::int64_t i) { return add(JsonValue(i)); }
    bool Uint64(std::uint64_t u)
    {
        // Integers are held as signed 64-bit numbers. 9223372036854775807 still fits, while
        // 9223372036854775808 becomes a double instead of wrapping to a negative number.
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return add(JsonValue(double(u)));
        return add(JsonValue(std::int64_t(u)));
    }
    bool Double(double d) { return add(JsonValue(d)); }
    // numbers are converted here, exactly and without the library's own conversion
    bool RawNumber(const char *str, rapidjson::SizeType len, bool)
    {
        // The numbers-as-strings flag in parseJson sends numbers here instead of to Int, Uint or
        // Double. Text that cannot be converted ends the parse.
        std::optional<JsonValue> value = JsonValue::fromNumberText(str, len);
        return value && add(std::move(*value));
    }
    bool String(const char *str, rapidjson::SizeType len, bool)
    {
        return add(JsonValue(jsonStringText(str, len)));
    }
    bool StartObject() { return open(JsonValue::object()); }
    bool Key(const char *str, rapidjson::SizeType len, bool)
    {
        // Only remembered here; the value that follows is stored under it by add.
        m_key = jsonStringText(str, len);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(JsonValue::array()); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    // Moves the result out, so call it once, after a successful parse.
    JsonValue take() { return std::move(m_root); }

private:
    bool add(JsonValue value)
    {
        // With no container open, the value is the whole document.
        if (m_stack.empty()) {
            m_root = std::move(value);
            return true;
        }
        JsonValue &parent = m_stack.back();
        if (parent.isArray())
            parent.append(std::move(value));
        else
            parent.setMember(m_key, std::move(value));
        return true;
    }
    bool open(JsonValue container)
    {
        // The test runs before the push, so 64 nested containers pass and the 65th fails the
        // parse. This also bounds the recursion of the functions that later walk the value.
        if (m_stack.size() >= maxDepth)
            return false;
        // Saves the key under which this container will be stored, because keys inside it
        // overwrite m_key. In {"a":{"b":1}}, "a" is saved at the inner brace, m_key becomes "b"
        // for the 1, and close brings "a" back to store the inner object.
        m_keys.push_back(m_key);
        m_stack.push_back(std::move(container));
        return true;
    }
    bool close()
    {
        // The finished container must leave the stack before add runs, so that add finds the
        // parent on top and not the container itself.
        JsonValue done = std::move(m_stack.back());
        m_stack.pop_back();
        m_key = m_keys.back();
        m_keys.pop_back();
        return add(std::move(done));
    }

    JsonValue m_root;
    std::vector<JsonValue> m_stack;
    // Runs in step with m_stack, with one saved key for each open container.
    std::vector<QString> m_keys;
    QString m_key;
};

std::optional<JsonValue> parseJson(const QByteArray &text)
{
    JsonBuilder builder;
    rapidjson::Reader reader;
    // The stream only points into this buffer, so the buffer has to live until Parse returns.
    const QByteArray rewritten = rewriteLoneSurrogates(text);
    rapidjson::MemoryStream stream(rewritten.constData(), std::size_t(rewritten.size()));
    const auto result
        = reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag
                       | rapidjson::kParseIterativeFlag>(stream, builder);
    if (result.IsError())
        return std::nullopt;
    return builder.take();
}

void writeOrderedJson(JsonWriter &writer, const JsonValue &value)
{
    // Containers are walked here so that members come out in their stored order; other values go
    // to the writer as they are.
    switch (value.type()) {
    case JsonValue::Type::Array:
        writer.beginArray();
        for (const JsonValue &element : value.elements())
            writeOrderedJson(writer, element);
        writer.endArray();
        break;
    case JsonValue::Type::Object:
        writer.beginObject();
        for (const JsonValue::Member &member : value.members()) {
            writer.key(member.first);
            writeOrderedJson(writer, member.second);
        }
        writer.endObject();
        break;
    default:
        writer.writeValue(value);
    }
}

bool isIntegerType(int type)
{
    // Bool is left out on purpose of the callers' rules: toInt refuses true instead of reading it
    // as 1.
    return type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
           || type == QMetaType::ULongLong || type == QMetaType::Long || type == QMetaType::ULong
           || type == QMetaType::Short || type == QMetaType::UShort;
}

bool isFloatType(int type)
{
    return type == QMetaType::Double || type == QMetaType::Float;
}

std::optional<JsonValue> variantToJson(const QVariant &value)
{
    const int type = value.userType();
    // An invalid variant has a JSON form, null. An empty result means something else: the type
    // cannot be stored at all.
    if (!value.isValid())
        return JsonValue();
    if (type == QMetaType::Bool)
        return JsonValue(value.toBool());
    if (isIntegerType(type))
        return JsonValue(std::int64_t(value.toLongLong()));
    if (isFloatType(type))
        return JsonValue(value.toDouble());
    if (type == QMetaType::QString)
        return JsonValue(value.toString());
    if (type == QMetaType::QStringList)
        return JsonValue::fromStringList(value.toStringList());
    if (type == QMetaType::QVariantList) {
        JsonValue result = JsonValue::array();
        for (const QVariant &element : value.toList()) {
            // One element that cannot be converted refuses the whole list, so nothing is dropped
            // without notice.
            std::optional<JsonValue> converted = variantToJson(element);
            if (!converted)
                return std::nullopt;
            result.append(std::move(*converted));
        }
        return result;
    }
    if (type == QMetaType::QVariantMap) {
        JsonValue result = JsonValue::object();
        const QVariantMap map = value.toMap();
        // QVariantMap iterates by sorted key, so the members are written in that order.
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            std::optional<JsonValue> converted = variantToJson(it.value());
            if (!converted)
                return std::nullopt;
            result.setMember(it.key(), std::move(*converted));
        }
        return result;
    }
    return std::nullopt;
}

QVariant jsonToVariant(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::Null:
        // The item rules meet JSON null as an invalid variant: BoolOptionItem reads it as false
        // and KeyOptionItem as no shortcut, while toText and toInt refuse it.
        return QVariant();
    case JsonValue::Type::Bool:
        return value.toBool();
    case JsonValue::Type::Int:
        return qlonglong(value.toInt());
    case JsonValue::Type::Double:
        return value.toDouble();
    case JsonValue::Type::String:
        return value.toString();
    case JsonValue::Type::Array: {
        QVariantList list;
        for (const JsonValue &element : value.elements())
            list.append(jsonToVariant(element));
        return list;
    }
    // Going through QVariantMap sorts the members and loses their order in the file.
    // DataListOptionItem therefore stores a JsonValue directly.
    case JsonValue::Type::Object: {
        QVariantMap map;
        for (const JsonValue::Member &member : value.members())
            map.insert(member.first, jsonToVariant(member.second));
        return map;
    }
    }
    return QVariant();
}

// Scalars become text the way they are written; containers and null are refused.
std::optional<QString> toText(const QVariant &value)
{
    const int type = value.userType();
    if (type == QMetaType::QString)
        return value.toString();
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isIntegerType(type))
        return value.toString();
    // Uses the number format of the JSON writer, so a double given to a text option reads the same
    // as it would in the file.
    if (isFloatType(type))
        return QString::fromLatin1(JsonWriter::formatDouble(value.toDouble()));
    return std::nullopt;
}

QString stripBlanks(const QString &text)
{
    QString result = text.trimmed();
    // One pass only halves a run of blanks, so it repeats until no pair is left: four become two,
    // then one. Tabs and line breaks inside the text stay.
    while (result.contains(QLatin1String("  ")))
        result.replace(QLatin1String("  "), QLatin1String(" "));
    return result;
}

std::optional<int> toInt(const QVariant &value)
{
    const int type = value.userType();
    if (isIntegerType(type)) {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // Checked before narrowing, so 3000000000 is refused instead of wrapping to a negative
        // number.
        if (!ok || number < std::numeric_limits<int>::min()
            || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(number);
    }
    if (isFloatType(type)) {
        // Cuts toward zero, so 4.9 gives 4 and -4.9 gives -4. The finite test is needed because
        // comparisons with NaN are false and would let it through to the cast.
        const double number = std::trunc(value.toDouble());
        if (!std::isfinite(number) || number < std::numeric_limits<int>::min()
            || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(number);
    }
    if (type == QMetaType::QString) {
        // whole numbers only, with blanks around them tolerated as users type them
        bool ok = false;
        // " 12 " gives 12. "4.5" is refused although the number 4.5 is accepted above, and base 10
        // rules out forms such as "0x10".
        const int number = value.toString().trimmed().toInt(&ok, 10);
        if (ok)
            return number;
    }
    return std::nullopt;
}

std::optional<QKeySequence> toKeySequence(const QVariant &value)
{
    // Null and empty text mean "no shortcut" and give an empty sequence. An empty optional means
    // the value could not be understood, and the item then keeps its old keys.
    if (!value.isValid() || value.isNull())
        return QKeySequence();
    if (value.userType() == QMetaType::QKeySequence)
        return value.value<QKeySequence>();
    if (value.userType() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty())
        return QKeySequence();
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (sequence.isEmpty())
        return std::nullopt;
    // Qt can return Key_unknown for a key name it does not recognise, possibly combined with
    // modifiers, so these are masked off before comparing. One such key refuses the whole
    // sequence.
    for (int i = 0; i < sequence.count(); ++i) {
        if ((sequence[uint(i)] & ~int(Qt::KeyboardModifierMask)) == int(Qt::Key_unknown))
            return std::nullopt;
    }
    return sequence;
}

} // namespace

// ---- items ----

OptionItem::OptionItem(const QString &name,
                       const QString &category,
                       const QString &description,
                       int columnNum)
    : m_name(name)
    , m_category(category)
    , m_description(description)
    , m_columnNum(columnNum)
{}

OptionItem::~OptionItem() = default;

bool OptionItem::setJsonValue(const JsonValue &value)
{
    // An item type without its own version goes through QVariant, so a value from the file meets
    // the same checks as one set by the program.
    return setValue(jsonToVariant(value));
}

StringOptionItem::StringOptionItem(const QString &name,
                                   const QString &defaultValue,
                                   bool emptyOk,
                                   bool stripSpaces,
                                   const QString &category,
                                   const QString &description,
                                   int columnNum)
    : OptionItem(name, category, description, columnNum)
    , m_emptyOk(emptyOk)
    , m_stripSpaces(stripSpaces)
{
    // The default gets the same stripping as later values, so entering it again compares equal and
    // does not count as a change.
    const QString value = m_stripSpaces ? stripBlanks(defaultValue) : defaultValue;
    Q_ASSERT_X(m_emptyOk || !value.isEmpty(), "StringOptionItem", qPrintable(name));
    m_value = m_default = value;
}

bool StringOptionItem::setValue(const QVariant &value)
{
    std::optional<QString> text = toText(value);
    if (!text)
        return false;
    if (m_stripSpaces)
        *text = stripBlanks(*text);
    // Stripping comes first, so three blanks count as empty. False covers both a refused value and
    // one that changes nothing, here and in the other item types.
    if ((text->isEmpty() && !m_emptyOk) || *text == m_value)
        return false;
    m_value = *text;
    return true;
}

void StringOptionItem::write(JsonWriter &writer) const
{
    writer.string(m_value);
}

IntOptionItem::IntOptionItem(const QString &name,
                             int defaultValue,
                             std::optional<int> minimum,
                             std::optional<int> maximum,
                             const QString &category,
                             const QString &description,
                             int columnNum)
    : OptionItem(name, category, description, columnNum)
    , m_value(defaultValue)
    , m_default(defaultValue)
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    Q_ASSERT_X((!minimum || defaultValue >= *minimum) && (!maximum || defaultValue <= *maximum),
               "IntOptionItem", qPrintable(name));
}

bool IntOptionItem::setValue(const QVariant &value)
{
    const std::optional<int> number = toInt(value);
    // Nothing is clamped: with limits 0 and 999, 1000 returns false and the old number stays. A
    // side without a limit is not checked.
    if (!number || (m_minimum && *number < *m_minimum) || (m_maximum && *number > *m_maximum)
        || *number == m_value)
        return false;
    m_value = *number;
    return true;
}

void IntOptionItem::write(JsonWriter &writer) const
{
    writer.integer(m_value);
}

BoolOptionItem::BoolOptionItem(const QString &name,
                               bool defaultValue,
                               const QString &category,
                               const QString &description,
                               int columnNum)
    : OptionItem(name, category, description, columnNum)
    , m_value(defaultValue)
    , m_default(defaultValue)
{}

std::optional<bool> BoolOptionItem::toBool(const QVariant &value)
{
    const int type = value.userType();
    // Null is a definite false and not an error, so a JSON null in the file switches the option
    // off.
    if (!value.isValid() || value.isNull())
        return false;
    if (type == QMetaType::QString) {
        // Case is ignored but blanks are not, so "YES" is true while " yes", "on" and "1" are not
        // understood and leave the option as it was.
        const QString text = value.toString().toLower();
        if (text == QLatin1String("yes") || text == QLatin1String("y")
            || text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("no") || text == QLatin1String("n")
            || text == QLatin1String("false"))
            return false;
        return std::nullopt;
    }
    // Containers count by whether they hold something: an empty list is false, and a list holding
    // only 0 is true.
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        return !value.toList().isEmpty();
    if (type == QMetaType::QVariantMap)
        return !value.toMap().isEmpty();
    if (isFloatType(type))
        return value.toDouble() != 0.0;
    return value.toBool();
}

bool BoolOptionItem::setValue(const QVariant &value)
{
    const std::optional<bool> flag = toBool(value);
    if (!flag || *flag == m_value)
        return false;
    m_value = *flag;
    return true;
}

void BoolOptionItem::write(JsonWriter &writer) const
{
    writer.boolean(m_value);
}

ListOptionItem::ListOptionItem(const QString &name,
                               const QString &defaultValue,
                               const QStringList &choices,
                               const QString &category,
                               const QString &description,
                               int columnNum)
    : OptionItem(name, category, description, columnNum)
    , m_value(defaultValue)
    , m_default(defaultValue)
    , m_choices(choices)
{
    Q_ASSERT_X(choices.contains(defaultValue), "ListOptionItem", qPrintable(name));
}

bool ListOptionItem::setValue(const QVariant &value)
{
    const std::optional<QString> text = toText(value);
    // The text must equal a choice exactly. Nothing is stripped and case counts, so "sunday" does
    // not select "Sunday".
    if (!text || !m_choices.contains(*text) || *text == m_value)
        return false;
    m_value = *text;
    return true;
}

void ListOptionItem::write(JsonWriter &writer) const
{
    writer.string(m_value);
}

KeyOptionItem::KeyOptionItem(const QString &name,
                             const QString &defaultValue,
                             const QString &category)
    : OptionItem(name, category, QString(), 0)
{
    const std::optional<QKeySequence> sequence = toKeySequence(defaultValue);
    Q_ASSERT_X(sequence.has_value(), "KeyOptionItem", qPrintable(name));
    // In release builds, where the assertion is gone, a default that cannot be read leaves the
    // command without a shortcut.
    m_value = m_default = sequence.value_or(QKeySequence());
}

bool KeyOptionItem::setValue(const QVariant &value)
{
    const std::optional<QKeySequence> sequence = toKeySequence(value);
    if (!sequence || *sequence == m_value)
        return false;
    m_value = *sequence;
    return true;
}

void KeyOptionItem::write(JsonWriter &writer) const
{
    // The portable form is also what toKeySequence reads, so the file does not depend on the
    // user's language. An empty sequence is written as "" and read back as none.
    writer.string(m_value.toString(QKeySequence::PortableText));
}

DataListOptionItem::DataListOptionItem(const QString &name, const JsonValue &defaultValue)
    : OptionItem(name, QString(), QString(), 0)
    , m_value(defaultValue)
    , m_default(defaultValue)
{
    Q_ASSERT_X(defaultValue.isArray(), "DataListOptionItem", qPrintable(name));
}

QVariant DataListOptionItem::value() const
{
    return jsonToVariant(m_value);
}

QVariant DataListOptionItem::defaultValue() const
{
    return jsonToVariant(m_default);
}

bool DataListOptionItem::setValue(const QVariant &value)
{
    const int type = value.userType();
    if (type != QMetaType::QVariantList && type != QMetaType::QStringList)
        return false;
    // The list is converted completely before m_value is touched, so an unsupported element leaves
    // the old list whole.
    const std::optional<JsonValue> list = variantToJson(value);
    return list && setJsonValue(*list);
}

bool DataListOptionItem::setJsonValue(const JsonValue &value)
{
    // Takes the JSON value without the detour through QVariant, which keeps object members in file
    // order.
    if (!value.isArray() || value == m_value)
        return false;
    m_value = value;
    return true;
}

void DataListOptionItem::write(JsonWriter &writer) const
{
    writeOrderedJson(writer, m_value);
}

// ---- option set ----

Options::Options(const QString &fileName,
                 const QString &progName,
                 const QString &version,
                 const QString &coDirName)
{
    // Only an object with both names may settle the directory, and only while none is settled.
    // Others use the shared path as it is now; if that is empty, m_path stays empty and the set
    // lives in memory only.
    if (!progName.isEmpty() && !coDirName.isEmpty() && !s_basePathChosen) {
        const DirChoice choice
            = chooseBasePath(progName, version, coDirName, QCoreApplication::applicationDirPath());
        // declining the location question means not running at all; the
        // caller ends the program in order
        if (choice.cancelled) {
            s_startCancelled = true;
            return;
        }
        setBasePath(choice.path);
    }
    // The name "general" becomes "general.ini" on Windows and "generalrc" elsewhere.
    if (!fileName.isEmpty() && !s_basePath.isEmpty())
        m_path = QDir(s_basePath).filePath(fileName + fileSuffix());
}

Options::~Options() = default;

void Options::addItem(std::unique_ptr<OptionItem> item)
{
    Q_ASSERT_X(!m_index.contains(item->name()), "Options::addItem", qPrintable(item->name()));
    // The index holds plain pointers and m_items owns the items. Growing m_items moves the owners
    // but not the items, so the pointers stay valid. The insert has to come before the move, which
    // leaves item null.
    m_index.insert(item->name(), item.get());
    m_items.push_back(std::move(item));
}

OptionItem *Options::item(const QString &key) const
{
    OptionItem *found = m_index.value(key);
    if (!found)
        qWarning("Unknown option key %s", qPrintable(key));
    return found;
}

QVariant Options::value(const QString &key) const
{
    const OptionItem *found = item(key);
    // An unknown key gives an invalid variant, so boolValue returns false, intValue 0 and
    // stringValue an empty string, after the warning from item.
    return found ? found->value() : QVariant();
}

bool Options::boolValue(const QString &key) const
{
    return value(key).toBool();
}

int Options::intValue(const QString &key) const
{
    return value(key).toInt();
}

QString Options::stringValue(const QString &key) const
{
    return value(key).toString();
}

QKeySequence Options::keyValue(const QString &key) const
{
    return value(key).value<QKeySequence>();
}

JsonValue Options::dataList(const QString &key) const
{
    const OptionItem *found = item(key);
    // The kind test is what makes the static_cast below valid; another kind of item gives an empty
    // array.
    if (!found || found->kind() != OptionItem::Kind::DataList)
        return JsonValue::array();
    return static_cast<const DataListOptionItem *>(found)->list();
}

QVariant Options::getDefaultValue(const QString &key) const
{
    const OptionItem *found = item(key);
    return found ? found->defaultValue() : QVariant();
}

bool Options::changeValue(const QString &key, const QVariant &value)
{
    OptionItem *found = item(key);
    // The set is marked as modified only when the item reports a real change, so storing an equal
    // value again asks for no new write.
    if (!found || !found->setValue(value))
        return false;
    m_modified = true;
    return true;
}

bool Options::changeDataList(const QString &key, const JsonValue &list)
{
    OptionItem *found = item(key);
    if (!found || found->kind() != OptionItem::Kind::DataList || !found->setJsonValue(list))
        return false;
    m_modified = true;
    return true;
}

void Options::resetToDefaults(const QStringList &keys)
{
    for (const QString &key : keys) {
        if (OptionItem *found = item(key))
            found->resetToDefault();
    }
    // Set even if the values were at their defaults already, unlike in changeValue.
    m_modified = true;
}

bool Options::readFile(QString *error)
{
    QFile file(m_path);
    const bool read
        = !m_path.isEmpty() && file.open(QIODevice::ReadOnly) && readText(file.readAll());
    if (!read) {
        // A missing or unreadable file is replaced by one with the current values, which on a
        // first start are the defaults. Writing it counts as success, so the caller sees an error
        // only when neither reading nor writing worked.
        if (writeFile())
            return true;
        if (error) {
            *error = m_path.isEmpty() ? tr("no configuration directory")
                                      : tr("could not read or write %1").arg(m_path);
        }
        return false;
    }
    return true;
}

bool Options::readText(const QByteArray &text)
{
    // The text is parsed to the end before an item is touched, so a damaged file leaves all values
    // as they were.
    const std::optional<JsonValue> root = parseJson(text);
    if (!root || !root->isObject())
        return false;
    for (const JsonValue::Member &member : root->members()) {
        // The index is asked directly because item would warn about each key the program does not
        // know. A value its item refuses is passed over, and m_modified is not set, since the
        // values come from the file.
        if (OptionItem *found = m_index.value(member.first))
            found->setJsonValue(member.second);
    }
    return true;
}

QByteArray Options::toJson() const
{
    QByteArray text;
    JsonWriter writer(&text, 0);
    writer.beginObject();
    // Follows m_items, not m_index, which would sort the file by key.
    for (const auto &item : m_items) {
        writer.key(item->name());
        item->write(writer);
    }
    writer.endObject();
    return text;
}

bool Options::writeFile()
{
    if (m_path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the real one in commit, so an early return
    // here leaves the old options in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = toJson();
    if (file.write(text) != text.size() || !file.commit())
        return false;
    // Cleared only after the commit, so a failed write still counts as unsaved.
    m_modified = false;
    return true;
}

QString Options::basePath()
{
    return s_basePath;
}

void Options::setBasePath(const QString &path)
{
    s_basePath = path;
    s_basePathChosen = true;
}

void Options::resetBasePath()
{
    // The next named Options object searches for the directory again. The chooser stays set, and
    // existing objects keep their own m_path.
    s_basePath.clear();
    s_basePathChosen = false;
    s_startCancelled = false;
}

bool Options::startCancelled()
{
    return s_startCancelled;
}

void Options::setLocationChooser(LocationChooser chooser)
{
    // Has to be set before the first named Options object is made, since that constructor does the
    // asking.
    s_chooser = std::move(chooser);
}

QString Options::dirName(const QString &progName, const QString &version)
{
    // "Demo" with version "2.0" gives "demo-2.0", and with an empty version "demo-0".
    return progName.toLower() + QLatin1Char('-')
           + (version.isEmpty() ? QStringLiteral("0") : version);
}

QString
Options::userLocation(const QString &progName, const QString &version, const QString &coDirName)
{
#ifdef Q_OS_WIN
    return QDir(qEnvironmentVariable("APPDATA"))
        .filePath(coDirName + QLatin1Char('/') + dirName(progName, version));
#else
    // The company directory is used on Windows only; elsewhere the result is a hidden directory
    // directly in the home directory, such as ".demo-2.0".
    Q_UNUSED(coDirName)
    return QDir::home().filePath(QLatin1Char('.') + dirName(progName, version));
#endif
}

QString Options::fileSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".ini");
#else
    return QStringLiteral("rc");
#endif
}

Options::DirChoice Options::chooseBasePath(const QString &progName,
                                           const QString &version,
                                           const QString &coDirName,
                                           const QString &programDir)
{
    DirChoice choice;
    const QString user = userLocation(progName, version, coDirName);
    const QString portable = QDir(programDir).filePath(QStringLiteral("config"));
    QString chosen;
    // An existing directory settles the matter without a question, and the user's own comes before
    // the portable one. The chooser runs only when neither exists and the program directory is
    // writable, since the portable choice has to be created inside it.
    if (QFileInfo(user).isDir()) {
        chosen = user;
    } else if (QFileInfo(portable).isDir()) {
        chosen = portable;
    } else if (s_chooser && QFileInfo(programDir).isWritable()) {
        switch (s_chooser(progName)) {
        case LocationChoice::Cancelled:
            // Returns before anything is created, so a cancelled start leaves no directories
            // behind.
            choice.cancelled = true;
            return choice;
        case LocationChoice::Portable:
            chosen = portable;
            break;
        case LocationChoice::User:
            break;
        }
    }
    // Still empty if the user location was picked, if no chooser is set or if the program
    // directory is not writable.
    if (chosen.isEmpty())
        chosen = user;
    QDir dir(chosen);
    for (const QString &sub : {QStringLiteral("icons"), QStringLiteral("templates"),
                               QStringLiteral("templates/exports")}) {
        // mkpath also creates missing parents, the chosen directory among them, and succeeds if
        // all exist. On failure the path stays empty and cancelled stays false, so the caller can
        // tell this from a cancelled question.
        if (!dir.mkpath(sub))
            return choice;
    }
    choice.path = dir.absolutePath();
    return choice;
}

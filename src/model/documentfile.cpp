/*
 * Converts a tree document between its JSON text and a TreeStructure in memory. Reading pulls the
 * device through DeviceStream into a RapidJSON event parse; DocumentHandler creates the nodes in
 * an arena and sets type records, properties and raw child ids aside. DocumentFile::read() then
 * loads the types, points the nodes at them, resolves the child ids and checks the graph before it
 * generates any spots, and each of these steps relies on the ones before it. The scratch value of
 * the nodes is shared working state: first a mark for superseded records, then the state of the
 * graph check, and 0 again at the end. Writing runs the other way through writeStructure(), and
 * save() replaces the target file only after all went well.
 */
#include "model/documentfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include <QBuffer>
#include <QHash>
#include <QIODevice>
#include <QSaveFile>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/jsonreadstream.h"
#include "model/jsonwriter.h"

namespace {

// Clones multiply spots: a few nested clones in a small file could ask for
// billions. Refuse such a file instead of exhausting memory.
constexpr std::uint64_t maxSpots = 16u * 1024u * 1024u;
// Limits the containers open at once in a value that is kept: the 16th nested one is accepted, the
// 17th fails in buildStart(). Skipped values are only counted and have no such limit.
constexpr int maxBuildDepth = 16;

// The property names treated as print settings. Key() keeps such a property and read() copies it
// to the extras, so a setting whose name is not listed here is dropped on loading.
const char *const printSettingKeys[]
    = {"printlines",        "printwidowcontrol", "printindentfactor", "printpaperwidth",
       "printpaperheight",  "printpapersize",    "printportrait",     "printmargins",
       "printheadermargin", "printfootermargin", "printnumcolumns",   "printcolumnspace",
       "printheadertext",   "printfootertext",   "printfont"};

// RapidJSON input stream over a QIODevice, read in blocks, each rewritten for
// lone surrogate escapes (see jsonreadstream.h) before RapidJSON sees it.
class DeviceStream
{
public:
    using Ch = char;

    // The first block is read at once, because the parser calls Peek() before any Take().
    explicit DeviceStream(QIODevice &device)
        : m_device(device)
        , m_raw(blockSize, Qt::Uninitialized)
    {
        // The reservation lets resize(0) in fill() keep the allocation, so one buffer serves the
        // whole file.
        m_buffer.reserve(blockSize + 64);
        fill();
    }

    // RapidJSON takes '\0' as the end of the input, so this is also how a read error stops the
    // parse.
    Ch Peek() const { return m_pos < m_len ? m_buffer.constData()[m_pos] : '\0'; }
    Ch Take()
    {
        if (m_pos >= m_len)
            return '\0';
        const Ch ch = m_buffer.constData()[m_pos++];
        ++m_count;
        // Refilling right after the last byte is taken keeps Peek() const and cheap, and makes
        // atEnd() exact: the position reaches the length only when nothing more came.
        if (m_pos == m_len)
            fill();
        return ch;
    }
    // Counts the bytes handed to the parser, that is, after the rewrite; the offsets in the error
    // messages of read() come from here.
    size_t Tell() const { return m_count; }
    // RapidJSON's stream concept asks for these output functions, but they matter only for parsing
    // in place. Here strings are gathered on the reader's own stack.
    Ch *PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch *) { return 0; }

    bool atEnd() const { return m_pos >= m_len; }
    bool hadReadError() const { return m_readError; }

private:
    static constexpr int blockSize = 1 << 16;

    // Replaces the used-up block with the next one. Bytes the rewriter did not consume stay at the
    // front of m_raw and the next read goes behind them. With 65536 bytes available and 65531
    // used, 5 bytes are carried and the next read asks for 65531.
    void fill()
    {
        m_pos = 0;
        m_buffer.resize(0);
        // an escape cut by the block's end waits for the next block
        while (m_buffer.isEmpty() && !m_atEnd) {
            const qint64 got = m_device.read(m_raw.data() + m_carry, blockSize - m_carry);
            // The buffer stays empty here, so the parser sees an end of input and reports broken
            // JSON; the flag lets read() give the real cause instead.
            if (got < 0) {
                m_readError = true;
                m_atEnd = true;
                break;
            }
            const int available = m_carry + int(got);
            // A read of 0 bytes counts as the end. The rewriter is told, since bytes it held back
            // can no longer be completed by a later block.
            m_atEnd = got == 0;
            const std::size_t used = rewriteLoneSurrogates(
                m_raw.constData(), std::size_t(available), m_atEnd, m_buffer);
            m_carry = available - int(used);
            // Source and target may overlap, which memmove allows and memcpy does not.
            std::memmove(m_raw.data(), m_raw.constData() + used, std::size_t(m_carry));
        }
        m_len = m_buffer.size();
    }

    QIODevice &m_device;
    QByteArray m_raw;
    QByteArray m_buffer;
    int m_carry = 0;
    bool m_atEnd = false;
    int m_pos = 0;
    int m_len = 0;
    size_t m_count = 0;
    bool m_readError = false;
};

// Messages given to fail() are translated in the same context as those that read() builds itself.
QString errorText(const char *text)
{
    return DocumentFile::tr(text);
}

// Receives the parser's events as a state machine. Each event is tested in the same order: a value
// being skipped swallows it, a value being built takes it in, and only then do m_ctx and m_expect
// decide. Returning false stops the parser. Child ids, type names and properties are only
// collected, so "formats", "nodes" and "properties" may come in any order.
class DocumentHandler
{
    Q_DECLARE_TR_FUNCTIONS(documentfile)

public:
    explicit DocumentHandler(std::shared_ptr<NodeArena> arena)
        : m_arena(std::move(arena))
    {}

    // If this is still empty after a failed parse, the JSON itself was malformed and read() uses
    // the parser's message.
    QString error;
    // These flags serve twice: Key() refuses a section given a second time, and read() refuses a
    // document that lacks one.
    bool hasFormats = false;
    bool hasNodes = false;
    bool hasProperties = false;
    std::vector<JsonValue> formatRecords;
    JsonValue properties = JsonValue::object();
    NodeDict nodeDict;
    std::map<QString, std::unique_ptr<NodeFormat>> placeholders;
    // every node record in file order; scratch is 1 for a record whose id a later one took
    std::vector<TreeNode *> nodes;
    // child ids stay raw bytes until all records are known: far fewer allocations
    struct ChildRef
    {
        // Index into nodes of the record that lists the child; offset and length mark the id's
        // bytes in childIdPool.
        std::uint32_t node;
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::vector<ChildRef> childRefs;
    std::string childIdPool;

    // SAX interface
    bool Null() { return scalar(JsonValue()); }
    bool Bool(bool b) { return scalar(JsonValue(b)); }
    // The parser runs with numbers as strings and so calls RawNumber(), but the reader template
    // still needs this and the other number functions in order to compile.
    bool Int(int i) { return scalar(JsonValue(std::int64_t(i))); }
    bool Uint(unsigned u) { return scalar(JsonValue(std::int64_t(u))); }
    bool Int64(int64_t i) { return scalar(JsonValue(std::int64_t(i))); }
    bool Uint64(uint64_t u)
    {
        // Values above INT64_MAX, from 9223372036854775808 on, do not fit the signed integer and
        // become a double, which may round them.
        if (u > uint64_t(INT64_MAX))
            return scalar(JsonValue(double(u)));
        return scalar(JsonValue(std::int64_t(u)));
    }
    bool Double(double d) { return scalar(JsonValue(d)); }
    bool RawNumber(const char *str, rapidjson::SizeType len, bool);
    bool String(const char *str, rapidjson::SizeType len, bool);
    bool StartObject();
    bool Key(const char *str, rapidjson::SizeType len, bool);
    bool EndObject(rapidjson::SizeType);
    bool StartArray();
    bool EndArray(rapidjson::SizeType);

    // Field names share their text with the nodes' data keys, so that
    // looking up a field's value mostly compares two pointers.
    void shareFieldNames(const TreeFormats &formats) const
    {
        for (NodeFormat *format : formats.formats()) {
            for (const auto &field : format->fields()) {
                // m_keys is keyed by the UTF-8 bytes as they came from the parser, so the name is
                // encoded again for the lookup. The replacement has the same text; only its
                // storage becomes shared.
                const auto key = m_keys.constFind(field->name.toUtf8());
                if (key != m_keys.constEnd())
                    field->name = key.value();
            }
        }
    }

private:
    // Where the parser stands outside skipped and built values. Everything below a type record or
    // a kept property is handled by the build functions and has no context of its own.
    enum class Ctx { Root, Top, Formats, Nodes, Node, NodeData, NodeChildren, Properties, Done };
    // What the last key in the top object or in a node record calls for. It goes back to None once
    // a fitting value starts, so a list where an object is due can be told apart and refused.
    enum class Expect {
        None,
        FormatsArray,
        NodesArray,
        PropertiesObject,
        NodeUid,
        NodeFormat,
        NodeDataObject,
        NodeChildrenArray,
        DataValue
    };
    // Tells deliverBuilt() where the finished value belongs.
    enum class BuildTarget { FormatRecord, Property };

    // Keeps the first message only, and its false result makes the parser stop.
    bool fail(const char *text)
    {
        if (error.isEmpty())
            error = errorText(text);
        return false;
    }
    bool scalar(JsonValue value);
    // Follows a skipped value by depth alone: +1 for a start, -1 for an end, 0 for a scalar. For
    // [1,{}] the depth runs 1, 1, 2, 1, 0 and skipping stops at the last bracket. A plain scalar
    // leaves the depth at 0 and ends the skip at once.
    bool skipEvent(int delta, bool isScalar)
    {
        m_skipDepth += delta;
        if (m_skipDepth == 0 && (isScalar || delta < 0))
            m_skipping = false;
        return true;
    }
    // To be called from Key(), so that the next event is the start of the unwanted value. It also
    // works inside a build: skipping is tested first, and the build goes on after it as if the
    // member had not been there.
    void startSkip()
    {
        m_skipping = true;
        m_skipDepth = 0;
    }
    void startBuild(BuildTarget target)
    {
        m_building = true;
        m_buildTarget = target;
        m_buildStack.clear();
        m_buildRoot = JsonValue();
    }
    bool buildStart(JsonValue container);
    bool buildAdd(JsonValue value);
    bool buildEnd();
    bool deliverBuilt();
    const QString &internKey(const char *str, rapidjson::SizeType len);
    bool finishNode();

    std::shared_ptr<NodeArena> m_arena;
    Ctx m_ctx = Ctx::Root;
    Expect m_expect = Expect::None;
    bool m_skipping = false;
    int m_skipDepth = 0;
    bool m_building = false;
    BuildTarget m_buildTarget = BuildTarget::FormatRecord;
    JsonValue m_buildRoot;
    // The open containers from the root to the innermost, as pointers into m_buildRoot. They stay
    // valid because only the innermost container grows; nothing is added to an outer one while an
    // inner one is open.
    std::vector<JsonValue *> m_buildStack;
    QString m_buildKey;    // pending member key inside the value being built
    QString m_propertyKey; // property whose value is being built
    // Raw UTF-8 bytes to one shared text, used for data keys, type names and the keys and field
    // names inside built values.
    QHash<QByteArray, QString> m_keys;
    QString m_dataKey;

    // The record being read; null between records.
    TreeNode *m_node = nullptr;
    bool m_nodeHasFormat = false;
    // The size of childRefs when the record began, to which a repeated "children" key cuts the
    // list back.
    std::size_t m_nodeChildStart = 0;
};

// Returns the one shared text for these bytes. The lookup wraps the parser's memory without
// copying, and only a new key is copied, since that memory is reused after the event. Use the
// returned reference before the next insertion into m_keys.
const QString &DocumentHandler::internKey(const char *str, rapidjson::SizeType len)
{
    const QByteArray raw = QByteArray::fromRawData(str, int(len));
    auto it = m_keys.find(raw);
    if (it == m_keys.end())
        it = m_keys.insert(QByteArray(str, int(len)), jsonStringText(str, len));
    return it.value();
}

// Puts the empty container into its parent first and then pushes its address, so that later
// members are written straight into their final place.
bool DocumentHandler::buildStart(JsonValue container)
{
    if (int(m_buildStack.size()) >= maxBuildDepth)
        return fail("nesting too deep");
    if (m_buildStack.empty()) {
        m_buildRoot = std::move(container);
        m_buildStack.push_back(&m_buildRoot);
        return true;
    }
    JsonValue *parent = m_buildStack.back();
    JsonValue *child;
    if (parent->isArray()) {
        parent->append(std::move(container));
        child = &parent->elements().back();
    } else {
        // Appended at the end, so that back() is certainly the new container. Key() depends on
        // this too when it looks at the root's last member to see whether "fields" is open.
        parent->members().emplace_back(m_buildKey, std::move(container));
        child = &parent->members().back().second;
    }
    m_buildStack.push_back(child);
    return true;
}

bool DocumentHandler::buildAdd(JsonValue value)
{
    // No container is open, so this scalar is the whole value, as with "zeroblanks": false, and it
    // is delivered at once.
    if (m_buildStack.empty()) {
        m_buildRoot = std::move(value);
        return deliverBuilt();
    }
    JsonValue *parent = m_buildStack.back();
    if (parent->isArray())
        parent->append(std::move(value));
    else
        parent->setMember(m_buildKey, std::move(value));
    return true;
}

bool DocumentHandler::buildEnd()
{
    m_buildStack.pop_back();
    if (m_buildStack.empty())
        return deliverBuilt();
    return true;
}

bool DocumentHandler::deliverBuilt()
{
    // Build mode ends before the value is stored, so the next event goes to the m_ctx states
    // again.
    m_building = false;
    if (m_buildTarget == BuildTarget::FormatRecord) {
        if (!m_buildRoot.isObject())
            return fail("a type record is not an object");
        formatRecords.push_back(std::move(m_buildRoot));
    } else {
        properties.setMember(m_propertyKey, std::move(m_buildRoot));
    }
    // A moved-from value has no defined content; this gives the root a definite one again.
    m_buildRoot = JsonValue();
    return true;
}

// Outside skipped and built values no scalar is accepted here, so the rest only picks the message.
// String(), StartObject() and StartArray() send their misplaced values here with a dummy argument
// for the same purpose.
bool DocumentHandler::scalar(JsonValue value)
{
    if (m_skipping)
        return skipEvent(0, true);
    if (m_building)
        return buildAdd(std::move(value));
    switch (m_ctx) {
    case Ctx::Root:
        return fail("the text is not a JSON object");
    case Ctx::Node:
        if (m_expect == Expect::NodeUid)
            return fail("a node id is not text");
        if (m_expect == Expect::NodeFormat)
            return fail("a node type name is not text");
        return fail("a node record has a wrong value");
    case Ctx::NodeData:
        return fail("a node data value is not text");
    case Ctx::NodeChildren:
        return fail("a child id is not text");
    case Ctx::Formats:
        return fail("a type record is not an object");
    case Ctx::Nodes:
        return fail("a node record is not an object");
    default:
        break;
    }
    if (m_expect == Expect::FormatsArray || m_expect == Expect::NodesArray)
        return fail("\"formats\" and \"nodes\" must be lists");
    if (m_expect == Expect::PropertiesObject)
        return fail("\"properties\" must be an object");
    return fail("unexpected value");
}

// Numbers arrive as their text and are converted here: exactly, and without
// the library's own conversion code.
bool DocumentHandler::RawNumber(const char *str, rapidjson::SizeType len, bool)
{
    // The conversion comes before scalar() tests for skipping, so a number out of range is refused
    // inside an ignored member as well.
    std::optional<JsonValue> value = JsonValue::fromNumberText(str, len);
    if (!value)
        return fail("a number is out of range");
    return scalar(std::move(*value));
}

bool DocumentHandler::String(const char *str, rapidjson::SizeType len, bool)
{
    if (m_skipping)
        return skipEvent(0, true);
    if (m_building) {
        // field names share their text with the data keys of the nodes
        if (m_buildKey == QLatin1String("fieldname"))
            return buildAdd(JsonValue(internKey(str, len)));
        return buildAdd(JsonValue(jsonStringText(str, len)));
    }
    switch (m_ctx) {
    case Ctx::Node:
        if (m_expect == Expect::NodeUid) {
            m_node->uId = jsonStringText(str, len);
        } else if (m_expect == Expect::NodeFormat) {
            const QString &name = internKey(str, len);
            auto &slot = placeholders[name];
            if (!slot)
                slot = std::make_unique<NodeFormat>(name);
            m_node->formatRef = slot.get();
            m_nodeHasFormat = true;
        } else {
            return fail("a node record has a wrong value");
        }
        m_expect = Expect::None;
        return true;
    case Ctx::NodeData:
        if (m_node->data.isEmpty())
            m_node->data.entries().reserve(5); // most types have a handful of fields
        m_node->data.insert(m_dataKey, jsonStringText(str, len));
        return true;
    case Ctx::NodeChildren:
        // ChildRef stores offset and length in 32 bits, so the pool must not grow past UINT32_MAX,
        // or the casts below would cut the offset.
        if (childIdPool.size() + len > UINT32_MAX)
            return fail("the document is too large");
        // StartObject() has already added the current record, so its index is the last one. The
        // ids of one record therefore lie next to each other, which read() relies on.
        childRefs.push_back(
            {std::uint32_t(nodes.size() - 1), std::uint32_t(childIdPool.size()), len});
        childIdPool.append(str, len);
        return true;
    default:
        return scalar(JsonValue(QString()));
    }
}

bool DocumentHandler::StartObject()
{
    if (m_skipping)
        return skipEvent(1, false);
    if (m_building)
        return buildStart(JsonValue::object());
    switch (m_ctx) {
    case Ctx::Root:
        m_ctx = Ctx::Top;
        return true;
    case Ctx::Top:
        if (m_expect == Expect::PropertiesObject) {
            m_ctx = Ctx::Properties;
            m_expect = Expect::None;
            return true;
        }
        return scalar(JsonValue());
    case Ctx::Formats:
        startBuild(BuildTarget::FormatRecord);
        return buildStart(JsonValue::object());
    case Ctx::Nodes:
        m_node = m_arena->createNode(nullptr, QStringLiteral("-"));
        // An empty id means that no "uid" has been seen; finishNode() then makes a new one.
        m_node->uId.clear();
        nodes.push_back(m_node);
        m_nodeChildStart = childRefs.size();
        m_nodeHasFormat = false;
        m_ctx = Ctx::Node;
        return true;
    case Ctx::Node:
        if (m_expect == Expect::NodeDataObject) {
            m_ctx = Ctx::NodeData;
            m_expect = Expect::None;
            return true;
        }
        return scalar(JsonValue());
    default:
        return scalar(JsonValue());
    }
}

bool DocumentHandler::Key(const char *str, rapidjson::SizeType len, bool)
{
    if (m_skipping)
        return true;
    if (m_building) {
        m_buildKey = internKey(str, len);
        // members the type loader ignores are skipped, however deeply they nest
        if (m_buildTarget == BuildTarget::FormatRecord) {
            // The depth counts the open containers: 1 is the type record itself, 3 is a field
            // object, reached through the record and its "fields" list. Members of kept properties
            // are not filtered.
            const std::size_t depth = m_buildStack.size();
            if (depth == 1 && !NodeFormat::isRecordKey(m_buildKey))
                startSkip();
            else if (depth == 3
                     && m_buildStack[0]->members().back().first == QLatin1String("fields")
                     && m_buildStack[1]->isArray() && m_buildStack[2]->isObject()
                     && !TextField::isRecordKey(m_buildKey))
                startSkip();
        }
        return true;
    }
    // Comparing raw bytes is enough because the names looked for are plain ASCII, so nothing is
    // decoded here.
    const QLatin1String key(str, int(len));
    switch (m_ctx) {
    case Ctx::Top:
        if (key == QLatin1String("formats")) {
            // Without this test a second list would be added to the first, as the records are only
            // appended.
            if (hasFormats)
                return fail("\"formats\" is given twice");
            hasFormats = true;
            m_expect = Expect::FormatsArray;
        } else if (key == QLatin1String("nodes")) {
            if (hasNodes)
                return fail("\"nodes\" is given twice");
            hasNodes = true;
            m_expect = Expect::NodesArray;
        } else if (key == QLatin1String("properties")) {
            if (hasProperties)
                return fail("\"properties\" is given twice");
            hasProperties = true;
            m_expect = Expect::PropertiesObject;
        } else {
            startSkip();
        }
        return true;
    case Ctx::Node:
        // Just notes which value must follow; the value event does the work. Unknown members are
        // passed over with everything inside them.
        if (key == QLatin1String("uid")) {
            m_expect = Expect::NodeUid;
        } else if (key == QLatin1String("format")) {
            m_expect = Expect::NodeFormat;
        } else if (key == QLatin1String("data")) {
            m_expect = Expect::NodeDataObject;
        } else if (key == QLatin1String("children")) {
            m_expect = Expect::NodeChildrenArray;
        } else {
            startSkip();
        }
        return true;
    case Ctx::NodeData:
        m_dataKey = internKey(str, len);
        return true;
    case Ctx::Properties: {
        const QString name = jsonStringText(str, len);
        // The properties that reach read(). All others are skipped, among them the "qxversion"
        // that writeStructure() puts in.
        if (name == QLatin1String("topnodes") || name == QLatin1String("zeroblanks")
            || name == QLatin1String("spellchk") || name.startsWith(QLatin1String("glob-cond-"))
            || DocumentFile::isPrintSettingKey(name)) {
            // Kept apart from m_buildKey, which the keys of a nested object overwrite before the
            // property is delivered.
            m_propertyKey = name;
            startBuild(BuildTarget::Property);
        } else {
            startSkip();
        }
        return true;
    }
    default:
        return fail("unexpected key");
    }
}

// Completes a record at its closing brace. The id is entered only now, because "uid" may come
// after the other members.
bool DocumentHandler::finishNode()
{
    if (!m_nodeHasFormat)
        return fail("a node record has no \"format\"");
    if (m_node->uId.isEmpty())
        m_node->uId = TreeNode::newId();
    // insert() hands back the node that held the id before. If records 0 and 3 share an id, record
    // 0 gets the mark, and read() leaves out both it and its child list.
    if (TreeNode *earlier = nodeDict.insert(m_node))
        earlier->scratch = 1; // a later record with the same id wins
    m_node = nullptr;
    m_ctx = Ctx::Nodes;
    return true;
}

bool DocumentHandler::EndObject(rapidjson::SizeType)
{
    if (m_skipping)
        return skipEvent(-1, false);
    if (m_building)
        return buildEnd();
    switch (m_ctx) {
    case Ctx::Top:
        m_ctx = Ctx::Done;
        return true;
    case Ctx::Node:
        if (m_expect != Expect::None)
            return fail("a node record has a wrong value");
        return finishNode();
    case Ctx::NodeData:
        m_ctx = Ctx::Node;
        return true;
    case Ctx::Properties:
        m_ctx = Ctx::Top;
        return true;
    default:
        return fail("unexpected end of object");
    }
}

bool DocumentHandler::StartArray()
{
    if (m_skipping)
        return skipEvent(1, false);
    if (m_building)
        return buildStart(JsonValue::array());
    // A list is accepted in three places only, and only right after the key that asks for it;
    // elsewhere scalar() names the mistake.
    if (m_ctx == Ctx::Top && m_expect == Expect::FormatsArray) {
        m_ctx = Ctx::Formats;
        m_expect = Expect::None;
        return true;
    }
    if (m_ctx == Ctx::Top && m_expect == Expect::NodesArray) {
        m_ctx = Ctx::Nodes;
        m_expect = Expect::None;
        return true;
    }
    if (m_ctx == Ctx::Node && m_expect == Expect::NodeChildrenArray) {
        childRefs.resize(m_nodeChildStart); // a repeated key replaces the earlier list
        m_ctx = Ctx::NodeChildren;
        m_expect = Expect::None;
        return true;
    }
    return scalar(JsonValue());
}

bool DocumentHandler::EndArray(rapidjson::SizeType)
{
    if (m_skipping)
        return skipEvent(-1, false);
    if (m_building)
        return buildEnd();
    switch (m_ctx) {
    case Ctx::Formats:
    case Ctx::Nodes:
        m_ctx = Ctx::Top;
        return true;
    case Ctx::NodeChildren:
        m_ctx = Ctx::Node;
        return true;
    default:
        return fail("unexpected end of list");
    }
}

// Checks that no node is its own descendant and counts the spots that the
// tree would need, without recursion so that any depth is safe. Expects the
// scratch value of every node to be 0.
QString checkGraph(TreeStructure &structure, const std::vector<TreeNode *> &nodes)
{
    // The values scratch takes during the walk: onPath for a node whose descendants are still
    // being visited, done for one that is finished.
    enum : std::uint64_t { unseen = 0, onPath = 1, done = 2 };
    std::vector<TreeNode *> postOrder;
    postOrder.reserve(nodes.size() + 1);
    std::vector<std::pair<TreeNode *, std::size_t>> stack;
    // A depth-first walk whose stack holds each node with the index of its next child. Meeting a
    // child that is still onPath means it is its own ancestor. Finished nodes are not entered
    // again, so shared branches cost nothing extra.
    auto walk = [&](TreeNode *start) -> bool {
        if (start->scratch == done)
            return true;
        stack.emplace_back(start, 0);
        start->scratch = onPath;
        while (!stack.empty()) {
            auto &[node, next] = stack.back();
            if (next < node->childList.size()) {
                // The index is advanced before emplace_back(), which may move the stack's entries
                // and leave node and next dangling.
                TreeNode *child = node->childList[next++];
                if (child->scratch == onPath)
                    return false;
                if (child->scratch == unseen) {
                    child->scratch = onPath;
                    stack.emplace_back(child, 0);
                }
            } else {
                // All children are finished by now, so each node follows its descendants in
                // postOrder.
                node->scratch = done;
                postOrder.push_back(node);
                stack.pop_back();
            }
        }
        return true;
    };
    if (!walk(&structure))
        return DocumentFile::tr("child references form a cycle");
    // Walking the structure first puts all it reaches at the front of postOrder, itself last.
    // Nodes outside the tree are then walked for cycles only, as they need no spots.
    const std::size_t reachable = postOrder.size();
    for (TreeNode *node : nodes) {
        if (!walk(node))
            return DocumentFile::tr("child references form a cycle");
    }
    // spots per node = number of paths from the structure; parents come before
    // children in reverse post-order
    for (std::size_t i = 0; i < reachable; ++i)
        postOrder[i]->scratch = 0;
    // From here scratch counts paths. If the top nodes A and B both hold C, and C holds D, then
    // the structure, A and B count 1 each, C and D 2 each, 7 in total. The structure's own 1 is
    // why the limit is maxSpots + 1.
    structure.scratch = 1;
    std::uint64_t total = 0;
    for (std::size_t i = reachable; i-- > 0;) {
        TreeNode *node = postOrder[i];
        const std::uint64_t count = node->scratch;
        total += count;
        if (total > maxSpots + 1)
            return DocumentFile::tr("clones would need more than %1 tree positions").arg(maxSpots);
        // The cap keeps the sums from overflowing when nested clones multiply, and a capped count
        // still pushes the total over the limit.
        for (TreeNode *child : node->childList)
            child->scratch = std::min<std::uint64_t>(child->scratch + count, maxSpots + 1);
    }
    return QString();
}

// Keeps the first occurrence of each child and the order: A, B, A becomes A, B. Short lists are
// searched directly, which saves building a hash set. The flag is only ever set, so the caller has
// to clear it first.
void removeDuplicateChildren(TreeNode *node, bool *hadDuplicates)
{
    auto &children = node->childList;
    if (children.size() < 2)
        return;
    std::vector<TreeNode *> unique;
    unique.reserve(children.size());
    if (children.size() <= 16) {
        for (TreeNode *child : children) {
            if (std::find(unique.begin(), unique.end(), child) == unique.end())
                unique.push_back(child);
        }
    } else {
        std::unordered_set<TreeNode *> seen;
        seen.reserve(children.size());
        for (TreeNode *child : children) {
            if (seen.insert(child).second)
                unique.push_back(child);
        }
    }
    if (unique.size() != children.size()) {
        children.swap(unique);
        *hadDuplicates = true;
    }
}

} // namespace

bool DocumentFile::isPrintSettingKey(const QString &key)
{
    for (const char *name : printSettingKeys) {
        if (key == QLatin1String(name))
            return true;
    }
    return false;
}

DocumentReadResult DocumentFile::readBytes(const QByteArray &text, bool addSpots)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, addSpots);
}

// The result gets its structure in the last step, so an early return carries only the error, and
// the local owners release what was built so far.
DocumentReadResult DocumentFile::read(QIODevice &device, bool addSpots)
{
    DocumentReadResult result;
    auto arena = std::make_shared<NodeArena>();
    DocumentHandler handler(arena);
    // a node record takes a few hundred bytes; growing the dictionary step by
    // step would rehash a million entries several times
    if (!device.isSequential() && device.size() > 0)
        handler.nodeDict.reserve(std::size_t(std::min<qint64>(device.size() / 400, 1 << 26)));
    DeviceStream stream(device);
    rapidjson::Reader reader;
    // Iterative parsing keeps deeply nested input, skipped parts included, from using up the call
    // stack. The encoding flag refuses malformed UTF-8, and the last flag sends numbers to
    // RawNumber() as text.
    constexpr unsigned flags = rapidjson::kParseIterativeFlag
                               | rapidjson::kParseValidateEncodingFlag
                               | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult parsed = reader.Parse<flags>(stream, handler);
    // Asked before the parse result, because a failed read also looks like text that ends too
    // soon.
    if (stream.hadReadError()) {
        result.error = tr("the file could not be read");
        return result;
    }
    if (!parsed) {
        if (!handler.error.isEmpty())
            result.error = handler.error;
        else
            result.error
                = tr("not valid JSON at byte %1: %2")
                      .arg(parsed.Offset())
                      .arg(QString::fromLatin1(rapidjson::GetParseError_En(parsed.Code())));
        return result;
    }
    // The parser takes a NUL byte after the closing brace for the end of the input, so only this
    // test notices that data follows.
    if (!stream.atEnd()) {
        result.error = tr("not valid JSON at byte %1: %2")
                           .arg(stream.Tell())
                           .arg(QStringLiteral("unexpected data after the end"));
        return result;
    }
    if (!handler.hasFormats) {
        result.error = tr("\"formats\" is missing");
        return result;
    }
    if (!handler.hasNodes) {
        result.error = tr("\"nodes\" is missing");
        return result;
    }
    if (!handler.hasProperties) {
        result.error = tr("\"properties\" is missing");
        return result;
    }
    const JsonValue &props = handler.properties;
    const JsonValue *topNodes = props.member(QStringLiteral("topnodes"));
    if (!topNodes) {
        result.error = tr("\"topnodes\" is missing");
        return result;
    }
    if (!topNodes->isArray()) {
        result.error = tr("\"topnodes\" is not a list");
        return result;
    }

    auto formats = std::make_unique<TreeFormats>(false);
    if (!formats->loadFormats(handler.formatRecords, &result.error))
        return result;
    // Needs both the loaded types and the handler's key table, so it has to stand between
    // loadFormats() and the end of the handler's use.
    handler.shareFieldNames(*formats);
    // Checked first, so that loadGlobalSavedConditions() is given only text under these names.
    for (const JsonValue::Member &member : props.members()) {
        if (member.first.startsWith(QLatin1String("glob-cond-")) && !member.second.isString()) {
            result.error = tr("a saved condition is not text");
            return result;
        }
    }
    formats->loadGlobalSavedConditions(props);

    auto structure = std::make_unique<TreeStructure>(arena, std::move(formats));
    structure->nodeDict = std::move(handler.nodeDict);
    std::vector<TreeNode *> live;
    live.reserve(handler.nodes.size());
    for (TreeNode *node : handler.nodes) {
        if (node->scratch != 0)
            continue;
        live.push_back(node);
        NodeFormat *format = structure->treeFormats->formatByName(node->formatRef->name);
        if (!format) {
            result.error = tr("a node has the unknown type \"%1\"").arg(node->formatRef->name);
            return result;
        }
        node->formatRef = format;
    }
    const NodeDict &dict = structure->nodeDict;
    // Finds the run of references that belong to one record. With record indexes 2, 2, 2, 5 it
    // reserves 3 places for record 2 and 1 for record 5.
    for (std::size_t i = 0; i < handler.childRefs.size();) {
        // a record's ids are contiguous: size its child list once
        std::size_t end = i;
        while (end < handler.childRefs.size()
               && handler.childRefs[end].node == handler.childRefs[i].node)
            ++end;
        handler.nodes[handler.childRefs[i].node]->childList.reserve(end - i);
        i = end;
    }
    // Child ids are resolved in batches whose memory accesses overlap: first
    // every slot, then every candidate node, then its id text, then the real
    // lookups find everything in the cache.
    constexpr std::size_t batchSize = 16;
    struct Pending
    {
        // Ids of up to 40 code units stay inside the array, without a heap allocation per child.
        QVarLengthArray<QChar, 40> id;
        std::uint64_t hash = 0;
        TreeNode *child = nullptr;
    };
    std::array<Pending, batchSize> batch;
    TreeNode *corruptNode = nullptr;
    const std::vector<DocumentHandler::ChildRef> &refs = handler.childRefs;
    for (std::size_t start = 0; start < refs.size(); start += batchSize) {
        const std::size_t count = std::min(batchSize, refs.size() - start);
        for (std::size_t k = 0; k < count; ++k) {
            const auto &ref = refs[start + k];
            const char *bytes = handler.childIdPool.data() + ref.offset;
            Pending &item = batch[k];
            // Bytes are widened one by one on the guess that the id is ASCII. A byte of 0x80 or
            // more makes that result useless, and the id is then decoded properly.
            bool ascii = true;
            item.id.resize(int(ref.length));
            for (std::uint32_t c = 0; c < ref.length; ++c) {
                ascii &= uchar(bytes[c]) < 0x80;
                item.id[int(c)] = QLatin1Char(bytes[c]);
            }
            if (!ascii) {
                const QString text = jsonStringText(bytes, ref.length);
                item.id.resize(text.size());
                std::copy(text.constBegin(), text.constEnd(), item.id.begin());
            }
            // Hashed from the decoded text, since the dictionary compares ids as QString text and
            // not as UTF-8 bytes.
            item.hash = NodeDict::hashId(item.id.constData(), item.id.size());
            dict.prefetchSlot(item.hash);
        }
        for (std::size_t k = 0; k < count; ++k) {
            // Only a guess from the hash, good enough for fetching memory ahead; value() below
            // compares the id and decides.
            batch[k].child = dict.candidate(batch[k].hash);
            if (batch[k].child)
                __builtin_prefetch(batch[k].child);
        }
        for (std::size_t k = 0; k < count; ++k) {
            if (batch[k].child)
                __builtin_prefetch(batch[k].child->uId.constData());
        }
        for (std::size_t k = 0; k < count; ++k) {
            const auto &ref = refs[start + k];
            TreeNode *parent = handler.nodes[ref.node];
            // A superseded record's list is dropped, or its children would hang on a node that is
            // not in the dictionary.
            if (parent->scratch != 0)
                continue;
            // An id that names no node is left out and its parent noted as damaged instead of
            // refusing the file. A parent's references are adjacent, so comparing with the last
            // noted parent is enough to enter it once, even with several bad ids.
            if (TreeNode *child = dict.value(batch[k].id.constData(), batch[k].id.size()))
                parent->childList.push_back(child);
            else if (corruptNode != parent)
                structure->childRefErrorNodes.push_back(corruptNode = parent);
        }
    }
    // Swapping with an empty temporary frees the memory, which clear() would keep, before the rest
    // of the tree is built.
    std::string().swap(handler.childIdPool);
    std::vector<DocumentHandler::ChildRef>().swap(handler.childRefs);
    for (TreeNode *node : live) {
        bool duplicates = false;
        removeDuplicateChildren(node, &duplicates);
        // A node may already be listed for an unknown child id; the search keeps it from being
        // entered twice.
        if (duplicates
            && std::find(structure->childRefErrorNodes.begin(), structure->childRefErrorNodes.end(),
                         node)
                   == structure->childRefErrorNodes.end())
            structure->childRefErrorNodes.push_back(node);
    }
    // Stricter than for ordinary children: an unknown id at the top level refuses the whole
    // document.
    for (const JsonValue &id : topNodes->elements()) {
        TreeNode *node = id.isString() ? dict.value(id.toString()) : nullptr;
        if (!node) {
            result.error = tr("a top-level id names no node");
            return result;
        }
        structure->childList.push_back(node);
    }
    // Repeated top-level ids are dropped without a note, so the flag is not looked at.
    bool topDuplicates = false;
    removeDuplicateChildren(structure.get(), &topDuplicates);
    // Without the key the structure keeps its own default.
    if (const JsonValue *zeroBlanks = props.member(QStringLiteral("zeroblanks"))) {
        if (!zeroBlanks->isBool()) {
            result.error = tr("\"zeroblanks\" is not true or false");
            return result;
        }
        structure->mathZeroBlanks = zeroBlanks->toBool();
    }
    // The superseded records, whose scratch is 1, are not in the dictionary and so in no child
    // list; that leaves the 0 checkGraph() expects. It must pass before spots are made: they stand
    // for paths from the structure, and a cycle would have endlessly many.
    result.error = checkGraph(*structure, live);
    if (!result.error.isEmpty())
        return result;
    // Clears the marks and path counts that checkGraph() leaves behind.
    for (TreeNode *node : live)
        node->scratch = 0;
    structure->scratch = 0;
    if (addSpots)
        structure->generateSpots(nullptr);
    structure->createFileInfoNode();

    // A value of another kind is ignored here, unlike "zeroblanks", where it is an error.
    if (const JsonValue *spell = props.member(QStringLiteral("spellchk"))) {
        if (spell->isString())
            result.extras.spellCheckLang = spell->toString();
    }
    for (const JsonValue::Member &member : props.members()) {
        if (isPrintSettingKey(member.first))
            result.extras.printSettings.emplace_back(member.first, member.second);
    }
    result.structure = std::move(structure);
    return result;
}

namespace {

// The header of a string's text, found without reading it.
inline const void *stringData(const QString &text)
{
    // data_ptr() returns the string's internal pointer without detaching, so the shared text is
    // neither copied nor changed.
    return const_cast<QString &>(text).data_ptr();
}

// Sorting a million ids is dominated by fetching the strings; comparing a key
// made of their first eight code units first leaves few full comparisons.
std::vector<const TreeNode *> sortedById(const NodeDict &dict)
{
    struct Entry
    {
        std::uint64_t high;
        std::uint64_t low;
        const TreeNode *node;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(dict.size()));
    // Goes through the dictionary and not the tree, so nodes that no parent lists are written too.
    for (const TreeNode *node : dict) {
        std::uint64_t key[2] = {0, 0};
        const QChar *data = node->uId.constData();
        const int count = std::min(node->uId.size(), 8);
        // Each word takes four code units of 16 bits, the first in the top bits, so comparing the
        // numbers compares the units in order. An id of five units fills key[0] and the top 16
        // bits of key[1]; places without a unit stay 0 and sort first.
        for (int i = 0; i < count; ++i) {
            // shifted by one so that a shorter id sorts before a longer one with a NUL
            key[i / 4] |= std::uint64_t(sortableCodeUnit(data[i].unicode()) + 1)
                          << (48 - 16 * (i % 4));
        }
        entries.push_back({key[0], key[1], node});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        // Reached only when the first eight units agree, or when both ids are shorter and equal
        // that far.
        return codePointLess(a.node->uId, b.node->uId);
    });
    std::vector<const TreeNode *> nodes;
    nodes.reserve(entries.size());
    for (const Entry &entry : entries)
        nodes.push_back(entry.node);
    return nodes;
}

// Writes the members of the top object and of each node record in alphabetical order, and the
// nodes by id, so the text does not depend on the dictionary's internal order. A change here
// should keep the keys in that order.
void writeStructure(JsonWriter &writer,
                    const TreeStructure &structure,
                    const DocumentExtras &extras)
{
    writer.beginObject();

    writer.key(QStringLiteral("formats"));
    const std::vector<JsonValue> records = structure.treeFormats->storeFormats();
    writer.beginArray();
    for (const JsonValue &record : records)
        writer.writeValue(record);
    writer.endArray();

    writer.key(QStringLiteral("nodes"));
    const std::vector<const TreeNode *> nodes = sortedById(structure.nodeDict);
    const QString childrenKey = QStringLiteral("children");
    const QString dataKey = QStringLiteral("data");
    const QString formatKey = QStringLiteral("format");
    const QString uidKey = QStringLiteral("uid");
    // Declared outside the loop so that its memory is reused for each node.
    std::vector<const NodeData::Entry *> entries;
    writer.beginArray();
    for (std::size_t index = 0; index < nodes.size(); ++index) {
        const TreeNode *node = nodes[index];
        // the nodes come in id order, scattered in memory: fetch ahead in
        // stages, each stage using what the one before brought in
        if (index + 8 < nodes.size())
            __builtin_prefetch(nodes[index + 8]);
        if (index + 4 < nodes.size()) {
            const TreeNode *ahead = nodes[index + 4];
            __builtin_prefetch(stringData(ahead->uId));
            __builtin_prefetch(ahead->data.entries().data());
            for (const TreeNode *child : ahead->childList)
                __builtin_prefetch(child);
        }
        // The entry arrays and child nodes read here are those asked for when this node was four
        // places ahead. The second prefetch per text reaches 64 bytes further, for texts that go
        // past the first cache line.
        if (index + 2 < nodes.size()) {
            const TreeNode *ahead = nodes[index + 2];
            for (const NodeData::Entry &entry : ahead->data.entries()) {
                __builtin_prefetch(stringData(entry.second));
                __builtin_prefetch(static_cast<const char *>(stringData(entry.second)) + 64);
            }
            for (const TreeNode *child : ahead->childList)
                __builtin_prefetch(stringData(child->uId));
        }
        writer.beginObject();
        writer.key(childrenKey);
        writer.beginArray();
        // Children are written as ids only, so a node cloned under several parents still has a
        // single record.
        for (const TreeNode *child : node->childList)
            writer.string(child->uId);
        writer.endArray();
        writer.key(dataKey);
        entries.clear();
        for (const NodeData::Entry &entry : node->data.entries())
            entries.push_back(&entry);
        // Sorts pointers, so the order of the data in the node itself does not change.
        const auto keyLess
            = [](const auto *a, const auto *b) { return codePointLess(a->first, b->first); };
        // data read from a file is in key order already
        if (!std::is_sorted(entries.begin(), entries.end(), keyLess))
            std::sort(entries.begin(), entries.end(), keyLess);
        writer.beginObject();
        for (const NodeData::Entry *entry : entries) {
            writer.key(entry->first);
            writer.string(entry->second);
        }
        writer.endObject();
        writer.key(formatKey);
        writer.string(node->formatRef->name);
        writer.key(uidKey);
        writer.string(node->uId);
        writer.endObject();
    }
    writer.endArray();

    writer.key(QStringLiteral("properties"));
    JsonValue props = JsonValue::object();
    props.setMember(QStringLiteral("qxversion"), DocumentFile::versionText());
    JsonValue top = JsonValue::array();
    for (const TreeNode *node : structure.childList)
        top.append(node->uId);
    props.setMember(QStringLiteral("topnodes"), std::move(top));
    structure.treeFormats->storeGlobalSavedConditions(props);
    // Left out when true.
    if (!structure.mathZeroBlanks)
        props.setMember(QStringLiteral("zeroblanks"), false);
    if (!extras.spellCheckLang.isEmpty())
        props.setMember(QStringLiteral("spellchk"), extras.spellCheckLang);
    // The values go back just as they were read, whatever their kind.
    for (const auto &setting : extras.printSettings)
        props.setMember(setting.first, setting.second);
    writer.writeValue(props);

    writer.endObject();
}

} // namespace

// Works on any open device and leaves opening and closing to the caller; the result is what the
// writer's finish() reports.
bool DocumentFile::write(const TreeStructure &structure,
                         const DocumentExtras &extras,
                         QIODevice &device,
                         int indent)
{
    JsonWriter writer(&device, indent);
    writeStructure(writer, structure, extras);
    return writer.finish();
}

QByteArray
DocumentFile::toText(const TreeStructure &structure, const DocumentExtras &extras, int indent)
{
    QByteArray text;
    JsonWriter writer(&text, indent);
    writeStructure(writer, structure, extras);
    return text;
}

bool DocumentFile::save(const TreeStructure &structure,
                        const DocumentExtras &extras,
                        const QString &path,
                        int indent,
                        QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit(), so
    // a failure before that leaves the old document as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!write(structure, extras, file, indent)) {
        // The message is fetched before cancelWriting(), while it still describes the failed
        // write. The caller may pass a null error when it needs no text.
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // Buffered data is flushed and the file renamed here, so a full disk may show up only at this
    // point.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

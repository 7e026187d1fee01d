// Any equation text is parsed, checked and evaluated for nodes whose fields hold
// awkward values, in every result type, within bounded time and memory; the
// text form of an equation is always the text it was made from. The same text
// also serves as a number format and as typed and stored number text.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QString>

#include "formats/gennumber.h"
#include "formats/math/mathequation.h"
#include "formats/numberfield.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"

namespace {

// One tree of four nodes with a single math field is built on the first input and serves all later
// ones. Each input first goes through the number and equation functions on its own, then becomes
// the equation of that field and is evaluated for every node. Because the fixture is shared, the
// data is reset before an equation is set, and the result type and the equation are put back
// afterwards. A broken rule ends in abort, which the fuzzer reports as a crash.
struct Fixture
{
    std::unique_ptr<TreeStructure> tree = TreeStructure::createEmpty();
    NodeFormat *type = nullptr;
    MathField *math = nullptr;
    TreeNode *nodes[4] = {};

    Fixture()
    {
        auto format = std::make_unique<NodeFormat>(QStringLiteral("T"), tree->treeFormats.get());
        const char *const fields[][2] = {{"A", "Number"}, {"B", "Text"},    {"D", "Date"},
                                         {"H", "Time"},   {"F", "Boolean"}, {"M", "Math"}};
        for (const auto &field : fields)
            format->addField(TextField::create(QLatin1String(field[0]), QLatin1String(field[1])));
        type = tree->treeFormats->addFormat(std::move(format));
        math = dynamic_cast<MathField *>(type->fieldByName(QStringLiteral("M")));
        for (int i = 0; i < 4; ++i) {
            // Nodes 0 and 1 become top nodes and nodes 2 and 3 children of node 0, so equations
            // meet nodes with and without a parent or children.
            nodes[i] = tree->sharedArena()->createNode(type);
            (i < 2 ? static_cast<TreeNode *>(tree.get()) : nodes[0])->childList.push_back(nodes[i]);
            tree->addNodeDictRef(nodes[i]);
        }
        // Runs once the child lists are complete, since the spots are made from them.
        tree->generateSpots(nullptr);
    }

    // Clears everything first, because a recalculation and the changed A of node 2 would otherwise
    // carry over from one input to the next.
    void resetData()
    {
        // One row for each node, with the columns in the order of the keys below.
        const char *const values[][5] = {
            {"-5", "2*3", "2024-03-07", "23:30:00.000000", "True"},
            {"123456789012345678901234567890", "it's \"x\" <b>&amp;", "", "", "False"},
            {"1e+300", "", "0001-01-01", "00:00:00.000001", "yes"},
            {"abc", "[1, 2]", "bad", "bad", "maybe"},
        };
        for (int i = 0; i < 4; ++i) {
            TreeNode *node = nodes[i];
            node->data.clear();
            const char *const keys[] = {"A", "B", "D", "H", "F"};
            for (int k = 0; k < 5; ++k) {
                // An empty string leaves the field out instead of storing a blank: node 1 gets no
                // D or H, node 2 no B.
                if (*values[i][k])
                    node->data.insert(QLatin1String(keys[k]), QString::fromUtf8(values[i][k]));
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture fixture;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));

    // number formats come from files as well
    for (const char *value : {"0", "-1234.5678", "1e-300", "123456789012345678901234567890"})
        GenNumber::fromText(QLatin1String(value))->numStr(text);
    // The text a number gives must be a fixed point: reading it back and writing it again may not
    // change it.
    if (const std::optional<GenNumber> number = GenNumber::fromText(text)) {
        if (GenNumber::fromText(number->text())->text() != number->text())
            std::abort();
    }
    // The input takes both roles, first as typed text under a fixed format, then as the format for
    // a fixed number.
    GenNumber::setFromStr(text, QStringLiteral("#,###.##"));
    GenNumber::setFromStr(QStringLiteral("1,234.5"), text);

    evaluateMathText(text);
    auto equation = std::make_unique<MathEquation>(text);
    if (equation->equationText() != text)
        std::abort();
    // Taken now, because the equation is moved into the field below and the pointer is null from
    // then on.
    const bool valid = !equation->validate().has_value();
    if (MathEquation(*equation).equationText() != text)
        std::abort();

    fixture.resetData();
    fixture.math->setEquation(std::move(equation));
    // Invalid equations are evaluated too: five types, four nodes and both blank settings make 40
    // evaluations for each input.
    for (MathResultType type : {MathResultType::Number, MathResultType::Date, MathResultType::Time,
                                MathResultType::Boolean, MathResultType::Text}) {
        fixture.math->changeResultType(type);
        for (TreeNode *node : fixture.nodes) {
            for (bool zeroBlanks : {true, false}) {
                const QString stored = fixture.math->equationValue(*node, zeroBlanks);
                fixture.math->formatOutput(stored, false, false, false);
                fixture.math->formatEditorText(stored);
            }
        }
    }
    // The loop ends on Text, so the type is set back for the recalculation and for the next input.
    fixture.math->changeResultType(MathResultType::Number);
    if (valid) {
        // the collection's order and both kinds of recalculation
        fixture.tree->treeFormats->updateMathFieldRefs();
        fixture.tree->updateAllMathFields();
        // Changes one child after the full pass, so that the update of a single node starts from a
        // value that differs.
        fixture.nodes[2]->data.insert(QStringLiteral("A"), QStringLiteral("7"));
        fixture.nodes[2]->updateNodeMathFields(*fixture.tree->treeFormats);
    }
    fixture.math->setEquation(nullptr);
    // Refreshed after the equation is gone, so the next input does not start from references made
    // for this one.
    fixture.tree->treeFormats->updateMathFieldRefs();
    return 0;
}

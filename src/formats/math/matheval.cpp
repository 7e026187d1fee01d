/*
 * Computes the value of a parsed equation tree for one set of reference values. evaluateMath()
 * walks the tree from its top node, calling itself for the children, and leaves arithmetic and
 * comparisons to MathOps and calls to the function entry held by the node. Placeholders read their
 * value by index from one vector that the whole walk shares unchanged. The same budget goes down
 * to every child, so its charges add up over the tree, and errors leave through throwMathError().
 */
#include "formats/math/mathfunctions.h"
#include "formats/math/mathparser.h"

namespace {

// A reference written bare before "**" stands for its value's text, so a
// negative value's sign applies after the power: -5**2 is -25.
bool isSignedBase(const MathNode &base, const std::vector<MathValue> &values)
{
    // Parentheses take the sign into the base, so a parenthesized reference holding -5 gives 25
    // when squared.
    if (base.type != MathNode::Type::Placeholder || base.parenthesized)
        return false;
    const MathValue &value = values[std::size_t(base.index)];
    return value.kind() == MathValue::Kind::Number && value.rawNumber().isNegative();
}

} // namespace

MathValue
evaluateMath(const MathNode &node, const std::vector<MathValue> &values, MathBudget &budget)
{
    budget.charge(1);
    switch (node.type) {
    case MathNode::Type::Constant:
        return node.value;
    case MathNode::Type::Name:
        throwMathError(MathError::Name, QStringLiteral("name '%1' is not defined").arg(node.name));
    case MathNode::Type::Placeholder:
        if (node.index < 0 || std::size_t(node.index) >= values.size())
            throwMathError(MathError::Syntax, QStringLiteral("missing field reference"));
        return values[std::size_t(node.index)];
    case MathNode::Type::List:
    case MathNode::Type::Tuple: {
        MathValue::Items items;
        items.reserve(node.children.size());
        for (const auto &child : node.children)
            items.push_back(evaluateMath(*child, values, budget));
        return node.type == MathNode::Type::List ? MathValue::list(std::move(items))
                                                 : MathValue::tuple(std::move(items));
    }
    case MathNode::Type::Call: {
        MathArgs args;
        args.reserve(node.children.size());
        for (const auto &child : node.children)
            args.push_back(evaluateMath(*child, values, budget));
        return node.function->impl(args, budget);
    }
    case MathNode::Type::Unary:
        return MathOps::unary(node.op, evaluateMath(*node.children[0], values, budget), budget);
    case MathNode::Type::Power: {
        const MathNode &base = *node.children[0];
        if (isSignedBase(base, values)) {
            // With -5 and the exponent 2 the steps are 5, then 5**2 = 25, then -25.
            const MathValue magnitude
                = MathOps::unary(MathOp::Neg, values[std::size_t(base.index)], budget);
            const MathValue exponent = evaluateMath(*node.children[1], values, budget);
            return MathOps::unary(
                MathOp::Neg, MathOps::binary(MathOp::Pow, magnitude, exponent, budget), budget);
        }
        const MathValue left = evaluateMath(base, values, budget);
        return MathOps::binary(MathOp::Pow, left, evaluateMath(*node.children[1], values, budget),
                               budget);
    }
    case MathNode::Type::Arith: {
        MathValue result = evaluateMath(*node.children[0], values, budget);
        // Folds from the left, so 10 - 4 - 3 is (10 - 4) - 3 = 3. There is one more child than
        // there are operators.
        for (std::size_t i = 0; i < node.ops.size(); ++i)
            result = MathOps::binary(node.ops[i], result,
                                     evaluateMath(*node.children[i + 1], values, budget), budget);
        return result;
    }
    case MathNode::Type::And:
    case MathNode::Type::Or: {
        // Or stops at the first true operand and And at the first false one. The result is that
        // operand itself, not a Boolean: 0 or 5 gives 5. Operands after it are not evaluated, so
        // they raise no errors.
        const bool stopOn = node.type == MathNode::Type::Or;
        MathValue result;
        for (const auto &child : node.children) {
            result = evaluateMath(*child, values, budget);
            if (result.truth() == stopOn)
                break;
        }
        return result;
    }
    case MathNode::Type::Not:
        return MathValue::boolean(!evaluateMath(*node.children[0], values, budget).truth());
    case MathNode::Type::Compare: {
        MathValue left = evaluateMath(*node.children[0], values, budget);
        for (std::size_t i = 0; i < node.ops.size(); ++i) {
            // A chain such as 1 < 5 < 3 tests 1 < 5 and then 5 < 3. Moving the right value to the
            // left evaluates the middle operand just once.
            MathValue right = evaluateMath(*node.children[i + 1], values, budget);
            if (!MathOps::compare(node.ops[i], left, right, budget))
                return MathValue::boolean(false);
            left = std::move(right);
        }
        return MathValue::boolean(true);
    }
    case MathNode::Type::IfElse: {
        const bool condition = evaluateMath(*node.children[1], values, budget).truth();
        // Child 1 is the condition, child 0 the value when true and child 2 the value when false.
        // Only the chosen one is evaluated, so a division by zero in the other does no harm.
        return evaluateMath(*node.children[condition ? 0 : 2], values, budget);
    }
    }
    return MathValue();
}

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "formats/math/mathvalue.h"

struct MathFunction;

// One node of a parsed equation.
struct MathNode
{
    enum class Type : std::uint8_t {
        Constant,
        Name,        // a name without a value: an error when evaluated
        Placeholder, // the value of a field reference
        List,
        Tuple,
        Call,
        Unary,
        Power,
        Arith, // operands joined by ops, left to right
        And,   // operands joined by "and"
        Or,    // operands joined by "or"
        Not,
        Compare, // a comparison chain: ops between neighbouring operands
        IfElse,  // children: value if true, condition, value if false
    };

    Type type = Type::Constant;
    MathOp op = MathOp::Add;                // Unary
    bool parenthesized = false;             // written inside its own parentheses
    int index = -1;                         // Placeholder: the reference's position
    MathValue value;                        // Constant
    QString name;                           // Name
    const MathFunction *function = nullptr; // Call
    std::vector<std::unique_ptr<MathNode>> children;
    std::vector<MathOp> ops; // Arith, Compare
};

struct MathParse
{
    enum class Status { Ok, Syntax, IllegalFunction, IllegalConstruct };
    Status status = Status::Syntax;
    QString detail; // the function name or the construct refused
    std::unique_ptr<MathNode> root;
    int placeholders = 0; // placeholder tokens met outside texts and comments
};

// Parses an equation. With placeholders, each "{" stands for the next field
// reference; without, braces are a syntax error. The whole grammar of the
// scripting language that equations look like is recognised, so that what lies
// outside the equation language is named instead of called a syntax error.
MathParse parseMath(const QString &text, bool placeholders);

// Evaluates a parsed equation with the values of its references.
MathValue
evaluateMath(const MathNode &node, const std::vector<MathValue> &values, MathBudget &budget);

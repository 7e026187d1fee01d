#include "formats/math/mathparser.h"

#include <cmath>

#include "formats/math/mathfunctions.h"
#include "formats/math/mathtokenizer.h"

namespace {

using MathTokens::isReservedWord;
using MathTokens::SyntaxFail;
using MathTokens::Token;

using NodePtr = std::unique_ptr<MathNode>;

NodePtr makeNode(MathNode::Type type)
{
    auto node = std::make_unique<MathNode>();
    node->type = type;
    return node;
}

NodePtr constant(const MathValue &value)
{
    NodePtr node = makeNode(MathNode::Type::Constant);
    node->value = value;
    return node;
}

class Parser
{
public:
    explicit Parser(std::vector<Token> tokens)
        : m_tokens(std::move(tokens))
    {}

    MathParse run()
    {
        MathParse result;
        NodePtr root = statements();
        if (!m_illegalFunction.isEmpty() && m_illegalFirst == Illegal::Function) {
            result.status = MathParse::Status::IllegalFunction;
            result.detail = m_illegalFunction;
        } else if (!m_illegalConstruct.isEmpty()) {
            result.status = MathParse::Status::IllegalConstruct;
            result.detail = m_illegalConstruct;
        } else if (!m_illegalFunction.isEmpty()) {
            result.status = MathParse::Status::IllegalFunction;
            result.detail = m_illegalFunction;
        } else {
            result.status = MathParse::Status::Ok;
            result.root = std::move(root);
        }
        return result;
    }

private:
    enum class Illegal { None, Function, Construct };

    // Keeps the recursion within the nesting limit.
    class DepthGuard
    {
    public:
        explicit DepthGuard(Parser &parser)
            : m_parser(parser)
        {
            // a parenthesis costs three levels: the expression, the sign and the group
            if (++m_parser.m_depth > 3 * MathLimits::maxNesting + 3)
                throw SyntaxFail();
        }
        ~DepthGuard() { --m_parser.m_depth; }
        DepthGuard(const DepthGuard &) = delete;
        DepthGuard &operator=(const DepthGuard &) = delete;

    private:
        Parser &m_parser;
    };

    const Token &peek(int ahead = 0) const
    {
        const std::size_t at = std::min(m_pos + std::size_t(ahead), m_tokens.size() - 1);
        return m_tokens[at];
    }
    bool isOp(const char *op, int ahead = 0) const
    {
        const Token &token = peek(ahead);
        return token.type == Token::Op && token.text == QLatin1String(op);
    }
    bool isWord(const char *word, int ahead = 0) const
    {
        const Token &token = peek(ahead);
        return token.type == Token::Name && token.text == QLatin1String(word);
    }
    bool acceptOp(const char *op)
    {
        if (!isOp(op))
            return false;
        ++m_pos;
        return true;
    }
    bool acceptWord(const char *word)
    {
        if (!isWord(word))
            return false;
        ++m_pos;
        return true;
    }
    void expectOp(const char *op)
    {
        if (!acceptOp(op))
            throw SyntaxFail();
    }

    void illegal(const QString &construct)
    {
        if (m_illegalConstruct.isEmpty())
            m_illegalConstruct = construct;
        if (m_illegalFirst == Illegal::None)
            m_illegalFirst = Illegal::Construct;
    }
    void illegalFunction(const QString &name)
    {
        if (m_illegalFunction.isEmpty())
            m_illegalFunction = name;
        if (m_illegalFirst == Illegal::None)
            m_illegalFirst = Illegal::Function;
    }

    NodePtr statements()
    {
        if (peek().type == Token::End)
            throw SyntaxFail();
        NodePtr first = statement();
        bool several = false;
        while (peek().type != Token::End) {
            if (acceptOp(";")) {
                if (peek().type == Token::End || peek().type == Token::Newline) {
                    if (peek().type == Token::Newline)
                        ++m_pos;
                    continue;
                }
            } else if (peek().type == Token::Newline) {
                ++m_pos;
            } else {
                throw SyntaxFail();
            }
            if (peek().type == Token::End)
                break;
            statement();
            several = true;
        }
        if (several)
            illegal(QStringLiteral("several statements"));
        return first;
    }

    NodePtr statement()
    {
        NodePtr node = expressionList(true);
        static const char *const augmented[]
            = {"+=", "-=", "*=", "/=", "//=", "%=", "**=", ">>=", "<<=", "&=", "|=", "^=", "@="};
        if (isOp("=")) {
            while (acceptOp("="))
                expressionList(true);
            illegal(QStringLiteral("assignment"));
            return node;
        }
        for (const char *op : augmented) {
            if (acceptOp(op)) {
                expressionList(true);
                illegal(QStringLiteral("assignment"));
                return node;
            }
        }
        if (acceptOp(":")) {
            test();
            if (acceptOp("="))
                expressionList(true);
            illegal(QStringLiteral("assignment"));
        }
        return node;
    }

    // Expressions separated by commas: a tuple when there is a comma.
    NodePtr expressionList(bool allowStar)
    {
        NodePtr first = listItem(allowStar);
        if (!isOp(","))
            return first;
        NodePtr tuple = makeNode(MathNode::Type::Tuple);
        tuple->children.push_back(std::move(first));
        while (acceptOp(",")) {
            if (!startsExpression())
                break;
            tuple->children.push_back(listItem(allowStar));
        }
        return tuple;
    }

    bool startsExpression() const
    {
        const Token &token = peek();
        switch (token.type) {
        case Token::Number:
        case Token::String:
        case Token::Placeholder:
            return true;
        case Token::Name:
            return !isReservedWord(token.text) || token.text == QLatin1String("True")
                   || token.text == QLatin1String("False") || token.text == QLatin1String("None")
                   || token.text == QLatin1String("not") || token.text == QLatin1String("lambda");
        case Token::Op:
            return token.text == QLatin1String("(") || token.text == QLatin1String("[")
                   || token.text == QLatin1String("-") || token.text == QLatin1String("+")
                   || token.text == QLatin1String("~") || token.text == QLatin1String("*")
                   || token.text == QLatin1String("...");
        default:
            return false;
        }
    }

    NodePtr listItem(bool allowStar)
    {
        if (allowStar && acceptOp("*")) {
            illegal(QStringLiteral("argument unpacking"));
            return bitOr();
        }
        NodePtr node = test();
        if (acceptOp(":=")) {
            illegal(QStringLiteral("assignment"));
            test();
        }
        return node;
    }

    NodePtr test()
    {
        DepthGuard guard(*this);
        if (isWord("lambda"))
            return lambda();
        NodePtr value = orTest();
        if (!acceptWord("if"))
            return value;
        NodePtr condition = orTest();
        if (!acceptWord("else"))
            throw SyntaxFail();
        NodePtr otherwise = test();
        NodePtr node = makeNode(MathNode::Type::IfElse);
        node->children.push_back(std::move(value));
        node->children.push_back(std::move(condition));
        node->children.push_back(std::move(otherwise));
        return node;
    }

    NodePtr lambda()
    {
        ++m_pos;
        illegal(QStringLiteral("lambda"));
        while (!isOp(":")) {
            if (peek().type == Token::Name && !isReservedWord(peek().text))
                ++m_pos;
            else if (acceptOp("=")) {
                test();
            } else if (!acceptOp(",") && !acceptOp("*") && !acceptOp("**") && !acceptOp("/"))
                throw SyntaxFail();
        }
        ++m_pos;
        return test();
    }

    NodePtr chain(MathNode::Type type, const char *word, NodePtr (Parser::*operand)())
    {
        NodePtr first = (this->*operand)();
        if (!isWord(word))
            return first;
        NodePtr node = makeNode(type);
        node->children.push_back(std::move(first));
        while (acceptWord(word))
            node->children.push_back((this->*operand)());
        return node;
    }

    NodePtr orTest() { return chain(MathNode::Type::Or, "or", &Parser::andTest); }
    NodePtr andTest() { return chain(MathNode::Type::And, "and", &Parser::notTest); }

    NodePtr notTest()
    {
        if (!acceptWord("not"))
            return comparison();
        DepthGuard guard(*this);
        NodePtr node = makeNode(MathNode::Type::Not);
        node->children.push_back(notTest());
        return node;
    }

    bool comparisonOp(MathOp *op)
    {
        static const std::pair<const char *, MathOp> symbols[]
            = {{"<", MathOp::Lt},  {"<=", MathOp::Le}, {">", MathOp::Gt},
               {">=", MathOp::Ge}, {"==", MathOp::Eq}, {"!=", MathOp::Ne}};
        for (const auto &symbol : symbols) {
            if (acceptOp(symbol.first)) {
                *op = symbol.second;
                return true;
            }
        }
        if (acceptWord("in")) {
            *op = MathOp::In;
            return true;
        }
        if (isWord("not") && isWord("in", 1)) {
            m_pos += 2;
            *op = MathOp::NotIn;
            return true;
        }
        if (acceptWord("is")) {
            *op = acceptWord("not") ? MathOp::IsNot : MathOp::Is;
            return true;
        }
        return false;
    }

    NodePtr comparison()
    {
        NodePtr first = bitOr();
        MathOp op = MathOp::Eq;
        if (!comparisonOp(&op))
            return first;
        NodePtr node = makeNode(MathNode::Type::Compare);
        node->children.push_back(std::move(first));
        do {
            node->ops.push_back(op);
            node->children.push_back(bitOr());
        } while (comparisonOp(&op));
        return node;
    }

    // Bitwise operators are refused, but parsed so that they are named.
    NodePtr bitwise(const std::vector<const char *> &ops, NodePtr (Parser::*operand)())
    {
        NodePtr node = (this->*operand)();
        bool found = true;
        while (found) {
            found = false;
            for (const char *op : ops) {
                if (acceptOp(op)) {
                    illegal(QStringLiteral("bitwise operator %1").arg(QLatin1String(op)));
                    (this->*operand)();
                    found = true;
                }
            }
        }
        return node;
    }

    NodePtr bitOr() { return bitwise({"|"}, &Parser::bitXor); }
    NodePtr bitXor() { return bitwise({"^"}, &Parser::bitAnd); }
    NodePtr bitAnd() { return bitwise({"&"}, &Parser::shift); }
    NodePtr shift() { return bitwise({"<<", ">>"}, &Parser::arith); }

    NodePtr arithChain(const std::vector<std::pair<const char *, MathOp>> &ops,
                       NodePtr (Parser::*operand)())
    {
        NodePtr first = (this->*operand)();
        NodePtr node;
        while (true) {
            const std::pair<const char *, MathOp> *found = nullptr;
            for (const auto &op : ops) {
                if (isOp(op.first)) {
                    found = &op;
                    break;
                }
            }
            if (!found && isOp("@") && ops.size() > 2) {
                ++m_pos;
                illegal(QStringLiteral("operator @"));
                (this->*operand)();
                continue;
            }
            if (!found)
                break;
            ++m_pos;
            if (!node) {
                node = makeNode(MathNode::Type::Arith);
                node->children.push_back(std::move(first));
            }
            node->ops.push_back(found->second);
            node->children.push_back((this->*operand)());
        }
        return node ? std::move(node) : std::move(first);
    }

    NodePtr arith() { return arithChain({{"+", MathOp::Add}, {"-", MathOp::Sub}}, &Parser::term); }

    NodePtr term()
    {
        return arithChain(
            {{"*", MathOp::Mul}, {"//", MathOp::FloorDiv}, {"/", MathOp::Div}, {"%", MathOp::Mod}},
            &Parser::factor);
    }

    NodePtr factor()
    {
        DepthGuard guard(*this);
        MathOp op = MathOp::Neg;
        if (acceptOp("-"))
            op = MathOp::Neg;
        else if (acceptOp("+"))
            op = MathOp::Pos;
        else if (acceptOp("~"))
            op = MathOp::Invert;
        else
            return power();
        NodePtr node = makeNode(MathNode::Type::Unary);
        node->op = op;
        node->children.push_back(factor());
        return node;
    }

    NodePtr power()
    {
        NodePtr base = atomExpr();
        if (!acceptOp("**"))
            return base;
        NodePtr node = makeNode(MathNode::Type::Power);
        node->children.push_back(std::move(base));
        node->children.push_back(factor());
        return node;
    }

    NodePtr atomExpr()
    {
        NodePtr node = atom();
        while (true) {
            if (acceptOp("(")) {
                node = call(std::move(node));
            } else if (acceptOp("[")) {
                illegal(QStringLiteral("subscript"));
                subscript();
            } else if (acceptOp(".")) {
                illegal(QStringLiteral("attribute"));
                if (peek().type != Token::Name || isReservedWord(peek().text))
                    throw SyntaxFail();
                ++m_pos;
            } else {
                return node;
            }
        }
    }

    NodePtr call(NodePtr callee)
    {
        NodePtr node = makeNode(MathNode::Type::Call);
        if (callee->type == MathNode::Type::Name && !callee->parenthesized) {
            node->function = findMathFunction(callee->name);
            node->name = callee->name;
            if (!node->function)
                illegalFunction(callee->name);
        } else if (callee->type == MathNode::Type::Constant && !callee->parenthesized
                   && !callee->name.isEmpty()) {
            // a constant's name, such as pi, is no function
            node->name = callee->name;
            illegalFunction(callee->name);
        } else {
            illegal(QStringLiteral("call"));
        }
        while (!acceptOp(")")) {
            if (acceptOp("*") || acceptOp("**")) {
                illegal(QStringLiteral("argument unpacking"));
                test();
            } else {
                NodePtr argument = test();
                if (acceptOp("=")) {
                    illegal(QStringLiteral("keyword argument"));
                    test();
                } else if (acceptOp(":=")) {
                    illegal(QStringLiteral("assignment"));
                    test();
                } else if (isWord("for") || isWord("async")) {
                    comprehension();
                }
                node->children.push_back(std::move(argument));
            }
            if (!isOp(")"))
                expectOp(",");
        }
        return node;
    }

    void subscript()
    {
        while (!acceptOp("]")) {
            if (!isOp(":") && !isOp(","))
                test();
            if (acceptOp(":")) {
                if (!isOp(":") && !isOp("]") && !isOp(","))
                    test();
                if (acceptOp(":") && !isOp("]") && !isOp(","))
                    test();
            }
            if (!isOp("]"))
                expectOp(",");
        }
    }

    void comprehension()
    {
        illegal(QStringLiteral("comprehension"));
        while (isWord("for") || isWord("async") || isWord("if")) {
            if (acceptWord("if")) {
                orTest();
                continue;
            }
            acceptWord("async");
            if (!acceptWord("for"))
                throw SyntaxFail();
            do {
                if (isWord("in"))
                    break;
                acceptOp("*");
                bitOr();
            } while (acceptOp(","));
            if (!acceptWord("in"))
                throw SyntaxFail();
            orTest();
        }
    }

    // The items of a parenthesised or bracketed display, up to the closing mark.
    std::vector<NodePtr> displayItems(const char *close, bool *comma)
    {
        std::vector<NodePtr> items;
        *comma = false;
        while (!acceptOp(close)) {
            items.push_back(listItem(true));
            if (isWord("for") || isWord("async")) {
                comprehension();
                expectOp(close);
                return items;
            }
            if (!isOp(close)) {
                expectOp(",");
                *comma = true;
            }
        }
        return items;
    }

    NodePtr atom()
    {
        const Token &token = peek();
        switch (token.type) {
        case Token::Number:
            ++m_pos;
            return constant(token.value);
        case Token::String: {
            QString text;
            while (peek().type == Token::String) {
                text += peek().value.textValue();
                if (text.size() > MathLimits::maxTextLength)
                    throw SyntaxFail();
                ++m_pos;
            }
            return constant(MathValue::text(text));
        }
        case Token::Placeholder: {
            ++m_pos;
            NodePtr node = makeNode(MathNode::Type::Placeholder);
            node->index = m_placeholderIndex++;
            return node;
        }
        case Token::Name:
            return name();
        case Token::Op:
            break;
        default:
            throw SyntaxFail();
        }
        if (acceptOp("...")) {
            illegal(QStringLiteral("ellipsis"));
            return constant(MathValue());
        }
        if (acceptOp("[")) {
            bool comma = false;
            NodePtr node = makeNode(MathNode::Type::List);
            node->children = displayItems("]", &comma);
            return node;
        }
        if (acceptOp("(")) {
            DepthGuard guard(*this);
            if (isWord("yield"))
                throw SyntaxFail();
            bool comma = false;
            std::vector<NodePtr> items = displayItems(")", &comma);
            if (items.size() == 1 && !comma) {
                items.front()->parenthesized = true;
                return std::move(items.front());
            }
            NodePtr node = makeNode(MathNode::Type::Tuple);
            node->children = std::move(items);
            return node;
        }
        throw SyntaxFail();
    }

    NodePtr name()
    {
        const QString text = peek().text;
        ++m_pos;
        if (text == QLatin1String("True"))
            return constant(MathValue::boolean(true));
        if (text == QLatin1String("False"))
            return constant(MathValue::boolean(false));
        if (text == QLatin1String("None"))
            return constant(MathValue());
        if (isReservedWord(text))
            throw SyntaxFail();
        static const std::pair<const char *, double> constants[] = {{"pi", 3.141592653589793},
                                                                    {"e", 2.718281828459045},
                                                                    {"tau", 6.283185307179586},
                                                                    {"inf", HUGE_VAL},
                                                                    {"nan", std::nan("")}};
        for (const auto &named : constants) {
            if (text == QLatin1String(named.first)) {
                NodePtr node = constant(MathValue::real(named.second));
                node->name = text;
                return node;
            }
        }
        NodePtr node = makeNode(MathNode::Type::Name);
        node->name = text;
        return node;
    }

    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    int m_depth = 0;
    int m_placeholderIndex = 0;
    Illegal m_illegalFirst = Illegal::None;
    QString m_illegalFunction;
    QString m_illegalConstruct;
};

} // namespace

MathParse parseMath(const QString &text, bool placeholders)
{
    MathParse result;
    if (text.size() > MathLimits::maxSourceLength)
        return result;
    try {
        int count = 0;
        std::vector<Token> tokens = MathTokens::tokenize(text, placeholders, &count);
        result = Parser(std::move(tokens)).run();
        result.placeholders = count;
    } catch (const SyntaxFail &) {
        result = MathParse();
    } catch (const MathError &) {
        result = MathParse(); // a text literal beyond the size limit
    }
    return result;
}

/*
 * Cuts equation text into tokens in one pass from left to right. tokenize() builds a Tokenizer for
 * one call, and its run() picks the kind of token from the next character and hands over to
 * number(), string() or oper(), which share and advance the position m_pos. Numbers and texts
 * leave as finished values, names and operators as text. Input that fits no token ends the pass
 * with SyntaxFail, so a caller gets a whole token list or none. The list ends with an End token,
 * and an empty text gives just that.
 */
#include "formats/math/mathtokenizer.h"

namespace MathTokens {

namespace {

bool isNameStart(QChar ch)
{
    return ch == QLatin1Char('_') || ch.isLetter();
}

bool isNamePart(QChar ch)
{
    return ch == QLatin1Char('_') || ch.isLetterOrNumber()
           || ch.category() == QChar::Mark_NonSpacing
           || ch.category() == QChar::Mark_SpacingCombining;
}

bool isAsciiDigit(QChar ch)
{
    return ch.unicode() >= '0' && ch.unicode() <= '9';
}

int hexValue(QChar ch)
{
    const ushort code = ch.unicode();
    if (code >= '0' && code <= '9')
        return code - '0';
    if (code >= 'a' && code <= 'f')
        return code - 'a' + 10;
    if (code >= 'A' && code <= 'F')
        return code - 'A' + 10;
    return -1;
}

class Tokenizer
{
public:
    Tokenizer(const QString &text, bool placeholders)
        : m_text(text)
        , m_placeholders(placeholders)
    {}

    // The order of the branches matters: a dot before a digit is tried before operators, so .5 is
    // a number, and a quote after r or u is tried before names, so r'a' is one text. Each branch
    // moves m_pos forward or throws, which is what ends the loop. placeholderCount is only added
    // to, so the caller has to set its start value.
    std::vector<Token> run(int *placeholderCount)
    {
        std::vector<Token> tokens;
        int depth = 0;
        while (m_pos < m_text.size()) {
            const QChar ch = m_text.at(m_pos);
            if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\f')
                || ch == QLatin1Char('\r')) {
                ++m_pos;
            } else if (ch == QLatin1Char('#')) {
                while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char('\n'))
                    ++m_pos;
            } else if (ch == QLatin1Char('\\')) {
                // a line continues over an escaped line break
                ++m_pos;
                if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\r'))
                    ++m_pos;
                if (m_pos >= m_text.size() || m_text.at(m_pos) != QLatin1Char('\n'))
                    throw SyntaxFail();
                ++m_pos;
            } else if (ch == QLatin1Char('\n')) {
                ++m_pos;
                // A Newline token is made only outside brackets and never first or twice in a row,
                // so blank lines and comment lines leave no trace: a, an empty line and b give
                // Name, Newline, Name, End.
                if (depth == 0 && !tokens.empty() && tokens.back().type != Token::Newline)
                    tokens.push_back(Token{Token::Newline, QString(), MathValue()});
            } else if (isAsciiDigit(ch)
                       || (ch == QLatin1Char('.') && m_pos + 1 < m_text.size()
                           && isAsciiDigit(m_text.at(m_pos + 1)))) {
                tokens.push_back(number());
            } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                tokens.push_back(string(false));
            } else if ((ch == QLatin1Char('r') || ch == QLatin1Char('R') || ch == QLatin1Char('u')
                        || ch == QLatin1Char('U'))
                       && m_pos + 1 < m_text.size()
                       && (m_text.at(m_pos + 1) == QLatin1Char('\'')
                           || m_text.at(m_pos + 1) == QLatin1Char('"'))) {
                const bool raw = ch == QLatin1Char('r') || ch == QLatin1Char('R');
                ++m_pos;
                tokens.push_back(string(raw));
            } else if (isNameStart(ch)) {
                const int start = m_pos;
                while (m_pos < m_text.size() && isNamePart(m_text.at(m_pos)))
                    ++m_pos;
                tokens.push_back(Token{Token::Name, m_text.mid(start, m_pos - start), MathValue()});
            } else if (ch == QLatin1Char('{')) {
                if (!m_placeholders)
                    throw SyntaxFail();
                ++m_pos;
                ++*placeholderCount;
                tokens.push_back(Token{Token::Placeholder, QString(), MathValue()});
            } else {
                const QString op = oper();
                // Round and square brackets share one counter and are not matched against each
                // other here. The test for a depth above zero keeps a stray closing bracket from
                // making it negative, which would swallow the line breaks after it.
                if (op == QLatin1String("(") || op == QLatin1String("["))
                    ++depth;
                else if ((op == QLatin1String(")") || op == QLatin1String("]")) && depth > 0)
                    --depth;
                tokens.push_back(Token{Token::Op, op, MathValue()});
            }
        }
        if (!tokens.empty() && tokens.back().type == Token::Newline)
            tokens.pop_back();
        tokens.push_back(Token());
        return tokens;
    }

private:
    // Reads the whole part, then an optional fraction and exponent. Either of these makes the
    // value floating, so 2 is whole while 2. and 2e0 are not. A sign is a separate operator token.
    Token number()
    {
        const int start = m_pos;
        bool real = false;
        const auto digits = [this]() {
            // digits, with single underscores between them
            int count = 0;
            while (m_pos < m_text.size()) {
                if (isAsciiDigit(m_text.at(m_pos))) {
                    ++m_pos;
                    ++count;
                } else if (m_text.at(m_pos) == QLatin1Char('_') && count > 0
                           && m_pos + 1 < m_text.size() && isAsciiDigit(m_text.at(m_pos + 1))) {
                    ++m_pos;
                } else {
                    // Stops before the underscore of 1_ or 1__0, which the isNamePart() test below
                    // then refuses.
                    break;
                }
            }
            return count;
        };
        const int wholeDigits = digits();
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('.')) {
            real = true;
            ++m_pos;
            digits();
        }
        if (m_pos < m_text.size()
            && (m_text.at(m_pos) == QLatin1Char('e') || m_text.at(m_pos) == QLatin1Char('E'))) {
            // Without digits after it the e is given back, and the test below then refuses it as a
            // letter stuck to the number, as in 1e or 2else.
            const int save = m_pos;
            ++m_pos;
            if (m_pos < m_text.size()
                && (m_text.at(m_pos) == QLatin1Char('+') || m_text.at(m_pos) == QLatin1Char('-')))
                ++m_pos;
            if (digits() == 0)
                m_pos = save;
            else
                real = true;
        }
        if (m_pos < m_text.size() && isNamePart(m_text.at(m_pos)))
            throw SyntaxFail();
        QString text = m_text.mid(start, m_pos - start);
        // The underscores go first, so the zero test below counts bare digits: 0_0 becomes 00 and
        // passes as zero, while 007 is refused.
        text.remove(QLatin1Char('_'));
        if (real) {
            const std::optional<double> value = GenNumber::readReal(text, true);
            if (!value)
                throw SyntaxFail();
            return Token{Token::Number, QString(), MathValue::real(*value)};
        }
        // leading zeros only in zero itself
        if (wholeDigits > 1 && text.at(0) == QLatin1Char('0')
            && text.count(QLatin1Char('0')) != text.size())
            throw SyntaxFail();
        const std::optional<GenNumber> value = GenNumber::fromText(text);
        if (!value)
            throw SyntaxFail();
        return Token{Token::Number, QString(), MathValue::number(*value)};
    }

    // Expects m_pos on the opening quote, with a prefix letter already passed. Two quotes with
    // something else behind them are an empty text, since only three in a row open a triple-quoted
    // one.
    Token string(bool raw)
    {
        const QChar quote = m_text.at(m_pos);
        const bool triple = m_text.midRef(m_pos, 3) == QString(3, quote);
        m_pos += triple ? 3 : 1;
        QString value;
        while (true) {
            if (m_pos >= m_text.size())
                throw SyntaxFail();
            const QChar ch = m_text.at(m_pos);
            if (ch == quote) {
                if (!triple) {
                    ++m_pos;
                    break;
                }
                if (m_text.midRef(m_pos, 3) == QString(3, quote)) {
                    m_pos += 3;
                    break;
                }
                value += ch;
                ++m_pos;
            } else if (ch == QLatin1Char('\n') && !triple) {
                throw SyntaxFail();
            } else if (ch == QLatin1Char('\\')) {
                if (m_pos + 1 >= m_text.size())
                    throw SyntaxFail();
                // A raw text keeps the backslash and the character after it, so an escaped quote
                // does not end the text, yet its backslash remains.
                if (raw) {
                    value += ch;
                    value += m_text.at(m_pos + 1);
                    m_pos += 2;
                } else {
                    escape(value);
                }
            } else {
                value += ch;
                ++m_pos;
            }
            // Tested after each addition, so memory stays bounded and MathValue::text() below
            // never meets a text over the limit.
            if (value.size() > MathLimits::maxTextLength)
                throw SyntaxFail();
        }
        return Token{Token::String, QString(), MathValue::text(value)};
    }

    // Expects m_pos on a backslash with at least one character behind it, which string() has
    // checked. An escaped line break adds nothing, so the text goes on over the next line.
    void escape(QString &value)
    {
        const QChar code = m_text.at(m_pos + 1);
        m_pos += 2;
        switch (code.unicode()) {
        case '\n':
            return;
        case '\\':
        case '\'':
        case '"':
            value += code;
            return;
        case 'a':
            value += QChar(7);
            return;
        case 'b':
            value += QChar(8);
            return;
        case 'f':
            value += QChar(12);
            return;
        case 'n':
            value += QChar(10);
            return;
        case 'r':
            value += QChar(13);
            return;
        case 't':
            value += QChar(9);
            return;
        case 'v':
            value += QChar(11);
            return;
        case 'x':
            value += QChar(ushort(hexDigits(2)));
            return;
        case 'u':
            value += QChar(ushort(hexDigits(4)));
            return;
        case 'U': {
            const uint point = hexDigits(8);
            if (point > 0x10FFFF)
                throw SyntaxFail();
            value += QString::fromUcs4(&point, 1);
            return;
        }
        default:
            break;
        }
        // Takes up to three octal digits: 101 gives 1 * 64 + 0 * 8 + 1 = 65, the letter A. The
        // largest, 777, gives 511 and fits one unit.
        if (code.unicode() >= '0' && code.unicode() <= '7') {
            uint point = code.unicode() - '0';
            for (int i = 0; i < 2 && m_pos < m_text.size() && m_text.at(m_pos).unicode() >= '0'
                            && m_text.at(m_pos).unicode() <= '7';
                 ++i)
                point = point * 8 + (m_text.at(m_pos++).unicode() - '0');
            value += QChar(ushort(point));
            return;
        }
        // unknown escapes keep their backslash
        value += QLatin1Char('\\');
        value += code;
    }

    // Needs exactly count digits: an x escape with a single digit before the closing quote fails.
    uint hexDigits(int count)
    {
        uint point = 0;
        for (int i = 0; i < count; ++i) {
            if (m_pos >= m_text.size() || hexValue(m_text.at(m_pos)) < 0)
                throw SyntaxFail();
            point = point * 16 + uint(hexValue(m_text.at(m_pos++)));
        }
        return point;
    }

    // Takes the first entry that matches, so longer operators must stand before their own
    // beginnings: with "*" ahead of "**", a power would come out as two multiplications. A closing
    // brace is in no entry and therefore fails, as does a lone "!".
    QString oper()
    {
        static const char *const ops[]
            = {"**=", "//=", ">>=", "<<=", "...", "**", "//", "==", "!=", "<=", ">=", "<<",
               ">>",  "->",  ":=",  "+=",  "-=",  "*=", "/=", "%=", "&=", "|=", "^=", "@=",
               "+",   "-",   "*",   "/",   "%",   "<",  ">",  "=",  "(",  ")",  "[",  "]",
               ",",   ":",   ";",   ".",   "~",   "&",  "|",  "^",  "@"};
        for (const char *op : ops) {
            const QLatin1String candidate(op);
            if (m_text.midRef(m_pos, candidate.size()) == candidate) {
                m_pos += candidate.size();
                return candidate;
            }
        }
        throw SyntaxFail();
    }

    // Only a reference, so the text must outlive the Tokenizer.
    const QString &m_text;
    bool m_placeholders;
    int m_pos = 0;
};

} // namespace

std::vector<Token> tokenize(const QString &text, bool placeholders, int *placeholderCount)
{
    return Tokenizer(text, placeholders).run(placeholderCount);
}

// Case counts: True is reserved, true is not. run() does not call this, so reserved words come out
// as plain Name tokens.
bool isReservedWord(const QString &name)
{
    static const char *const words[]
        = {"False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
           "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
           "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
           "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};
    for (const char *word : words) {
        if (name == QLatin1String(word))
            return true;
    }
    return false;
}

} // namespace MathTokens

#pragma once

#include <vector>

#include <QString>

#include "formats/math/mathvalue.h"

// The tokens of an equation, shared by the parser only.
namespace MathTokens {

// Raised for text that is no equation; caught by the parser's entry point.
struct SyntaxFail
{
};

struct Token
{
    enum Type { End, Newline, Number, String, Name, Placeholder, Op };
    Type type = End;
    QString text;    // Name, Op
    MathValue value; // Number, String
};

// Splits the text into tokens, ending with an End token; line breaks inside
// brackets and comments are dropped. With placeholders each "{" becomes one.
std::vector<Token> tokenize(const QString &text, bool placeholders, int *placeholderCount);
// Words of the scripting language that cannot be names.
bool isReservedWord(const QString &name);

} // namespace MathTokens

/*
 * Checks the equation language of math fields through tables of short equations. One table
 * evaluates plain expressions and compares the literal text of the value or the error, which also
 * pins the kind of the value: 3, 3.0 and '3' are different results. The second checks which
 * equations with field references are accepted and what message the others get, and the third
 * checks which references are found and whether the equation counts as prepared. The arithmetic
 * follows Python's rules, with added bounds on size, work and nesting.
 */
#include <QtTest>

#include "formats/math/mathequation.h"

namespace {

// The literal text of the result, or "error: " and the description.
QString evaluated(const QString &text)
{
    // Errors come back as text with a prefix, so one result column can hold values and errors
    // alike. A text value cannot be mistaken for an error, since its literal has quotes around it.
    const EquationResult result = evaluateMathText(text);
    if (result.status != EquationResult::Value)
        return QStringLiteral("error: ") + result.error;
    // Writing out a value draws on a budget as well; this one is new and separate from the
    // evaluation above.
    MathBudget budget;
    return result.value.literal(budget);
}

} // namespace

// Each test has a _data function of the same name that fills its table, and Qt Test runs the test
// once per row. Columns are fetched by name, so the names in QFETCH and addColumn must agree.
class TestMathEquation : public QObject
{
    Q_OBJECT

private slots:
    void evaluation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");

        // arithmetic and kinds
        QTest::newRow("add") << "1 + 2"
                             << "3";
        QTest::newRow("true division") << "7 / 2"
                                       << "3.5";
        // Floor division rounds down and not toward zero: -3.5 becomes -4. The modulo rows below
        // depend on the same rule.
        QTest::newRow("floor division") << "-7 // 2"
                                        << "-4";
        // The remainder takes the sign of the divisor: -7 // 3 is -3, and -7 - 3 * -3 leaves 2.
        // With 7 % -3 the quotient is -3 as well, and 7 - 9 leaves -2.
        QTest::newRow("modulo has divisor sign") << "-7 % 3"
                                                 << "2";
        QTest::newRow("negative divisor") << "7 % -3"
                                          << "-2";
        // One float operand makes the result a float even when it is whole, hence "3.0".
        QTest::newRow("float floor division") << "7.5 // 2"
                                              << "3.0";
        QTest::newRow("power") << "2 ** 10"
                               << "1024";
        QTest::newRow("negative exponent") << "2 ** -1"
                                           << "0.5";
        // The sign applies after the power, so this is -(2**2). The next row needs its parentheses
        // to get 4.
        QTest::newRow("power binds tighter than sign") << "-2**2"
                                                       << "-4";
        QTest::newRow("parenthesised base") << "(-2)**2"
                                            << "4";
        // Grouped from the right it is 2**9 = 512; grouped from the left it would be 8**2 = 64.
        QTest::newRow("power is right associative") << "2**3**2"
                                                    << "512";
        QTest::newRow("big whole numbers") << "2**100"
                                           << "1267650600228229401496703205376";
        // The first operand is the largest signed 64-bit number, so the sum must move to a wider
        // representation instead of wrapping to a negative one.
        QTest::newRow("64-bit overflow") << "9223372036854775807 + 1"
                                         << "9223372036854775808";
        QTest::newRow("mixed kinds") << "1 + 0.5"
                                     << "1.5";
        // Floats are written with the fewest digits that read back as the same double. The sum is
        // not the double nearest to 0.3, so it needs all its 17 digits.
        QTest::newRow("shortest float text") << "0.1 + 0.2"
                                             << "0.30000000000000004";
        QTest::newRow("booleans count") << "True + True"
                                        << "2";
        // The complement of a whole number n is -n - 1.
        QTest::newRow("complement") << "~5"
                                    << "-6";
        QTest::newRow("unary plus") << "+True"
                                    << "1";
        QTest::newRow("exponent literal") << "1e3"
                                          << "1000.0";
        QTest::newRow("one third") << "1/3"
                                   << "0.3333333333333333";
        // The exponent itself does not fit in 64 bits, so reading it must neither wrap nor fail.
        // The value ends as infinity, and with a negative exponent in the next row as zero.
        QTest::newRow("literal overflow") << "1e308123456789012345678901234567890"
                                          << "inf";
        QTest::newRow("literal underflow") << "1e-308123456789012345678901234567890"
                                           << "0.0";
        // texts, lists and tuples
        QTest::newRow("join texts") << "'a' + \"b\""
                                    << "'ab'";
        QTest::newRow("repeat text") << "'ab' * 3"
                                     << "'ababab'";
        QTest::newRow("repeat text left") << "2 * 'ab'"
                                          << "'abab'";
        QTest::newRow("negative repeat") << "'ab' * -1"
                                         << "''";
        QTest::newRow("adjacent texts") << "'a' 'b'"
                                        << "'ab'";
        // Without the C++ escapes the equation is 'a\'b\n'. The value holds a single quote, so its
        // literal switches to double quotes, and the line break is written as \n again.
        QTest::newRow("escapes") << "'a\\'b\\n'"
                                 << "\"a'b\\n\"";
        QTest::newRow("list") << "[1, 'a', 2.5]"
                              << "[1, 'a', 2.5]";
        QTest::newRow("tuple") << "(1, 2)"
                               << "(1, 2)";
        // The comma makes the tuple; without it the parentheses would only group.
        QTest::newRow("one tuple") << "(1,)"
                                   << "(1,)";
        QTest::newRow("join lists") << "[1] + [2]"
                                    << "[1, 2]";
        QTest::newRow("repeat list") << "[0] * 3"
                                     << "[0, 0, 0]";
        QTest::newRow("constants") << "None"
                                   << "None";
        QTest::newRow("comment") << "1 + 1 # two"
                                 << "2";
        // comparisons and logic
        QTest::newRow("chain true") << "1 < 2 < 3"
                                    << "True";
        // A chain means 1 < 3 and 3 < 2, which is false. Taken as (1 < 3) < 2 it would compare
        // True, counted as 1, with 2 and come out true.
        QTest::newRow("chain false") << "1 < 3 < 2"
                                     << "False";
        // Texts compare by character code, where capitals come first: B is 66 and a is 97.
        QTest::newRow("texts by code") << "'B' < 'a'"
                                       << "True";
        QTest::newRow("lists item by item") << "[1, 2] < [1, 3]"
                                            << "True";
        // When one list is the beginning of the other, the shorter one is smaller.
        QTest::newRow("shorter list first") << "[1] < [1, 0]"
                                            << "True";
        QTest::newRow("number kinds equal") << "1 == 1.0 == True"
                                            << "True";
        // Comparing different kinds for equality is allowed and gives False, whereas ordering them
        // is an error, as the row for 'a' < 1 shows.
        QTest::newRow("different kinds unequal") << "'1' == 1"
                                                 << "False";
        QTest::newRow("different kinds differ") << "'1' != 1"
                                                << "True";
        QTest::newRow("substring") << "'at' in 'cat'"
                                   << "True";
        QTest::newRow("member") << "2 in [1, 2]"
                                << "True";
        QTest::newRow("not member") << "3 not in [1, 2]"
                                    << "True";
        QTest::newRow("is none") << "None is None"
                                 << "True";
        QTest::newRow("is not") << "1 is not None"
                                << "True";
        // Both comparisons with nan are false, so the second must not be computed as the opposite
        // of the first.
        QTest::newRow("nan unordered") << "nan < 1 or nan >= 1"
                                       << "False";
        // The logical operators give back the operand that decided the outcome, not True or False.
        QTest::newRow("or returns operand") << "0 or 'x'"
                                            << "'x'";
        QTest::newRow("and returns operand") << "3 and 4"
                                             << "4";
        // The right side would fail with a division by zero, so the result 0 proves that it is not
        // evaluated.
        QTest::newRow("and stops at false") << "0 and 1/0"
                                            << "0";
        QTest::newRow("not") << "not 0"
                             << "True";
        QTest::newRow("conditional") << "'x' if 1 > 2 else 'y'"
                                     << "'y'";
        // The branch not taken holds a division by zero and must stay unevaluated.
        QTest::newRow("conditional is lazy") << "1 if True else 1/0"
                                             << "1";
        QTest::newRow("conditional right assoc") << "1 if 0 else 2 if 0 else 3"
                                                 << "3";
        QTest::newRow("empty is false") << "'yes' if [] else 'no'"
                                        << "'no'";
        // names and functions
        QTest::newRow("pi") << "pi"
                            << "3.141592653589793";
        QTest::newRow("e") << "e"
                           << "2.718281828459045";
        QTest::newRow("tau") << "tau"
                             << "6.283185307179586";
        QTest::newRow("inf") << "-inf"
                             << "-inf";
        QTest::newRow("abs") << "abs(-3)"
                             << "3";
        QTest::newRow("float of text") << "float(' 1.5 ')"
                                       << "1.5";
        // A text too large for a double becomes infinity, unlike exp(1000) further down, which is
        // a range error.
        QTest::newRow("float overflow") << "float('1e999')"
                                        << "inf";
        // int() cuts toward zero, so -2.9 gives -2, where floor() would give -3.
        QTest::newRow("int truncates") << "int(-2.9)"
                                       << "-2";
        QTest::newRow("int of text") << "int(' 42 ')"
                                     << "42";
        QTest::newRow("len text") << "len('abc')"
                                  << "3";
        QTest::newRow("len list") << "len([1, 2])"
                                  << "2";
        // A tie goes to the even neighbour: 2.5 lies between 2 and 3 and gives 2, and 3.5 gives 4.
        QTest::newRow("round ties to even") << "round(2.5)"
                                            << "2";
        QTest::newRow("round up") << "round(3.5)"
                                  << "4";
        // The double for 2.675 lies slightly below that number, so this is no tie and rounds down.
        // Multiplying by 100 before rounding could hide that.
        QTest::newRow("round decimals") << "round(2.675, 2)"
                                        << "2.67";
        // A negative digit count rounds to tens or hundreds, with ties to even there too: 1250 is
        // halfway between 12 and 13 hundreds and goes to 12, while 1350 goes to 14.
        QTest::newRow("round whole to hundreds") << "round(1250, -2)"
                                                 << "1200";
        QTest::newRow("round whole up") << "round(1350, -2)"
                                        << "1400";
        // The tie rule holds for floats as well: 1255.0 lies between 125 and 126 tens, and 126 is
        // even. The result stays a float.
        QTest::newRow("round float to tens") << "round(1255.0, -1)"
                                             << "1260.0";
        QTest::newRow("pow") << "pow(2, 10)"
                             << "1024";
        QTest::newRow("pow modulo") << "pow(3, 4, 5)"
                                    << "1";
        // A negative exponent with a modulus asks for the modular inverse: 3 * 5 = 15 leaves 1
        // when divided by 7.
        QTest::newRow("pow inverse") << "pow(3, -1, 7)"
                                     << "5";
        // The result takes the sign of the modulus, as with %: 9 - (-5 * -2) is -1.
        QTest::newRow("pow negative modulus") << "pow(3, 2, -5)"
                                              << "-1";
        QTest::newRow("sum") << "sum([1, 2], 3)"
                             << "6";
        // Loose numbers and lists can be mixed as arguments; the items 1, 5 and 2 are compared
        // together.
        QTest::newRow("max over lists") << "max(1, [5, 2])"
                                        << "5";
        // With nothing to compare the result is 0 and not an error, and mean() below does the
        // same.
        QTest::newRow("min of nothing") << "min()"
                                        << "0";
        QTest::newRow("mean") << "mean([1, 2, 4])"
                              << "2.3333333333333335";
        QTest::newRow("mean of nothing") << "mean()"
                                         << "0";
        QTest::newRow("ceil") << "ceil(1.2)"
                              << "2";
        QTest::newRow("floor") << "floor(-1.2)"
                               << "-2";
        QTest::newRow("trunc") << "trunc(-1.7)"
                               << "-1";
        QTest::newRow("fabs") << "fabs(-2)"
                              << "2.0";
        QTest::newRow("factorial") << "factorial(20)"
                                   << "2432902008176640000";
        // fmod() takes the sign of the first argument, unlike %: -7 % 3 is 2, but here -7 + 6
        // leaves -1.0.
        QTest::newRow("fmod") << "fmod(-7, 3)"
                              << "-1.0";
        // fsum() rounds once, at the end, so the ten tenths give 1.0. The plain sum in the next
        // row rounds at each addition and ends just below.
        QTest::newRow("fsum exact") << "fsum([0.1] * 10)"
                                    << "1.0";
        QTest::newRow("plain sum rounds") << "sum([0.1] * 10)"
                                          << "0.9999999999999999";
        QTest::newRow("exp") << "exp(0)"
                             << "1.0";
        QTest::newRow("log") << "log(e)"
                             << "1.0";
        QTest::newRow("log base") << "log(8, 2)"
                                  << "3.0";
        // 10**400 is far beyond the largest double, about 1.8e308, so the logarithm cannot be had
        // by first converting the number to a float.
        QTest::newRow("log of huge whole") << "round(log10(10**400))"
                                           << "400";
        QTest::newRow("log10") << "log10(1000)"
                               << "3.0";
        QTest::newRow("sqrt") << "sqrt(16)"
                              << "4.0";
        QTest::newRow("hypot") << "hypot(3, 4)"
                               << "5.0";
        QTest::newRow("sin") << "sin(0)"
                             << "0.0";
        QTest::newRow("degrees") << "degrees(pi)"
                                 << "180.0";
        QTest::newRow("radians") << "radians(180)"
                                 << "3.141592653589793";
        QTest::newRow("startswith") << "startswith('abc', 'ab')"
                                    << "True";
        // Both arguments are turned into texts first, so the check is whether '123' ends with '3'.
        QTest::newRow("endswith makes texts") << "endswith(123, 3)"
                                              << "True";
        QTest::newRow("contains") << "contains('abc', 'x')"
                                  << "False";
        // The first argument is the separator. Lists are opened up, numbers become texts and the
        // empty text is left out, so there are no two dashes in a row.
        QTest::newRow("join") << "join('-', 'a', ['b', ''], 3)"
                              << "'a-b-3'";
        QTest::newRow("upper") << "upper('ab')"
                               << "'AB'";
        QTest::newRow("lower") << "lower('AB')"
                               << "'ab'";
        QTest::newRow("replace") << "replace('aXbX', 'X', '-')"
                                 << "'a-b-'";
        // An empty search text matches before each character and at the end, which gives three
        // dots for two characters.
        QTest::newRow("replace empty") << "replace('ab', '', '.')"
                                       << "'.a.b.'";
        // The chain has 50000 operators but no nesting, so the depth limit tested below must not
        // apply to it, and handling it must not exhaust the stack.
        QTest::newRow("long chain") << QString("1" + QString("+1").repeated(50000)) << "50001";
        // errors
        QTest::newRow("division by zero") << "1/0"
                                          << "error: division by zero";
        QTest::newRow("modulo by zero") << "1 % 0"
                                        << "error: integer division or modulo by zero";
        QTest::newRow("undefined name") << "x + 1"
                                        << "error: name 'x' is not defined";
        // A function name has no value of its own; without a call it is reported like an unknown
        // name.
        QTest::newRow("function name alone") << "abs"
                                             << "error: name 'abs' is not defined";
        QTest::newRow("ordering kinds")
            << "'a' < 1"
            << "error: '<' not supported between instances of 'str' and 'int'";
        QTest::newRow("text plus number") << "'a' + 1"
                                          << "error: can only concatenate str (not \"int\") to str";
        QTest::newRow("list plus number")
            << "[1] + 1"
            << "error: can only concatenate list (not \"int\") to list";
        // A domain error means that the function has no value there; the range error in the next
        // row means that the value exists but is too large for a double.
        QTest::newRow("domain") << "sqrt(-1)"
                                << "error: math domain error";
        QTest::newRow("range") << "exp(1000)"
                               << "error: math range error";
        // Float powers are bound by the range of a double. Whole numbers go much further, as the
        // 2**90000 used below shows.
        QTest::newRow("float power overflow") << "2.0 ** 5000"
                                              << "error: Numerical result out of range";
        QTest::newRow("int of word") << "int('abc')"
                                     << "error: invalid literal for int() with base 10: 'abc'";
        QTest::newRow("float of word") << "float('abc')"
                                       << "error: could not convert string to float: 'abc'";
        QTest::newRow("factorial negative") << "factorial(-1)"
                                            << "error: factorial() not defined for negative values";
        QTest::newRow("complement of float") << "~1.5"
                                             << "error: bad operand type for unary ~: 'float'";
        QTest::newRow("wrong argument count")
            << "abs(1, 2)"
            << "error: abs() takes exactly one argument (2 given)";
        QTest::newRow("syntax") << "1 +"
                                << "error: invalid syntax";
        QTest::newRow("leading zero") << "012"
                                      << "error: invalid syntax";
        QTest::newRow("nan to whole") << "int(nan)"
                                      << "error: cannot convert float NaN to integer";
        // bounds: refused, never exhausting
        QTest::newRow("smallest 64-bit number")
            << "round(5, -9223372036854775807 - 1) + (-9223372036854775807 - 1) / 2"
            << "-4.611686018427388e+18";
        // Grouped from the right this is 10 to the power of ten billion, so it has to be refused
        // before the digits are computed.
        QTest::newRow("huge power") << "10**10**10"
                                    << "error: whole number too large";
        // Both factors are within the bound, but the product would be 2**180000. The size is
        // therefore checked for products too and not just for powers.
        QTest::newRow("huge product") << "(2**90000) * (2**90000)"
                                      << "error: whole number too large";
        QTest::newRow("huge factorial") << "factorial(100000)"
                                        << "error: factorial() argument too large";
        QTest::newRow("huge text") << "'x' * 10**9"
                                   << "error: text too long";
        // Each half may be built, but the joined text of 1800000 characters may not, so joining
        // needs its own check beside the one for repeating.
        QTest::newRow("doubling texts") << "('x' * 900000) + ('x' * 900000)"
                                        << "error: text too long";
        QTest::newRow("huge list") << "[0] * 10**9"
                                   << "error: list too long";
        // The lists stay within the length bound, but ten rows of 900000 items make nine million
        // comparisons. A bound on length alone would let this through, so the work is limited as
        // well.
        QTest::newRow("too much work") << "[[0] * 900000] * 10 == [[0] * 900000] * 10"
                                       << "error: equation needs too much work";
        // All three numbers are small enough to exist. The cost lies in the steps: an exponent of
        // some 90000 bits needs at least that many squarings of numbers just as long.
        QTest::newRow("modular power of huge numbers") << "pow(3, 2**90000, 2**90000 + 1)"
                                                       << "error: equation needs too much work";
        // Nesting beyond the limit is reported as a syntax error instead of running out of stack.
        // Parentheses, signs and brackets are tested separately, as each can nest without the
        // others.
        QTest::newRow("deep parentheses")
            << QString(QString("(").repeated(500) + "1" + QString(")").repeated(500))
            << "error: invalid syntax";
        QTest::newRow("deep signs")
            << QString(QString("-").repeated(1000) + "1") << "error: invalid syntax";
        QTest::newRow("deep lists")
            << QString(QString("[").repeated(300) + QString("]").repeated(300))
            << "error: invalid syntax";
        // The lower side of the limit: a hundred levels of parentheses, or of calls in the next
        // row, must still work. A changed limit has to stay above 100 and below the 300 lists
        // refused above.
        QTest::newRow("nesting within limit")
            << QString(QString("(").repeated(100) + "1" + QString(")").repeated(100)) << "1";
        QTest::newRow("calls within limit")
            << QString(QString("abs(").repeated(100) + "-1" + QString(")").repeated(100)) << "1";
    }

    void evaluation()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(evaluated(text), result);
    }

    void validation_data()
    {
        QTest::addColumn<QString>("equation");
        QTest::addColumn<QString>("message"); // empty when valid

        // An equation with no text counts as valid, so a field may be left empty.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("references") << "{*Price*} * {*Qty*}"
                                    << "";
        QTest::newRow("other kinds") << "{**A*} + {*$B*} + {*#Count*} + sum({*&C*})"
                                     << "";
        // Braces belong to references alone. The closing one left over here is refused, as is a
        // name that starts with a dash, and so is a brace inside a quoted text.
        QTest::newRow("stray brace") << "{*A*} + }"
                                     << "Illegal \"{}\" characters";
        QTest::newRow("not a reference") << "{*-x*} + 1"
                                         << "Illegal \"{}\" characters";
        QTest::newRow("brace in text") << "'{' + {*A*}"
                                       << "Illegal \"{}\" characters";
        QTest::newRow("syntax") << "{*A*} +"
                                << "Illegal syntax in equation";
        QTest::newRow("unknown function") << "foo({*A*})"
                                          << "Illegal function present: foo";
        // The name pi is known as a constant, but calling it makes it an illegal function, with
        // the same message as an unknown one.
        QTest::newRow("constant called") << "pi(1)"
                                         << "Illegal function present: pi";
        QTest::newRow("attribute") << "','.join({*&A*})"
                                   << "Illegal object type or operator: attribute";
        // The dot after a reference is read like the dot of a number, which then runs into a name.
        // That gives the general syntax message, not the one about attributes from the row above.
        QTest::newRow("number joined to a name") << "{*A*}.real"
                                                 << "Illegal syntax in equation";
        // Here and in the rows that follow, constructs of the wider Python syntax are recognised
        // just to be refused by name, which tells the user more than a plain syntax error.
        QTest::newRow("subscript") << "{*A*}[0]"
                                   << "Illegal object type or operator: subscript";
        QTest::newRow("slice") << "'abc'[1:2]"
                               << "Illegal object type or operator: subscript";
        QTest::newRow("assignment") << "x = {*A*}"
                                    << "Illegal object type or operator: assignment";
        QTest::newRow("bitwise") << "{*A*} & 1"
                                 << "Illegal object type or operator: bitwise operator &";
        QTest::newRow("shift") << "{*A*} << 1"
                               << "Illegal object type or operator: bitwise operator <<";
        QTest::newRow("lambda") << "(lambda x: x)(1)"
                                << "Illegal object type or operator: lambda";
        QTest::newRow("comprehension") << "sum([x for x in {*&A*}])"
                                       << "Illegal object type or operator: comprehension";
        QTest::newRow("keyword argument") << "round({*A*}, ndigits=1)"
                                          << "Illegal object type or operator: keyword argument";
        QTest::newRow("unpacking") << "sum(*{*&A*})"
                                   << "Illegal object type or operator: argument unpacking";
        QTest::newRow("several statements")
            << "1; {*A*}"
            << "Illegal object type or operator: several statements";
        // Nothing follows the semicolon, so this is still a single statement, unlike the row
        // above.
        QTest::newRow("trailing semicolon") << "{*A*};"
                                            << "";
        QTest::newRow("undefined name") << "unknown + {*A*}"
                                        << "name 'unknown' is not defined";
        // A child reference stands for a list of values, so it has to pass through a function such
        // as sum() before it can be used in arithmetic or be the result.
        QTest::newRow("child list in arithmetic")
            << "{*&Amount*} + 1"
            << "Child references must be combined in a function";
        QTest::newRow("child list as result") << "{*&Amount*}"
                                              << "Child references must be combined in a function";
        QTest::newRow("child list combined") << "sum({*&Amount*}) + 1"
                                             << "";
        // A list as a result is fine in itself; the message above concerns child references and
        // not lists in general.
        QTest::newRow("list without child reference") << "[{*A*}]"
                                                      << "";
        // Whether the kinds fit depends on the values found in the fields later, so a type error
        // is no reason to refuse the equation. The same goes for the division by zero in the next
        // row.
        QTest::newRow("type error accepted") << "{*A*} + 'x'"
                                             << "";
        QTest::newRow("division by zero accepted") << "1/0"
                                                   << "";
        // Other evaluation errors do refuse the equation, which shows that validation also
        // calculates it. In the row below, a positive value in place of the reference leads to the
        // root of a negative number.
        QTest::newRow("overflow refused") << "exp(1000)"
                                          << "math range error";
        QTest::newRow("domain refused") << "sqrt(-{*A*})"
                                        << "math domain error";
        // The value put in for the reference joins the 0 after it into one exponent. With a 1 that
        // makes 10**10**10, which the size bound refuses, so validation stays quick on such input.
        QTest::newRow("huge power refused") << "10**10**{*A*}0"
                                            << "whole number too large";
    }

    void validation()
    {
        QFETCH(QString, equation);
        QFETCH(QString, message);
        // equationText() must return the text as it was given, even when the equation is invalid.
        // validate() gives no value when there is nothing to report, which becomes the empty
        // message of the table.
        const MathEquation parsed(equation);
        QCOMPARE(parsed.equationText(), equation);
        QCOMPARE(parsed.validate().value_or(QString()), message);
    }

    void references_data()
    {
        QTest::addColumn<QString>("equation");
        QTest::addColumn<QStringList>("refs");
        QTest::addColumn<bool>("prepared");

        QTest::newRow("own") << "{*A*} * 2" << QStringList{"A"} << true;
        // References are expected in the order of the equation. The expected names include the
        // mark, which is empty for the plain kind and otherwise the character after the opening
        // "{*".
        QTest::newRow("all kinds") << "{*A*} + {**B*} + {*$C*} + sum({*&D*}) + {*#Count*}"
                                   << QStringList{"A", "*B", "$C", "&D", "#Count"} << true;
        QTest::newRow("names with dots and dashes")
            << "{*a.b-c_1*}" << QStringList{"a.b-c_1"} << true;
        // From this row on the references touch a word, another reference, a quoted text or a
        // number without an operator between. They are still found and listed, but the equation
        // does not count as prepared.
        QTest::newRow("joined to a word") << "{*A*}e3" << QStringList{"A"} << false;
        QTest::newRow("joined to another") << "{*A*}{*B*}" << QStringList{"A", "B"} << false;
        QTest::newRow("inside a text") << "' {*A*} '" << QStringList{"A"} << false;
        QTest::newRow("juxtaposed") << "3 {*A*}" << QStringList{"A"} << false;
    }

    void references()
    {
        QFETCH(QString, equation);
        QFETCH(QStringList, refs);
        QFETCH(bool, prepared);
        const MathEquation parsed(equation);
        QStringList found;
        for (const auto &ref : parsed.fieldRefs())
            found.append(ref->mark() + ref->fieldName);
        QCOMPARE(found, refs);
        QCOMPARE(parsed.isPrepared(), prepared);
        // A copy has to keep the text of the equation, although the references are reached through
        // pointers.
        QCOMPARE(MathEquation(parsed).equationText(), equation);
    }
};

// Equations need no windows, so the guiless main creates a QCoreApplication and the test can run
// without a display.
QTEST_GUILESS_MAIN(TestMathEquation)
#include "tst_mathequation.moc"

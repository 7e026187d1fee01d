#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class NodeData;
class NodeFormat;
class TextField;
class TreeNode;
class TreeSpot;

// What a text search looks at: the title and every stored field value, or the
// title alone.
enum class FindScope { FullData, TitlesOnly };

// How the search text is read.
enum class FindType { KeyWords, FullWords, FullPhrase, RegExp };

// The words or expressions that a search text stands for. Key words and a
// full phrase are matched as lower-case words (TreeNode::wordSearch), key full
// words and regular expressions as expressions (TreeNode::regExpSearch).
struct SearchCriteria
{
    QStringList words;
    QList<QRegularExpression> expressions;
    bool usesExpressions = false;

    // False when an expression does not compile.
    bool isValid() const;
    bool matches(const TreeNode &node, bool titleOnly, TreeSpot *spot = nullptr) const;
};

SearchCriteria searchCriteria(const QString &text, FindType how);

// Adds to words the text of every non-empty match of the expressions in text
// that is not there yet (in lower case with lowerCase), for the views that
// mark found words.
void addExpressionMatches(QStringList &words,
                          const QList<QRegularExpression> &expressions,
                          const QString &text,
                          bool lowerCase = false);

// How the replace dialog reads its search text.
enum class FindReplaceType { AnyMatch, FullWords, RegExp };

// What a replace search looks for: a lower-case text, or an expression.
struct ReplaceCriteria
{
    QString searchText;
    QRegularExpression regExp;
    bool usesExpression = false;

    bool isValid() const { return !usesExpression || regExp.isValid(); }
    const QRegularExpression *expression() const { return usesExpression ? &regExp : nullptr; }
};

ReplaceCriteria replaceCriteria(const QString &text, FindReplaceType how);

// A field a replace search looks at, and whether its stored form is HTML, of
// which only the visible text is searched. Converted fields (numbers, dates,
// choices) remember the editor texts of the stored values met so far: over a
// big document the same values come again and again.
struct SearchField
{
    TextField *field;
    bool html;
    std::shared_ptr<QHash<QString, QString>> editorTexts;
};

// The fields of the type that a replace search looks at: the named one, or
// all; with remember, for walks over many nodes, converted fields keep their
// editor texts.
std::vector<SearchField>
searchFields(const NodeFormat &format, const QString &fieldName, bool remember = false);

// The outcome of a search (and replace) inside one node: the field of the
// reported match (empty when none), the matches counted over the node's fields,
// and the number of the reported match inside its field.
struct ReplaceResult
{
    QString fieldName;
    int matchCount = 0;
    int fieldCount = 0;
};

// TreeNode::searchReplace over fields chosen beforehand, for walks over many
// nodes of few types.
ReplaceResult searchReplaceFields(TreeNode &node,
                                  const std::vector<SearchField> &fields,
                                  const QString &searchText,
                                  const QRegularExpression *regExp,
                                  int skipMatches,
                                  const std::optional<QString> &replaceText,
                                  bool replaceAll,
                                  std::optional<NodeData> *previousData);

// The replacement for a match: "\N" and "\g<N>" stand for the text of group N,
// empty when the group took no part in the match or does not exist.
QString expandReplacement(const QString &replacement, const QRegularExpressionMatch &match);
// The highest group number the replacement refers to, -1 when none.
int highestGroupReference(const QString &replacement);
// Whether a replacement will hold a match again, so that the next find must
// not stop inside it.
bool replacementRepeatsMatch(const ReplaceCriteria &criteria, const QString &replacement);

// The text a reader sees in a stored HTML value: tags dropped (a line break
// becomes a newline) and entities decoded, with where each character came
// from, so that a replacement touches no markup.
struct VisibleText
{
    QString text;
    // the stored range [start, end) of each visible character; both empty
    // when the HTML holds no markup and each character stands for itself
    std::vector<int> start;
    std::vector<int> end;

    int startOf(int i) const { return start.empty() ? i : start[std::size_t(i)]; }
    int endOf(int i) const { return end.empty() ? i + 1 : end[std::size_t(i)]; }
    static VisibleText fromHtml(const QString &html);
};

#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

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

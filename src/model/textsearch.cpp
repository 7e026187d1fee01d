// Text search in nodes: the search criteria of the find and filter commands
// and the node operations that test them.

#include "model/textsearch.h"

#include <algorithm>

#include "model/treenode.h"

namespace {

// the title and, unless titleOnly, each stored value, NUL-separated so that
// no match runs from one into the next
QString searchText(const TreeNode &node, bool titleOnly, TreeSpot *spot)
{
    QString text = node.title(spot);
    if (!titleOnly) {
        text += QChar(0);
        bool first = true;
        for (const NodeData::Entry &entry : node.data.entries()) {
            if (!first)
                text += QChar(0);
            text += entry.second;
            first = false;
        }
    }
    return text;
}

} // namespace

bool TreeNode::wordSearch(const QStringList &words, bool titleOnly, TreeSpot *spot) const
{
    const QString text = searchText(*this, titleOnly, spot).toLower();
    return std::all_of(words.begin(), words.end(),
                       [&text](const QString &word) { return text.contains(word); });
}

bool TreeNode::regExpSearch(const QList<QRegularExpression> &expressions,
                            bool titleOnly,
                            TreeSpot *spot) const
{
    const QString text = searchText(*this, titleOnly, spot);
    return std::all_of(
        expressions.begin(), expressions.end(),
        [&text](const QRegularExpression &exp) { return exp.match(text).hasMatch(); });
}

bool SearchCriteria::isValid() const
{
    return std::all_of(expressions.begin(), expressions.end(),
                       [](const QRegularExpression &exp) { return exp.isValid(); });
}

bool SearchCriteria::matches(const TreeNode &node, bool titleOnly, TreeSpot *spot) const
{
    return usesExpressions ? node.regExpSearch(expressions, titleOnly, spot)
                           : node.wordSearch(words, titleOnly, spot);
}

SearchCriteria searchCriteria(const QString &text, FindType how)
{
    SearchCriteria criteria;
    const QStringList words
        = text.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    switch (how) {
    case FindType::KeyWords:
        criteria.words = words;
        break;
    case FindType::FullWords:
        criteria.usesExpressions = true;
        for (const QString &word : words)
            criteria.expressions.append(QRegularExpression(
                QStringLiteral("\\b") + QRegularExpression::escape(word) + QStringLiteral("\\b"),
                QRegularExpression::CaseInsensitiveOption));
        break;
    case FindType::FullPhrase:
        criteria.words = QStringList{text.toLower().trimmed()};
        break;
    case FindType::RegExp:
        criteria.usesExpressions = true;
        criteria.expressions.append(QRegularExpression(text));
        break;
    }
    return criteria;
}

// Text search in nodes: the search criteria of the find and filter commands
// and the node operations that test them.

#include "model/textsearch.h"

#include <algorithm>

#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "model/treenode.h"

namespace {

// Where text holds needle (in lower case) at or after from, case ignored;
// -1 when nowhere. A needle of ASCII characters, which nearly every search
// is, is compared letter by letter without folding the whole text; Qt's
// general search folds each character.
int indexIgnoringCase(const QString &text, const QString &needle, int from = 0)
{
    const int m = int(needle.size());
    const int n = int(text.size());
    const ushort *pattern = needle.utf16();
    // The loop further down folds the letters of the text but not those of the needle, so a needle
    // with a capital or a non-ASCII character goes to Qt's search instead; such a needle still
    // works, it is just slower.
    for (int k = 0; k < m; ++k) {
        if (pattern[k] >= 0x80 || (pattern[k] >= 'A' && pattern[k] <= 'Z'))
            return int(text.indexOf(needle, from, Qt::CaseInsensitive));
    }
    // An empty needle is found right at from, even at the very end of the text: with n = 3, from =
    // 3 gives 3 and from = 4 gives -1.
    if (m == 0)
        return from <= n ? from : -1;
    const ushort *chars = text.utf16();
    const auto lower
        = [](ushort c) -> ushort { return c >= 'A' && c <= 'Z' ? ushort(c + ('a' - 'A')) : c; };
    // The bound i + m <= n keeps chars[i + k] inside the text, and a needle longer than the text
    // skips the loop. A negative from counts as 0.
    for (int i = std::max(from, 0); i + m <= n; ++i) {
        if (lower(chars[i]) != pattern[0])
            continue;
        int k = 1;
        while (k < m && lower(chars[i + k]) == pattern[k])
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

bool containsIgnoringCase(const QString &text, const QString &needle)
{
    return indexIgnoringCase(text, needle) >= 0;
}

// a tag or an entity, which can hide or spell out visible text
bool hasMarkup(const QString &text)
{
    const QChar *chars = text.constData();
    return std::any_of(chars, chars + text.size(),
                       [](QChar c) { return c == QLatin1Char('<') || c == QLatin1Char('&'); });
}

// the title and, unless titleOnly, each stored value, NUL-separated so that
// no match runs from one into the next
QString searchText(const TreeNode &node, bool titleOnly, TreeSpot *spot)
{
    // Without titleOnly the result is the title, a NUL, then the values with a NUL between them.
    // An expression sees this as one string, so without the multiline option "^" stands for the
    // start of the title and not for the start of a value.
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
    // The title and the values one by one, compared without case: a word
    // never spans two of them, and nothing is copied to lower case.
    const QString shownTitle = title(spot);
    // Different words may be found in different places, one in the title and another in a value,
    // but none may be missing. An empty list of words matches any node.
    return std::all_of(words.begin(), words.end(), [&](const QString &word) {
        if (containsIgnoringCase(shownTitle, word))
            return true;
        if (titleOnly)
            return false;
        const auto &entries = data.entries();
        return std::any_of(entries.begin(), entries.end(), [&word](const NodeData::Entry &entry) {
            return containsIgnoringCase(entry.second, word);
        });
    });
}

bool TreeNode::regExpSearch(const QList<QRegularExpression> &expressions,
                            bool titleOnly,
                            TreeSpot *spot) const
{
    // The text is built once and shared by the expressions, which must all match somewhere in it,
    // in any order. An expression that does not compile has no match, so the node is then not
    // found; isValid tells the two cases apart.
    const QString text = searchText(*this, titleOnly, spot);
    return std::all_of(
        expressions.begin(), expressions.end(),
        [&text](const QRegularExpression &exp) { return exp.match(text).hasMatch(); });
}

bool SearchCriteria::isValid() const
{
    // Criteria made of words hold no expressions and so count as valid.
    return std::all_of(expressions.begin(), expressions.end(),
                       [](const QRegularExpression &exp) { return exp.isValid(); });
}

bool SearchCriteria::matches(const TreeNode &node, bool titleOnly, TreeSpot *spot) const
{
    // Only the list that usesExpressions selects is consulted. If that list is empty, the node
    // matches.
    return usesExpressions ? node.regExpSearch(expressions, titleOnly, spot)
                           : node.wordSearch(words, titleOnly, spot);
}

SearchCriteria searchCriteria(const QString &text, FindType how)
{
    SearchCriteria criteria;
    // Runs of white space separate the words and leave no empty ones, so blank text gives an empty
    // list. The phrase and the regular expression below start again from the text itself, because
    // they need its inner spaces.
    const QStringList words
        = text.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    switch (how) {
    case FindType::KeyWords:
        criteria.words = words;
        break;
    case FindType::FullWords:
        criteria.usesExpressions = true;
        // Each word becomes an expression of its own: "Red car" gives "\bred\b" and "\bcar\b", and
        // a text with "scar" but no "car" fails the second. Escaping keeps a dot in "3.5" from
        // matching any character.
        for (const QString &word : words)
            criteria.expressions.append(QRegularExpression(
                QStringLiteral("\\b") + QRegularExpression::escape(word) + QStringLiteral("\\b"),
                QRegularExpression::CaseInsensitiveOption
                    | QRegularExpression::UseUnicodePropertiesOption));
        break;
    case FindType::FullPhrase:
        // The phrase is a single word for wordSearch, with its inner white space kept as typed.
        // Blank text leaves one empty word, which is found in any title.
        criteria.words = QStringList{text.toLower().trimmed()};
        break;
    case FindType::RegExp:
        criteria.usesExpressions = true;
        // The text is used exactly as typed, since lower case would turn "\S" into "\s". Without
        // the case option the search is case-sensitive unless the expression says otherwise.
        criteria.expressions.append(
            QRegularExpression(text, QRegularExpression::UseUnicodePropertiesOption));
        break;
    }
    return criteria;
}

namespace {

// Lower case one character at a time, so that positions in the result are
// positions in the text.
QString lowerInPlace(const QString &text)
{
    // QString::toLower may lengthen a text, because some capitals become two characters;
    // QChar::toLower gives exactly one for one. The loop changes this copy, not the caller's
    // string.
    QString lower = text;
    for (QChar &c : lower)
        c = c.toLower();
    return lower;
}

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit would also accept the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The group a reference at pos names ("\N" or "\g<N>"), and where it ends;
// -1 when there is none at pos.
std::pair<int, int> groupReference(const QString &text, int pos)
{
    // The caller must pass a pos inside the text. When there is no reference, the returned end is
    // pos itself, so callers have to move on by themselves or they would loop.
    if (text.at(pos) != QLatin1Char('\\') || pos + 1 >= text.size())
        return {-1, pos};
    int end = pos + 1;
    if (isAsciiDigit(text.at(end))) {
        // The digits are taken greedily: "\12" is group 12. To put a 2 after group 1, the form
        // "\g<1>2" is needed.
        while (end < text.size() && isAsciiDigit(text.at(end)))
            ++end;
        return {text.midRef(pos + 1, end - pos - 1).toInt(), end};
    }
    if (text.at(end) == QLatin1Char('g') && end + 1 < text.size()
        && text.at(end + 1) == QLatin1Char('<')) {
        int digits = end + 2;
        while (digits < text.size() && isAsciiDigit(text.at(digits)))
            ++digits;
        // At least one digit and the closing ">" are required; otherwise the characters are
        // ordinary text. For "\g<1>" at 0 the digits begin at 3 and stop at 4, which gives group 1
        // and end 5.
        if (digits > end + 2 && digits < text.size() && text.at(digits) == QLatin1Char('>'))
            return {text.midRef(end + 2, digits - end - 2).toInt(), digits + 1};
    }
    return {-1, pos};
}

// With this option "\b" and "\w" go by Unicode letters and digits, so an accented letter does not
// end a word.
const QRegularExpression::PatternOptions unicodeWords
    = QRegularExpression::UseUnicodePropertiesOption;

// One replacement inside a field: the matched characters [start, start + length)
// of the searched text and what takes their place.
struct Splice
{
    // For HTML fields these positions count visible characters, not stored ones; applyHtmlSplices
    // translates them.
    int start;
    int length;
    QString text;
};

// The splices must be in ascending order without overlap, as the forward search in
// searchReplaceFields yields them. For "cat cat" with {0, 3, "dog"} and {4, 3, "dog"} the pieces
// are "dog", " " and "dog".
QString applySplices(const QString &text, const std::vector<Splice> &splices)
{
    QString result;
    int copied = 0;
    for (const Splice &splice : splices) {
        result += text.midRef(copied, splice.start - copied);
        result += splice.text;
        copied = splice.start + splice.length;
    }
    result += text.midRef(copied);
    return result;
}

// The same on stored HTML through its visible text: the matched characters go,
// the markup between them stays, and the replacement enters escaped.
QString applyHtmlSplices(const QString &html,
                         const VisibleText &visible,
                         const std::vector<Splice> &splices)
{
    // Take "a<b>bc</b>", visible as "abc" with starts 0, 4, 5 and ends 1, 5, 6. Replacing "ab" by
    // "X" writes "X", skips the "a", copies "<b>", skips the "b" and copies the rest, giving
    // "X<b>c</b>".
    QString result;
    int copied = 0;
    const int count = int(visible.text.size());
    for (const Splice &splice : splices) {
        // An empty match after the last visible character has no entry in the start table, so its
        // replacement goes to the end of the HTML.
        const int at = splice.start < count ? visible.startOf(splice.start) : int(html.size());
        if (at > copied) {
            result += html.midRef(copied, at - copied);
            copied = at;
        }
        result += plainTextToHtml(splice.text);
        for (int i = splice.start; i < splice.start + splice.length; ++i) {
            const int from = visible.startOf(i);
            if (from > copied)
                result += html.midRef(copied, from - copied);
            // Two visible units may share one stored range, as with "&#128512;", which decodes to
            // a surrogate pair. The second unit then starts before copied, so nothing is copied
            // again.
            copied = std::max(copied, visible.endOf(i));
        }
    }
    result += html.midRef(copied);
    return result;
}

// The character an entity name (between "&" and ";") stands for, empty when
// it is none that stored values use.
QString decodeEntity(const QStringRef &name)
{
    static const std::pair<const char *, char16_t> named[]
        = {{"amp", u'&'},  {"lt", u'<'},    {"gt", u'>'},
           {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u'\u00a0'}};
    // Names are compared with case: "&AMP;" is not decoded and stays visible as it is written.
    for (const auto &[entity, c] : named) {
        if (name == QLatin1String(entity))
            return QString(QChar(c));
    }
    if (name.size() < 2 || name.at(0) != QLatin1Char('#'))
        return QString();
    bool ok = false;
    // "#65" is read as decimal and "#x41" as hexadecimal; both give "A". A missing or malformed
    // number leaves ok false.
    const uint code = name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X')
                          ? name.mid(2).toUInt(&ok, 16)
                          : name.mid(1).toUInt(&ok, 10);
    // Zero, values beyond the Unicode range and lone surrogates are no characters. The empty
    // result makes fromHtml show the entity's characters literally.
    if (!ok || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return QString();
    return QString::fromUcs4(&code, 1);
}

// Fields whose editor text is the stored HTML.
bool editsHtml(const TextField &field)
{
    // A field with any other editor is treated as plain: its editor text is searched as it stands
    // and replacements enter it without escaping.
    const QString editor = field.editorClassName();
    return editor == QLatin1String("RichTextEditor") || editor == QLatin1String("HtmlTextEditor")
           || editor == QLatin1String("OneLineTextEditor");
}

} // namespace

VisibleText VisibleText::fromHtml(const QString &html)
{
    VisibleText visible;
    // Leaving start and end empty is what makes startOf and endOf map a position to itself, so
    // plain values need no tables.
    if (!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('&'))) {
        visible.text = html;
        return visible;
    }
    visible.text.reserve(html.size());
    visible.start.reserve(std::size_t(html.size()));
    visible.end.reserve(std::size_t(html.size()));
    // Text, start and end grow together, one entry per UTF-16 unit. "a&amp;b" becomes "a&b" with
    // starts 0, 1, 6 and ends 1, 6, 7.
    auto add = [&visible](const QString &chars, int from, int to) {
        for (const QChar c : chars) {
            visible.text += c;
            visible.start.push_back(from);
            visible.end.push_back(to);
        }
    };
    const int size = int(html.size());
    int i = 0;
    while (i < size) {
        const QChar c = html.at(i);
        if (c == QLatin1Char('<')) {
            const int close = int(html.indexOf(QLatin1Char('>'), i + 1));
            // A "<" without a later ">" opens no tag; it falls through to the end of the loop and
            // counts as a visible character.
            if (close > i) {
                int nameStart = i + 1;
                if (nameStart < close && html.at(nameStart) == QLatin1Char('/'))
                    ++nameStart;
                int nameEnd = nameStart;
                while (nameEnd < close && html.at(nameEnd).isLetterOrNumber())
                    ++nameEnd;
                // The name ends at the first character that is no letter or digit, so "<br/>" and
                // "<BR />" both count while "<b>" does not. Other tags add nothing, so the texts
                // on either side of them adjoin and a match can run across.
                if (html.midRef(nameStart, nameEnd - nameStart)
                        .compare(QLatin1String("br"), Qt::CaseInsensitive)
                    == 0)
                    add(QStringLiteral("\n"), i, close + 1);
                i = close + 1;
                continue;
            }
        } else if (c == QLatin1Char('&')) {
            const int semi = int(html.indexOf(QLatin1Char(';'), i + 1));
            // This rules out "&;" and names longer than 11 characters, so a plain ampersand with a
            // semicolon far behind it stays an ampersand.
            if (semi > i + 1 && semi - i <= 12) {
                const QString decoded = decodeEntity(html.midRef(i + 1, semi - i - 1));
                if (!decoded.isEmpty()) {
                    add(decoded, i, semi + 1);
                    i = semi + 1;
                    continue;
                }
            }
        }
        // Only the "&" or other single character is consumed here; what follows an undecoded
        // ampersand is read in the next rounds like any text.
        add(QString(c), i, i + 1);
        ++i;
    }
    return visible;
}

QString expandReplacement(const QString &replacement, const QRegularExpressionMatch &match)
{
    QString result;
    // If "(\w+) (\w+)" matched "ab cd", the replacement "\2 \g<1>" gives "cd ab". Inserted group
    // text is not scanned again, and a backslash that begins no reference is copied as it stands.
    int pos = 0;
    while (pos < replacement.size()) {
        const auto [group, end] = groupReference(replacement, pos);
        if (group < 0) {
            result += replacement.at(pos);
            ++pos;
            continue;
        }
        // a group that took no part, or that the expression lacks, adds nothing
        if (group <= match.lastCapturedIndex())
            result += match.capturedRef(group);
        pos = end;
    }
    return result;
}

int highestGroupReference(const QString &replacement)
{
    int highest = -1;
    for (int pos = 0; pos < replacement.size(); ++pos) {
        const auto [group, end] = groupReference(replacement, pos);
        if (group >= 0) {
            highest = std::max(highest, group);
            // The loop's own ++pos follows, so this lands exactly on end. "\2-\g<10>" gives 10.
            pos = end - 1;
        }
    }
    return highest;
}

bool replacementRepeatsMatch(const ReplaceCriteria &criteria, const QString &replacement)
{
    // Both sides are in lower case, since replaceCriteria stores searchText that way; a mere
    // change of case thus counts as a repeat.
    if (!criteria.usesExpression)
        return lowerInPlace(replacement).contains(criteria.searchText);
    // This is judged from the spelling of pattern and replacement, without running the expression:
    // "(cat)" replaced by "\1s" holds "cat" again.
    const QString pattern = criteria.regExp.pattern();
    return replacement.contains(QLatin1String("\\g<0>"))
           || (pattern.startsWith(QLatin1Char('(')) && pattern.endsWith(QLatin1Char(')'))
               && replacement.contains(QLatin1String("\\1")));
}

void addExpressionMatches(QStringList &words,
                          const QList<QRegularExpression> &expressions,
                          const QString &text,
                          bool lowerCase)
{
    for (const QRegularExpression &exp : expressions) {
        QRegularExpressionMatchIterator it = exp.globalMatch(text);
        while (it.hasNext()) {
            const QString captured = it.next().captured();
            // Folding comes before the duplicate test, so with lowerCase "Cat" and "cat" yield one
            // entry. New words are added in the order of their first match.
            const QString found = lowerCase ? captured.toLower() : captured;
            // an empty match would be found everywhere, for ever
            if (!found.isEmpty() && !words.contains(found))
                words.append(found);
        }
    }
}

ReplaceCriteria replaceCriteria(const QString &text, FindReplaceType how)
{
    ReplaceCriteria criteria;
    switch (how) {
    case FindReplaceType::AnyMatch:
        // searchReplaceFields takes the length of this text as the length of the match, so folding
        // must not change it. Blank text becomes empty, which then finds empty fields only.
        criteria.searchText = lowerInPlace(text.trimmed());
        break;
    case FindReplaceType::FullWords:
        criteria.usesExpression = true;
        // Unlike in searchCriteria, the text is not split: "big cat" is one expression and has to
        // occur with that space.
        criteria.regExp = QRegularExpression(
            QStringLiteral("\\b") + QRegularExpression::escape(text) + QStringLiteral("\\b"),
            QRegularExpression::CaseInsensitiveOption | unicodeWords);
        break;
    case FindReplaceType::RegExp:
        criteria.usesExpression = true;
        criteria.regExp = QRegularExpression(text, unicodeWords);
        break;
    }
    return criteria;
}

std::vector<SearchField>
searchFields(const NodeFormat &format, const QString &fieldName, bool remember)
{
    std::vector<SearchField> fields;
    const auto add = [&fields, remember](TextField *field) {
        const bool html = editsHtml(*field);
        // an internal link's editor text names its target's title, which the
        // stored text alone does not give
        const bool byValue
            = remember && !html && field->editorClassName() != QLatin1String("IntLinkEditor");
        // A null table makes searchReplaceFields ask the field each time. Copies of a SearchField
        // share one table, and the field pointer is not owned, so the list must not outlive the
        // format's fields.
        fields.push_back(
            {field, html, byValue ? std::make_shared<QHash<QString, QString>>() : nullptr});
    };
    if (!fieldName.isEmpty()) {
        // An unknown field name leaves the list empty, and the search then finds nothing.
        if (TextField *field = format.fieldByName(fieldName))
            add(field);
    } else {
        for (const auto &field : format.fields())
            add(field.get());
    }
    return fields;
}

ReplaceResult TreeNode::searchReplace(const QString &searchText,
                                      const QRegularExpression *regExp,
                                      int skipMatches,
                                      const QString &typeName,
                                      const QString &fieldName,
                                      const std::optional<QString> &replaceText,
                                      bool replaceAll,
                                      std::optional<NodeData> *previousData)
{
    // An empty typeName admits any type. A node of another type gives an empty result and counts
    // no matches.
    if (!typeName.isEmpty() && formatRef->name != typeName)
        return {};
    return searchReplaceFields(*this, searchFields(*formatRef, fieldName), searchText, regExp,
                               skipMatches, replaceText, replaceAll, previousData);
}

ReplaceResult searchReplaceFields(TreeNode &node,
                                  const std::vector<SearchField> &fields,
                                  const QString &searchText,
                                  const QRegularExpression *regExp,
                                  int skipMatches,
                                  const std::optional<QString> &replaceText,
                                  bool replaceAll,
                                  std::optional<NodeData> *previousData)
{
    ReplaceResult reported;
    // With skipMatches = 1 and no replaceAll, searching "x" in "x x" passes the first match and
    // stops at the second, with counts 2 and 2. A negative skipMatches, like replaceAll, runs
    // through the remaining fields, so the last match is the one reported.
    int matchCount = 0;
    for (const auto &[field, html, editorTexts] : fields) {
        // in stored HTML only what a reader sees is searched
        if (html && !regExp && !searchText.isEmpty()) {
            // text without markup is its own visible text: most fields are
            // passed over without a copy
            const QString *stored = node.data.find(field->name);
            // A raw hit is not enough and a raw miss is no proof when there is markup:
            // "c<b>at</b>" shows "cat" without storing it in one piece. Skipped fields hold no
            // match, so the counts stay right.
            if ((!stored && !field->useFileInfo)
                || (stored && !containsIgnoringCase(*stored, searchText) && !hasMarkup(*stored)))
                continue;
        }
        std::optional<QString> editor;
        if (editorTexts) {
            const QString *stored = node.data.find(field->name);
            // A missing value and an empty one share the empty key.
            const QString key = stored ? *stored : QString();
            const auto known = editorTexts->constFind(key);
            if (known != editorTexts->constEnd()) {
                editor = known.value();
            } else {
                editor = field->editorText(node);
                // values that never repeat are not worth keeping beyond a bound
                constexpr int maxRemembered = 65536;
                // A value for which the field gives no editor text is not remembered and is asked
                // for again.
                if (editor && editorTexts->size() < maxRemembered)
                    editorTexts->insert(key, *editor);
            }
        } else {
            editor = field->editorText(node);
        }
        const QString fieldText = editor ? *editor : node.data.value(field->name);
        const VisibleText visible = html ? VisibleText::fromHtml(fieldText) : VisibleText();
        const QString &subject = html ? visible.text : fieldText;
        const int size = int(subject.size());
        // Replacements are collected and applied after the loop, so the positions stay valid and
        // inserted text is not searched itself.
        std::vector<Splice> splices;
        int fieldCount = 0;
        bool done = false;
        int pos = 0;
        while (!done) {
            int start = -1;
            int length = 0;
            // an empty match object costs an expression of its own
            std::optional<QRegularExpressionMatch> match;
            if (regExp) {
                // The whole subject is passed with an offset, not a cut-off remainder, so that
                // "\b" and lookbehinds can see the characters before pos.
                match = regExp->match(subject, pos);
                if (!match->hasMatch())
                    break;
                start = int(match->capturedStart());
                length = int(match->capturedLength());
            } else if (searchText.isEmpty()) {
                // Empty search text matches an empty field once: the match at 0 moves pos to 1,
                // which is past size 0.
                if (size > 0 || pos > 0)
                    break;
                start = 0;
            } else {
                start = indexIgnoringCase(subject, searchText, pos);
                if (start < 0)
                    break;
                length = int(searchText.size());
            }
            ++matchCount;
            ++fieldCount;
            if (matchCount > skipMatches) {
                reported = {field->name, matchCount, fieldCount};
                // Without replaceText this is a plain find. References such as "\1" are expanded
                // for expressions only; a text search inserts them literally.
                if (replaceText)
                    splices.push_back(
                        {start, length,
                         match ? expandReplacement(*replaceText, *match) : *replaceText});
                done = !replaceAll && skipMatches >= 0;
            }
            // an empty match moves on by one, so that no text is matched twice
            pos = start + length + (length == 0 ? 1 : 0);
            // pos == size is still tried, because an expression can match emptily at the end: "x*"
            // on "ab" matches at 0, 1 and 2.
            if (pos > size)
                break;
        }
        if (!splices.empty()) {
            const QString changed = html ? applyHtmlSplices(fieldText, visible, splices)
                                         : applySplices(fieldText, splices);
            // The copy is taken before the first changed field is written, and one that is already
            // filled is kept. It stays unset when nothing was replaced.
            if (previousData && !*previousData)
                *previousData = node.data;
            node.setData(field, changed);
        }
        // This check comes after the write, so that a single replacement is stored before the
        // search ends.
        if (done)
            return {field->name, matchCount, fieldCount};
    }
    return reported.fieldName.isEmpty() ? ReplaceResult() : reported;
}

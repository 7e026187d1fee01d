/*
 * Converts choice and boolean fields between three forms of text: stored in the node, shown in the
 * editor and formatted for output. Editor text passes through storedForm on its way in and
 * editorForm on its way out, and an empty optional reports text the field does not accept. The
 * plain and combination types check against the choices split from their format, while the Auto
 * types accept free text and offer what addChoice has collected. Boolean fields store general
 * words and use their format only for reading and showing them. splitText and joinText define the
 * slash syntax that lists of choices share.
 */
#include "formats/choicefield.h"

#include <algorithm>

#include "formats/nodeformat.h"
#include "model/treenode.h"

namespace {

// With HTML off, choices are plain text kept escaped in the stored value.
QString storedForm(const QString &editorText, bool evalHtml)
{
    // Comparisons with the stored choices must use this form, otherwise a typed "&" would not
    // match its escaped counterpart.
    return evalHtml ? editorText : escapeHtml(editorText);
}

QString editorForm(const QString &storedText, bool evalHtml)
{
    return evalHtml ? storedText : unescapeHtml(storedText);
}

QStringList editorForms(const QStringList &storedTexts, bool evalHtml)
{
    QStringList result;
    result.reserve(storedTexts.size());
    for (const QString &text : storedTexts)
        result.append(editorForm(text, evalHtml));
    return result;
}

// Case-insensitive order; the exact text breaks ties so the result never
// depends on the order the items came in.
void sortIgnoringCase(QStringList &items)
{
    std::sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        const int result = a.compare(b, Qt::CaseInsensitive);
        // "b", "a" and "A" come out as "A", "a", "b": the first two compare equal without case,
        // and the exact comparison puts the capital first.
        return result != 0 ? result < 0 : a < b;
    });
}

// Expects lower-case text. These English words are not translated, so they read the same in each
// interface language.
bool isGeneralTrue(const QString &lower)
{
    return lower == QLatin1String("true") || lower == QLatin1String("yes")
           || lower == QLatin1String("t") || lower == QLatin1String("y");
}

bool isGeneralFalse(const QString &lower)
{
    return lower == QLatin1String("false") || lower == QLatin1String("no")
           || lower == QLatin1String("f") || lower == QLatin1String("n");
}

// A translated word or its first letter, both in lower case.
bool matchesWord(const QString &lower, const QString &word)
{
    const QString lowerWord = word.toLower();
    // Guards the access to the first letter below.
    if (lowerWord.isEmpty())
        return false;
    return lower == lowerWord || (lower.size() == 1 && lower.at(0) == lowerWord.at(0));
}

} // namespace

// Returns null for a type name that is not one of the choice types, so the result has to be tested
// before use.
std::unique_ptr<TextField> createChoiceField(const QString &name, const QString &typeName)
{
    if (typeName == QLatin1String("Choice"))
        return std::make_unique<ChoiceField>(name, typeName);
    if (typeName == QLatin1String("AutoChoice"))
        return std::make_unique<AutoChoiceField>(name, typeName);
    if (typeName == QLatin1String("Combination"))
        return std::make_unique<CombinationField>(name, typeName);
    if (typeName == QLatin1String("AutoCombination"))
        return std::make_unique<AutoCombinationField>(name, typeName);
    if (typeName == QLatin1String("Boolean"))
        return std::make_unique<BooleanField>(name, typeName);
    return nullptr;
}

// ---- GenBoolean ----

std::optional<GenBoolean> GenBoolean::fromText(const QString &text)
{
    // The fixed English words come first, so "n" means false in each language. Translated words
    // follow, with the true ones tested before the false ones; an initial shared by both sides
    // therefore reads as true, unless it is one of the English letters.
    const QString lower = text.toLower();
    if (lower.isEmpty())
        return std::nullopt;
    if (isGeneralTrue(lower))
        return GenBoolean(true);
    if (isGeneralFalse(lower))
        return GenBoolean(false);
    if (matchesWord(lower, tr("true")) || matchesWord(lower, tr("yes")))
        return GenBoolean(true);
    if (matchesWord(lower, tr("false")) || matchesWord(lower, tr("no")))
        return GenBoolean(false);
    return std::nullopt;
}

// Splits a format at its first single slash into the true word and the false word. A doubled slash
// stands for one slash in the text, so "a//b/c" gives "a/b" and "c". Later single slashes belong
// to the second word: "x/y/z" gives "x" and "y/z".
std::optional<std::pair<QString, QString>> GenBoolean::splitFormat(const QString &format)
{
    QString words[2];
    int current = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == QLatin1Char('/') && i + 1 < format.size()
            && format.at(i + 1) == QLatin1Char('/')) {
            words[current] += ch;
            // Skips the second slash of the pair, which would otherwise be taken for the
            // separator.
            ++i;
        } else if (ch == QLatin1Char('/') && current == 0) {
            current = 1;
        } else {
            words[current] += ch;
        }
    }
    // words differing only in case could not be told apart when typed
    if (current == 0 || words[0].isEmpty() || words[1].isEmpty()
        || words[0].toLower() == words[1].toLower())
        return std::nullopt;
    return std::make_pair(words[0], words[1]);
}

// Accepts only the whole words of the format, in either case, and no initials. On failure value
// keeps what it had.
bool GenBoolean::setFromStr(const QString &text, const QString &format)
{
    const std::optional<std::pair<QString, QString>> words = splitFormat(format);
    if (!words)
        return false;
    const QString lower = text.toLower();
    if (lower == words->first.toLower()) {
        value = true;
        return true;
    }
    if (lower == words->second.toLower()) {
        value = false;
        return true;
    }
    return false;
}

// Gives the word as the format spells it, or nothing if the format has no two usable words.
std::optional<QString> GenBoolean::boolStr(const QString &format) const
{
    const std::optional<std::pair<QString, QString>> words = splitFormat(format);
    if (!words)
        return std::nullopt;
    return value ? words->first : words->second;
}

// ---- Choice ----

ChoiceField::ChoiceField(const QString &name, const QString &typeName)
    : HtmlTextField(name, typeName)
{
    // The base constructor cannot reach this override, so the choice lists have to be built here
    // from the format it left.
    ChoiceField::setFormat(m_format);
}

std::unique_ptr<TextField> ChoiceField::clone() const
{
    // Copies exactly this class, so a derived class needs its own override to keep its type.
    return std::make_unique<ChoiceField>(*this);
}

// Splits at single slashes, trims the items and drops empty and repeated ones. "1/2/2//3/ 1" gives
// "1", "2" and "2/3": the doubled slash becomes part of the third item, and the last "1" is
// already there once its blank is trimmed.
QStringList ChoiceField::splitText(const QString &text)
{
    QStringList items;
    QString item;
    const auto finishItem = [&items, &item]() {
        item = item.trimmed();
        if (!item.isEmpty() && !items.contains(item))
            items.append(item);
        item.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('/')) {
            item += ch;
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/')) {
            item += ch;
            ++i;
        } else {
            finishItem();
        }
    }
    // The last item has no slash after it to finish it.
    finishItem();
    return items;
}

// Doubles the slashes inside the items before joining them, so "2/3" and "4" become "2//3/4",
// which splitText takes apart into the same two items.
QString ChoiceField::joinText(const QStringList &items)
{
    QStringList doubled;
    doubled.reserve(items.size());
    for (const QString &item : items) {
        // replace changes the string in place, so it works on a copy.
        QString text = item;
        doubled.append(text.replace(QLatin1String("/"), QLatin1String("//")));
    }
    return doubled.join(QLatin1Char('/'));
}

bool ChoiceField::setFormat(const QString &format)
{
    TextField::setFormat(format);
    // Both lists hold the same choices in the same order, one as written in the format and one
    // escaped like the values that storedForm makes with HTML off. They must be rebuilt together.
    m_choiceList = splitText(format);
    m_escapedList.clear();
    for (const QString &choice : qAsConst(m_choiceList))
        m_escapedList.append(escapeHtml(choice));
    return true;
}

std::vector<FormatHelpItem> ChoiceField::formatHelpMenuList() const
{
    return {{tr("Separator"), QStringLiteral("/")},
            {QString(), QString()},
            {tr("\"/\" Character"), QStringLiteral("//")},
            {QString(), QString()},
            {tr("Example"), QStringLiteral("1/2/3/4")}};
}

QString ChoiceField::formatOutput(const QString &storedText,
                                  bool oneLine,
                                  bool noHtml,
                                  bool formatHtml) const
{
    // A value can drop out of the choices when the format changes. The output then shows the error
    // text, while the stored value stays as it was.
    if (!storedChoices().contains(storedText))
        return addAffixes(errorText(), oneLine, noHtml, formatHtml);
    return addAffixes(storedText, oneLine, noHtml, formatHtml);
}

std::optional<QString> ChoiceField::formatEditorText(const QString &storedText) const
{
    // A blank value is allowed in the editor although it is not a choice. An empty optional means
    // the stored text does not fit the format.
    if (!storedText.isEmpty() && !storedChoices().contains(storedText))
        return std::nullopt;
    return editorForm(storedText, evalHtml);
}

std::optional<QString> ChoiceField::storedText(const QString &editorText) const
{
    // The conversion comes before the check because the choices are compared in stored form.
    const QString text = storedForm(editorText, evalHtml);
    if (!text.isEmpty() && !storedChoices().contains(text))
        return std::nullopt;
    return text;
}

// ---- AutoChoice ----

AutoChoiceField::AutoChoiceField(const QString &name, const QString &typeName)
    : HtmlTextField(name, typeName)
{}

std::unique_ptr<TextField> AutoChoiceField::clone() const
{
    return std::make_unique<AutoChoiceField>(*this);
}

// Free text is valid here, so unlike in ChoiceField the optional always holds a value.
std::optional<QString> AutoChoiceField::formatEditorText(const QString &storedText) const
{
    return editorForm(storedText, evalHtml);
}

std::optional<QString> AutoChoiceField::storedText(const QString &editorText) const
{
    return storedForm(editorText, evalHtml);
}

QStringList AutoChoiceField::comboChoices() const
{
    // The collected values are in stored form and the user picks from editor forms, so they are
    // converted first and then sorted by what is visible.
    QStringList result = editorForms(m_choices.values(), evalHtml);
    sortIgnoringCase(result);
    return result;
}

void AutoChoiceField::addChoice(const QString &storedText)
{
    // A blank field should not add an empty line to the choices.
    if (!storedText.isEmpty())
        m_choices.insert(storedText);
}

// ---- Combination ----

CombinationField::CombinationField(const QString &name, const QString &typeName)
    : ChoiceField(name, typeName)
{}

std::unique_ptr<TextField> CombinationField::clone() const
{
    return std::make_unique<CombinationField>(*this);
}

QString CombinationField::outputText(
    const TreeNode &node, bool oneLine, bool noHtml, bool formatHtml, TreeSpot *spot) const
{
    // formatOutput gets no node, so the separator of the node's type is handed to it through
    // outputSep. This has to happen before the base call. Without a type the previous separator
    // stays.
    if (node.formatRef)
        outputSep = node.formatRef->outputSeparator;
    return ChoiceField::outputText(node, oneLine, noHtml, formatHtml, spot);
}

QString CombinationField::formatOutput(const QString &storedText,
                                       bool oneLine,
                                       bool noHtml,
                                       bool formatHtml) const
{
    // An empty stored text splits into no items, which is a valid empty selection and not an
    // error.
    const std::optional<QStringList> items = sortedSelections(splitText(storedText));
    if (!items)
        return addAffixes(errorText(), oneLine, noHtml, formatHtml);
    return addAffixes(items->join(outputSep), oneLine, noHtml, formatHtml);
}

std::optional<QString> CombinationField::formatEditorText(const QString &storedText) const
{
    // Only the check matters here. The editor gets the stored text itself, with its slashes still
    // doubled, so that it can be split again when saved.
    if (!sortedSelections(splitText(storedText)))
        return std::nullopt;
    return editorForm(storedText, evalHtml);
}

// Brings the selection into the order of the format, so equal selections are stored as equal text.
// With the format "a/b/c", typing "c / a" stores "a/c".
std::optional<QString> CombinationField::storedText(const QString &editorText) const
{
    const std::optional<QStringList> items
        = sortedSelections(splitText(storedForm(editorText, evalHtml)));
    if (!items)
        return std::nullopt;
    return joinText(*items);
}

// Items that are not among the choices are passed over instead of rejecting the whole text as
// storedText does, so the valid ones still show as active.
QStringList CombinationField::comboActiveChoices(const QString &editorText) const
{
    const QStringList items = splitText(storedForm(editorText, evalHtml));
    QStringList result;
    for (const QString &choice : storedChoices()) {
        if (items.contains(choice))
            result.append(editorForm(choice, evalHtml));
    }
    return result;
}

// An empty optional means at least one item is not a choice, whereas an empty list means that
// nothing is selected. Callers must keep the two apart.
std::optional<QStringList> CombinationField::sortedSelections(const QStringList &items) const
{
    const QStringList &choices = storedChoices();
    for (const QString &item : items) {
        if (!choices.contains(item))
            return std::nullopt;
    }
    QStringList result;
    // Walking the choices rather than the items is what gives the result the order of the format.
    for (const QString &choice : choices) {
        if (items.contains(choice))
            result.append(choice);
    }
    return result;
}

// ---- AutoCombination ----

AutoCombinationField::AutoCombinationField(const QString &name, const QString &typeName)
    : CombinationField(name, typeName)
{}

std::unique_ptr<TextField> AutoCombinationField::clone() const
{
    return std::make_unique<AutoCombinationField>(*this);
}

QString AutoCombinationField::formatOutput(const QString &storedText,
                                           bool oneLine,
                                           bool noHtml,
                                           bool formatHtml) const
{
    // There is no list to check against, so the items appear in the order in which they are
    // stored.
    return addAffixes(splitText(storedText).join(outputSep), oneLine, noHtml, formatHtml);
}

std::optional<QString> AutoCombinationField::formatEditorText(const QString &storedText) const
{
    return editorForm(storedText, evalHtml);
}

std::optional<QString> AutoCombinationField::storedText(const QString &editorText) const
{
    QStringList items = splitText(storedForm(editorText, evalHtml));
    // Without a format to set the order, sorting makes the stored text independent of the order
    // typed: "pear/Apple" is stored as "Apple/pear".
    sortIgnoringCase(items);
    outputSep.clear();
    return joinText(items);
}

QStringList AutoCombinationField::comboChoices() const
{
    QStringList result = editorForms(m_choices.values(), evalHtml);
    sortIgnoringCase(result);
    return result;
}

QStringList AutoCombinationField::comboActiveChoices(const QString &editorText) const
{
    QStringList result = editorForms(splitText(storedForm(editorText, evalHtml)), evalHtml);
    sortIgnoringCase(result);
    return result;
}

// Collects the single items rather than the whole combination. splitText drops empty items, so no
// test for them is needed.
void AutoCombinationField::addChoice(const QString &storedText)
{
    const QStringList words = splitText(storedText);
    for (const QString &word : words)
        m_choices.insert(word);
}

// ---- Boolean ----

BooleanField::BooleanField(const QString &name, const QString &typeName)
    : ChoiceField(name, typeName)
{
    // The ChoiceField constructor has just run its own setFormat, so this call is needed to
    // replace its lists and to fill the stripped format.
    BooleanField::setFormat(m_format);
}

std::unique_ptr<TextField> BooleanField::clone() const
{
    return std::make_unique<BooleanField>(*this);
}

bool BooleanField::setFormat(const QString &format)
{
    // a format without two usable words is kept: its values show as errors
    TextField::setFormat(format);
    // The two words are not choices to compare stored values with, since those are general words,
    // so the lists inherited from ChoiceField stay empty.
    m_choiceList.clear();
    m_escapedList.clear();
    m_strippedFormat = removeMarkup(format);
    return true;
}

std::vector<FormatHelpItem> BooleanField::formatHelpMenuList() const
{
    return {{tr("true/false"), QStringLiteral("true/false")},
            {QStringLiteral("T/F"), QStringLiteral("T/F")},
            {QString(), QString()},
            {tr("yes/no"), QStringLiteral("yes/no")},
            {QStringLiteral("Y/N"), QStringLiteral("Y/N")},
            {QString(), QString()},
            {QStringLiteral("1/0"), QStringLiteral("1/0")}};
}

QString BooleanField::formatOutput(const QString &storedText,
                                   bool oneLine,
                                   bool noHtml,
                                   bool formatHtml) const
{
    const std::optional<GenBoolean> value = GenBoolean::fromText(storedText);
    // The stored general word is turned into the word of the format: "true" with the format
    // "yes/no" gives "yes". Either an unreadable value or an unusable format leads to the error
    // text.
    const std::optional<QString> word = value ? value->boolStr(m_format) : std::nullopt;
    if (!word)
        return addAffixes(errorText(), oneLine, noHtml, formatHtml);
    // With HTML off the format's words are plain text and must be escaped for the output.
    return addAffixes(evalHtml ? *word : escapeHtml(*word), oneLine, noHtml, formatHtml);
}

std::optional<QString> BooleanField::formatEditorText(const QString &storedText) const
{
    if (storedText.isEmpty())
        return QString();
    const std::optional<GenBoolean> value = GenBoolean::fromText(storedText);
    if (!value)
        return std::nullopt;
    // This is an empty optional as well when the format has no two usable words.
    return value->boolStr(editFormat());
}

std::optional<QString> BooleanField::storedText(const QString &editorText) const
{
    if (editorText.isEmpty())
        return QString();
    const std::optional<GenBoolean> value = readTyped(editorText);
    if (!value)
        return std::nullopt;
    // Stores a general word instead of the format's own, so a later change of the format leaves
    // the stored values readable.
    return value->text();
}

QStringList BooleanField::comboChoices() const
{
    const std::optional<std::pair<QString, QString>> words = GenBoolean::splitFormat(editFormat());
    if (!words)
        return {};
    // The true word comes first, as in the format. An unusable format offers no choices.
    return {words->first, words->second};
}

QVariant BooleanField::mathValue(const TreeNode &node, bool zeroBlanks, bool noMarkup) const
{
    Q_UNUSED(noMarkup)
    const QString stored = nodeValue(node);
    // A blank counts as false only if zeroBlanks asks for it. Otherwise it gives an invalid
    // variant, as does a text that cannot be read as a boolean.
    if (stored.isEmpty())
        return zeroBlanks ? QVariant(false) : QVariant();
    const std::optional<GenBoolean> value = GenBoolean::fromText(stored);
    return value ? QVariant(value->value) : QVariant();
}

QVariant BooleanField::compareValue(const TreeNode &node) const
{
    // stored values are general words; anything else, empty included, is false
    const std::optional<GenBoolean> value = GenBoolean::fromText(nodeValue(node));
    return value ? value->value : false;
}

QVariant BooleanField::adjustedCompareValue(const QString &value) const
{
    // The value to compare with may be typed in the format's words, so it is read like editor
    // input. Text that cannot be read counts as false, in line with compareValue.
    const std::optional<GenBoolean> result = readTyped(value);
    return result ? result->value : false;
}

std::optional<GenBoolean> BooleanField::readTyped(const QString &text) const
{
    GenBoolean result;
    // The format's words take precedence over the general ones. With the format "no/yes", typing
    // "no" means true, though fromText alone would read it as false. With "yes/no", typing "t"
    // matches neither word and is read as true by fromText.
    if (result.setFromStr(text, editFormat()))
        return result;
    return GenBoolean::fromText(text);
}

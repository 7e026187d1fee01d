/*
 * Turns Markdown into a tree of nodes and a tree of nodes into Markdown. Reading parses with
 * cmark-gfm and walks the top-level blocks: a heading opens a node, and the blocks after it are
 * rendered to HTML as that node's text. Writing visits the nodes depth first and feeds their HTML
 * output to libxml2's parser, whose events drive a writer that gathers a paragraph at a time and
 * turns it into lines. The writer keeps its open elements and unfinished text between calls, so it
 * must get the events in document order and one finish at the end.
 */
#include "io/markdown.h"

#include <algorithm>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>
#include <new>
#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include "app/filecontainer.h"
#include "formats/fieldformat.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "model/treestructure.h"

namespace {

using Text = Markdown::Text;

// ---- reading ----

std::unique_ptr<TreeStructure> failure(QString *error, const QString &reason)
{
    // The error string is optional; without it the null tree alone tells the caller of the
    // failure.
    if (error)
        *error = reason;
    return nullptr;
}

struct ParserDeleter
{
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
struct IterDeleter
{
    void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
};

QString fromCmark(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// A YAML block that opens the file between "---" lines is not Markdown: it
// would read as a heading underlined by its closing line. Its length in
// bytes, or 0 when the file has none.
int frontMatterLength(const QByteArray &bytes)
{
    // Position of the newline that ends the line, or the size of the data when the last line has
    // none.
    const auto lineEnd = [&](int from) {
        const int end = bytes.indexOf('\n', from);
        return end < 0 ? int(bytes.size()) : end;
    };
    // Only "---" opens the block, while "..." may close it too. Trimming also removes the carriage
    // return of a file with Windows line ends.
    const auto isFence = [&](int start, int end, bool closing) {
        QByteArray line = bytes.mid(start, end - start);
        line = line.trimmed();
        return line == "---" || (closing && line == "...");
    };
    int end = lineEnd(0);
    if (!isFence(0, end, false))
        return 0;
    for (int start = end + 1; start < bytes.size(); start = end + 1) {
        end = lineEnd(start);
        // For "---\ntitle: A\n---\nText" the closing line ends at 16 and the length is 17, its
        // newline included. The minimum is for a closing line that ends the file without a
        // newline.
        if (isFence(start, end, true))
            return std::min(end + 1, int(bytes.size()));
    }
    // A first "---" that is never closed is a plain rule, so the whole file stays Markdown.
    return 0;
}

// the front matter's "title:" value, without quotes
QString frontMatterTitle(const QString &frontMatter)
{
    for (const QString &line : frontMatter.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("title:")))
            continue;
        QString value = line.mid(6).trimmed();
        // Two characters at least, or a lone quote would count as both the opening and the closing
        // one. Quotes that do not match are kept as part of the title.
        if (value.size() >= 2
            && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
                || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

// The plain text of a heading's inline content.
QString headingTitle(cmark_node *heading)
{
    // Walks the heading's whole subtree. Emphasis and links add nothing themselves, but the text
    // nodes inside them are visited too, so "A *b* `c`" gives "A b c".
    QString title;
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(heading));
    cmark_event_type event;
    while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
        if (event != CMARK_EVENT_ENTER)
            continue;
        cmark_node *node = cmark_iter_get_node(iter.get());
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            title += fromCmark(cmark_node_get_literal(node));
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            title += QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return title.simplified();
}

// Raw HTML in the file is kept as the text it is instead of being run: an
// inline tag becomes text, an HTML block a code block.
void neutralizeRawHtml(cmark_node *document)
{
    // The nodes are gathered first and replaced after the iterator is gone, because freeing a node
    // the iterator is about to visit would leave it with a dangling pointer.
    std::vector<cmark_node *> raw;
    {
        std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document));
        cmark_event_type event;
        while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
            cmark_node *node = cmark_iter_get_node(iter.get());
            const cmark_node_type type = cmark_node_get_type(node);
            if (event == CMARK_EVENT_ENTER
                && (type == CMARK_NODE_HTML_INLINE || type == CMARK_NODE_HTML_BLOCK))
                raw.push_back(node);
        }
    }
    for (cmark_node *node : raw) {
        const bool block = cmark_node_get_type(node) == CMARK_NODE_HTML_BLOCK;
        cmark_node *text = cmark_node_new(block ? CMARK_NODE_CODE_BLOCK : CMARK_NODE_TEXT);
        if (!text)
            throw std::bad_alloc();
        // The literal belongs to the old node, so it is copied before that node is freed. Freeing
        // also unlinks the node, which leaves the new one in its place.
        cmark_node_set_literal(text, cmark_node_get_literal(node));
        cmark_node_insert_before(node, text);
        cmark_node_free(node);
    }
}

cmark_llist *extensionList(cmark_parser *parser)
{
    // Extensions can be found by name only after they are registered; the static makes this happen
    // once, on the first call.
    static const bool registered = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return true;
    }();
    Q_UNUSED(registered)
    for (const char *name : {"table", "strikethrough", "autolink", "tasklist"}) {
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    }
    // The list stays the parser's property, so the parser must live as long as anything is
    // rendered with the list.
    return cmark_parser_get_syntax_extensions(parser);
}

QString renderHtml(cmark_node *block, cmark_llist *extensions)
{
    char *html = cmark_render_html(block, CMARK_OPT_DEFAULT, extensions);
    if (!html)
        throw std::bad_alloc();
    QString result = QString::fromUtf8(html);
    // The text was allocated by cmark's allocator and has to go back to the same one.
    cmark_get_default_mem_allocator()->free(html);
    return result;
}

// The imported document's one type: a title and an HTML text.
struct SectionType
{
    NodeFormat *format;
    QString nameField;
    QString textField;
};

// Reshapes the structure's default type instead of adding another. Its first field becomes the
// title, so the type must have at least one field on entry.
SectionType makeType(TreeStructure &structure)
{
    NodeFormat *format = structure.treeFormats->formatByName(TreeFormats::defaultTypeName());
    const QString nameField = format->fields().front()->name;
    const QString textField = Text::tr("Text");
    format->addField(textField);
    format->changeFieldType(textField, QStringLiteral("HtmlText"));
    // With a first field called "Name", the first output line is "<b>{*Name*}</b>". exportMarkdown
    // recognises such a line as the title and does not write it twice.
    format->changeOutputLines({QLatin1String("<b>{*") + nameField + QLatin1String("*}</b>"),
                               QLatin1String("{*") + textField + QLatin1String("*}")});
    format->formatHtml = true;
    format->updateLineParsing();
    return {format, nameField, textField};
}

// ---- writing ----

bool isBlockTag(const QString &tag)
{
    // Tags that separate paragraphs but write no marks of their own. The comparison is
    // case-sensitive and relies on htmlStart and htmlEnd passing names in lower case.
    static const char *const tags[]
        = {"address", "article", "aside",  "blockquote", "body", "caption",    "center",
           "dd",      "details", "div",    "dl",         "dt",   "figcaption", "figure",
           "footer",  "form",    "header", "html",       "main", "nav",        "p",
           "section", "summary", "table",  "tr"};
    return std::any_of(std::begin(tags), std::end(tags),
                       [&](const char *name) { return tag == QLatin1String(name); });
}

// Tells whether the line would start a numbered list: one to nine digits, then "." or ")". For
// "12. May" it sets punctuation to 2, and the caller makes "12\. May" of it. The variable is left
// alone when the result is false.
bool startsWithDigitsAndDot(const QString &line, int *punctuation)
{
    int digits = 0;
    // isDigit also accepts the digits of other scripts, which start no list; hence the ASCII test.
    while (digits < line.size() && line.at(digits).isDigit() && line.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0 || digits > 9 || digits >= line.size())
        return false;
    const QChar after = line.at(digits);
    if (after != QLatin1Char('.') && after != QLatin1Char(')'))
        return false;
    *punctuation = digits;
    return true;
}

// Escapes what would start a block at the beginning of a line.
QString escapeLineStart(QString line)
{
    if (line.isEmpty())
        return line;
    // "-" or "=" below a line of text could make that text a heading. A leading "*" is not tested:
    // in text it already has its backslash, and without one it is the writer's own marker.
    const QChar first = line.at(0);
    int punctuation = 0;
    if (first == QLatin1Char('#') || first == QLatin1Char('>') || first == QLatin1Char('-')
        || first == QLatin1Char('+') || first == QLatin1Char('='))
        line.prepend(QLatin1Char('\\'));
    else if (startsWithDigitsAndDot(line, &punctuation))
        line.insert(punctuation, QLatin1Char('\\'));
    return line;
}

// Characters that get a backslash wherever they stand, apart from the exceptions in appendEscaped.
// "&" is not among them, since whether it needs one shows only later, at a ";".
bool isMarkdownSpecial(QChar c)
{
    switch (c.unicode()) {
    case '\\':
    case '`':
    case '*':
    case '_':
    case '[':
    case ']':
    case '<':
    case '~':
    case '|':
    case '#':
        return true;
    default:
        return false;
    }
}

// The white space that HTML runs together. A no-break space is not in it and so reaches the
// Markdown as a character.
bool isHtmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
           || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// A link or image address: bare where it can be, else in angle brackets.
QString destination(QString url)
{
    url.remove(QLatin1Char('\n'));
    url.remove(QLatin1Char('\r'));
    bool bare = !url.isEmpty();
    // Parentheses may stay bare while they balance: "a(b)c" is returned as it is, but "a)b" takes
    // depth below zero and becomes "<a)b>". An empty address becomes "<>".
    int depth = 0;
    for (const QChar c : url) {
        if (c.unicode() <= ' ' || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('\\'))
            bare = false;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            bare = false;
    }
    if (bare && depth == 0)
        return url;
    QString quoted = QStringLiteral("<");
    for (const QChar c : url) {
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('>');
}

// Converts one HTML fragment, fed as parser events, into Markdown lines.
class MarkdownWriter
{
public:
    explicit MarkdownWriter(const QString &indent)
        : m_indent(indent)
    {}

    // What start needs to know of a tag's attributes. The defaults stand for attributes the tag
    // lacks, so a numbered list counts from 1.
    struct Attributes
    {
        QString href;
        QString src;
        QString alt;
        QString cssClass;
        int listStart = 1;
        bool checkbox = false;
        bool checked = false;
        QString align;
    };

    void start(const QString &tag, const Attributes &attributes);
    void end(const QString &tag);
    void text(const QString &chars);
    QStringList finish();

private:
    // Chosen in start and carried out in close. The two must stay in step: start raises a counter
    // for Skip, Link, Code, Pre and a table's Cell, and close lowers it again.
    enum class Action { None, Block, Span, Link, Code, Pre, Skip, List, Item, Quote, Cell, Table };
    struct Element
    {
        QString tag;
        Action action = Action::None;
        QString openMarker;
        QString closeMarker;
        // For a span or link, its opening marker is in m_para; for a list, it has had an item; for
        // a quote, a block has been written inside it.
        bool written = false;
        bool ordered = false;
        // The number the next item of an ordered list gets.
        int next = 1;
        QString marker;
        // The item's marker is still to be written; prefix puts it on the first line and indents
        // later lines by its width.
        bool markerPending = false;
        QString href;
    };

    void flushParagraph();
    QString takeInline();
    void writeTable();
    void writeBlock(const QStringList &lines);
    QString prefix(bool first);
    void writePending();
    void appendEscaped(QChar c);
    void appendRaw(const QString &markdown);
    void closeBeforeBreaks(const QString &marker);
    void close(Element &element);
    void push(Element element);
    void pop();
    Element *innermostList();

    QString m_indent;
    QStringList m_lines;
    std::vector<Element> m_open;
    // where in m_open the spans and links are, and the lists, items and
    // quotes: at most maxMarkup of each, so that no loop over them grows
    // with the nesting of the HTML
    static constexpr std::size_t maxMarkup = 32;
    // Indexes into m_open in ascending order, outermost first. push and pop keep them in step with
    // m_open, so change that vector through those two only.
    std::vector<std::size_t> m_marked;
    std::vector<std::size_t> m_nested;
    // Some span or link may still lack its opening marker in m_para. This spares writePending the
    // loop over the open spans for most characters.
    bool m_unwritten = false;
    QString m_para; // '\n' stands for a hard line break
    // White space has been read but not written. It becomes a single space when more text follows,
    // and vanishes at the end of a paragraph.
    bool m_space = false;
    // Whether the next block gets a blank line before it. start clears it to keep list items
    // together, and writeBlock sets it again.
    bool m_separate = false;
    // Index in m_para of an "&" that may still turn out to begin an entity, or -1. Whatever
    // changes m_para other than by plain characters must reset it.
    int m_lastAmpersand = -1;
    int m_skip = 0;
    int m_links = 0;
    int m_pre = 0;
    QString m_preText;
    QString m_preLanguage;
    int m_code = 0;
    QString m_codeText;
    // the rows of cells of the open table; tables inside it give their text
    bool m_table = false;
    int m_cell = 0;
    std::vector<QStringList> m_rows;
    QStringList m_alignments; // of the header row's cells
};

MarkdownWriter::Element *MarkdownWriter::innermostList()
{
    // Searches from the inside out. The pointer is good only until the next push, which may move
    // the elements in memory.
    for (auto it = m_nested.rbegin(); it != m_nested.rend(); ++it) {
        if (m_open[*it].action == Action::List)
            return &m_open[*it];
    }
    return nullptr;
}

void MarkdownWriter::push(Element element)
{
    const bool marked = element.action == Action::Span || element.action == Action::Link;
    const bool nested = element.action == Action::List || element.action == Action::Item
                        || element.action == Action::Quote;
    // markup nested deeper than any text needs is dropped, the text kept
    if ((marked && m_marked.size() >= maxMarkup) || (nested && m_nested.size() >= maxMarkup)) {
        // start has already counted this link, and close lowers the count only for the Link
        // action, which is taken away here.
        if (element.action == Action::Link)
            --m_links;
        element.action = Action::None;
    } else if (marked) {
        // The element is appended below, so the present size is the index it will have.
        m_marked.push_back(m_open.size());
        m_unwritten = true;
    } else if (nested) {
        m_nested.push_back(m_open.size());
    }
    m_open.push_back(std::move(element));
}

void MarkdownWriter::pop()
{
    const std::size_t last = m_open.size() - 1;
    // The indexes ascend, so if the last element is in one of the lists, it is at that list's end.
    if (!m_marked.empty() && m_marked.back() == last)
        m_marked.pop_back();
    if (!m_nested.empty() && m_nested.back() == last)
        m_nested.pop_back();
    m_open.pop_back();
}

// Builds what stands before a line: the indent, then the marks of the open quotes and items from
// the outside in. A quote inside a first item gives "- > " for the first line and "  > " for the
// next ones. Asking for the first line uses up the pending markers, so it can be done once per
// block.
QString MarkdownWriter::prefix(bool first)
{
    QString result = m_indent;
    for (const std::size_t index : m_nested) {
        Element &element = m_open[index];
        if (element.action == Action::Quote) {
            result += QLatin1String("> ");
        } else if (element.action == Action::Item) {
            if (first && element.markerPending) {
                result += element.marker;
                element.markerPending = false;
            } else {
                result += QString(element.marker.size(), QLatin1Char(' '));
            }
        }
    }
    return result;
}

void MarkdownWriter::writeBlock(const QStringList &lines)
{
    if (m_separate && !m_lines.isEmpty()) {
        // a quote that starts with this block is not yet around the gap
        QString blank = m_indent;
        for (const std::size_t index : m_nested) {
            if (m_open[index].action == Action::Quote && m_open[index].written)
                blank += QLatin1Char('>');
        }
        // A gap with no quote around it shrinks to an empty line, even when there is an indent.
        while (blank.endsWith(QLatin1Char(' ')))
            blank.chop(1);
        m_lines.append(blank);
    }
    bool first = true;
    for (const QString &line : lines) {
        m_lines.append(prefix(first) + line);
        first = false;
    }
    for (const std::size_t index : m_nested) {
        if (m_open[index].action == Action::Quote)
            m_open[index].written = true;
    }
    m_separate = true;
}

void MarkdownWriter::writePending()
{
    // The size on entry shows at the end whether anything was added.
    const int size = int(m_para.size());
    // The space goes before the opening markers: "a<b> b</b>" becomes "a **b**", whereas "** b"
    // would not open emphasis. At the start of a paragraph or line the space is dropped.
    if (m_space && !m_para.isEmpty() && !m_para.endsWith(QLatin1Char('\n')))
        m_para += QLatin1Char(' ');
    m_space = false;
    if (m_unwritten) {
        // Outermost first, so the markers nest as the elements do.
        for (const std::size_t index : m_marked) {
            Element &element = m_open[index];
            if (!element.written) {
                m_para += element.openMarker;
                element.written = true;
            }
        }
        m_unwritten = false;
    }
    // a space or a marker ends what could have been an entity
    if (m_para.size() != size)
        m_lastAmpersand = -1;
}

void MarkdownWriter::appendEscaped(QChar c)
{
    // "&" reads as an entity only when a name or number and ";" follow
    if (m_lastAmpersand >= 0) {
        // The text "&lt;" would be read as "<", so at its ";" a backslash goes in front of the
        // "&", giving "\&lt;". With nothing between "&" and ";" there is no entity, and neither is
        // there in "a & b", where the space ends the search.
        if (c == QLatin1Char(';') && m_para.size() > m_lastAmpersand + 1) {
            m_para.insert(m_lastAmpersand, QLatin1Char('\\'));
            m_lastAmpersand = -1;
        } else if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('#')))) {
            m_lastAmpersand = -1;
        }
    }
    // An empty paragraph counts as the start of a line.
    const QChar before = m_para.isEmpty() ? QChar(QLatin1Char('\n')) : m_para.back();
    bool escape = isMarkdownSpecial(c);
    // Kept bare where they cannot be markup, so that addresses in the text
    // stay whole for renderers that link them: "_" after a letter or digit
    // can neither open nor close emphasis, and "#" is a heading mark only
    // at the start of a line or after a space.
    if (c == QLatin1Char('_') && before.isLetterOrNumber())
        escape = false;
    else if (c == QLatin1Char('#') && before != QLatin1Char(' ') && before != QLatin1Char('\n'))
        escape = false;
    if (escape)
        m_para += QLatin1Char('\\');
    m_para += c;
    if (c == QLatin1Char('&'))
        m_lastAmpersand = int(m_para.size()) - 1;
}

// For finished Markdown such as images and code spans. Pending space and opening markers are
// written first, so the piece ends up inside the spans around it; nothing in it is escaped.
void MarkdownWriter::appendRaw(const QString &markdown)
{
    writePending();
    m_lastAmpersand = -1;
    m_para += markdown;
}

void MarkdownWriter::text(const QString &chars)
{
    // Skipping goes before preformatted text, and that before inline code. The last two gather the
    // text unchanged, because neither escapes nor collapsed spaces belong in code.
    if (m_skip > 0)
        return;
    if (m_pre > 0) {
        m_preText += chars;
        return;
    }
    if (m_code > 0) {
        m_codeText += chars;
        return;
    }
    for (const QChar c : chars) {
        if (isHtmlSpace(c)) {
            m_space = true;
            continue;
        }
        writePending();
        appendEscaped(c);
    }
}

// A closing marker goes before the line breaks that end the text so far: on
// a line of its own it would be text.
void MarkdownWriter::closeBeforeBreaks(const QString &marker)
{
    // "**bold" followed by a break becomes "**bold**" followed by the break.
    int at = int(m_para.size());
    while (at > 0 && m_para.at(at - 1) == QLatin1Char('\n'))
        --at;
    m_para.insert(at, marker);
    m_lastAmpersand = -1;
}

// The text of the open paragraph, its spans closed to go on in the next one.
QString MarkdownWriter::takeInline()
{
    // Closes from the inside out, so "**a *b" ends as "**a *b***". Marking the spans unwritten
    // makes writePending open them again at the next text: a bold element around two paragraphs
    // gives two bold paragraphs.
    for (auto it = m_marked.rbegin(); it != m_marked.rend(); ++it) {
        Element &element = m_open[*it];
        if (element.written) {
            closeBeforeBreaks(element.closeMarker);
            element.written = false;
            m_unwritten = true;
        }
    }
    m_space = false;
    m_lastAmpersand = -1;
    // A break at the very end separates nothing and would otherwise leave an empty line.
    while (m_para.endsWith(QLatin1Char('\n')))
        m_para.chop(1);
    QString text;
    text.swap(m_para);
    return text;
}

void MarkdownWriter::flushParagraph()
{
    const QString text = takeInline();
    // With no text nothing is written and m_separate stays as it is, so start and close can flush
    // without checking first.
    if (text.isEmpty())
        return;
    QStringList lines = text.split(QLatin1Char('\n'));
    // A backslash at the end of a line is Markdown's hard break, so "a\nb" is written as "a\" and
    // "b". The last line gets none, as nothing follows it.
    for (int i = 0; i < lines.size(); ++i) {
        lines[i] = escapeLineStart(lines[i]);
        if (i + 1 < lines.size())
            lines[i] += QLatin1Char('\\');
    }
    writeBlock(lines);
}

// A table as GitHub's pipe table, its first row the header.
void MarkdownWriter::writeTable()
{
    // The widest row sets the number of columns; line fills the shorter rows with empty cells.
    std::size_t columns = 0;
    for (const QStringList &row : m_rows)
        columns = std::max(columns, std::size_t(row.size()));
    if (columns == 0) {
        m_rows.clear();
        return;
    }
    QStringList lines;
    const auto line = [&](QStringList cells) -> QString {
        while (std::size_t(cells.size()) < columns)
            cells.append(QString());
        return QLatin1String("| ") + cells.join(QLatin1String(" | ")) + QLatin1String(" |");
    };
    QStringList rule;
    for (std::size_t column = 0; column < columns; ++column) {
        // Columns beyond the known alignments, and alignments other than these three, get the
        // plain rule.
        const QString align
            = int(column) < m_alignments.size() ? m_alignments.at(int(column)) : QString();
        rule.append(align == QLatin1String("center")  ? QStringLiteral(":---:")
                    : align == QLatin1String("right") ? QStringLiteral("---:")
                    : align == QLatin1String("left")  ? QStringLiteral(":---")
                                                      : QStringLiteral("---"));
    }
    // The rule must follow the first row, or the lines are no table. Rows "A", "B" and "1" give "|
    // A | B |", "| --- | --- |" and "| 1 |  |".
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        lines.append(line(m_rows[i]));
        if (i == 0)
            lines.append(line(rule));
    }
    m_rows.clear();
    m_alignments.clear();
    writeBlock(lines);
}

// Opens an element. The early branches deal with places where a tag has less meaning or none, such
// as skipped elements, code and table cells, so their order matters. Each path pushes the element,
// even one without an action, so that end finds the right partner for its tag.
void MarkdownWriter::start(const QString &tag, const Attributes &attributes)
{
    const QString &href = attributes.href;
    const QString &src = attributes.src;
    const QString &alt = attributes.alt;
    Element element;
    element.tag = tag;
    // Whatever is inside a skipped element is skipped and counted too, so text is taken up again
    // only when the outermost one has closed.
    if (m_skip > 0 || tag == QLatin1String("script") || tag == QLatin1String("style")
        || tag == QLatin1String("head") || tag == QLatin1String("title")) {
        element.action = Action::Skip;
        ++m_skip;
        push(std::move(element));
        return;
    }
    if (m_pre > 0) {
        if (tag == QLatin1String("br"))
            m_preText += QLatin1Char('\n');
        // the language of a fenced block, as Markdown renderers mark it
        if (tag == QLatin1String("code") && m_preText.isEmpty()
            && attributes.cssClass.startsWith(QLatin1String("language-")))
            m_preLanguage = attributes.cssClass.mid(9).section(QLatin1Char(' '), 0, 0);
        push(std::move(element));
        return;
    }
    // Markdown has no markup inside code; the tag is only remembered for its end.
    if (m_code > 0) {
        push(std::move(element));
        return;
    }
    // a table cell holds one line: blocks inside it give their text only
    const bool structural = tag == QLatin1String("table") || tag == QLatin1String("tr")
                            || tag == QLatin1String("td") || tag == QLatin1String("th");
    if (m_cell > 0
        && (structural || isBlockTag(tag) || tag == QLatin1String("br")
            || tag == QLatin1String("hr") || tag == QLatin1String("pre")
            || tag == QLatin1String("ul") || tag == QLatin1String("ol")
            || tag == QLatin1String("li") || tag == QLatin1String("blockquote")
            || (tag.size() == 2 && tag.at(0) == QLatin1Char('h') && tag.at(1).isDigit()))) {
        // Keeps the words on both sides apart: "a<br>b" in a cell becomes "a b".
        m_space = true;
        push(std::move(element));
        return;
    }
    if (m_table && structural) {
        if (tag == QLatin1String("tr")) {
            m_rows.emplace_back();
        } else if (tag != QLatin1String("table")) {
            // A cell may come without a row around it, and close needs a row to put its text in.
            if (m_rows.empty())
                m_rows.emplace_back();
            // text between the cells is a cell of its own
            const QString loose = takeInline();
            if (!loose.trimmed().isEmpty())
                m_rows.back().append(loose.trimmed().replace(QLatin1Char('\n'), QLatin1Char(' ')));
            // The first row's alignments are stored by column. Loose text that became a cell gets
            // an empty entry, so that the cell after it keeps its alignment under its own column.
            if (m_rows.size() == 1) {
                while (m_alignments.size() < m_rows.back().size())
                    m_alignments.append(QString());
                m_alignments.append(attributes.align);
            }
            element.action = Action::Cell;
            element.ordered = true; // a cell of the table, not a stray one
            ++m_cell;
        }
        // A table directly inside the open one, outside its cells, gets no action, so its rows are
        // added to the outer table.
        push(std::move(element));
        return;
    }
    if (tag == QLatin1String("table")) {
        flushParagraph();
        element.action = Action::Table;
        m_table = true;
        push(std::move(element));
        return;
    }
    if (tag == QLatin1String("br")) {
        // The second of two breaks in a row ends the paragraph, so "a<br><br>b" becomes two
        // paragraphs. A break before any text does nothing.
        if (m_para.endsWith(QLatin1Char('\n')))
            flushParagraph();
        else if (!m_para.isEmpty()) {
            m_para += QLatin1Char('\n');
            m_space = false;
            m_lastAmpersand = -1;
        }
        push(std::move(element));
        return;
    }
    if (tag == QLatin1String("img")) {
        if (!src.isEmpty()) {
            QString escapedAlt;
            // The alternative text does not pass through appendEscaped, so each "&" is escaped at
            // once. Line breaks become spaces to keep the image on one line.
            for (const QChar c : alt) {
                if (isMarkdownSpecial(c) || c == QLatin1Char('&'))
                    escapedAlt += QLatin1Char('\\');
                escapedAlt += isHtmlSpace(c) ? QChar(QLatin1Char(' ')) : c;
            }
            appendRaw(QLatin1String("![") + escapedAlt + QLatin1String("](") + destination(src)
                      + QLatin1Char(')'));
        }
        push(std::move(element));
        return;
    }
    if (tag == QLatin1String("input")) {
        // the box of a task list item
        if (attributes.checkbox)
            appendRaw(attributes.checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
        push(std::move(element));
        return;
    }
    if (tag == QLatin1String("td") || tag == QLatin1String("th")) {
        // Cells outside a table are kept in the paragraph with an escaped bar between them: "a"
        // and "b" give "a \| b". Their element is not marked ordered, so close does nothing for
        // it.
        if (!m_para.isEmpty() && !m_para.endsWith(QLatin1Char('\n'))) {
            m_space = true;
            writePending();
            m_para += QLatin1String("\\|");
            m_space = true;
        }
        element.action = Action::Cell;
        push(std::move(element));
        return;
    }
    if (tag == QLatin1String("hr")) {
        flushParagraph();
        // Stars, because "---" directly below a line of text would make that line a heading.
        writeBlock({QStringLiteral("* * *")});
        push(std::move(element));
        return;
    }
    if (tag == QLatin1String("b") || tag == QLatin1String("strong")) {
        element.action = Action::Span;
        element.openMarker = element.closeMarker = QStringLiteral("**");
    } else if (tag == QLatin1String("i") || tag == QLatin1String("em")
               || tag == QLatin1String("cite") || tag == QLatin1String("var")) {
        element.action = Action::Span;
        element.openMarker = element.closeMarker = QStringLiteral("*");
    } else if (tag == QLatin1String("s") || tag == QLatin1String("strike")
               || tag == QLatin1String("del")) {
        element.action = Action::Span;
        element.openMarker = element.closeMarker = QStringLiteral("~~");
    } else if (tag == QLatin1String("a")) {
        // Markdown links cannot contain links, so within an open link a further one gives only its
        // text. The same goes for an anchor without an address.
        if (!href.isEmpty() && m_links == 0) {
            element.action = Action::Link;
            element.openMarker = QStringLiteral("[");
            element.closeMarker = QLatin1String("](") + destination(href) + QLatin1Char(')');
            element.href = href;
            ++m_links;
        }
    } else if (tag == QLatin1String("code") || tag == QLatin1String("tt")
               || tag == QLatin1String("kbd") || tag == QLatin1String("samp")) {
        element.action = Action::Code;
        ++m_code;
    } else if (tag == QLatin1String("pre")) {
        flushParagraph();
        element.action = Action::Pre;
        ++m_pre;
    } else if (tag == QLatin1String("ul") || tag == QLatin1String("ol")) {
        flushParagraph();
        // a list nested in an item follows its text without a blank line
        if (!m_open.empty() && m_open.back().action == Action::Item)
            m_separate = false;
        element.action = Action::List;
        element.ordered = tag == QLatin1String("ol");
        // A list number in Markdown has at most nine digits, and no sign.
        element.next = std::clamp(attributes.listStart, 0, 999999999);
    } else if (tag == QLatin1String("li")) {
        flushParagraph();
        element.action = Action::Item;
        // Fetched before the item is pushed, while the pointer still holds. An item outside any
        // list gets a "- ".
        Element *list = innermostList();
        if (list && list->ordered) {
            // A list that starts at 3 gives "3. " and then "4. "; the number stops at the
            // nine-digit limit.
            element.marker = QString::number(list->next) + QLatin1String(". ");
            list->next = std::min(list->next + 1, 999999999);
        } else {
            element.marker = QStringLiteral("- ");
        }
        // items after the first follow without a blank line
        if (list && list->written)
            m_separate = false;
        if (list)
            list->written = true;
        element.markerPending = true;
    } else if (tag == QLatin1String("blockquote")) {
        flushParagraph();
        element.action = Action::Quote;
    } else if (tag.size() == 2 && tag.at(0) == QLatin1Char('h') && tag.at(1) >= QLatin1Char('1')
               && tag.at(1) <= QLatin1Char('6')) {
        // headings are the document's nodes; one inside a text is bold
        flushParagraph();
        element.action = Action::Span;
        element.openMarker = element.closeMarker = QStringLiteral("**");
    } else if (isBlockTag(tag)) {
        flushParagraph();
        element.action = Action::Block;
    }
    // Blocks that came before were flushed above, so they were written without this element's
    // prefix.
    push(std::move(element));
}

// Finishes what start began for the element, which must still be the last one in m_open: the
// blocks written here take their prefix from it.
void MarkdownWriter::close(Element &element)
{
    switch (element.action) {
    case Action::Skip:
        --m_skip;
        break;
    case Action::Span:
        // A span that got no text has no opening marker, so it leaves nothing behind.
        if (element.written)
            closeBeforeBreaks(element.closeMarker);
        element.written = false;
        // The only other span tag of two letters is "em", so this picks out the headings, which
        // end their paragraph.
        if (element.tag.size() == 2 && element.tag.at(0) == QLatin1Char('h'))
            flushParagraph();
        break;
    case Action::Link:
        --m_links;
        if (element.written) {
            closeBeforeBreaks(element.closeMarker);
            element.written = false;
        } else {
            // a link without text shows its address
            element.written = true;
            QString shown;
            for (const QChar c : element.href) {
                if (isMarkdownSpecial(c) || c == QLatin1Char('&'))
                    shown += QLatin1Char('\\');
                shown += c;
            }
            // The link was marked as written beforehand, so appendRaw adds the markers of the
            // spans around it but not a second "[". For the address "x_y" the result is
            // "[x\_y](x_y)".
            appendRaw(QLatin1Char('[') + shown + element.closeMarker);
            element.written = false;
        }
        break;
    case Action::Code: {
        if (--m_code > 0)
            break;
        QString code = m_codeText;
        m_codeText.clear();
        // A code span stays on one line here; a line break inside it reads as a space in Markdown
        // anyway.
        for (QChar &c : code) {
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                c = QLatin1Char(' ');
        }
        if (code.isEmpty())
            break;
        // The fence needs one backtick more than the longest run inside, or the code would end too
        // early: "a`b" is written as "``a`b``".
        int longest = 0;
        int run = 0;
        for (const QChar c : code) {
            run = c == QLatin1Char('`') ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        const QString fence(longest + 1, QLatin1Char('`'));
        // A backtick at either end would merge with the fence, so a single backtick becomes "`` `
        // ``". Markdown also strips one space from each side when both have one and the code is
        // not blank, so code of that kind gets an extra pair.
        const bool pad = code.startsWith(QLatin1Char('`')) || code.endsWith(QLatin1Char('`'))
                         || (code.startsWith(QLatin1Char(' ')) && code.endsWith(QLatin1Char(' '))
                             && !code.trimmed().isEmpty());
        const QString space = pad ? QStringLiteral(" ") : QString();
        appendRaw(fence + space + code + space + fence);
        break;
    }
    case Action::Pre: {
        if (--m_pre > 0)
            break;
        QString code = m_preText;
        m_preText.clear();
        // The pairs go first; otherwise each would become two line breaks.
        code.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        code.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // HTML ignores a line break right after the opening tag.
        if (code.startsWith(QLatin1Char('\n')))
            code.remove(0, 1);
        while (code.endsWith(QLatin1Char('\n')))
            code.chop(1);
        int longest = 0;
        int run = 0;
        for (const QChar c : code) {
            run = c == QLatin1Char('`') ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // Three backticks at least make a code block; a longer run in the code makes the fence
        // longer still.
        const QString fence(std::max(3, longest + 1), QLatin1Char('`'));
        QString info = m_preLanguage;
        m_preLanguage.clear();
        // An opening fence of backticks may have none in its info text.
        info.remove(QLatin1Char('`'));
        QStringList lines{fence + info};
        if (!code.isEmpty())
            lines += code.split(QLatin1Char('\n'));
        lines.append(fence);
        // The lines go straight to writeBlock, past m_para, so they are neither escaped nor given
        // hard breaks.
        writeBlock(lines);
        break;
    }
    case Action::Item:
        flushParagraph();
        // an empty item still shows its marker
        if (element.markerPending) {
            // prefix puts the marker on the empty line, and the loop then cuts "- " down to "-".
            writeBlock({QString()});
            while (m_lines.last().endsWith(QLatin1Char(' ')))
                m_lines.last().chop(1);
        }
        break;
    case Action::Cell:
        if (element.ordered) {
            --m_cell;
            // Closes the spans inside the cell; hard breaks become spaces, because a row has to
            // stay on one line.
            QString cell = takeInline();
            cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
            m_rows.back().append(cell.trimmed());
        }
        break;
    case Action::Table: {
        // Text after the last cell is kept as a row of its own with one cell.
        const QString loose = takeInline();
        if (!loose.trimmed().isEmpty())
            m_rows.push_back({loose.trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '))});
        m_table = false;
        writeTable();
        break;
    }
    case Action::Block:
    case Action::List:
    case Action::Quote:
        // The last paragraph inside still belongs to the element, so a quote puts its "> " before
        // it.
        flushParagraph();
        break;
    default:
        break;
    }
}

void MarkdownWriter::end(const QString &tag)
{
    auto found = std::find_if(m_open.rbegin(), m_open.rend(),
                              [&](const Element &element) { return element.tag == tag; });
    // An end tag that matches nothing open is ignored.
    if (found == m_open.rend())
        return;
    // Index of the matching element. It and what was opened inside it are closed, innermost first:
    // in "<b><i>x</b>" the italic ends before the bold.
    const std::size_t keep = std::size_t(m_open.rend() - found) - 1;
    // each element closes while still open, so its own prefix applies
    while (m_open.size() > keep) {
        close(m_open.back());
        pop();
    }
}

// Closes what the HTML left open and gives the lines away, so the writer is used up afterwards.
QStringList MarkdownWriter::finish()
{
    while (!m_open.empty()) {
        close(m_open.back());
        pop();
    }
    flushParagraph();
    return std::move(m_lines);
}

// ---- the HTML parser's events ----

struct HtmlContext
{
    // One parse's shared state, which the parser hands to the event functions as their context.
    // Both pointers are borrowed from htmlToMarkdown.
    MarkdownWriter *writer;
    htmlParserCtxtPtr parser;
    bool outOfMemory = false;
};

QString fromXml(const xmlChar *chars)
{
    return chars ? QString::fromUtf8(reinterpret_cast<const char *>(chars)) : QString();
}

// Runs one event on the writer. An exception must not pass through the C parser's frames, so
// running out of memory is noted here and thrown again by htmlToMarkdown once the parser is freed.
// Later events are dropped, since the writer may have been left halfway through a change.
template <class Event> void guarded(void *context, Event event)
{
    auto *html = static_cast<HtmlContext *>(context);
    if (html->outOfMemory)
        return;
    try {
        event(*html->writer);
    } catch (const std::bad_alloc &) {
        html->outOfMemory = true;
        xmlStopParser(html->parser);
    }
}

void htmlStart(void *context, const xmlChar *name, const xmlChar **attributes)
{
    guarded(context, [&](MarkdownWriter &writer) {
        MarkdownWriter::Attributes found;
        // The array holds names and values in turn and ends with a null name; it is itself null
        // for a tag without attributes. An attribute without a value has a null one, which fromXml
        // turns into an empty string.
        for (const xmlChar **attribute = attributes; attribute && attribute[0]; attribute += 2) {
            const QString key = fromXml(attribute[0]).toLower();
            const QString value = fromXml(attribute[1]);
            if (key == QLatin1String("href")) {
                found.href = value.trimmed();
            } else if (key == QLatin1String("src")) {
                found.src = value.trimmed();
            } else if (key == QLatin1String("alt")) {
                found.alt = value;
            } else if (key == QLatin1String("type")) {
                found.checkbox
                    = value.trimmed().compare(QLatin1String("checkbox"), Qt::CaseInsensitive) == 0;
            } else if (key == QLatin1String("checked")) {
                // The attribute counts by being there, whatever its value.
                found.checked = true;
            } else if (key == QLatin1String("align")) {
                found.align = value.trimmed().toLower();
            } else if (key == QLatin1String("class")) {
                found.cssClass = value.trimmed();
            } else if (key == QLatin1String("start")) {
                bool ok = false;
                // A start that is not a number leaves the list counting from 1.
                const int number = value.trimmed().toInt(&ok);
                if (ok)
                    found.listStart = number;
            }
        }
        writer.start(fromXml(name).toLower(), found);
    });
}

void htmlEnd(void *context, const xmlChar *name)
{
    guarded(context, [&](MarkdownWriter &writer) { writer.end(fromXml(name).toLower()); });
}

void htmlText(void *context, const xmlChar *chars, int length)
{
    // The characters come with a length and need not end in a null. The parser may split a text
    // over several calls; the writer's pending space and "&" carry over between them.
    guarded(context, [&](MarkdownWriter &writer) {
        writer.text(QString::fromUtf8(reinterpret_cast<const char *>(chars), length));
    });
}

// Takes the parser's warnings and errors and drops them.
void htmlQuiet(void *, const char *, ...) {}

} // namespace

QString Markdown::escapeText(const QString &text)
{
    // Line breaks in the text count as spaces and no tags are fed in, so there is at most one line
    // to return. "1. Plan" gives "1\. Plan", and blank text gives an empty string.
    MarkdownWriter writer{QString()};
    writer.text(text);
    const QStringList lines = writer.finish();
    return lines.isEmpty() ? QString() : lines.front();
}

QStringList Markdown::htmlToMarkdown(const QString &html, const QString &indent)
{
    MarkdownWriter writer(indent);
    // Without "<" or "&" there can be neither tags nor entities, so the parser is not needed.
    if (!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('&'))) {
        writer.text(html);
        return writer.finish();
    }
    // Events left null here are not reported. The three kinds of character data share one handler,
    // so white space and CDATA reach the writer like other text.
    htmlSAXHandler sax{};
    sax.startElement = htmlStart;
    sax.endElement = htmlEnd;
    sax.characters = htmlText;
    sax.ignorableWhitespace = htmlText;
    sax.cdataBlock = htmlText;
    sax.warning = htmlQuiet;
    sax.error = htmlQuiet;
    // inside an element of its own, text is not put into paragraphs
    const QByteArray bytes
        = QByteArrayLiteral("<div>") + html.toUtf8() + QByteArrayLiteral("</div>");
    htmlParserCtxtPtr parser = htmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
    if (!parser)
        throw std::bad_alloc();
    // toUtf8 made the bytes, so the parser is told the encoding instead of working it out from the
    // content.
    xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
    // NOIMPLIED keeps the parser from adding html and body elements around the fragment.
    htmlCtxtUseOptions(parser, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
                                   | HTML_PARSE_NOIMPLIED);
    HtmlContext context{&writer, parser};
    // Freeing the parser also frees its handler table. Ours is on the stack, so the parser's own
    // one is put back before that.
    htmlSAXHandlerPtr own = parser->sax;
    parser->sax = &sax;
    parser->userData = &context;
    htmlParseDocument(parser);
    parser->sax = own;
    htmlFreeParserCtxt(parser);
    if (context.outOfMemory)
        throw std::bad_alloc();
    return writer.finish();
}

// Reads the file into a new tree, or returns null with the reason in error. Unlike file errors,
// running out of memory comes out as std::bad_alloc.
std::unique_ptr<TreeStructure> Markdown::importMarkdown(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(error, file.errorString());
    if (file.size() > FileContainer::contentLimit)
        return failure(error, Text::tr("the file is larger than 1 GiB"));
    QByteArray bytes = file.readAll();
    // readAll returns what it got before a failure, so only the error state shows that the data is
    // incomplete.
    if (file.error() != QFileDevice::NoError)
        return failure(error, file.errorString());
    file.close();

    // The UTF-8 byte order mark goes first, as frontMatterLength would not recognise a "---"
    // behind it.
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);
    const int frontLength = frontMatterLength(bytes);
    const QString frontMatter = QString::fromUtf8(bytes.constData(), frontLength);
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    if (!parser)
        throw std::bad_alloc();
    // The extensions must be attached before any text is fed, or tables and the like would be
    // parsed as plain paragraphs.
    cmark_llist *extensions = extensionList(parser.get());
    cmark_parser_feed(parser.get(), bytes.constData() + frontLength,
                      std::size_t(bytes.size() - frontLength));
    // The parser has its own copy of the text by now, so the memory of a large file is given back
    // before the tree is built.
    bytes.clear();
    bytes.squeeze();
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    if (!document)
        throw std::bad_alloc();
    neutralizeRawHtml(document.get());

    std::unique_ptr<TreeStructure> structure = TreeStructure::createDefault(false);
    // The root nodes of the default structure make way for the file's own. They leave the
    // dictionary as well as the child list, so that neither still refers to them.
    for (TreeNode *root : structure->childList)
        structure->nodeDict.remove(root->uId);
    structure->childList.clear();
    const SectionType type = makeType(*structure);
    // Creates a node and registers it, but does not place it: the caller has to add it to a child
    // list.
    const auto newNode = [&](const QString &title) {
        TreeNode *node = structure->sharedArena()->createNode(type.format);
        structure->addNodeDictRef(node);
        node->data.insert(type.nameField, plainTextToHtml(title));
        return node;
    };

    // the open headings with their levels; a heading goes under the nearest
    // one of a smaller level
    std::vector<std::pair<int, TreeNode *>> open;
    TreeNode *current = nullptr;
    QString text;
    if (!frontMatter.isEmpty()) {
        // kept as the code block it would be if fenced
        std::unique_ptr<cmark_node, NodeDeleter> code(cmark_node_new(CMARK_NODE_CODE_BLOCK));
        if (!code)
            throw std::bad_alloc();
        cmark_node_set_fence_info(code.get(), "yaml");
        cmark_node_set_literal(code.get(), frontMatter.toUtf8().constData());
        // Put in text ahead of the loop, so the front matter comes first in the node made for what
        // precedes the first heading.
        text = renderHtml(code.get(), extensions);
    }
    // Gives the gathered HTML to the node of the last heading. Text before the first heading gets
    // a top-level node named after the front matter's title or else the file, "notes.v2.md" giving
    // "notes.v2". That node does not enter open, so no heading is placed under it.
    const auto storeText = [&]() {
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (!text.isEmpty()) {
            if (!current) {
                QString title = frontMatterTitle(frontMatter);
                if (title.isEmpty())
                    title = QFileInfo(path).completeBaseName();
                current = newNode(title);
                structure->childList.push_back(current);
            }
            current->data.insert(type.textField, text);
        }
        text.clear();
    };
    // Only the document's direct children are looked at, so a heading inside a quote or list stays
    // part of the text.
    for (cmark_node *block = cmark_node_first_child(document.get()); block;
         block = cmark_node_next(block)) {
        if (cmark_node_get_type(block) != CMARK_NODE_HEADING) {
            text += renderHtml(block, extensions);
            continue;
        }
        // Has to run before current moves on, since the text gathered so far belongs to the
        // previous heading.
        storeText();
        const int level = cmark_node_get_heading_level(block);
        // With headings of levels 1, 3 and 2, the last removes the 3 from open and goes under the
        // 1. A skipped level adds no node in between.
        while (!open.empty() && open.back().first >= level)
            open.pop_back();
        TreeNode *node = newNode(headingTitle(block));
        (open.empty() ? structure->childList : open.back().second->childList).push_back(node);
        open.emplace_back(level, node);
        current = node;
    }
    // The text after the last heading has no heading behind it to trigger the storing.
    storeText();
    if (structure->childList.empty())
        return failure(error, Text::tr("the file holds no Markdown text"));
    // Comes last, when the nodes are all in their places.
    structure->generateSpots(nullptr);
    return structure;
}

bool Markdown::exportMarkdown(const TreeStructure &structure,
                              const ExportOptions &options,
                              const QString &path,
                              QString *error)
{
    // The nodes to start from; unless the scope is the selected nodes alone, their descendants are
    // written too.
    const std::vector<TreeSpot *> tops = exportTopSpots(structure, options);
    const bool children = options.scope != ExportOptions::Scope::SelectedNodes;
    const auto write = [&](const TextExport::LineSink &sink) {
        bool first = true;
        // Writes a block with an empty line before it, except for the first in the file. An empty
        // block leaves no gap.
        const auto block = [&](const QStringList &lines) {
            if (lines.isEmpty())
                return;
            if (!first)
                sink(QString());
            first = false;
            for (const QString &line : lines)
                sink(line);
        };
        // A stack of its own in place of recursion, so a deep tree does not use up the call stack.
        // Spots are pushed in reverse, so that the first is taken first and its children come
        // before its next sibling.
        std::vector<std::pair<TreeSpot *, int>> stack;
        for (auto it = tops.rbegin(); it != tops.rend(); ++it)
            stack.emplace_back(*it, 1);
        while (!stack.empty()) {
            // A copy, as the entry is removed right after.
            const auto [spot, depth] = stack.back();
            stack.pop_back();
            const TreeNode &node = *spot->nodeRef;
            QString title = node.title(spot);
            title.replace(QLatin1Char('\n'), QLatin1Char(' '));
            title = title.trimmed();
            QStringList lines = node.output(false, false, spot);
            // Many nodes show their title as the first output line; it is dropped when it equals
            // the heading, markup aside.
            if (!lines.isEmpty() && removeMarkup(lines.first()).trimmed() == title)
                lines.removeFirst();
            const QString escaped = Markdown::escapeText(title);
            const QString space = escaped.isEmpty() ? QString() : QStringLiteral(" ");
            QString indent;
            // Markdown has six heading levels, so deeper nodes become list items: depth 7 has no
            // indent, depth 8 two spaces. Their text is indented two more, which puts it inside
            // the item.
            if (depth <= 6) {
                block({QString(depth, QLatin1Char('#')) + space + escaped});
            } else {
                indent = QString(2 * (depth - 7), QLatin1Char(' '));
                block({indent + QLatin1Char('-') + space + escaped});
                indent += QLatin1String("  ");
            }
            // The output lines are joined by break tags, so they come out as hard breaks within a
            // paragraph, and an empty line between two of them starts a new one.
            if (!lines.isEmpty())
                block(Markdown::htmlToMarkdown(lines.join(QLatin1String("<br />")), indent));
            if (!children)
                continue;
            const std::vector<TreeSpot *> kids = spot->childSpots();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                stack.emplace_back(*it, depth + 1);
        }
    };
    // Line end and encoding are fixed, so they do not depend on the platform or its locale.
    return TextExport::writeLocalLines(path, write, error, QStringLiteral("\n"),
                                       QTextCodec::codecForName("UTF-8"));
}

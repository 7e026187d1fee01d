/*
 * Exports nodes as a document file, as generic XML, or as bookmarks in HTML or XBEL. The document
 * export hands the structure, or a copy of the selection, to DocumentFile, while the generic XML
 * export walks the nodes with its own stack and drains the writer to the file as it goes. Both
 * bookmark formats share one path: bookmarkTop picks the title and the top entries, walkEntries
 * visits them in order, and bookmarkEntry decides what each node becomes. Their output is built in
 * memory and handed to saveUtf8 at the end.
 */
#include "io/treeexport.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QSaveFile>

#include "formats/fieldformat.h"
#include "formats/linkfield.h"
#include "formats/nodeformat.h"
#include "formats/treeformats.h"
#include "io/xmlwriter.h"
#include "model/documentfile.h"
#include "model/treespotlist.h"
#include "model/treestructure.h"
#include "print/printdata.h"

namespace {

using Text = TreeExport::Text;

// The conditions run left to right and stop at the first failure, so the commit that replaces the
// target happens only after all bytes were accepted. A null `error` just drops the reason.
bool saveUtf8(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false; // an uncommitted save file removes its temporary file
    }
    return true;
}

bool withChildren(const ExportOptions &options)
{
    return options.scope != ExportOptions::Scope::SelectedNodes;
}

// ---- bookmarks ----

enum class EntryKind { Bookmark, Separator, Folder };

// The default kind is Folder, so the plain `return {}` in bookmarkEntry means a folder with no
// address.
struct Entry
{
    EntryKind kind = EntryKind::Folder;
    QString address; // of a bookmark, as plain text
};

// An HTML attribute value as plain text: its character references decoded.
// A "&" that starts no reference stays, as stored links keep it that way.
QString decodeAttribute(const QString &value)
{
    if (!value.contains(QLatin1Char('&')))
        return value;
    QString result;
    result.reserve(value.size());
    const int size = value.size();
    for (int i = 0; i < size; ++i) {
        const QChar ch = value.at(i);
        // Stays -1 for ordinary characters and for a "&" with no semicolon after it; both are then
        // copied as they are. The distance limit below leaves at most 11 characters for the name.
        const int semicolon = ch == QLatin1Char('&') ? value.indexOf(QLatin1Char(';'), i + 1) : -1;
        // references are short: no search through a long address
        if (semicolon < 0 || semicolon - i > 12) {
            result += ch;
            continue;
        }
        const QStringRef name = value.midRef(i + 1, semicolon - i - 1);
        uint code = 0;
        if (name == QLatin1String("amp"))
            code = '&';
        else if (name == QLatin1String("lt"))
            code = '<';
        else if (name == QLatin1String("gt"))
            code = '>';
        else if (name == QLatin1String("quot"))
            code = '"';
        else if (name == QLatin1String("apos"))
            code = '\'';
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // Accepts decimal and hexadecimal references: for "&#x26;" the name is "#x26", and
            // "26" read in base 16 gives 38, the "&". Numbers beyond Unicode's range and surrogate
            // halves are no characters, so they are turned into 0.
            const bool hex = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive);
            code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            if (!ok || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                code = 0;
        }
        // Zero means nothing usable was recognised. Only the "&" is copied and the scan goes on
        // right behind it, so the rest of the text is kept literally.
        if (code == 0) {
            result += ch;
            continue;
        }
        result += QString::fromUcs4(&code, 1);
        // Continues after the semicolon, so decoded text is not decoded again: "&amp;lt;" gives
        // "&lt;" and not "<".
        i = semicolon;
    }
    return result;
}

// Makes a value fit between double quotes. The quotes are replaced after escapeHtml, so that the
// "&" of the inserted reference is not escaped in turn.
QString htmlAttribute(const QString &value)
{
    return escapeHtml(value).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// What a node becomes in a bookmark file: a leaf with a link a bookmark, a
// leaf whose single field is empty a separator, anything else a folder.
Entry bookmarkEntry(const TreeNode &node)
{
    const NodeFormat *format = node.formatRef;
    // A node with children is a folder even when it holds a link, since a bookmark entry has no
    // place for children.
    if (!node.childList.empty() || !format)
        return {};
    const TextField *linkField = nullptr;
    for (const auto &field : format->fields()) {
        if (field->typeName() != QLatin1String("ExternalLink"))
            continue;
        // A field called Link, in any letter case, wins over other external link fields wherever
        // it stands; without one the first external link field is used.
        if (field->name.compare(QLatin1String("Link"), Qt::CaseInsensitive) == 0) {
            linkField = field.get();
            break;
        }
        if (!linkField)
            linkField = field.get();
    }
    if (linkField) {
        const QString stored = node.data.value(linkField->name);
        // An empty or unreadable link makes the leaf a folder. Returning here also means that a
        // type whose only field is an empty link does not reach the separator test below.
        if (stored.isEmpty())
            return {};
        const auto link = ExternalLinkField::addressAndName(stored);
        if (!link)
            return {};
        // The address is decoded to plain text here because each format escapes it again on
        // output; without this a stored "&amp;" would be escaped twice.
        return {EntryKind::Bookmark, decodeAttribute(link->first)};
    }
    if (format->fields().size() == 1 && node.data.value(format->fields().front()->name).isEmpty())
        return {EntryKind::Separator, QString()};
    return {};
}

// The file's title and the spots listed at its top level: one folder
// exported with its children gives its title and its children; a single
// bookmark or separator stays an entry, as it would otherwise be lost.
std::pair<QString, std::vector<TreeSpot *>> bookmarkTop(const TreeStructure &structure,
                                                        const ExportOptions &options)
{
    std::vector<TreeSpot *> spots = exportTopSpots(structure, options);
    // Unwrapping needs the children to be exported; with selected nodes alone, a single folder
    // would leave nothing but its title.
    if (spots.size() == 1 && withChildren(options)
        && bookmarkEntry(*spots.front()->nodeRef).kind == EntryKind::Folder) {
        TreeSpot *top = spots.front();
        return {top->nodeRef->title(top), top->childSpots()};
    }
    return {Text::tr("Bookmarks"), spots};
}

// Visits the entries in file order without recursion; leave() follows the
// last child of each folder (at once when children are left out).
template <class Visit, class Leave>
void walkEntries(const std::vector<TreeSpot *> &tops, bool children, Visit visit, Leave leave)
{
    // a null spot stands for the end of a folder
    std::vector<TreeSpot *> stack(tops.rbegin(), tops.rend());
    // For a folder F with children A and B the stack becomes null, B, A after F is visited: A and
    // B come off next, then the null calls leave() for F. Each visited folder thus gets exactly
    // one leave().
    while (!stack.empty()) {
        TreeSpot *spot = stack.back();
        stack.pop_back();
        if (!spot) {
            leave();
            continue;
        }
        const Entry entry = bookmarkEntry(*spot->nodeRef);
        visit(spot, entry);
        if (entry.kind != EntryKind::Folder)
            continue;
        // The end marker goes below the children so that it surfaces only after all of them and
        // their own descendants are done.
        stack.push_back(nullptr);
        if (children) {
            const std::vector<TreeSpot *> childSpots = spot->childSpots();
            stack.insert(stack.end(), childSpots.rbegin(), childSpots.rend());
        }
    }
}

} // namespace

bool TreeExport::exportSubtree(const TreeStructure &structure,
                               const ExportOptions &options,
                               const QString &path,
                               bool pretty,
                               QString *error)
{
    DocumentExtras extras;
    // Print settings are added only when the caller supplies them; otherwise the extras keep their
    // defaults.
    if (options.printData)
        extras.printSettings = PrintData::settingsList(options.printData->fileData());
    const int indent = pretty ? 3 : 0;
    if (options.scope == ExportOptions::Scope::EntireTree)
        return DocumentFile::save(structure, extras, path, indent, error);
    // Saving takes a whole structure, so a selection is first made into a document of its own,
    // which lives until the save returns.
    const std::unique_ptr<TreeStructure> copy = selectionDocument(structure, options);
    if (!copy) {
        if (error)
            *error = Text::tr("the selected nodes could not be copied");
        return false;
    }
    return DocumentFile::save(*copy, extras, path, indent, error);
}

bool TreeExport::exportXmlGeneric(const TreeStructure &structure,
                                  const ExportOptions &options,
                                  const QString &path,
                                  QString *error)
{
    // The field of this name becomes the element's text content, while the other non-empty fields
    // become attributes.
    const QString dataField = QStringLiteral("Element_Data");
    const bool children = withChildren(options);
    std::vector<const TreeNode *> tops;
    if (options.scope == ExportOptions::Scope::EntireTree) {
        tops.assign(structure.childList.begin(), structure.childList.end());
    } else {
        for (const TreeSpot *spot : selectedNodeSpots(options))
            tops.push_back(spot->nodeRef);
    }
    XmlFile file(path);
    if (!file.open(error))
        return false;
    XmlWriter writer;
    writer.declaration();
    // An XML document must have exactly one root element, so several top nodes, or none at all,
    // are put inside an extra element named after the default type.
    const bool wrapped = tops.size() != 1;
    if (wrapped)
        writer.startElement(TreeFormats::defaultTypeName());
    // a node comes off the stack once to open its element and, when its
    // children follow, once more to close it
    std::vector<std::pair<const TreeNode *, bool>> stack;
    // Pushed in reverse, because the stack hands back the last entry first; the nodes then come
    // out in tree order.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        stack.emplace_back(*it, false);
    while (!stack.empty() && writer.ok()) {
        file.drain(writer);
        // Copied by value on purpose, as the entry is removed on the next line.
        const auto [node, opened] = stack.back();
        stack.pop_back();
        if (opened) {
            writer.endElement();
            writer.lineFeed();
            continue;
        }
        const NodeFormat *format = node->formatRef;
        writer.startElement(format->name);
        QString text;
        for (const auto &field : format->fields()) {
            const QString *value = node->data.find(field->name);
            if (!value || value->isEmpty())
                continue;
            // The text is held back until the loop is over: attributes have to be written before
            // any content, and this field may come before others in the type.
            if (field->name == dataField)
                text = *value;
            else
                writer.attribute(field->name, *value);
        }
        const bool withKids = children && !node->childList.empty();
        // With no text of its own, a parent gets a line break after its start tag, so that its
        // first child begins on a new line. Real text is left unchanged.
        if (withKids && text.isEmpty())
            text = QStringLiteral("\n");
        writer.text(text);
        if (!withKids) {
            writer.endElement();
            writer.lineFeed();
            continue;
        }
        // The closing entry goes under the children, so the element stays open until the last of
        // them has been written.
        stack.emplace_back(node, true);
        for (auto it = node->childList.rbegin(); it != node->childList.rend(); ++it)
            stack.emplace_back(*it, false);
    }
    if (wrapped) {
        writer.endElement();
        writer.lineFeed();
    }
    // The loop also ends when the writer fails, for which parts may already have been drained.
    // Returning without the commit reports the writer's own reason.
    if (!writer.ok()) {
        if (error)
            *error = writer.error();
        return false;
    }
    // The loop drains before each node, so what the last nodes and the closing tags produced is
    // still waiting in the writer.
    file.drain(writer, true);
    return file.commit(error);
}

bool TreeExport::exportBookmarksHtml(const TreeStructure &structure,
                                     const ExportOptions &options,
                                     const QString &path,
                                     QString *error)
{
    const bool children = withChildren(options);
    const auto [title, tops] = bookmarkTop(structure, options);
    QStringList lines{QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>"),
                      QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                     "charset=utf-8\">"),
                      QStringLiteral("<title>%1</title>").arg(escapeHtml(title)),
                      QStringLiteral("<h1>%1</h1>").arg(escapeHtml(title)),
                      QStringLiteral("<dl><p>")};
    walkEntries(
        tops, children,
        [&](TreeSpot *spot, const Entry &entry) {
            const QString name = escapeHtml(spot->nodeRef->title(spot));
            switch (entry.kind) {
            case EntryKind::Bookmark:
                // The address goes through htmlAttribute because it stands inside quotes; the name
                // is element content and was already escaped above.
                lines << QStringLiteral("<dt><a href=\"%1\">%2</a>")
                             .arg(htmlAttribute(entry.address), name);
                break;
            case EntryKind::Separator:
                lines << QStringLiteral("<hr>");
                break;
            case EntryKind::Folder:
                lines << QStringLiteral("<dt><h3>%1</h3>").arg(name);
                // The nested list is opened only when children are exported. The leave callback
                // tests the same flag, as it is called for each folder in either case, and the two
                // must agree for the lists to balance.
                if (children)
                    lines << QStringLiteral("<dl><p>");
                break;
            }
        },
        [&] {
            if (children)
                lines << QStringLiteral("</dl><p>");
        });
    // Closes the outermost list opened in the initial lines, which belongs to no entry and so gets
    // no leave call.
    lines << QStringLiteral("</dl><p>");
    const QString end = TextExport::lineEnd();
    // join() puts line ends only between lines, so one more ends the last line.
    return saveUtf8(path, lines.join(end) + end, error);
}

bool TreeExport::exportBookmarksXbel(const TreeStructure &structure,
                                     const ExportOptions &options,
                                     const QString &path,
                                     QString *error)
{
    const auto [title, tops] = bookmarkTop(structure, options);
    const QString titleTag = QStringLiteral("title");
    XmlWriter writer;
    writer.raw(QStringLiteral("<!DOCTYPE xbel>\n"));
    writer.startElement(QStringLiteral("xbel"));
    writer.textElement(titleTag, title);
    walkEntries(
        tops, withChildren(options),
        [&](TreeSpot *spot, const Entry &entry) {
            const QString name = spot->nodeRef->title(spot);
            switch (entry.kind) {
            case EntryKind::Bookmark:
                writer.startElement(QStringLiteral("bookmark"));
                // The address is given as plain text, since escaping is the writer's part, and it
                // must come before the title child that ends the start tag.
                writer.attribute(QStringLiteral("href"), entry.address);
                writer.textElement(titleTag, name);
                writer.endElement();
                writer.lineFeed();
                break;
            case EntryKind::Separator:
                writer.startElement(QStringLiteral("separator"));
                writer.endElement();
                writer.lineFeed();
                break;
            case EntryKind::Folder:
                // The folder element is left open so that its children nest inside it; the leave
                // callback closes it, at once when children are left out.
                writer.startElement(QStringLiteral("folder"));
                writer.textElement(titleTag, name);
                break;
            }
        },
        [&] {
            writer.endElement();
            writer.lineFeed();
        });
    writer.endElement();
    // Checked before saveUtf8 is called, so a title or address the writer rejects leaves an
    // existing file untouched.
    if (!writer.ok()) {
        if (error)
            *error = writer.error();
        return false;
    }
    return saveUtf8(path, writer.takeResult(), error);
}

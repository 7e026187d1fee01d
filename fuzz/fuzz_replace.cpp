// Replacing inside stored HTML: any pattern, replacement and field text.
// Input: the pattern, a newline, the replacement, a newline, the field text.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QRegularExpression>

#include "model/documentfile.h"
#include "model/textsearch.h"
#include "model/treestructure.h"

// The document is parsed once and its tree is shared by later runs, so a run has to set both node
// fields before it replaces anything. Text left there by an earlier input is overwritten that way.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QByteArray document
        = "{\"formats\": [{\"formatname\": \"ITEM\", \"fields\": [{\"fieldname\": \"Name\", "
          "\"fieldtype\": \"Text\"}, {\"fieldname\": \"Notes\", \"fieldtype\": \"HtmlText\"}], "
          "\"titleline\": \"{*Name*}\", \"outputlines\": [\"{*Name*}\"]}], \"nodes\": [{\"uid\": "
          "\"n\", \"format\": \"ITEM\", \"data\": {}, \"children\": []}], \"properties\": "
          "{\"topnodes\": [\"n\"]}}";
    static std::unique_ptr<TreeStructure> structure = DocumentFile::readBytes(document).structure;
    if (!structure || size > 4096)
        return 0;
    const QList<QByteArray> parts
        = QByteArray(reinterpret_cast<const char *>(data), int(size)).split('\n');
    // Two newlines are the least that gives a pattern, a replacement and a field text.
    if (parts.size() < 3)
        return 0;
    const QString pattern = QString::fromUtf8(parts[0]);
    const QString replacement = QString::fromUtf8(parts[1]);
    // Newlines after the second one belong to the field text: an input of four lines a, b, c, d
    // gives pattern a, replacement b and a text holding the lines c and d.
    const QString text = QString::fromUtf8(parts.mid(2).join('\n'));
    const VisibleText visible = VisibleText::fromHtml(text);
    // A filled list of starts must have one entry for each visible character; an empty list is
    // accepted for any text.
    if (!visible.start.empty() && visible.start.size() != std::size_t(visible.text.size()))
        __builtin_trap();
    TreeNode *node = structure->childList.front();
    for (const auto how : {FindReplaceType::AnyMatch, FindReplaceType::RegExp}) {
        const ReplaceCriteria criteria = replaceCriteria(pattern, how);
        if (!criteria.isValid())
            continue;
        // Set again for each search type, since the replacement in the round before may have
        // changed both.
        node->data.insert(QStringLiteral("Name"), text);
        node->data.insert(QStringLiteral("Notes"), text);
        node->searchReplace(criteria.searchText, criteria.expression(), 0, QString(), QString(),
                            replacement, true);
        node->searchReplace(criteria.searchText, criteria.expression(), -1);
    }
    return 0;
}

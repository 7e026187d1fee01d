/*
 * Builds a PDF outline from a flat list of titled page positions and writes it into a PDF held in
 * memory. The list is read once in order: each item becomes a dictionary linked to its parent and
 * previous sibling, while a parallel array of nodes notes first child, last child and child count
 * by index. A second pass adds the links and counts that need all children known. Then the root is
 * hung into the catalog and the document is written back over the input bytes.
 */
#include "print/pdfoutline.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

// Links are indexes into the node array, with -1 for none. childCount counts direct children, not
// deeper descendants.
struct Node
{
    QPDFObjectHandle object;
    int parent = -1; // index into the nodes, -1 for the outline root
    int firstChild = -1;
    int lastChild = -1;
    int childCount = 0;
};

} // namespace

bool addPdfOutline(QByteArray &pdf, const std::vector<PdfOutlineItem> &items, QString *error)
{
    if (items.empty())
        return true;
    // qpdf reports trouble by throwing. The caller's bytes are replaced in the last step, so a
    // failure leaves them as they were.
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("printout", pdf.constData(), std::size_t(pdf.size()));
        const std::vector<QPDFObjectHandle> &pages = document.getAllPages();
        if (pages.empty()) {
            *error = QStringLiteral("the PDF has no pages");
            return false;
        }
        QPDFObjectHandle root = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
        root.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));

        std::vector<Node> nodes;
        nodes.reserve(items.size());
        std::vector<int> openPath; // the entries an item may nest under, deepest last
        int topFirst = -1;
        int topLast = -1;
        int topCount = 0;
        for (const PdfOutlineItem &item : items) {
            // Drops entries that are not above this item's level. With levels 0, 1, 2, 1 the
            // fourth item pops the 2 and the first 1 and nests under the 0.
            while (!openPath.empty() && items[std::size_t(openPath.back())].level >= item.level)
                openPath.pop_back();
            Node node;
            node.parent = openPath.empty() ? -1 : openPath.back();
            node.object = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
            const QByteArray title = item.title.toUtf8();
            node.object.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(
                                                 std::string(title.constData(), title.size())));
            // Out of range pages are clamped: -1 becomes page 0, and 7 in a five page PDF becomes
            // page 4.
            const std::size_t pageIndex
                = std::min(std::size_t(std::max(item.pageIndex, 0)), pages.size() - 1);
            // The nulls around the top position stand for left edge and zoom, which tells a viewer
            // to keep its present values.
            QPDFObjectHandle dest = QPDFObjectHandle::newArray();
            dest.appendItem(pages[pageIndex]);
            dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
            dest.appendItem(QPDFObjectHandle::newNull());
            dest.appendItem(QPDFObjectHandle::newReal(item.top, 2));
            dest.appendItem(QPDFObjectHandle::newNull());
            node.object.replaceKey("/Dest", dest);
            const int index = int(nodes.size());
            int &first = node.parent < 0 ? topFirst : nodes[std::size_t(node.parent)].firstChild;
            int &last = node.parent < 0 ? topLast : nodes[std::size_t(node.parent)].lastChild;
            node.object.replaceKey("/Parent",
                                   node.parent < 0 ? root : nodes[std::size_t(node.parent)].object);
            if (last >= 0) {
                nodes[std::size_t(last)].object.replaceKey("/Next", node.object);
                node.object.replaceKey("/Prev", nodes[std::size_t(last)].object);
            } else {
                first = index;
            }
            last = index;
            if (node.parent < 0)
                ++topCount;
            else
                ++nodes[std::size_t(node.parent)].childCount;
            nodes.push_back(std::move(node));
            openPath.push_back(index);
        }
        // top entries open on their children, deeper ones closed
        int visible = topCount;
        for (Node &node : nodes) {
            if (node.firstChild < 0)
                continue;
            node.object.replaceKey("/First", nodes[std::size_t(node.firstChild)].object);
            node.object.replaceKey("/Last", nodes[std::size_t(node.lastChild)].object);
            // A positive count marks an open entry and a negative one a closed entry. A top entry
            // with three children gets 3 even when those have children of their own, as these stay
            // hidden under closed entries; a deeper entry with two children gets -2. The root
            // counts what shows at first: two top entries, one of them with three children, make
            // 5.
            const bool open = node.parent < 0;
            node.object.replaceKey(
                "/Count", QPDFObjectHandle::newInteger(open ? node.childCount : -node.childCount));
            if (open)
                visible += node.childCount;
        }
        root.replaceKey("/First", nodes[std::size_t(topFirst)].object);
        root.replaceKey("/Last", nodes[std::size_t(topLast)].object);
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(visible));
        QPDFObjectHandle catalog = document.getRoot();
        catalog.replaceKey("/Outlines", root);
        catalog.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));

        QPDFWriter writer(document);
        writer.setOutputMemory();
        // the same document gives the same bytes
        writer.setDeterministicID(true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        pdf = QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()),
                         int(buffer->getSize()));
        return true;
    } catch (const std::exception &exception) {
        *error = QString::fromLocal8Bit(exception.what());
        return false;
    }
}

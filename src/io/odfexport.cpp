/*
 * Writes tree nodes as an OpenDocument text file: a ZIP archive holding a content, a manifest and
 * a style document. Each document is built as a string by one shared XML writer, whose error state
 * decides whether the export goes on. The content has to come first, because walking the nodes
 * finds the deepest heading level, and the styles are then generated down to that level. Style
 * names tie the two documents together, so both sides must spell them alike. The finished archive
 * is assembled in memory and only then saved to the target path.
 */
#include "io/odfexport.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>
#include <zip.h>

#include <QFont>
#include <QFontInfo>
#include <QSaveFile>

#include "io/xmlwriter.h"
#include "model/treenode.h"
#include "model/treestructure.h"

namespace {

// Holds one XML attribute for the brace lists passed to the helpers below. The name is a borrowed
// pointer, so it should be a string literal; the value is owned, which lets callers pass
// temporaries.
struct Attribute
{
    Attribute(const char *name, const char *value)
        : name(name)
        , value(QLatin1String(value))
    {}
    Attribute(const char *name, QString value)
        : name(name)
        , value(std::move(value))
    {}

    const char *name;
    QString value;
};

using Attributes = std::initializer_list<Attribute>;

// Prefixes are looked up here by startDocument. One that is missing from the table gets no xmlns
// declaration and raises no error, so add a new prefix here before using it.
const std::pair<const char *, const char *> namespaces[] = {
    {"fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"},
};

// The start tag is left open for further attributes, which writeStyles relies on for its italic
// headings. Each call needs a matching end().
void start(XmlWriter &xml, const char *name, Attributes attributes = {})
{
    xml.startElement(QLatin1String(name));
    for (const Attribute &attribute : attributes)
        xml.attribute(QLatin1String(attribute.name), attribute.value);
}

// every element ends its line
void end(XmlWriter &xml)
{
    xml.endElement();
    xml.lineFeed();
}

void empty(XmlWriter &xml, const char *name, Attributes attributes)
{
    start(xml, name, attributes);
    end(xml);
}

// The declaration and the root element with the namespaces of its prefixes.
void startDocument(XmlWriter &xml,
                   const char *root,
                   std::initializer_list<const char *> prefixes,
                   Attributes attributes)
{
    xml.declaration(XmlWriter::Declaration::SingleQuoted);
    // The root stays open on return; the caller closes it with a last end() after writing the
    // body.
    xml.startElement(QLatin1String(root));
    for (const char *prefix : prefixes) {
        for (const auto &[known, uri] : namespaces) {
            if (qstrcmp(known, prefix) == 0)
                xml.attribute(QLatin1String("xmlns:") + QLatin1String(prefix), QLatin1String(uri));
        }
    }
    for (const Attribute &attribute : attributes)
        xml.attribute(QLatin1String(attribute.name), attribute.value);
}

struct FontFace
{
    QString family;
    double pointSize;
    bool fixedPitch;
};

// QString::number ignores the locale, so 10.5 gives "10.5pt" even where the decimal sign is a
// comma, and 12.0 gives "12pt".
QString points(double size)
{
    return QString::number(size) + QLatin1String("pt");
}

// Both content.xml and styles.xml carry this declaration. Its style:name is what the
// style:font-name attributes in writeStyles refer to, so both must use the family unchanged.
void writeFontDecls(XmlWriter &xml, const FontFace &font)
{
    start(xml, "office:font-face-decls");
    empty(xml, "style:font-face",
          {{"style:font-pitch", font.fixedPitch ? "fixed" : "variable"},
           {"style:name", font.family},
           {"svg:font-family", font.family}});
    end(xml);
}

// content.xml: the outline of every exported spot; `deepest` gets the deepest
// heading level written.
void writeContent(XmlWriter &xml,
                  const TreeStructure &structure,
                  const ExportOptions &options,
                  const FontFace &font,
                  int &deepest)
{
    startDocument(xml, "office:document-content", {"office", "style", "svg", "text"},
                  {{"office:version", "1.0"}});
    writeFontDecls(xml, font);
    start(xml, "office:body");
    start(xml, "office:text");
    // With SelectedNodes exactly the listed spots are written; the other scopes also descend into
    // the children.
    const bool withChildren = options.scope != ExportOptions::Scope::SelectedNodes;
    const std::vector<TreeSpot *> tops = options.scope == ExportOptions::Scope::EntireTree
                                             ? structure.rootSpots()
                                             : options.selectedSpots;
    // An explicit stack gives a depth-first walk without recursion. Spots are pushed in reverse so
    // that the first is popped first: for tops A and B, where A has a child A1, the order is A,
    // A1, B. Tops start at level 1 however deep they sit in the tree.
    std::vector<std::pair<TreeSpot *, int>> stack;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        stack.emplace_back(*it, 1);
    // Stays 0 when there is nothing to export, and writeStyles then leaves out the heading levels
    // and the outline style.
    deepest = 0;
    while (!stack.empty() && xml.ok()) {
        // The pair is copied, not referenced, because pop_back destroys the entry and the pushes
        // below may reallocate the stack.
        const auto [spot, level] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, level);
        const TreeNode *node = spot->nodeRef;
        const QString title = node->title(spot);
        const QString levelText = QString::number(level);
        // The style name, such as Heading_20_3 at level 3, must match the one writeStyles
        // generates for that level.
        start(xml, "text:h",
              {{"text:outline-level", levelText},
               {"text:style-name", QLatin1String("Heading_20_") + levelText}});
        if (!title.isEmpty())
            xml.text(title);
        end(xml);
        // Only the first non-empty line is compared with the title. For the title "Plan" and the
        // lines "Plan", "Plan", "Buy", the first is dropped and the other two are written.
        bool first = true;
        for (const QString &line : node->output(true, false, spot)) {
            if (line.isEmpty())
                continue;
            // most output templates start with the title, which the heading already shows
            const bool repeatsTitle = first && line == title;
            first = false;
            if (repeatsTitle)
                continue;
            start(xml, "text:p",
                  {{"text:outline-level", levelText}, {"text:style-name", "Text_20_body"}});
            xml.text(line);
            end(xml);
        }
        if (withChildren) {
            const std::vector<TreeSpot *> children = spot->childSpots();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.emplace_back(*it, level + 1);
        }
    }
    end(xml); // office:text
    end(xml); // office:body
    end(xml);
}

// The paths listed here must equal the member names given in exportOdfText; a new archive member
// needs an entry too.
void writeManifest(XmlWriter &xml)
{
    startDocument(xml, "manifest:manifest", {"manifest"}, {});
    empty(xml, "manifest:file-entry",
          {{"manifest:media-type", "application/vnd.oasis.opendocument.text"},
           {"manifest:full-path", "/"}});
    empty(xml, "manifest:file-entry",
          {{"manifest:media-type", "text/xml"}, {"manifest:full-path", "content.xml"}});
    empty(xml, "manifest:file-entry",
          {{"manifest:media-type", "text/xml"}, {"manifest:full-path", "styles.xml"}});
    end(xml);
}

// styles.xml, with a heading style for each level down to `deepest`
void writeStyles(XmlWriter &xml, const FontFace &font, int deepest)
{
    startDocument(xml, "office:document-styles", {"fo", "office", "style", "svg", "text"},
                  {{"office:version", "1.0"}});
    writeFontDecls(xml, font);
    start(xml, "office:styles");
    start(xml, "style:default-style", {{"style:family", "paragraph"}});
    empty(xml, "style:paragraph-properties", {{"style:writing-mode", "page"}});
    empty(xml, "style:text-properties",
          {{"fo:font-size", points(font.pointSize)},
           {"fo:hyphenate", "false"},
           {"style:font-name", font.family}});
    end(xml);
    empty(xml, "style:style",
          {{"style:name", "Standard"}, {"style:class", "text"}, {"style:family", "paragraph"}});
    start(xml, "style:style",
          {{"style:name", "Text_20_body"},
           {"style:display-name", "Text body"},
           {"style:class", "text"},
           {"style:family", "paragraph"},
           {"style:parent-style-name", "Standard"}});
    empty(xml, "style:paragraph-properties", {{"fo:margin-bottom", "6.0pt"}});
    end(xml);
    start(xml, "style:style",
          {{"style:name", "Heading"},
           {"style:class", "text"},
           {"style:family", "paragraph"},
           {"style:next-style-name", "Text_20_body"},
           {"style:parent-style-name", "Standard"}});
    empty(xml, "style:paragraph-properties",
          {{"fo:keep-with-next", "always"},
           {"fo:margin-bottom", "6.0pt"},
           {"fo:margin-top", "12.0pt"}});
    empty(xml, "style:text-properties",
          {{"fo:font-size", points(font.pointSize + 2)}, {"style:font-name", font.family}});
    end(xml);
    // Covers each level writeContent used, so no heading refers to a style that is not defined.
    for (int level = 1; level <= deepest; ++level) {
        const QString levelText = QString::number(level);
        start(xml, "style:style",
              {{"style:name", QLatin1String("Heading_20_") + levelText},
               {"style:display-name", QLatin1String("Heading ") + levelText},
               {"style:class", "text"},
               {"style:family", "paragraph"},
               {"style:parent-style-name", "Heading"},
               {"style:default-outline-level", levelText}});
        // With a 12 pt font, levels 1 and 2 get 16 pt, levels 3 and 4 get 14 pt, and deeper ones
        // 12 pt, overriding the 14 pt of the parent Heading style.
        const int larger = level <= 2 ? 4 : level <= 4 ? 2 : 0;
        start(xml, "style:text-properties",
              {{"fo:font-size", points(font.pointSize + larger)}, {"fo:font-weight", "bold"}});
        // Italics tell apart the two levels that share a size, such as 1 and 2. The attribute must
        // be added before any content, while the tag is still open.
        if (level % 2 == 0)
            xml.attribute(QStringLiteral("fo:font-style"), QStringLiteral("italic"));
        end(xml);
        end(xml);
    }
    // an outline style without levels would not be valid ODF
    if (deepest > 0) {
        start(xml, "text:outline-style");
        for (int level = 1; level <= deepest; ++level)
            empty(xml, "text:outline-level-style",
                  {{"text:level", QString::number(level)}, {"style:num-format", ""}});
        end(xml);
    }
    end(xml); // office:styles
    start(xml, "office:automatic-styles");
    // The master page below picks this layout by its name, pm1. Letter size less the margins
    // leaves 7 by 9.5 inches for text.
    start(xml, "style:page-layout", {{"style:name", "pm1"}});
    empty(xml, "style:page-layout-properties",
          {{"fo:margin-bottom", "0.75in"},
           {"fo:margin-left", "0.75in"},
           {"fo:margin-right", "0.75in"},
           {"fo:margin-top", "0.75in"},
           {"fo:page-height", "11in"},
           {"fo:page-width", "8.5in"},
           {"style:print-orientation", "portrait"}});
    end(xml);
    end(xml); // office:automatic-styles
    start(xml, "office:master-styles");
    empty(xml, "style:master-page",
          {{"style:name", "Standard"}, {"style:page-layout-name", "pm1"}});
    end(xml);
    end(xml);
}

// One file of the archive. libzip reads the data in place, so a member must stay alive and
// unchanged until zip_close has returned.
struct Member
{
    const char *name;
    QByteArray data;
};

QString zipMessage(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// The ZIP archive of the members, built in memory; false with libzip's reason.
bool zipArchive(const std::vector<Member> &members, QByteArray &archive, QString *error)
{
    // a fixed time (1980-01-01 00:00) makes two exports of one document identical
    constexpr zip_uint16_t dosTime = 0;
    // DOS dates pack the years since 1980 from bit 9, the month from bit 5 and the day in the low
    // bits, which gives 33 here.
    constexpr zip_uint16_t dosDate = (0u << 9) | (1u << 5) | 1u;
    zip_error_t openError;
    zip_error_init(&openError);
    // An empty source with no initial data, which libzip grows as the archive is written.
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &openError);
    zip_t *zip
        = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &openError) : nullptr;
    if (!zip) {
        *error = zipMessage(&openError);
        zip_error_fini(&openError);
        // A failed open does not take over the source, so it is released here; freeing a null
        // source does nothing.
        zip_source_free(target);
        return false;
    }
    zip_error_fini(&openError);
    // closing the archive writes into the buffer, which must survive it to be read
    zip_source_keep(target);
    // The message is copied first, since the error belongs to the archive that zip_discard
    // destroys. Discarding drops the archive's reference to the buffer, and the free drops the one
    // kept above.
    const auto abandon = [&]() {
        *error = zipMessage(zip_get_error(zip));
        zip_discard(zip);
        zip_source_free(target);
        return false;
    };
    for (const Member &member : members) {
        // The final 0 leaves ownership of the bytes with the member, so libzip neither copies nor
        // frees them.
        zip_source_t *source
            = zip_source_buffer(zip, member.data.constData(), zip_uint64_t(member.data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(zip, member.name, source, 0) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only on success. After that the archive frees it,
            // so the later failure path must not.
            zip_source_free(source);
            return abandon();
        }
        if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) < 0
            || zip_file_set_dostime(zip, zip_uint64_t(index), dosTime, dosDate, 0) < 0)
            return abandon();
    }
    // Members are compressed and written only here. A failed close leaves the archive open, so
    // abandon() still applies; after a successful one the handle is gone and errors come from the
    // target.
    if (zip_close(zip) < 0)
        return abandon();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The source is opened last, so a false result means there is nothing to close. The size limit
    // keeps the cast to int below from overflowing.
    bool ok = zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
              && stat.size <= zip_uint64_t(std::numeric_limits<int>::max())
              && zip_source_open(target) == 0;
    if (ok) {
        archive.resize(int(stat.size));
        zip_int64_t total = 0;
        // A read may return fewer bytes than asked for, so the loop continues at the offset
        // reached. Zero or a negative count before the end is a failure, and the clamp keeps it
        // from moving the total back.
        while (ok && total < zip_int64_t(stat.size)) {
            const zip_int64_t got
                = zip_source_read(target, archive.data() + total, stat.size - zip_uint64_t(total));
            ok = got > 0;
            total += std::max<zip_int64_t>(got, 0);
        }
        zip_source_close(target);
    }
    if (!ok)
        *error = zipMessage(zip_source_error(target));
    zip_source_free(target);
    return ok;
}

} // namespace

// Returns true once the target has been replaced; otherwise the reason is in the error string,
// which must not be null.
bool OdfExport::exportOdfText(const TreeStructure &structure,
                              const ExportOptions &options,
                              const QFont &font,
                              const QString &path,
                              QString *error)
{
    // Describes the font actually matched on this system, which supplies the pitch and the
    // fallback size, while the family name stays the requested one.
    const QFontInfo info(font);
    // a font sized in pixels has no point size of its own
    const FontFace face{font.family(),
                        font.pointSizeF() > 0 ? font.pointSizeF() : info.pointSizeF(),
                        info.fixedPitch()};
    // One writer serves all three documents; takeResult must collect each before the next begins.
    XmlWriter xml;
    int deepest = 0;
    std::vector<Member> members;
    writeContent(xml, structure, options, face, deepest);
    if (xml.ok())
        members.push_back({"content.xml", xml.takeResult().toUtf8()});
    if (xml.ok()) {
        writeManifest(xml);
        members.push_back({"META-INF/manifest.xml", xml.takeResult().toUtf8()});
    }
    if (xml.ok()) {
        writeStyles(xml, face, deepest);
        members.push_back({"styles.xml", xml.takeResult().toUtf8()});
    }
    // Also catches a failure in the manifest or the styles, whose text was added to the members
    // unchecked.
    if (!xml.ok()) {
        *error = xml.error();
        return false;
    }
    QByteArray archive;
    if (!zipArchive(members, archive, error))
        return false;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // open, a short write or a failed commit leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size()
        || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

#include "io/textexport.h"

#include <memory>
#include <utility>

#include <QSaveFile>
#include <QTextCodec>

#include "app/globalref.h"
#include "formats/nodeformat.h"
#include "model/treestructure.h"

namespace {

// The spots of every branch in tree order, each with its level.
std::vector<std::pair<TreeSpot *, int>> walkedSpots(const TreeStructure &structure,
                                                    const ExportOptions &options)
{
    const std::vector<TreeSpot *> branches = options.scope == ExportOptions::Scope::EntireTree
                                                 ? structure.rootSpots()
                                                 : options.selectedSpots;
    const std::function<bool(const TreeSpot *)> isExpanded
        = options.isExpanded ? options.isExpanded : [](const TreeSpot *) { return true; };
    std::vector<std::pair<TreeSpot *, int>> result;
    for (TreeSpot *branch : branches) {
        const auto spots
            = branch->levelSpotDescendantGen(isExpanded, options.includeRoot, -1, options.openOnly);
        result.insert(result.end(), spots.begin(), spots.end());
    }
    return result;
}

std::vector<std::pair<TreeSpot *, int>> exportedSpots(const TreeStructure &structure,
                                                      const ExportOptions &options)
{
    if (options.scope != ExportOptions::Scope::SelectedNodes)
        return walkedSpots(structure, options);
    std::vector<std::pair<TreeSpot *, int>> result;
    for (TreeSpot *spot : options.selectedSpots)
        result.emplace_back(spot, 0);
    return result;
}

} // namespace

void TextExport::writeTitles(const TreeStructure &structure,
                             const ExportOptions &options,
                             const LineSink &sink)
{
    // selected nodes are listed without indent, as every one of them has level 0
    for (const auto &[spot, level] : exportedSpots(structure, options))
        sink(QString(level, QLatin1Char('\t')) + spot->nodeRef->title(spot));
}

void TextExport::writePlain(const TreeStructure &structure,
                            const ExportOptions &options,
                            const LineSink &sink)
{
    for (const auto &[spot, level] : exportedSpots(structure, options)) {
        Q_UNUSED(level)
        const TreeNode *node = spot->nodeRef;
        for (const QString &line : node->output(true, false, spot)) {
            // a template line may be blank on purpose; plain text leaves it out
            if (!line.isEmpty())
                sink(line);
        }
        if (node->formatRef && node->formatRef->spaceBetween)
            sink(QString());
    }
}

namespace {

QString collectLines(const std::function<void(const TextExport::LineSink &)> &write)
{
    QString text;
    const QString end = TextExport::lineEnd();
    write([&](const QString &line) {
        text += line;
        text += end;
    });
    return text;
}

} // namespace

QString TextExport::textTitles(const TreeStructure &structure, const ExportOptions &options)
{
    return collectLines([&](const LineSink &sink) { writeTitles(structure, options, sink); });
}

QString TextExport::textPlain(const TreeStructure &structure, const ExportOptions &options)
{
    return collectLines([&](const LineSink &sink) { writePlain(structure, options, sink); });
}

bool TextExport::exportTextTitles(const TreeStructure &structure,
                                  const ExportOptions &options,
                                  const QString &path,
                                  QString *error)
{
    return writeLocalLines(
        path, [&](const LineSink &sink) { writeTitles(structure, options, sink); }, error);
}

bool TextExport::exportTextPlain(const TreeStructure &structure,
                                 const ExportOptions &options,
                                 const QString &path,
                                 QString *error)
{
    return writeLocalLines(
        path, [&](const LineSink &sink) { writePlain(structure, options, sink); }, error);
}

bool TextExport::writeLocalLines(const QString &path,
                                 const std::function<void(const LineSink &)> &write,
                                 QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // the encoder keeps its state between pieces, so a multi-byte encoding
    // never sees a character split
    const std::unique_ptr<QTextEncoder> encoder(
        localCodec()->makeEncoder(QTextCodec::IgnoreHeader));
    constexpr int flushSize = 1 << 18;
    const QString end = lineEnd();
    QString pending;
    pending.reserve(flushSize + 256);
    bool failed = false;
    const auto flush = [&] {
        if (failed || pending.isEmpty())
            return;
        const QByteArray bytes = encoder->fromUnicode(pending);
        failed = file.write(bytes) != bytes.size();
        pending.clear();
    };
    write([&](const QString &line) {
        if (failed)
            return;
        if (line.size() >= flushSize) {
            flush();
            // a very long line is encoded in pieces instead of copied whole
            for (int pos = 0; pos < line.size() && !failed; pos += flushSize) {
                pending = line.mid(pos, flushSize);
                flush();
            }
        } else {
            pending += line;
        }
        pending += end;
        if (pending.size() >= flushSize)
            flush();
    });
    flush();
    if (failed || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false; // an uncommitted save file removes its temporary file
    }
    return true;
}

QTextCodec *TextExport::localCodec()
{
    QTextCodec *codec = nullptr;
    if (!globalref::localTextEncoding.isEmpty())
        codec = QTextCodec::codecForName(globalref::localTextEncoding);
    return codec ? codec : QTextCodec::codecForLocale();
}

QString TextExport::lineEnd()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

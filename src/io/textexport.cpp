#include "io/textexport.h"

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

void appendLine(QString &text, const QString &line)
{
    text += line;
    text += TextExport::lineEnd();
}

} // namespace

QString TextExport::textTitles(const TreeStructure &structure, const ExportOptions &options)
{
    QString text;
    // selected nodes are listed without indent, as every one of them has level 0
    for (const auto &[spot, level] : exportedSpots(structure, options))
        appendLine(text, QString(level, QLatin1Char('\t')) + spot->nodeRef->title(spot));
    return text;
}

QString TextExport::textPlain(const TreeStructure &structure, const ExportOptions &options)
{
    QString text;
    for (const auto &[spot, level] : exportedSpots(structure, options)) {
        Q_UNUSED(level)
        const TreeNode *node = spot->nodeRef;
        for (const QString &line : node->output(true, false, spot)) {
            // a template line may be blank on purpose; plain text leaves it out
            if (!line.isEmpty())
                appendLine(text, line);
        }
        if (node->formatRef && node->formatRef->spaceBetween)
            appendLine(text, QString());
    }
    return text;
}

bool TextExport::exportTextTitles(const TreeStructure &structure,
                                  const ExportOptions &options,
                                  const QString &path,
                                  QString *error)
{
    return writeLocalText(path, textTitles(structure, options), error);
}

bool TextExport::exportTextPlain(const TreeStructure &structure,
                                 const ExportOptions &options,
                                 const QString &path,
                                 QString *error)
{
    return writeLocalText(path, textPlain(structure, options), error);
}

bool TextExport::writeLocalText(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = localCodec()->fromUnicode(text);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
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

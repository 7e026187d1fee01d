#pragma once

#include <memory>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "io/textexport.h"

class TreeStructure;

// Markdown outlines: headings are the nodes, the text under a heading is its
// node's text. Files are read as CommonMark with GitHub's extensions.
namespace Markdown {

class Text
{
    Q_DECLARE_TR_FUNCTIONS(markdown)
};

// The file as a new document: a node per heading (at any depth below the
// heading before it of a smaller level), the blocks under a heading as the
// HTML of its text field, and the text before the first heading (with any
// front matter) as a first node. None, with the reason in `error`, when the
// file cannot be read or holds no text.
std::unique_ptr<TreeStructure> importMarkdown(const QString &path, QString *error);

// Markdown of the nodes the options select: a heading per node by depth,
// nested list items past the sixth level, and each node's output below its
// title converted from HTML. Written as UTF-8 through a temporary file; a
// failure leaves the target as it was and gives the reason in `error`.
bool exportMarkdown(const TreeStructure &structure,
                    const ExportOptions &options,
                    const QString &path,
                    QString *error);

// Markdown that renders as the given HTML fragment, as lines, each started
// with `indent`; text that Markdown would read as markup is escaped.
QStringList htmlToMarkdown(const QString &html, const QString &indent = QString());

// Text escaped so that it renders as itself at the start of a line of a
// paragraph or heading.
QString escapeText(const QString &text);

} // namespace Markdown

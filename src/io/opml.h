#pragma once

#include <memory>

#include <QCoreApplication>
#include <QString>

#include "io/textexport.h"

class TreeStructure;

// Outlines in OPML (1.0 and 2.0), the exchange format of outliners and feed
// readers: each `outline` element is a node, `text` its title and `_note`
// its text.
namespace Opml {

class Text
{
    Q_DECLARE_TR_FUNCTIONS(opml)
};

// The file as a new document whose top nodes are the body's top outlines;
// none, with the reason in `error`, when it cannot be read or is not OPML.
std::unique_ptr<TreeStructure> importOpml(const QString &path, QString *error);

// OPML 2.0 of the nodes the options select, through a temporary file: a
// failure (also a name or character XML cannot hold) leaves the target as it
// was and gives the reason in `error`.
bool exportOpml(const TreeStructure &structure,
                const ExportOptions &options,
                const QString &path,
                QString *error);

} // namespace Opml

// Stored HTML of any shape turned into Markdown for the Markdown export:
// bounded time and memory, and every line starts with the indent it asks for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "io/markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 65536)
        return 0;
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QString indent = QStringLiteral("  ");
    for (const QString &line : Markdown::htmlToMarkdown(html, indent)) {
        if (!line.isEmpty() && !line.startsWith(indent))
            std::abort();
    }
    return 0;
}

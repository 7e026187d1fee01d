// Any bytes go through the imports of one input family (chosen when the
// target is built) and give a structure whose nodes all have their place in
// the tree, or fail, in bounded time and memory. For families with several
// imports the first byte chooses one.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/filecontainer.h"
#include "app/globalref.h"
#include "fixedpassword.h"
#include "io/importcontrol.h"
#include "model/treestructure.h"

namespace {

// Writes the input to a file, because the importer is given a path, and runs one import of the
// family on it. The family is a fixed table filled at build time, and its order decides which
// first byte selects which import, so reordering it changes what saved inputs test. The result is
// then checked for contradictions, and each one found ends in abort.
const std::vector<ImportMethod> &family()
{
    static const std::vector<ImportMethod> methods = {
#if defined(FUZZ_IMPORT_TEXT)
        ImportMethod::TabbedText,
        ImportMethod::TableCsvLevels,
        ImportMethod::TableCsv,
        ImportMethod::TableTabbed,
        ImportMethod::TextLines,
        ImportMethod::TextPara,
#elif defined(FUZZ_IMPORT_OLDXML)
        ImportMethod::OldQuarrix,
#elif defined(FUZZ_IMPORT_XML)
        ImportMethod::Xml,
#elif defined(FUZZ_IMPORT_BOOKMARKS)
        ImportMethod::Mozilla,
        ImportMethod::Xbel,
#elif defined(FUZZ_IMPORT_TREEPAD)
        ImportMethod::TreePad,
#elif defined(FUZZ_IMPORT_ODF)
        ImportMethod::OdfText,
#elif defined(FUZZ_IMPORT_OPML)
        ImportMethod::Opml,
#elif defined(FUZZ_IMPORT_MARKDOWN)
        ImportMethod::Markdown,
#else
#error "no import family chosen"
#endif
    };
    return methods;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as the static
    // application does.
    static int argc = 1;
    static char name[] = "fuzz_import";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir(QStringLiteral("/dev/shm/fuzz-import-XXXXXX"));
    globalref::localTextEncoding = "UTF-8";
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    ImportMethod method = family().front();
    if (family().size() > 1) {
        if (bytes.isEmpty())
            return 0;
        // With six imports a first byte of 8 gives 8 % 6 = 2, the third entry. The cast to
        // unsigned keeps bytes above 127 from becoming negative and then huge.
        method = family()[std::size_t(std::uint8_t(bytes.at(0))) % family().size()];
        bytes.remove(0, 1);
    }
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile file(path);
    // Opening for writing truncates the file, so nothing of a longer earlier input remains.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    // Closing flushes the bytes before the importer reads the path.
    file.close();
    // New for each input, since it gives its password only once.
    FixedPassword password;
    ImportControl importer(path);
    importer.passwords = &password;
    std::unique_ptr<TreeStructure> structure = importer.runImport(method);
    if (structure) {
        if (importer.readFailed)
            std::abort();
        for (TreeNode *node : structure->nodeDict) {
            if (node->spotRefs.isEmpty())
                std::abort();
        }
    } else if (importer.readFailed && importer.readError.isEmpty()) {
        // A null structure without a read failure is accepted; only a failed read owes a reason.
        std::abort();
    }
    return 0;
}

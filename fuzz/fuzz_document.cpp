// Any text either fails to open with a reason, or opens and writes a text
// that reads back and writes again to exactly the same bytes; its print
// settings settle after one reading.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "model/documentfile.h"
#include "print/printdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    DocumentReadResult first = DocumentFile::readBytes(input);
    if (!first.structure) {
        if (first.error.isEmpty())
            std::abort();
        return 0;
    }
    // An explicitly empty format of a field type with a default format is
    // written as absent and reads back as the default, so the text settles
    // after one more round; from then on it must stay byte for byte the same.
    const QByteArray settling = DocumentFile::toText(*first.structure, first.extras, 0);
    DocumentReadResult second = DocumentFile::readBytes(settling);
    if (!second.structure)
        std::abort();
    const QByteArray text = DocumentFile::toText(*second.structure, second.extras, 0);
    DocumentReadResult third = DocumentFile::readBytes(text);
    if (!third.structure || DocumentFile::toText(*third.structure, third.extras, 0) != text)
        std::abort();
    // stored print settings, however odd, settle into a form that reads back unchanged
    const auto printSettings = PrintData::normalizedSettings(first.extras.printSettings);
    if (PrintData::normalizedSettings(printSettings) != printSettings)
        std::abort();
    // walking and deleting must hold up on whatever the file described
    for (TreeSpot *spot : second.structure->rootSpots()) {
        if (!spot->isValid())
            std::abort();
    }
    if (!second.structure->childList.empty())
        second.structure->deleteNodeSpot(second.structure->rootSpots().front());
    return 0;
}

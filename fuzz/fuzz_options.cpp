// Any option file text is read or refused without harm, and what the sets
// then write reads back to the same text.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "settings/optiondefaults.h"
#include "settings/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    Options sets[5];
    setGenOptionDefaults(sets[0]);
    setMiscOptionDefaults(sets[1]);
    setHistOptionDefaults(sets[2]);
    setToolbarOptionDefaults(sets[3]);
    setKeyboardOptionDefaults(sets[4]);
    for (Options &set : sets) {
        set.readText(input);
        const QByteArray written = set.toJson();
        Options again;
        if (&set == &sets[0])
            setGenOptionDefaults(again);
        else if (&set == &sets[1])
            setMiscOptionDefaults(again);
        else if (&set == &sets[2])
            setHistOptionDefaults(again);
        else if (&set == &sets[3])
            setToolbarOptionDefaults(again);
        else
            setKeyboardOptionDefaults(again);
        if (!again.readText(written) || again.toJson() != written)
            std::abort();
    }
    return 0;
}

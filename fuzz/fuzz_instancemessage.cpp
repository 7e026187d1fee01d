// Whatever arrives on the single-instance socket is parsed or ignored, and
// every list the sender writes reads back unchanged.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "app/instancemessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const auto parsed = InstanceMessage::parse(text);
    const QStringList items = parsed ? *parsed : text.split(QLatin1Char('\0'));
    const auto again = InstanceMessage::parse(QString::fromUtf8(InstanceMessage::encode(items)));
    if (!again || *again != items)
        std::abort();
    return 0;
}

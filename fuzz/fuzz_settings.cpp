// Tessaro.xml as read at start-up: never refused, every item falls back on its own.
#include "core/shell/AppSettings.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tessaro;
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const AppSettings s = readSettings(xml);
    // What was read is written back and read again unchanged, unless a text holds characters that XML
    // cannot carry.
    const AppSettings again = readSettings(settingsXml(s));
    auto plain = [](const QString &t) {
        for (const QChar c : t) {
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n')
                return false;
            if (c.isSurrogate() || c == u'\r')
                return false;
        }
        return true;
    };
    if (plain(s.projectName) && plain(s.ipAddress) && plain(s.language) && !(again == s))
        std::abort();
    return 0;
}

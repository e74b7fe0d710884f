// The scanner against the parser: whatever the scanner reads alone, in pieces of any size, the parser
// reads too, to the same content.
#include "core/common/XmlStream.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

const tessaro::XmlPattern &pattern()
{
    static const tessaro::XmlPattern p = [] {
        tessaro::XmlPattern p;
        p.leaf({QStringLiteral("g"), QStringLiteral("v")});
        p.leaf({QStringLiteral("w")});
        p.table({QStringLiteral("t")}, 3, {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x")});
        p.table({QStringLiteral("g"), QStringLiteral("u")}, 2, {QStringLiteral("a")});
        return p;
    }();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tessaro;
    if (size == 0)
        return 0;
    const qsizetype piece = 2 + data[0]; // the first byte sets the piece size, the rest is the document
    const QByteArray xml =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const XmlRead parsed = xmldetail::readWithParser(xml, pattern());
    for (qsizetype p : {piece, qsizetype(64 * 1024)}) {
        const std::optional<XmlRead> scanned = xmldetail::readWithScanner(xml, pattern(), p);
        if (scanned && (!parsed.ok() || !scanned->ok() || !(scanned->value == parsed.value)))
            std::abort();
    }
    return 0;
}

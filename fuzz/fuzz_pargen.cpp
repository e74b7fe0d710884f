// ParGen.xml through both of its readers and the editor's validation.
#include "core/comm/CommSettings.h"
#include "core/comm/CommValidation.h"
#include "core/image/CommImage.h"
#include "core/image/ImageParameters.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const tessaro::ParGenLoad load = tessaro::readParGen(xml);
    if (load.ok())
        (void)tessaro::checkCommSettings(load.value);
    tessaro::ImageParameters p = tessaro::Reset_Parameters();
    const tessaro::Result<> image = tessaro::Read_Communication_Settings(xml, p);
    // Both readers see the same document: they refuse it together or take it together.
    if (image.ok() != load.ok())
        std::abort();
    return 0;
}

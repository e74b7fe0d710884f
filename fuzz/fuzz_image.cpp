// Configuration images through the decoder, its reports and the comparison: any bytes as they come,
// and the same bytes made into an image of the right size with a matching check sum, so that the
// accepted path sees arbitrary contents too.
#include "core/image/ImageCompare.h"
#include "core/image/ImageDecoder.h"
#include "core/image/ImageReport.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace tessaro;

void decodeAndReport(QByteArrayView bytes)
{
    const ImageDecode d = decodeImage(bytes);
    const DecodedImage &v = d.value;
    // Sound means: the right size, this model's head word, counts within the tables, the sum right.
    const bool sound = bytes.size() == ImageLayout::ImageSize && v.headWord == GeneralBlock::HeadWord &&
                       v.parameters.SNMP_Read_Count <= 256 && v.parameters.SNMP_Write_Count <= 256 &&
                       v.checksumOk();
    if (d.ok() != sound || d.ok() != isSoundImage(bytes) || v.read.size() > 256 || v.write.size() > 256)
        std::abort();
    (void)imageJson(v);
    (void)imageText(v);
    if (v.decoded) {
        // Re-serialised, the decoded fields give the same fields back.
        QByteArray again(ImageLayout::BufferSize, '\0');
        Write_General_Block(again, 0, ImageLayout::BufferSize - 1, v.parameters);
        SnmpTables tables;
        for (qsizetype k = 0; k < v.read.size(); ++k)
            tables.SNMP_Read_Table[std::size_t(k)] = v.read.at(k);
        for (qsizetype k = 0; k < v.write.size(); ++k)
            tables.SNMP_Write_Table[std::size_t(k)] = v.write.at(k);
        Save_SNMP_Tables(again, ImageLayout::GeneralBlockSize, tables);
        again.truncate(ImageLayout::ImageSize);
        const DecodedImage back = decodeImage(again).value;
        if (!(back.parameters == v.parameters) || back.read != v.read || back.write != v.write)
            std::abort();
        // An image compared with itself has no difference.
        if (!imageDifferences(bytes, bytes).isEmpty() && v.sound())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    decodeAndReport(bytes);
    // The input made into an image: repeated to the image's size, this model's head word, the sum set.
    if (size > 0) {
        QByteArray image(ImageLayout::ImageSize, Qt::Uninitialized);
        for (qsizetype i = 0; i < image.size(); ++i)
            image[i] = char(data[std::size_t(i) % size]);
        putU32(image, 0, GeneralBlock::HeadWord);
        uint32_t sum = 0;
        for (int i = 0; i < 2044; ++i)
            sum += uint8_t(image[i]);
        putU32(image, 2044, sum);
        decodeAndReport(image);
    }
    return 0;
}

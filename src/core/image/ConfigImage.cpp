#include "core/image/ConfigImage.h"

#include "core/common/Paths.h"
#include "core/image/CommImage.h"

namespace tessaro {

ImageBuilder::ImageBuilder() : ImageBuffer(ImageLayout::BufferSize, char(0)) {}

QString bankFilePath(const QString &configFolder)
{
    return joinPath(joinPath(configFolder, QStringLiteral("bin")), QStringLiteral("bank.bin"));
}

Result<> ImageBuilder::Build_Image(const QString &parGenPath, const QString &snmpTrapPath)
{
    builtLength = 0;
    parameters = Reset_Parameters();
    Clear_SNMP_Tables(tables);
    if (const Result<> read = Read_Communication_Settings_File(parGenPath, parameters); !read.ok())
        return failure(QStringLiteral("ParGen.xml: %1").arg(read.error));
    // The fill sets counts and addresses that the general block and its checksum carry.
    if (const Result<> fill = Fill_SNMP_Tables_File(snmpTrapPath, tables, parameters); !fill.ok())
        return failure(QStringLiteral("SNMP_Trap.xml: %1").arg(fill.error));
    ImageBuffer.fill(char(0));
    int length = Write_General_Block(ImageBuffer, 0, ImageLayout::BufferSize - 1, parameters);
    length = Save_SNMP_Tables(ImageBuffer, length, tables);
    builtLength = length;
    return {};
}

WriteResult ImageBuilder::writeImage(const QString &path) const
{
    if (builtLength != ImageLayout::ImageSize)
        return {QStringLiteral("The configuration image has not been built.")};
    // The built bytes are handed over in place: the file is written before this returns.
    return saveFileWhole(path, QByteArray::fromRawData(ImageBuffer.constData(), builtLength));
}

WriteResult ImageBuilder::Write_Bank_File(const QString &configFolder) const
{
    return writeImage(bankFilePath(configFolder));
}

} // namespace tessaro

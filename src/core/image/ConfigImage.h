#pragma once

#include "core/common/SaveFile.h"
#include "core/image/ImageParameters.h"
#include "core/image/SnmpTables.h"

#include <QByteArray>
#include <QString>

namespace tessaro {

// Builds the configuration image: the general block, then the SNMP tables block. Use a fresh
// builder per build, so nothing of an earlier build survives.
class ImageBuilder
{
public:
    ImageBuilder();

    // Reset, read ParGen.xml, fill the SNMP tables from SNMP_Trap.xml, then serialise. Missing files
    // are not errors; a file that is not well-formed XML fails with the parser's message and nothing
    // is built.
    Result<> Build_Image(const QString &parGenPath, const QString &snmpTrapPath);

    // Writes the built image to <folder>/bin/bank.bin, whole or not at all.
    WriteResult Write_Bank_File(const QString &configFolder) const;
    WriteResult writeImage(const QString &path) const;

    QByteArray image() const { return ImageBuffer.left(builtLength); }

    ImageParameters parameters;
    SnmpTables tables;
    QByteArray ImageBuffer;
    int builtLength = 0;
};

QString bankFilePath(const QString &configFolder);

} // namespace tessaro

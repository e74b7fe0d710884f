#pragma once

#include "core/common/Result.h"
#include "core/image/ImageDecoder.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace tessaro {

// The differences between the image a configuration builds and another image, field by field and
// row by row, in words: "IP address: 192.168.0.5 in the configuration, 10.0.0.1 in the image",
// "read object 3 (temp1): Position 10 in the configuration, 12 in the image". `where` names the other
// side ("in the image", "on the device"). Empty when the two are equal byte for byte.
QStringList imageDifferences(QByteArrayView configurationImage, QByteArrayView otherImage,
                             const QString &where = QStringLiteral("in the image"));

// Builds the image of the configuration in `configFolder` (its ParGen.xml and SNMP_Trap.xml) and
// compares it with `otherImage`. The error says why nothing could be compared: a settings file that
// cannot be read, or bytes that are not an image at all (a wrong size).
Result<QStringList> compareConfiguration(const QString &configFolder, QByteArrayView otherImage,
                                         const QString &where = QStringLiteral("in the image"));

} // namespace tessaro

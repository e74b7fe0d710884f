#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>

namespace tessaro {

struct ImageParameters;

// Fills the communication fields of the image parameters from ParGen.xml content, with the image's
// own fallbacks. Fails with the parser's message when the content is not well-formed XML (nothing is
// changed then).
Result<> Read_Communication_Settings(const QByteArray &xml, ImageParameters &p);

// The same from a file; a missing file leaves every field at its reset value.
Result<> Read_Communication_Settings_File(const QString &path, ImageParameters &p);

// Serial bit rate of a list position; any other position gives 9600.
uint32_t baudRateOfIndex(int index);

} // namespace tessaro

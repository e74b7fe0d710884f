/*
 * Describes in readable lines how another image differs from the one a configuration builds.
 * imageDifferences decodes both images and reports the other image's soundness problems. It then
 * compares the general block's readable fields and the read and write tables slot by slot. Only
 * when no field differs but the bytes do does it look for the first differing byte.
 * compareConfiguration checks the size, builds through ImageBuilder and passes both images on.
 */
#include "core/image/ImageCompare.h"

#include "core/common/Paths.h"
#include "core/image/ConfigImage.h"
#include "core/image/ImageReport.h"

#include <algorithm>

namespace tessaro {

namespace {

using namespace Qt::StringLiterals;

// One line per field whose readable value differs; `prefix` names what the fields belong to.
void compareFields(const QList<ImageField> &mine, const QList<ImageField> &theirs, const QString &prefix,
                   const QString &where, QStringList &out)
{
    // Fields are paired by index, and the shorter list bounds the walk. With an empty prefix the
    // label gets its own colon; a table prefix already ends in ": ".
    for (qsizetype i = 0; i < mine.size() && i < theirs.size(); ++i) {
        if (mine.at(i).text != theirs.at(i).text)
            out << u"%1 %2 in the configuration, %3 %4"_s.arg(prefix.isEmpty() ? mine.at(i).label + u':'
                                                                               : prefix + mine.at(i).label,
                                                              mine.at(i).text, theirs.at(i).text, where);
    }
}

void compareTable(const QList<SNMPRecord> &mine, const QList<SNMPRecord> &theirs, bool readTable,
                  const QString &where, QStringList &out)
{
    // The walk runs to the longer table, so a slot filled on one side only is reported as extra or
    // missing instead of being compared field by field.
    const qsizetype n = std::max(mine.size(), theirs.size());
    for (qsizetype k = 0; k < n; ++k) {
        if (k >= theirs.size()) {
            out << u"%1: in the configuration, not %2"_s.arg(objectName(readTable, int(k), mine.at(k)),
                                                             where);
        } else if (k >= mine.size()) {
            out << u"%1: %2, not in the configuration"_s.arg(objectName(readTable, int(k), theirs.at(k)),
                                                             where);
        } else if (!(mine.at(k) == theirs.at(k))) {
            compareFields(recordFields(mine.at(k), readTable), recordFields(theirs.at(k), readTable),
                          objectName(readTable, int(k), mine.at(k)) + u": "_s, where, out);
        }
    }
}

} // namespace

QStringList imageDifferences(QByteArrayView configurationImage, QByteArrayView otherImage,
                             const QString &where)
{
    const DecodedImage mine = decodeImage(configurationImage).value;
    const DecodedImage theirs = decodeImage(otherImage).value;
    QStringList out;
    for (const QString &problem : theirs.problems)
        out << u"the compared image is not sound: %1"_s.arg(problem);
    // A wrong size leaves decoded false and nothing else read, so only the problems gathered so
    // far are returned.
    if (!mine.decoded || !theirs.decoded)
        return out;
    QList<ImageField> general = generalFields(mine), otherGeneral = generalFields(theirs);
    // The check sum follows from the other fields: a difference there says nothing new.
    general.removeLast();
    otherGeneral.removeLast();
    compareFields(general, otherGeneral, QString(), where, out);
    compareTable(mine.read, theirs.read, true, where, out);
    compareTable(mine.write, theirs.write, false, where, out);
    // Reaching here with no lines means every readable field matched, so the differing bytes lie
    // outside all fields.
    if (out.isEmpty() && configurationImage != otherImage) {
        // Reserved bytes, unused slots or the check sum alone.
        qsizetype at = 0;
        // Both images decoded, so both have the image size; since they differ, a differing byte
        // exists before the end.
        while (configurationImage[at] == otherImage[at])
            ++at;
        // The offset is given in decimal and hexadecimal: 2044 gives "2044 (0x7FC)".
        out << u"bytes that no field holds differ, the first at offset %1 (%2)"_s.arg(at).arg(
            u"0x"_s + QString::number(at, 16).toUpper());
    }
    return out;
}

Result<QStringList> compareConfiguration(const QString &configFolder, QByteArrayView otherImage,
                                         const QString &where)
{
    // A wrong size fails with the decoder's size message before any build is attempted.
    if (otherImage.size() != ImageLayout::ImageSize)
        return failure(decodeImage(otherImage).error);
    ImageBuilder builder;
    if (const Result<> built =
            builder.Build_Image(parGenFilePath(configFolder), snmpTrapFilePath(configFolder));
        !built.ok())
        return failure(built.error);
    return {imageDifferences(builder.image(), otherImage, where), {}};
}

} // namespace tessaro

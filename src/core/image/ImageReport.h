#pragma once

#include "core/image/ImageDecoder.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace tessaro {

// One field of a decoded image, for people and for scripts.
struct ImageField
{
    QString key;      // the JSON name ("ipAddress")
    QString name;     // the image parameter's name ("Ip_Address"); empty for a fixed word
    QString label;    // words for a user ("IP address")
    QJsonValue value; // as the image stores it: a number, a flag, a text, an address dotted
    QString text;     // as a user reads it: "115200 bit/s", "even", "off (255.255.255.255)"
};

// The general block's fields in image order, the check sum last.
QList<ImageField> generalFields(const DecodedImage &image);
// One record's fields; a write record has no trap fields and no address.
QList<ImageField> recordFields(const SNMPRecord &record, bool readTable);
// "read object 3 (temp1)": the number the MIB gives it (slot + 1) and its description.
QString objectName(bool readTable, int slot, const SNMPRecord &record);

// The document `tessaro-cli inspect --json` prints (the README describes it).
QJsonObject imageJson(const DecodedImage &image);
// The readable form `tessaro-cli inspect` prints.
QString imageText(const DecodedImage &image);

// A text in double quotes, with quotes, backslashes and control characters escaped.
QString quotedText(const QString &text);

} // namespace tessaro

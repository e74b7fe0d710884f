#pragma once

#include "core/common/Result.h"
#include "core/common/SaveFile.h"
#include "core/common/XmlText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace tessaro {

// The serial bit rates the device offers, in the order of the editor's list; ParGen.xml stores the
// position in this list.
constexpr std::array<uint32_t, 10> BaudRates{1200,  2400,  4800,   9600,   19200,
                                             38400, 57600, 115200, 230400, 460800};
constexpr int DefaultBaudRate = 7; // 115200

// The communication settings of one configuration as the editor holds them: number and free texts
// exactly as typed, list choices as 0-based positions.
struct CommSettings
{
    std::array<QString, 4> ip{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                              QStringLiteral("5")};
    std::array<QString, 4> subnetMask{QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"),
                                      QStringLiteral("0")};
    std::array<QString, 4> gateway{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                                   QStringLiteral("1")};
    bool gatewayEnabled = false;
    QString nameOfStation = QStringLiteral("devicename1");
    int snmpVersion = 3; // 1, 2 or 3
    QString v3User;
    int securityLevel = 0; // 0 "NoAuth NoPriv", 1 "Auth NoPriv", 2 "Auth Priv"
    QString authPass;
    int authMode = 0; // 0 "MD5", 1 "SHA"
    QString privPass;
    int privMode = 0; // 0 "DES", 1 "AES"
    bool privHex = false;
    int serial = 0;                 // 0 "RS232", 1 "RS485"
    int baudRate = DefaultBaudRate; // position in BaudRates
    int parity = 0;                 // 0 "NONE", 1 "ODD", 2 "EVEN"
    QString modbusId = QStringLiteral("10");
    bool swapBytes = false;
    QString contact;
    QString location;
    int mapType = 0; // 0 "Fixed Map", 1 "Dynamic Map (Recommended)"

    bool operator==(const CommSettings &) const = default;
};

// The fixed lists of the editor; the SNMPv3 texts are what the file stores.
const QStringList &securityLevelTexts();
const QStringList &authModeTexts();
const QStringList &privModeTexts();
const QStringList &serialTexts();
const QStringList &baudRateTexts();
const QStringList &parityTexts();

// The port element is written for every configuration with this fixed value.
inline QString fixedPort()
{
    return QStringLiteral("34964");
}

// SNMPv3 list texts to list positions: trimmed, upper-cased, compared with fixed words.
int Security_Level_Code(const QString &text);
int Auth_Mode_Code(const QString &text);
int Priv_Mode_Code(const QString &text);

// Reading ParGen.xml for the editor: every element on its own, with the editor's fallbacks. The
// error is the parser's message and line when the file is not well-formed XML.
using ParGenLoad = Result<CommSettings>;
ParGenLoad readParGen(const QByteArray &xml);
// A missing file gives the fallbacks. The map type is set to 1 before the editor shows the values.
// What the editor shows where a file gives nothing: the fallbacks, with this model's dynamic map.
CommSettings editorFallbacks();
// The file as the editor loads it; a file that cannot be read gives the error and editorFallbacks().
ParGenLoad loadParGenForEditor(const QString &path);

// The document the editor writes: Par_Gen with its 33 elements, then the version comment.
QByteArray parGenXml(const CommSettings &settings, XmlTextCheck *check = nullptr);
WriteResult saveParGen(const CommSettings &settings, const QString &path);

} // namespace tessaro

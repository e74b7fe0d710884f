/*
 * Turns the options page's choices into the updater's XML job and writes it to a folder.
 * Compile_XML_Parameter writes a fixed header, the protection entry and then an Operations list
 * holding a firmware operation, a configuration operation, both in that order, or neither.
 * appendOperation fills each Operation element from a fixed template, in which only seven values
 * vary. writeUpdaterJob builds the document with a text check and saves it only when the check
 * passes, so a failed check leaves any earlier job file untouched.
 */
#include "core/update/UpdaterJob.h"

#include "core/common/DottedAddress.h"
#include "core/common/Paths.h"
#include "core/common/XmlUtil.h"
#include "core/image/ConfigImage.h"
#include "core/shell/ModelIdentity.h"
#include "core/update/DeviceProtocol.h"

namespace tessaro {

namespace {

QString bit(bool b)
{
    // Flags are written as "1" or "0".
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// "0x68000": the job's addresses are written in hexadecimal with upper-case digits.
QString hexAddress(uint32_t address)
{
    // QString::number gives lower-case digits, so 0x8a000 becomes "0x8A000" only after toUpper.
    return QStringLiteral("0x") + QString::number(address, 16).toUpper();
}

struct Operation
{
    // The fields are filled by position in brace initialisers below, so this order must match
    // theirs: file, start address, bank, read back, write CSS, CSS address, go to the application
    // after.
    QString fileName, startAddress, bankType, readBack, writeCss, addressCss, goToAppAfter;
};

void appendOperation(XmlDocWriter &xml, const Operation &op, XmlTextCheck *check)
{
    xml.start(QStringLiteral("Operation"));
    // Children are written in this order; every element other than the seven from `op` has the
    // same text in each operation, and the ones paired with {} get an empty text.
    const std::pair<const char *, QString> children[] = {
        {"Ope_Protection_Enabled", {}},
        {"Ope_GoToBoot_Before", QStringLiteral("0")},
        {"Ope_GoToApp_Before", QStringLiteral("0")},
        {"Ope_IP_Address", {}},
        {"Ope_Port", QString::number(DeviceProtocol::BootPort)},
        {"Ope_Port_Sec", QString::number(DeviceProtocol::BootPortSec)},
        {"Ope_Erase_Memory", QStringLiteral("0")},
        {"Ope_FileName", op.fileName},
        {"Ope_Start_Address", op.startAddress},
        {"Ope_Memory_Type", QStringLiteral("0")},
        {"Ope_Bank_Type", op.bankType},
        {"Ope_Read_Back", op.readBack},
        {"Ope_Write_CSS", op.writeCss},
        {"Ope_Address_CSS", op.addressCss},
        {"Ope_Command_CSS", QStringLiteral("0x0B")},
        {"Ope_Write_Internal_Data", QStringLiteral("0")},
        {"Ope_WID_Address", QStringLiteral("0x78300")},
        {"Ope_WID_Command", QStringLiteral("0x0B")},
        {"Ope_WID_Data", {}},
        {"Ope_GoToApp_After", op.goToAppAfter},
    };
    // The check is given every child, so a file name it rejects is reported for the whole job.
    for (const auto &[name, text] : children)
        xml.textElement(QString::fromLatin1(name), text, check);
    xml.end();
}

} // namespace

QByteArray Compile_XML_Parameter(const UpdaterJobInput &in, XmlTextCheck *check)
{
    XmlDocWriter xml;
    xml.start(QStringLiteral("Ethernet_Update"));
    xml.textElement(QStringLiteral("Version"), QStringLiteral("1000"));
    xml.textElement(QStringLiteral("Title"), ModelIdentity::updaterTitle());
    // The device address comes from the four edits as typed, through dottedAddress.
    xml.textElement(QStringLiteral("IP_Address_Dev"), dottedAddress(in.address));
    xml.textElement(QStringLiteral("Application_Port"), QString::number(DeviceProtocol::ApplicationPort));
    xml.textElement(QStringLiteral("Boot_Port"), QString::number(DeviceProtocol::BootPort));
    xml.textElement(QStringLiteral("Boot_Port_Sec"), QString::number(DeviceProtocol::BootPortSec));
    xml.textElement(QStringLiteral("Address_Protection"), ModelIdentity::addressProtection());
    xml.start(QStringLiteral("Protections"));
    xml.textElement(QStringLiteral("Protection"), ModelIdentity::protection());
    xml.end();
    xml.start(QStringLiteral("Operations"));
    // Firmware goes to 0x8000 in bank 1 and writes CSS at 0x78100; it goes to the application
    // after only when no configuration follows, as bit(!in.configuration) gives.
    if (in.firmware) {
        // With a configuration operation after it, the device stays in its boot loader.
        appendOperation(xml,
                        {joinPath(in.masterDir, ModelIdentity::firmwareFile()), QStringLiteral("0x8000"),
                         QStringLiteral("1"), bit(in.readFirmware), QStringLiteral("1"),
                         QStringLiteral("0x78100"), bit(!in.configuration)},
                        check);
    }
    if (in.configuration) {
        // The configuration bank file goes to the image layout's device base and bank, writes no
        // CSS, and always ends by going to the application.
        appendOperation(xml,
                        {bankFilePath(in.configFolder), hexAddress(ImageLayout::DeviceBase),
                         QString::number(ImageLayout::DeviceBank), bit(in.readConfiguration),
                         QStringLiteral("0"), QStringLiteral("0x50100"), QStringLiteral("1")},
                        check);
    }
    return xml.finish();
}

QString updaterJobPath(const QString &exeDir)
{
    return joinPath(exeDir, QStringLiteral("Ethernet_Update.xml"));
}

WriteResult writeUpdaterJob(const QString &exeDir, const UpdaterJobInput &input)
{
    XmlTextCheck check;
    const QByteArray bytes = Compile_XML_Parameter(input, &check);
    // When any text failed the check, nothing is written and the check's own result names the job
    // path.
    if (!check.ok())
        return check.result(updaterJobPath(exeDir));
    return saveFileWhole(updaterJobPath(exeDir), bytes);
}

} // namespace tessaro

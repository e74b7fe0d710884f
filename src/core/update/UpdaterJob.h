#pragma once

#include "core/common/SaveFile.h"
#include "core/common/XmlText.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace tessaro {

// What the update dialog's options page holds when Execute is pressed.
struct UpdaterJobInput
{
    std::array<QString, 4> address; // the four address texts, exactly as typed
    bool firmware = true;
    bool readFirmware = true;
    bool configuration = true;
    bool readConfiguration = true;
    QString masterDir;    // full path, no trailing separator
    QString configFolder; // full path of the active configuration
};

// The job document: header, protections, then the firmware and/or configuration operation.
QByteArray Compile_XML_Parameter(const UpdaterJobInput &input, XmlTextCheck *check = nullptr);

// Ethernet_Update.xml in the executable folder, written whole or not at all.
QString updaterJobPath(const QString &exeDir);
WriteResult writeUpdaterJob(const QString &exeDir, const UpdaterJobInput &input);

} // namespace tessaro

#pragma once

#include "core/image/ConfigImage.h"
#include "core/shell/ModelIdentity.h"
#include "core/update/UpdaterJob.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "common/TestFiles.h"

namespace tessaro::test {

// A workspace as the configurator leaves it for the updater: MASTER with the firmware (unless told
// not to), a configuration with its image, and the job's input for the device at `address`.
struct JobWorkspace
{
    QTemporaryDir dir;
    QByteArray firmware;
    QByteArray image;
    UpdaterJobInput input;

    JobWorkspace(const QString &address, const QByteArray &firmwareBytes, const QByteArray &imageBytes,
                 bool withFirmwareFile = true)
        : firmware(firmwareBytes), image(imageBytes)
    {
        const QStringList octets = address.split(u'.');
        for (int i = 0; i < 4; ++i)
            input.address[std::size_t(i)] = octets[i];
        input.masterDir = dir.filePath(QStringLiteral("MASTER"));
        input.configFolder = dir.filePath(QStringLiteral("PROJECTS/Plant"));
        QDir().mkpath(input.masterDir);
        QDir().mkpath(input.configFolder + QStringLiteral("/bin"));
        if (withFirmwareFile)
            writeFile(firmwarePath(), firmware);
        writeFile(bankFilePath(input.configFolder), image);
    }
    QString firmwarePath() const { return input.masterDir + u'/' + ModelIdentity::firmwareFile(); }
    QString jobPath() const { return updaterJobPath(dir.path()); }
    bool writeJob() const { return writeUpdaterJob(dir.path(), input).ok(); }
};

} // namespace tessaro::test

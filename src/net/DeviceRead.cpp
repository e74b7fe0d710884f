/*
 * Reads the device's configuration image. It identifies the device with Hello, finds a boot loader
 * port and fetches the whole image region by TFTP on that port. When the device had been in its
 * application, it then sends GoToApp to start it again. The outcome is reported in the
 * DeviceImageRead's kind and error, and the image is emptied when the transfer fails.
 */
#include "net/DeviceRead.h"

#include "core/image/ImageParameters.h"
#include "net/CommandClient.h"

#include <QStringList>

namespace tessaro {

namespace P = DeviceProtocol;

namespace {

const std::atomic_bool kNeverCancelled = false;

QString portList(const HelloSettings &s)
{
    QStringList ports{QString::number(s.applicationPort)};
    for (const quint16 p : s.bootPorts)
        ports << QString::number(p);
    return ports.join(QStringLiteral(", "));
}

} // namespace

DeviceImageRead readDeviceImage(const QHostAddress &device, const HelloSettings &hello,
                                const TftpClientSettings &transfers, const std::atomic_bool *cancelled)
{
    // Both Hello calls and the transfer's progress callback read this one flag, so a single cancel
    // stops whichever step is running.
    const std::atomic_bool &stop = cancelled ? *cancelled : kNeverCancelled;
    DeviceImageRead r;
    r.identity = askHello(device, hello, &stop);
    if (!r.identity.answered) {
        r.kind = DeviceImageRead::NoAnswer;
        r.error = QStringLiteral("The device at %1 does not answer (ports %2).")
                      .arg(device.toString(), portList(hello));
        return r;
    }
    // Transfers go to a boot loader port; Hello finds which one answers without stopping anything.
    quint16 bootPort = r.identity.port;
    // When Hello answered on a boot loader port, that port serves the transfer. An answer on the
    // application port needs a second Hello on the boot loader ports only.
    if (!hello.bootPorts.contains(bootPort)) {
        bootPort = askBootLoaderHello(device, hello, &stop).port;
        // A port of 0 is taken to mean that no boot loader port answered.
        if (bootPort == 0) {
            r.kind = DeviceImageRead::NoAnswer;
            r.error = QStringLiteral("The device at %1 answers on port %2, but its boot loader does not "
                                     "answer on any of its ports.")
                          .arg(device.toString())
                          .arg(r.identity.port);
            return r;
        }
    }
    // The GoToApp command below reuses this timer, so it starts from the time-out the transfer
    // learned.
    RetryTimer timer;
    TftpClient tftp(device, bootPort, timer, transfers);
    const P::Region region{0, ImageLayout::DeviceBank, ImageLayout::DeviceBase,
                           quint32(ImageLayout::ImageSize)};
    // Asks for exactly ImageSize bytes of the region. The callback returning false once the flag
    // is set cancels the transfer.
    const TftpOutcome t =
        tftp.get(P::regionName(region), ImageLayout::ImageSize, &r.image, [&stop](qint64) { return !stop; });
    // The read stopped the application: it is started again whatever the read gave.
    if (r.identity.inApplication()) {
        // kNeverCancelled lets the restart command go out even when the read itself was cancelled.
        CommandClient client(device, timer, kNeverCancelled);
        const CommandOutcome back = client.send(bootPort, P::GoToApp);
        r.restarted = back.answered && back.status == P::Ok;
    }
    if (!t.ok()) {
        // A TFTP NoAnswer stays NoAnswer. Every other failure, including a cancel, becomes Failed.
        r.kind = t.kind == TftpOutcome::NoAnswer ? DeviceImageRead::NoAnswer : DeviceImageRead::Failed;
        r.error = QStringLiteral("Reading the configuration image (%1) from %2 failed: %3")
                      .arg(P::regionName(region), device.toString(), t.error);
        r.image.clear();
        return r;
    }
    // A good image whose restart failed is kept in r.image but marked Failed.
    if (r.identity.inApplication() && !r.restarted) {
        r.kind = DeviceImageRead::Failed;
        r.error = QStringLiteral("The image was read, but the device at %1 did not start its application "
                                 "again: it stays in its boot loader.")
                      .arg(device.toString());
    }
    return r;
}

} // namespace tessaro

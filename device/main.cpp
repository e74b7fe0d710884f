// tessaro-device: a simulated converter boot loader on a loopback address, for tests and for trying
// the whole update path without hardware.
#include "BootLoader.h"
#include "DeviceMemory.h"
#include "core/shell/ModelIdentity.h"
#include "core/update/DeviceProtocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace tessaro;
namespace P = DeviceProtocol;

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

int fail(const QString &message)
{
    QTextStream(stderr) << "tessaro-device: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaro-device"));
    QCoreApplication::setApplicationVersion(ModelIdentity::softwareVersion());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the CX9137 converter's boot loader on a loopback address (see docs/device-protocol.md)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const auto opt = [&](const char *name, const char *help, const char *value = nullptr,
                         const char *fallback = nullptr) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help));
        if (value) {
            o.setValueName(QString::fromLatin1(value));
            if (fallback)
                o.setDefaultValue(QString::fromLatin1(fallback));
        }
        parser.addOption(o);
        return o;
    };
    const auto address = opt("address", "Loopback address to serve on (127.x.y.z).", "ip", "127.0.0.2");
    const auto memory =
        opt("memory", "Folder of the memory banks (bank1.bin, ...) and registers.json.", "dir");
    const auto appPort = opt("app-port", "The application's command port.", "port", "10000");
    const auto bootPorts =
        opt("boot-ports", "The boot loader's ports, comma-separated.", "ports", "2008,2007");
    const auto banks = opt("banks", "Number of memory banks.", "n", "4");
    const auto bankSize = opt("bank-size", "Bytes per bank.", "bytes", "0x80000");
    const auto protection = opt("protection", "Protection code the device expects.", "code");
    const auto protectionAddress =
        opt("protection-address", "Register that holds the protection code.", "addr");
    const auto silent = opt("silent", "Answer nothing.");
    const auto slow = opt("slow", "Answer every datagram this many milliseconds late.", "ms", "0");
    const auto corrupt = opt("corrupt-read", "Return one wrong byte in every read.");
    const auto unlocked = opt("unlocked", "Accept writes without the protection code (plain TFTP clients).");
    parser.process(app);

    DeviceSettings s;
    s.address = QHostAddress(parser.value(address));
    // A simulator never serves outside the machine: only 127.0.0.0/8.
    if (s.address.protocol() != QAbstractSocket::IPv4Protocol || !s.address.isLoopback())
        return fail(QStringLiteral("--address must be a loopback address 127.x.y.z, not \"%1\"")
                        .arg(parser.value(address)));
    const auto number = [&](const QCommandLineOption &o, quint32 min, quint32 max) -> std::optional<quint32> {
        const auto n = P::parseNumber(parser.value(o));
        if (!n || *n < min || *n > max)
            return std::nullopt;
        return n;
    };
    const auto app_port = number(appPort, 1, 65535);
    const auto bank_count = number(banks, 1, 255);
    const auto bank_size = number(bankSize, 1, 64u * 1024 * 1024);
    const auto delay = number(slow, 0, 60000);
    if (!app_port || !bank_count || !bank_size || !delay)
        return fail(QStringLiteral("--app-port, --banks, --bank-size and --slow take numbers in range"));
    s.applicationPort = quint16(*app_port);
    for (const QString &p : parser.value(bootPorts).split(u',', Qt::SkipEmptyParts)) {
        const auto n = P::parseNumber(p.trimmed());
        if (!n || *n < 1 || *n > 65535)
            return fail(QStringLiteral("--boot-ports: \"%1\" is not a port").arg(p));
        s.bootPorts.append(quint16(*n));
    }
    const auto code =
        P::parseNumber(parser.isSet(protection) ? parser.value(protection) : ModelIdentity::protection());
    const auto codeAddress =
        P::parseNumber(parser.isSet(protectionAddress) ? parser.value(protectionAddress)
                                                       : ModelIdentity::addressProtection());
    if (!code || !codeAddress)
        return fail(QStringLiteral("--protection and --protection-address take numbers"));
    s.protection = *code;
    s.protectionAddress = *codeAddress;
    s.silent = parser.isSet(silent);
    s.delayMs = int(*delay);
    s.corruptRead = parser.isSet(corrupt);
    s.unlocked = parser.isSet(unlocked);

    if (!parser.isSet(memory))
        return fail(QStringLiteral("--memory DIR is required"));
    const QString folder = parser.value(memory);
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the memory folder %1").arg(folder));

    DeviceMemory mem(folder, int(*bank_count), *bank_size);
    BootLoader loader(s, mem);
    QObject::connect(&loader, &BootLoader::logLine, [](const QString &line) { out() << line << Qt::endl; });
    QString error;
    if (!loader.start(&error))
        return fail(error);
    QStringList ports;
    for (quint16 p : s.bootPorts)
        ports << QString::number(p);
    out() << QStringLiteral("listening on %1 (application port %2, boot loader ports %3), memory in %4")
                 .arg(s.address.toString())
                 .arg(s.applicationPort)
                 .arg(ports.join(QStringLiteral(", ")), QDir::toNativeSeparators(folder))
          << Qt::endl;
    return app.exec();
}

// tessaro-device: a simulated converter boot loader on a loopback address, for tests and for trying
// the whole update path without hardware.
#include "ApplicationRunner.h"
#include "BootLoader.h"
#include "DeviceMemory.h"
#include "app/Application.h"
#include "core/common/SaveFile.h"
#include "core/shell/ModelIdentity.h"
#include "core/update/DeviceProtocol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace tessaro;
namespace P = DeviceProtocol;

namespace {

// One stdout stream shared by the boot loader's and the runner's log lines. Each line ends with
// Qt::endl, which flushes it at once.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Errors go to stderr with the program's prefix. The 2 it returns is what main hands back as the
// process exit status.
int fail(const QString &message)
{
    QTextStream(stderr) << "tessaro-device: " << message << '\n';
    return 2;
}

// The application as a child of the device process (`--application IMAGE`): it ends with its parent.
int runApplication(const QString &imageFile, device::ApplicationSettings settings)
{
    // The kernel sends this process SIGTERM when its parent (the device process) exits.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl ran, the process has already been reparented to pid 1 and
    // the signal will never come, so it stops here.
    if (getppid() == 1)
        return 1;
    QFile f(imageFile);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the image %1").arg(imageFile));
    // The whole file is decoded at once. A bad image fails with the decoder's own error text.
    ImageDecode decoded = decodeImage(f.readAll());
    if (!decoded.ok())
        return fail(QStringLiteral("the image is not sound: %1").arg(decoded.error));
    // The settings and the decoded image are moved in and not touched here again.
    device::Application application(std::move(settings), std::move(decoded.value));
    // A start failure goes to the application's own log and exits with 1, not with fail()'s 2.
    if (const Result<> started = application.start(); !started.ok()) {
        application.log(QStringLiteral("cannot start: %1").arg(started.error));
        return 1;
    }
    // The application's run() result becomes the child's exit status.
    return application.run();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaro-device"));
    QCoreApplication::setApplicationVersion(ModelIdentity::softwareVersion());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the CX9137 converter on a loopback address: its boot loader (docs/device-protocol.md) and its "
        "application, run from the image in bank 2 (docs/device-application.md)."));
    parser.addHelpOption();
    parser.addVersionOption();
    // A flag without a value name is a plain switch read with isSet(). The fallback only becomes a
    // default when a value name is given. The returned copy is what the later value() and isSet()
    // calls look up.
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
    const auto silentAfter =
        opt("silent-after",
            "Hang after N commands, TFTP requests, blocks and acknowledgements (repeats not counted).", "n");
    const auto slow = opt("slow", "Answer every datagram this many milliseconds late.", "ms", "0");
    const auto corrupt = opt("corrupt-read", "Return one wrong byte in every read.");
    const auto unlocked = opt("unlocked", "Accept writes without the protection code (plain TFTP clients).");
    const auto serial =
        opt("serial", "Serial device of the application's Modbus RTU slave (e.g. a pty).", "path");
    const auto modbusTcp =
        opt("modbus-tcp", "Also serve the Modbus map over Modbus TCP on this port.", "port");
    const auto snmpPort = opt("snmp-port", "UDP port of the application's SNMP agent.", "port", "161");
    const auto trapPort = opt("trap-port", "UDP port the application sends its traps to.", "port", "162");
    const auto application = opt("application", "(internal) Run the application on this image file.", "file");
    const auto scratch = opt("scratch", "(internal) The application's working folder.", "dir");
    // Qt's process() exits on --help, --version or an unknown option, so nothing below runs in
    // those cases.
    parser.process(app);

    DeviceSettings s;
    s.address = QHostAddress(parser.value(address));
    // A simulator never serves outside the machine: only 127.0.0.0/8.
    if (s.address.protocol() != QAbstractSocket::IPv4Protocol || !s.address.isLoopback())
        return fail(QStringLiteral("--address must be a loopback address 127.x.y.z, not \"%1\"")
                        .arg(parser.value(address)));
    // Unparsable or out-of-range text gives nullopt. For example, --slow 70000 is above 60000 and
    // ends in the fail below.
    const auto number = [&](const QCommandLineOption &o, quint32 min, quint32 max) -> std::optional<quint32> {
        const auto n = P::parseNumber(parser.value(o));
        if (!n || *n < min || *n > max)
            return std::nullopt;
        return n;
    };
    const auto app_port = number(appPort, 1, 65535);
    const auto bank_count = number(banks, 1, 255);
    // The upper limit allows at most 64 MiB per bank.
    const auto bank_size = number(bankSize, 1, 64u * 1024 * 1024);
    const auto delay = number(slow, 0, 60000);
    if (!app_port || !bank_count || !bank_size || !delay)
        return fail(QStringLiteral("--app-port, --banks, --bank-size and --slow take numbers in range"));
    s.applicationPort = quint16(*app_port);
    // An unset --modbus-tcp becomes 0, meaning no Modbus TCP. An explicit 0 is below the minimum
    // of 1 and is rejected.
    const auto modbus_tcp = parser.isSet(modbusTcp) ? number(modbusTcp, 1, 65535) : std::optional<quint32>(0);
    const auto snmp_port = number(snmpPort, 1, 65535);
    const auto trap_port = number(trapPort, 1, 65535);
    if (!modbus_tcp || !snmp_port || !trap_port)
        return fail(QStringLiteral("--modbus-tcp, --snmp-port and --trap-port take port numbers"));
    // In internal child mode only the address and application options matter; the memory, boot
    // loader and protection options are not read.
    if (parser.isSet(application)) {
        device::ApplicationSettings a;
        a.address = s.address;
        a.serial = parser.value(serial);
        a.modbusTcpPort = quint16(*modbus_tcp);
        a.snmpPort = quint16(*snmp_port);
        a.trapPort = quint16(*trap_port);
        a.scratchDir = parser.value(scratch);
        return runApplication(parser.value(application), a);
    }
    // What the application is started with, each time it starts.
    QStringList applicationArguments{QStringLiteral("--address"),   s.address.toString(),
                                     QStringLiteral("--snmp-port"), QString::number(*snmp_port),
                                     QStringLiteral("--trap-port"), QString::number(*trap_port)};
    // The serial path is forwarded only when given, so the child's serial option stays empty
    // otherwise.
    if (parser.isSet(serial))
        applicationArguments << QStringLiteral("--serial") << parser.value(serial);
    // Zero means Modbus TCP is off, so the option is left out of the child's arguments.
    if (*modbus_tcp)
        applicationArguments << QStringLiteral("--modbus-tcp") << QString::number(*modbus_tcp);
    // Empty pieces are skipped and each piece is trimmed, so "2008, ,2007" gives ports 2008 and
    // 2007 in that order.
    for (const QString &p : parser.value(bootPorts).split(u',', Qt::SkipEmptyParts)) {
        const auto n = P::parseNumber(p.trimmed());
        if (!n || *n < 1 || *n > 65535)
            return fail(QStringLiteral("--boot-ports: \"%1\" is not a port").arg(p));
        s.bootPorts.append(quint16(*n));
    }
    // Without the option, the model's own protection string is parsed the same way as a value
    // given on the command line.
    const auto code =
        P::parseNumber(parser.isSet(protection) ? parser.value(protection) : ModelIdentity::protection());
    const auto codeAddress =
        P::parseNumber(parser.isSet(protectionAddress) ? parser.value(protectionAddress)
                                                       : ModelIdentity::addressProtection());
    if (!code || !codeAddress)
        return fail(QStringLiteral("--protection and --protection-address take numbers"));
    s.protection = *code;
    s.protectionAddress = *codeAddress;
    // --silent wins over --silent-after: a limit of 0 means the device answers nothing from the
    // first datagram.
    if (parser.isSet(silent)) {
        s.silentAfter = 0;
    } else if (parser.isSet(silentAfter)) {
        // The number lambda returns nullopt on bad input, which the check below turns into an
        // error. When neither option is set, silentAfter keeps its default.
        s.silentAfter = number(silentAfter, 0, 0xFFFFFFFFu);
        if (!s.silentAfter)
            return fail(QStringLiteral("--silent-after takes a number of datagrams"));
    }
    s.delayMs = int(*delay);
    s.corruptRead = parser.isSet(corrupt);
    s.unlocked = parser.isSet(unlocked);

    // The memory folder is checked only here, because the child mode above never needs it.
    if (!parser.isSet(memory))
        return fail(QStringLiteral("--memory DIR is required"));
    const QString folder = parser.value(memory);
    // mkpath also creates missing parent folders and succeeds if the folder already exists.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the memory folder %1").arg(folder));

    // The boot loader and the runner share this one memory, so images written through the boot
    // loader are what the application runs from.
    DeviceMemory mem(folder, int(*bank_count), *bank_size);
    BootLoader loader(s, mem);
    QObject::connect(&loader, &BootLoader::logLine, [](const QString &line) { out() << line << Qt::endl; });
    ApplicationRunner runner(mem, folder, applicationArguments);
    QObject::connect(&runner, &ApplicationRunner::logLine,
                     [](const QString &line) { out() << line << Qt::endl; });
    // While the boot loader runs, the application is stopped; when the boot loader leaves, the
    // application starts again. Using &runner as the context ties the connection to the runner's
    // lifetime.
    QObject::connect(&loader, &BootLoader::bootLoaderRunning, &runner, [&runner](bool running) {
        if (running)
            runner.stop();
        else
            runner.start();
    });
    // If the boot loader cannot start, the program exits before the application is ever launched.
    if (const Result<> started = loader.start(); !started.ok())
        return fail(started.error);
    QStringList ports;
    for (quint16 p : s.bootPorts)
        ports << QString::number(p);
    // The two-string arg() fills %3 with the port list and %4 with the folder in one call.
    out() << QStringLiteral("listening on %1 (application port %2, boot loader ports %3), memory in %4")
                 .arg(s.address.toString())
                 .arg(s.applicationPort)
                 .arg(ports.join(QStringLiteral(", ")), QDir::toNativeSeparators(folder))
          << Qt::endl;
    // The device starts in its application, as after power-up. The event loop then drives the boot
    // loader and the runner until exit.
    runner.start();
    return app.exec();
}

/*
 * Carries out each tessaro-cli subcommand. run picks a command by its first word and passes the
 * remaining arguments to a function that parses them, does the work through the core and net
 * libraries, and returns the exit code. Results go to stdout through out, and diagnostics and
 * warnings go to stderr through err. A command line that is not understood prints the usage and
 * gives exit code 2. inspect and compare share readImageFile and readOffset, and compare and
 * device read both use readDeviceImage.
 */
#include "cli/Commands.h"

#include "cli/ConfigCommands.h"
#include "core/shell/ModelIdentity.h"

#include "core/comm/CommSettings.h"
#include "core/comm/CommValidation.h"
#include "core/common/Ipv4.h"
#include "core/common/Paths.h"
#include "core/common/SaveFile.h"
#include "core/image/ConfigImage.h"
#include "core/image/ConfigurationCheck.h"
#include "core/image/ImageCompare.h"
#include "core/image/ImageReport.h"
#include "core/snmp/AccessCsv.h"
#include "core/snmp/AccessValidation.h"
#include "core/snmp/DataMapLayout.h"
#include "core/snmp/MibWriter.h"
#include "core/text/TextTable.h"
#include "net/DeviceRead.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>

namespace tessaro::cli {

namespace {

// Writes the bytes as they are, with no newline added. Flushing at once keeps stdout in order with
// stderr lines that follow right after it.
void out(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Adds the newline itself. It does not flush, because C leaves stderr unbuffered by default.
void err(const QString &text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

QString usageText()
{
    return QStringLiteral(
        "usage: tessaro-cli texts [--language FILE]\n"
        "       tessaro-cli image CONFIG_DIR [-o FILE]\n"
        "       tessaro-cli mib CONFIG_DIR -o FILE\n"
        "       tessaro-cli check CONFIG_DIR\n"
        "       tessaro-cli inspect FILE [--offset N] [--json]\n"
        "       tessaro-cli compare CONFIG_DIR (--image FILE [--offset N] | --device ADDRESS)\n"
        "       tessaro-cli device identify ADDRESS\n"
        "       tessaro-cli device read ADDRESS -o FILE\n"
        "       tessaro-cli csv export CONFIG_DIR (--read|--write) -o FILE\n"
        "       tessaro-cli csv import CONFIG_DIR (--read|--write) FILE\n"
        "       tessaro-cli map CONFIG_DIR -o FILE.svg\n"
        "       tessaro-cli config list|export|import|duplicate|rename|delete ... (config --help)\n"
        "       tessaro-cli --version | --help");
}

// Usage shown for a bad command line goes to stderr with exit code 2. --help prints the same text
// to stdout and exits with 0.
int usage()
{
    err(usageText());
    return 2;
}

// With no arguments it prints the built-in default texts as a language file. With --language FILE
// it reads FILE into the table that already holds the defaults and prints the result. Any other
// argument list gives usage.
int texts(const QStringList &args)
{
    TextTable table;
    table.Load_Default_Lang();
    if (args.isEmpty()) {
        out(table.toLanguageFile());
        return 0;
    }
    if (args.size() != 2 || args.at(0) != u"--language")
        return usage();
    const QString file = args.at(1);
    // The isFile test comes first, so a folder or a missing path gets the same message as a file
    // that cannot be parsed.
    if (!QFileInfo(file).isFile() || !table.Read_Lang_File(file)) {
        err(QStringLiteral("tessaro-cli: cannot read language file %1").arg(file));
        return 1;
    }
    out(table.toLanguageFile());
    return 0;
}

// Only tests that the path is a folder; the files inside are not looked at. Each caller picks its
// own exit code on false: image and mib return 1, the others return 2.
bool isConfigDir(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return true;
    err(QStringLiteral("tessaro-cli: %1 is not a configuration folder").arg(dir));
    return false;
}

// Accepts the folder and an optional -o FILE in either order. A second bare word, a trailing -o
// with no value or any other word starting with a dash gives usage. Without -o the image is
// written as the folder's bank file; with -o it goes to FILE.
int image(const QStringList &args)
{
    QString dir, output;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"-o" && i + 1 < args.size())
            output = args.at(++i);
        else if (dir.isEmpty() && !args.at(i).startsWith(u'-'))
            dir = args.at(i);
        else
            return usage();
    }
    if (dir.isEmpty())
        return usage();
    if (!isConfigDir(dir))
        return 1;
    // The image is built as the files say, but a configuration the editors would refuse is named.
    TextTable table;
    table.Load_Default_Lang();
    // Only a Fails outcome is reported, as a warning, and the build goes on either way. Any other
    // outcome prints nothing here.
    if (const ConfigurationCheck c = checkConfiguration(parGenFilePath(dir), snmpTrapFilePath(dir), table);
        c.outcome == ConfigurationCheck::Fails)
        err(QStringLiteral("tessaro-cli: warning: %1 does not pass the checks of Step %2: %3")
                .arg(c.file)
                .arg(c.step)
                .arg(c.message));
    ImageBuilder builder;
    // A build failure stops the command before anything is written, so no partial image file is
    // left by this step.
    if (const Result<> built = builder.Build_Image(parGenFilePath(dir), snmpTrapFilePath(dir)); !built.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(built.error));
        return 1;
    }
    const WriteResult written = output.isEmpty() ? builder.Write_Bank_File(dir) : builder.writeImage(output);
    if (!written.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(written.error));
        return 1;
    }
    return 0;
}

// Exit 0 when the configuration passes. Exit 1 when it fails, with the message on stdout. Exit 2
// when the folder is missing or a file is unreadable.
int check(const QStringList &args)
{
    if (args.size() != 1)
        return usage();
    const QString dir = args.first();
    if (!isConfigDir(dir))
        return 2;
    TextTable table;
    table.Load_Default_Lang();
    const ConfigurationCheck c = checkConfiguration(parGenFilePath(dir), snmpTrapFilePath(dir), table);
    // Rows that share bits are allowed (a device may mean it) but named.
    if (c.outcome == ConfigurationCheck::Passes) {
        const AccessTableLoad access = loadAccessTableForEditor(snmpTrapFilePath(dir));
        for (AccessPage page : {AccessPage::Read, AccessPage::Write}) {
            const ArrayMap map =
                page == AccessPage::Read ? readArrayMap(access.value) : writeArrayMap(access.value);
            for (const SpanOverlap &o : map.overlaps)
                err(QStringLiteral("tessaro-cli: warning: %1").arg(overlapMessage(table, page, o)));
        }
    }
    switch (c.outcome) {
    case ConfigurationCheck::Passes:
        return 0;
    case ConfigurationCheck::Fails:
        // The failure message goes to stdout, not stderr, so a script can capture it apart from
        // the warnings.
        out((c.message + u'\n').toUtf8());
        return 1;
    case ConfigurationCheck::Unreadable:
        err(QStringLiteral("tessaro-cli: %1: %2").arg(c.file, c.message));
        return 2;
    }
    // Reached only if the outcome holds a value outside the three cases handled by the switch.
    return 2;
}

int mib(const QStringList &args)
{
    // The order is fixed: CONFIG_DIR -o FILE, exactly three arguments.
    if (args.size() != 3 || args.at(1) != u"-o")
        return usage();
    const QString dir = args.at(0);
    if (!isConfigDir(dir))
        return 1;
    const SnmpTrapFile file = loadSnmpTrapFile(snmpTrapFilePath(dir));
    if (!file.ok()) {
        err(QStringLiteral("tessaro-cli: SNMP_Trap.xml: %1").arg(file.error));
        return 1;
    }
    // Read_SNMP_List turns the loaded trap file into the list that Write_MIB_File writes out.
    if (const WriteResult r = Write_MIB_File(args.at(2), Read_SNMP_List(file.value)); !r.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(r.error));
        return 1;
    }
    return 0;
}

// An offset in decimal or, after 0x, in hexadecimal.
std::optional<qint64> readOffset(const QString &text)
{
    // Examples: "4096" gives 4096, and "0x68000" or "0X68000" gives 425984. "-5", "12k" and a bare
    // "0x" (an empty number after the prefix) all give nullopt.
    bool ok = false;
    const qint64 v = text.startsWith(u"0x", Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16)
                                                                 : text.toLongLong(&ok, 10);
    return ok && v >= 0 ? std::optional(v) : std::nullopt;
}

// The cap applies only when no offset is given, since only then is the whole file read.
constexpr qint64 MaxImageFileSize = 32 * 1024 * 1024;

// The bytes of the image in FILE: the whole file, or one image's length from `offset` (a bank of a
// simulated device holds the image at 0x68000). Empty error when the bytes could be read.
Result<QByteArray> readImageFile(const QString &path, std::optional<qint64> offset)
{
    // With an offset, exactly ImageLayout::ImageSize bytes are asked for. A file that ends sooner
    // yields fewer bytes, and an offset at or past the end yields empty bytes; neither is an error
    // here, so decodeImage judges what came back.
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("cannot read %1").arg(path));
    if (!offset) {
        // Larger than any bank of the device: not read whole.
        if (f.size() > MaxImageFileSize)
            return {{},
                    QStringLiteral("%1 holds %2 bytes, far more than a configuration image")
                        .arg(path)
                        .arg(f.size())};
        return {f.readAll(), {}};
    }
    if (*offset > f.size() || !f.seek(*offset))
        return {QByteArray(), {}};
    return {f.read(ImageLayout::ImageSize), {}};
}

// Exit 2 when the file cannot be read. Exit 1 when decoding fails, although the report is still
// printed. Exit 0 otherwise. The JSON output also carries the offset, 0 when none was given.
int inspect(const QStringList &args)
{
    QString file;
    std::optional<qint64> offset;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--json") {
            json = true;
        } else if (args.at(i) == u"--offset" && i + 1 < args.size()) {
            // An --offset value that readOffset rejects gives usage. When --offset is repeated,
            // the last value wins.
            if (!(offset = readOffset(args.at(++i))))
                return usage();
        } else if (file.isEmpty() && !args.at(i).startsWith(u'-')) {
            file = args.at(i);
        } else {
            return usage();
        }
    }
    if (file.isEmpty())
        return usage();
    const Result<QByteArray> bytes = readImageFile(file, offset);
    if (!bytes.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(bytes.error));
        return 2;
    }
    const ImageDecode decode = decodeImage(bytes.value);
    if (json) {
        QJsonObject doc = imageJson(decode.value);
        doc[QStringLiteral("offset")] = offset.value_or(0);
        out(QJsonDocument(doc).toJson(QJsonDocument::Indented));
    } else {
        out(imageText(decode.value).toUtf8());
    }
    // The decoded report has already been printed at this point, so a failed decode still shows
    // whatever could be read.
    return decode.ok() ? 0 : 1;
}

// A device address: a dotted IPv4 literal (nothing is looked up), read as the update dialog reads
// the address typed for the device.
std::optional<QHostAddress> deviceAddress(const QString &text)
{
    // The input must be a dotted literal under the command-line rules. On failure the message goes
    // out at once, so callers only return their exit code.
    const Ipv4Address ip = readIpv4(text, Ipv4Rules::commandLine());
    if (!ip.ok()) {
        err(QStringLiteral("tessaro-cli: %1 is not an IPv4 address such as 192.168.2.205").arg(text));
        return std::nullopt;
    }
    return QHostAddress(ip.value());
}

// The configuration image region of the device at `text`, read as `device read` reads it.
Result<QByteArray> readFromDevice(const QString &text)
{
    // When the address is bad, deviceAddress has already printed the reason, and compare then adds
    // a second line with this failure text.
    const auto address = deviceAddress(text);
    if (!address)
        return failure(QStringLiteral("no device address"));
    const DeviceImageRead r = readDeviceImage(*address);
    if (!r.ok())
        return failure(r.error);
    return {r.image, {}};
}

// Exactly one source is allowed, --image FILE or --device ADDRESS, and --offset only with --image.
// Exit 0 when nothing differs. Exit 1 with one difference per line on stdout. Exit 2 for any error
// after parsing.
int compare(const QStringList &args)
{
    QString dir, file, device;
    std::optional<qint64> offset;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--image" && i + 1 < args.size()) {
            file = args.at(++i);
        } else if (args.at(i) == u"--device" && i + 1 < args.size()) {
            device = args.at(++i);
        } else if (args.at(i) == u"--offset" && i + 1 < args.size()) {
            if (!(offset = readOffset(args.at(++i))))
                return usage();
        } else if (dir.isEmpty() && !args.at(i).startsWith(u'-')) {
            dir = args.at(i);
        } else {
            return usage();
        }
    }
    // file.isEmpty() == device.isEmpty() is true both when both sources are given and when neither
    // is; both cases give usage.
    if (dir.isEmpty() || file.isEmpty() == device.isEmpty() || (offset && !device.isEmpty()))
        return usage();
    if (!isConfigDir(dir))
        return 2;
    const Result<QByteArray> bytes = device.isEmpty() ? readImageFile(file, offset) : readFromDevice(device);
    if (!bytes.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(bytes.error));
        return 2;
    }
    const Result<QStringList> differences =
        device.isEmpty() ? compareConfiguration(dir, bytes.value)
                         : compareConfiguration(dir, bytes.value, QStringLiteral("on the device"));
    if (!differences.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(differences.error));
        return 2;
    }
    // Differences go to stdout with exit 1, so a script can tell "differs" from "failed" (exit 2).
    if (differences.value.isEmpty())
        return 0;
    out((differences.value.join(u'\n') + u'\n').toUtf8());
    return 1;
}

// csv export CONFIG_DIR (--read|--write) -o FILE; csv import CONFIG_DIR (--read|--write) FILE
int csv(const QStringList &args)
{
    // The verb fixes the argument count: export takes 5 (export DIR page -o FILE) and import takes
    // 4 (import DIR page FILE). args.value(0) gives an empty string on an empty list, and the size
    // test runs before any args.at, so no index is out of range.
    const bool exporting = args.value(0) == u"export";
    if ((!exporting && args.value(0) != u"import") || args.size() != (exporting ? 5 : 4) ||
        (args.at(2) != u"--read" && args.at(2) != u"--write") || (exporting && args.at(3) != u"-o"))
        return usage();
    const QString dir = args.at(1);
    if (!isConfigDir(dir))
        return 2;
    const AccessPage page = args.at(2) == u"--read" ? AccessPage::Read : AccessPage::Write;
    const QString trap = snmpTrapFilePath(dir);
    // The current table is loaded for both verbs: export writes one page of it, and import merges
    // the CSV for that page into it.
    const AccessTableLoad current = loadAccessTableForEditor(trap);
    if (!current.ok()) {
        err(QStringLiteral("tessaro-cli: SNMP_Trap.xml: %1").arg(current.error));
        return 2;
    }
    TextTable texts;
    texts.Load_Default_Lang();
    if (exporting) {
        if (const WriteResult r = saveFileWhole(args.at(4), exportCsv(current.value, page)); !r.ok()) {
            err(QStringLiteral("tessaro-cli: %1").arg(r.error));
            return 2;
        }
        return 0;
    }
    // Import stops at the first problem, in this order: the CSV's own errors, then the whole-table
    // check, with each printed on stdout and exit 1. The file is saved only when both pass.
    // Overlaps only warn.
    const Result<QByteArray> bytes = readCsvFile(args.at(3));
    if (!bytes.ok()) {
        err(QStringLiteral("tessaro-cli: cannot read %1: %2").arg(args.at(3), bytes.error));
        return 2;
    }
    const CsvImport result = importCsv(bytes.value, page, current.value);
    if (!result.ok()) {
        out((csvFailureMessage(texts, *result.failure) + u'\n').toUtf8());
        return 1;
    }
    // The whole table must pass as on the editor's OK: the other page may clash with the new rows.
    if (const std::optional<AccessFailure> failed = checkAccessTable(result.table)) {
        out((accessFailureMessage(texts, *failed) + u'\n').toUtf8());
        return 1;
    }
    for (const SpanOverlap &o : result.overlaps)
        err(QStringLiteral("tessaro-cli: warning: %1").arg(overlapMessage(texts, page, o)));
    if (const WriteResult r = saveAccessTable(result.table, trap); !r.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(r.error));
        return 2;
    }
    return 0;
}

// Writes the access table's data map as an SVG file, with labels taken from the default texts.
int map(const QStringList &args)
{
    if (args.size() != 3 || args.at(1) != u"-o")
        return usage();
    const QString dir = args.at(0);
    if (!isConfigDir(dir))
        return 2;
    const AccessTableLoad table = loadAccessTableForEditor(snmpTrapFilePath(dir));
    if (!table.ok()) {
        err(QStringLiteral("tessaro-cli: SNMP_Trap.xml: %1").arg(table.error));
        return 2;
    }
    TextTable texts;
    texts.Load_Default_Lang();
    if (const WriteResult r = saveFileWhole(args.at(2), dataMapSvg(table.value, texts)); !r.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(r.error));
        return 2;
    }
    return 0;
}

// Who answers at the address, in which mode; Hello never stops a running application.
int identify(const QStringList &args)
{
    // Exit 2 for a bad address. Exit 1 when nothing answers. Exit 0 after printing four lines:
    // device code, mode, lock state and port.
    if (args.size() != 1)
        return usage();
    const auto address = deviceAddress(args.first());
    if (!address)
        return 2;
    const DeviceIdentity id = askHello(*address);
    if (!id.answered) {
        err(QStringLiteral("tessaro-cli: nothing answers Hello at %1").arg(address->toString()));
        return 1;
    }
    // The first arg fills %1 to %3 with strings and the second fills %4 with the port. Locked
    // prints "yes" when the device is not unlocked.
    out(QStringLiteral("Device code: %1\nMode: %2\nLocked: %3\nPort: %4\n")
            .arg(id.deviceCode,
                 id.inApplication() ? QStringLiteral("application") : QStringLiteral("boot loader"),
                 id.unlocked ? QStringLiteral("no") : QStringLiteral("yes"))
            .arg(id.port)
            .toUtf8());
    return 0;
}

// Exit 2 for a bad address and 1 for a failed read or save. The image is saved before the restart
// note is printed.
int readDevice(const QStringList &args)
{
    if (args.size() != 3 || args.at(1) != u"-o")
        return usage();
    const auto address = deviceAddress(args.first());
    if (!address)
        return 2;
    const DeviceImageRead r = readDeviceImage(*address);
    if (!r.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(r.error));
        return 1;
    }
    if (const WriteResult w = saveFileWhole(args.at(2), r.image); !w.ok()) {
        err(QStringLiteral("tessaro-cli: %1").arg(w.error));
        return 1;
    }
    if (r.restarted)
        err(QStringLiteral("tessaro-cli: the device runs its application again"));
    return 0;
}

// Only identify and read are known here; anything else, or no argument at all, gives usage.
int device(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    if (args.first() == u"identify")
        return identify(args.mid(1));
    if (args.first() == u"read")
        return readDevice(args.mid(1));
    return usage();
}

} // namespace

// Compares the first word exactly. The config subcommands are handled in ConfigCommands. -v and -h
// are the short forms, and both print to stdout with exit 0.
int run(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    const QString command = args.first();
    if (command == u"texts")
        return texts(args.mid(1));
    if (command == u"image")
        return image(args.mid(1));
    if (command == u"mib")
        return mib(args.mid(1));
    if (command == u"check")
        return check(args.mid(1));
    if (command == u"inspect")
        return inspect(args.mid(1));
    if (command == u"compare")
        return compare(args.mid(1));
    if (command == u"csv")
        return csv(args.mid(1));
    if (command == u"map")
        return map(args.mid(1));
    if (command == u"device")
        return device(args.mid(1));
    if (command == u"config")
        return config(args.mid(1));
    if (command == u"--version" || command == u"-v") {
        out("tessaro-cli " + ModelIdentity::softwareVersion().toUtf8() + "\n");
        return 0;
    }
    if (command == u"--help" || command == u"-h") {
        out((usageText() + u'\n').toUtf8());
        return 0;
    }
    return usage();
}

} // namespace tessaro::cli

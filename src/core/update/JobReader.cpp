/*
 * Turns a job file into an UpdateJob and then loads the files its operations name. loadUpdateJob
 * checks and reads the file and sets the job's folder; readUpdateJob gathers the element texts
 * through the shared XML reader, then reads the header and each operation in turn with Fields,
 * which keeps only the first complaint, and stops at the first part that has one. readJobFiles
 * must run on a loaded job, because it restricts every operation's file to that folder, and it
 * reads all bytes before anything is sent.
 */
#include "core/update/JobReader.h"

#include "core/common/Ipv4.h"
#include "core/common/XmlStream.h"
#include "core/update/DeviceProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace tessaro {

namespace {

using Texts = QHash<QString, QString>;

// The job's element texts: the root's children and, for each Operation, its children. Leaves the
// XML reading to the shared helpers so that the checks below see plain texts.
struct JobTexts
{
    // Keyed by header element name, with the Protections/Protection text stored under
    // "Protection"; elements without a text value are absent.
    Texts header;
    // One map per Operation row, in the order the file lists them.
    QList<Texts> operations;
};

// The order matters: leaf k of the pattern and index k of the read leaves are this entry, and the
// Protection leaf follows at index 6.
const char *const HeaderNames[] = {"Title",     "IP_Address_Dev", "Application_Port",
                                   "Boot_Port", "Boot_Port_Sec",  "Address_Protection"};
// Column order of the Operations table; row.values[i] in collectTexts is OperationNames[i].
const char *const OperationNames[] = {"Ope_Protection_Enabled",
                                      "Ope_GoToBoot_Before",
                                      "Ope_GoToApp_Before",
                                      "Ope_IP_Address",
                                      "Ope_Port",
                                      "Ope_Port_Sec",
                                      "Ope_Erase_Memory",
                                      "Ope_FileName",
                                      "Ope_Start_Address",
                                      "Ope_Memory_Type",
                                      "Ope_Bank_Type",
                                      "Ope_Read_Back",
                                      "Ope_Write_CSS",
                                      "Ope_Address_CSS",
                                      "Ope_Command_CSS",
                                      "Ope_Write_Internal_Data",
                                      "Ope_WID_Address",
                                      "Ope_WID_Command",
                                      "Ope_WID_Data",
                                      "Ope_GoToApp_After"};

// More operations than a job can sensibly hold are refused rather than cut short.
constexpr int MaxOperations = 16;

const XmlPattern &jobPattern()
{
    static const XmlPattern pattern = [] {
        XmlPattern p;
        for (const char *name : HeaderNames)
            p.leaf({QString::fromLatin1(name)}); // leaf k is HeaderNames[k]
        p.leaf({QStringLiteral("Protections"), QStringLiteral("Protection")});
        QStringList children;
        for (const char *name : OperationNames)
            children << QString::fromLatin1(name);
        // The row limit handed to the table is one above MaxOperations, which collectTexts
        // compares the row count against.
        p.table({QStringLiteral("Operations")}, MaxOperations + 1, {}, children);
        return p;
    }();
    return pattern;
}

// A missing element is not an error here; it is simply left out of the map, and Fields reports it
// when the value is asked for.
Result<JobTexts> collectTexts(const QByteArray &bytes)
{
    Result<JobTexts> result;
    JobTexts &r = result.value;
    const XmlRead xml = readXml(bytes, jobPattern());
    if (!xml.ok())
        return failure(QStringLiteral("it is not well-formed XML: %1").arg(xml.error));
    const std::size_t headers = std::size(HeaderNames);
    for (std::size_t i = 0; i < headers; ++i) {
        if (const auto &t = xml.value.leaves[i])
            r.header.insert(QString::fromLatin1(HeaderNames[i]), *t);
    }
    // The leaf after the header names is Protections/Protection.
    if (const auto &t = xml.value.leaves[headers])
        r.header.insert(QStringLiteral("Protection"), *t);
    // The Operations table is the only table in the pattern.
    const QList<XmlRow> &rows = xml.value.tables[0];
    if (rows.size() > MaxOperations)
        return failure(QStringLiteral("it lists more than %1 operations").arg(MaxOperations));
    for (const XmlRow &row : rows) {
        Texts t;
        for (std::size_t i = 0; i < std::size(OperationNames); ++i) {
            if (const auto &v = row.values[i])
                t.insert(QString::fromLatin1(OperationNames[i]), *v);
        }
        r.operations.append(t);
    }
    return result;
}

// Reads one typed value after another, keeping the first complaint.
class Fields
{
public:
    // Holds a reference to the texts, so the object must not outlive the JobTexts it reads from.
    Fields(const Texts &texts, QString where) : m_texts(texts), m_where(std::move(where)) {}

    QString error() const { return m_error; }

    // Trims the value, so " 1 " reads as "1"; an absent key records the error and gives nothing.
    std::optional<QString> text(const char *name)
    {
        const QString key = QString::fromLatin1(name);
        const auto it = m_texts.find(key);
        if (it == m_texts.end()) {
            fail(QStringLiteral("the element %1%2 is missing or holds other elements").arg(key, m_where));
            return std::nullopt;
        }
        return it.value().trimmed();
    }

    // Bounds are inclusive; on any failure it returns 0 after recording the error, so callers go
    // on reading and check error() afterwards. Example: Ope_Bank_Type "0" with min 1 gives
    // "Ope_Bank_Type of operation 2 is "0", not a number from 1 to 255".
    quint32 number(const char *name, quint32 max = 0xFFFFFFFFu, quint32 min = 0)
    {
        const auto t = text(name);
        if (!t)
            return 0;
        const auto n = DeviceProtocol::parseNumber(*t);
        if (!n || *n < min || *n > max) {
            fail(QStringLiteral("%1%2 is \"%3\", not a number from %4 to %5")
                     .arg(QString::fromLatin1(name), m_where, *t)
                     .arg(min)
                     .arg(max));
            return 0;
        }
        return *n;
    }

    // Ports run from 1 to 65535, so "0" is refused.
    quint16 port(const char *name) { return quint16(number(name, 65535, 1)); }

    // "1" or "0"; an empty text gives `empty` when one is allowed.
    bool flag(const char *name, std::optional<bool> empty = std::nullopt)
    {
        const auto t = text(name);
        if (!t)
            return false;
        if (*t == u"1")
            return true;
        if (*t == u"0")
            return false;
        if (t->isEmpty() && empty)
            return *empty;
        fail(QStringLiteral("%1%2 is \"%3\", not 1 or 0").arg(QString::fromLatin1(name), m_where, *t));
        return false;
    }

    QString address(const char *name, const QString &whenEmpty = {})
    {
        const auto t = text(name);
        if (!t)
            return {};
        // The fallback is returned as given, without being checked again.
        if (t->isEmpty() && !whenEmpty.isEmpty())
            return whenEmpty;
        const QString a = normaliseIpv4(*t);
        if (a.isEmpty())
            fail(QStringLiteral("%1%2 is \"%3\", not an IPv4 address")
                     .arg(QString::fromLatin1(name), m_where, *t));
        return a;
    }

    QByteArray hexBytes(const char *name)
    {
        const auto t = text(name);
        if (!t)
            return {};
        // Blanks are removed and a "0x" prefix in either case is dropped before decoding, so "0x0A
        // 1b" gives the bytes 0A 1B.
        QString digits = *t;
        digits.remove(u' ');
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            digits = digits.mid(2);
        const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
        // Decoding back and comparing against the digits, ignoring case, refuses any text that
        // fromHex did not convert digit for digit, as well as an odd digit count and more than 256
        // bytes. An empty text passes and gives no bytes.
        if (digits.size() % 2 != 0 || bytes.size() * 2 != digits.size() || bytes.size() > 256 ||
            bytes.toHex().compare(digits.toLatin1(), Qt::CaseInsensitive) != 0) {
            fail(QStringLiteral("%1%2 is \"%3\", not up to 256 bytes in hexadecimal")
                     .arg(QString::fromLatin1(name), m_where, *t));
            return {};
        }
        return bytes;
    }

    void fail(const QString &message)
    {
        // The first message wins; later failures in the same header or operation are dropped.
        if (m_error.isEmpty())
            m_error = message;
    }

private:
    const Texts &m_texts;
    QString m_where;
    QString m_error;
};

} // namespace

QString normaliseIpv4(const QString &text)
{
    // Uses the job-file rules, which allow blanks around each number; the dotted form has them
    // removed.
    const Ipv4Address ip = readIpv4(text, Ipv4Rules::jobFile());
    return ip.ok() ? ip.dotted() : QString();
}

JobRead readUpdateJob(const QByteArray &bytes)
{
    JobRead r;
    const Result<JobTexts> collected = collectTexts(bytes);
    if (!collected.ok())
        return failure(collected.error);
    const JobTexts &texts = collected.value;
    UpdateJob &job = r.value;
    Fields header(texts.header, QString());
    // Read straight from the map rather than through Fields, so a missing Title is not an error
    // and gives an empty title.
    job.title = texts.header.value(QStringLiteral("Title")).trimmed(); // only names the window
    job.deviceAddress = header.address("IP_Address_Dev");
    job.applicationPort = header.port("Application_Port");
    job.bootPort = header.port("Boot_Port");
    job.bootPortSec = header.port("Boot_Port_Sec");
    job.addressProtection = header.number("Address_Protection");
    // The explicit message names the element by its path; Fields would call it just "Protection".
    if (texts.header.contains(QStringLiteral("Protection")))
        job.protection = header.number("Protection");
    else
        header.fail(QStringLiteral("the element Protections/Protection is missing"));
    // Header errors end the read before any operation is looked at, so job.deviceAddress is a
    // valid fallback by the time operations use it.
    if (!header.error().isEmpty()) {
        r.error = header.error();
        return r;
    }
    for (int i = 0; i < texts.operations.size(); ++i) {
        // The suffix makes every message name its operation, counting from 1.
        Fields f(texts.operations[i], QStringLiteral(" of operation %1").arg(i + 1));
        JobOperation op;
        // An empty Ope_Protection_Enabled counts as 1, unlike every other flag.
        op.protectionEnabled = f.flag("Ope_Protection_Enabled", true);
        op.goToBootBefore = f.flag("Ope_GoToBoot_Before");
        op.goToAppBefore = f.flag("Ope_GoToApp_Before");
        op.ipAddress = f.address("Ope_IP_Address", job.deviceAddress);
        op.port = f.port("Ope_Port");
        op.portSec = f.port("Ope_Port_Sec");
        op.eraseMemory = f.flag("Ope_Erase_Memory");
        op.fileName = f.text("Ope_FileName").value_or(QString());
        // When the element is missing, text() has already recorded that, and this message is
        // dropped.
        if (op.fileName.isEmpty())
            f.fail(QStringLiteral("Ope_FileName of operation %1 is empty").arg(i + 1));
        op.startAddress = f.number("Ope_Start_Address");
        // Memory type may be 0..255; the bank below must be 1..255.
        op.memoryType = int(f.number("Ope_Memory_Type", 255));
        op.bankType = int(f.number("Ope_Bank_Type", 255, 1));
        op.readBack = f.flag("Ope_Read_Back");
        op.writeCss = f.flag("Ope_Write_CSS");
        op.addressCss = f.number("Ope_Address_CSS");
        // The 255 limit keeps the narrowing cast exact.
        op.commandCss = quint8(f.number("Ope_Command_CSS", 255));
        op.writeInternalData = f.flag("Ope_Write_Internal_Data");
        op.widAddress = f.number("Ope_WID_Address");
        op.widCommand = quint8(f.number("Ope_WID_Command", 255));
        op.widData = f.hexBytes("Ope_WID_Data");
        // Writing internal data with no bytes is refused; an empty Ope_WID_Data is accepted
        // otherwise.
        if (op.writeInternalData && op.widData.isEmpty())
            f.fail(QStringLiteral("Ope_WID_Data of operation %1 is empty but Ope_Write_Internal_Data is 1")
                       .arg(i + 1));
        op.goToAppAfter = f.flag("Ope_GoToApp_After");
        // The first operation with a problem ends the read with that message; later operations are
        // not read.
        if (!f.error().isEmpty()) {
            r.error = f.error();
            return r;
        }
        job.operations.append(op);
    }
    return r;
}

JobRead loadUpdateJob(const QString &path)
{
    JobRead r;
    QFile f(path);
    if (!f.exists()) {
        r.error = QStringLiteral("The job file %1 does not exist.").arg(QDir::toNativeSeparators(path));
        return r;
    }
    if (!QFileInfo(path).isFile()) {
        r.error = QStringLiteral("The job file %1 is not a file.").arg(QDir::toNativeSeparators(path));
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("The job file %1 cannot be read: %2")
                      .arg(QDir::toNativeSeparators(path), f.errorString());
        return r;
    }
    // At most MaxOperationFileSize (16 MiB) of the job file is read and passed on.
    r = readUpdateJob(f.read(MaxOperationFileSize));
    // The folder is the absolute directory of the job file, which readJobFiles uses as its root.
    r.value.folder = QFileInfo(path).absolutePath();
    if (!r.ok())
        r.error =
            QStringLiteral("The job file %1 is malformed: %2.").arg(QDir::toNativeSeparators(path), r.error);
    return r;
}

JobFiles readJobFiles(const UpdateJob &job)
{
    JobFiles r;
    // Canonical path with links resolved; it is empty when the folder does not exist, and then
    // every file is refused below.
    const QString root = QFileInfo(job.folder).canonicalFilePath();
    for (int i = 0; i < job.operations.size(); ++i) {
        const JobOperation &op = job.operations[i];
        const QString shown = QDir::toNativeSeparators(op.fileName);
        const QString what = QStringLiteral("The file of operation %1").arg(i + 1);
        // The name is used as it stands, so a relative name resolves from the working directory;
        // the folder check below still applies to where it lands.
        const QFileInfo info(op.fileName);
        if (!info.exists()) {
            r.error = QStringLiteral("%1 is missing: %2").arg(what, shown);
            return r;
        }
        if (!info.isFile()) {
            r.error = QStringLiteral("%1 is not a file: %2").arg(what, shown);
            return r;
        }
        const QString real = info.canonicalFilePath();
        // Appending '/' keeps a sibling from passing: with root "/data/job", "/data/jobX/a.bin" is
        // refused.
        if (root.isEmpty() || !real.startsWith(root + u'/')) {
            r.error = QStringLiteral("%1 lies outside the folder of the job (%2): %3")
                          .arg(what, QDir::toNativeSeparators(job.folder), shown);
            return r;
        }
        if (info.size() == 0 || info.size() > MaxOperationFileSize) {
            r.error = QStringLiteral("%1 is %2: %3")
                          .arg(what, info.size() == 0 ? QStringLiteral("empty") : QStringLiteral("too large"),
                               shown);
            return r;
        }
        // The sum is taken in 64 bits so it cannot wrap; with start 0xFFFFFF00, a 256-byte file
        // ends exactly at 2^32 and fits, while 257 bytes are refused.
        if (quint64(op.startAddress) + quint64(info.size()) > 0x100000000ull) {
            r.error = QStringLiteral("%1 does not fit above address %2: %3")
                          .arg(what, DeviceProtocol::hex(op.startAddress), shown);
            return r;
        }
        QFile f(op.fileName);
        if (!f.open(QIODevice::ReadOnly)) {
            r.error = QStringLiteral("%1 cannot be read: %2 (%3)").arg(what, shown, f.errorString());
            return r;
        }
        const QByteArray bytes = f.readAll();
        // A read that returns fewer or more bytes than the size seen earlier is refused.
        if (bytes.size() != info.size()) {
            r.error = QStringLiteral("%1 could not be read whole: %2").arg(what, shown);
            return r;
        }
        // Files are kept in operation order; the first error returns and discards those already
        // read.
        r.value.append(bytes);
    }
    return r;
}

} // namespace tessaro

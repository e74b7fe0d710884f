/*
 * Moves one named file to or from a device over TFTP through libcurl's easy interface. put and get
 * both go through transfer, which builds a fresh curl handle for each call and hands it a Context
 * that lives on the stack. The read, write, progress and debug callbacks all share that Context:
 * they feed upload bytes, collect download bytes up to a limit, report progress and capture the
 * device's error text. After the transfer, the curl result code and any captured text are folded
 * into a TftpOutcome kind and message.
 */
#include "TftpClient.h"

#include <curl/curl.h>

namespace tessaro {

namespace {

// Shared by every callback of one transfer. Exactly one of upload and download is set, because put
// passes no download and get passes no upload; sent counts how far readData has got into upload.
struct Context
{
    const QByteArray *upload = nullptr;
    qint64 sent = 0;
    QByteArray *download = nullptr;
    qint64 limit = 0;
    const TftpClient::Progress *progress = nullptr;
    // Set only when the caller's Progress returned false, so transfer can tell a user cancel from
    // any other callback abort.
    bool cancelled = false;
    QString deviceError; // the text of the device's TFTP error packet
};

size_t readData(char *buffer, size_t size, size_t count, void *user)
{
    auto *c = static_cast<Context *>(user);
    // Copies no more than libcurl's buffer holds and no more than is left; once sent reaches the
    // upload size, n is 0, which libcurl takes as end of data. Example: 3000 bytes with a
    // 1468-byte buffer go as 1468, 1468, 64, then 0.
    const qint64 n = qMin<qint64>(qint64(size * count), c->upload->size() - c->sent);
    memcpy(buffer, c->upload->constData() + c->sent, size_t(n));
    c->sent += n;
    return size_t(n);
}

size_t writeData(char *data, size_t size, size_t count, void *user)
{
    auto *c = static_cast<Context *>(user);
    const qint64 n = qint64(size * count);
    // Returning fewer bytes than offered makes libcurl end the transfer with a write error, which
    // transfer reports as Failed. Example: limit 1000, 900 already held, 200 offered: 1100 > 1000,
    // so nothing is appended.
    if (c->download->size() + n > c->limit)
        return 0; // more than the region asked for: stop
    c->download->append(data, n);
    return size_t(n);
}

int onProgress(void *user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto *c = static_cast<Context *>(user);
    // An empty Progress never cancels. For uploads the callback sees the bytes sent, otherwise the
    // bytes received; a nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK.
    if (*c->progress && !(*c->progress)(c->upload ? qint64(uploaded) : qint64(downloaded))) {
        c->cancelled = true;
        return 1;
    }
    return 0;
}

// libcurl reports the text of the device's error packet only as an information line.
int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *c = static_cast<Context *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    // Only information lines with the prefix count; mid(12) drops the 12 characters of "TFTP
    // error: " and keeps the device's own text. A later such line replaces an earlier one.
    if (type == CURLINFO_TEXT && line.startsWith("TFTP error: "))
        c->deviceError = QString::fromUtf8(line.mid(12));
    return 0;
}

} // namespace

TftpClient::TftpClient(QString host, quint16 port, int blockSize, int timeoutMs)
    : m_host(std::move(host)), m_port(port), m_blockSize(blockSize), m_timeoutMs(timeoutMs)
{
}

bool TftpClient::initialise()
{
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

TftpOutcome TftpClient::put(const QString &name, const QByteArray &data, const Progress &progress) const
{
    return transfer(name, &data, nullptr, 0, progress);
}

TftpOutcome TftpClient::get(const QString &name, qint64 length, QByteArray *out,
                            const Progress &progress) const
{
    out->clear();
    TftpOutcome r = transfer(name, nullptr, out, length, progress);
    // A short transfer that libcurl still calls successful is caught here. Example: length 1000
    // and 900 bytes received gives "the device sent 900 bytes instead of 1000".
    if (r.ok() && out->size() != length)
        r = {TftpOutcome::Failed,
             QStringLiteral("the device sent %1 bytes instead of %2").arg(out->size()).arg(length)};
    return r;
}

TftpOutcome TftpClient::transfer(const QString &name, const QByteArray *upload, QByteArray *download,
                                 qint64 limit, const Progress &progress) const
{
    CURL *curl = curl_easy_init();
    if (!curl)
        return {TftpOutcome::Failed, QStringLiteral("the TFTP client could not start")};
    Context c;
    c.upload = upload;
    c.download = download;
    c.limit = limit;
    c.progress = &progress;
    // Zeroed so that an empty first byte after the transfer means libcurl wrote no message.
    char errors[CURL_ERROR_SIZE] = {};
    const QByteArray url = QStringLiteral("tftp://%1:%2/%3").arg(m_host).arg(m_port).arg(name).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "tftp");
    curl_easy_setopt(curl, CURLOPT_TFTP_BLKSIZE, long(m_blockSize));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    // Keeps libcurl from using signals for its timeouts, as libcurl requires when a handle is used
    // off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The progress callback is only called with NOPROGRESS switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &c);
    // The debug callback, which catches the device's error text, is only called in verbose mode.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &c);
    if (upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readData);
        curl_easy_setopt(curl, CURLOPT_READDATA, &c);
        // Gives libcurl the size to announce in the tsize option.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &c);
    }
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK)
        return {};
    // libcurl's detailed message wins over the generic text for the code, and the device's own
    // error text, when one came, replaces both.
    QString why = QString::fromUtf8(errors[0] ? errors : curl_easy_strerror(code));
    if (!c.deviceError.isEmpty())
        why = QStringLiteral("the device answered \"%1\"").arg(c.deviceError);
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        // An abort that the caller's Progress did not ask for falls through to Failed.
        if (c.cancelled)
            return {TftpOutcome::Cancelled, QStringLiteral("stopped by the user")};
        break;
    // The device did not answer, or the link failed.
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_COULDNT_CONNECT:
        return {TftpOutcome::NoAnswer, why};
    // The device answered but turned the request down.
    case CURLE_TFTP_NOTFOUND:
    case CURLE_TFTP_PERM:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_TFTP_ILLEGAL:
    case CURLE_TFTP_UNKNOWNID:
    case CURLE_TFTP_NOSUCHUSER:
    case CURLE_REMOTE_FILE_EXISTS:
        return {TftpOutcome::Refused, why};
    default:
        break;
    }
    return {TftpOutcome::Failed, why};
}

} // namespace tessaro

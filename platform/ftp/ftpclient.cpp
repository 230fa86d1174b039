/*
 * Runs FTP listings and partial downloads through one libcurl handle that lives as long as the
 * client. List and ReadStart clear their output, let Prepare reset and refill the handle, add
 * their own callbacks and block in curl_easy_perform. Meanwhile OnReply keeps the server's latest
 * reply line and OnProgress polls the cancel flag; afterwards Fail turns libcurl's code and that
 * line into an FtpError. The handle and the last reply are shared between calls, so a client
 * serves one call at a time.
 */
#include "platform/ftp/ftpclient.h"

#include <curl/curl.h>

#include <QUrl>
#include <mutex>

struct CFtpClient::Impl {
    CURL* curl = nullptr;
    QString host;
    int port = 0;
    QByteArray user;
    QByteArray password;
    QByteArray lastReply;
    const std::atomic<bool>* cancel = nullptr;

    // A URL of the server with the path's parts percent-encoded.
    QByteArray Url(const QString& path) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("ftp"));
        url.setHost(host);
        // Port 0 stays out of the URL, and libcurl then takes the standard FTP port.
        if (port > 0) url.setPort(port);
        url.setPath(u'/' + path);
        return url.toEncoded();
    }

    void Prepare(const QByteArray& url)
    {
        // The reset drops the previous call's options, so List's wildcard mode cannot carry over
        // into ReadStart, but it keeps the live connection. libcurl copies string options, so url
        // may be a temporary.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        // Keeps libcurl from using signals for its timeouts, which would affect the whole process
        // when calls run on other threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Impl::OnReply);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        if (cancel) {
            // Progress callbacks are off by default; without this line OnProgress would not be
            // called.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        }
        lastReply.clear();
    }

    // libcurl asks about once a second, also while nothing comes; non-zero breaks the call off.
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Impl*>(self)->cancel->load() ? 1 : 0;
    }

    // The server's reply lines; the last one says why it refused.
    static size_t OnReply(char* data, size_t size, size_t count, void* self)
    {
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
        // A blank line must not replace the last real reply.
        if (!line.isEmpty()) static_cast<Impl*>(self)->lastReply = line;
        return size * count;
    }

    // Returns false whatever the code, so a caller can end with it; error may be null.
    bool Fail(CURLcode code, FtpError* error) const
    {
        if (!error) return false;
        error->code = static_cast<int>(code);
        error->text = QString::fromUtf8(curl_easy_strerror(code));
        error->refused = code == CURLE_LOGIN_DENIED || code == CURLE_REMOTE_ACCESS_DENIED ||
                         code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FTP_COULDNT_RETR_FILE ||
                         code == CURLE_FTP_ACCEPT_FAILED || code == CURLE_QUOTE_ERROR;
        error->reply = QString::fromUtf8(lastReply);
        error->cancelled = code == CURLE_ABORTED_BY_CALLBACK;
        return false;
    }
};

namespace {

struct ListState {
    std::vector<FtpEntry>* entries;
};

// libcurl's wildcard matching hands each entry over here; the transfer is skipped.
long OnEntry(const void* info, void* state, int)
{
    const auto* file = static_cast<const curl_fileinfo*>(info);
    const QString name = QString::fromUtf8(file->filename);
    if (name != QStringLiteral(".") && name != QStringLiteral("..")) {
        FtpEntry e;
        e.name = name;
        e.directory = file->filetype == CURLFILETYPE_DIRECTORY;
        // A listing need not state a size; 0 then stands for unknown as well as for empty.
        e.size = (file->flags & CURLFINFOFLAG_KNOWN_SIZE) ? static_cast<qint64>(file->size) : 0;
        static_cast<ListState*>(state)->entries->push_back(std::move(e));
    }
    return CURL_CHUNK_BGN_FUNC_SKIP;
}

// Without a write function libcurl would send received data to standard output.
size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

struct ReadState {
    QByteArray* data;
    int limit;
};

size_t OnData(char* data, size_t size, size_t count, void* state)
{
    auto* s = static_cast<ReadState*>(state);
    const qsizetype room = s->limit - s->data->size();
    // Keeps what still fits but reports the whole block as taken, since a smaller count makes
    // libcurl fail the transfer. With a limit of 512 and 500 bytes held, a block of 100 adds 12.
    s->data->append(data, std::min<qsizetype>(room, static_cast<qsizetype>(size * count)));
    return size * count;
}

void GlobalInit()
{
    static std::once_flag once;
    // libcurl's global set-up must come before the first handle; clients created on several
    // threads at once wait here for the same single run.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CFtpClient::CFtpClient(const QString& host, const QString& user, const QString& password, int port) : m(std::make_unique<Impl>())
{
    GlobalInit();
    m->curl = curl_easy_init();
    m->host = host;
    m->port = port;
    // A server may be named with its port ("host:2121").
    const QUrl named(QStringLiteral("ftp://") + host);
    // A port passed in wins, and host is then used as given.
    if (port == 0 && named.isValid() && named.port() > 0) {
        m->host = named.host();
        m->port = named.port();
    }
    m->user = user.toUtf8();
    m->password = password.toUtf8();
}

CFtpClient::~CFtpClient()
{
    if (m->curl) curl_easy_cleanup(m->curl);
    // What held the password is overwritten before it is freed.
    m->password.fill('\0');
}

void CFtpClient::SetCancelFlag(const std::atomic<bool>* cancel)
{
    // Prepare looks at the pointer when a call begins, so a new flag counts from the next List or
    // ReadStart; null means no cancelling.
    m->cancel = cancel;
}

bool CFtpClient::List(const QString& folder, std::vector<FtpEntry>* entries, FtpError* error)
{
    entries->clear();
    if (!m->curl) return m->Fail(CURLE_FAILED_INIT, error);
    m->Prepare(m->Url(folder + u'*'));
    // May live on the stack, because curl_easy_perform returns after the last callback.
    ListState state{entries};
    curl_easy_setopt(m->curl, CURLOPT_WILDCARDMATCH, 1L);
    curl_easy_setopt(m->curl, CURLOPT_CHUNK_BGN_FUNCTION, &OnEntry);
    curl_easy_setopt(m->curl, CURLOPT_CHUNK_DATA, &state);
    curl_easy_setopt(m->curl, CURLOPT_WRITEFUNCTION, &Discard);
    const CURLcode code = curl_easy_perform(m->curl);
    return code == CURLE_OK ? true : m->Fail(code, error);
}

bool CFtpClient::ReadStart(const QString& path, int bytes, QByteArray* data, FtpError* error)
{
    data->clear();
    if (!m->curl) return m->Fail(CURLE_FAILED_INIT, error);
    m->Prepare(m->Url(path));
    ReadState state{data, bytes};
    // Both ends of the range are included: 512 bytes are asked for as "0-511".
    const QByteArray range = "0-" + QByteArray::number(bytes - 1);
    curl_easy_setopt(m->curl, CURLOPT_RANGE, range.constData());
    curl_easy_setopt(m->curl, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(m->curl, CURLOPT_WRITEDATA, &state);
    const CURLcode code = curl_easy_perform(m->curl);
    // A server may send past the range; what came is enough.
    if (code == CURLE_OK || (data->size() >= bytes && code == CURLE_PARTIAL_FILE)) return true;
    return m->Fail(code, error);
}

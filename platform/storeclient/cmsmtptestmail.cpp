/*
 * Checks the mail settings, builds a short message and has libcurl send it from the sender to
 * itself. Send first turns the server into a URL host and tests port and address, so unusable
 * settings end the call before libcurl is started. During the transfer libcurl pulls the message
 * through a read callback, which keeps its place in a payload on Send's stack. The library's
 * start-up is shared between calls; handle, recipient list and payload belong to one call.
 */
#include "platform/storeclient/cmsmtptestmail.h"
#include "platform/storeclient/cmnetaddress.h"
#include <curl/curl.h>
#include <cstring>
#include <memory>
#include <mutex>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

namespace ZConfigStore {
namespace {

constexpr int SmtpConnectTimeoutSeconds = 10;
constexpr qsizetype MaxSmtpAddressLength = 254;

struct SmtpPayload {
    QByteArray data;
    qsizetype offset = 0;
};

// libcurl calls this repeatedly until it returns 0, which ends the message. With 700 bytes and
// room for 512 it hands over 512, then 188, then 0.
size_t ReadSmtpPayload(char* buffer, size_t size, size_t count, void* user)
{
    auto* payload = static_cast<SmtpPayload*>(user);
    const size_t room = size * count;
    const size_t left = static_cast<size_t>(payload->data.size() - payload->offset);
    const size_t n = left < room ? left : room;
    std::memcpy(buffer, payload->data.constData() + payload->offset, n);
    payload->offset += static_cast<qsizetype>(n);
    return n;
}

void InitCurlForSmtp()
{
    // In older libcurl versions curl_global_init must not run concurrently with itself, so the
    // first caller runs it and others wait.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray SmtpTestMessage(const QString& sender, const QString& server)
{
    // The C locale keeps day and month names English, as mail headers require; the fixed +0000 is
    // right only because the time is UTC.
    const QString date = QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss +0000"));
    const QString domain = sender.section(u'@', -1);
    const QString lines[] = {
        QStringLiteral("Date: ") + date,
        QStringLiteral("From: <%1>").arg(sender),
        QStringLiteral("To: <%1>").arg(sender),
        QStringLiteral("Message-ID: <%1@%2>").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), domain),
        QStringLiteral("Subject: Test message from the administration console"),
        QStringLiteral("MIME-Version: 1.0"),
        QStringLiteral("Content-Type: text/plain; charset=utf-8"),
        QString(),
        QStringLiteral("This test message was sent through %1 with the telephone server's mail settings.").arg(server),
        QStringLiteral("They work: nothing more needs to be done."),
    };
    // SMTP lines end in CRLF; the empty entry in lines becomes the blank line that parts headers
    // from body.
    QByteArray message;
    for (const QString& line : lines)
        message += line.toUtf8() + "\r\n";
    return message;
}

struct CurlEasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

bool CMSmtpTestMail::IsUsableAddress(const QString& address)
{
    // Each side of the '@' needs at least one character, so an empty address fails.
    static const QRegularExpression form(
        QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    return address.size() <= MaxSmtpAddressLength && form.match(address).hasMatch();
}

QString CMSmtpTestMail::UrlHost(const QString& server)
{
    const QString name = server.trimmed();
    if (name.isEmpty())
        return {};
    QString address;
    bool isIPv6 = false;
    // Numeric addresses are tried first; only IPv6 gets brackets, since its colons would otherwise
    // clash with the port separator.
    if (CMNetAddress::Parse(name, &address, &isIPv6))
        return isIPv6 ? u'[' + address + u']' : address;
    static const QRegularExpression hostName(
        QStringLiteral("^[A-Za-z0-9_](?:[A-Za-z0-9_-]{0,62})(?:\\.[A-Za-z0-9_](?:[A-Za-z0-9_-]{0,62}))*\\.?$"));
    // An international name is turned into ASCII before the pattern sees it: bücher.example
    // becomes xn--bcher-kva.example. toAce gives an empty result for a name it cannot convert.
    const QString ascii = QString::fromLatin1(QUrl::toAce(name));
    return !ascii.isEmpty() && hostName.match(ascii).hasMatch() ? ascii : QString();
}

int CMSmtpTestMail::Send(const Settings& settings, QString* reason)
{
    QString ignored;
    if (!reason)
        reason = &ignored;
    reason->clear();
    const QString host = UrlHost(settings.server);
    const QString sender = settings.sender.trimmed();
    if (host.isEmpty()) {
        *reason = QStringLiteral("The mail server's name is not a host name or address.");
        return -1;
    }
    if (settings.port < 1 || settings.port > 65535) {
        *reason = QStringLiteral("The mail server's port must lie between 1 and 65535.");
        return -1;
    }
    if (!IsUsableAddress(sender)) {
        *reason = QStringLiteral("The sender address is not a plain e-mail address.");
        return -1;
    }

    InitCurlForSmtp();
    std::unique_ptr<CURL, CurlEasyFree> curl(curl_easy_init());
    if (!curl) {
        *reason = QStringLiteral("The mail client could not be started.");
        return CURLE_FAILED_INIT;
    }
    CURL* c = curl.get();
    const QByteArray url = (settings.ssl ? QStringLiteral("smtps://") : QStringLiteral("smtp://")).toLatin1() + host.toLatin1() + ':' +
                           QByteArray::number(settings.port);
    const QByteArray mailbox = '<' + sender.toLatin1() + '>';
    // libcurl keeps only pointers to this list and to payload, so both must outlive
    // curl_easy_perform.
    std::unique_ptr<curl_slist, CurlListFree> recipients(curl_slist_append(nullptr, mailbox.constData()));
    SmtpPayload payload{SmtpTestMessage(sender, host), 0};
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_SMTP | CURLPROTO_SMTPS));
#endif
    // A password never crosses the network in the clear unless the administrator chose so.
    const bool sendsPassword = !settings.user.isEmpty() && !settings.password.isEmpty();
    // With user and password set but neither ssl nor plainLogin, TLS is mandatory, and the
    // transfer fails before log-on if STARTTLS is missing. Without a password TLS is only tried,
    // and the message may go unencrypted.
    const bool requireTls = settings.ssl || (sendsPassword && !settings.plainLogin);
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailbox.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadSmtpPayload);
    curl_easy_setopt(c, CURLOPT_READDATA, &payload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Zero or a negative value means 20 seconds. Connecting gets at most 10 of them: a timeout of
    // 5 allows 5 to connect, one of 20 allows 10.
    const long timeout = settings.timeoutSeconds > 0 ? settings.timeoutSeconds : 20;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout < SmtpConnectTimeoutSeconds ? timeout : long(SmtpConnectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    if (!settings.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, settings.user.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings.password.toUtf8().constData());
    }
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return 0;
    if (code == CURLE_USE_SSL_FAILED && !settings.ssl)
        *reason = QStringLiteral("The mail server offers no encrypted connection (STARTTLS), so the password was not sent.");
    else
        *reason = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code)).trimmed();
    return code;
}

} // namespace ZConfigStore

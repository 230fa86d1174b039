// The test mail through a small SMTP server on loopback: libcurl, loaded at the first mail, carries
// the message, and a server that is not there gives libcurl's reason.
#include "platform/storeclient/cmsmtptestmail.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers one SMTP session and keeps what the client sent.
class LoopbackSmtpServer {
public:
    // Port 0 is left in the address, so the kernel picks a free port and getsockname reads it
    // back. When a step fails, m_port stays 0 and no thread starts; the test asserts on the port
    // before it sends.
    LoopbackSmtpServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_listener, 1) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Started last, once the socket listens: a client that connects before accept is reached
        // waits in the backlog.
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackSmtpServer()
    {
        // Joined before the listener is closed, because Serve accepts on that descriptor and
        // writes to m_received.
        if (m_thread.joinable()) m_thread.join();
        if (m_listener >= 0) close(m_listener);
    }
    int Port() const { return m_port; }
    // Everything the client sent; read after the mail was sent.
    QByteArray Received() const { return m_received; }

private:
    // Runs on m_thread and takes a single client. It switches between two states: command lines,
    // answered one by one, and the message body, collected until its end mark.
    void Serve()
    {
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0) return;
        // MSG_NOSIGNAL turns a send to a client that hung up into an error instead of a SIGPIPE
        // that would end the test process.
        auto say = [client](const char* line) { return send(client, line, strlen(line), MSG_NOSIGNAL) > 0; };
        say("220 loopback ESMTP\r\n");
        // Bytes not yet handled. TCP keeps no line borders, so one recv may bring half a command
        // or several at once.
        QByteArray pending;
        bool inData = false;
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            m_received.append(buffer, n);
            pending.append(buffer, n);
            if (inData) {
                // A dot alone on its line ends the body. The five bytes of the mark go with it,
                // and what follows is read as commands again.
                const qsizetype end = pending.indexOf("\r\n.\r\n");
                if (end < 0) continue;
                pending.remove(0, end + 5);
                inData = false;
                say("250 queued\r\n");
            }
            qsizetype eol;
            // Stops as soon as DATA sets inData, so body lines are not answered as commands.
            while (!inData && (eol = pending.indexOf("\r\n")) >= 0) {
                // Upper case for the comparison alone; m_received keeps the text as sent.
                const QByteArray line = pending.left(eol).toUpper();
                pending.remove(0, eol + 2);
                // A reply without extensions offers neither STARTTLS nor AUTH, so the session
                // stays plain text.
                if (line.startsWith("EHLO")) say("250 loopback\r\n");
                else if (line.startsWith("DATA")) {
                    inData = true;
                    say("354 go ahead\r\n");
                } else if (line.startsWith("QUIT")) {
                    say("221 bye\r\n");
                    close(client);
                    return;
                } else say("250 ok\r\n");
            }
        }
        close(client);
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    QByteArray m_received;
};

} // namespace

TEST(SmtpTestMail, GoesThroughTheServerWithTheSenderAsRecipient)
{
    LoopbackSmtpServer server;
    ASSERT_NE(server.Port(), 0);
    ZConfigStore::CMSmtpTestMail::Settings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = server.Port();
    settings.sender = QStringLiteral("pbx@example.org");
    settings.timeoutSeconds = 10;
    QString reason;
    EXPECT_EQ(ZConfigStore::CMSmtpTestMail::Send(settings, &reason), 0) << reason.toStdString();
    const QByteArray received = server.Received();
    EXPECT_TRUE(received.contains("MAIL FROM:<pbx@example.org>"));
    // The settings name a sender and no recipient, so the same address is expected in both
    // commands.
    EXPECT_TRUE(received.contains("RCPT TO:<pbx@example.org>"));
    EXPECT_TRUE(received.contains("Subject: Test message from the administration console"));
}

TEST(SmtpTestMail, AServerThatIsNotThereGivesLibcurlsReason)
{
    // A loopback port that was free a moment ago: nobody listens there.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    // The probe was bound but did not listen; closing it frees the port, and a connection to it is
    // refused.
    close(probe);
    ZConfigStore::CMSmtpTestMail::Settings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = ntohs(address.sin_port);
    settings.sender = QStringLiteral("pbx@example.org");
    settings.timeoutSeconds = 5;
    QString reason;
    EXPECT_GT(ZConfigStore::CMSmtpTestMail::Send(settings, &reason), 0);
    EXPECT_FALSE(reason.isEmpty());
    // This text would mean that libcurl itself was missing, not that the connection failed.
    EXPECT_FALSE(reason.contains(QStringLiteral("could not be loaded")));
}

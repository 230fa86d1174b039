#pragma once
// One test message through a mail server (SMTP over libcurl), from the sender address to itself.
// With ssl the connection is TLS from the start (smtps); without, it turns to TLS when the server
// offers STARTTLS, and must do so before a password is sent unless the administrator chose an
// unencrypted log-on (plainLogin). User and password reach the server only when a user is given;
// neither is ever traced or put into a reason text.
#include <QString>

namespace ZConfigStore {

class CMSmtpTestMail {
public:
    struct Settings {
        QString server;
        QString sender;
        QString user;
        QString password;
        int port = 25;
        bool ssl = false;
        // The administrator chose explicitly to log on without encryption.
        bool plainLogin = false;
        int timeoutSeconds = 20;
    };

    // 0 when the server took the message; -1 for settings that cannot be used (server name, port,
    // address), nothing sent; otherwise libcurl's code. *reason tells why it failed.
    static int Send(const Settings& settings, QString* reason);

    // An address SMTP can carry as it stands: one '@', no blanks, brackets, quotes or line breaks.
    static bool IsUsableAddress(const QString& address);
    // The server as the host part of a URL ("[::1]" for an IPv6 address, ASCII for an
    // international name); empty when it is no host name or address.
    static QString UrlHost(const QString& server);
};

} // namespace ZConfigStore

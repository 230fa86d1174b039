#pragma once
// CFtpClient: one FTP server with a user name and a password, over libcurl (passive mode, its
// default). Lists a folder with each entry's type and size, and reads the start of a file. One
// connection is kept between the calls. The password goes to libcurl only and is never logged.
// A call may be broken off from another thread through a cancel flag.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

struct FtpEntry {
    QString name;
    bool directory = false;
    qint64 size = 0;
};

struct FtpError {
    // libcurl's code; 0 when the call succeeded.
    int code = 0;
    // libcurl's text of the code.
    QString text;
    // The server refused (log-on, folder or file): its last reply is in `reply`.
    bool refused = false;
    QString reply;
    // The cancel flag broke the call off.
    bool cancelled = false;
};

class CFtpClient {
public:
    // `port` 0: the one `host` names ("host:2121"), else the standard port.
    CFtpClient(const QString& host, const QString& user, const QString& password, int port = 0);
    ~CFtpClient();
    CFtpClient(const CFtpClient&) = delete;
    CFtpClient& operator=(const CFtpClient&) = delete;

    // The entries of `folder` ("" or "a/b/"), without "." and "..".
    bool List(const QString& folder, std::vector<FtpEntry>* entries, FtpError* error);
    // At most `bytes` bytes from the start of `path`.
    bool ReadStart(const QString& path, int bytes, QByteArray* data, FtpError* error);
    // Once *cancel is true, a call under way breaks off within about a second (also while it waits
    // for a silent server) and answers false with `cancelled`. The flag outlives the client.
    void SetCancelFlag(const std::atomic<bool>* cancel);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

#pragma once
// CFirmwareScan: lists the firmware folder of an FTP server and reads each file's header to learn
// which phone type it is for and its version. A file that cannot be read is skipped and named;
// a failure of the connection or of the listing ends the scan.
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

struct FtpFileInfo {
    // 1..types; the type's key text.
    int row = 0;
    QString key;
    QString fileName;
    QString version;
};

struct FirmwareScanResult {
    bool ok = false;
    // When not ok: the server refused (its reply in `errorText`), or libcurl's code and text.
    bool refused = false;
    // The cancel flag broke the scan off; nothing else is set.
    bool cancelled = false;
    int errorCode = 0;
    QString errorText;
    std::vector<FtpFileInfo> files;
    QStringList skipped;
};

class CFirmwareScan {
public:
    // `keys` and `seconds`: the types' key and second match texts, type 1 first.
    CFirmwareScan(QStringList keys, QStringList seconds) : m_keys(std::move(keys)), m_seconds(std::move(seconds)) {}
    // `folder` as typed; "/" is added when it has no separator at its end. Once *cancel is true
    // (from another thread) the scan breaks off within about a second.
    FirmwareScanResult Run(const QString& server, const QString& user, const QString& password, const QString& folder,
                           const std::atomic<bool>* cancel = nullptr) const;
    static QString FolderWithSeparator(const QString& folder);

private:
    QStringList m_keys;
    QStringList m_seconds;
};

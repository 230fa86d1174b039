/*
 * Turns a folder on an FTP server into a list of firmware files with their type and version. Run
 * lists the folder, drops entries that cannot be firmware, reads the start of each remaining file
 * and passes it through header reading, type match and version cut. A failed listing ends the run,
 * while a failed read costs just that file unless it was cancelled.
 */
#include "server/firmwarescan.h"

#include "platform/ftp/ftpclient.h"
#include "server/firmwareheader.h"

namespace {
constexpr int kReadBytes = 4096;
}

QString CFirmwareScan::FolderWithSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
    return folder + u'/';
}

FirmwareScanResult CFirmwareScan::Run(const QString& server, const QString& user, const QString& password, const QString& folder,
                                      const std::atomic<bool>* cancel) const
{
    FirmwareScanResult result;
    CFtpClient ftp(server, user, password);
    if (cancel) ftp.SetCancelFlag(cancel);
    const QString path = FolderWithSeparator(folder);
    std::vector<FtpEntry> entries;
    FtpError error;
    if (!ftp.List(path, &entries, &error)) {
        result.cancelled = error.cancelled;
        result.refused = error.refused;
        result.errorCode = error.code;
        // For a refusal the server's own reply is preferred; when it is empty, the client's error
        // text is used.
        result.errorText = error.refused && !error.reply.isEmpty() ? error.reply : error.text;
        return result;
    }
    for (const FtpEntry& entry : entries) {
        if (cancel && cancel->load()) {
            result.cancelled = true;
            return result;
        }
        if (entry.directory || entry.size <= kFirmwareHeaderBytes || IsFirmwareNoteFile(entry.name)) continue;
        QByteArray start;
        FtpError readError;
        if (!ftp.ReadStart(path + entry.name, kReadBytes, &start, &readError)) {
            if (readError.cancelled) {
                result.cancelled = true;
                return result;
            }
            result.skipped << entry.name;
            continue;
        }
        const FirmwareHeader header = ReadFirmwareHeader(start);
        const int type = MatchFirmwareType(header.model, m_keys, m_seconds);
        // A file with an unmatched model is dropped silently, since `skipped` holds just the names
        // that could not be read.
        if (type == 0) continue;
        // Types count from 1, so type 2 takes its key from m_keys[1].
        result.files.push_back({type, m_keys[type - 1], entry.name, CutFirmwareVersion(header.version)});
    }
    result.ok = true;
    return result;
}

/*
 * Appends time-stamped entries to a trace file and moves the file to a single backup when it has
 * grown too large. The settings live in one process-wide object that is filled from a registry key
 * and then read by each trace call. The enabled check must come before the writer, which relies on
 * the file name being long enough. Nothing here locks the settings or the file.
 */
#include "console/util/trace.h"

#include <QDateTime>
#include <QFile>

namespace {
// The file name buffer of the settings: 199 characters and the terminator.
constexpr int kTraceFileChars = 200;
// A name this short is taken as no file at all.
constexpr int kMinTraceFileChars = 4;
constexpr int kMaxTextChars = 500;
constexpr int kMaxTextBytes = 500;

// With these defaults nothing is traced: the mask shares no bit with any caller's, and the file
// name is empty.
struct TraceSettings {
    QString file;
    DWORD mask = 0;
    DWORD maxFileSize = TRACE_DEFAULT_MAX_FILE_SIZE;
};

TraceSettings& Settings()
{
    static TraceSettings settings;
    return settings;
}

bool ReadDword(HKEY key, LPCWSTR name, DWORD* out)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // The call changes size to the length of the stored data, so a value shorter than four bytes
    // is refused as well and out keeps its setting.
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
        size != sizeof value)
        return false;
    *out = value;
    return true;
}

// The first UTF-8 bytes of text, at most maxBytes, never ending inside a character.
QByteArray Utf8Head(QString text, int maxChars, int maxBytes)
{
    if (text.size() > maxChars) {
        qsizetype cut = maxChars;
        // Cutting after a high surrogate would leave half a character.
        if (text[cut - 1].isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > maxBytes) {
        qsizetype cut = maxBytes;
        // The byte at cut is the first one dropped. If it continues a character, the cut moves
        // back to that character's first byte: a two-byte character at 499 and 500 cuts the text
        // at 499.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

QString BackupName(const QString& file)
{
    QString backup = file;
    // Raises the last character by one, so "trace.log" becomes "trace.loh". The name must not be
    // empty; the minimum length in IsTraceEnabled sees to that.
    backup[backup.size() - 1] = QChar(char16_t(backup.back().unicode() + 1));
    return backup;
}
} // namespace

void ReadTraceSettings(HKEY key)
{
    TraceSettings& s = Settings();
    wchar_t name[kTraceFileChars] = {};
    DWORD size = sizeof name;
    if (RegQueryValueExW(key, L"TraceFile", nullptr, nullptr, reinterpret_cast<LPBYTE>(name), &size) == ERROR_SUCCESS) {
        // Registry text may be stored without its terminator, so one is forced at the end of the
        // buffer.
        name[kTraceFileChars - 1] = 0;
        s.file = QString::fromWCharArray(name);
    }
    ReadDword(key, L"TraceMask", &s.mask);
    ReadDword(key, L"TraceMaxFileSize", &s.maxFileSize);
}

namespace trace_detail {
bool IsTraceEnabled(DWORD mask)
{
    const TraceSettings& s = Settings();
    return (mask & s.mask) != 0 && s.file.size() >= kMinTraceFileChars;
}

void WriteTraceEntry(const QString& text)
{
    const TraceSettings& s = Settings();
    QFile file(s.file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString prefix = QString::asprintf("%02d/%02d %02d:%02d:%02d ", now.date().month(), now.date().day(),
                                             now.time().hour(), now.time().minute(), now.time().second());
    const qint64 sizeBefore = file.size();
    file.write(prefix.toUtf8());
    file.write(Utf8Head(text, kMaxTextChars, kMaxTextBytes));
    file.close();
    // The entry that finds the file full is still appended; then the file becomes the backup.
    if (sizeBefore >= qint64(s.maxFileSize)) {
        const QString backup = BackupName(s.file);
        // The old backup has to go first, because QFile::rename does not overwrite an existing
        // file.
        QFile::remove(backup);
        QFile::rename(s.file, backup);
    }
}
} // namespace trace_detail

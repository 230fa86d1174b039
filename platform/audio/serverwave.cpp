/*
 * Picks the file to upload: the source itself if its format already fits, else a converted
 * temporary copy.
 */
#include "platform/audio/serverwave.h"

#include "platform/audio/waveconvert.h"

#include <QDir>
#include <QTemporaryFile>

namespace {
constexpr WORD kAnyTelephonyTag = 0;
constexpr WORD kPcm = 1;
constexpr WORD kMono = 1;
constexpr DWORD kRate = 8000;
constexpr WORD kBits = 16;
} // namespace

int ConvertWaveFileForServer(const QString& source, QString* result)
{
    result->clear();
    if (IsWaveFileFormat(source, kAnyTelephonyTag, kMono, kRate, kBits)) {
        *result = source;
        return SERVER_WAVE_OK;
    }
    QTemporaryFile temporary(QDir::temp().filePath(QStringLiteral("quadrel-XXXXXX.wav")));
    // The file must outlive this object, since the converter and the caller use it by name.
    temporary.setAutoRemove(false);
    if (!temporary.open()) return SERVER_WAVE_FAILED;
    *result = temporary.fileName();
    // The name is already in the result, so the caller can delete the file even after a failed
    // conversion.
    temporary.close();
    int error = 0;
    return ConvertWaveFile(source, *result, &error, kPcm, kMono, kRate, kBits) ? SERVER_WAVE_OK : SERVER_WAVE_FAILED;
}

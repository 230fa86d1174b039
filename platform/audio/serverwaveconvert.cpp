/*
 * Yields an uploadable sound file, either the source unchanged or a temporary conversion that is
 * named only on success.
 */
#include "platform/audio/serverwaveconvert.h"

#include "platform/audio/waveconvert.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

int ConvertWaveFileForServer(const QString& source, QString& result)
{
    result.clear();
    if (IsWaveFileFormat(source, 0, 1, 8000, 16)) {
        result = source;
        return 0;
    }
    QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/quadrel-XXXXXX.wav"));
    // Keeps the file after the object is gone; from here each failure must remove it explicitly.
    temporary.setAutoRemove(false);
    if (!temporary.open()) return WAVE_SERVER_CONVERT_FAILED;
    const QString target = temporary.fileName();
    temporary.close();
    int error = 0;
    if (!ConvertWaveFile(source, target, &error, WAVE_FORMAT_PCM, 1, 8000, 16)) {
        // The result is still empty here, so the caller would have no name to delete.
        QFile::remove(target);
        return WAVE_SERVER_CONVERT_FAILED;
    }
    result = target;
    return 0;
}

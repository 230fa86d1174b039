#pragma once
// Brings a sound file into a format the telephone server plays before it is uploaded.
#include <QString>

constexpr int WAVE_SERVER_CONVERT_FAILED = 82;

// Empties result. A file already in PCM mono 8000 Hz 16-bit or a telephony format is kept (result
// is the source, 0); otherwise it is converted into a new private temporary file named in result
// (0), or WAVE_SERVER_CONVERT_FAILED with no file left behind. The caller deletes result when it
// differs from source.
int ConvertWaveFileForServer(const QString& source, QString& result);

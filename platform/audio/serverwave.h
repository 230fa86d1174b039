#pragma once
// The preparation of every sound upload: a WAV file the telephone server plays (PCM mono 8000 Hz
// 16-bit, or a telephony format in mono at 8000 Hz) is taken as it is, any other is converted
// into a temporary file.
#include <QString>

constexpr int SERVER_WAVE_OK = 0;
constexpr int SERVER_WAVE_FAILED = 82;

// `result` is the file to upload: the source itself, or a new temporary file that the caller
// deletes after the upload (also when the conversion failed and `result` is not empty).
int ConvertWaveFileForServer(const QString& source, QString* result);

#pragma once
// Tests a sound file's format and converts it to the format the telephone server plays.
#include "platform/audio/waveformat.h"

#include <QString>

// Error codes of a conversion.
constexpr int WAVE_ERROR_NONE = 0;
constexpr int WAVE_ERROR_STREAM = 11;   // the sound data cannot be decoded
constexpr int WAVE_ERROR_NOT_WAVE = 13; // not a readable WAVE file, no conversion, or a file cannot be opened
constexpr int WAVE_ERROR_SAME_FILE = 80; // the destination is the source file itself

// TRUE when the file's format matches. Tag 0 accepts PCM with equal channels, rate and bits, and
// A-law, mu-law, GSM 6.10 and tag 66 with equal channels and rate; tag 1 only PCM with all three
// equal; any other tag that tag with equal channels and rate.
BOOL IsWaveFileFormat(const QString& path, WORD formatTag, WORD channels, DWORD samplesPerSec, WORD bitsPerSample);

// Converts source into a new destination file of PCM with the given channels, rate and bits (0 keeps
// the source's value; tag 0 or 1). The destination holds "DISP" and "plst" chunks of the source,
// then "fmt ", "fact" (its own frame count) and "data". error receives the error code. The file is
// written beside the destination and replaces it only when complete, so a failure leaves an
// existing destination as it was; a destination that is the source itself is refused.
BOOL ConvertWaveFile(const QString& source, const QString& destination, int* error, WORD formatTag, WORD channels,
                     DWORD samplesPerSec, WORD bitsPerSample);

// The code of the last conversion's failure (one value for the process; conversions run on the
// user-interface thread only).
int GetWaveConvertError();

#pragma once
// The format block of a RIFF WAVE file's "fmt " chunk.
#include "platform/win/wintypes.h"

#include <QByteArray>

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_ALAW = 6;
constexpr WORD WAVE_FORMAT_MULAW = 7;
constexpr WORD WAVE_FORMAT_GSM610 = 49;
constexpr WORD WAVE_FORMAT_TELEPHONY_66 = 66; // accepted by the server unchanged, like the three above

struct WAVEFORMATEX {
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0; // bytes of format data after these 18
};
constexpr int kWaveFormatPcmBytes = 16;
constexpr int kWaveFormatExBytes = 18;

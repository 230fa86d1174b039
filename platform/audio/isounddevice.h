#pragma once
// The sound of this computer: plays a sound file and records the microphone into a WAV file.
//
// Play value: how many times the file is played in a row, as the ringing sounds of the telephony
// client repeat (0 plays it once; at most 60). Volume: 0 to 100 percent of the output's volume.
// Recording: 8000 Hz, 16-bit, mono PCM in a RIFF WAVE file, written when recording stops.
#include "platform/win/wintypes.h"

#include <QString>

#include <memory>

class ISoundDevice {
public:
    virtual ~ISoundDevice() = default;

    static constexpr int kMaxPlayValue = 60;

    // FALSE when the file cannot be played (no output, no file).
    virtual BOOL Play(const QString& path, int playValue) = 0;
    virtual void SetVolume(int percent) = 0;
    virtual void StopPlaying() = 0;
    // 0 or an error code (ERROR_DEV_NOT_EXIST without an input, ERROR_CANTWRITE when the file
    // cannot be made); a failure leaves no file behind.
    virtual DWORD StartRecording(const QString& path) = 0;
    // Ends a recording and writes its file. FALSE when nothing usable was written.
    virtual BOOL StopRecording() = 0;
    virtual BOOL IsRecording() const = 0;
};

// The device of this computer: QtMultimedia (loaded at the first call) when an audio output exists,
// else the null device, which is also chosen by QUADREL_SOUND_DEVICE=null or when QtMultimedia's
// device library does not load.
std::unique_ptr<ISoundDevice> CreateSoundDevice();

#pragma once
// CNullSoundDevice: a sound device without sound, for tests and computers without audio. It notes
// every call (and logs it in category "quadrel.sound.null") and "records" a short silent WAV file,
// so that the paths that upload a recording run.
#include "platform/audio/isounddevice.h"

#include <QStringList>

class CNullSoundDevice : public ISoundDevice {
public:
    BOOL Play(const QString& path, int playValue) override;
    void SetVolume(int percent) override;
    void StopPlaying() override;
    DWORD StartRecording(const QString& path) override;
    BOOL StopRecording() override;
    BOOL IsRecording() const override { return !m_recording.isEmpty(); }

    // The calls so far, one line each ("play PATH VALUE", "volume N", "stop", "record PATH",
    // "stop recording"), for every null device of the process.
    static QStringList Calls();
    static void ClearCalls();
    // The code StartRecording answers from now on (0: it records).
    static void SetStartRecordingResult(DWORD code);

    static constexpr int kRecordedMilliseconds = 250;

private:
    QString m_recording;
};

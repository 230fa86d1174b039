#pragma once
// CQtSoundDevice: plays through QtMultimedia's media player and records from the default audio
// input. Lives on the thread that made it (the GUI thread). Built into libqaudiodevice.so, which
// CreateSoundDevice opens at the first sound (sounddevicelibrary.h).
#include "platform/audio/isounddevice.h"
#include "platform/audio/wavefilewriter.h"

#include <QAudioFormat>
#include <QMetaObject>

#include <memory>

class QAudioOutput;
class QAudioSource;
class QIODevice;
class QMediaPlayer;

class CQtSoundDevice : public ISoundDevice {
public:
    CQtSoundDevice();
    ~CQtSoundDevice() override;

    BOOL Play(const QString& path, int playValue) override;
    void SetVolume(int percent) override;
    void StopPlaying() override;
    DWORD StartRecording(const QString& path) override;
    BOOL StopRecording() override;
    BOOL IsRecording() const override { return m_input != nullptr; }
    // Records from an open stream of samples in `format` in place of the input device (a
    // generated stream, for one); the stream must outlive the recording. Same results as
    // StartRecording.
    DWORD StartRecordingFrom(const QString& path, const QAudioFormat& format, QIODevice* stream);

    // TRUE when this computer has an audio output.
    static BOOL HasOutput();

private:
    DWORD OpenWriter(const QString& path, const QAudioFormat& format);
    void Attach(QIODevice* stream);
    void Drain();
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_input = nullptr;
    QMetaObject::Connection m_drain;
    CWaveFileWriter m_writer;
    int m_volume = 50;
};

/*
 * Plays files through a media player made at the first Play, and records by draining an input
 * stream into a WAV writer. Both ways of starting a recording open the writer first and then meet
 * in Attach, which sets m_input; that pointer is the recording state until StopRecording clears
 * it. Data moves when the stream signals readyRead, so the thread needs a running event loop.
 */
#include "platform/audio/qtsounddevice.h"
#include "platform/audio/sounddevicelibrary.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QAudioSource>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>

namespace {
CWaveFileWriter::SampleKind sampleKindOf(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8: return CWaveFileWriter::SampleKind::UInt8;
    case QAudioFormat::Int32: return CWaveFileWriter::SampleKind::Int32;
    case QAudioFormat::Float: return CWaveFileWriter::SampleKind::Float;
    default: return CWaveFileWriter::SampleKind::Int16;
    }
}
} // namespace

CQtSoundDevice::CQtSoundDevice() = default;

CQtSoundDevice::~CQtSoundDevice()
{
    // A recording still running is dropped, not finished. The connection is cut first, so that
    // stopping the source cannot call Drain on an object being destroyed.
    if (!m_input) return;
    QObject::disconnect(m_drain);
    if (m_source) m_source->stop();
    m_writer.Abort();
}

BOOL CQtSoundDevice::HasOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

BOOL CQtSoundDevice::Play(const QString& path, int playValue)
{
    if (!QFileInfo(path).isFile() || !HasOutput()) return FALSE;
    if (!m_player) {
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
    }
    m_player->stop();
    // Applies the volume kept in m_volume, which SetVolume may have stored before any output
    // existed.
    m_output->setVolume(m_volume / 100.0f);
    // Values 0 and 1 both play once, 3 plays three times and 75 is cut to 60; the lower bound also
    // keeps negative values from meaning endless looping.
    m_player->setLoops(std::clamp(playValue, 1, kMaxPlayValue));
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
    return TRUE;
}

void CQtSoundDevice::SetVolume(int percent)
{
    m_volume = std::clamp(percent, 0, 100);
    if (m_output) m_output->setVolume(m_volume / 100.0f);
}

void CQtSoundDevice::StopPlaying()
{
    if (m_player) m_player->stop();
}

DWORD CQtSoundDevice::StartRecording(const QString& path)
{
    if (IsRecording()) return ERROR_ALREADY_EXISTS;
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull()) return ERROR_DEV_NOT_EXIST;
    QAudioFormat format;
    format.setSampleRate(CWaveFileWriter::kRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // The input's own format is converted when the recording ends.
    if (!input.isFormatSupported(format)) format = input.preferredFormat();
    // The writer is opened before the source starts, so no samples arrive without a file; if the
    // start then fails, the writer is aborted.
    if (const DWORD opened = OpenWriter(path, format)) return opened;
    m_source = std::make_unique<QAudioSource>(input, format);
    QIODevice* stream = m_source->start();
    if (!stream || m_source->error() != QAudio::NoError) {
        m_source.reset();
        m_writer.Abort();
        return ERROR_DEV_NOT_EXIST;
    }
    Attach(stream);
    return 0;
}

DWORD CQtSoundDevice::StartRecordingFrom(const QString& path, const QAudioFormat& format, QIODevice* stream)
{
    if (IsRecording()) return ERROR_ALREADY_EXISTS;
    if (!stream || !stream->isReadable()) return ERROR_DEV_NOT_EXIST;
    if (const DWORD opened = OpenWriter(path, format)) return opened;
    Attach(stream);
    return 0;
}

DWORD CQtSoundDevice::OpenWriter(const QString& path, const QAudioFormat& format)
{
    if (!format.isValid()) return ERROR_NOT_SUPPORTED;
    if (!m_writer.Open(path, format.sampleRate(), format.channelCount(), sampleKindOf(format.sampleFormat())))
        return ERROR_CANTWRITE;
    return 0;
}

void CQtSoundDevice::Attach(QIODevice* stream)
{
    m_input = stream;
    // The stream is also the context object, so the connection ends with it if it is destroyed.
    m_drain = QObject::connect(stream, &QIODevice::readyRead, stream, [this] { Drain(); });
}

void CQtSoundDevice::Drain()
{
    if (m_input) m_writer.Append(m_input->readAll());
}

BOOL CQtSoundDevice::StopRecording()
{
    if (!m_input) return FALSE;
    // Takes the samples still buffered since the last signal; this must come before m_input is
    // cleared and the source stopped.
    Drain();
    QObject::disconnect(m_drain);
    m_input = nullptr;
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
    return m_writer.Finish();
}

ISoundDevice* QaudioCreateSoundDevice()
{
    // The caller owns the returned object; a null pointer means there is no audio output.
    return CQtSoundDevice::HasOutput() ? new CQtSoundDevice : nullptr;
}

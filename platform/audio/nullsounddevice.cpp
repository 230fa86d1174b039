/*
 * Stands in for a sound device by noting each call as a line of text and writing silence as the
 * recording. The call list and the preset start result are shared by all instances under one
 * mutex, while the path being recorded belongs to the instance and is what marks it as recording.
 */
#include "platform/audio/nullsounddevice.h"

#include "platform/audio/wavefilewriter.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

namespace {
Q_LOGGING_CATEGORY(lcNullSound, "quadrel.sound.null")

QMutex g_nullDeviceMutex;
QStringList g_nullDeviceCalls;
DWORD g_nullDeviceStartResult = 0;

void noteCall(const QString& call)
{
    // Logged as well, so that a test driving another module's device sees the calls too.
    qCInfo(lcNullSound).noquote() << call;
    QMutexLocker lock(&g_nullDeviceMutex);
    g_nullDeviceCalls.append(call);
}
} // namespace

QStringList CNullSoundDevice::Calls()
{
    QMutexLocker lock(&g_nullDeviceMutex);
    return g_nullDeviceCalls;
}

void CNullSoundDevice::ClearCalls()
{
    QMutexLocker lock(&g_nullDeviceMutex);
    g_nullDeviceCalls.clear();
}

void CNullSoundDevice::SetStartRecordingResult(DWORD code)
{
    QMutexLocker lock(&g_nullDeviceMutex);
    g_nullDeviceStartResult = code;
}

BOOL CNullSoundDevice::Play(const QString& path, int playValue)
{
    noteCall(QStringLiteral("play %1 %2").arg(path).arg(playValue));
    return TRUE;
}

void CNullSoundDevice::SetVolume(int percent)
{
    noteCall(QStringLiteral("volume %1").arg(percent));
}

void CNullSoundDevice::StopPlaying()
{
    noteCall(QStringLiteral("stop"));
}

DWORD CNullSoundDevice::StartRecording(const QString& path)
{
    noteCall(QStringLiteral("record %1").arg(path));
    DWORD result = 0;
    {
        // The lock covers only the copy of the shared code; noteCall has already taken and
        // released the same non-recursive mutex.
        QMutexLocker lock(&g_nullDeviceMutex);
        result = g_nullDeviceStartResult;
    }
    if (result == 0) m_recording = path;
    return result;
}

BOOL CNullSoundDevice::StopRecording()
{
    noteCall(QStringLiteral("stop recording"));
    // Clears the path first, so the device no longer counts as recording even if writing fails.
    const QString path = std::exchange(m_recording, QString());
    if (path.isEmpty()) return FALSE;
    CWaveFileWriter writer;
    if (!writer.Open(path, CWaveFileWriter::kRate, 1, CWaveFileWriter::SampleKind::Int16)) return FALSE;
    // At 8000 frames a second, 250 ms are 2000 frames, and two bytes each make 4000 zero bytes.
    writer.Append(QByteArray(CWaveFileWriter::kRate * kRecordedMilliseconds / 1000 * 2, '\0'));
    return writer.Finish();
}

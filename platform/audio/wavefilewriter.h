#pragma once
// CWaveFileWriter: writes a recorded sample stream into a RIFF WAVE file of 8000 Hz, 16-bit mono
// PCM. Samples of another shape are kept as 16-bit PCM beside the target and converted when the
// file is finished, so the target only ever holds a complete file.
#include "platform/win/wintypes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

class CWaveFileWriter {
public:
    enum class SampleKind { UInt8, Int16, Int32, Float };

    CWaveFileWriter() = default;
    ~CWaveFileWriter();
    CWaveFileWriter(const CWaveFileWriter&) = delete;
    CWaveFileWriter& operator=(const CWaveFileWriter&) = delete;

    // FALSE for a shape that cannot be recorded or a file that cannot be made.
    BOOL Open(const QString& path, int sampleRate, int channels, SampleKind kind);
    // Appends interleaved frames; a partial frame waits for the next call.
    BOOL Append(const QByteArray& samples);
    // Completes the file (header sizes, conversion). FALSE and no target file on a failure.
    BOOL Finish();
    // Drops what was written.
    void Abort();
    BOOL IsOpen() const { return m_file.isOpen(); }

    static constexpr int kRate = 8000;

private:
    int BytesPerSample() const;
    QString m_path;
    QFile m_file;
    int m_rate = 0;
    int m_channels = 0;
    SampleKind m_kind = SampleKind::Int16;
    QByteArray m_pending;
    qint64 m_dataBytes = 0;
};

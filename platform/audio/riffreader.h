#pragma once
// Walks the chunks of a RIFF WAVE file and reads its format: what the sound libraries do not
// expose ("fact" and the chunks copied into converted files). Every size is checked against the
// RIFF chunk and the file before it is used.
#include "platform/audio/waveformat.h"

#include <QByteArray>
#include <QList>
#include <QString>

class CRiffReader {
public:
    // Results of Open.
    enum Result {
        Ok = 0,
        NoFormat = 1,   // no "fmt " chunk
        ReadFailed = 6, // no file, no RIFF WAVE form, a short read
        NoMemory = 7,
        BadChunk = 8,   // a chunk past the RIFF end, a damaged format or "fact", no sample count
    };
    struct Chunk {
        QByteArray id; // four characters
        qint64 dataOffset = 0;
        quint32 size = 0;
    };

    int Open(const QString& path);

    const WAVEFORMATEX& Format() const { return m_format; }
    // The format as stored: 16 bytes for PCM, else cbSize + 18.
    const QByteArray& FormatBytes() const { return m_formatBytes; }
    const QList<Chunk>& Chunks() const { return m_chunks; }
    qint64 DataOffset() const { return m_dataOffset; }
    quint32 DataSize() const { return m_dataSize; }
    qint64 SampleCount() const { return m_samples; }
    // The data of a chunk (at most a few megabytes; used for the small chunks that are copied).
    QByteArray ReadChunk(const Chunk& chunk) const;

    static constexpr quint32 kMaxCopiedChunk = 4 * 1024 * 1024;

private:
    QString m_path;
    WAVEFORMATEX m_format;
    QByteArray m_formatBytes;
    QList<Chunk> m_chunks;
    qint64 m_dataOffset = -1;
    quint32 m_dataSize = 0;
    qint64 m_samples = -1;
};

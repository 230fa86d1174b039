/*
 * Walks a RIFF WAVE file chunk by chunk, noting where each chunk lies, then decodes the format and
 * settles the sample count. Open resets the state of an earlier file first and may stop halfway,
 * so the accessors describe a whole file only after Ok. ReadChunk opens the file again by its
 * stored path, as no handle is kept between calls.
 */
#include "platform/audio/riffreader.h"

#include <QFile>
#include <QtEndian>

namespace {
constexpr int kChunkHeader = 8;
constexpr int kRiffHeader = 12;
constexpr quint32 kMaxFormatChunk = 64 * 1024;
} // namespace

int CRiffReader::Open(const QString& path)
{
    m_path = path;
    m_chunks.clear();
    m_formatBytes.clear();
    m_format = {};
    m_dataOffset = -1;
    m_dataSize = 0;
    m_samples = -1;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ReadFailed;
    const QByteArray head = file.read(kRiffHeader);
    if (head.size() < kRiffHeader || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return ReadFailed;
    // The size field counts from byte 8: a stored 36 puts the end at 44. The 64-bit sum cannot
    // wrap for sizes near 4 GB.
    const qint64 riffEnd = 8 + static_cast<qint64>(qFromLittleEndian<quint32>(head.constData() + 4));
    const qint64 fileSize = file.size();

    bool haveFormat = false;
    bool haveFact = false;
    QByteArray formatChunk;
    for (qint64 pos = kRiffHeader; pos + kChunkHeader <= riffEnd;) {
        if (!file.seek(pos)) return ReadFailed;
        const QByteArray header = file.read(kChunkHeader);
        if (header.size() < kChunkHeader) return ReadFailed;
        Chunk chunk{header.left(4), pos + kChunkHeader, qFromLittleEndian<quint32>(header.constData() + 4)};
        const qint64 end = chunk.dataOffset + chunk.size;
        // A chunk past the RIFF end is damage, while one inside it but past the file end counts as
        // a short read.
        if (end > riffEnd) return BadChunk;
        if (end > fileSize) return ReadFailed;
        m_chunks.append(chunk);

        // The first "fmt ", "data" and "fact" chunks win; later ones are still listed in m_chunks
        // but not evaluated.
        if (chunk.id == "fmt " && !haveFormat) {
            if (chunk.size < kWaveFormatPcmBytes || chunk.size > kMaxFormatChunk) return BadChunk;
            formatChunk = file.read(chunk.size);
            if (formatChunk.size() != static_cast<qsizetype>(chunk.size)) return ReadFailed;
            haveFormat = true;
        } else if (chunk.id == "data" && m_dataOffset < 0) {
            m_dataOffset = chunk.dataOffset;
            m_dataSize = chunk.size;
        } else if (chunk.id == "fact" && !haveFact) {
            if (chunk.size < 4) return BadChunk;
            const QByteArray fact = file.read(4);
            if (fact.size() != 4) return ReadFailed;
            m_samples = qFromLittleEndian<quint32>(fact.constData());
            haveFact = true;
        }
        // A chunk with 5 bytes of data at offset 20 ends at 25, and the next header starts at 26.
        pos = end + (chunk.size & 1); // chunks are word aligned
    }
    if (!haveFormat) return NoFormat;

    const char* f = formatChunk.constData();
    m_format.wFormatTag = qFromLittleEndian<quint16>(f);
    m_format.nChannels = qFromLittleEndian<quint16>(f + 2);
    m_format.nSamplesPerSec = qFromLittleEndian<quint32>(f + 4);
    m_format.nAvgBytesPerSec = qFromLittleEndian<quint32>(f + 8);
    m_format.nBlockAlign = qFromLittleEndian<quint16>(f + 12);
    m_format.wBitsPerSample = qFromLittleEndian<quint16>(f + 14);
    if (m_format.wFormatTag == WAVE_FORMAT_PCM) {
        m_formatBytes = formatChunk.left(kWaveFormatPcmBytes);
    } else {
        // A chunk shorter than the extended header gets cbSize 0 and then fails the next check, so
        // only PCM may use the short form.
        m_format.cbSize = formatChunk.size() >= kWaveFormatExBytes ? qFromLittleEndian<quint16>(f + 16) : 0;
        // The format data must lie within its chunk.
        if (kWaveFormatExBytes + m_format.cbSize > formatChunk.size()) return BadChunk;
        m_formatBytes = formatChunk.left(kWaveFormatExBytes + m_format.cbSize);
    }
    // Must precede the sample count, which divides by nBlockAlign.
    if (m_format.nChannels == 0 || m_format.nBlockAlign == 0) return BadChunk;

    // Still -1 means no "fact" was found. PCM can be computed, 16000 bytes in blocks of 2 giving
    // 8000; the listed telephony formats report 0, and other formats are refused.
    if (m_samples < 0) {
        switch (m_format.wFormatTag) {
        case WAVE_FORMAT_PCM: m_samples = m_dataSize / m_format.nBlockAlign; break;
        case WAVE_FORMAT_ALAW:
        case WAVE_FORMAT_MULAW:
        case WAVE_FORMAT_GSM610:
        case WAVE_FORMAT_TELEPHONY_66: m_samples = 0; break;
        default: return BadChunk;
        }
    }
    return Ok;
}

QByteArray CRiffReader::ReadChunk(const Chunk& chunk) const
{
    if (chunk.size > kMaxCopiedChunk) return {};
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(chunk.dataOffset)) return {};
    const QByteArray data = file.read(chunk.size);
    return data.size() == static_cast<qsizetype>(chunk.size) ? data : QByteArray();
}

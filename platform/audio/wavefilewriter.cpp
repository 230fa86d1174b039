/*
 * Records a sample stream as 16-bit PCM in a work file and turns that into the finished target.
 * Open writes a header with a zero data size, Append converts whole frames and counts their bytes,
 * and Finish rewrites the header with that count before renaming or converting the work file. The
 * open state of m_file marks a recording in progress: Append and Finish refuse without it, and
 * Abort does nothing.
 */
#include "platform/audio/wavefilewriter.h"

#include "platform/audio/waveconvert.h"
#include "platform/audio/waveformat.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int kHeaderBytes = 44;

// The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data. The limit in
// Append keeps this sum within 32 bits, and 16-bit samples keep the data even, so no pad byte is
// needed.
QByteArray waveHeader(int rate, int channels, quint32 dataBytes)
{
    QByteArray h(kHeaderBytes, '\0');
    char* p = h.data();
    const auto put32 = [](char* at, quint32 v) { qToLittleEndian<quint32>(v, at); };
    const auto put16 = [](char* at, quint16 v) { qToLittleEndian<quint16>(v, at); };
    std::memcpy(p, "RIFF", 4);
    put32(p + 4, 36 + dataBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, kWaveFormatPcmBytes);
    put16(p + 20, WAVE_FORMAT_PCM);
    put16(p + 22, static_cast<quint16>(channels));
    put32(p + 24, static_cast<quint32>(rate));
    put32(p + 28, static_cast<quint32>(rate * channels * 2));
    put16(p + 32, static_cast<quint16>(channels * 2));
    put16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    put32(p + 40, dataBytes);
    return h;
}

qint16 toInt16(float v)
{
    // 0.5 becomes 16384, and the clamp turns anything above 1 into 32767 instead of letting it
    // wrap.
    return static_cast<qint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}
} // namespace

CWaveFileWriter::~CWaveFileWriter()
{
    Abort();
}

int CWaveFileWriter::BytesPerSample() const
{
    switch (m_kind) {
    case SampleKind::UInt8: return 1;
    case SampleKind::Int16: return 2;
    case SampleKind::Int32:
    case SampleKind::Float: return 4;
    }
    return 2;
}

BOOL CWaveFileWriter::Open(const QString& path, int sampleRate, int channels, SampleKind kind)
{
    // Opening again drops an unfinished recording and its work file.
    Abort();
    if (path.isEmpty() || sampleRate < 1000 || sampleRate > 384000 || channels < 1 || channels > 8) return FALSE;
    m_path = path;
    m_rate = sampleRate;
    m_channels = channels;
    m_kind = kind;
    m_dataBytes = 0;
    m_pending.clear();
    // The samples go to a work file beside the target; the target appears only when complete.
    m_file.setFileName(path + QStringLiteral(".part"));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return FALSE;
    if (m_file.write(waveHeader(m_rate, m_channels, 0)) != kHeaderBytes) {
        Abort();
        return FALSE;
    }
    return TRUE;
}

BOOL CWaveFileWriter::Append(const QByteArray& samples)
{
    if (!m_file.isOpen()) return FALSE;
    m_pending.append(samples);
    const int frameBytes = BytesPerSample() * m_channels;
    // Rounds down to whole frames: stereo Float has 8-byte frames, so of 20 pending bytes 16 are
    // used and 4 wait.
    const qsizetype usable = m_pending.size() / frameBytes * frameBytes;
    if (usable == 0) return TRUE;
    QByteArray out;
    const char* in = m_pending.constData();
    const qsizetype count = usable / BytesPerSample();
    if (m_kind == SampleKind::Int16) {
        out = m_pending.left(usable);
    } else {
        out.resize(count * 2);
        char* o = out.data();
        for (qsizetype i = 0; i < count; ++i) {
            qint16 v = 0;
            switch (m_kind) {
            // Centres the unsigned sample and scales it up: 0 gives -32768, 128 gives 0 and 255
            // gives 32512.
            case SampleKind::UInt8: v = static_cast<qint16>((static_cast<int>(static_cast<quint8>(in[i])) - 128) << 8); break;
            // Keeps the upper 16 of the 32 bits.
            case SampleKind::Int32: v = static_cast<qint16>(qFromLittleEndian<qint32>(in + 4 * i) >> 16); break;
            case SampleKind::Float: v = toInt16(qFromLittleEndian<float>(in + 4 * i)); break;
            case SampleKind::Int16: break;
            }
            qToLittleEndian<qint16>(v, o + 2 * i);
        }
    }
    m_pending.remove(0, usable);
    // A RIFF chunk holds at most 4 GB; a recording that long is cut there.
    if (m_dataBytes + out.size() > 0xFFFFFFFFll - kHeaderBytes) return FALSE;
    if (m_file.write(out) != out.size()) return FALSE;
    m_dataBytes += out.size();
    return TRUE;
}

BOOL CWaveFileWriter::Finish()
{
    if (!m_file.isOpen()) return FALSE;
    const QString work = m_file.fileName();
    // The new header has the same 44 bytes as the placeholder, so the samples stay where they are.
    const bool written = m_file.seek(0) && m_file.write(waveHeader(m_rate, m_channels, static_cast<quint32>(m_dataBytes))) == kHeaderBytes;
    m_file.close();
    BOOL ok = FALSE;
    if (written) {
        // The work file already has the target's shape here. QFile::rename does not overwrite, so
        // an old target has to go first.
        if (m_rate == kRate && m_channels == 1) {
            QFile::remove(m_path);
            ok = QFile::rename(work, m_path);
        } else {
            int error = 0;
            ok = ConvertWaveFile(work, m_path, &error, WAVE_FORMAT_PCM, 1, kRate, 16);
        }
    }
    // Clears the work file after a conversion or a failure; after a successful rename nothing has
    // that name any more.
    QFile::remove(work);
    m_pending.clear();
    return ok;
}

void CWaveFileWriter::Abort()
{
    // Finish closes the file, so the destructor's call after it leaves the finished target alone.
    if (!m_file.isOpen()) return;
    m_file.close();
    m_file.remove();
    m_pending.clear();
}

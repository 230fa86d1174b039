/*
 * Checks a sound file's format and rewrites sound files as PCM. ConvertWaveFile settles the output
 * shape and hands over to convert, which decodes with libsndfile, maps the channels, resamples
 * with libsamplerate when the rates differ, and feeds the frames to WaveWriter. The writer puts
 * out a header with zero sizes first and fills them in at the end, so it must run Begin, then
 * Write, then Finish. Failure codes travel through one shared variable, which ConvertWaveFile
 * resets at its start and GetWaveConvertError reads.
 */
#include "platform/audio/waveconvert.h"

#include "platform/audio/riffreader.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <samplerate.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// Set by ConvertWaveFile and convert, and not guarded by a lock. IsWaveFileFormat leaves it alone,
// so a format test does not disturb the code of the last conversion.
int g_lastError = WAVE_ERROR_NONE;

// Bounds both the decoded source and the wanted output, which keeps the one-second buffers in
// convert small.
constexpr int kMaxChannels = 8;
constexpr DWORD kMinRate = 1000;
constexpr DWORD kMaxRate = 384000;

bool isTelephonyTag(WORD tag)
{
    return tag == WAVE_FORMAT_ALAW || tag == WAVE_FORMAT_MULAW || tag == WAVE_FORMAT_GSM610 ||
           tag == WAVE_FORMAT_TELEPHONY_66;
}

int readerError(int result)
{
    return result == CRiffReader::NoMemory ? WAVE_ERROR_NONE : WAVE_ERROR_NOT_WAVE;
}

// Lets unique_ptr close the decoder on each early return of convert; unique_ptr does not call it
// for null.
struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
struct ResamplerDeleter {
    void operator()(SRC_STATE* s) const { src_delete(s); }
};

void put32(QByteArray& b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

void put16(QByteArray& b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

// Moves the write position and does not put it back, so it may run only after the last sample and
// pad byte are written.
void patch32(QFileDevice& file, qint64 offset, quint32 value)
{
    char x[4];
    qToLittleEndian(value, x);
    file.seek(offset);
    file.write(x, 4);
}

// PCM sample bytes of one float sample in -1..1.
void appendSample(QByteArray& out, float v, int bits)
{
    // Resampling can overshoot the range. Without the clamp, 1.01 at 16 bits would give 33095,
    // which wraps to -32441 and is heard as a click.
    const double c = std::clamp(static_cast<double>(v), -1.0, 1.0);
    switch (bits) {
    // 8-bit WAVE samples are unsigned around 128: -1 gives 1, 0 gives 128 and 1 gives 255. The
    // wider sizes are signed, low byte first.
    case 8: out.append(static_cast<char>(static_cast<quint8>(std::lround(c * 127.0) + 128))); break;
    case 16: put16(out, static_cast<quint16>(static_cast<qint16>(std::lround(c * 32767.0)))); break;
    case 24: {
        const qint32 s = static_cast<qint32>(std::lround(c * 8388607.0));
        out.append(static_cast<char>(s & 0xFF)).append(static_cast<char>((s >> 8) & 0xFF)).append(static_cast<char>((s >> 16) & 0xFF));
        break;
    }
    default: put32(out, static_cast<quint32>(static_cast<qint32>(std::lround(c * 2147483647.0)))); break;
    }
}

// Writes the converted sound: the kept chunks, "fmt ", "fact" and "data". It goes to a new file
// beside the destination, which replaces the destination only once it is complete.
class WaveWriter {
public:
    WaveWriter(const QString& path, int channels, int rate, int bits)
        : m_file(path), m_channels(channels), m_bits(bits), m_rate(rate) {}
    bool Begin(const QList<QByteArray>& keptChunks)
    {
        if (!m_file.open(QIODevice::WriteOnly)) return false;
        QByteArray h;
        h.append("RIFF");
        // Placeholder for the RIFF size at offset 4, patched in Finish.
        put32(h, 0);
        h.append("WAVE");
        for (const QByteArray& chunk : keptChunks) h.append(chunk);
        // Bytes of one frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4, and at 8000 Hz
        // 32000 bytes a second.
        const int blockAlign = m_channels * m_bits / 8;
        h.append("fmt ");
        put32(h, kWaveFormatPcmBytes);
        put16(h, WAVE_FORMAT_PCM);
        put16(h, static_cast<quint16>(m_channels));
        put32(h, static_cast<quint32>(m_rate));
        put32(h, static_cast<quint32>(m_rate * blockAlign));
        put16(h, static_cast<quint16>(blockAlign));
        put16(h, static_cast<quint16>(m_bits));
        h.append("fact");
        put32(h, 4);
        // The kept chunks come before this point and vary in length, so the offsets are recorded
        // rather than fixed. With no kept chunks the frame count lies at 44, the data size at 52,
        // and the samples start at 56.
        m_factAt = h.size();
        put32(h, 0);
        h.append("data");
        m_dataSizeAt = h.size();
        put32(h, 0);
        return m_file.write(h) == h.size();
    }
    // Takes count interleaved frames, so count * m_channels floats are read. The totals kept here
    // are what Finish writes into the header.
    bool Write(const float* frames, long count)
    {
        QByteArray out;
        out.reserve(static_cast<qsizetype>(count) * m_channels * m_bits / 8);
        for (long i = 0; i < count * m_channels; ++i) appendSample(out, frames[i], m_bits);
        m_frames += count;
        m_dataBytes += out.size();
        return m_file.write(out) == out.size();
    }
    bool Finish()
    {
        // RIFF chunks start at even offsets, so odd data gets a pad byte. The "data" size leaves
        // it out, while the RIFF size, taken from the file afterwards, includes it.
        if (m_dataBytes & 1) m_file.write("\0", 1);
        patch32(m_file, m_factAt, static_cast<quint32>(m_frames));
        patch32(m_file, m_dataSizeAt, static_cast<quint32>(m_dataBytes));
        patch32(m_file, 4, static_cast<quint32>(m_file.size() - 8));
        // The commit moves the new file over the destination. When convert returns before this,
        // the QSaveFile destructor discards the new file.
        return m_file.error() == QFileDevice::NoError && m_file.commit();
    }
    qint64 DataBytes() const { return m_dataBytes; }

private:
    QSaveFile m_file;
    int m_channels;
    int m_bits;
    int m_rate;
    qint64 m_factAt = 0;
    qint64 m_dataSizeAt = 0;
    qint64 m_frames = 0;
    qint64 m_dataBytes = 0;
};

// Returns false without a code when a kept chunk cannot be read or the output cannot be written;
// ConvertWaveFile then supplies one.
bool convert(const QString& source, const CRiffReader& info, const QString& destination, int channels, int rate,
             int bits)
{
    SF_INFO sfinfo{};
    std::unique_ptr<SNDFILE, SndFileCloser> in(sf_open(QFile::encodeName(source).constData(), SFM_READ, &sfinfo));
    // The later code divides by the source rate and takes remainders by the channel count, so
    // neither may be zero.
    if (!in || sfinfo.channels <= 0 || sfinfo.channels > kMaxChannels || sfinfo.samplerate <= 0) {
        g_lastError = WAVE_ERROR_STREAM;
        return false;
    }
    const int inChannels = sfinfo.channels;
    const double ratio = static_cast<double>(rate) / sfinfo.samplerate;
    std::unique_ptr<SRC_STATE, ResamplerDeleter> resampler;
    if (sfinfo.samplerate != rate) {
        int err = 0;
        // Built for the output channel count, because the channels are mapped before resampling. A
        // ratio outside libsamplerate's range of 1/256 to 256 is refused: 1000 to 384000 Hz would
        // be 384.
        resampler.reset(src_new(SRC_SINC_MEDIUM_QUALITY, channels, &err));
        if (!resampler || !src_is_valid_ratio(ratio)) {
            g_lastError = WAVE_ERROR_STREAM;
            return false;
        }
    }

    // Collected before the writer opens, so a chunk that cannot be read in full ends the
    // conversion with nothing written.
    QList<QByteArray> kept;
    for (const CRiffReader::Chunk& chunk : info.Chunks()) {
        if (chunk.id != "DISP" && chunk.id != "plst") continue;
        const QByteArray data = info.ReadChunk(chunk);
        if (data.size() != static_cast<qsizetype>(chunk.size)) return false;
        QByteArray c = chunk.id;
        put32(c, chunk.size);
        c.append(data);
        // The pad byte follows an odd chunk but is not counted in the size stored above.
        if (chunk.size & 1) c.append('\0');
        kept.append(c);
    }
    WaveWriter out(destination, channels, rate, bits);
    if (!out.Begin(kept)) {
        g_lastError = WAVE_ERROR_NOT_WAVE;
        return false;
    }

    // One second of source at a time, so memory does not grow with the file.
    const sf_count_t block = std::max(1, sfinfo.samplerate);
    std::vector<float> raw(static_cast<size_t>(block * inChannels));
    std::vector<float> mixed(static_cast<size_t>(block * channels));
    // Room for one block after the rate change plus 64 spare frames: 44100 to 8000 Hz needs about
    // 8064 frames. The loop below copes with output that comes in several pieces.
    std::vector<float> resampled(static_cast<size_t>(std::ceil(block * ratio) + 64) * static_cast<size_t>(channels));
    // Block codecs fill their last block; the "fact" chunk tells how many samples are real.
    sf_count_t remaining = sfinfo.frames;
    // A GSM 6.10 block in a WAVE file decodes to 320 samples, so 1000 real samples take four
    // blocks and decode to 1280; the limit drops the last 280.
    if (info.Format().wFormatTag != WAVE_FORMAT_PCM && info.SampleCount() > 0)
        remaining = std::min<sf_count_t>(remaining, info.SampleCount());
    bool end = false;
    while (!end) {
        const sf_count_t want = std::min(block, remaining);
        const sf_count_t got = want > 0 ? sf_readf_float(in.get(), raw.data(), want) : 0;
        remaining -= got;
        // Decided before resampling, because the resampler has to be told which input is the last.
        // A short read ends the loop as well as an exhausted count.
        end = got < block || remaining <= 0;
        for (sf_count_t f = 0; f < got; ++f) {
            const float* src = &raw[static_cast<size_t>(f * inChannels)];
            float* dst = &mixed[static_cast<size_t>(f * channels)];
            // Mono output is the average of the source channels, which cannot exceed their range
            // as a plain sum could.
            if (channels == 1) {
                float sum = 0;
                for (int c = 0; c < inChannels; ++c) sum += src[c];
                dst[0] = sum / static_cast<float>(inChannels);
            } else {
                // Source channels repeat or drop out by index: mono fills both sides of stereo,
                // while six channels to two keep the first two.
                for (int c = 0; c < channels; ++c) dst[c] = src[c % inChannels];
            }
        }
        if (!resampler) {
            if (got > 0 && !out.Write(mixed.data(), static_cast<long>(got))) return false;
            continue;
        }
        SRC_DATA data{};
        data.data_in = mixed.data();
        data.input_frames = static_cast<long>(got);
        data.src_ratio = ratio;
        data.end_of_input = end ? 1 : 0;
        // One call may use only part of the input, so the rest is offered again. After the last
        // block the loop goes on until nothing more comes out, since the filter still holds the
        // tail of the sound.
        do {
            data.data_out = resampled.data();
            data.output_frames = static_cast<long>(resampled.size() / static_cast<size_t>(channels));
            if (src_process(resampler.get(), &data) != 0) {
                g_lastError = WAVE_ERROR_STREAM;
                return false;
            }
            if (data.output_frames_gen > 0 && !out.Write(resampled.data(), data.output_frames_gen)) return false;
            data.data_in += data.input_frames_used * channels;
            data.input_frames -= data.input_frames_used;
        } while (data.input_frames > 0 || (end && data.output_frames_gen > 0));
    }
    // A read error looks like a short read and ends the loop normally. This check keeps a
    // truncated result from replacing the destination.
    if (sf_error(in.get()) != SF_ERR_NO_ERROR) {
        g_lastError = WAVE_ERROR_STREAM;
        return false;
    }
    return out.Finish();
}

// The same file, also through another path, a symbolic or a hard link.
bool isSameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    // A destination that does not exist yet fails stat and counts as different; a missing source
    // is left for the reader to report.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
} // namespace

BOOL IsWaveFileFormat(const QString& path, WORD formatTag, WORD channels, DWORD samplesPerSec, WORD bitsPerSample)
{
    CRiffReader reader;
    if (reader.Open(path) != CRiffReader::Ok) return FALSE;
    const WAVEFORMATEX& f = reader.Format();
    const bool sameShape = f.nChannels == channels && f.nSamplesPerSec == samplesPerSec;
    const bool pcmMatch = f.wFormatTag == WAVE_FORMAT_PCM && sameShape && f.wBitsPerSample == bitsPerSample;
    // The bit depth is compared for PCM alone; for the telephony formats channels and rate decide.
    if (formatTag == 0) return pcmMatch || (isTelephonyTag(f.wFormatTag) && sameShape);
    if (formatTag == WAVE_FORMAT_PCM) return pcmMatch;
    return f.wFormatTag == formatTag && sameShape;
}

BOOL ConvertWaveFile(const QString& source, const QString& destination, int* error, WORD formatTag, WORD channels,
                     DWORD samplesPerSec, WORD bitsPerSample)
{
    g_lastError = WAVE_ERROR_NONE;
    bool ok = false;
    CRiffReader info;
    int read = CRiffReader::Ok;
    // Tested first, before the source is read or any output is begun.
    if (isSameFile(source, destination)) {
        g_lastError = WAVE_ERROR_SAME_FILE;
    } else if ((read = info.Open(source)) != CRiffReader::Ok) {
        g_lastError = readerError(read);
    } else {
        const WAVEFORMATEX& f = info.Format();
        const int outChannels = channels ? channels : f.nChannels;
        // A rate too large for int turns negative here, but the casts back to DWORD in the range
        // test make it large again, so it is refused.
        const int outRate = static_cast<int>(samplesPerSec ? samplesPerSec : f.nSamplesPerSec);
        // A zero keeps the source's depth only for PCM of 8, 16, 24 or 32 bits. A-law, stored with
        // 8 bits, and 12-bit PCM both become 16.
        const int outBits = bitsPerSample ? bitsPerSample
                                          : (f.wFormatTag == WAVE_FORMAT_PCM && f.wBitsPerSample % 8 == 0 &&
                                                     f.wBitsPerSample >= 8 && f.wBitsPerSample <= 32
                                                 ? f.wBitsPerSample
                                                 : 16);
        // Only PCM is produced; other wanted formats have no conversion.
        const bool wanted = (formatTag == 0 || formatTag == WAVE_FORMAT_PCM) && outChannels >= 1 &&
                            outChannels <= kMaxChannels && static_cast<DWORD>(outRate) >= kMinRate &&
                            static_cast<DWORD>(outRate) <= kMaxRate &&
                            (outBits == 8 || outBits == 16 || outBits == 24 || outBits == 32);
        if (!wanted) g_lastError = WAVE_ERROR_NOT_WAVE;
        else ok = convert(source, info, destination, outChannels, outRate, outBits);
        // A destination that could not be written is a file that cannot be opened.
        if (!ok && g_lastError == WAVE_ERROR_NONE) g_lastError = WAVE_ERROR_NOT_WAVE;
    }
    if (error) *error = g_lastError;
    return ok ? TRUE : FALSE;
}

int GetWaveConvertError()
{
    return g_lastError;
}

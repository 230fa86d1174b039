/*
 * Builds wave files as byte strings or with sox, then checks how they are read, matched against a
 * format and converted to 8000 Hz mono 16-bit PCM. The helpers nest: format() makes the body of a
 * "fmt " chunk, chunk() adds id, size and padding, riff() adds the outer header and write() stores
 * the result in a temporary folder. A converted file is opened again with CRiffReader, so
 * conversion results are judged by the same reader that the malformed-header cases test. Tests
 * that need sox skip themselves when it is absent; the others make their input in memory.
 */
#include "platform/audio/riffreader.h"
#include "platform/audio/waveconvert.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace {
bool haveSox()
{
    // findExecutable searches PATH and returns an empty string when nothing is found.
    return !QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty();
}

// Makes a sound file with sox: a tone of the given length in seconds.
bool sox(const QString& out, const QStringList& format, double seconds)
{
    // With -n sox reads no input file. The format options must stand before the output name,
    // because sox applies options to the file that follows them, and the effect with its length
    // comes last.
    QStringList args{QStringLiteral("-n")};
    args << format << out << QStringLiteral("synth") << QString::number(seconds) << QStringLiteral("sine")
         << QStringLiteral("440");
    // execute() waits for sox to end and gives a negative value if it could not start or crashed,
    // so both count as failure along with a nonzero exit code.
    return QProcess::execute(QStringLiteral("sox"), args) == 0;
}

QByteArray le32(quint32 v)
{
    char b[4];
    // Fixes the byte order whatever the host uses: 10 becomes 0A 00 00 00. The explicit length
    // below keeps the zero bytes, which a plain C string constructor would take as the end.
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray le16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

QByteArray chunk(const char* id, const QByteArray& data)
{
    // The size field holds the length without padding. Three bytes of data give a size of 3 but
    // take 12 bytes in the file: 8 of header, 3 of data and one pad byte that keeps the next chunk
    // on an even offset.
    QByteArray c = QByteArray(id, 4) + le32(static_cast<quint32>(data.size())) + data;
    if (data.size() & 1) c.append('\0');
    return c;
}

// Without cbSize the body is 16 bytes, the plain PCM form. With it the body is 18 bytes, and
// cbSize announces how many extra bytes follow; the caller must append those itself, or leave them
// out to make a broken header.
QByteArray format(quint16 tag, quint16 channels, quint32 rate, quint16 blockAlign, quint16 bits, int cbSize = -1)
{
    QByteArray f = le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) + le16(bits);
    if (cbSize >= 0) f += le16(static_cast<quint16>(cbSize));
    return f;
}

QByteArray riff(const QByteArray& chunks)
{
    // The outer size counts everything after itself, so the four bytes of "WAVE" are added to the
    // chunks.
    return QByteArray("RIFF") + le32(static_cast<quint32>(chunks.size() + 4)) + QByteArray("WAVE") + chunks;
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile::remove(path); // a new file each time: truncating one on ext4 waits for the disk
    // The file is closed when f goes out of scope on return, so the bytes are flushed before the
    // caller opens the path by name.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArrayList chunkIds(const CRiffReader& r)
{
    QByteArrayList ids;
    // Keeps the order in which the reader lists the chunks, so comparing the result checks order
    // as well as presence.
    for (const auto& c : r.Chunks()) ids << c.id;
    return ids;
}

// Checks a converted file: 8000 Hz mono 16-bit PCM, its chunks, its own frame count and length.
void expectServerFormat(const QString& path, double seconds, const QByteArrayList& leading = {})
{
    CRiffReader r;
    ASSERT_EQ(r.Open(path), CRiffReader::Ok);
    const QByteArrayList expected = leading + QByteArrayList{"fmt ", "fact", "data"};
    EXPECT_EQ(chunkIds(r), expected);
    EXPECT_EQ(r.Format().wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(r.Format().nChannels, 1);
    EXPECT_EQ(r.Format().nSamplesPerSec, 8000u);
    EXPECT_EQ(r.Format().wBitsPerSample, 16);
    EXPECT_EQ(r.Format().nBlockAlign, 2);
    // One mono 16-bit frame is two bytes, so the count stated by the file must be half the data
    // size.
    EXPECT_EQ(r.SampleCount(), r.DataSize() / 2);
    // Resampling may add or drop a few frames at the ends, so one percent is allowed: for 1.5
    // seconds, 12000 frames give or take 120.
    EXPECT_NEAR(r.SampleCount() / 8000.0, seconds, seconds * 0.01);
    EXPECT_TRUE(IsWaveFileFormat(path, 0, 1, 8000, 16));
}
} // namespace

TEST(WaveConvert, SoxFilesConvertToServerFormat)
{
    if (!haveSox()) GTEST_SKIP() << "sox is not installed; the conversion fixtures cannot be made";
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QStringList format;
        double seconds;
    };
    // The cases vary rate, channel count and encoding, so the conversion has to decode, mix down
    // and resample in different combinations.
    const QList<Case> cases = {
        {"stereo44k.wav", {"-r", "44100", "-c", "2", "-b", "16"}, 1.5},
        {"alaw8k.wav", {"-r", "8000", "-c", "1", "-e", "a-law"}, 1.0},
        {"imaadpcm.wav", {"-r", "8000", "-c", "1", "-e", "ima-adpcm"}, 2.0},
        {"msadpcm22k.wav", {"-r", "22050", "-c", "1", "-e", "ms-adpcm"}, 1.2},
        {"mono16k.wav", {"-r", "16000", "-c", "1", "-b", "16"}, 0.7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString src = dir.filePath(QString::fromLatin1(k.name));
        ASSERT_TRUE(sox(src, k.format, k.seconds));
        const QString dst = src + QStringLiteral(".out.wav");
        int error = -1;
        ASSERT_TRUE(ConvertWaveFile(src, dst, &error, WAVE_FORMAT_PCM, 1, 8000, 16));
        EXPECT_EQ(error, WAVE_ERROR_NONE);
        expectServerFormat(dst, k.seconds);
    }
}

TEST(WaveConvert, FormatTest)
{
    if (!haveSox()) GTEST_SKIP() << "sox is not installed; the format fixtures cannot be made";
    QTemporaryDir dir;
    const QString stereo = dir.filePath(QStringLiteral("stereo8k.wav"));
    const QString alaw = dir.filePath(QStringLiteral("alaw.wav"));
    const QString pcm = dir.filePath(QStringLiteral("pcm.wav"));
    ASSERT_TRUE(sox(stereo, {"-r", "8000", "-c", "2", "-b", "16"}, 0.2));
    ASSERT_TRUE(sox(alaw, {"-r", "8000", "-c", "1", "-e", "a-law"}, 0.2));
    ASSERT_TRUE(sox(pcm, {"-r", "8000", "-c", "1", "-b", "16"}, 0.2));
    // Rate and depth agree here, so the second channel alone makes the match fail.
    EXPECT_FALSE(IsWaveFileFormat(stereo, 0, 1, 8000, 16));
    // Tag 0 accepts more than one encoding. A-law stores 8 bits per sample, yet asking for 16 or
    // for 4 succeeds, so the depth does not decide the match for this file. Naming PCM as the tag
    // turns the same file down.
    EXPECT_TRUE(IsWaveFileFormat(alaw, 0, 1, 8000, 16));
    EXPECT_TRUE(IsWaveFileFormat(alaw, 0, 1, 8000, 4));
    EXPECT_FALSE(IsWaveFileFormat(alaw, WAVE_FORMAT_PCM, 1, 8000, 8));
    EXPECT_TRUE(IsWaveFileFormat(alaw, WAVE_FORMAT_ALAW, 1, 8000, 0));
    EXPECT_TRUE(IsWaveFileFormat(pcm, WAVE_FORMAT_PCM, 1, 8000, 16));
    EXPECT_FALSE(IsWaveFileFormat(pcm, WAVE_FORMAT_PCM, 1, 16000, 16));
    EXPECT_FALSE(IsWaveFileFormat(dir.filePath(QStringLiteral("missing.wav")), 0, 1, 8000, 16));
}

TEST(WaveConvert, KeepsDisplayAndPlaylistChunksOnly)
{
    QTemporaryDir dir;
    QByteArray samples;
    // A ramp of 40 steps that peaks at 39 * 800 = 31200, within the signed 16-bit range. 16000
    // samples at 16000 Hz last one second, the length checked below.
    for (int i = 0; i < 16000; ++i) samples += le16(static_cast<quint16>((i % 40) * 800));
    // The text chunks hold zero bytes, so their lengths are given explicitly. DISP is 7 bytes long
    // and therefore gets a pad byte, and "plst" stands after the samples to show that chunks there
    // are found too.
    const QString src =
        write(dir, QStringLiteral("chunks.wav"),
              riff(chunk("LIST", QByteArray("INFOIART\x04\0\0\0abc\0", 16)) + chunk("DISP", QByteArray("\x01\0\0\0Hi!", 7)) +
                   chunk("fmt ", format(1, 1, 16000, 2, 16)) + chunk("data", samples) + chunk("plst", le32(0))));
    const QString dst = dir.filePath(QStringLiteral("out.wav"));
    int error = -1;
    ASSERT_TRUE(ConvertWaveFile(src, dst, &error, WAVE_FORMAT_PCM, 1, 8000, 16));
    // LIST is dropped, and both kept chunks come before "fmt " in the output, although "plst" was
    // last in the source.
    expectServerFormat(dst, 1.0, {"DISP", "plst"});
    CRiffReader r;
    ASSERT_EQ(r.Open(dst), CRiffReader::Ok);
    // The content comes back as 7 bytes, without the pad byte that follows it in the file.
    EXPECT_EQ(r.ReadChunk(r.Chunks()[0]), QByteArray("\x01\0\0\0Hi!", 7));
}

TEST(WaveConvert, MalformedHeadersAreRefused)
{
    QTemporaryDir dir;
    const QByteArray pcmFormat = format(1, 1, 8000, 2, 16);
    const QByteArray data = chunk("data", QByteArray(800, '\0'));
    struct Case {
        const char* what;
        QByteArray bytes;
        int result;
    };
    QByteArray pastEnd = riff(chunk("fmt ", pcmFormat) + data);
    // The outer header takes 12 bytes and the format chunk 8 + 16, so "data" starts at 36 and its
    // size field at 40. The real size is 800.
    qToLittleEndian<quint32>(5000, pastEnd.data() + 40); // data chunk claims more than the RIFF holds
    // Each case breaks one rule. The format that is too large announces 32 extra bytes in a chunk
    // that ends after 18, and the short "fact" has 2 bytes where a 4-byte sample count belongs.
    const QList<Case> cases = {
        {"not RIFF", QByteArray("RIFX") + QByteArray(40, '\0'), CRiffReader::ReadFailed},
        {"no format", riff(data), CRiffReader::NoFormat},
        {"chunk past the end", pastEnd, CRiffReader::BadChunk},
        {"format larger than its chunk", riff(chunk("fmt ", format(2, 1, 8000, 256, 4, 32)) + chunk("fact", le32(10)) + data),
         CRiffReader::BadChunk},
        {"short format", riff(chunk("fmt ", pcmFormat.left(12)) + data), CRiffReader::BadChunk},
        {"zero block size", riff(chunk("fmt ", format(1, 1, 8000, 0, 16)) + data), CRiffReader::BadChunk},
        {"zero channels", riff(chunk("fmt ", format(1, 0, 8000, 2, 16)) + data), CRiffReader::BadChunk},
        {"short fact", riff(chunk("fmt ", format(2, 1, 8000, 256, 4, 0)) + chunk("fact", QByteArray("\1\0", 2)) + data),
         CRiffReader::BadChunk},
        {"compressed without fact", riff(chunk("fmt ", format(0x55, 1, 8000, 1, 0, 0)) + data), CRiffReader::BadChunk},
    };
    for (const Case& k : cases) {
        const QString path = write(dir, QStringLiteral("bad.wav"), k.bytes);
        CRiffReader r;
        EXPECT_EQ(r.Open(path), k.result) << k.what;
        EXPECT_FALSE(IsWaveFileFormat(path, 0, 1, 8000, 16)) << k.what;
        int error = 0;
        EXPECT_FALSE(ConvertWaveFile(path, dir.filePath(QStringLiteral("o.wav")), &error, 1, 1, 8000, 16)) << k.what;
        // The reader tells several failures apart, but the conversion reports one code for all of
        // these, both through the pointer and through GetWaveConvertError().
        EXPECT_EQ(error, WAVE_ERROR_NOT_WAVE) << k.what;
        EXPECT_EQ(GetWaveConvertError(), WAVE_ERROR_NOT_WAVE);
    }
    // A telephony format without "fact" reads with no sample count.
    CRiffReader r;
    ASSERT_EQ(r.Open(write(dir, QStringLiteral("alaw.wav"), riff(chunk("fmt ", format(6, 1, 8000, 1, 8, 0)) + data))),
              CRiffReader::Ok);
    // The data chunk holds 800 bytes, yet the count stays 0: it is not derived from the data size
    // for this format.
    EXPECT_EQ(r.SampleCount(), 0);
}

TEST(WaveConvert, DestinationThatIsTheSourceIsRefused)
{
    QTemporaryDir dir;
    const QByteArray original = riff(chunk("fmt ", format(1, 1, 16000, 2, 16)) + chunk("data", QByteArray(3200, '\x11')));
    const QString src = write(dir, QStringLiteral("in.wav"), original);
    ASSERT_TRUE(QFile::link(src, dir.filePath(QStringLiteral("link.wav"))));
    // A hard link is a second name for the same file with no path leading back to the first, so
    // comparing resolved paths cannot detect it; the identity of the file itself has to be
    // compared.
    ASSERT_EQ(::link(QFile::encodeName(src).constData(), QFile::encodeName(dir.filePath(QStringLiteral("hard.wav"))).constData()), 0);
    for (const QString& dst : {src, dir.path() + QStringLiteral("/./in.wav"), dir.filePath(QStringLiteral("link.wav")),
                               dir.filePath(QStringLiteral("hard.wav"))}) {
        SCOPED_TRACE(dst.toStdString());
        int error = -1;
        EXPECT_FALSE(ConvertWaveFile(src, dst, &error, WAVE_FORMAT_PCM, 1, 8000, 16));
        EXPECT_EQ(error, WAVE_ERROR_SAME_FILE);
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Opening the destination for writing would already have emptied the source, so the
        // refusal must come before that; equal bytes prove it did.
        EXPECT_EQ(f.readAll(), original);
    }
}

TEST(WaveConvert, FailedConversionLeavesTheOldDestination)
{
    QTemporaryDir dir;
    QByteArray samples;
    // Ten seconds at 16000 Hz become 80000 frames, or 160000 bytes, far beyond the limit set
    // below. Both fixtures are written before that limit applies, since it holds for the whole
    // process.
    for (int i = 0; i < 160000; ++i) samples += le16(static_cast<quint16>((i % 40) * 800));
    const QString src = write(dir, QStringLiteral("long.wav"), riff(chunk("fmt ", format(1, 1, 16000, 2, 16)) + chunk("data", samples)));
    const QByteArray old("the previous destination");
    const QString dst = write(dir, QStringLiteral("out.wav"), old);

    // Files may not grow past 4 KB while converting: the write fails halfway.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the conversion can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit and keeping the hard one lets an unprivileged process raise it again
    // afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int error = -1;
    // The result is kept and checked later, because a failed ASSERT at this point would return
    // with the limit still in force for the tests that follow.
    const BOOL ok = ConvertWaveFile(src, dst, &error, WAVE_FORMAT_PCM, 1, 8000, 16);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(ok);
    QFile f(dst);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // The two files are the source and the old destination. Hidden files are listed so that a
    // temporary file with a leading dot would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no half-written file is left";

    // Without the limit the same conversion replaces it.
    ASSERT_TRUE(ConvertWaveFile(src, dst, &error, WAVE_FORMAT_PCM, 1, 8000, 16));
    expectServerFormat(dst, 10.0);
}

TEST(Fuzz, WaveReaderAndConversion)
{
    QTemporaryDir dir;
    QByteArray samples;
    for (int i = 0; i < 4000; ++i) samples += le16(static_cast<quint16>((i % 50) * 600));
    // The seeds are valid files of three encodings: PCM with an odd-sized chunk, one byte per
    // sample with a matching "fact", and a block format with two extra header bytes. In the last,
    // two blocks of 256 bytes fill the 512 bytes of data and 2 * 505 gives the stated 1010
    // samples.
    const QList<QByteArray> seeds = {
        riff(chunk("fmt ", format(1, 1, 11025, 2, 16)) + chunk("DISP", QByteArray("abc")) + chunk("data", samples)),
        riff(chunk("fmt ", format(6, 1, 8000, 1, 8, 0)) + chunk("fact", le32(4000)) + chunk("data", samples.left(4000))),
        riff(chunk("fmt ", format(0x11, 1, 8000, 256, 4, 2) + le16(505)) + chunk("fact", le32(1010)) +
             chunk("data", samples.left(512))),
    };
    // The fixed seed gives the same inputs on every run, so a crash can be repeated.
    std::mt19937 rng(99);
    const QString path = dir.filePath(QStringLiteral("m.wav"));
    const QString out = dir.filePath(QStringLiteral("o.wav"));
    for (int i = 0; i < 3000; ++i) {
        QByteArray m = seeds[i % seeds.size()];
        const int rounds = 1 + static_cast<int>(rng() % 3);
        for (int r = 0; r < rounds && !m.isEmpty(); ++r) {
            // Damage stays within the first 80 bytes, because the chunk headers of all three seeds
            // lie there and changed samples would test little.
            const qsizetype at = static_cast<qsizetype>(rng() % static_cast<quint32>(std::min<qsizetype>(m.size(), 80)));
            // Half of the changes replace a single byte. The rest write four bytes, either a small
            // number below 64 or the largest 32-bit value, to upset size fields with sums that
            // fall short or overflow.
            if (rng() % 2) m[at] = static_cast<char>(rng());
            else if (m.size() >= at + 4) qToLittleEndian<quint32>(rng() % 3 ? rng() % 64 : 0xFFFFFFFFu, m.data() + at);
        }
        // About one file in ten is cut to a random length, which may be zero.
        if (rng() % 10 == 0) m.truncate(static_cast<qsizetype>(rng() % static_cast<quint32>(m.size())));
        write(dir, QStringLiteral("m.wav"), m);
        CRiffReader r;
        // Results are ignored from here on, since a damaged file may still be valid; the test
        // passes if nothing crashes or hangs.
        r.Open(path);
        IsWaveFileFormat(path, 0, 1, 8000, 16);
        // Converting costs more than reading, so it runs in every tenth round. Ten and the three
        // seeds share no factor, so every seed still gets its turn.
        if (i % 10 == 0) {
            int error = 0;
            QFile::remove(out);
            ConvertWaveFile(path, out, &error, 1, 1, 8000, 16);
        }
    }
}

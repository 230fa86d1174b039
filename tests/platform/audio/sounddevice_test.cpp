/*
 * Feeds generated sound through the recorder, the sound devices and the WAV converter, and reads
 * the results back to see that each became 8000 Hz 16-bit mono PCM. One helper makes a tone in a
 * chosen rate, channel count and sample kind, another checks a finished file by its header and
 * length, and the tests put the code under test between the two. Files go to temporary folders, so
 * a listing of the folder shows what was left behind. The null device's call log and start result,
 * and the environment variables, are shared by the whole process, so the order of setting and
 * resetting them matters.
 */
#include "platform/audio/nullsounddevice.h"
#include "platform/audio/qtsounddevice.h"
#include "platform/audio/riffreader.h"
#include "platform/audio/serverwaveconvert.h"
#include "platform/audio/wavefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
// One second of a 440 Hz tone in the given shape, interleaved.
QByteArray tone(int rate, int channels, CWaveFileWriter::SampleKind kind)
{
    QByteArray out;
    for (int i = 0; i < rate; ++i) {
        // Half amplitude keeps each kind well inside its range: the 8-bit samples, centred on 128,
        // run from about 64 to 191.
        const float v = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * i / rate);
        for (int c = 0; c < channels; ++c) {
            char b[4];
            switch (kind) {
            case CWaveFileWriter::SampleKind::Int16:
                qToLittleEndian<qint16>(static_cast<qint16>(v * 32767), b);
                // Takes two of the four bytes in b; the other two are not part of a 16-bit sample.
                out.append(b, 2);
                break;
            case CWaveFileWriter::SampleKind::Float:
                qToLittleEndian<float>(v, b);
                out.append(b, 4);
                break;
            case CWaveFileWriter::SampleKind::Int32:
                qToLittleEndian<qint32>(static_cast<qint32>(v * 2147483647.0), b);
                out.append(b, 4);
                break;
            case CWaveFileWriter::SampleKind::UInt8:
                out.append(static_cast<char>(static_cast<quint8>(128 + v * 127)));
                break;
            }
        }
    }
    return out;
}

// The expected frames are counted at 8000 Hz, after conversion, not at the input's rate. A failed
// open ends this helper alone, and the calling test goes on.
void expectServerWave(const QString& path, qint64 frames)
{
    CRiffReader reader;
    ASSERT_EQ(reader.Open(path), CRiffReader::Ok) << path.toStdString();
    EXPECT_EQ(reader.Format().wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(reader.Format().nChannels, 1);
    EXPECT_EQ(reader.Format().nSamplesPerSec, 8000u);
    EXPECT_EQ(reader.Format().wBitsPerSample, 16);
    // Resampling may gain or lose a few frames at the ends. For 8000 frames the margin is 160 + 64
    // = 224, so 7776 to 8224 pass.
    EXPECT_NEAR(static_cast<double>(reader.SampleCount()), static_cast<double>(frames), frames * 0.02 + 64);
}
struct WriterCase {
    int rate;
    int channels;
    CWaveFileWriter::SampleKind kind;
};

class WaveFileWriterShapes : public ::testing::TestWithParam<WriterCase> {};

// A generated stream of any input shape, fed in odd-sized pieces, becomes 8000 Hz 16-bit mono.
TEST_P(WaveFileWriterShapes, WritesAServerWaveFromAStream)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.wav"));
    const WriterCase c = GetParam();
    CWaveFileWriter writer;
    ASSERT_TRUE(writer.Open(path, c.rate, c.channels, c.kind));
    EXPECT_FALSE(QFile::exists(path)); // only a finished file appears
    const QByteArray data = tone(c.rate, c.channels, c.kind);
    // 1001 is odd, so pieces end inside samples and frames, and the writer must carry the rest
    // over to the next call. With 16-bit stereo a frame is 4 bytes, and the first piece holds 250
    // frames and one byte more. The last piece is shorter, as mid() stops at the end of the data.
    for (qsizetype at = 0; at < data.size(); at += 1001) ASSERT_TRUE(writer.Append(data.mid(at, 1001)));
    ASSERT_TRUE(writer.Finish());
    // The tone lasts one second at any input rate, so 8000 frames are due for every shape.
    expectServerWave(path, 8000);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("rec.wav")});
}

// The first shape already matches the target; the others need a new rate, a mix-down, another
// sample kind or several of these. Their frames take 2, 4, 4, 8 and 1 bytes.
INSTANTIATE_TEST_SUITE_P(Shapes, WaveFileWriterShapes,
                         ::testing::Values(WriterCase{8000, 1, CWaveFileWriter::SampleKind::Int16},
                                           WriterCase{44100, 2, CWaveFileWriter::SampleKind::Int16},
                                           WriterCase{48000, 1, CWaveFileWriter::SampleKind::Float},
                                           WriterCase{16000, 2, CWaveFileWriter::SampleKind::Int32},
                                           WriterCase{8000, 1, CWaveFileWriter::SampleKind::UInt8}));

// The inner block makes the writer's destructor run before the folder is listed. A writer also
// refuses zero channels and a folder that does not exist.
TEST(WaveFileWriter, AbortLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.wav"));
    {
        CWaveFileWriter writer;
        ASSERT_TRUE(writer.Open(path, 8000, 1, CWaveFileWriter::SampleKind::Int16));
        writer.Append(QByteArray(100, '\0'));
    } // destroyed unfinished
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    CWaveFileWriter bad;
    EXPECT_FALSE(bad.Open(path, 8000, 0, CWaveFileWriter::SampleKind::Int16));
    EXPECT_FALSE(bad.Open(dir.filePath(QStringLiteral("missing/rec.wav")), 8000, 1, CWaveFileWriter::SampleKind::Int16));
}

TEST(NullSoundDevice, NotesCallsAndRecordsASilentWave)
{
    QTemporaryDir dir;
    // The log is static and may hold calls noted by an earlier test in the same process.
    CNullSoundDevice::ClearCalls();
    CNullSoundDevice device;
    const QString path = dir.filePath(QStringLiteral("r.wav"));
    EXPECT_TRUE(device.Play(QStringLiteral("/x/a.wav"), 3));
    device.SetVolume(40);
    device.StopPlaying();
    ASSERT_EQ(device.StartRecording(path), 0u);
    EXPECT_TRUE(device.IsRecording());
    ASSERT_TRUE(device.StopRecording());
    EXPECT_FALSE(device.IsRecording());
    // Milliseconds become frames at 8 to the millisecond.
    expectServerWave(path, 8000 * CNullSoundDevice::kRecordedMilliseconds / 1000);
    // The log keeps the order of the calls; the IsRecording() queries leave no entry in it.
    EXPECT_EQ(CNullSoundDevice::Calls(),
              (QStringList{QStringLiteral("play /x/a.wav 3"), QStringLiteral("volume 40"), QStringLiteral("stop"),
                           QStringLiteral("record ") + path, QStringLiteral("stop recording")}));

    // The forced result is static too and outlives this device. Only EXPECT checks stand before
    // the reset below, so a failed one cannot skip it and spoil later tests.
    CNullSoundDevice::SetStartRecordingResult(ERROR_DEV_NOT_EXIST);
    const QString other = dir.filePath(QStringLiteral("o.wav"));
    EXPECT_EQ(device.StartRecording(other), ERROR_DEV_NOT_EXIST);
    EXPECT_FALSE(device.StopRecording());
    EXPECT_FALSE(QFile::exists(other));
    CNullSoundDevice::SetStartRecordingResult(0);
}

// Without an input the device says so and leaves no file; without a file nothing plays.
TEST(QtSoundDevice, ReportsAMissingDeviceCleanly)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    QTemporaryDir dir;
    CQtSoundDevice device;
    EXPECT_FALSE(device.Play(dir.filePath(QStringLiteral("none.wav")), 1));
    // Playing a missing file fails on any computer, so that is checked first; what follows holds
    // just where there is no input.
    if (!QMediaDevices::defaultAudioInput().isNull()) GTEST_SKIP() << "this computer has an audio input";
    const QString path = dir.filePath(QStringLiteral("r.wav"));
    EXPECT_EQ(device.StartRecording(path), ERROR_DEV_NOT_EXIST);
    EXPECT_FALSE(device.IsRecording());
    EXPECT_FALSE(device.StopRecording());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The device comes from the library opened at the first call: the Qt device exactly when this
// computer has an output; the null device when asked for.
TEST(CreateSoundDevice, TheQtDeviceWhenThereIsAnOutputElseTheNullOne)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    const QByteArray chosen = qgetenv("QUADREL_SOUND_DEVICE");
    // A choice made in the caller's environment would otherwise decide which device is created.
    qunsetenv("QUADREL_SOUND_DEVICE");
    std::unique_ptr<ISoundDevice> device = CreateSoundDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(dynamic_cast<CQtSoundDevice*>(device.get()) != nullptr, static_cast<bool>(CQtSoundDevice::HasOutput()));
    qputenv("QUADREL_SOUND_DEVICE", "null");
    EXPECT_TRUE(dynamic_cast<CNullSoundDevice*>(CreateSoundDevice().get()));
    // qgetenv gives a null array for a variable that was not set, so that case is restored by
    // unsetting it.
    if (chosen.isNull()) qunsetenv("QUADREL_SOUND_DEVICE");
    else qputenv("QUADREL_SOUND_DEVICE", chosen);
}

// A stream of samples fed by the test, as an audio input hands them over.
class GeneratedStream : public QIODevice {
public:
    // A QIODevice must be open before anything can be read from it.
    GeneratedStream() { open(QIODevice::ReadOnly); }
    // With signal false the bytes wait unannounced, and the reader has to look for them itself.
    void Feed(const QByteArray& samples, bool signal = true)
    {
        m_pending += samples;
        if (signal) emit readyRead();
    }
    // The base class knows nothing of m_pending, so its bytes are added here.
    qint64 bytesAvailable() const override { return m_pending.size() + QIODevice::bytesAvailable(); }

protected:
    // Hands out at most what is pending and drops it, so no byte is read twice; with nothing
    // pending it returns 0.
    qint64 readData(char* data, qint64 size) override
    {
        const qint64 n = std::min<qint64>(size, m_pending.size());
        std::memcpy(data, m_pending.constData(), static_cast<size_t>(n));
        m_pending.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_pending;
};

// The device records what its input hands over, in the input's own format, as a server WAV.
TEST(QtSoundDevice, WritesAServerWaveFromAGeneratedStream)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.wav"));
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Float);
    GeneratedStream stream;
    CQtSoundDevice device;
    ASSERT_EQ(device.StartRecordingFrom(path, format, &stream), 0u);
    EXPECT_TRUE(device.IsRecording());
    // A second start is refused while one runs, and the recording under the same path goes on
    // unharmed.
    EXPECT_EQ(device.StartRecording(path), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    const QByteArray data = tone(44100, 2, CWaveFileWriter::SampleKind::Float);
    // Pieces that split frames; the last one comes without a signal, and the stop takes it.
    const qsizetype piece = 4099;
    // The start of the last piece. The tone has 352800 bytes, so last is 86 * 4099 = 352514 and
    // 286 bytes remain; the - 1 keeps that piece from being empty when the size is a multiple of
    // 4099.
    const qsizetype last = (data.size() - 1) / piece * piece;
    for (qsizetype at = 0; at < last; at += piece) stream.Feed(data.mid(at, piece));
    stream.Feed(data.mid(last), false);
    EXPECT_FALSE(QFile::exists(path)) << "only a finished recording appears";
    ASSERT_TRUE(device.StopRecording());
    EXPECT_FALSE(device.IsRecording());
    expectServerWave(path, 8000);
    // Samples that arrive after the stop must not start or extend a recording.
    stream.Feed(QByteArray(400, '\0'));
    EXPECT_FALSE(device.StopRecording()) << "a second stop has nothing to write";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.wav")});

    // A default-constructed format has no rate, channels or sample type, so it is refused as
    // unsupported; the next call has a good format but no folder to write to.
    QAudioFormat none;
    EXPECT_EQ(device.StartRecordingFrom(dir.filePath(QStringLiteral("n.wav")), none, &stream), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(device.StartRecordingFrom(dir.filePath(QStringLiteral("missing/n.wav")), format, &stream),
              static_cast<DWORD>(ERROR_CANTWRITE));
    EXPECT_FALSE(device.IsRecording());
}

} // namespace

// A 16-bit PCM file of any shape, as another program writes it.
void writeRawWave(const QString& path, int rate, int channels)
{
    const QByteArray data = tone(rate, channels, CWaveFileWriter::SampleKind::Int16);
    QByteArray h;
    char b[4];
    const auto put32 = [&](quint32 v) { qToLittleEndian<quint32>(v, b); h.append(b, 4); };
    const auto put16 = [&](quint16 v) { qToLittleEndian<quint16>(v, b); h.append(b, 2); };
    h.append("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. One second of 8000 Hz mono gives 36 + 16000 = 16036.
    put32(36 + data.size());
    h.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(channels);
    put32(rate);
    // Bytes per second, then bytes per frame, at 2 bytes a sample: 88200 and 4 for 22050 Hz
    // stereo.
    put32(rate * channels * 2);
    put16(channels * 2);
    put16(16);
    h.append("data");
    put32(data.size());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(h + data);
}

TEST(ConvertWaveFileForServer, KeepsAServerFileAndConvertsOthers)
{
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready.wav"));
    const QString stereo = dir.filePath(QStringLiteral("stereo.wav"));
    writeRawWave(ready, 8000, 1);
    writeRawWave(stereo, 22050, 2);
    QString result = QStringLiteral("stale");
    ASSERT_EQ(ConvertWaveFileForServer(ready, result), 0);
    // A file already in the server's shape comes back under its own path, replacing the stale
    // text.
    EXPECT_EQ(result, ready);

    ASSERT_EQ(ConvertWaveFileForServer(stereo, result), 0);
    // Stops the test here if the source came back, since the result is deleted below.
    ASSERT_NE(result, stereo);
    expectServerWave(result, 8000);
    EXPECT_TRUE(QFile::remove(result));

    QFile damaged(dir.filePath(QStringLiteral("damaged.wav")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The length is given because the text holds zero bytes. The size field claims 16 bytes where
    // 8 follow, and there is no fmt or data chunk.
    damaged.write("RIFF\x10\0\0\0WAVEjunk", 16);
    damaged.close();
    // Temporary files of this process go to a folder of the test's own.
    QTemporaryDir temp;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    EXPECT_EQ(ConvertWaveFileForServer(damaged.fileName(), result), WAVE_SERVER_CONVERT_FAILED);
    // Failure clears the path left from the conversion before and leaves no temporary file.
    EXPECT_TRUE(result.isEmpty());
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
    qputenv("TMPDIR", oldTemp);
}

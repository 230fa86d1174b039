// A WAV file uploaded as music on hold or a ring tone: its chunks are read, its format tested and
// it is converted to the server's format, whatever its header claims.
#include "platform/audio/riffreader.h"
#include "platform/audio/waveconvert.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzInputFile(QStringLiteral("in.wav"), data, size);
    const QString out = FuzzFolder() + QStringLiteral("/out.wav");
    CRiffReader r;
    r.Open(path);
    IsWaveFileFormat(path, 0, 1, 8000, 16);
    QFile::remove(out);
    int error = 0;
    if (ConvertWaveFile(path, out, &error, 1, 1, 8000, 16))
        FUZZ_CHECK(IsWaveFileFormat(out, 1, 1, 8000, 16));
    return 0;
}

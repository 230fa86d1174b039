// A skin's cabinet: opened and its entries extracted into a folder of its own, whatever the
// cabinet's headers and names say; nothing lands outside that folder.
#include "platform/cab/zcabinet.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = FuzzFolder();
    FuzzInputFile(QStringLiteral("in.cab"), data, size);
    QDir out(folder + QStringLiteral("/out"));
    out.removeRecursively();
    QDir(folder).mkdir(QStringLiteral("out"));
    ZCabinet cab;
    if (cab.OpenCabinet(folder.toUtf8().constData(), "in.cab"))
        cab.ExtractFiles(out.path().toUtf8().constData(), "*", 0);
    // Only the cabinet and the output folder beside it.
    FUZZ_CHECK(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() == 2);
    return 0;
}

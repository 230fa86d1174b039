// A saved console file: any file reads or is refused, and a refused one leaves nothing half read.
#include "platform/mmc/consolefile.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CConsoleFile f;
    QString error;
    if (!f.FromXml(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error)) {
        FUZZ_CHECK(f.snapins.isEmpty());
        FUZZ_CHECK(f.columnSets.isEmpty());
    } else {
        // What was read writes and reads again.
        CConsoleFile again;
        FUZZ_CHECK(again.FromXml(f.ToXml(), nullptr));
    }
    return 0;
}

// A phone firmware file's header, read from an FTP folder: its model and version are printable
// and within their fields.
#include "tests/fixtures/firmwareheaderread.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_CHECK(FirmwareHeaderPrintable(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    return 0;
}

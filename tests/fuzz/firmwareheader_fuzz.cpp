// A phone firmware file's header, read from an FTP folder: its model and version are printable
// and within their fields.
#include "server/firmwareheader.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FirmwareHeader h = ReadFirmwareHeader(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    FUZZ_CHECK(h.model.size() <= 20);
    FUZZ_CHECK(h.version.size() <= 16);
    for (QChar c : h.model + h.version)
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() < 0x7F);
    (void)CutFirmwareVersion(h.version);
    return 0;
}

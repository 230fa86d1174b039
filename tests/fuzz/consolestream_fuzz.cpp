// The snap-in's stream in a saved console: its records and server list read within the bytes and
// the name limit, and what is read writes back to what reads the same.
#include "console/snapinstreamcodec.h"
#include "tests/fuzz/fuzzcheck.h"

#include <vector>

namespace {
constexpr int kNameLimit = 39;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> exact(data, data + size);
    std::list<SnapinNamedValue> values;
    QStringList servers;
    const UINT used = CSnapinStreamCodec::ReadRecords(exact.data(), static_cast<UINT>(exact.size()), kNameLimit, &values, &servers);
    FUZZ_CHECK(used <= size);
    for (const QString& s : servers)
        FUZZ_CHECK(s.size() <= kNameLimit);
    const UINT bytes = CSnapinStreamCodec::WriteRecords(values, servers, nullptr, 0);
    std::vector<BYTE> written(bytes);
    FUZZ_CHECK(CSnapinStreamCodec::WriteRecords(values, servers, written.data(), bytes) == bytes);
    std::list<SnapinNamedValue> valuesAgain;
    QStringList serversAgain;
    FUZZ_CHECK(CSnapinStreamCodec::ReadRecords(written.data(), bytes, kNameLimit, &valuesAgain, &serversAgain) == bytes);
    FUZZ_CHECK(serversAgain == servers);
    FUZZ_CHECK(valuesAgain.size() == values.size());
    for (const QString& s : CSnapinStreamCodec::ReadServerList(exact.data(), static_cast<UINT>(exact.size()), kNameLimit))
        FUZZ_CHECK(s.size() <= kNameLimit);
    return 0;
}

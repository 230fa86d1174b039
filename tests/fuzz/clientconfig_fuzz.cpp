// A user's client configuration record as the store holds it: any blob reads without reading past
// its end, and what is written of it reads back to the same bytes.
#include "tests/fixtures/clientcfgreads.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_CHECK(ClientConfigReadsBack(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    return 0;
}

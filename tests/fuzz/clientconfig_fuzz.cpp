// A user's client configuration record as the store holds it: any blob reads without reading past
// its end, and what is written of it reads back to the same bytes.
#include "clientcfg/clientconfig.h"
#include "tests/fuzz/fuzzcheck.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy: a read past its end is caught.
    std::vector<BYTE> exact(data, data + size);
    CClientConfig c;
    c.ReadFromBlob(exact.data(), exact.size());
    const QByteArray again = c.ToBlob();
    if (!again.isEmpty()) {
        CClientConfig d;
        FUZZ_CHECK(d.ReadFromBlob(again) == S_OK);
        FUZZ_CHECK(d.ToBlob() == again);
    }
    return 0;
}

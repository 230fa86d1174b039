// A skin's preview bitmap: any file loads within the largest side or not at all.
#include "tests/fixtures/clientcfgreads.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_CHECK(PreviewWithinItsSide(FuzzInputFile(QStringLiteral("preview.bmp"), data, size)));
    return 0;
}

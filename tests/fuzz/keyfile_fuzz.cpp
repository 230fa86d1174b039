// A desk phone's key file, in any of its encodings: its sections read as name keys and as a
// phone's keys, never more keys than the section holds lines.
#include "platform/mfc/textcodec.h"
#include "tests/fixtures/clientcfgreads.h"
#include "tests/fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_CHECK(KeyFileKeysWithinTheirSections(DecodeText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))));
    return 0;
}

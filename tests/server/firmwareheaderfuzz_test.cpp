// Bounded random mutation of firmware headers: the reader never reads past the end, and what it
// answers is printable and within its fields.
#include "tests/fixtures/firmwareheaderread.h"
#include "tests/fixtures/mutatebytes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(FirmwareHeaderFuzz, MutatedHeadersGivePrintableTextsWithinTheirFields)
{
    QByteArray seed(4096, '\0');
    seed.replace(32, 10, "KD10 phone");
    seed.replace(48, 9, "2.1.0.305");
    std::mt19937 rng(20261215);
    for (int i = 0; i < 20000; ++i) {
        const QByteArray mutated = MutateBytes(seed.left(static_cast<qsizetype>(rng() % 200)), rng, {0, 1, 0x20202020u, 0xFFFFFFFFu});
        // An exact copy, so that a read past the end is caught by the sanitizer.
        const std::vector<char> exact(mutated.begin(), mutated.end());
        ASSERT_TRUE(FirmwareHeaderPrintable(QByteArray::fromRawData(exact.data(), static_cast<qsizetype>(exact.size())))) << i;
    }
}

// Bounded random mutation of the saved console stream's records and server list: nothing may
// crash, hang or read past the end, and what is read writes back to what reads the same.
#include "console/snapinstreamcodec.h"
#include "tests/fixtures/mutatebytes.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
QByteArray MutateStream(const QByteArray& b, std::mt19937& rng)
{
    return MutateBytes(b, rng, {0, 1, 409, 410, 411, 412, 414, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu}, 500);
}

struct Read {
    std::list<SnapinNamedValue> values;
    QStringList servers;
    UINT used = 0;
};

// Reads from an exact copy, so that a read past the end is caught by the sanitizer.
Read ReadBody(const QByteArray& body)
{
    std::vector<BYTE> exact(body.begin(), body.end());
    Read r;
    r.used = CSnapinStreamCodec::ReadRecords(exact.data(), static_cast<UINT>(exact.size()), 39, &r.values, &r.servers);
    return r;
}

QByteArray WriteBody(const Read& r)
{
    const UINT size = CSnapinStreamCodec::WriteRecords(r.values, r.servers, nullptr, 0);
    QByteArray out(static_cast<qsizetype>(size), '\0');
    EXPECT_EQ(CSnapinStreamCodec::WriteRecords(r.values, r.servers, reinterpret_cast<BYTE*>(out.data()), size), size);
    return out;
}
} // namespace

TEST(Fuzz, SavedConsoleStreamReader)
{
    std::list<SnapinNamedValue> values;
    values.push_back({1, CString(L"ViewMode"), QByteArray("\1\0\0\0", 4)});
    values.push_back({2, CString(L"pbx1::UserName"), QByteArray("a\0d\0m\0\0\0", 8)});
    values.push_back({2, CString(L"empty"), QByteArray()});
    const QStringList servers{QStringLiteral("pbx1"), QStringLiteral("a-longer-server-name"), QStringLiteral("x")};
    const QByteArray seed = WriteBody({values, servers, 0});
    std::mt19937 rng(20261214);
    for (int i = 0; i < 3000; ++i) {
        const QByteArray body = MutateStream(seed, rng);
        const Read first = ReadBody(body);
        ASSERT_LE(first.used, static_cast<UINT>(body.size())) << i;
        for (const QString& s : first.servers) ASSERT_LE(s.size(), 39) << i;
        // Written again, it reads back to the same values (in reverse order) and servers.
        const QByteArray again = WriteBody(first);
        const Read second = ReadBody(again);
        ASSERT_EQ(second.used, static_cast<UINT>(again.size())) << i;
        ASSERT_EQ(second.servers, first.servers) << i;
        ASSERT_EQ(second.values.size(), first.values.size()) << i;
        auto b = second.values.rbegin();
        for (auto a = first.values.begin(); a != first.values.end(); ++a, ++b) {
            ASSERT_EQ(a->name.q(), b->name.q()) << i;
            ASSERT_EQ(a->data, b->data) << i;
        }

        // The old form is the bare server list.
        std::vector<BYTE> exact(body.begin(), body.end());
        const QStringList old = CSnapinStreamCodec::ReadServerList(exact.data(), static_cast<UINT>(exact.size()), 39);
        for (const QString& s : old) ASSERT_LE(s.size(), 39) << i;
    }
}

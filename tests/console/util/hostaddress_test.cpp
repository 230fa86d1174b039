/*
 * Checks how server names are resolved, split from their ports, parsed as dotted quads and
 * compared for meaning the same computer. Tests built on the HostAddress fixture install a
 * resolver that answers from a table, so their results don't depend on the machine or its network.
 * That resolver is shared through CNameResolver::SetCurrent and must be taken out again before the
 * fixture that owns it goes away. The table tests for splitting and parsing need no resolver.
 */
#include "console/util/hostaddress.h"

#include "console/util/nameresolver.h"

#include <gtest/gtest.h>

#include <QHash>
#include <arpa/inet.h>
#include <string>

namespace {

std::wstring W(const CString& s) { return s.ToStdWString(); }

// Answers from a table; nothing reaches the network.
class FakeResolver : public CNameResolver {
public:
    // An address text answers with itself. Other names are looked up in lower case, so "PBX1"
    // finds "pbx1", and an unknown name gives an empty list.
    QList<QHostAddress> Resolve(const QString& host) override
    {
        QHostAddress literal;
        if (literal.setAddress(host))
            return {literal};
        return names.value(host.toLower());
    }
    QString LocalHostName() override { return localName; }

    // Keys must be in lower case, or Resolve cannot find them.
    QHash<QString, QList<QHostAddress>> names;
    // Needs an entry in names if this computer is to have addresses; a test renames it to take
    // them away.
    QString localName = QStringLiteral("pbx1");
};

class HostAddress : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto a = [](const char* text) { return QHostAddress(QString::fromLatin1(text)); };
        // The IPv6 address of pbx1 comes first, so code that simply took the first entry would not
        // get 192.168.1.5.
        m_resolver.names = {
            {"pbx1", {a("fe80::5"), a("192.168.1.5"), a("10.1.1.5")}},
            {"localhost", {a("127.0.0.1"), a("::1")}},
            {"alpha", {a("10.0.0.7")}},
            {"beta", {a("10.0.0.8")}},
            {"v6host", {a("2001:db8::7")}},
            {"dual", {a("10.0.0.9"), a("2001:db8::9")}},
            {"v6only9", {a("2001:db8::9")}},
            {"zero", {a("0.0.0.0")}},
            {"bcast", {a("255.255.255.255")}},
        };
        CNameResolver::SetCurrent(&m_resolver);
    }
    // m_resolver dies with the fixture, so the pointer to it is withdrawn here.
    void TearDown() override { CNameResolver::SetCurrent(nullptr); }

    FakeResolver m_resolver;
};

DWORD Net(quint32 hostOrder) { return htonl(hostOrder); }

TEST_F(HostAddress, ResolveHostToIPv4)
{
    EXPECT_EQ(ResolveHostToIPv4(L"pbx1"), Net(0xC0A80105));     // first IPv4 address, network order
    EXPECT_EQ(ResolveHostToIPv4(L"PBX1"), Net(0xC0A80105));
    EXPECT_EQ(ResolveHostToIPv4(L"ghost"), 0u);
    EXPECT_EQ(ResolveHostToIPv4(L"v6host"), 0u);
    EXPECT_EQ(ResolveHostToIPv4(L"10.0.0.1"), Net(0x0A000001));
    // Two kinds of failure differ: a name without an IPv4 address gives 0, while a malformed quad
    // or an empty text gives INADDR_NONE.
    EXPECT_EQ(ResolveHostToIPv4(L"1.2.3.300"), static_cast<DWORD>(INADDR_NONE));
    EXPECT_EQ(ResolveHostToIPv4(L""), static_cast<DWORD>(INADDR_NONE));
}

TEST_F(HostAddress, GetHostAddressList)
{
    // The IPv4 addresses of pbx1 in the resolver's order; fe80::5 has no place in a list of
    // DWORDs.
    const std::vector<DWORD> local = {Net(0xC0A80105), Net(0x0A010105)};
    std::vector<DWORD> out;
    GetHostAddressList(&out, Net(0x7F000001));
    EXPECT_EQ(out, (std::vector<DWORD>{Net(0x7F000001), local[0], local[1]}));
    GetHostAddressList(&out, Net(0x0A010105));
    EXPECT_EQ(out, (std::vector<DWORD>{Net(0x0A010105), local[0], local[1]}));
    GetHostAddressList(&out, Net(0x0A000007));
    // An address that is not this computer's stands alone, and the earlier contents of the vector
    // are replaced.
    EXPECT_EQ(out, (std::vector<DWORD>{Net(0x0A000007)}));
    m_resolver.localName = QStringLiteral("unknown-self");
    GetHostAddressList(&out, Net(0x7F000001));
    EXPECT_EQ(out, (std::vector<DWORD>{Net(0x7F000001)}));
}

TEST_F(HostAddress, LocalHostName)
{
    CString name;
    EXPECT_EQ(W(*GetLocalHostName(&name)), L"pbx1");
}

struct SplitCase {
    const wchar_t* text;
    const wchar_t* host;
    int port;
};

TEST(SplitHostAndPort, Table)
{
    // A colon splits only when digits or nothing follow: "server:" loses it, "server:abc" stays
    // whole. Port 0 means that none was given.
    const SplitCase cases[] = {
        {L"server:5060", L"server", 5060},
        {L"server:abc", L"server:abc", 0},
        {L"server:", L"server", 0},
        {L"  server:5061 ", L"server", 5061},
        {L"server", L"server", 0},
        {L"a:b:5060", L"a:b:5060", 0},
        {L"10.0.0.1:5060", L"10.0.0.1", 5060},
        {L"[2001:db8::1]:5060", L"[2001:db8::1]", 5060},
        {L"[2001:db8::1]", L"[2001:db8::1]", 0},
        {L"2001:db8::1", L"2001:db8::1", 0},     // IPv6 without brackets carries no port
        {L"", L"", 0},
    };
    for (const SplitCase& c : cases) {
        // Both outputs start with stale values, so each row also proves that they are overwritten,
        // even for an empty text.
        CString host(L"old");
        int port = -1;
        SplitHostAndPort(c.text, &host, &port);
        EXPECT_EQ(W(host), c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

struct QuadCase {
    const wchar_t* text;
    BOOL ok;
    DWORD value;
};

TEST(ParseDottedQuad, Table)
{
    // Each part is decimal with one to three digits: "010" is 10 and not octal 8, and "0001" is
    // refused for its length.
    const QuadCase cases[] = {
        {L"192.168.1.2", TRUE, 0xC0A80102},
        {L"0.0.0.0", TRUE, 0},
        {L"255.255.255.255", TRUE, 0xFFFFFFFF},
        {L"010.1.1.1", TRUE, 0x0A010101},
        {L"1.2.3", FALSE, 0},
        {L"1.2.3.4.5", FALSE, 0},
        {L"1.2.3.4.", FALSE, 0},
        {L"1.2.3.300", FALSE, 0},    // no longer ORed into the neighbouring byte
        {L"1.2.3.256", FALSE, 0},
        {L"1.2.3.4x", FALSE, 0},
        {L"1..3.4", FALSE, 0},
        {L"0001.2.3.4", FALSE, 0},
        {L"1.2.3.-4", FALSE, 0},
        {L"1.2.3.+4", FALSE, 0},
        {L" 1.2.3.4", FALSE, 0},
        {L"", FALSE, 0},
    };
    for (const QuadCase& c : cases) {
        // A refused text must leave the output alone, which this marker value shows.
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(ParseDottedQuad(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 0xDEADBEEF) << c.text;
    }
}

struct SameCase {
    const wchar_t* a;
    const wchar_t* b;
    BOOL same;
};

TEST_F(HostAddress, IsSameServer)
{
    // One common address is enough: dual and v6only9 share only 2001:db8::9. Equal names match
    // even when they have no address at all.
    const SameCase cases[] = {
        {L"ghost1", L"ghost2", FALSE},         // neither resolves: no shared address 0
        {L"ghost", L"GHOST", TRUE},            // an unresolvable name matches itself
        {L"alpha", L"ghost", FALSE},
        {L"alpha", L"10.0.0.7", TRUE},
        {L"alpha", L"beta", FALSE},
        {L"localhost", L"pbx1", TRUE},         // loopback stands for this computer
        {L"127.0.0.1", L"10.1.1.5", TRUE},
        {L"::1", L"pbx1", TRUE},
        {L"pbx1", L"192.168.1.5", TRUE},
        {L"localhost", L"alpha", FALSE},
        {L"v6host", L"2001:db8::7", TRUE},
        {L"v6host", L"2001:db8::8", FALSE},
        {L"dual", L"v6only9", TRUE},
        {L"zero", L"0.0.0.0", FALSE},          // unspecified and broadcast name no computer
        {L"bcast", L"255.255.255.255", FALSE},
        {L" alpha ", L"ALPHA", TRUE},
    };
    for (const SameCase& c : cases) {
        EXPECT_EQ(IsSameServer(c.a, c.b), c.same) << W(c.a) << L" / " << W(c.b);
        // Swapping the two names must not change the answer.
        EXPECT_EQ(IsSameServer(c.b, c.a), c.same) << W(c.b) << L" / " << W(c.a);
    }
    EXPECT_TRUE(GetServerAddresses(L"ghost").isEmpty());
    EXPECT_TRUE(GetServerAddresses(L"zero").isEmpty());
    EXPECT_EQ(GetServerAddresses(L"localhost").size(), 5);   // 127.0.0.1, ::1 and the three of pbx1
}

TEST(NameResolver, SystemResolverReadsAddressTextsWithoutLookup)
{
    CNameResolver system;
    EXPECT_EQ(system.Resolve(QStringLiteral("127.0.0.1")), QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)});
    EXPECT_EQ(system.Resolve(QStringLiteral("::1")), QList<QHostAddress>{QHostAddress(QHostAddress::LocalHostIPv6)});
    EXPECT_TRUE(system.Resolve(QString()).isEmpty());
    EXPECT_FALSE(system.LocalHostName().isEmpty());
    // With no resolver installed, Current must keep handing out the same object.
    EXPECT_EQ(&CNameResolver::Current(), &CNameResolver::Current());
}

} // namespace

#include "console/util/siphelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring SipW(const CString& s) { return s.ToStdWString(); }

struct Conversion {
    const wchar_t* in;
    const wchar_t* out;
};

} // namespace

TEST(SipHelpers, NormalizePhoneNumber)
{
    const Conversion cases[] = {
        {L"+49 (30) 123", L"+49(30)123"},
        {L"0049 30", L"+004930"},
        {L"+49+30", L"+4930"},
        {L"123+", L"+123"},
        {L"SIP:Alice@Example.com", L"sip:Alice@Example.com"},
        {L"Sip: bob @host", L"sip:bob@host"},
        {L"", L""},
        {L"   ", L""},
    };
    for (const Conversion& c : cases) {
        CString out(L"old");
        EXPECT_EQ(NormalizePhoneNumber(&out, c.in), &out);
        EXPECT_EQ(SipW(out), c.out) << c.in;
    }
}

TEST(SipHelpers, IsSipUriAndScheme)
{
    EXPECT_TRUE(IsSipUri(L"sip:100@pbx"));
    EXPECT_TRUE(IsSipUri(L"S i P:100@pbx"));
    EXPECT_TRUE(IsSipUri(L"tel:1;sip:x"));
    EXPECT_FALSE(IsSipUri(L"+4930123"));
    EXPECT_FALSE(IsSipUri(L"sips 100"));
    CString out;
    EXPECT_EQ(SipW(*NormalizeSipUri(&out, L"SIP:Bob@Host")), L"sip:Bob@Host");
}

TEST(SipHelpers, NumberFilterToStore)
{
    const Conversion cases[] = {
        {L"0049*", L"0049"},
        {L"0049*1*", L"0049"},
        {L"123", L"123"},
        {L"*", L""},
        {L"", L""},
        {L"   ", L""},
        {L"sip:*@*", L"sip:"},
        {L"SIP:*@*", L"sip:"},
        {L"sip:*@example.com", L"sip:example.com"},
        {L"sip:  *@example.com", L"sip:example.com"},
        {L"sip:*@", L"sip:"},
        {L"sip:*", L"sip:"},
        {L"sip:alice@example.com", L"sip:alice@example.com"},
        {L"sip:alice@example.com trailing", L"sip:alice@example.com"},
        {L"sip:@example.com", L"sip:example.com"},
        {L"alice@example.com", L"sip:alice@example.com"},     // an '@' makes it a SIP pattern
        {L"*@example.com", L"sip:example.com"},
        {L"sip:", L"sip:"},
    };
    for (const Conversion& c : cases) {
        CString out(L"old");
        EXPECT_EQ(NumberFilterToStore(&out, c.in), &out);
        EXPECT_EQ(SipW(out), c.out) << c.in;
    }
}

// What the prefix form leaves out: only what has no meaning there (more wildcards, blanks) goes
// without a word.
TEST(SipHelpers, NumberFilterToStoreSaysWhatItLeavesOut)
{
    const struct {
        const wchar_t* typed;
        bool dropped;
    } cases[] = {
        {L"0049*", false},        {L"0049**", false},      {L"0049* ", false},     {L"0049", false},
        {L"*", false},            {L"", false},            {L"sip:*@*", false},    {L"sip:*@", false},
        {L"sip:*", false},        {L"sip:*@example.com", false}, {L"sip:alice@example.com", false},
        {L"sip:alice@example.com ", false},
        {L"0049*1", true},        {L"71*1", true},         {L"0049*1*", true},     {L"sip:*@*.example.com", true},
        {L"sip:*abc", true},      {L"sip:alice@example.com trailing", true},
    };
    for (const auto& c : cases) {
        CString out;
        bool dropped = !c.dropped;
        NumberFilterToStore(&out, c.typed, &dropped);
        EXPECT_EQ(dropped, c.dropped) << CString(c.typed).q().toStdString();
    }
}

TEST(SipHelpers, NumberFilterFromStore)
{
    const Conversion cases[] = {
        {L"", L"*"},
        {L"  ", L"*"},
        {L"0049", L"0049*"},
        {L"sip:", L"sip:*@*"},
        {L"sip:   ", L"sip:*@*"},
        {L"sip:example.com", L"sip:*@example.com"},
        {L"sip:alice@example.com", L"sip:alice@example.com"},
        {L"SIP:alice@example.com", L"sip:alice@example.com"},
    };
    for (const Conversion& c : cases) {
        CString out(L"old");
        EXPECT_EQ(NumberFilterFromStore(&out, c.in), &out);
        EXPECT_EQ(SipW(out), c.out) << c.in;
    }
}

TEST(SipHelpers, NumberFiltersSurviveTheRoundTrip)
{
    for (const wchar_t* typed : {L"*", L"0049*", L"sip:*@*", L"sip:*@example.com", L"sip:alice@example.com"}) {
        CString stored, back;
        NumberFilterToStore(&stored, typed);
        EXPECT_EQ(SipW(*NumberFilterFromStore(&back, stored)), typed);
    }
}

TEST(SipHelpers, SkipBlanks)
{
    EXPECT_EQ(SkipBlanks(L"sip:  x", 4), 6);
    EXPECT_EQ(SkipBlanks(L"sip:x", 4), 4);
    EXPECT_EQ(SkipBlanks(L"sip:  ", 4), 6);
    EXPECT_EQ(SkipBlanks(L"ab", 7), 2);
    EXPECT_EQ(SkipBlanks(L"", 0), 0);
}

struct UserAgentCase {
    const wchar_t* text;
    const wchar_t* model;
    const wchar_t* version;
    const wchar_t* language = L"";
    const wchar_t* os = L"";
    const wchar_t* mac = L"";
};

TEST(SipHelpers, ParseSipUserAgent)
{
    const UserAgentCase cases[] = {
        {L"snom360-SIP 8.4.35", L"snom360", L"SIP 8.4.35"},
        {L"snom/7.3.14", L"snom", L"7.3.14"},
        {L"snom", L"", L""},                                        // no separator: nothing set
        {L"AudioCodes-Sip-Gateway-MP-114 FXS/v.5.80A.010", L"AudioCodes-Sip-Gateway-MP-114 FXS", L"5.80A.010"},
        {L"Cisco ATA v2.16 atasip", L"Cisco ATA", L"2.16"},
        {L"Cisco ATA v3.2", L"Cisco ATA", L""},                     // 14 characters: no version
        {L"Cisco-CP7960G/8.0 csco/P0S3-08-11-00", L"Cisco", L"8.0 csco/P0S3-08-11-00"},
        {L"Grandstream GXP2000 1.1.6.16", L"Grandstream GXP2000", L"1.1.6.16"},
        {L"PolycomSoundPointIP-SPIP_601-UA/3.1.3.0439", L"PolycomSoundPointIP-SPIP_601-UA", L"3.1.3.0439"},
        {L"SJLabs-SJphone/1.60.289a", L"SJLabs-SJphone", L"1.60.289a"},
        {L"Quadrel V390/2.1.7 (Language=de)(OS=CE 5.0)(MAC=00:0E:10:AB:CD:EF)", L"Quadrel V390", L"2.1.7", L"de",
         L"CE 5.0", L"00:0E:10:AB:CD:EF"},
        {L"Quadrel V390/2.1.7", L"Quadrel V390", L"", L"", L"", L""},  // no blank: no version
        {L"Acme Phone/1.0/2.5", L"Acme Phone/1.0", L"2.5"},
        {L"Acme Phone", L"Acme Phone", L""},
        {L"(Acme softphone)", L"(Acme softphone)", L""},
        {L"(Acme) softphone", L"(Acme) softphone", L""},
    };
    for (const UserAgentCase& c : cases) {
        CString model, version, language(L"x"), os(L"x"), mac(L"x");
        EXPECT_TRUE(ParseSipUserAgent(c.text, &model, &version, &language, &os, &mac)) << c.text;
        EXPECT_EQ(SipW(model), c.model) << c.text;
        EXPECT_EQ(SipW(version), c.version) << c.text;
        EXPECT_EQ(SipW(language), c.language) << c.text;
        EXPECT_EQ(SipW(os), c.os) << c.text;
        EXPECT_EQ(SipW(mac), c.mac) << c.text;
    }
}

TEST(SipHelpers, ParseSipUserAgentAppendsOrAssignsTheVersion)
{
    CString model, version(L"v"), language, os, mac;
    ParseSipUserAgent(L"snom360-8.4", &model, &version, &language, &os, &mac);
    EXPECT_EQ(SipW(version), L"v8.4");
    version = L"v";
    ParseSipUserAgent(L"Grandstream GXP 1.2", &model, &version, &language, &os, &mac);
    EXPECT_EQ(SipW(version), L"1.2");
    version = L"v";
    ParseSipUserAgent(L"(Acme)", &model, &version, &language, &os, &mac);
    EXPECT_EQ(SipW(version), L"");
    EXPECT_FALSE(ParseSipUserAgent(L"", &model, &version, &language, &os, &mac));
}

TEST(SipHelpers, GetParenValue)
{
    CString value(L"old");
    GetParenValue(L"x (OS=CE 5.0) y", L"OS", &value);
    EXPECT_EQ(SipW(value), L"CE 5.0");
    GetParenValue(L"x (OS=CE 5.0", L"OS", &value);
    EXPECT_EQ(SipW(value), L"");
    value = L"old";
    GetParenValue(L"x (os=CE) y", L"OS", &value);
    EXPECT_EQ(SipW(value), L"");
}

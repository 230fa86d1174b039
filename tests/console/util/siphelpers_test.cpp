/*
 * Checks the SIP text helpers against tables of inputs and expected results: phone numbers, SIP
 * URIs, number filters and User-Agent texts. The filter tests are chains: the output of
 * NumberFilterAsTyped goes into NumberFilterToStore, and that result into NumberFilterFromStore,
 * which must give the shown form back. The generated test runs the same chain on random text and
 * holds it against a separate model of matching, TypedTakes and StoredTakes, which calls none of
 * the helpers under test.
 */
#include "console/util/siphelpers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>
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
    // A number loses its blanks and ends up with one '+' at the front, even if it had none. A
    // leading 00 is not turned into '+', so "0049 30" gives "+004930". For an address the scheme
    // is lowered to "sip:" and the case of the rest is kept. Blank text gives an empty result
    // without a '+'.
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
        // The returned pointer must be the one passed in, so that a call can be used directly
        // inside an expression.
        EXPECT_EQ(NormalizePhoneNumber(&out, c.in), &out);
        EXPECT_EQ(SipW(out), c.out) << c.in;
    }
}

TEST(SipHelpers, IsSipUriAndScheme)
{
    EXPECT_TRUE(IsSipUri(L"sip:100@pbx"));
    EXPECT_TRUE(IsSipUri(L"S i P:100@pbx"));
    // "sip:" counts wherever it stands in the text, here after a tel: part.
    EXPECT_TRUE(IsSipUri(L"tel:1;sip:x"));
    EXPECT_FALSE(IsSipUri(L"+4930123"));
    EXPECT_FALSE(IsSipUri(L"sips 100"));
    CString out;
    EXPECT_EQ(SipW(*NormalizeSipUri(&out, L"SIP:Bob@Host")), L"sip:Bob@Host");
}

// What the administrator types, the form a read shows, and the store's prefix form.
TEST(SipHelpers, NumberFilterAsTypedShownAndStored)
{
    // A number filter is stored without its closing '*', so "0049*" and "0049" both store "0049".
    // A lone '*' or blank text stores the empty prefix, with which every number begins. A wildcard
    // user is left out of the stored form, so "sip:*@example.com" stores "sip:example.com", while
    // a named user keeps the full address.
    const struct {
        const wchar_t* typed;
        const wchar_t* shown;
        const wchar_t* stored;
    } cases[] = {
        {L"0049*", L"0049*", L"0049"},
        {L"0049", L"0049*", L"0049"},
        {L"  0049*  ", L"0049*", L"0049"},
        {L"+", L"+*", L"+"},
        {L"*", L"*", L""},
        {L"", L"*", L""},
        {L"   ", L"*", L""},
        {L"sip:*@*", L"sip:*@*", L"sip:"},
        {L"SIP:*@*", L"sip:*@*", L"sip:"},
        {L"sip:", L"sip:*@*", L"sip:"},
        {L"sip:*", L"sip:*@*", L"sip:"},
        {L"sip:*@", L"sip:*@*", L"sip:"},
        {L"sip:*@example.com", L"sip:*@example.com", L"sip:example.com"},
        {L"sip:  *@example.com", L"sip:*@example.com", L"sip:example.com"},
        {L"sip:@example.com", L"sip:*@example.com", L"sip:example.com"},
        {L"*@example.com", L"sip:*@example.com", L"sip:example.com"},
        {L"sip:example.com", L"sip:*@example.com", L"sip:example.com"},
        {L"sip:alice@example.com", L"sip:alice@example.com", L"sip:alice@example.com"},
        {L"alice@example.com", L"sip:alice@example.com", L"sip:alice@example.com"},
        {L"sip:alice@example.com ", L"sip:alice@example.com", L"sip:alice@example.com"},
        // A domain pattern stays the domain pattern: it never widens to every SIP address.
        {L"sip:@*.example.com", L"sip:*@*.example.com", L"sip:*.example.com"},
        {L"@*.example.com", L"sip:*@*.example.com", L"sip:*.example.com"},
        {L"sip:*@*.example.com", L"sip:*@*.example.com", L"sip:*.example.com"},
        // Blanks before the scheme are not part of the address.
        {L"  sip:user@x", L"sip:user@x", L"sip:user@x"},
    };
    for (const auto& c : cases) {
        CString shown(L"old"), stored, back;
        // Asserted, because the steps below work on shown, which a refusal leaves at its old text.
        ASSERT_EQ(NumberFilterAsTyped(&shown, c.typed), NumberFilterRefusal::None) << SipW(c.typed).size() << " " << CString(c.typed).q().toStdString();
        EXPECT_EQ(SipW(shown), c.shown) << CString(c.typed).q().toStdString();
        EXPECT_EQ(SipW(*NumberFilterToStore(&stored, shown)), c.stored) << CString(c.typed).q().toStdString();
        EXPECT_EQ(SipW(*NumberFilterFromStore(&back, stored)), c.shown) << CString(c.typed).q().toStdString();
    }
}

// A filter whose prefix form would mean something else is refused as typed, with the reason.
TEST(SipHelpers, NumberFilterAsTypedRefusesWhatTheStoreCannotHold)
{
    // A stored number filter is a bare prefix, so an unquoted one may have a '*' only as its last
    // character: "0049*1" cut to "0049" would also take 00492. A SIP filter needs either any user
    // or one fixed user with a domain, so both "sip:al*@example.com" and "alice@*" are refused,
    // for different reasons.
    const struct {
        const wchar_t* typed;
        NumberFilterRefusal why;
    } cases[] = {
        {L"0049*1", NumberFilterRefusal::WildcardNotAtEnd},
        {L"71*1", NumberFilterRefusal::WildcardNotAtEnd},
        {L"0049*1*", NumberFilterRefusal::WildcardNotAtEnd},
        {L"0049**", NumberFilterRefusal::WildcardNotAtEnd},
        {L"*31#", NumberFilterRefusal::WildcardNotAtEnd},
        {L"00 49*", NumberFilterRefusal::Blank},
        {L"sip:alice@example.com trailing", NumberFilterRefusal::Blank},
        {L"sip:*abc", NumberFilterRefusal::DomainPattern},
        {L"sip:*.example.com", NumberFilterRefusal::DomainPattern},
        {L"sips:alice@example.com", NumberFilterRefusal::OtherScheme},
        {L"SIPS:alice@example.com", NumberFilterRefusal::OtherScheme},
        {L"mailto:a@b", NumberFilterRefusal::OtherScheme},
        {L"tel:+4930123", NumberFilterRefusal::OtherScheme},
        {L"sip:al*@example.com", NumberFilterRefusal::UserPattern},
        {L"sip:a@b@c", NumberFilterRefusal::SeveralAts},
        {L"sip:*@*@*.example.com", NumberFilterRefusal::SeveralAts},
        {L"sip:alice@", NumberFilterRefusal::NoDomain},
        {L"alice@*", NumberFilterRefusal::NoDomain},
    };
    for (const auto& c : cases) {
        CString shown(L"old");
        EXPECT_EQ(NumberFilterAsTyped(&shown, c.typed), c.why) << CString(c.typed).q().toStdString();
        EXPECT_EQ(SipW(shown), L"old");
    }
}

// Stored forms no console writes today (older stores, other tools) are shown so that they cannot be
// taken for another filter: those whose usual look would be refused or stored as something else
// are shown as stored, quoted. Saved unedited, or typed again as shown, they are stored as they were.
TEST(SipHelpers, OddStoredNumberFiltersAreToldApartAndTypeBack)
{
    // Stored "0*" is a prefix with a real '*' in it. Shown plainly it would read like a typed
    // "0*", which stores "0", so it is put in quotes. A stored value that has quotes of its own
    // gets the usual '*' after it; its last character is then no quote, and it is not taken for a
    // quoted form.
    const struct {
        const wchar_t* stored;
        const wchar_t* shown;
    } cases[] = {
        {L"0*", L"\"0*\""},
        {L" 0* ", L"\" 0* \""},
        {L"  ", L"\"  \""},
        {L"@", L"\"@\""},
        {L"@*.example.com", L"\"@*.example.com\""},
        {L"sip:*@*.example.com", L"\"sip:*@*.example.com\""},
        {L"sip:@*.example.com", L"\"sip:@*.example.com\""},
        {L"sip:*@*", L"\"sip:*@*\""},
        {L"sip:*", L"\"sip:*\""},
        {L"sip:   ", L"\"sip:   \""},
        {L"sips:a@b", L"\"sips:a@b\""},
        {L"mailto:a@b", L"\"mailto:a@b\""},
        {L"SIP:alice@example.com", L"\"SIP:alice@example.com\""},
        {L"SIP:", L"\"SIP:\""},
        {L"  sip:user@x", L"\"  sip:user@x\""},
        {L"sip:p:user@x", L"sip:p:user@x"},
        {L"\"0\"", L"\"0\"*"},
        // Usual stored forms keep their usual look.
        {L"0", L"0*"},
        {L"", L"*"},
        {L"sip:", L"sip:*@*"},
        {L"sip:example.com", L"sip:*@example.com"},
        {L"sip:*.example.com", L"sip:*@*.example.com"},
        {L"sip:alice@example.com", L"sip:alice@example.com"},
    };
    for (const auto& c : cases) {
        const std::string name = CString(c.stored).q().toStdString();
        CString shown, stored, typed, typedStored;
        EXPECT_EQ(SipW(*NumberFilterFromStore(&shown, c.stored)), c.shown) << name;
        EXPECT_EQ(SipW(*NumberFilterToStore(&stored, shown)), c.stored) << name;
        // The second way back: the shown text is treated as if typed by hand, and must be accepted
        // and come out unchanged.
        ASSERT_EQ(NumberFilterAsTyped(&typed, shown), NumberFilterRefusal::None) << name;
        EXPECT_EQ(typed, shown) << name;
        EXPECT_EQ(SipW(*NumberFilterToStore(&typedStored, typed)), c.stored) << name;
    }
    // A quoted form typed for a usual stored form is shown as a read of it shows it.
    CString shown;
    // Trimming the blanks and taking off the quotes leaves the stored form 0049. That one has a
    // usual look, so the quotes are not shown again.
    ASSERT_EQ(NumberFilterAsTyped(&shown, L"  \"0049\" "), NumberFilterRefusal::None);
    EXPECT_EQ(SipW(shown), L"0049*");
}

namespace {

// What a filter means, told apart from how it is converted: which called numbers or SIP addresses
// it takes. A typed filter takes '*' as any characters (a filter without one takes the numbers that
// begin with it); a stored one is a prefix, "sip:" and a domain, or "sip:" and an address.
struct Probe {
    bool sip;
    QString user, domain, number;
};

// Matches the whole text by recursion. A '*' is tried against each length from nothing to all that
// is left: "0*5" on "0045" consumes the first 0, then lets '*' take nothing, "0" and "04" before
// the 5 fits. Other characters, '?' included, stand for themselves. Each call shortens the
// pattern, so the recursion ends.
bool GlobMatches(const QString& pattern, const QString& text)
{
    if (pattern.isEmpty())
        return text.isEmpty();
    if (pattern[0] == u'*')
        for (qsizetype i = 0; i <= text.size(); ++i)
            if (GlobMatches(pattern.mid(1), text.mid(i)))
                return true;
    // Also reached with a '*' after the loop has failed. That adds no match, since it repeats the
    // step where the '*' took one character.
    return !text.isEmpty() && pattern[0] == text[0] && GlobMatches(pattern.mid(1), text.mid(1));
}

// True for a part that does not limit the match: empty, or made of '*' alone. A mixed part such as
// "*.example.com" is not one, and TypedTakes then compares it as plain text.
bool AnyPart(const QString& part)
{
    return part.isEmpty() || part.count(u'*') == part.size();
}

bool StoredTakes(const QString& stored, const Probe& p);

bool TypedTakes(const QString& typedText, const Probe& p)
{
    const QString typed = typedText.trimmed();
    // A quoted filter is the stored form it quotes.
    if (typed.size() >= 2 && typed.startsWith(u'"') && typed.endsWith(u'"'))
        return StoredTakes(typed.mid(1, typed.size() - 2), p);
    const bool sip = typed.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) || typed.contains(u'@');
    if (!sip)
        return !p.sip && GlobMatches(typed.endsWith(u'*') ? typed : typed + u'*', p.number);
    if (!p.sip)
        return false;
    QString body = typed.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) ? typed.mid(4) : typed;
    body = body.trimmed();
    // The first '@' divides user from domain. Without one the whole body is the domain and any
    // user fits, so "sip:example.com" means the same as "sip:*@example.com".
    const qsizetype at = body.indexOf(u'@');
    const QString user = at < 0 ? QString() : body.left(at);
    const QString domain = at < 0 ? body : body.mid(at + 1);
    return (AnyPart(user) || user == p.user) && (AnyPart(domain) || domain.compare(p.domain, Qt::CaseInsensitive) == 0);
}

bool StoredTakes(const QString& stored, const Probe& p)
{
    // Text without the scheme is a plain prefix. The '*' has no special meaning here: a stored
    // "0*" takes the number "0*5" but not "005".
    if (!stored.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive))
        return !p.sip && (stored.isEmpty() || p.number.startsWith(stored));
    if (!p.sip)
        return false;
    // What follows the four characters of "sip:" decides the kind: nothing takes each SIP address,
    // text without '@' is a domain compared without case, and text with '@' must equal the full
    // address, case included.
    const QString rest = stored.mid(4);
    if (rest.isEmpty())
        return true;
    if (!rest.contains(u'@'))
        return rest.compare(p.domain, Qt::CaseInsensitive) == 0;
    return rest == p.user + u'@' + p.domain;
}

} // namespace

// Many filters made of what the stores hold (digits, '*', '?', "sip:", '@', '.', blanks): each is
// refused with a reason, or stored as S; S read and stored again unedited is S, the form shown for
// S typed again is S, and S takes the numbers and addresses the typed filter takes.
TEST(SipHelpers, GeneratedNumberFiltersRoundTripAndKeepTheirMeaning)
{
    // '*' is listed twice to double its chance of being drawn. The quote, "SIP:" and "sips:" bring
    // in refused and quoted forms.
    const QStringList pieces = {QStringLiteral("0"), QStringLiteral("49"), QStringLiteral("7"), QStringLiteral("*"),
                                QStringLiteral("*"), QStringLiteral("?"), QStringLiteral("sip:"), QStringLiteral("SIP:"),
                                QStringLiteral("@"), QStringLiteral("."), QStringLiteral(" "), QStringLiteral("example"),
                                QStringLiteral("com"), QStringLiteral("alice"), QStringLiteral("+"), QStringLiteral("\""),
                                QStringLiteral("sips:")};
    // The fixed seed makes each run with the same standard library try the same texts, so a
    // failure can be seen again.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> length(0, 7), piece(0, static_cast<int>(pieces.size()) - 1);
    const QStringList numbers = {QString(), QStringLiteral("0"), QStringLiteral("0049"), QStringLiteral("0*"),
                                 QStringLiteral("0*5"), QStringLiteral("7?"), QStringLiteral("+49"), QStringLiteral("5")};
    // Some users and domains here are or hold a real '*'. If storing "*.example.com" widened the
    // pattern to other domains, the probe x.example.com would show it.
    const QStringList users = {QStringLiteral("alice"), QStringLiteral("*"), QStringLiteral("0")};
    const QStringList domains = {QStringLiteral("example.com"), QStringLiteral("*.example.com"), QStringLiteral("com"),
                                 QStringLiteral("x.example.com"), QStringLiteral("*")};
    int accepted = 0;
    for (int n = 0; n < 20000; ++n) {
        QString text;
        for (int k = length(random); k > 0; --k)
            text += pieces[piece(random)];
        const CString typed(text);
        const std::string name = text.toStdString();

        // Whatever a store holds is stored again as it was read, and so is its shown form typed again.
        CString shownOfStored, again, retypedOfStored, againTyped;
        // The text is used first as a stored form and further down as a typed one. Any text may be
        // in a store, so this half expects no refusal.
        NumberFilterFromStore(&shownOfStored, typed);
        NumberFilterToStore(&again, shownOfStored);
        ASSERT_EQ(again.q(), text) << "stored " << name;
        ASSERT_EQ(NumberFilterAsTyped(&retypedOfStored, shownOfStored), NumberFilterRefusal::None) << "stored " << name;
        ASSERT_EQ(retypedOfStored.q(), shownOfStored.q()) << "stored " << name;
        NumberFilterToStore(&againTyped, retypedOfStored);
        ASSERT_EQ(againTyped.q(), text) << "stored " << name;

        CString shown;
        if (NumberFilterAsTyped(&shown, typed) != NumberFilterRefusal::None)
            continue;
        ++accepted;
        CString stored, read, storedAgain, retyped;
        NumberFilterToStore(&stored, shown);
        NumberFilterFromStore(&read, stored);
        ASSERT_EQ(read.q(), shown.q()) << "typed " << name;
        NumberFilterToStore(&storedAgain, read);
        ASSERT_EQ(storedAgain.q(), stored.q()) << "typed " << name;
        ASSERT_EQ(NumberFilterAsTyped(&retyped, read), NumberFilterRefusal::None) << "typed " << name;
        ASSERT_EQ(retyped.q(), shown.q()) << "typed " << name;

        // The probes: numbers built from the typed text and a few others, and addresses.
        QStringList probeNumbers = numbers;
        QString plain = text.trimmed();
        probeNumbers << plain << QString(plain).remove(u'*') << QString(plain).replace(u'*', u'5') << plain + u'9';
        std::vector<Probe> probes;
        for (const QString& number : probeNumbers)
            probes.push_back({false, {}, {}, number});
        for (const QString& user : users)
            for (const QString& domain : domains)
                probes.push_back({true, user, domain, {}});
        // Adds the typed address itself as a probe. For "sip:alice@com" the part before '@' is
        // "sip:alice", and its section after the last ':' is "alice".
        const qsizetype at = plain.indexOf(u'@');
        if (at >= 0)
            probes.push_back({true, plain.left(at).section(u':', -1), plain.mid(at + 1), {}});
        for (const Probe& p : probes)
            ASSERT_EQ(TypedTakes(text, p), StoredTakes(stored.q(), p))
                << "typed \"" << name << "\" stored \"" << stored.q().toStdString() << "\" probe " << p.number.toStdString()
                << p.user.toStdString() << "@" << p.domain.toStdString();
    }
    // Without this floor the test would also pass if almost all texts were refused.
    EXPECT_GT(accepted, 1000);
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
    // The cut depends on the name at the front. A snom text is cut at its '-' or '/', a
    // Grandstream one at the last blank, and the Acme row with two slashes at the last of them. A
    // "v" or "v." before the version is dropped in the Cisco ATA and AudioCodes rows. A text that
    // starts with '(' is kept whole as the model.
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
        // The last three start with "x" to prove that they are cleared when the text has no such
        // value. The version starts empty because some forms add to what is already there.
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
    // The earlier "v" tells the cases apart: the snom form appends to it, the Grandstream form
    // replaces it, and a text in parentheses clears it. A caller that reuses the variable must
    // empty it first to get the version alone.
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
    // Without a closing parenthesis there is no value, and the earlier result is cleared rather
    // than kept.
    GetParenValue(L"x (OS=CE 5.0", L"OS", &value);
    EXPECT_EQ(SipW(value), L"");
    value = L"old";
    GetParenValue(L"x (os=CE) y", L"OS", &value);
    EXPECT_EQ(SipW(value), L"");
}

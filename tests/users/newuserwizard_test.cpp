// The new-user wizard's rules without a store: the page sequence both ways, the default alias, the
// name's clean-up, the SIP user ID's characters, the public number choices and the template list.
#include "users/newuserwizard.h"
#include "users/newuserwizardbase.h"
#include "users/newuserwizardnumbermappingpage.h"
#include "users/newuserwizardsippage.h"
#include "users/newuserwizardtransferprop.h"
#include "users/userfolder.h"
#include "users/userids.h"

#include <gtest/gtest.h>

namespace {

// Drives the wizard object through its own page functions and compares the dialog IDs, choices and
// record it gives back. The sequence tests put values into Values(), ask for the next or previous
// page and finish with FillRecord, so the record reflects the choices made on the way. A wizard
// carries its choices from call to call, which makes the order of the calls part of a test. The
// static helpers for aliases, names, numbers and templates are checked with plain input and need
// no wizard.
struct SequenceCase {
    const char* what;
    int faxType;
    int windows, desk, sip, h323, none;
    // Kind 1 is a group, as the preset test below shows; no row here uses it.
    int filterKind; // 0 none, 2 location, 3 rights profile, 4 feature profile
    bool voicemail;
    std::vector<UINT> forward; // from 9429 on, Next until the settings page or a page that stays
    // Empty when the forward walk never reaches the settings page; the way back is then not
    // walked.
    std::vector<UINT> backward; // from the settings page, Back until the name page
    BOOL locked;
};

// Returns the pages visited, including the first. It ends at the target, or where the wizard
// answers with the page it is already on.
std::vector<UINT> Walk(CNewUserWizard& w, UINT from, UINT to, bool next)
{
    std::vector<UINT> pages{from};
    // The limit turns a cycle in the page order into a failed comparison instead of an endless
    // loop; the longest expected walk has 13 pages.
    for (int guard = 0; guard < 20 && pages.back() != to; ++guard) {
        const UINT page = next ? w.GetNextPage(pages.back()) : w.GetPreviousPage(pages.back());
        // Tested before the page is added, so a page that refuses to go on is listed once: the row
        // with every box cleared ends in a single 9443.
        if (page == pages.back())
            break;
        pages.push_back(page);
    }
    return pages;
}

TEST(NewUserWizard, PageSequenceBothWays)
{
    // The device pages do not follow the order of the boxes: Windows is 9446, SIP 9555, the desk
    // phone 8424 and H.323 9453. Filter kinds 2, 3 and 4 drop 9839, 9840 and 9978, and a hidden
    // voicemail page drops 9455. With fax type 1 the walk goes from 9747 straight to 9453,
    // although the H.323 box is clear and the other three are set.
    const SequenceCase cases[] = {
        {"every device", 0, 1, 1, 1, 1, 0, 0, true,
         {9429, 9839, 9746, 9747, 9443, 9446, 9555, 8424, 9453, 9455, 9840, 9978, 9457},
         {9457, 9978, 9840, 9455, 9453, 8424, 9555, 9446, 9443, 9747, 9746, 9839, 9429}, FALSE},
        {"client only", 0, 1, 0, 0, 0, 0, 0, true,
         {9429, 9839, 9746, 9747, 9443, 9446, 9455, 9840, 9978, 9457},
         {9457, 9978, 9840, 9455, 9446, 9443, 9747, 9746, 9839, 9429}, FALSE},
        {"fax type 1 never shows the devices", 1, 1, 1, 1, 0, 0, 0, true,
         {9429, 9839, 9746, 9747, 9453, 9455, 9840, 9978, 9457},
         {9457, 9978, 9840, 9455, 9453, 9747, 9746, 9839, 9429}, FALSE},
        {"every box cleared stays on the devices", 0, 0, 0, 0, 0, 0, 0, true,
         {9429, 9839, 9746, 9747, 9443}, {}, FALSE},
        {"none only: a locked user, no device page", 0, 0, 0, 0, 0, 1, 0, true,
         {9429, 9839, 9746, 9747, 9443, 9455, 9840, 9978, 9457},
         {9457, 9978, 9840, 9455, 9443, 9747, 9746, 9839, 9429}, TRUE},
        {"none only without the voicemail page", 0, 0, 0, 0, 0, 1, 0, false,
         {9429, 9839, 9746, 9747, 9443, 9840, 9978, 9457},
         {9457, 9978, 9840, 9443, 9747, 9746, 9839, 9429}, TRUE},
        {"a location's list skips the location", 0, 0, 0, 1, 0, 0, 2, true,
         {9429, 9746, 9747, 9443, 9555, 9455, 9840, 9978, 9457},
         {9457, 9978, 9840, 9455, 9555, 9443, 9747, 9746, 9429}, FALSE},
        {"a rights profile's list skips the rights", 0, 0, 1, 0, 1, 0, 3, true,
         {9429, 9839, 9746, 9747, 9443, 8424, 9453, 9455, 9978, 9457},
         {9457, 9978, 9455, 9453, 8424, 9443, 9747, 9746, 9839, 9429}, FALSE},
        {"a feature profile's list without voicemail", 0, 1, 0, 1, 0, 0, 4, false,
         {9429, 9839, 9746, 9747, 9443, 9446, 9555, 9840, 9457},
         {9457, 9840, 9555, 9446, 9443, 9747, 9746, 9839, 9429}, FALSE},
    };
    for (const SequenceCase& c : cases) {
        CNewUserWizard w;
        w.Prepare(nullptr, nullptr, 0, c.filterKind, 7);
        w.ShowVoicemailPage(c.voicemail);
        NewUserWizardValues& v = w.Values();
        v.Name = L"Zizo Dovaz";
        v.FaxType = c.faxType;
        v.WindowsBox = c.windows;
        v.DeskPhoneBox = c.desk;
        v.SipBox = c.sip;
        v.H323Box = c.h323;
        v.NoneBox = c.none;
        // Has to run before the walk back, which uses the same wizard and starts from the choices
        // this one left.
        EXPECT_EQ(Walk(w, IDD_NU_BASE, IDD_NU_TRANSFER, true), c.forward) << c.what;
        if (!c.backward.empty()) {
            EXPECT_EQ(Walk(w, IDD_NU_TRANSFER, IDD_NU_BASE, false), c.backward) << c.what;
        }
        NewUserRecord r;
        w.FillRecord(&r);
        // Only the none box locks the user; with every box cleared the record stays unlocked.
        EXPECT_EQ(r.Locked, c.locked) << c.what;
    }
}

TEST(NewUserWizard, FaxTypeDecidesTheDevicesOnLeavingThePublicNumber)
{
    CNewUserWizard w;
    NewUserWizardValues& v = w.Values();
    // The H.323 box is left out on purpose, so that its choice further down can only come from the
    // fax type.
    v.WindowsBox = v.DeskPhoneBox = v.SipBox = TRUE;
    EXPECT_EQ(w.GetNextPage(IDD_NU_DEVICES), IDD_NU_WINDOWS);
    v.FaxType = 1;
    EXPECT_EQ(w.GetNextPage(IDD_NU_MAPPING), IDD_NU_H323);
    EXPECT_FALSE(w.Chosen(CNewUserWizard::DeviceWindows));
    EXPECT_FALSE(w.Chosen(CNewUserWizard::DeviceDeskPhone));
    EXPECT_TRUE(w.Chosen(CNewUserWizard::DeviceSip)) << "SIP keeps its value";
    EXPECT_TRUE(w.Chosen(CNewUserWizard::DeviceH323));
    // Fax type 2 brings the device page back but not the earlier choices: Windows stays off and
    // H.323 stays on from the step before.
    v.FaxType = 2;
    EXPECT_EQ(w.GetNextPage(IDD_NU_MAPPING), IDD_NU_DEVICES);
    EXPECT_FALSE(w.Chosen(CNewUserWizard::DeviceWindows));
    EXPECT_TRUE(w.Chosen(CNewUserWizard::DeviceH323));

    // The record takes only the chosen devices' data.
    v.FaxType = 0;
    v.WindowsBox = TRUE;
    v.DeskPhoneBox = v.SipBox = v.H323Box = FALSE;
    v.WindowsLogon = TRUE;
    v.Account = L"alice";
    v.PasswordLogon = TRUE;
    v.Password = L"secret";
    v.Pin = L"1234";
    v.SipUserId = L"alice";
    // Leaving the device page comes before FillRecord, since the boxes were changed after the last
    // step. Only Windows is ticked now, so the PIN and the SIP user ID set above must come out as
    // null.
    ASSERT_EQ(w.GetNextPage(IDD_NU_DEVICES), IDD_NU_WINDOWS);
    NewUserRecord r;
    w.FillRecord(&r);
    EXPECT_TRUE(r.WindowsLoginAllowed);
    EXPECT_STREQ(r.NTAccount, L"alice");
    EXPECT_TRUE(r.QuadrelLoginAllowed);
    EXPECT_EQ(r.LanPhonePin, nullptr);
    EXPECT_EQ(r.SIPUserID, nullptr);
    EXPECT_EQ(r.SIPAuthMode, 2);
    EXPECT_EQ(r.H323Alias, nullptr);
    EXPECT_EQ(r.TemplateUserID, -1);
    EXPECT_EQ(r.PublicNumber, nullptr);
}

TEST(NewUserWizard, PresetsGoIntoTheRecord)
{
    struct Case {
        int kind;
        int location, profile, feature, group;
    };
    // The preset 9 replaces just the field its kind stands for: kind 2 gives location 9 and keeps
    // 6 and 7. Kind 0 ignores it, and the group is 0 except for kind 1.
    const Case cases[] = {{0, 5, 6, 7, 0}, {1, 5, 6, 7, 9}, {2, 9, 6, 7, 0}, {3, 5, 9, 7, 0}, {4, 5, 6, 9, 0}};
    for (const Case& c : cases) {
        CNewUserWizard w;
        w.Prepare(nullptr, nullptr, 0, c.kind, 9);
        // Set after Prepare, so the test also shows that the preset wins over a value entered
        // later.
        w.Values().LocationID = 5;
        w.Values().ProfileID = 6;
        w.Values().FeatureProfileID = 7;
        NewUserRecord r;
        w.FillRecord(&r);
        EXPECT_EQ(r.LocationID, c.location) << c.kind;
        EXPECT_EQ(r.ProfileID, c.profile) << c.kind;
        EXPECT_EQ(r.FeatureProfileID, c.feature) << c.kind;
        EXPECT_EQ(r.GroupID, c.group) << c.kind;
    }
}

TEST(NewUserWizard, DefaultAliasAndNameRules)
{
    // The alias ends before the first separator, so a name that starts with one gives an empty
    // alias. A dot does not separate.
    const std::pair<const wchar_t*, const wchar_t*> aliases[] = {
        {L"Zizo Dovaz", L"Zizo"}, {L"Zizo", L"Zizo"}, {L"-Zizo", L""}, {L"a*b", L"a"}, {L"a,b", L"a"}, {L"a/b", L"a"},
        {L"a\\b", L"a"}, {L"a:b", L"a"}, {L"a'b", L"a"}, {L"a#b", L"a"}, {L"a+b", L"a"}, {L"a!b", L"a"}, {L"a=b", L"a"},
        {L"a.b", L"a.b"},
    };
    for (const auto& [name, alias] : aliases)
        EXPECT_EQ(CNewUserWizard::DefaultAlias(CString(name)).q(), QString::fromWCharArray(alias)) << CString(name).q().toStdString();

    EXPECT_EQ(CNewUserWizardBase::SanitizeName(CString(L"...")).q(), QString());
    // Leading dots go, the inner dot stays, and the characters from the quote to the bar are
    // removed.
    EXPECT_EQ(CNewUserWizardBase::SanitizeName(CString(L"..a.b\"*/:<>?\\|")).q(), QStringLiteral("a.b"));
    EXPECT_EQ(CNewUserWizardSipPage::KeepPrintableAscii(CString(L"\u00c4\u00f6\u00fc")).q(), QString());
    // Besides the non-ASCII letter, the space and the @ are dropped too, while the tilde is kept.
    EXPECT_EQ(CNewUserWizardSipPage::KeepPrintableAscii(CString(L"J\u00f6rg M@x~")).q(), QStringLiteral("JrgMx~"));
}

TEST(NewUserWizard, PublicNumberChoicesForTheInternalNumber)
{
    // For 123, the first number matches once its spaces are removed, +4930555456 has another
    // ending, and 23 is shorter than the internal number. The SIP address is kept without
    // matching.
    const std::vector<CString> ranges{CString(L"+49 30 555123"), CString(L"+4930555456"), CString(L"sip:desk@example.com"),
                                      CString(L"+4930777123"), CString(L"23")};
    int selected = -1;
    const std::vector<CString> choices = CNewUserWizardNumberMappingPage::Choices(ranges, CString(L"123"), CString(L"<none>"), &selected);
    QStringList texts;
    for (const CString& c : choices)
        texts << c.q();
    EXPECT_EQ(texts, (QStringList{"<none>", "+4930555123", "sip:desk@example.com", "+4930777123"}));
    // Index 0 is the none text, so 1 is the first matching number, not the later +4930777123.
    EXPECT_EQ(selected, 1);
    // The variable still holds 1 from the call above, so the 0 expected next must have been
    // written by this call.
    CNewUserWizardNumberMappingPage::Choices({CString(L"+4930555456")}, CString(L"123"), CString(L"<none>"), &selected);
    EXPECT_EQ(selected, 0) << "no matching number selects the none text";
}

TEST(NewUserWizard, TemplateChoicesSortedOnePerNameWhateverItsCase)
{
    std::vector<UserSelectionEntry> users(4);
    // The first and third names differ only in case; the spelling that comes first in the input is
    // the one expected to remain.
    const wchar_t* names[] = {L"didud", L"Anna", L"DIDUD", L"bert"};
    for (size_t i = 0; i < users.size(); ++i) {
        users[i].name = CString(names[i]);
        users[i].userId = static_cast<int>(i) + 1;
    }
    QStringList shown;
    for (const UserSelectionEntry* u : CNewUserWizardTransferProp::TemplateChoices(users.data(), static_cast<int>(users.size())))
        shown << u->name.q();
    EXPECT_EQ(shown, (QStringList{"Anna", "bert", "didud"}));
}

} // namespace

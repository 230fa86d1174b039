// The trunk-group wizard: its page sequence, the routing records of its routing page and what
// its finish makes of the pages for every route.
#include "console/util/siphelpers.h"
#include "trunks/trunkgroupwizard.h"
#include "trunks/trunkids.h"
#include "wizardtestfixture.h"

#include <QComboBox>
#include <QLabel>

// Takes the wizard from its parts to its result: page order and routing records on bare objects,
// then button, selection and validation rules on pages shown in a sheet, then the record that
// Finish fills from a proposal and the page members. Tests either set a page's members directly or
// work its controls, and read back members, wizard buttons or the record. Tests that need
// providers, rights, locations or a proposal build the wizard on the store through `access`; the
// others use a bare wizard. Where a proposal is used, SetUp runs before the members are set or the
// pages shown, so that the test's own values come on top of it.
TEST(TrunkGroupWizardSequence, RoutesByKindAndProvider)
{
    struct Case {
        int kind;
        BOOL custom;
        std::vector<UINT> forward;
    };
    // Kind 4 is the one listed with both settings of custom: without it the route goes straight
    // from 9677 to 9680, with it three more pages lie between. Kind 8 shares page 9941 with that
    // route but enters through 9679.
    const Case cases[] = {
        {2, FALSE, {9677, 9680}},
        {16, FALSE, {9677, 9680}},
        {32, FALSE, {9677, 9680}},
        {1, FALSE, {9677, 9680}},
        {4, FALSE, {9677, 9680}},
        {4, TRUE, {9677, 9678, 9929, 9941, 9680}},
        {8, FALSE, {9677, 9679, 9941, 9680}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " custom " << c.custom);
        CTrunkGroupWizard wizard;
        wizard.SetKind(c.kind);
        wizard.m_type.m_custom = c.custom;
        EXPECT_EQ(Walk(wizard, 9677, 9680, true), c.forward);
        // Going back must retrace the same pages, so the expected list is simply reversed: for
        // kind 8 it is 9680, 9941, 9679, 9677. A page whose Next and Back disagree fails here.
        std::vector<UINT> backward(c.forward.rbegin(), c.forward.rend());
        EXPECT_EQ(Walk(wizard, 9680, 9677, false), backward);
    }
}

TEST(TrunkGroupWizardPages, RoutingRecordsOfEveryChoice)
{
    // A record: its filter as shown ("+": every number; a typed number as the prefix it stands for).
    struct Expected {
        const wchar_t* filter;
        BOOL grant;
    };
    struct Case {
        int choice;
        const wchar_t* numbers;
        std::vector<Expected> records;
    };
    // The typed list is split at semicolons, trimmed and rid of empty entries, and a number
    // without a star gets one: " 0049*; 0030 ;;  " gives 0049* and 0030*. Choice 3 puts a denying
    // "+" record before the granted numbers, choice 2 gives one record with an empty filter, and
    // choice 4 gives none even though a number is typed.
    const Case cases[] = {
        {0, L"110", {{L"+", TRUE}}},
        {1, L" 0049*; 0030 ;;  ", {{L"0049*", TRUE}, {L"0030*", TRUE}}},
        {1, L"110", {{L"110*", TRUE}}},
        {1, L" ; ", {}},
        {2, L"110", {{L"", TRUE}}},
        {3, L"112;110", {{L"+", FALSE}, {L"112*", TRUE}, {L"110*", TRUE}}},
        {4, L"110", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Both number arguments receive the same text, so a case need not say which of the two
        // lists its choice reads.
        const std::vector<RoutingRecord> records = CTrunkGroupWizardRrDefPage::BuildRecords(c.choice, c.numbers, c.numbers);
        // Stops the test on a wrong count, because the loop below indexes the expected records by
        // the position in the result.
        ASSERT_EQ(records.size(), c.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].NumberFilter, CString(c.records[i].filter));
            EXPECT_EQ(records[i].GrantAccess, c.records[i].grant);
            // New records are numbered downwards from -1 by position: the three records of
            // "112;110" under choice 3 carry -1, -2 and -3.
            EXPECT_EQ(records[i].RoutedNumbersEntryID, -static_cast<int>(i) - 1);
            EXPECT_TRUE(records[i].Enabled);
            EXPECT_EQ(records[i].Priority, 500);
            EXPECT_TRUE(records[i].TimeSlices.empty());
        }
    }
}

TEST_F(WizardTest, RoutingListsWithoutANumberKeepNextOff)
{
    CTrunkGroupWizard wizard;
    wizard.SetKind(4);
    // A fatal failure inside a helper only leaves that helper; this wrapper makes it end the test
    // before the page is used.
    ASSERT_NO_FATAL_FAILURE(Show({&wizard.m_routing}));
    struct Case {
        int choice;
        int edit;
        const char* text;
        DWORD buttons;
    };
    // What counts is at least one non-blank entry between the semicolons: " ; ;" has none and
    // keeps Next off, while " ;110" has one. With kRouteAll the empty edit does not matter.
    const Case cases[] = {
        {kRouteList, IDC_TGW_ROUTE_NUMBERS, "", PSWIZB_BACK},
        {kRouteList, IDC_TGW_ROUTE_NUMBERS, " ; ;", PSWIZB_BACK},
        {kRouteList, IDC_TGW_ROUTE_NUMBERS, " ;110", PSWIZB_BACK | PSWIZB_NEXT},
        {kRouteOnlyList, IDC_TGW_ROUTE_ONLY_NUMBERS, ";", PSWIZB_BACK},
        {kRouteOnlyList, IDC_TGW_ROUTE_ONLY_NUMBERS, "112", PSWIZB_BACK | PSWIZB_NEXT},
        {kRouteAll, IDC_TGW_ROUTE_NUMBERS, "", PSWIZB_BACK | PSWIZB_NEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " \"" << c.text << "\"");
        auto* radio = qobject_cast<QAbstractButton*>(wizard.m_routing.GetDlgItemWidget(IDC_TGW_ROUTE_CHOICES[c.choice]));
        ASSERT_TRUE(radio);
        radio->click();
        // The page is shared by the cases, so both edits are emptied first. Otherwise the "110" of
        // the third case would still stand in its edit during the later ones.
        Type(&wizard.m_routing, IDC_TGW_ROUTE_NUMBERS, QString());
        Type(&wizard.m_routing, IDC_TGW_ROUTE_ONLY_NUMBERS, QString());
        Type(&wizard.m_routing, c.edit, QString::fromLatin1(c.text));
        // Lets pending events run, so that a posted update of the buttons has taken effect before
        // they are read.
        QApplication::processEvents();
        EXPECT_EQ(sheet->GetWizardButtons(), c.buttons);
    }
}

TEST_F(StoreWizardTest, TrunkGroupPerRoute)
{
    TrunkGroupRecord proposal;
    access.InitTrunkGroupRecord(&proposal);
    struct Case {
        int kind;
        BOOL custom;
        const wchar_t* providerId;
        const wchar_t* stunPort;
    };
    // The port "34x" is no number and goes with STUN off, where Finish is expected to give 3478
    // instead of refusing. "GENERICSIP" differs from the seeded ID only in case, to test the
    // lookup of the profile.
    const Case cases[] = {
        {32, FALSE, L"genericSipGateway", L"3478"}, {4, TRUE, L"genericSip", L"34x"},
        {4, FALSE, L"GENERICSIP", L"3478"},         {8, FALSE, L"genericEnum", L"34x"},
        {2, FALSE, L"genericIsdn", L"3478"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " custom " << c.custom);
        CTrunkGroupWizard wizard(&access);
        wizard.SetUp(&proposal);
        wizard.SetKind(c.kind);
        wizard.m_general.m_name = L"G";
        wizard.m_type.m_custom = c.custom;
        wizard.m_type.m_providerId = c.providerId;
        wizard.m_type.m_providerSettingsName = L"chosen";
        wizard.m_stun.m_stun = 0;
        wizard.m_stun.m_port = c.stunPort;
        wizard.m_sip2.m_proxy = L"proxy.example.net";
        wizard.m_enum.m_realm = L"e164.example.net";
        wizard.m_enum.m_dtmf = 3;
        TrunkGroupRecord r;
        ASSERT_TRUE(wizard.Finish(&r));
        EXPECT_EQ(r.Name, CString(L"G"));
        EXPECT_EQ(r.PortBundleType, c.kind);
        // Location and access profile are not set by the test, so they must come through from the
        // proposal unchanged.
        EXPECT_EQ(r.LocationID, proposal.LocationID);
        EXPECT_EQ(r.AccessProfileName, proposal.AccessProfileName);
        switch (c.kind) {
        case 32:
            EXPECT_TRUE(r.SIPRegistrarEnable);
            EXPECT_EQ(r.SIPRegistrarInterval, 120);
            EXPECT_EQ(r.SIPRegistrarPort, 5060);
            EXPECT_EQ(r.DTMFMode, 1);
            EXPECT_FALSE(r.SIPSTUNEnable);
            break;
        case 8:
            EXPECT_FALSE(r.SIPRegistrarEnable) << "ENUM registers nowhere";
            EXPECT_EQ(r.SIPSTUNServerPort, 3478) << "a port typed while STUN is off";
            EXPECT_EQ(r.SIPRealm, CString(L"e164.example.net"));
            EXPECT_EQ(r.DTMFMode, 3);
            break;
        case 4:
            // In the custom case the provider ID "genericSip" and the settings name "chosen" set
            // above must both give way to the custom ones, while the registrar values stay as
            // proposed.
            if (c.custom) {
                EXPECT_EQ(r.ProviderID, CString(L"Custom"));
                EXPECT_TRUE(r.CustomProviderSettingsEnabled);
                EXPECT_EQ(r.ProviderSettingsName, CString(L"SIP provider (custom)"));
                EXPECT_TRUE(r.SIPRegistrarEnable) << "as proposed";
                EXPECT_EQ(r.SIPRegistrarInterval, 120);
                EXPECT_EQ(r.SIPSTUNServerPort, 3478);
                EXPECT_EQ(r.SIPProxyName, CString(L"proxy.example.net"));
                EXPECT_EQ(r.SIPProxyPort, 5060);
            } else {
                // The ID is stored in the spelling the page held, although the profile was found
                // under another one. The interval of 300 differs from the 120 of the custom case,
                // which shows that the profile's settings were applied.
                EXPECT_EQ(r.ProviderID, CString(L"GENERICSIP"));
                EXPECT_FALSE(r.CustomProviderSettingsEnabled);
                EXPECT_EQ(r.SIPRegistrarInterval, 300) << "the profile's settings, found whatever the case";
                EXPECT_EQ(r.SIPRegistrarName, CString(L"sip.example.net"));
                EXPECT_EQ(r.SIPRealm, CString(L"sip.example.net"));
            }
            break;
        default:
            EXPECT_FALSE(r.SIPRegistrarEnable);
            EXPECT_FALSE(r.SIPSTUNEnable);
            break;
        }
    }
}

namespace {
// Gives null when the control is missing or is no combo box, so callers assert the result before
// using it.
QComboBox* Combo(CWnd* page, int id)
{
    return qobject_cast<QComboBox*>(page->GetDlgItemWidget(id));
}
// Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
// hand to reach handlers connected to it.
void Choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    QApplication::processEvents();
}
} // namespace

TEST_F(StoreWizardTest, TypePageListsTheKindsProviders)
{
    CTrunkGroupWizard wizard(&access);
    wizard.SetKind(4);
    ASSERT_NO_FATAL_FAILURE(Show({&wizard.m_type}));
    QComboBox* providers = Combo(&wizard.m_type, IDC_TGW_PROVIDER);
    ASSERT_TRUE(providers);
    EXPECT_EQ(providers->itemText(0), QStringLiteral("<Custom settings>"));
    EXPECT_EQ(providers->currentIndex(), 0);
    EXPECT_EQ(providers->findText(QStringLiteral("Custom SIP provider")), -1) << "the custom defaults are no choice";
    EXPECT_TRUE(wizard.m_type.m_custom);
    Choose(providers, providers->findText(QStringLiteral("SIP provider (registration)")));
    EXPECT_FALSE(wizard.m_type.m_custom);
    // Leaving the page is what carries the chosen provider into m_providerId, so OnKillActive runs
    // before the member is read.
    EXPECT_TRUE(wizard.m_type.OnKillActive());
    EXPECT_EQ(wizard.m_type.m_providerId, CString(L"genericSip"));
    Choose(providers, 0);
    EXPECT_TRUE(wizard.m_type.m_custom) << "the custom entry chosen again";
    EXPECT_TRUE(wizard.m_type.OnKillActive());
    EXPECT_EQ(wizard.m_type.m_providerId, CString(L"genericSip")) << "kept until the finish replaces it";
    EXPECT_EQ(wizard.Next(IDD_TGW_TYPE), IDD_TGW_SIP);

    QComboBox* kinds = Combo(&wizard.m_type, IDC_TGW_KIND);
    ASSERT_TRUE(kinds);
    EXPECT_EQ(kinds->count(), 5);
    // The kinds in their order: 2, 4, 8, 16, 32.
    for (const auto& [index, kind] : {std::pair{0, 2}, std::pair{2, 8}, std::pair{3, 16}, std::pair{4, 32}}) {
        SCOPED_TRACE(kind);
        Choose(kinds, index);
        EXPECT_EQ(wizard.Kind(), kind);
        EXPECT_FALSE(wizard.m_type.m_custom);
        EXPECT_GE(providers->count(), 1) << "every kind offers its seeded profile";
        EXPECT_EQ(sheet->GetWizardButtons(), DWORD(PSWIZB_BACK | PSWIZB_NEXT));
    }
}

TEST_F(StoreWizardTest, RightsAndLocationPagesProposeTheExactEntry)
{
    // "Standard restricted" goes in first and also begins with "Standard", so a search by prefix
    // would stop at it. The wanted "STANDARD" matches as a whole name, whatever the case. "Berlin"
    // and "Berlin Mitte" set the same trap for the location, which is looked up by its ID.
    store.Scalar(QStringLiteral("INSERT INTO \"access_profiles\" (\"Name\", \"Description\") VALUES ('Standard restricted', 'few'), ('STANDARD', 'all')"));
    store.Scalar(QStringLiteral("INSERT INTO \"locations\" (\"Name\", \"Description\") VALUES ('Berlin', 'city'), ('Berlin Mitte', 'centre')"));
    const int standard = store.Scalar(QStringLiteral("SELECT \"ProfileID\" FROM \"access_profiles\" WHERE \"Name\" = 'STANDARD'")).toInt();
    const int mitte = store.Scalar(QStringLiteral("SELECT \"LocationID\" FROM \"locations\" WHERE \"Name\" = 'Berlin Mitte'")).toInt();
    CTrunkGroupWizard wizard(&access);
    wizard.m_rights.m_name = L"Standard";
    wizard.m_location.m_id = mitte;
    ASSERT_NO_FATAL_FAILURE(Show({&wizard.m_rights, &wizard.m_location}));
    // The location page is second in the sheet and has to be activated before its members and its
    // description are read.
    sheet->SetActivePage(1);
    EXPECT_EQ(wizard.m_rights.m_id, standard) << "not the profile whose name only begins so";
    EXPECT_EQ(wizard.m_rights.m_name, CString(L"STANDARD"));
    EXPECT_EQ(wizard.m_location.m_id, mitte);
    EXPECT_EQ(wizard.m_location.m_name, CString(L"Berlin Mitte"));
    // Stays empty if the control is missing or is no label, so the comparison fails instead of a
    // null pointer being used.
    QString description;
    if (auto* label = qobject_cast<QLabel*>(wizard.m_location.GetDlgItemWidget(IDC_TGW_LIST_DESCRIPTION)))
        description = label->text();
    EXPECT_EQ(description, QStringLiteral("centre"));

    CTrunkGroupWizard unknown(&access);
    unknown.m_rights.m_name = L"Nobody";
    // Drops the first wizard's sheet before a new one is shown for the second wizard.
    sheet.reset();
    ASSERT_NO_FATAL_FAILURE(Show({&unknown.m_rights}));
    EXPECT_NE(unknown.m_rights.m_id, 0) << "the first entry when none is named so";
}

TEST_F(StoreWizardTest, SipPageRefusesPortAndIntervalOnlyWithTheRegistrarOn)
{
    CTrunkGroupWizard wizard(&access);
    TrunkGroupRecord proposal;
    access.InitTrunkGroupRecord(&proposal);
    wizard.SetUp(&proposal);
    ASSERT_NO_FATAL_FAILURE(Show({&wizard.m_sip, &wizard.m_stun}));
    EXPECT_EQ(sheet->GetWizardButtons(), DWORD(PSWIZB_BACK)) << "the registrar on without a name";
    Type(&wizard.m_sip, IDC_TGW_REGISTRAR_NAME, QStringLiteral("sip.example.net"));
    QApplication::processEvents();
    EXPECT_EQ(sheet->GetWizardButtons(), DWORD(PSWIZB_BACK | PSWIZB_NEXT));
    Type(&wizard.m_sip, IDC_TGW_REGISTRAR_PORT, QStringLiteral("70000"));
    EXPECT_FALSE(wizard.m_sip.OnKillActive());
    // value(0) gives an empty string if no box came up, so a missing message shows as a failed
    // comparison and not as an index out of range.
    EXPECT_EQ(boxes.value(0), QStringLiteral("Enter a port from 0 to 65535."));
    Type(&wizard.m_sip, IDC_TGW_REGISTRAR_PORT, QStringLiteral("5070"));
    EXPECT_TRUE(wizard.m_sip.OnKillActive());
    wizard.m_sip.CheckDlgButton(IDC_TGW_REGISTRAR, 0);
    Type(&wizard.m_sip, IDC_TGW_REGISTRAR_PORT, QStringLiteral("x"));
    EXPECT_TRUE(wizard.m_sip.OnKillActive()) << "nothing is checked with the registrar off";
    // Still the one box from port 70000: neither the valid port 5070 nor the "x" with the
    // registrar off added another.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(WizardTest, CompletionPageDisablesCancelUntilBack)
{
    CTrunkGroupWizard wizard;
    wizard.m_general.m_name = L"G";
    ASSERT_NO_FATAL_FAILURE(Show({&wizard.m_general, &wizard.m_complete}));
    EXPECT_EQ(sheet->GetWizardButtons(), DWORD(PSWIZB_BACK | PSWIZB_NEXT));
    Press(PSBTN_NEXT);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    // On the last page Finish takes the place of Next, and Cancel is disabled until Back leads
    // away from the page.
    EXPECT_EQ(sheet->GetWizardButtons(), DWORD(PSWIZB_BACK | PSWIZB_FINISH));
    EXPECT_FALSE(sheet->GetButton(PSBTN_CANCEL)->isEnabled());
    Press(PSBTN_BACK);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_TRUE(sheet->GetButton(PSBTN_CANCEL)->isEnabled());
    Type(&wizard.m_general, IDC_TGW_NAME, QStringLiteral("  "));
    QApplication::processEvents();
    EXPECT_EQ(sheet->GetWizardButtons(), DWORD(PSWIZB_BACK)) << "a blank name";
}

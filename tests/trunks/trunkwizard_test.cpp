// The trunk wizard: its page sequence for every kind and choice, what its finish makes of the
// pages, the number checks, the host proposal and a given trunk group.
#include "console/util/nameresolver.h"
#include "trunks/trunkids.h"
#include "trunks/trunkwizard.h"
#include "wizardtestfixture.h"

#include <QComboBox>
#include <QListWidget>
#include <algorithm>

namespace {

// Page ids as Next and Back take and return them. kMsn is in none of the lists of FullSequence,
// because it takes the place of kDdi when the group's numbers are not extensions.
constexpr UINT kWelcome = 9655, kGeneral = 9656, kGroup = 9657, kCodecs = 9658, kChannels = 9659, kController = 9660,
               kLines = 9664, kLinkType = 9666, kRemote = 9667, kSip = 9668, kDdi = 9686, kMsn = 9687, kUris = 9695,
               kSipGw = 9832, kAnalogue = 9930, kHost = 9934, kSiteType = 10040, kSiteSettings = 10041,
               kSiteGroups = 10042;

// The pages of each kind as the sequence lists them, before any page is skipped.
std::vector<UINT> FullSequence(int kind)
{
    // Kind 2 has no case of its own and takes the default list, the one with the controller page.
    // The lines and analogue pages occur in the list of kind 1 alone.
    switch (kind) {
    case 1: return {kWelcome, kGeneral, kGroup, kAnalogue, kCodecs, kChannels, kLines, kHost};
    case 16:
        return {kWelcome, kGeneral, kGroup, kLinkType, kRemote, kDdi, kCodecs, kChannels, kSiteType, kSiteSettings,
                kSiteGroups, kHost};
    case 4: return {kWelcome, kGeneral, kGroup, kSip, kDdi, kUris, kCodecs, kChannels, kHost};
    case 8: return {kWelcome, kGeneral, kGroup, kDdi, kUris, kCodecs, kChannels, kHost};
    case 32: return {kWelcome, kGeneral, kGroup, kSipGw, kDdi, kCodecs, kChannels, kHost};
    default: return {kWelcome, kGeneral, kGroup, kDdi, kCodecs, kChannels, kController, kHost};
    }
}

} // namespace


// Derives the expected walk from the full list by the skip rules below and compares it with the
// wizard's own Next and Back, in both directions.
TEST(TrunkWizardSequence, EveryKindGroupNumbersLinkAndSiteType)
{
    // 6 kinds x 2 x 2 x 2 x 3 settings make 144 walks. Link and site type vary for kinds without
    // those pages too, which shows that they leave such rows alone.
    for (int kind : {2, 1, 16, 4, 8, 32})
        for (BOOL given : {FALSE, TRUE})
            for (BOOL extension : {FALSE, TRUE})
                for (int linkType : {0, 1})
                    for (int siteType : {0, 1, 2}) {
                        SCOPED_TRACE(testing::Message() << "kind " << kind << " given " << given << " extension "
                                                        << extension << " link " << linkType << " site " << siteType);
                        CTrunkWizard wizard;
                        wizard.SetRow(kind);
                        wizard.SetGroupGiven(given);
                        wizard.m_group.m_extension = extension;
                        wizard.m_linkType.m_value = linkType;
                        wizard.m_siteType.m_value = siteType;
                        std::vector<UINT> expected;
                        for (UINT page : FullSequence(kind)) {
                            // The group page goes when the group is given, the remote page with
                            // link type 1, the site settings with site type 0, and the site groups
                            // unless the site type is 2. Kind 16 with a given group, link type 1
                            // and site type 1 thus keeps 9 of its 12 pages.
                            if ((page == kGroup && given) || (page == kRemote && linkType == 1) ||
                                (page == kSiteSettings && siteType == 0) || (page == kSiteGroups && siteType != 2))
                                continue;
                            // The exchange happens in place, so the length and the order of the
                            // walk do not depend on the extension flag. Kind 1 lists no kDdi and
                            // is not touched by it.
                            expected.push_back(page == kDdi && !extension ? kMsn : page);
                        }
                        EXPECT_EQ(Walk(wizard, kWelcome, kHost, true), expected);
                        // The list is turned round only after the forward walk was compared. Back
                        // has to leave out the same pages as Next, or the administrator would meet
                        // a page that was skipped on the way in.
                        std::reverse(expected.begin(), expected.end());
                        EXPECT_EQ(Walk(wizard, kHost, kWelcome, false), expected);
                        // Both ends of the sequence return the page they were given, so a caller
                        // gets a valid page id there and no special value.
                        EXPECT_EQ(wizard.Next(kHost), kHost) << "the host page is the last";
                        EXPECT_EQ(wizard.Back(kWelcome), kWelcome);
                    }
}

TEST(TrunkWizardSequence, EdgeCases)
{
    CTrunkWizard fromAllTrunks;
    // The row is changed on the same wizard afterwards, as happens when a group is chosen on the
    // group page: Next has to go by the row of the moment and not by the one it started with.
    fromAllTrunks.SetRow(0);
    EXPECT_EQ(fromAllTrunks.Next(kGeneral), kGroup) << "no group given: the group page is shown";
    fromAllTrunks.SetRow(4);
    EXPECT_EQ(fromAllTrunks.Next(kGroup), kSip) << "a SIP provider group chosen: its account next";

    CTrunkWizard fromGroupNode;
    fromGroupNode.SetRow(4);
    // The row is the same as above and only the given flag differs. It has to act on Next and Back
    // alike.
    fromGroupNode.SetGroupGiven(TRUE);
    EXPECT_EQ(fromGroupNode.Next(kGeneral), kSip) << "a group's own node skips the group page";
    EXPECT_EQ(fromGroupNode.Back(kSip), kGeneral);

    CTrunkWizard msn;
    msn.SetRow(2);
    // The flag alone decides between the two number pages. Back from the codecs yields kMsn, and
    // kMsn as an argument has to be found at the place of kDdi, although the row knows just one
    // number page.
    msn.m_group.m_extension = FALSE;
    EXPECT_EQ(msn.Back(kCodecs), kMsn) << "Back from the codecs returns to the MSN page";
    EXPECT_EQ(msn.Next(kMsn), kCodecs) << "the MSN page moves as the DDI page";
    EXPECT_EQ(msn.Back(kMsn), kGroup);

    CTrunkWizard unknownKind;
    // 64 has no row, so row 0 is used. kSip does not occur there, and Next hands an id it cannot
    // find back unchanged.
    unknownKind.SetRow(64);
    EXPECT_EQ(unknownKind.Row(), 0) << "another kind takes the first row";
    EXPECT_EQ(unknownKind.Next(kSip), kSip) << "a page not in the row stays";
}

// Fills the page members directly, without showing a page, and checks the record Finish makes of
// them. The kind comes from m_group.m_kind here; SetRow, which steers the page sequence, is not
// called.
TEST(TrunkWizardFinish, RecordPerKind)
{
    struct Case {
        int kind;
        BOOL extension;
        const wchar_t* start;
        const wchar_t* end;
        const wchar_t* head;
        // The number of entries expected in NumberRanges, telephone ranges and the URI together.
        size_t ranges;
        // The expected end of the first range, compared only when there is a range and the kind is
        // not 8.
        const wchar_t* tailEnd;
        // The expected CAPIController: the controller page's 3 for kind 2, the lines page's 7 for
        // kind 1, and 0 for the other kinds.
        int controller;
    };
    const Case cases[] = {
        {2, TRUE, L" 100 ", L"", L" 30 ", 1, L"100", 3},   // DDI: the end is the start when empty, fields trimmed
        {2, TRUE, L"", L"", L"", 0, L"", 3},               // nothing typed: no range
        {2, TRUE, L"", L"", L"30", 1, L"", 3},             // a head number alone is a range
        {2, FALSE, L"5551", L"5559", L"", 1, L"5559", 3},  // MSN
        {2, FALSE, L"", L"5559", L"", 0, L"", 3},          // MSN without a first number: none
        {1, TRUE, L"", L"", L"", 1, L"", 7},               // analogue: one entry even without a number
        {4, TRUE, L"10", L"19", L"", 2, L"19", 0},         // SIP provider: range and URI
        {8, TRUE, L"", L"", L"", 1, L"", 0},               // ENUM: the URI only
        {16, TRUE, L"", L"", L"", 0, L"", 0},
        {32, TRUE, L"", L"", L"", 0, L"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " start " << CString(c.start).q().toStdString());
        CTrunkWizard wizard;
        wizard.m_group.m_portBundleId = 7;
        wizard.m_group.m_kind = c.kind;
        wizard.m_group.m_extension = c.extension;
        wizard.m_general.m_name = L"T1";
        wizard.m_general.m_description = L"first";
        wizard.m_host.m_host = L"gw";
        wizard.m_channels.m_value = 30;
        // Controller and lines get different values in every case, so that a record taking the
        // wrong page's value is noticed.
        wizard.m_controller.m_value = 3;
        wizard.m_lines.m_value = 7;
        // Only the number page that belongs to the case is filled; the other two keep their
        // defaults. A Finish that read the DDI page for an MSN group would therefore find no
        // number.
        CTrunkWizardNumberPage& numbers = c.kind == 1 ? wizard.m_analogueNumber : c.extension ? wizard.m_ddi : wizard.m_msn;
        // Country and area code are filled in every case, yet some cases expect no range: these
        // two alone do not make one.
        numbers.m_countryCode = L"49";
        numbers.m_areaCode = L"30";
        numbers.m_start = c.start;
        numbers.m_end = c.end;
        numbers.m_headNumber = c.head;
        // The blanks round the user part are expected to be gone in the record. The URI is filled
        // for all kinds, so the range counts also show that kinds other than 4 and 8 ignore it.
        wizard.m_uris.m_userPart = L" trunk ";
        wizard.m_uris.m_domain = L"sip.example.net";
        wizard.m_sipParams.m_userId = L"id";
        wizard.m_sipParams.m_password = L"secret";
        TrunkRecord r;
        ASSERT_TRUE(wizard.Finish(&r));
        EXPECT_EQ(r.PortBundleID, 7);
        EXPECT_EQ(r.Name, CString(L"T1"));
        EXPECT_EQ(r.Host, CString(L"gw"));
        // The single channel count of the page goes into all three call limits.
        EXPECT_EQ(r.MaxCalls, 30);
        EXPECT_EQ(r.MaxIncommingCalls, 30);
        EXPECT_EQ(r.MaxOutgoingCalls, 30);
        EXPECT_EQ(r.CAPIController, c.controller);
        // These are the values of a codecs page that was not shown, for kind 2 as well. T.38 is
        // switched on for ISDN when the page is shown, which
        // CodecsProposeT38ForIsdnUntilChangedByHand covers.
        EXPECT_TRUE(r.CodecG711 && r.CodecG729 && !r.CodecT38);
        // This has to be an ASSERT: with a wrong count the accesses to the first and last entry
        // below could reach outside the vector.
        ASSERT_EQ(r.NumberRanges.size(), c.ranges);
        // Kind 8 is left out because its single entry is the URI. For kind 4 the telephone range
        // comes first and the URI last.
        if (c.ranges && (c.kind != 8)) {
            const NumberRangeRecord& n = r.NumberRanges[0];
            // New entries carry negative ids: -1 for the telephone range and -2 for the URI, which
            // keeps -2 even where it is the only entry, as for kind 8.
            EXPECT_EQ(n.ID, -1);
            EXPECT_EQ(n.NumberType, NUMBER_RANGE_TELEPHONE);
            EXPECT_EQ(n.CountryCode, CString(L"49"));
            EXPECT_EQ(n.TailNumberEnd, CString(c.tailEnd));
            EXPECT_FALSE(n.Deleted);
        }
        if (c.kind == 4 || c.kind == 8) {
            const NumberRangeRecord& uri = r.NumberRanges.back();
            EXPECT_EQ(uri.ID, -2);
            EXPECT_EQ(uri.NumberType, NUMBER_RANGE_SIP);
            EXPECT_EQ(uri.HeadNumber, CString(L"trunk"));
            EXPECT_EQ(uri.Realm, CString(L"sip.example.net"));
            EXPECT_TRUE(uri.TailNumberStart.IsEmpty());
        }
        // The account was filled in for every kind, so this also checks that the password does not
        // get into the record of a kind without the SIP account page.
        EXPECT_EQ(r.SIPPassword, c.kind == 4 ? CString(L"secret") : CString());
        // Every kind gets the inter-site defaults.
        EXPECT_EQ(r.SiteConnectionType, 1);
        EXPECT_EQ(r.SyncDataType, 1);
        EXPECT_EQ(r.TransportData4, 1);
        EXPECT_EQ(r.TransportData8, 1);
        EXPECT_EQ(r.TransportData2, 0);
        EXPECT_EQ(r.TransportData1, 0);
        EXPECT_TRUE(r.PublishedItemIDs.empty());
    }
}

// Covers what RecordPerKind leaves at its defaults: the two link types, the site settings, and how
// the gateway's authentication choice is stored.
TEST(TrunkWizardFinish, LinksAndGatewayAuthentication)
{
    CTrunkWizard link;
    link.m_group.m_kind = 16;
    link.m_general.m_name = L"to-site-b";
    link.m_remote.m_address = L"10.0.0.2";
    link.m_remote.m_standby = L"10.0.0.3";
    link.m_siteType.m_value = 2;
    // The sync choice is translated and not copied: 2 becomes SyncDataType 3 in the record.
    link.m_siteSettings.m_sync = 2;
    // Switching off receiving clears TransportData8. TransportData4 is still expected to be 1, so
    // the two are independent.
    link.m_siteSettings.m_receive = 0;
    // Site type 2 is the one for which the sequence shows the site groups page, and the ids chosen
    // there become PublishedItemIDs.
    link.m_siteGroups.m_groupIds = {4, 9};
    TrunkRecord r;
    ASSERT_TRUE(link.Finish(&r));
    EXPECT_EQ(r.LinkType, 0);
    EXPECT_EQ(r.RemoteServer, CString(L"10.0.0.2"));
    EXPECT_EQ(r.RemoteStandbyServer, CString(L"10.0.0.3"));
    // A link has no account page; its SIP user id is the trunk's name.
    EXPECT_EQ(r.SIPUserID, CString(L"to-site-b"));
    EXPECT_EQ(r.SiteConnectionType, 2);
    EXPECT_EQ(r.SyncDataType, 3);
    EXPECT_EQ(r.TransportData4, 1);
    EXPECT_EQ(r.TransportData8, 0);
    EXPECT_EQ(r.PublishedItemIDs, (std::set<int>{4, 9}));
    // The addresses typed above are still in the page, so Finish has to drop them because of the
    // link type. A fresh record makes sure that nothing of the first result is left in it.
    link.m_linkType.m_value = 1;
    TrunkRecord waiting;
    ASSERT_TRUE(link.Finish(&waiting));
    EXPECT_EQ(waiting.LinkType, 1);
    EXPECT_TRUE(waiting.RemoteServer.IsEmpty()) << "a waiting link has no remote server";

    // Pairs of the choice on the page and the mode stored for it: 0 gives 2, 1 gives 0 and 2 gives
    // 1. Storing the choice as it is would be wrong for all three.
    for (const auto& [choice, mode] : {std::pair{0, 2}, std::pair{1, 0}, std::pair{2, 1}}) {
        CTrunkWizard gateway;
        gateway.m_group.m_kind = 32;
        gateway.m_sipGateway.m_auth = choice;
        gateway.m_sipGateway.m_userName = L"gw-user";
        TrunkRecord g;
        ASSERT_TRUE(gateway.Finish(&g));
        EXPECT_EQ(g.SIPAuthMode, mode) << "choice " << choice;
        EXPECT_EQ(g.SIPUserName, CString(L"gw-user")) << "typed texts are kept whatever the choice";
    }
    // A null record is refused with FALSE and not written through.
    EXPECT_FALSE(CTrunkWizard().Finish(nullptr));
}

// Runs Check on single number pages, one fault per row. The expected refusal names the control at
// fault and the text to show; 0 for both means that the page accepts its input.
TEST(TrunkWizardPages, NumberChecks)
{
    using Kind = CTrunkWizardNumberPage::Kind;
    struct Case {
        Kind kind;
        // The number field is filled only for an analogue page, which has one number in place of a
        // start and an end.
        const wchar_t *country, *head, *start, *end, *number;
        int control;
        UINT text;
    };
    // Lengths are compared before values: 100 to 99 has three digits against two and gives 1070,
    // while 200 to 199 has equal lengths but runs backwards and gives 1071. The MSN page makes the
    // same distinction with 1072 and 1073.
    const Case cases[] = {
        {Kind::Ddi, L"4x", L"", L"", L"", L"", 0, 0},                 // an empty start skips every check
        {Kind::Ddi, L"4x", L"", L"100", L"", L"", IDC_TW_COUNTRY, 1069},
        {Kind::Ddi, L"49", L"3a", L"100", L"", L"", IDC_TW_HEAD, 1069},
        {Kind::Ddi, L"49", L"", L"100", L"1a", L"", IDC_TW_END, 1069},
        {Kind::Ddi, L"49", L"", L"100", L"99", L"", IDC_TW_START, 1070},  // length, not order
        {Kind::Ddi, L"49", L"", L"200", L"199", L"", IDC_TW_START, 1071},
        {Kind::Ddi, L" 49 ", L"", L" 100 ", L"199", L"", 0, 0},
        {Kind::Msn, L"49", L"", L"5551", L"555", L"", IDC_TW_START, 1072},
        {Kind::Msn, L"49", L"", L"5559", L"5551", L"", IDC_TW_START, 1073},
        {Kind::Msn, L"49", L"x", L"5551", L"5559", L"", 0, 0},           // no head number on the MSN page
        {Kind::Analogue, L"4x", L"", L"", L"", L"", 0, 0},
        {Kind::Analogue, L"49", L"", L"", L"", L"12-3", IDC_TW_NUMBER, 1069},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.start).q().toStdString() + "/" + CString(c.end).q().toStdString());
        CTrunkWizard wizard;
        // The page is built on its own with the kind under test, so neither the wizard's row nor
        // its own number pages play a part.
        CTrunkWizardNumberPage page(&wizard, c.kind);
        page.m_countryCode = c.country;
        page.m_headNumber = c.head;
        page.m_start = c.start;
        page.m_end = c.end;
        page.m_number = c.number;
        const auto refusal = page.Check();
        EXPECT_EQ(refusal.controlId, c.control);
        EXPECT_EQ(refusal.textId, c.text);
    }
}




// Checks which host name SetUp proposes: the record's host cut at its first dot, and nothing for
// an address when there is a store.
TEST_F(StoreWizardTest, TrunkHostProposal)
{
    // Answers for pbx1 and for no other name, so the address text expected below can come only
    // from a lookup of exactly that name.
    class Resolver : public CNameResolver {
    public:
        QList<QHostAddress> Resolve(const QString& host) override
        {
            return host == QStringLiteral("pbx1") ? QList<QHostAddress>{QHostAddress(QStringLiteral("10.1.2.3"))}
                                                  : QList<QHostAddress>{};
        }
    } resolver;
    CNameResolver::SetCurrent(&resolver);
    EXPECT_EQ(access.GetServerAddressText(), CString(L"10.1.2.3"));
    // The current resolver is a pointer to a local object. It has to be taken back before that
    // object goes out of scope, or later lookups would use a dangling pointer.
    CNameResolver::SetCurrent(nullptr);
    struct Case {
        const wchar_t* host;
        const wchar_t* proposed;
    };
    for (const Case& c : {Case{L"pbx1.example.com", L"pbx1"}, Case{L"pbx1", L"pbx1"}, Case{L"10.1.2.3", L""},
                          Case{L"", L""}}) {
        CTrunkWizard wizard(&access);
        TrunkRecord record;
        record.Host = c.host;
        wizard.SetUp(&record, -1);
        EXPECT_EQ(wizard.m_host.m_host, CString(c.proposed)) << CString(c.host).q().toStdString();
        // The record names no trunk group, so SetUp leaves the group open and the group page stays
        // in the sequence.
        EXPECT_FALSE(wizard.IsGroupGiven());
    }
    CTrunkWizard withoutStore;
    TrunkRecord record;
    record.Host = L"10.1.2.3";
    withoutStore.SetUp(&record, 5);
    EXPECT_EQ(withoutStore.m_host.m_host, CString(L"10")) << "without a store the address is cut too";
    // The second argument of SetUp is the location, which the wizard keeps even without a store.
    EXPECT_EQ(withoutStore.LocationId(), 5);
}

// Stores an MSN group and starts the wizard with its id: row, kind of numbers and provider text
// have to follow from the group.
TEST_F(StoreWizardTest, GivenGroupSetsRowAndNumbers)
{
    TrunkGroupRecord group;
    access.InitTrunkGroupRecord(&group);
    group.Name = L"MSN group";
    group.PortBundleType = 2;
    group.ProviderID = L"genericIsdnMsn";
    group.ProviderSettingsName = L"ISDN connection with multiple numbers";
    ASSERT_TRUE(access.AddTrunkGroup(&group)) << access.GetLastErrorText().q().toStdString();
    CTrunkWizard wizard(&access);
    TrunkRecord record;
    // The id is read from the group record after AddTrunkGroup. It is what makes SetUp take the
    // group as given.
    record.PortBundleID = group.PortBundleID;
    record.PortBundleType = 2;
    wizard.SetUp(&record, -1);
    EXPECT_TRUE(wizard.IsGroupGiven());
    EXPECT_EQ(wizard.Row(), 0);
    // The trunk record carries just the group's id and type here, so the wizard must have looked
    // up the stored group to know this.
    EXPECT_FALSE(wizard.m_group.m_extension) << "its numbers are MSNs";
    EXPECT_EQ(wizard.m_group.m_providerSettingsName, CString(L"ISDN connection with multiple numbers"));
    // Two rules meet here: the given group skips the group page, and its MSNs put kMsn in the
    // place of kDdi.
    EXPECT_EQ(wizard.Next(kGeneral), kMsn);
}

namespace {
// The checks of the list's rows.
std::vector<bool> Checks(CWnd* page, int id)
{
    // If the control is missing or is not a list, the result stays empty and the comparison in the
    // test fails without a crash.
    std::vector<bool> out;
    if (auto* list = qobject_cast<QListWidget*>(page->GetDlgItemWidget(id)))
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->checkState() == Qt::Checked);
    return out;
}
} // namespace

// Follows the codec list through changes of kind: the proposal is renewed each time the page is
// activated, until the administrator changes a check.
TEST_F(WizardTest, CodecsProposeT38ForIsdnUntilChangedByHand)
{
    CTrunkWizard wizard;
    wizard.SetRow(2);
    // An ASSERT inside Show ends only Show itself; the wrapper makes the test stop too, before it
    // uses controls that do not exist.
    ASSERT_NO_FATAL_FAILURE(Show({&wizard.m_codecs}));
    EXPECT_EQ(Checks(&wizard.m_codecs, IDC_TW_CODECS), (std::vector<bool>{true, true, true})) << "ISDN: T.38 on";
    QWidget* buddy = wizard.m_codecs.GetDlgItemWidget(IDC_TW_CODEC_BUDDY);
    ASSERT_TRUE(buddy);
    EXPECT_TRUE(buddy->isHidden()) << "the buddy shows only in the visual test mode";
    // Leaving the page with the proposal untouched must not count as a change by hand, or the next
    // activation would keep T.38 on for kind 4.
    EXPECT_TRUE(wizard.m_codecs.OnKillActive());
    wizard.SetRow(4);
    wizard.m_codecs.OnSetActive();
    EXPECT_EQ(Checks(&wizard.m_codecs, IDC_TW_CODECS), (std::vector<bool>{true, true, false})) << "the proposal follows the group";
    auto* list = qobject_cast<QListWidget*>(wizard.m_codecs.GetDlgItemWidget(IDC_TW_CODECS));
    ASSERT_TRUE(list);
    // The second row is G.729, as the record at the end shows. The change is recognised when the
    // page is left.
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(wizard.m_codecs.OnKillActive());
    EXPECT_TRUE(wizard.m_codecs.m_changedByHand);
    wizard.SetRow(2);
    wizard.m_codecs.OnSetActive();
    // Nothing is proposed any more: G.729 stays off, and T.38 keeps the state it had for kind 4
    // although the kind is ISDN again.
    EXPECT_EQ(Checks(&wizard.m_codecs, IDC_TW_CODECS), (std::vector<bool>{true, false, false})) << "the administrator's checks stay";
    TrunkRecord r;
    wizard.Finish(&r);
    EXPECT_TRUE(r.CodecG711 && !r.CodecG729 && !r.CodecT38);
}

TEST_F(StoreWizardTest, RemoteServerPageChecksTheAddress)
{
    store.AddConnectedSite(QStringLiteral("Hamburg"), false, 0);
    // RETURNING gives the UPDATE a result row, which Scalar needs to have something to read.
    store.Scalar(QStringLiteral("UPDATE \"connected_sites\" SET \"MasterServer\" = 'pbx-hh.example.net' WHERE \"Name\" = 'Hamburg' RETURNING 1"));
    CTrunkWizard wizard(&access);
    wizard.SetRow(16);
    wizard.m_group.m_kind = 16;
    CWizardNamePage& before = wizard.m_general;
    before.m_name = L"link";
    // The sheet holds just these two pages, so index 0 is the remote page and index 1 means that
    // Next was let through.
    ASSERT_NO_FATAL_FAILURE(Show({&wizard.m_remote, &wizard.m_ddi}));
    CTrunkWizardRemoteServerPage& page = wizard.m_remote;
    auto* check = qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(IDC_TW_CHECK));
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->isEnabled()) << "nothing to check yet";
    QWidget* standby = page.GetDlgItemWidget(IDC_TW_STANDBY);
    ASSERT_TRUE(standby);
    EXPECT_EQ(standby->isVisible(), !access.IsServerTypeOne()) << "a server of type one has no standby";
    // With an empty address Next is not offered at all, so its check always has some text to work
    // on.
    EXPECT_EQ(sheet->GetWizardButtons(), DWORD(PSWIZB_BACK));

    // The button reports a reachable site; editing afterwards takes the verification away.
    Type(&page, IDC_TW_REMOTE, QStringLiteral("pbx-hh.example.net"));
    QApplication::processEvents();
    EXPECT_TRUE(check->isEnabled());
    check->click();
    QApplication::processEvents();
    EXPECT_TRUE(page.m_verified);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("pbx-hh.example.net")));
    // One letter less is enough: a verification holds for the exact text it was made for.
    Type(&page, IDC_TW_REMOTE, QStringLiteral("pbx-hh.example.ne"));
    QApplication::processEvents();
    EXPECT_FALSE(page.m_verified);
    Type(&page, IDC_TW_REMOTE, QStringLiteral("pbx-hh.example.net"));
    QApplication::processEvents();
    // The box of the check button is removed, so that the check made by Next can be seen to report
    // success silently.
    boxes.clear();
    Press(PSBTN_NEXT);
    EXPECT_EQ(sheet->GetActiveIndex(), 1) << "Next checks again";
    EXPECT_TRUE(boxes.isEmpty()) << "without a success box";

    // An unknown site passes only on Yes; an invalid name never.
    struct Case {
        const char* address;
        int answer;
        bool passes;
    };
    // Each row raises exactly one box. For an unknown but well-formed name, with or without a dot,
    // it is a question and the answer decides; for a malformed name Yes changes nothing.
    for (const Case c : {Case{"pbx-xx.example.net", QMessageBox::No, false}, Case{"pbx-xx.example.net", QMessageBox::Yes, true},
                         Case{"pbx1", QMessageBox::Yes, true}, Case{"bad host!", QMessageBox::Yes, false}}) {
        SCOPED_TRACE(c.address);
        // A case that passed has left the sheet on page 1, so each case goes back to the remote
        // page first.
        sheet->SetActivePage(0);
        boxes.clear();
        answer = c.answer;
        Type(&page, IDC_TW_REMOTE, QString::fromLatin1(c.address));
        QApplication::processEvents();
        Press(PSBTN_NEXT);
        EXPECT_EQ(sheet->GetActiveIndex(), c.passes ? 1 : 0);
        EXPECT_EQ(boxes.size(), 1);
    }
    // Checking an empty address does nothing.
    sheet->SetActivePage(0);
    boxes.clear();
    Type(&page, IDC_TW_REMOTE, QString());
    QApplication::processEvents();
    // An empty address disables the button, and a click on a disabled button does nothing.
    // Enabling it by force lets the click reach the handler, which has to cope with the empty text
    // itself.
    check->setEnabled(true);
    check->click();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty());
}

// Starts the trunk group wizard from within the group page, once with success and once with a
// refusal by the store.
TEST_F(StoreWizardTest, GroupPageOffersANewGroupAtOnceAndSaysWhyOneFailed)
{
    CTrunkWizard wizard(&access);
    ASSERT_NO_FATAL_FAILURE(Show({&wizard.m_group}));
    auto* groups = qobject_cast<QComboBox*>(wizard.m_group.GetDlgItemWidget(IDC_TW_GROUP));
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->count(), 0);
    EXPECT_EQ(sheet->GetWizardButtons(), DWORD(PSWIZB_BACK)) << "no group to choose";
    // Creates a group under the given name through the nested wizard. The driver is installed
    // before the button is clicked, because it has to work the modal window while the click is
    // still being handled.
    const auto runGroupWizard = [this, &wizard](const QString& name) {
        qmfc::SetModalDriver([this, name](QWidget* w, qmfc::ModalKind kind) {
            // Message boxes are noted and confirmed first, so that an error box of the store
            // cannot leave the test waiting.
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                box->accept();
                return;
            }
            if (kind != qmfc::ModalKind::Wizard)
                return;
            const auto next = [w] {
                qobject_cast<QAbstractButton*>(qmfc::FindControl(w, ID_WIZNEXT))->click();
                qmfc::ProcessPending();
            };
            next();
            // The name field is found by its control id property. The first Next has to come
            // before this, as it leads from the welcome page to the page with the name.
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                if (e->property("controlId").toInt() == IDC_TGW_NAME)
                    e->setText(name);
            qmfc::ProcessPending();
            // Five more steps with the proposed values lead to the last page, where Finish is
            // available.
            for (int i = 0; i < 5; ++i)
                next();
            qobject_cast<QAbstractButton*>(qmfc::FindControl(w, ID_WIZFINISH))->click();
        });
        qobject_cast<QAbstractButton*>(wizard.m_group.GetDlgItemWidget(IDC_TW_NEW_GROUP))->click();
        QApplication::processEvents();
    };
    runGroupWizard(QStringLiteral("Fresh ISDN"));
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->currentText(), QStringLiteral("Fresh ISDN"));
    // The new group is selected at once, and that alone enables Next.
    EXPECT_EQ(sheet->GetWizardButtons(), DWORD(PSWIZB_BACK | PSWIZB_NEXT));
    EXPECT_TRUE(boxes.isEmpty());

    // A group for a location that is gone: the store refuses it and the page says so.
    wizard.SetUp(nullptr, 9999);
    runGroupWizard(QStringLiteral("Lost ISDN"));
    EXPECT_EQ(groups->count(), 1) << "nothing added";
    ASSERT_EQ(boxes.size(), 1) << "the store's text is shown";
    EXPECT_FALSE(boxes[0].isEmpty());
    // Just the first group is in the table: the refused one left no row behind.
    EXPECT_EQ(store.Scalar(QStringLiteral("SELECT COUNT(*) FROM \"port_bundles\"")).toInt(), 1);
}

/*
 * Completes the trunk groups and puts trunks, number ranges and SIP accounts under them. Fill
 * loads the stored groups, updates those the routing demo made and creates the others, then adds
 * each trunk to its group by name. A single Update saves the tree. Passwords and login times
 * follow as SQL updates, because they address rows of the ports table that exist only after that
 * save. The routing demo must run first, as three groups here carry no kind of their own.
 */
#include "storedemotrunks.h"
#include "platform/storeclient/cmlibmanager.h"
#include "platform/storeclient/cmportbundleenum.h"
#include "platform/storeclient/cmsession.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace ZConfigStore;
using namespace ZConfigStore::ZPortBundle;

namespace {

// Fill reads the fields by type: type 0 uses head, start and end, with country code 49 added; type
// 1 uses head and realm. The others may be null.
struct DemoTrunkRange {
    int type;                  // 0 E.164, 1 SIP address
    const wchar_t* head;       // a SIP address's user part
    const wchar_t* start;
    const wchar_t* end;
    const wchar_t* realm;
};

struct DemoTrunk {
    const wchar_t* group;
    const wchar_t* name;
    const wchar_t* description;
    bool enabled;
    // When true, Fill stamps the trunk's LoginTime with the current time after the save. In this
    // table that is S2M 1 alone.
    bool loggedIn;
    int maxCalls;
    int controller;            // -1: none
    // An initializer_list refers to its elements without owning them. They live as long as the
    // kTrunks table they are written in, so keep the ranges there.
    std::initializer_list<DemoTrunkRange> ranges;
};

struct DemoGroupSettings {
    const wchar_t* name;
    const wchar_t* description;
    int kind;                  // 0: a group the routing demo made
    const wchar_t* providerId;
    const wchar_t* providerName;
    const wchar_t* inCalled;
    const wchar_t* inCalling;
    const wchar_t* outCalled;
    const wchar_t* outCalling;
};

// The first three rows have no description and kind 0, so the values of the routing demo stay. The
// last three describe new groups and bring their own kind: 1, 8 and 32.
const DemoGroupSettings kTrunkGroupSettings[] = {
    {L"ISDN Berlin", nullptr, 0, L"genericIsdn", L"ISDN connection with direct dial-in", L"Extension", L"National", L"National", L"Extension"},
    {L"SIP provider", nullptr, 0, L"genericSip", L"SIP provider (registration)", L"E164", L"E164", L"E164", L"E164"},
    {L"Link Hamburg", nullptr, 0, L"genericLink", L"Link to another site", L"None", L"None", L"None", L"None"},
    {L"Analogue Potsdam", L"Analogue lines of the sales office", 1, L"genericAnalog", L"Analogue line", L"None", L"National", L"National", L"None"},
    {L"ENUM", L"Calls to numbers registered in ENUM", 8, L"genericEnum", L"ENUM look-up", L"E164", L"E164", L"E164", L"E164"},
    {L"SIP gateway", L"Gateway to the old system", 32, L"genericSipGateway", L"SIP gateway", L"National", L"National", L"National", L"National"},
};

// The first range covers the hundred numbers from 49 301234 200 to 49 301234 299. An empty range
// list is allowed; the trunk is then stored without numbers.
const DemoTrunk kTrunks[] = {
    {L"ISDN Berlin", L"S2M 1", L"Primary rate, first controller", true, true, 30, 1,
     {{0, L"301234", L"200", L"299", nullptr}}},
    {L"ISDN Berlin", L"S2M 2", L"Primary rate, second controller (spare)", false, false, 30, 2, {}},
    {L"SIP provider", L"Main account", L"The carrier's account of the head office", true, false, 20, -1,
     {{0, L"301234", L"250", L"259", nullptr}, {1, L"office", nullptr, nullptr, L"@sip.example.net"}}},
    {L"Link Hamburg", L"To Hamburg", L"Link to the Hamburg branch", true, false, 10, -1, {}},
    {L"Analogue Potsdam", L"Lines 1-4", L"Four analogue lines", true, false, 4, 4,
     {{0, L"3319876", L"1", L"1", nullptr}, {0, L"3319876", L"2", L"2", nullptr}}},
    {L"ENUM", L"ENUM", L"ENUM look-ups of the head office", true, false, 10, -1, {}},
    {L"SIP gateway", L"Old system", L"The old system's gateway", true, false, 8, -1, {}},
};

// What the trunk pages show beyond the list: codecs, call limits and SIP accounts.
struct DemoTrunkSettings {
    // The key to kTrunks: a settings row takes effect through an equal trunk name, so both tables
    // have to be renamed together.
    const wchar_t* name;
    bool g711, g729, t38;
    int maxIncoming, maxOutgoing;
    const wchar_t* sipUserId;  // null: none
    const wchar_t* sipUserName;
    const wchar_t* sipPassword; // sealed by the store
    int authMode;              // -1: none
};

// Each incoming and outgoing limit stays within the trunk's maxCalls. They are separate limits and
// their sum may be higher: S2M 1 has 20 and 25 with 30 calls in all.
const DemoTrunkSettings kTrunkSettings[] = {
    {L"S2M 1", true, false, true, 20, 25, nullptr, nullptr, nullptr, -1},
    {L"S2M 2", true, false, false, 30, 30, nullptr, nullptr, nullptr, -1},
    {L"Main account", true, true, true, 15, 10, L"493012340", L"office", L"demo-sip-secret", -1},
    {L"To Hamburg", true, true, false, 10, 10, L"berlin", L"berlin", L"demo-link-secret", 1},
    {L"Lines 1-4", true, false, true, 4, 2, nullptr, nullptr, nullptr, -1},
    {L"ENUM", true, true, false, 8, 10, nullptr, nullptr, nullptr, -1},
    {L"Old system", true, true, true, 6, 8, L"gateway", L"gw-user", L"demo-gateway-secret", 1},
};

// Copies the settings row with the given name onto the port; without a match the port keeps what
// it has. The password is left out here, as Fill seals and writes it after the save.
void ApplySettings(CMPortEntry& port, const wchar_t* name)
{
    for (const DemoTrunkSettings& s : kTrunkSettings) {
        // Compared as QString, because comparing the wchar_t pointers would compare addresses, not
        // text.
        if (QString::fromWCharArray(s.name) != QString::fromWCharArray(name))
            continue;
        port.set_CodecG711(s.g711);
        port.set_CodecG729(s.g729);
        port.set_CodecT38(s.t38);
        port.set_MaxIncommingCalls(s.maxIncoming);
        port.set_MaxOutgoingCalls(s.maxOutgoing);
        // User ID and user name go together: a row that has the first must have the second as
        // well.
        if (s.sipUserId) {
            port.set_SIPUserID(s.sipUserId);
            port.set_SIPUserName(s.sipUserName);
        }
        if (s.authMode >= 0)
            port.set_SIPAuthMode(s.authMode);
    }
}

} // namespace

void CStoreDemoTrunks::Fill(CMLibManager& manager)
{
    auto session = manager.Session();
    int berlin = 0;
    // If Berlin is missing, berlin stays 0 and new groups get no location. The query's scope ends
    // with the if, which releases the statement.
    if (QSqlQuery q = session->Exec(QStringLiteral("SELECT \"LocationID\" FROM \"locations\" WHERE \"Name\" = 'Berlin'")); q.next())
        berlin = q.value(0).toInt();
    CMPortBundleEnum bundles = manager.GetPortBundleEnum();
    // Loads the groups already stored, so that findGroup can see those of the routing demo.
    bundles.ExecuteAllFilter();
    CMPortBundlePrimaryCollection collection = bundles.get_PrimaryCollection();
    // Searches the collection from the start and returns the first group with exactly this name.
    // It also finds groups added by Fill but not yet saved.
    auto findGroup = [&](const wchar_t* name) {
        for (int i = 0; i < collection.get_Count(); ++i) {
            CMPortBundleEntry e = collection.get_Item(i);
            wchar_t* text = e.get_NamePTR();
            const bool same = CMObject::FromWide(text) == QString::fromWCharArray(name);
            // The name's buffer has to be released by the caller, on a match too, so the
            // comparison is kept in a variable first.
            CMObject::ReleaseString(text);
            if (same)
                return e;
        }
        // An entry without data stands for "not found"; callers test it with IsNull.
        return CMPortBundleEntry(std::shared_ptr<CMZEntryData>());
    };
    for (const DemoGroupSettings& g : kTrunkGroupSettings) {
        CMPortBundleEntry bundle = findGroup(g.name);
        if (bundle.IsNull()) {
            // The entry from findGroup has no data to set values on, so a fresh one takes its
            // place.
            bundle = CMPortBundleEntry();
            bundle.SetDefaultValues();
            bundle.set_Name(g.name);
            bundle.set_PortBundleType(g.kind);
            if (berlin)
                bundle.set_LocationID(berlin);
            collection.Add(bundle);
        }
        // Null leaves the description the routing demo gave the group.
        if (g.description)
            bundle.set_Description(g.description);
        bundle.set_ProviderID(g.providerId);
        bundle.set_ProviderSettingsName(g.providerName);
        bundle.set_InBoundCalledNumberConversion(g.inCalled);
        bundle.set_InBoundCallingNumberConversion(g.inCalling);
        bundle.set_OutBoundCalledNumberConversion(g.outCalled);
        bundle.set_OutBoundCallingNumberConversion(g.outCalling);
        // Read from the entry, not from the table: "SIP provider" has kind 0 in the table but 4 in
        // the store, and needs the SIP settings below.
        const int kind = bundle.get_PortBundleType();
        if (kind == 4 || kind == 8 || kind == 32)
            bundle.set_DTMFMode(1);
        if (kind == 4) {
            bundle.set_SIPProxyName(L"sip.example.net");
            bundle.set_SIPProxyPort(5060);
            bundle.set_SIPRealm(L"sip.example.net");
            bundle.set_SIPSTUNEnable(true);
            bundle.set_SIPSTUNServerName(L"stun.example.net");
            bundle.set_SIPSTUNServerPort(3478);
            bundle.set_SIPRegistrarEnable(true);
            bundle.set_SIPRegistrarName(L"sip.example.net");
            bundle.set_SIPRegistrarPort(5060);
            bundle.set_SIPRegistrarInterval(300);
        }
        if (kind == 32)
            bundle.set_SIPRegistrarInterval(600);
        // Kind 2 is ISDN Berlin here, the one group that gets a replacement entry, pairing 0049
        // with 0.
        if (kind == 2) {
            CMPortBundleLineOutNumReplEntry replacement;
            replacement.SetDefaultValues();
            replacement.set_Number(L"0049");
            replacement.set_Replacement(L"0");
            bundle.GetLineOutNumRepls().Add(replacement);
        }
    }
    // A second pass, so that the groups created above can be found. A trunk whose group is missing
    // is skipped.
    for (const DemoTrunk& t : kTrunks) {
        CMPortBundleEntry bundle = findGroup(t.group);
        if (bundle.IsNull())
            continue;
        CMPortEntry port;
        port.SetDefaultValues();
        port.set_Name(t.name);
        port.set_Description(t.description);
        port.set_Enabled(t.enabled);
        port.set_Host(L"pbx");
        port.set_MaxCalls(t.maxCalls);
        // Both directions start at the overall limit and stand if ApplySettings finds no row for
        // the trunk. It must therefore run later: S2M 1 goes from 30 and 30 to 20 and 25.
        port.set_MaxIncommingCalls(t.maxCalls);
        port.set_MaxOutgoingCalls(t.maxCalls);
        if (t.controller >= 0)
            port.set_CAPIController(t.controller);
        ApplySettings(port, t.name);
        for (const DemoTrunkRange& r : t.ranges) {
            CMPortNumberRangeEntry range;
            range.SetDefaultValues();
            range.set_NumberType(r.type);
            if (r.type == 0) {
                range.set_CountryCode(L"49");
                range.set_HeadNumber(r.head);
                range.set_TailNumberStart(r.start);
                range.set_TailNumberEnd(r.end);
            } else {
                range.set_HeadNumber(r.head);
                range.set_Realm(r.realm);
            }
            port.get_PortNumberRangeEntryCollection().Add(range);
        }
        // Kind 16 is the link to the other site, the one kind that gets a remote server and
        // published items.
        if (bundle.get_PortBundleType() == 16) {
            port.set_LinkType(0);
            port.set_RemoteServer(L"pbx-hamburg.example.com");
            port.set_RemoteKelvaneStandByServer(L"pbx-hamburg-2.example.com");
            port.set_SiteConnectionType(2);
            port.set_SyncDataType(2);
            // Two flag bits combined, giving 12.
            port.set_TransportDataType(4 | 8);
            // The link publishes the demo's groups to the other site.
            QSqlQuery groups = session->Exec(QStringLiteral("SELECT \"GroupID\" FROM \"groups\" ORDER BY \"GroupID\""));
            // One published item per group in the database, in order of ID. The server demo's
            // groups must be there already, or the link publishes nothing of them.
            while (groups.next()) {
                CMPublishedItemEntry item;
                item.SetDefaultValues();
                item.set_ItemType(1);
                item.set_ItemID(groups.value(0).toInt());
                port.get_PublishedItemEntryCollection().Add(item);
            }
        }
        // The port is added once its ranges and published items are complete.
        bundle.get_PortEntryCollection().Add(port);
    }
    // Has to come before the updates below: they find their trunks in the ports table by name, and
    // until this save the new ports are not there. The trunk names must be unique for the same
    // reason.
    bundles.Update();
    // The accounts' passwords, sealed as the store keeps them.
    for (const DemoTrunkSettings& t : kTrunkSettings)
        if (t.sipPassword)
            session->Exec(QStringLiteral("UPDATE \"ports\" SET \"SIPPassword\" = ? WHERE \"Name\" = ?"),
                          {session->SealSecret(QString::fromWCharArray(t.sipPassword)), QString::fromWCharArray(t.name)});
    // What the telephone server writes: the trunks logged in now.
    for (const DemoTrunk& t : kTrunks)
        if (t.loggedIn)
            session->Exec(QStringLiteral("UPDATE \"ports\" SET \"LoginTime\" = ? WHERE \"Name\" = ?"),
                          {QDateTime::currentMSecsSinceEpoch(), QString::fromWCharArray(t.name)});
}

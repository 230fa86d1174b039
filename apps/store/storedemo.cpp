/*
 * Builds a complete demo store in one transaction. Fill first looks for the marker profile and
 * stops if it is there; otherwise it writes the administration profiles, the global settings and
 * the connected sites itself and then passes the same manager to one helper class per area. The
 * helpers run inside the open scope, and some of them look up rows in tables that other areas
 * fill, so their order matters. The scope is completed only after the last helper has returned.
 */
#include "storedemo.h"
#include "storedemofiles.h"
#include "storedemoclient.h"
#include "storedemoserver.h"
#include "storedemoserverpages.h"
#include "storedemolocations.h"
#include "storedemonumbers.h"
#include "storedemogroups.h"
#include "storedemophonebook.h"
#include "storedemousers.h"
#include "storedemorouting.h"
#include "storedemotrunks.h"
#include "storedemofax.h"
#include "platform/storeclient/quadrelstore.h"

using namespace ZConfigStore;
using namespace ZConfigStore::ZAdmin;

// This must stay equal to the name of one of the profiles Fill creates. If that profile were
// renamed alone, the check at the top of Fill would no longer recognise a filled store, and a
// second run would add everything again.
const QString CStoreDemo::MarkerProfile = QStringLiteral("Helpdesk");

namespace {

struct DemoProfile {
    const wchar_t* name;
    const wchar_t* display;
    const wchar_t* description;
    bool hidden;
    std::vector<int> roles;
};

struct DemoSite {
    const wchar_t* name;
    CMSiteConnectionType link;
    const wchar_t* master;
    const wchar_t* standby;
    int daysSinceConfirmation;   // -1: never confirmed
};

} // namespace

bool CStoreDemo::Fill(CMLibManager& manager)
{
    CMAdminProfileEnum profiles = manager.GetAdminProfileEnum();
    profiles.ExecuteNameFilter(MarkerProfile.toStdWString().c_str());
    if (profiles.Count() > 0)
        return false;

    // The scope opens after the marker check, so the early return has no transaction to end. An
    // exception from here on leaves Fill without reaching Complete.
    CMTransactionScope scope(manager);

    const DemoProfile demoProfiles[] = {
        {L"Helpdesk", L"Helpdesk", L"Looks after users, groups and the phonebook.", false, {0, 1, 3, 7, 8, 32}},
        {L"Telephony", L"Telephony engineers", L"Trunks, routing, locations and number mappings.", false, {5, 11, 18, 26, 32, 38}},
        {L"Fax operators", L"Fax operators", L"Run the fax server.", false, {55, 56}},
        {L"Auditors", L"Auditors", L"May look, not change.", false, {}},
        {L"Service technician", L"Service", L"For the installer's visits.", true, {0, 3, 11, 18, 26, 38, 54}},
    };
    profiles.Clear();
    auto coll = profiles.get_PrimaryCollection();
    for (const DemoProfile& p : demoProfiles) {
        CMAdminProfileEntry entry;
        entry.SetDefaultValues();
        entry.set_Name(p.name);
        entry.set_DisplayName(p.display);
        entry.set_Description(p.description);
        entry.set_Hidden(p.hidden);
        coll.Add(entry);
        // Auditors has an empty role list, so this loop does not run for it and the profile gets
        // no role entries. The choice of the default profile below depends on that.
        for (int role : p.roles) {
            CMAdminProfileRoleEntry r;
            r.SetDefaultValues();
            r.set_Role(role);
            entry.get_AdminProfileRoleEntryCollection().Add(r);
        }
    }
    profiles.Update();

    CMGlobalConfigEnum config = manager.GetGlobalConfigEnum();
    config.SetServerDescription(L"Head office, Berlin");
    CMGlobalConfigEntry settings = config.GetCurrentObject();
    settings.set_NumberRangeStart(L"200");
    settings.set_NumberRangeEnd(L"499");
    settings.set_MailServer(L"mail.example.com");
    settings.set_VoiceMailSenderAddress(L"voicemail@example.com");
    settings.set_HoldMusicFile(L"Spring morning.wav");
    settings.set_HoldmusicVolume(80);
    settings.set_LogCDRMode(1);
    settings.set_CDRFileFolder(L"/var/lib/quadrel/cdr");
    settings.set_MaxCDRFileSize(10485760);
    settings.set_HiddenCDRNumberDigits(3);
    settings.set_ChargingUnitCurrency(L"EUR");
    settings.set_ChargingUnitValue(0.06);
    settings.set_DefaultSIPRealm(L"example.com");
    settings.set_RecFolder(L"/var/lib/quadrel/recordings");
    settings.set_RecDTMFOn(L"*41");
    settings.set_RecDTMFOff(L"#41");
    settings.set_SmtpPort(587);
    settings.set_UseSMTPAuthentication(FALSE);
    settings.set_StunServer(L"stun.example.com");
    settings.set_LicenseAndReportingServer(L"local");
    settings.set_FTPServerName(L"firmware.example.com");
    settings.set_FTPFirmwarePath(L"/phones");
    config.Update();

    CMGlobalConfigItems items = manager.GetGlobalConfigItems();
    items.set_MaximumNumbersOfConferenceRooms(10);
    items.set_PublicServerIPAddressString(L"203.0.113.10");
    items.set_HQXClientID(NewGuid());
    items.WriteGlobalConfigItem(L"Server", L"MEM", L"WaitForHashOnConnect", 1);
    // The profile a user falls back to holds no rights: full rights are given, never defaulted.
    profiles.ExecuteNameFilter(L"Auditors");
    // The profiles were saved above, so the filter can find the row and its ID can be read. If
    // nothing is found, the default profile is left as it was.
    if (profiles.Count() > 0)
        items.set_DefaultAdminProfileID(profiles.get_PrimaryCollection().get_Item(0).get_AdminProfileID());

    const DemoSite demoSites[] = {
        {L"Branch Hamburg", CMSiteConnectionTight, L"pbx-hamburg.example.com", L"pbx-hamburg-2.example.com", 0},
        {L"Branch Vienna", CMSiteConnectionLoose, L"pbx-vienna.example.com", nullptr, 2},
        {L"Warehouse Leipzig", CMSiteConnectionLoose, nullptr, nullptr, -1},
    };
    CMAdminFacade admin = manager.GetAdminFacade();
    auto sites = admin.GetConnectedSites();
    const CMZDateTime now = CMZDateTime::get_Now();
    for (const DemoSite& s : demoSites) {
        CMConnectedSiteEntry site;
        site.SetDefaultValues();
        site.set_SiteGUID(NewGuid());
        site.set_Name(s.name);
        site.set_LinkType(s.link);
        if (s.master)
            site.set_MasterServer(s.master);
        if (s.standby)
            site.set_StandbyServer(s.standby);
        // With 2 days, Vienna gets the current time minus two days; 0 gives Hamburg the current
        // time itself. Leipzig has -1, so the setter is skipped.
        if (s.daysSinceConfirmation >= 0)
            site.set_LastConfirmation(CMZDateTime(now.Value().addDays(-s.daysSinceConfirmation)));
        sites.Add(site);
        site.Update();
    }

    // The users come before the fax and client settings, which both query the users table: without
    // a matching user the fax part leaves out its numbers and forwardings, and the client part
    // ends before writing a configuration.
    CStoreDemoServer::Fill(manager);
    CStoreDemoNumbers::Fill(manager);
    CStoreDemoPhonebook::Fill(manager);
    CStoreDemoUsers::Fill(manager);
    CStoreDemoLocations::Fill(manager);
    CStoreDemoGroups::Fill(manager);
    CStoreDemoRouting::Fill(manager);
    CStoreDemoTrunks::Fill(manager);
    CStoreDemoFax::Fill(manager);
    CStoreDemoFiles::Fill(manager);
    CStoreDemoServerPages::Fill(manager);
    CStoreDemoClient::Fill(manager);

    scope.Complete();
    return true;
}

/*
 * Runs the wizard that creates a trunk group and turns its answers into a record. CreateTrunkGroup
 * drives it in a fixed order: SetUp puts the store's proposal into the pages, Run shows them,
 * Finish collects the answers, and only then is the group added to the store. All pages go into
 * one sheet, apart from a fixed location's; which one follows which is worked out by Next and Back
 * from the chosen kind and from whether the provider is a custom one.
 */
#include "trunks/trunkgroupwizard.h"

#include "console/propertysheetenh.h"
#include "console/consoleids.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

#include <QPixmap>

namespace {

constexpr int kRows = 7;
// One more than the five pages a row lists, so the last column stays 0 and ends the row.
constexpr int kGroupWizardColumns = 6;
// The pages after the general page per kind; row 0 unused, 0 ends a row.
constexpr UINT kSequence[kRows][kGroupWizardColumns] = {
    {},
    {IDD_TGW_TYPE, IDD_TGW_ROUTING, IDD_TGW_RIGHTS, IDD_TGW_LOCATION, IDD_TGW_COMPLETE},
    {IDD_TGW_TYPE, IDD_TGW_ROUTING, IDD_TGW_RIGHTS, IDD_TGW_LOCATION, IDD_TGW_COMPLETE},
    {IDD_TGW_TYPE, IDD_TGW_SIP, IDD_TGW_SIP2, IDD_TGW_STUN, IDD_TGW_ROUTING},
    {IDD_TGW_TYPE, IDD_TGW_ENUM, IDD_TGW_STUN, IDD_TGW_ROUTING, IDD_TGW_RIGHTS},
    {IDD_TGW_TYPE, IDD_TGW_ROUTING, IDD_TGW_RIGHTS, IDD_TGW_LOCATION, IDD_TGW_COMPLETE},
    {IDD_TGW_TYPE, IDD_TGW_ROUTING, IDD_TGW_RIGHTS, IDD_TGW_LOCATION, IDD_TGW_COMPLETE},
};
// Has to agree with RowOfKind and with the row's place in kSequence, since Next and Back use it
// for the predefined-provider shortcut.
constexpr int kSipProviderRow = 3;

// An unknown kind gets row 1, so the result stays between 1 and 6 and can index kSequence
// unchecked.
int RowOfKind(int kind)
{
    switch (kind) {
    case TRUNK_KIND_ISDN: return 2;
    case TRUNK_KIND_SIP_PROVIDER: return 3;
    case TRUNK_KIND_ENUM: return 4;
    case TRUNK_KIND_LINK: return 5;
    case TRUNK_KIND_SIP_GATEWAY: return 6;
    default: return 1;
    }
}

// Returns -1 for a page the row does not list, such as the rights page in the SIP provider's row.
int PositionIn(const UINT* row, UINT page)
{
    for (int i = 0; i < kGroupWizardColumns && row[i]; ++i)
        if (row[i] == page)
            return i;
    return -1;
}

CString Numbered(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

} // namespace

CTrunkGroupWizard::CTrunkGroupWizard(CAccessCDS* access)
    : m_welcome(IDD_TGW_WELCOME, IDC_WIZARD_TITLE, IDC_WIZARD_ICON, QStyle::SP_MessageBoxInformation),
      m_general(IDD_TGW_GENERAL, IDS_TGW_GENERAL_TITLE, IDS_TGW_GENERAL_SUB, IDC_TGW_NAME, IDC_TGW_DESCRIPTION,
                kTrunkGroupNameMax, kTrunkGroupDescriptionMax),
      m_type(this), m_enum(this), m_sip(this), m_sip2(this), m_routing(this), m_rights(this), m_location(this),
      m_stun(this), m_access(access)
{
}

CTrunkGroupWizard::~CTrunkGroupWizard() = default;

// Answers the current page itself when the row names no successor.
UINT CTrunkGroupWizard::Next(UINT current) const
{
    const int row = RowOfKind(m_kind);
    const int at = PositionIn(kSequence[row], current);
    // The bound is tested before the table is read. The completion page at position 4 of row 1
    // finds 0 at position 5 and so returns itself.
    if (at < 0 || at + 1 >= kGroupWizardColumns || !kSequence[row][at + 1])
        return current;
    const UINT next = kSequence[row][at + 1];
    // A predefined provider brings its own SIP settings.
    return !m_type.m_custom && row == kSipProviderRow && next == IDD_TGW_SIP ? IDD_TGW_ROUTING : next;
}

// Mirrors Next: from the routing page of a predefined SIP provider the page before would be STUN,
// and the answer is the type page, skipping all three settings pages.
UINT CTrunkGroupWizard::Back(UINT current) const
{
    const int row = RowOfKind(m_kind);
    const int at = PositionIn(kSequence[row], current);
    // Covers both -1, a page not in the row, and 0, the row's first page.
    if (at < 1)
        return current;
    const UINT back = kSequence[row][at - 1];
    return !m_type.m_custom && row == kSipProviderRow && back == IDD_TGW_STUN ? IDD_TGW_TYPE : back;
}

void CTrunkGroupWizard::SetUp(const TrunkGroupRecord* record)
{
    if (!record)
        return;
    m_general.m_name = record->Name;
    m_general.m_description = record->Description;
    m_kind = record->PortBundleType;
    // Realm and DTMF mode go to the ENUM page and to the second SIP page, because the kind can
    // still change in the wizard; Finish reads only the page that belongs to the final kind.
    m_enum.m_realm = record->SIPRealm;
    m_enum.m_dtmf = record->DTMFMode;
    m_sip.m_registrar = record->SIPRegistrarEnable ? 1 : 0;
    m_sip.m_interval = Numbered(record->SIPRegistrarInterval);
    m_sip.m_registrarName = record->SIPRegistrarName;
    m_sip.m_port = Numbered(record->SIPRegistrarPort);
    m_sip2.m_realm = record->SIPRealm;
    m_sip2.m_dtmf = record->DTMFMode;
    m_sip2.m_proxy = record->SIPProxyName;
    m_sip2.m_port = Numbered(record->SIPProxyPort);
    m_stun.m_stun = record->SIPSTUNEnable ? 1 : 0;
    m_stun.m_server = record->SIPSTUNServerName;
    m_stun.m_port = Numbered(record->SIPSTUNServerPort);
    m_rights.m_name = record->AccessProfileName;
    // With a fixed location its page is not added, and Finish takes the ID and name just as they
    // are set here.
    m_location.m_id = record->LocationID;
    m_location.m_name = record->LocationName;
}

BOOL CTrunkGroupWizard::Run(BOOL locationFixed)
{
    m_locationFixed = locationFixed;
    // The sheet gets pointers to these pictures, so they are declared before it and outlive it; a
    // picture that could not be loaded is passed as nullptr.
    QPixmap watermark, header;
    if (CResourceLibrary* library = CResourceLibrary::Current()) {
        watermark = library->LoadBitmap(IDB_WIZARD_WATERMARK);
        header = library->LoadBitmap(IDB_WIZARD_HEADER);
    }
    CPropertySheetEnh sheet(IDS_TRUNK_GROUP_WIZARD_CAPTION, nullptr, 0, watermark.isNull() ? nullptr : &watermark,
                            nullptr, header.isNull() ? nullptr : &header);
    sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&m_welcome, &m_general, &m_type, &m_enum, &m_sip,
                                                                     &m_sip2, &m_stun, &m_routing, &m_rights})
        sheet.AddPage(page);
    // A group created for a given location offers no choice of another.
    if (!m_locationFixed)
        sheet.AddPage(&m_location);
    sheet.AddPage(&m_complete);
    return sheet.DoModal() == ID_WIZFINISH ? TRUE : FALSE;
}

// Writes the answers for the final kind only. Values typed on pages of a kind that was given up
// again are not carried into the record.
BOOL CTrunkGroupWizard::Finish(TrunkGroupRecord* record) const
{
    if (!record)
        return FALSE;
    TrunkGroupRecord& r = *record;
    // Both switches start off, so kinds without SIP settings, and a provider whose profile is not
    // found, end with STUN and registration disabled.
    r.SIPSTUNEnable = FALSE;
    r.SIPRegistrarEnable = FALSE;
    r.Name = m_general.m_name;
    r.Description = m_general.m_description;
    r.PortBundleType = m_kind;
    r.ProviderID = m_type.m_providerId;
    r.ProviderSettingsName = m_type.m_providerSettingsName;
    r.CustomProviderSettingsEnabled = FALSE;
    // Shared by ENUM groups and custom providers, the two cases whose sequence includes the STUN
    // page. A port that is not a valid number becomes kDefaultStunPort.
    const auto takeStun = [&] {
        r.SIPSTUNEnable = m_stun.m_stun ? TRUE : FALSE;
        r.SIPSTUNServerName = m_stun.m_server;
        r.SIPSTUNServerPort = NumberOr(m_stun.m_port, kPortMax, kDefaultStunPort);
    };
    if (m_kind == TRUNK_KIND_ENUM) {
        takeStun();
        r.SIPRealm = m_enum.m_realm;
        r.DTMFMode = m_enum.m_dtmf;
    } else if (m_kind == TRUNK_KIND_SIP_GATEWAY) {
        // No page asks for a gateway's SIP settings, so registration is set here to fixed values
        // with an empty registrar name.
        r.SIPRegistrarEnable = TRUE;
        r.SIPRegistrarInterval = kDefaultInterval;
        r.SIPRegistrarName.Empty();
        r.SIPRegistrarPort = kDefaultSipPort;
        r.DTMFMode = 1;
    } else if (m_kind == TRUNK_KIND_SIP_PROVIDER && m_type.m_custom) {
        // Replaces the provider ID and settings name taken from the type page above.
        r.ProviderID = kCustomProviderId;
        r.CustomProviderSettingsEnabled = TRUE;
        r.ProviderSettingsName = LoadText(IDS_CUSTOM_PROVIDER_NAME) + L" " + LoadText(IDS_CUSTOM_SUFFIX);
        r.SIPRegistrarEnable = m_sip.m_registrar ? TRUE : FALSE;
        r.SIPRegistrarInterval = NumberOr(m_sip.m_interval, kIntervalMax, kDefaultInterval);
        r.SIPRegistrarName = m_sip.m_registrarName;
        r.SIPRegistrarPort = NumberOr(m_sip.m_port, kPortMax, kDefaultSipPort);
        takeStun();
        r.SIPRealm = m_sip2.m_realm;
        r.DTMFMode = m_sip2.m_dtmf;
        r.SIPProxyName = m_sip2.m_proxy;
        r.SIPProxyPort = NumberOr(m_sip2.m_port, kPortMax, kDefaultSipPort);
    } else if (m_kind == TRUNK_KIND_SIP_PROVIDER && m_access) {
        // A predefined provider's settings are copied from the first profile whose ID matches,
        // ignoring case. Without a match the ID and name from the type page remain, but no
        // settings are filled in.
        if (const std::list<ProviderProfileRecord>* profiles = m_access->GetProviderProfiles(TRUNK_KIND_SIP_PROVIDER))
            for (const ProviderProfileRecord& p : *profiles)
                if (p.ProviderID.CompareNoCase(r.ProviderID) == 0) {
                    r.SIPRegistrarEnable = p.Registration;
                    r.SIPRegistrarInterval = p.ReRegistrationTimeout;
                    r.SIPRegistrarName = p.RegistrarHost;
                    r.SIPRegistrarPort = p.RegistrarPort;
                    r.SIPSTUNEnable = p.Stun;
                    r.SIPSTUNServerName = p.StunHost;
                    r.SIPSTUNServerPort = p.StunPort;
                    r.SIPRealm = p.Realm;
                    r.DTMFMode = p.DtmfMode;
                    r.SIPProxyName = p.ProxyHost;
                    r.SIPProxyPort = p.ProxyPort;
                    break;
                }
    }
    r.RoutedNumbers = m_routing.m_records;
    r.ProfileID = m_rights.m_id;
    r.AccessProfileName = m_rights.m_name;
    r.LocationID = m_location.m_id;
    r.LocationName = m_location.m_name;
    return TRUE;
}

// A locationId of -1 leaves the location to the user. With 5, the proposal gets location 5, the
// location page is left out, and Finish puts 5 into the new record.
CTrunkGroupWizard::Outcome CTrunkGroupWizard::CreateTrunkGroup(CAccessCDS* access, int locationId,
                                                               TrunkGroupRecord* created)
{
    if (!access || !created)
        return Outcome::Cancelled;
    CTrunkGroupWizard wizard(access);
    TrunkGroupRecord proposal;
    access->InitTrunkGroupRecord(&proposal);
    if (locationId != -1)
        proposal.LocationID = locationId;
    wizard.SetUp(&proposal);
    if (!wizard.Run(locationId != -1 ? TRUE : FALSE))
        return Outcome::Cancelled;
    *created = TrunkGroupRecord();
    // The caller's record is reset only after the wizard was finished, so cancelling leaves it as
    // it was.
    if (!wizard.Finish(created))
        return Outcome::Cancelled;
    // On Failed, created still holds the answers, because Finish has already filled it.
    return access->AddTrunkGroup(created) ? Outcome::Added : Outcome::Failed;
}

/*
 * Leads through the pages for a new trunk and turns their values into a TrunkRecord. SetUp takes
 * the host proposal and, when there is one, the given group; Run shows the pages; Finish copies
 * the page members into the record. In between, Next and Back look up the neighbouring page in a
 * table row chosen by the group's kind. The extension flag, the link type and the site type steer
 * both the path and the stored values, so Step and Finish must judge them alike.
 */
#include "trunks/trunkwizard.h"

#include "console/actctxguard.h"
#include "console/consoleids.h"
#include "console/propertysheetenh.h"
#include "platform/res/resourcelibrary.h"
#include "store/accesscds.h"
#include "trunks/trunkids.h"

#include <QPixmap>

namespace {

constexpr int kTrunkWizardRows = 6;
// The link row fills all 12 columns and has no closing 0, so a loop over a row must also test the
// column limit. A longer row needs a larger number here.
constexpr int kTrunkWizardColumns = 12;
// The pages per row of kind; 0 ends a row. The MSN page stands in for the DDI page.
constexpr UINT kTrunkWizardSequence[kTrunkWizardRows][kTrunkWizardColumns] = {
    {IDD_TW_WELCOME, IDD_TW_GENERAL, IDD_TW_GROUP, IDD_TW_DDI, IDD_TW_CODECS, IDD_TW_CHANNELS, IDD_TW_CONTROLLER,
     IDD_TW_HOST},
    {IDD_TW_WELCOME, IDD_TW_GENERAL, IDD_TW_GROUP, IDD_TW_ANALOG_NUMBER, IDD_TW_CODECS, IDD_TW_CHANNELS, IDD_TW_LINES,
     IDD_TW_HOST},
    {IDD_TW_WELCOME, IDD_TW_GENERAL, IDD_TW_GROUP, IDD_TW_LINK_TYPE, IDD_TW_REMOTE, IDD_TW_DDI, IDD_TW_CODECS,
     IDD_TW_CHANNELS, IDD_TW_SITE_TYPE, IDD_TW_SITE_SETTINGS, IDD_TW_SITE_GROUPS, IDD_TW_HOST},
    {IDD_TW_WELCOME, IDD_TW_GENERAL, IDD_TW_GROUP, IDD_TW_SIP, IDD_TW_DDI, IDD_TW_URIS, IDD_TW_CODECS, IDD_TW_CHANNELS,
     IDD_TW_HOST},
    {IDD_TW_WELCOME, IDD_TW_GENERAL, IDD_TW_GROUP, IDD_TW_DDI, IDD_TW_URIS, IDD_TW_CODECS, IDD_TW_CHANNELS, IDD_TW_HOST},
    {IDD_TW_WELCOME, IDD_TW_GENERAL, IDD_TW_GROUP, IDD_TW_SIP_GW, IDD_TW_DDI, IDD_TW_CODECS, IDD_TW_CHANNELS,
     IDD_TW_HOST},
};
// With this link type the remote server page is skipped and Finish stores no remote server.
constexpr int kLinkTypeWaits = 1;
constexpr int kSiteTypeNone = 0, kSiteTypeWithGroups = 2;

// The results are indexes into kTrunkWizardSequence, so the order of its rows and these numbers
// must change together. ISDN has no case of its own and shares row 0 with unknown kinds.
int TrunkWizardRowOfKind(int kind)
{
    switch (kind) {
    case TRUNK_KIND_ANALOG: return 1;
    case TRUNK_KIND_LINK: return 2;
    case TRUNK_KIND_SIP_PROVIDER: return 3;
    case TRUNK_KIND_ENUM: return 4;
    case TRUNK_KIND_SIP_GATEWAY: return 5;
    default: return 0;
    }
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

NumberRangeRecord NewRange(int id, int type)
{
    NumberRangeRecord range;
    range.ID = id;
    range.NumberType = type;
    return range;
}

// One trunk can get both a telephone range and a URI range, so the two new ranges carry different
// ids.
constexpr int kNumberRangeId = -1, kUriRangeId = -2;

} // namespace

// The pages are declared before m_access and are therefore constructed before it is set. A page
// constructor may keep the wizard pointer but must not ask the wizard for its store.
CTrunkWizard::CTrunkWizard(CAccessCDS* access)
    : m_welcome(IDD_TW_WELCOME, IDC_WIZARD_TITLE, IDC_WIZARD_ICON, QStyle::SP_MessageBoxWarning),
      m_general(IDD_TW_GENERAL, IDS_TW_GENERAL_TITLE, IDS_TW_GENERAL_SUB, IDC_TW_NAME, IDC_TW_DESCRIPTION,
                kTrunkNameMax, kTrunkDescriptionMax, this, CWizardStepPage::BothBySequence),
      m_group(this), m_analogueNumber(this, CTrunkWizardNumberPage::Kind::Analogue),
      m_ddi(this, CTrunkWizardNumberPage::Kind::Ddi), m_msn(this, CTrunkWizardNumberPage::Kind::Msn), m_codecs(this),
      m_channels(this, IDD_TW_CHANNELS, IDS_TW_CHANNELS_TITLE, IDS_TW_CHANNELS_SUB, IDC_TW_CHANNELS, IDC_TW_CHANNELS_SPIN),
      m_controller(this, IDD_TW_CONTROLLER, IDS_TW_CONTROLLER_TITLE, IDS_TW_CONTROLLER_SUB, IDC_TW_CONTROLLER,
                   IDC_TW_CONTROLLER_SPIN),
      m_lines(this, IDD_TW_LINES, IDS_TW_LINES_TITLE, IDS_TW_LINES_SUB, IDC_TW_LINES, IDC_TW_LINES_SPIN),
      m_linkType(this, IDD_TW_LINK_TYPE, IDS_TW_LINK_TITLE, IDS_TW_LINK_SUB, IDC_TW_LINK_TYPE, 0), m_remote(this),
      m_sipParams(this), m_uris(this), m_sipGateway(this), m_host(this),
      m_siteType(this, IDD_TW_SITE_TYPE, IDS_TW_SITE_TYPE_TITLE, IDS_TW_SITE_TYPE_SUB, IDC_TW_SITE_TYPE, 1),
      m_siteSettings(this), m_siteGroups(this), m_access(access)
{
}

CTrunkWizard::~CTrunkWizard() = default;

// Must follow each change of the group's kind: Step takes its pages from this row, and the codecs
// page derives its T.38 proposal from it.
void CTrunkWizard::SetRow(int kind)
{
    m_row = TrunkWizardRowOfKind(kind);
}

// Finds the current page in the row, moves one column and, if the page there does not apply, calls
// itself from that page in the same direction. Example: a link trunk that waits, going forward
// from the link type page (column 3), passes the remote page (4) and lands on column 5, shown as
// the MSN page when the group has no extension flag. Each row starts with the welcome page and
// ends with the host page, neither of which is ever skipped, so skipping cannot run off a row.
UINT CTrunkWizard::Step(UINT current, bool forward) const
{
    if (m_row < 0 || m_row >= kTrunkWizardRows)
        return current;
    // The MSN page moves as the DDI page does.
    const UINT place = current == IDD_TW_MSN ? IDD_TW_DDI : current;
    const UINT* row = kTrunkWizardSequence[m_row];
    int at = -1;
    for (int i = 0; i < kTrunkWizardColumns && row[i]; ++i)
        if (row[i] == place)
            at = i;
    const int to = forward ? at + 1 : at - 1;
    // A page that is not in this row, or a step past either end, leaves the wizard where it is.
    if (at < 0 || to < 0 || to >= kTrunkWizardColumns || !row[to])
        return current;
    const UINT page = row[to];
    const auto skip = [&](UINT id) { return Step(id, forward); };
    if (page == IDD_TW_GROUP && m_groupGiven)
        return skip(page);
    // The MSN page is not in the table; it is swapped in here, and mapped back to the DDI column
    // above when the wizard leaves it.
    if (page == IDD_TW_DDI && !m_group.m_extension)
        return IDD_TW_MSN;
    if (page == IDD_TW_REMOTE && m_linkType.m_value == kLinkTypeWaits)
        return skip(page);
    // Going back, the groups page is tested before the settings page.
    if (forward) {
        // Site type 0 goes from the site type page straight to the host page, 1 shows the settings
        // only, 2 shows the settings and the groups.
        if (page == IDD_TW_SITE_SETTINGS && IntersiteType() == kSiteTypeNone)
            return skip(page);
        if (page == IDD_TW_SITE_GROUPS && IntersiteType() != kSiteTypeWithGroups)
            return skip(page);
    } else {
        if (page == IDD_TW_SITE_GROUPS && IntersiteType() != kSiteTypeWithGroups)
            return skip(page);
        if (page == IDD_TW_SITE_SETTINGS && IntersiteType() == kSiteTypeNone)
            return skip(page);
    }
    return page;
}

UINT CTrunkWizard::Next(UINT current) const
{
    return Step(current, true);
}

UINT CTrunkWizard::Back(UINT current) const
{
    return Step(current, false);
}

// Call it before Run. Without a record only the location is taken over and the administrator
// chooses the group.
void CTrunkWizard::SetUp(const TrunkRecord* record, int locationId)
{
    m_locationId = locationId;
    if (!record)
        return;
    // Connected by the server's address, the host is not proposed; by name, only its first label.
    if (!m_access || record->Host.CompareNoCase(m_access->GetServerAddressText()) != 0) {
        // "gate.example.org" is proposed as "gate"; a name without a dot is kept whole.
        const int dot = record->Host.Find(L'.');
        m_host.m_host = dot < 0 ? record->Host : record->Host.Left(dot);
    } else {
        m_host.m_host.Empty();
    }
    // A given group hides the group page, whose Next handler would otherwise set the row, the kind
    // and the number data, so all of it is done here. The id must be set before
    // FetchGroupNumberData, which reads it.
    if (record->PortBundleID != 0) {
        m_groupGiven = TRUE;
        SetRow(record->PortBundleType);
        m_group.m_portBundleId = record->PortBundleID;
        m_group.m_kind = record->PortBundleType;
        FetchGroupNumberData();
    }
}

// The extension flag fetched here decides between the DDI and the MSN page, so this must run
// before the step that leaves the group page. Without a group or a store the old values stay.
void CTrunkWizard::FetchGroupNumberData()
{
    if (!m_group.m_portBundleId || !m_access)
        return;
    BOOL extension = m_group.m_extension;
    m_access->GetTrunkGroupNumberInfo(m_group.m_portBundleId, &m_group.m_countryCode, &m_group.m_areaCode, &extension,
                                      &m_group.m_providerSettingsName);
    m_group.m_extension = extension;
}

// Without a store, messageId is not written and the result is the previous one, 0 if there was
// none.
int CTrunkWizard::CheckLinkAddress(const CString& address, int* messageId)
{
    if (m_access)
        m_lastCheck = m_access->CheckLinkAddress(address.GetString(), messageId);
    return m_lastCheck;
}

BOOL CTrunkWizard::Run()
{
    QPixmap watermark, header;
    if (CResourceLibrary* library = CResourceLibrary::Current()) {
        watermark = library->LoadBitmap(IDB_WIZARD_WATERMARK);
        header = library->LoadBitmap(IDB_WIZARD_HEADER);
    }
    // The sheet gets pointers to the two local pixmaps, which must stay alive until DoModal
    // returns.
    CPropertySheetEnh sheet(IDS_TRUNK_WIZARD_CAPTION, nullptr, 0, watermark.isNull() ? nullptr : &watermark, nullptr,
                            header.isNull() ? nullptr : &header);
    sheet.m_psh.dwFlags |= PSH_WIZARD97 | PSH_STRETCHWATERMARK;
    // The order here only makes the welcome page the first one; after that Next and Back choose
    // the pages by id. A page named in the table must also be added here.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{
             &m_welcome, &m_general, &m_group, &m_analogueNumber, &m_ddi, &m_msn, &m_codecs, &m_channels, &m_controller,
             &m_lines, &m_linkType, &m_remote, &m_sipParams, &m_uris, &m_sipGateway, &m_host, &m_siteType,
             &m_siteSettings, &m_siteGroups})
        sheet.AddPage(page);
    CActCtxGuard guard(nullptr);
    return sheet.DoModal() == ID_WIZFINISH ? TRUE : FALSE;
}

// Meant for after Run returned TRUE. Fields that belong to another kind keep what the record
// brought along, and number ranges are appended to those it already holds.
BOOL CTrunkWizard::Finish(TrunkRecord* record) const
{
    if (!record)
        return FALSE;
    TrunkRecord& r = *record;
    const int kind = m_group.m_kind;
    r.PortBundleID = m_group.m_portBundleId;
    r.Name = m_general.m_name;
    r.Description = m_general.m_description;
    r.CodecG711 = m_codecs.m_g711 ? TRUE : FALSE;
    r.CodecG729 = m_codecs.m_g729 ? TRUE : FALSE;
    r.CodecT38 = m_codecs.m_t38 ? TRUE : FALSE;
    r.Host = m_host.m_host;
    r.MaxCalls = r.MaxIncommingCalls = r.MaxOutgoingCalls = m_channels.m_value;
    // The field is used twice: the controller number for ISDN, the value of the lines page for
    // analogue trunks, and 0 for the other kinds.
    r.CAPIController = kind == TRUNK_KIND_ISDN ? m_controller.m_value : kind == TRUNK_KIND_ANALOG ? m_lines.m_value : 0;
    if (kind == TRUNK_KIND_LINK) {
        r.LinkType = m_linkType.m_value;
        // Only link type 0 is sure to have passed the remote server page.
        if (r.LinkType == 0) {
            r.RemoteServer = m_remote.m_address;
            r.RemoteStandbyServer = m_remote.m_standby;
        }
        r.SIPUserID = r.Name;
        r.SIPAuthMode = 0;
    } else if (kind == TRUNK_KIND_SIP_PROVIDER) {
        r.SIPUserID = m_sipParams.m_userId;
        r.SIPUserName = m_sipParams.m_userName;
        r.SIPPassword = m_sipParams.m_password;
    } else if (kind == TRUNK_KIND_SIP_GATEWAY) {
        r.SIPUserID = m_sipGateway.m_userId;
        r.SIPUserName = m_sipGateway.m_userName;
        r.SIPPassword = m_sipGateway.m_password;
        r.SIPAuthMode = m_sipGateway.AuthMode();
    }
    NumberRangeRecord range = NewRange(kNumberRangeId, NUMBER_RANGE_TELEPHONE);
    if (kind == TRUNK_KIND_ANALOG) {
        range.CountryCode = m_analogueNumber.m_countryCode;
        range.AreaCode = m_analogueNumber.m_areaCode;
        // A single number is stored as a range whose start and end are equal.
        range.TailNumberStart = range.TailNumberEnd = Trimmed(m_analogueNumber.m_number);
        r.NumberRanges.push_back(range);
    } else {
        // The same flag made Step show one of these two pages, so the values come from the page
        // the administrator saw.
        const CTrunkWizardNumberPage& page = m_group.m_extension ? m_ddi : m_msn;
        const CString head = m_group.m_extension ? Trimmed(page.m_headNumber) : CString();
        const CString start = Trimmed(page.m_start), end = Trimmed(page.m_end);
        // An MSN range needs a start; for DDI any one of the head, start and end is enough. Head
        // "555" with start "10" and no end is stored as 10 to 10.
        if (!start.IsEmpty() || (m_group.m_extension && (!head.IsEmpty() || !end.IsEmpty()))) {
            range.CountryCode = page.m_countryCode;
            range.AreaCode = page.m_areaCode;
            range.HeadNumber = head;
            range.TailNumberStart = start;
            range.TailNumberEnd = end.IsEmpty() ? start : end;
            r.NumberRanges.push_back(range);
        }
    }
    // Only the rows of these two kinds contain the URI page. The user part goes into HeadNumber
    // and the domain into Realm; one of them is enough.
    if (kind == TRUNK_KIND_SIP_PROVIDER || kind == TRUNK_KIND_ENUM) {
        const CString user = Trimmed(m_uris.m_userPart), domain = Trimmed(m_uris.m_domain);
        if (!user.IsEmpty() || !domain.IsEmpty()) {
            NumberRangeRecord uri = NewRange(kUriRangeId, NUMBER_RANGE_SIP);
            uri.HeadNumber = user;
            uri.Realm = domain;
            r.NumberRanges.push_back(uri);
        }
    }
    r.TransportData4 = m_siteSettings.m_send ? 1 : 0;
    r.TransportData8 = m_siteSettings.m_receive ? 1 : 0;
    r.TransportData2 = 0;
    r.TransportData1 = 0;
    r.SiteConnectionType = IntersiteType();
    // The page counts from 0 and the record from 1, so choice 0 is stored as 1.
    r.SyncDataType = m_siteSettings.m_sync + 1;
    r.PublishedItemIDs = m_siteGroups.m_groupIds;
    return TRUE;
}

/*
 * Collects the details of a new user over a series of wizard pages and turns them into one
 * NewUserRecord. Run first calls Prepare, which takes over the presets and server defaults, then
 * adds the pages to a sheet whose finish callback calls FillRecord. The answers sit in m_values,
 * and GetNextPage and GetPreviousPage work out the route from them, from the presets (-1 means
 * none) and from m_voicemailShown. GetNextPage also stores the chosen devices in m_chosen, which
 * FillRecord reads, so the forward steps have to run before the record is filled.
 */
#include "users/newuserwizard.h"

#include "console/actctxguard.h"
#include "console/wizardsheet.h"
#include "store/accesscds.h"
#include "store/serverrecords.h"
#include "users/newuserwizardbase.h"
#include "users/newuserwizarddevices.h"
#include "users/newuserwizardfeaturesprofilepage.h"
#include "users/newuserwizardh323device.h"
#include "users/newuserwizardlanphoneex.h"
#include "users/newuserwizardlocationpage.h"
#include "users/newuserwizardnumbermappingpage.h"
#include "users/newuserwizardnumberpage.h"
#include "users/newuserwizardrightsprofilepage.h"
#include "users/newuserwizardsippage.h"
#include "users/newuserwizardtransferprop.h"
#include "users/newuserwizardvoicemail.h"
#include "users/newuserwizardwindowsaccount.h"
#include "users/userfolder.h"
#include "users/userids.h"

namespace {
// Filter kinds of the calling list.
constexpr int kFilterGroup = 1, kFilterLocation = 2, kFilterRightsProfile = 3, kFilterFeatureProfile = 4;
// SIP authentication modes by the index of the page's combo: the server's setting, none, required.
constexpr int kSipModes[] = {2, 0, 1};
constexpr int kSipModeOfServer = 2;
// A SIP user ID is made unique by at most this many numbers before the wizard gives up.
constexpr int kMaxSipSuffix = 10000;

// The pointer returned reaches into text itself, so the string must outlive its use.
const wchar_t* TextOrNull(const CString& text)
{
    return text.IsEmpty() ? nullptr : text.GetString();
}

} // namespace

CNewUserWizard::CNewUserWizard()
{
    // Run adds the pages to the sheet in this order, apart from the settings page, which it moves
    // to the end.
    m_pages.push_back(std::make_unique<CNewUserWizardBase>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardLocationPage>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardNumberPage>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardNumberMappingPage>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardDevices>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardWindowsAccount>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardSipPage>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardLanPhoneEx>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardH323Device>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardVoicemail>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardTransferProp>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardRightsProfilePage>(this));
    m_pages.push_back(std::make_unique<CNewUserWizardFeaturesProfilePage>(this));
}

CNewUserWizard::~CNewUserWizard()
{
    // Destroys the pages in reverse order of creation; a vector's own destructor does not promise
    // an order.
    while (!m_pages.empty())
        m_pages.pop_back();
}

void CNewUserWizard::Prepare(CAccessServer* access, UserSelectionEntry* users, int count, int filterKind, int filterId)
{
    // Only the pointer is kept, so the caller's array must stay alive as long as GetUserList may
    // be called.
    m_users = users;
    m_userCount = count;
    // Null for any other kind of access; later code tests m_access before asking the store.
    m_access = dynamic_cast<CAccessCDS*>(access);
    // One call sets at most one preset. A location, rights or feature preset also removes the page
    // that would ask for it.
    switch (filterKind) {
    case kFilterGroup: m_groupPreset = filterId; break;
    case kFilterLocation: m_locationPreset = filterId; break;
    case kFilterRightsProfile: m_rightsPreset = filterId; break;
    case kFilterFeatureProfile: m_featurePreset = filterId; break;
    default: break;
    }
    if (m_access) {
        ServerSettingsRecord settings;
        // 0 means success. On a failure m_voicemailShown keeps the value it had.
        if (m_access->GetServerConfiguration(&settings, FALSE) == 0)
        {
            CString mailServer = settings.MailServer;
            mailServer.Trim();
            // A mail server name of nothing but blanks counts as none, and the voicemail page is
            // then passed over in both directions.
            m_voicemailShown = !mailServer.IsEmpty();
        }
        // Log-on defaults: a password on a server of type one, else the computer account.
        const BOOL typeOne = m_access->IsServerTypeOne();
        m_values.PasswordLogon = typeOne;
        m_values.WindowsLogon = !typeOne;
    } else {
        m_values.WindowsLogon = TRUE;
    }
}

BOOL CNewUserWizard::Run(CAccessServer* access, NewUserRecord* out, CUserFolder*, UserSelectionEntry* users, int count,
                         int filterKind, int filterId, const std::function<bool(const NewUserRecord&)>& write)
{
    Prepare(access, users, count, filterKind, filterId);
    CWizardSheet sheet(IDS_NU_CAPTION);
    for (const auto& page : m_pages) {
        const UINT id = page->m_nTemplateId;
        if ((id == IDD_NU_LOCATION && m_locationPreset != -1) || (id == IDD_NU_RIGHTS && m_rightsPreset != -1) ||
            (id == IDD_NU_FEATURES && m_featurePreset != -1) || id == IDD_NU_TRANSFER)
            continue;
        sheet.AddPage(page.get());
    }
    // The settings page comes last, after the profile pages.
    for (const auto& page : m_pages)
        if (page->m_nTemplateId == IDD_NU_TRANSFER)
            sheet.AddPage(page.get());
    // The callback captures locals by reference, which works because DoModal returns before they
    // go. *out is filled before write is asked, so it holds the record even when write refuses it.
    sheet.SetFinishWrite([&] {
        NewUserRecord filled;
        FillRecord(&filled);
        if (out)
            *out = filled;
        return !write || write(filled);
    });
    CActCtxGuard guard(nullptr);
    return sheet.DoModal() == ID_WIZFINISH;
}

int CNewUserWizard::SipAuthMode(int index)
{
    // Index 1 gives mode 0 and index 2 gives mode 1. An index outside the table, such as the -1 of
    // a combo without a selection, gives the server's setting.
    return index >= 0 && index < static_cast<int>(std::size(kSipModes)) ? kSipModes[index] : kSipModeOfServer;
}

CString CNewUserWizard::DefaultAlias(const CString& name)
{
    // The name is cut at the first of these characters: "Smith, Anna" becomes "Smith". A name that
    // starts with one gives an empty alias.
    static const QString cut = QStringLiteral(" *,/\\:'#+-!=");
    const QString text = name.q();
    for (int i = 0; i < text.size(); ++i)
        if (cut.contains(text[i]))
            return CString(text.left(i));
    return name;
}

UINT CNewUserWizard::VoicemailStep()
{
    // Asking for the page after the hidden one lets the rights and feature presets apply as usual.
    // This cannot loop, since the voicemail case never comes back here.
    return m_voicemailShown ? IDD_NU_VOICEMAIL : GetNextPage(IDD_NU_VOICEMAIL);
}

// Not a mere lookup: leaving the base, mapping or devices page also changes the wizard's state.
// Returning the page passed in means staying on it.
UINT CNewUserWizard::GetNextPage(UINT page)
{
    const NewUserWizardValues& v = m_values;
    switch (page) {
    case IDD_NU_BASE:
        // Runs each time the base page is left forwards and replaces the alias held until then.
        m_values.H323Alias = DefaultAlias(v.Name);
        return m_locationPreset != -1 ? IDD_NU_NUMBER : IDD_NU_LOCATION;
    case IDD_NU_LOCATION: return IDD_NU_NUMBER;
    case IDD_NU_NUMBER: return IDD_NU_MAPPING;
    case IDD_NU_MAPPING:
        // This route skips the devices page, so the H.323 choice has to be set here for
        // FillRecord.
        if (v.FaxType == 1) {
            m_chosen[DeviceWindows] = FALSE;
            m_chosen[DeviceDeskPhone] = FALSE;
            m_chosen[DeviceH323] = TRUE;
            return IDD_NU_H323;
        }
        if (v.FaxType == 2) {
            m_chosen[DeviceWindows] = FALSE;
            m_chosen[DeviceDeskPhone] = FALSE;
        }
        return IDD_NU_DEVICES;
    case IDD_NU_DEVICES:
        // The order must match the Device indexes used on m_chosen; it differs from the order of
        // the pages, where SIP comes before the desk phone.
        m_chosen = {v.WindowsBox, v.DeskPhoneBox, v.SipBox, v.H323Box};
        if (v.WindowsBox)
            return IDD_NU_WINDOWS;
        if (v.SipBox)
            return IDD_NU_SIP;
        if (v.DeskPhoneBox)
            return IDD_NU_PIN;
        if (v.H323Box)
            return IDD_NU_H323;
        // With no box ticked at all, the wizard stays on the devices page.
        return v.NoneBox ? VoicemailStep() : IDD_NU_DEVICES;
    // Each device page looks only at the devices after it. With SIP and H.323 ticked the route is
    // devices, SIP, H.323, voicemail.
    case IDD_NU_WINDOWS:
        if (v.SipBox)
            return IDD_NU_SIP;
        [[fallthrough]];
    case IDD_NU_SIP:
        if (v.DeskPhoneBox)
            return IDD_NU_PIN;
        [[fallthrough]];
    case IDD_NU_PIN:
        if (v.H323Box)
            return IDD_NU_H323;
        [[fallthrough]];
    case IDD_NU_H323: return VoicemailStep();
    case IDD_NU_VOICEMAIL:
        if (m_rightsPreset == -1)
            return IDD_NU_RIGHTS;
        [[fallthrough]];
    case IDD_NU_RIGHTS: return m_featurePreset == -1 ? IDD_NU_FEATURES : IDD_NU_TRANSFER;
    case IDD_NU_FEATURES: return IDD_NU_TRANSFER;
    default: return page;
    }
}

// Finds the last device page before H.323 by testing the boxes in reverse page order.
UINT CNewUserWizard::DeviceBefore() const
{
    const NewUserWizardValues& v = m_values;
    if (v.DeskPhoneBox)
        return IDD_NU_PIN;
    if (v.SipBox)
        return IDD_NU_SIP;
    return v.WindowsBox ? IDD_NU_WINDOWS : IDD_NU_DEVICES;
}

// Mirrors GetNextPage without changing state. A page that was passed over is asked for its own
// predecessor: with a rights preset and no voicemail page, going back from the features page leads
// to the last device page.
UINT CNewUserWizard::GetPreviousPage(UINT page) const
{
    const NewUserWizardValues& v = m_values;
    switch (page) {
    case IDD_NU_LOCATION: return IDD_NU_BASE;
    case IDD_NU_NUMBER: return m_locationPreset != -1 ? IDD_NU_BASE : IDD_NU_LOCATION;
    case IDD_NU_MAPPING: return IDD_NU_NUMBER;
    case IDD_NU_DEVICES: return IDD_NU_MAPPING;
    case IDD_NU_WINDOWS: return IDD_NU_DEVICES;
    case IDD_NU_PIN:
        if (v.SipBox)
            return IDD_NU_SIP;
        [[fallthrough]];
    case IDD_NU_SIP: return v.WindowsBox ? IDD_NU_WINDOWS : IDD_NU_DEVICES;
    case IDD_NU_H323: return v.FaxType == 1 ? IDD_NU_MAPPING : DeviceBefore();
    // With fax type 1 the H.323 page was visited whether or not its box is ticked.
    case IDD_NU_VOICEMAIL: return v.FaxType == 1 || v.H323Box ? IDD_NU_H323 : DeviceBefore();
    case IDD_NU_RIGHTS: return m_voicemailShown ? IDD_NU_VOICEMAIL : GetPreviousPage(IDD_NU_VOICEMAIL);
    case IDD_NU_FEATURES: return m_rightsPreset == -1 ? IDD_NU_RIGHTS : GetPreviousPage(IDD_NU_RIGHTS);
    case IDD_NU_TRANSFER: return m_featurePreset == -1 ? IDD_NU_FEATURES : GetPreviousPage(IDD_NU_FEATURES);
    default: return page;
    }
}

BOOL CNewUserWizard::GetUserList(UserSelectionEntry** users, int* count) const
{
    if (!users || !count)
        return FALSE;
    *users = m_users;
    *count = m_userCount;
    return TRUE;
}

// TRUE only when the ID given was already free. If "anna" and "anna1" are taken and fix is set,
// *id becomes "anna2" and the result is still FALSE, so a caller must look at *id again.
BOOL CNewUserWizard::MakeUniqueSipUserId(CString* id, BOOL fix)
{
    if (!id)
        return FALSE;
    // Over every user of the server, as the users node checks a changed ID.
    const auto isFree = [this](const CString& candidate) {
        CString holder;
        // A failed query or a missing store counts as not free.
        return m_access && m_access->FindSipUserIdOwner(candidate, 0, &holder) == 0;
    };
    if (isFree(*id))
        return TRUE;
    if (!fix || !m_access)
        return FALSE;
    // Numbers go onto the original text, giving "anna1", "anna2" and not "anna12".
    const CString given = *id;
    for (int n = 1; n <= kMaxSipSuffix; ++n) {
        CString candidate;
        candidate.Format(L"%s%d", given.GetString(), n);
        CString holder;
        const int found = m_access->FindSipUserIdOwner(candidate, 0, &holder);
        if (found < 0)
            break;  // the store could not be asked: the ID stays as given
        if (found == 0) {
            *id = candidate;
            break;
        }
    }
    return FALSE;
}

BOOL CNewUserWizard::GetDefaultMailAddress(CString* out)
{
    if (!out)
        return FALSE;
    const CString account = m_values.Account;
    if (account.IsEmpty())
        return FALSE;
    // An @ in first place has no name before it and does not count as a full address.
    if (account.Find(L'@') > 0) {
        *out = account;
        return TRUE;
    }
    const int slash = account.Find(L'\\');
    const CString name = slash >= 0 ? account.Mid(slash + 1) : account;
    ServerSettingsRecord settings;
    if (!m_access || m_access->GetServerConfiguration(&settings, FALSE) != 0)
        return FALSE;
    // The domain is borrowed from the voicemail sender: "OFFICE\anna" gives "anna" plus that
    // address from its @ onwards. Without an @ there, *out stays untouched.
    const int at = settings.VoiceMailSenderAddress.Find(L'@');
    if (at < 0)
        return FALSE;
    *out = name + settings.VoiceMailSenderAddress.Mid(at);
    return TRUE;
}

void CNewUserWizard::FillRecord(NewUserRecord* out)
{
    // GetString yields pointers into the strings, so they are taken from this copy, which later
    // edits to m_values do not reach. The next FillRecord replaces it.
    m_recordTexts = m_values;
    const NewUserWizardValues& v = m_recordTexts;
    NewUserRecord r;
    r.Name = v.Name.GetString();
    r.Comment = v.Comment.GetString();
    r.FaxType = v.FaxType;
    r.LocationID = m_locationPreset != -1 ? m_locationPreset : v.LocationID;
    r.InternalNumber = v.InternalNumber.GetString();
    // m_chosen decides rather than the box, because the fax types can overrule the boxes on
    // leaving the mapping page.
    const bool windows = m_chosen[DeviceWindows];
    r.WindowsLoginAllowed = windows && v.WindowsLogon;
    r.NTAccount = r.WindowsLoginAllowed ? v.Account.GetString() : nullptr;
    r.QuadrelLoginAllowed = windows && v.PasswordLogon;
    r.QuadrelPassword = r.QuadrelLoginAllowed ? v.Password.GetString() : nullptr;
    // An empty PIN is passed as null, the same as no desk phone.
    r.LanPhonePin = m_chosen[DeviceDeskPhone] ? TextOrNull(v.Pin) : nullptr;
    r.H323Alias = m_chosen[DeviceH323] ? v.H323Alias.GetString() : nullptr;
    if (m_chosen[DeviceSip]) {
        r.SIPUserID = v.SipUserId.GetString();
        r.SIPUserName = v.SipUserName.GetString();
        r.SIPPassword = v.SipPassword.GetString();
        r.SIPAuthMode = SipAuthMode(v.SipAuthIndex);
    } else {
        r.SIPAuthMode = kSipModeOfServer;
    }
    r.EMailAddr = v.EMail.GetString();
    // Option 1 copies the sample files and option 2 names a template user; any other value does
    // neither.
    r.CopySampleFiles = v.SettingsOption == 1;
    r.TemplateUserID = v.SettingsOption == 2 ? v.TemplateUserID : -1;
    r.ProfileID = m_rightsPreset != -1 ? m_rightsPreset : v.ProfileID;
    // Locked needs the explicit "none" choice as well as four empty device boxes.
    r.Locked = !v.WindowsBox && !v.DeskPhoneBox && !v.SipBox && !v.H323Box && v.NoneBox;
    r.InternalNumberVisible = v.NumberVisible;
    r.PublicNumber = TextOrNull(v.PublicNumber);
    // No page offers an administration profile: a new user administers nothing until given one.
    r.AdminProfileID = 0;
    r.FeatureProfileID = m_featurePreset != -1 ? m_featurePreset : v.FeatureProfileID;
    // Without a group filter the group is 0, not the -1 that marks a missing preset.
    r.GroupID = m_groupPreset != -1 ? m_groupPreset : 0;
    *out = r;
}


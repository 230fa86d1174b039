/*
 * Edits a user's basic data on a copy and writes it to the record only on saving. SetData fills
 * the copy, turning the owner's SID into an account name where it resolves, and OnInitDialog fills
 * the combos before the values are shown in them. SaveToUserData takes the controls and turns a
 * changed account back into a SID. Choosing an account also enters it on the authentication page.
 * OnKillActive holds the user on the page until the name is acceptable, and it passes the fax type
 * to the shared record ahead of the save.
 */
#include "users/userpropertiesadmin.h"

#include "console/controls/accountnames.h"
#include "console/controls/listhelpers.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/imagelist.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/static.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/editntaccount.h"
#include "users/userdata.h"
#include "users/userids.h"
#include "users/userpropertiesauthentication.h"
#include "store/pagefields.h"

#include <QComboBox>

BEGIN_MESSAGE_MAP(CUserPropertiesAdmin, CUserPropertyPage)
ON_BN_CLICKED(IDC_ADMIN_CHOOSE_ACCOUNT, &CUserPropertiesAdmin::OnChooseAccount)
ON_BN_CLICKED(IDC_ADMIN_CLEAR_ACCOUNT, &CUserPropertiesAdmin::OnClearAccount)
ON_BN_CLICKED(IDC_ADMIN_ACTIVE, &CUserPropertiesAdmin::OnActiveClicked)
END_MESSAGE_MAP()

namespace {
// The active check box shows the opposite of the stored lock.
void DDX_Active(CDataExchange* pDX, int id, int& locked)
{
    // One local serves both directions: it is inverted before the exchange for showing, and
    // inverted back after the exchange when saving. A stored 1 shows an empty box; ticking it
    // gives active 1 and so locked 0.
    int active = locked ? 0 : 1;
    DDX_Check(pDX, id, active);
    if (pDX->m_bSaveAndValidate)
        locked = active ? 0 : 1;
}

constexpr int kAdminLocationList = 6;
constexpr int kAdminProfileList = 9;
} // namespace

CUserPropertiesAdmin::CUserPropertiesAdmin() : CRecordPage(IDD_USER_ADMIN)
{
    using V = UserAdminValues;
    m_table.Text(IDC_ADMIN_NAME, &V::Name, "Name", NameLimit)
        .Text(IDC_ADMIN_COMMENT, &V::Comment, "Comment", CommentLimit)
        .Field<int>(IDC_ADMIN_FAX_TYPE, &V::FaxType, "FaxType", &DDX_CBItemDataKeep)
        .Field<int>(IDC_ADMIN_ACTIVE, &V::Locked, "Locked", &DDX_Active)
        // A location or profile the lists do not hold is kept: nothing is selected for it.
        .Field<int>(IDC_ADMIN_LOCATION, &V::LocationID, "LocationID", &DDX_CBItemDataKeep)
        .Field<int>(IDC_ADMIN_ADMIN_PROFILE, &V::AdminProfileID, "AdminProfileID", &DDX_CBItemDataKeep)
        .Text(IDC_ADMIN_ACCOUNT, &V::ADOwner, "ADOwner");
    DeclareDialogButtons({IDC_ADMIN_CHOOSE_ACCOUNT});
}

BOOL CUserPropertiesAdmin::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    m_nUserId = user->UserID;
    // OnInitDialog needs this later: a conference user's name and fax type cannot be edited.
    m_bConference = user->ConferenceUser;
    UserAdminValues values;
    values.Name = user->Name;
    values.Comment = user->Comment;
    values.FaxType = user->FaxType;
    values.Locked = user->Locked ? 1 : 0;
    values.LocationID = user->LocationID;
    values.AdminProfileID = user->AdminProfileID;
    if (!user->ADOwner.IsEmpty()) {
        std::vector<UserSIDAccountInfo> accounts(1);
        accounts[0].SID = user->ADOwner;
        // A SID that no longer resolves is shown as it is stored.
        values.ADOwner = access->ResolveUserSIDAccounts(&accounts) && accounts[0].Resolved ? accounts[0].AccountName
                                                                                            : user->ADOwner;
    }
    // The account goes in as shown, so SaveToUserData compares name with name and finds an
    // untouched account unchanged.
    Load(values);
    return TRUE;
}

BOOL CUserPropertiesAdmin::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    // The page's values with its controls taken.
    if (!Save(m_values))
        return FALSE;
    const UserAdminValues& values = m_values;
    user->Name = values.Name;
    user->Comment = values.Comment;
    user->FaxType = values.FaxType;
    user->Locked = values.Locked ? TRUE : FALSE;
    // LocationName follows only a changed ID, looked up in the map OnInitDialog filled; with an
    // unchanged ID the stored name stays.
    if (values.LocationID != user->LocationID) {
        if (const auto it = m_locations.find(values.LocationID); it != m_locations.end())
            user->LocationName = it->second.Text;
        user->LocationID = values.LocationID;
    }
    user->AdminProfileID = values.AdminProfileID;
    // This flag has no control on the page. It follows from the fax type alone: 2 sets it, every
    // other type clears it, whatever the record held before.
    user->CodecT38 = values.FaxType == 2 ? TRUE : FALSE;
    // The account goes back as a SID; one nobody chose or cleared stays as stored.
    if (values.ADOwner != m_loaded.ADOwner) {
        if (values.ADOwner.IsEmpty()) {
            user->ADOwner.Empty();
        } else {
            // An account for which no SID is found is stored by its name, so the choice is not
            // lost.
            CString sid;
            AccountNameToSidString(&sid, values.ADOwner.GetString());
            user->ADOwner = sid.IsEmpty() ? values.ADOwner : sid;
        }
    }
    return TRUE;
}

void CUserPropertiesAdmin::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADMIN_FAX_TYPE, m_ctlFaxType);
    DDX_Control(pDX, IDC_ADMIN_LOCATION, m_ctlLocations);
    DDX_Control(pDX, IDC_ADMIN_ADMIN_PROFILE, m_ctlProfiles);
    DDX_Control(pDX, IDC_ADMIN_LOCKED_ICON, m_ctlLockedIcon);
}

BOOL CUserPropertiesAdmin::OnInitDialog()
{
    CRecordPage::OnInitDialog();
    auto* faxTypes = Bound(m_ctlFaxType);
    if (faxTypes) {
        CImageList images;
        // The bitmap is cut into images 16 pixels wide, with pure green as the mask colour.
        images.Create(IDB_FAX_TYPES, 16, 3, RGB(0, 255, 0));
        // The words the change log reads a user's type as.
        const QStringList texts = CPageFields::Choices("users", "FaxType");
        // A text's index is the fax type. It is kept as item data because the position AddString
        // returns need not equal it, for instance in a sorted combo. A type beyond the last image
        // gets its text without an icon.
        for (int type = 0; type < texts.size(); ++type) {
            const int i = faxTypes->AddString(CString(texts[type]).GetString());
            faxTypes->SetItemData(i, static_cast<DWORD_PTR>(type));
            if (type < images.GetImageCount())
                faxTypes->Combo()->setItemIcon(i, images.ExtractIcon(type));
        }
        faxTypes->EnableWindow(m_bConference ? FALSE : TRUE);
    }
    EnableControl(IDC_ADMIN_NAME, m_bConference ? FALSE : TRUE);

    auto* locations = Bound(m_ctlLocations);
    auto* profiles = Bound(m_ctlProfiles);
    if (locations && profiles) {
        // The locations go into a member because SaveToUserData looks up the chosen name there;
        // the profile map is needed only to fill its combo.
        if (Cds() && Cds()->GetValueListMap(&m_locations, kAdminLocationList))
            FillCombo(*locations, m_locations, -1);
        ValueListMap map;
        if (Cds() && Cds()->GetValueListMap(&map, kAdminProfileList))
            FillCombo(*profiles, map, -1);
        ShowNone(*locations, m_values.LocationID);
        ShowNone(*profiles, m_values.AdminProfileID);
    }
    // The lists are there now: they show the user's values.
    Refill();
    ShowLockedIcon(m_values.Locked);
    EnableControl(IDC_ADMIN_CLEAR_ACCOUNT, m_values.ADOwner.IsEmpty() ? FALSE : TRUE);
    return TRUE;
}

void CUserPropertiesAdmin::ShowLockedIcon(BOOL locked)
{
    if (auto* icon = Bound(m_ctlLockedIcon))
        icon->SetIcon(LoadResourceIcon(locked ? IDI_USER_LOCKED : IDI_USER_ACTIVE));
}

void CUserPropertiesAdmin::OnActiveClicked()
{
    // The box is read directly because m_values.Locked still holds the state of the last exchange.
    ShowLockedIcon(IsDlgButtonChecked(IDC_ADMIN_ACTIVE) ? FALSE : TRUE);
}

void CUserPropertiesAdmin::OnChooseAccount()
{
    CString name;
    if (m_picker.IsUsable()) {
        if (!m_picker.Pick(GetSafeHwnd(), nullptr, TRUE, FALSE))
            return;
        // Takes the first picked entry that has a name. With an empty entry 0 and a named entry 1,
        // the second call fills name and the loop ends. When the entries run out first, name stays
        // empty and nothing is changed.
        for (int pos = 0; name.IsEmpty() && m_picker.GetNext(pos, &name);)
            ++pos;
        if (name.IsEmpty())
            return;
    } else {
        CEditNTAccount dialog(this);
        dialog.m_pAccess = m_pAccess;
        if (dialog.DoModal() != IDOK || dialog.m_strAccount.IsEmpty())
            return;
        name = dialog.m_strAccount;
    }
    // Takes the controls before the account is set. The UpdateData(FALSE) further down rewrites
    // them all from m_values and would otherwise undo a name or comment just typed.
    UpdateData(TRUE);
    if (CAccessCDS* cds = Cds()) {
        CString owner;
        // The check comes before m_values is touched, so after a refusal the page still shows the
        // account it had. Without a store it is skipped.
        if (!cds->CheckADOwnerUnused(name, m_nUserId, &owner)) {
            CString text;
            text.FormatMessage(IDS_ACCOUNT_OWNS_USER, name.GetString(), owner.GetString());
            CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_APP_TITLE, text);
            return;
        }
    }
    m_values.ADOwner = name;
    // AddAccount also switches the Windows log-on on, so the owner can log on with the account.
    if (CUserPropertiesAuthentication* auth = AuthenticationPage())
        auth->AddAccount(name);
    UpdateData(FALSE);
    EnableControl(IDC_ADMIN_CLEAR_ACCOUNT, TRUE);
    SetModified(TRUE);
}

CUserPropertiesAuthentication* CUserPropertiesAdmin::AuthenticationPage() const
{
    // A page given by SetAuthenticationPage wins. Otherwise the sheet is searched by type at each
    // call and nothing is remembered; the result is null outside a sheet or when it has no such
    // page.
    if (m_pAuthPage || !GetSheet())
        return m_pAuthPage;
    for (int i = 0; i < GetSheet()->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CUserPropertiesAuthentication*>(GetSheet()->GetPage(i)))
            return page;
    return nullptr;
}

void CUserPropertiesAdmin::OnClearAccount()
{
    UpdateData(TRUE);
    // Only the ownership ends here: the account stays in the authentication page's list, where
    // OnChooseAccount entered it.
    m_values.ADOwner.Empty();
    UpdateData(FALSE);
    EnableControl(IDC_ADMIN_CLEAR_ACCOUNT, FALSE);
}

BOOL CUserPropertiesAdmin::AnswerSibling(int code, CString* text)
{
    if (code != 1 || !text)
        return FALSE;
    // With a window, the edit control is read, so a sibling gets the name even while it is being
    // typed; before that, the loaded name is the answer.
    if (GetSafeHwnd())
        GetDlgItemText(IDC_ADMIN_NAME, m_values.Name);
    *text = m_values.Name;
    return TRUE;
}

BOOL CUserPropertiesAdmin::RefuseName(UINT captionId, const CString& text)
{
    // The result is always FALSE, so OnKillActive can assign it as its own.
    SheetBox().ShowInfoIdText(captionId, text);
    FocusControl(IDC_ADMIN_NAME);
    return FALSE;
}

BOOL CUserPropertiesAdmin::OnKillActive()
{
    // The base call takes the controls into m_values, so it must come before the checks, which
    // read the name there. The fax type at the end is handed on even when the name was refused.
    BOOL result = CRecordPage::OnKillActive();
    const CString& name = m_values.Name;
    if (result) {
        // The trimmed copy only tells a blank name from a real one. Two spaces are refused as
        // blank, while " Sales " passes this test and keeps its spaces.
        CString trimmed = name;
        trimmed.Trim(L" ");
        if (name.IsEmpty()) {
            result = RefuseName(IDS_USER_PROPERTIES_CAPTION, LoadText(IDS_USER_NAME_EMPTY));
        } else if (trimmed.IsEmpty()) {
            result = RefuseName(IDS_INPUT_ERROR, LoadText(IDS_USER_NAME_BLANK));
        } else if (!HasNoReservedNameChars(name)) {
            result = RefuseName(IDS_INPUT_ERROR, LoadText(IDS_USER_NAME_RESERVED_CHARS));
        } else if (m_pAccess) {
            // The question to the server comes last, so a name that fails a local check costs no
            // wait.
            CWaitCursor wait;
            UINT messageId = 0;
            if (!m_pAccess->IsUserNameUnique(name.GetString(), 0, m_nUserId, &messageId)) {
                CString text;
                text.FormatMessage(IDS_USER_NAME_TAKEN, name.GetString());
                UpdateData(FALSE);
                result = RefuseName(IDS_INPUT_ERROR, text);
            }
        }
    }
    // The other pages of the sheet see the fax type at once.
    if (m_pUser)
        m_pUser->FaxType = m_values.FaxType;
    return result;
}

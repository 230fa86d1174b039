#include "users/userpropertiesadmin.h"

#include "console/controls/accountnames.h"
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

#include <QComboBox>

BEGIN_MESSAGE_MAP(CUserPropertiesAdmin, CUserPropertyPage)
ON_BN_CLICKED(IDC_ADMIN_CHOOSE_ACCOUNT, &CUserPropertiesAdmin::OnChooseAccount)
ON_BN_CLICKED(IDC_ADMIN_CLEAR_ACCOUNT, &CUserPropertiesAdmin::OnClearAccount)
ON_BN_CLICKED(IDC_ADMIN_ACTIVE, &CUserPropertiesAdmin::OnActiveClicked)
END_MESSAGE_MAP()

namespace {
constexpr UINT kFaxTypeTexts[] = {IDS_FAX_TYPE_NONE, IDS_FAX_TYPE_FAX, IDS_FAX_TYPE_T38};

// The item whose data is id; CB_ERR when none.
int FindItemData(CComboBox& combo, DWORD_PTR id)
{
    for (int i = 0; i < combo.GetCount(); ++i)
        if (combo.GetItemData(i) == id)
            return i;
    return CB_ERR;
}

constexpr int kLocationList = 6;
constexpr int kAdminProfileList = 9;
} // namespace

CUserPropertiesAdmin::CUserPropertiesAdmin() : CUserPropertyPage(IDD_USER_ADMIN)
{
    DeclareDialogButtons({IDC_ADMIN_CHOOSE_ACCOUNT});
}

BOOL CUserPropertiesAdmin::SetData(CUserData* user, CAccessServer* access)
{
    if (!user || !access)
        return FALSE;
    m_pUser = user;
    m_pAccess = access;
    m_nUserId = user->UserID;
    m_strName = user->Name;
    m_strComment = user->Comment;
    m_bLocked = user->Locked;
    m_nFaxType = user->FaxType;
    m_strLocationName = user->LocationName;
    m_nAdminProfileId = m_nStoredAdminProfileId = user->AdminProfileID;
    m_bConference = user->ConferenceUser;
    m_strAccount.Empty();
    if (!user->ADOwner.IsEmpty()) {
        std::vector<UserSIDAccountInfo> accounts(1);
        accounts[0].SID = user->ADOwner;
        // A SID that no longer resolves is shown as it is stored.
        m_strAccount = access->ResolveUserSIDAccounts(&accounts) && accounts[0].Resolved ? accounts[0].AccountName
                                                                                          : user->ADOwner;
    }
    return TRUE;
}

BOOL CUserPropertiesAdmin::SaveToUserData(CUserData* user)
{
    if (!user)
        return FALSE;
    user->Name = m_strName;
    user->Comment = m_strComment;
    user->FaxType = m_nFaxType;
    user->Locked = m_bLocked;
    if (m_nLocationId >= 0) {
        user->LocationID = m_nLocationId;
        user->LocationName = m_strLocationName;
    }
    if (m_nAdminProfileId != 0)
        user->AdminProfileID = m_nAdminProfileId;
    user->CodecT38 = m_nFaxType == 2 ? TRUE : FALSE;
    if (m_strAccount.IsEmpty()) {
        user->ADOwner.Empty();
    } else {
        CString sid;
        AccountNameToSidString(&sid, m_strAccount.GetString());
        user->ADOwner = sid.IsEmpty() ? m_strAccount : sid;
    }
    return TRUE;
}

void CUserPropertiesAdmin::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ADMIN_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, NameLimit);
    DDX_Text(pDX, IDC_ADMIN_COMMENT, m_strComment);
    DDV_MaxChars(pDX, m_strComment, CommentLimit);
    DDX_Text(pDX, IDC_ADMIN_ACCOUNT, m_strAccount);
    DDX_Control(pDX, IDC_ADMIN_FAX_TYPE, m_ctlFaxType);
    DDX_Control(pDX, IDC_ADMIN_LOCATION, m_ctlLocations);
    DDX_Control(pDX, IDC_ADMIN_ADMIN_PROFILE, m_ctlProfiles);
    DDX_Control(pDX, IDC_ADMIN_LOCKED_ICON, m_ctlLockedIcon);
}

BOOL CUserPropertiesAdmin::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    auto* faxTypes = Bound(m_ctlFaxType);
    if (faxTypes) {
        CImageList images;
        images.Create(IDB_FAX_TYPES, 16, 3, RGB(0, 255, 0));
        for (int type = 0; type < 3; ++type) {
            CString text;
            text.LoadString(kFaxTypeTexts[type]);
            const int i = faxTypes->AddString(text.GetString());
            faxTypes->SetItemData(i, static_cast<DWORD_PTR>(type));
            if (type < images.GetImageCount())
                faxTypes->Combo()->setItemIcon(i, images.ExtractIcon(type));
        }
        faxTypes->SetCurSel(FindItemData(*faxTypes, static_cast<DWORD_PTR>(m_nFaxType)));
        faxTypes->EnableWindow(m_bConference ? FALSE : TRUE);
    }
    CheckDlgButton(IDC_ADMIN_ACTIVE, m_bLocked ? BST_UNCHECKED : BST_CHECKED);
    ShowLockedIcon(m_bLocked);
    EnableControl(IDC_ADMIN_NAME, m_bConference ? FALSE : TRUE);

    auto* locations = Bound(m_ctlLocations);
    auto* profiles = Bound(m_ctlProfiles);
    if (locations && profiles) {
        ValueListMap map;
        if (Cds() && Cds()->GetValueListMap(&map, kLocationList))
            FillCombo(*locations, map, -1);
        map.clear();
        if (Cds() && Cds()->GetValueListMap(&map, kAdminProfileList))
            FillCombo(*profiles, map, m_nAdminProfileId);
        // A location the list does not hold stays the user's: nothing is selected for it.
        const int at = locations->FindStringExact(-1, m_strLocationName.GetString());
        locations->SetCurSel(at);
        if (at != CB_ERR) {
            m_nLocationId = static_cast<int>(locations->GetItemData(at));
            locations->GetLBText(at, m_strLocationName);
        }
    }
    EnableControl(IDC_ADMIN_CLEAR_ACCOUNT, m_strAccount.IsEmpty() ? FALSE : TRUE);
    return TRUE;
}

void CUserPropertiesAdmin::ShowLockedIcon(BOOL locked)
{
    if (auto* icon = Bound(m_ctlLockedIcon))
        icon->SetIcon(LoadResourceIcon(locked ? IDI_USER_LOCKED : IDI_USER_ACTIVE));
}

void CUserPropertiesAdmin::OnActiveClicked()
{
    ShowLockedIcon(IsDlgButtonChecked(IDC_ADMIN_ACTIVE) ? FALSE : TRUE);
}

void CUserPropertiesAdmin::OnChooseAccount()
{
    CString name;
    if (m_picker.IsUsable()) {
        if (!m_picker.Pick(GetSafeHwnd(), nullptr, TRUE, FALSE))
            return;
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
    UpdateData(TRUE);
    if (CAccessCDS* cds = Cds()) {
        CString owner;
        if (!cds->CheckADOwnerUnused(name, m_nUserId, &owner)) {
            CString text;
            text.FormatMessage(IDS_ACCOUNT_OWNS_USER, name.GetString(), owner.GetString());
            CMsgBox(GetSafeHwnd()).ShowErrorIdText(IDS_APP_TITLE, text);
            return;
        }
    }
    m_strAccount = name;
    if (CUserPropertiesAuthentication* auth = AuthenticationPage())
        auth->AddAccount(name);
    UpdateData(FALSE);
    EnableControl(IDC_ADMIN_CLEAR_ACCOUNT, TRUE);
    SetModified(TRUE);
}

CUserPropertiesAuthentication* CUserPropertiesAdmin::AuthenticationPage() const
{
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
    m_strAccount.Empty();
    UpdateData(FALSE);
    EnableControl(IDC_ADMIN_CLEAR_ACCOUNT, FALSE);
}

BOOL CUserPropertiesAdmin::AnswerSibling(int code, CString* text)
{
    if (code != 1 || !text)
        return FALSE;
    if (GetSafeHwnd())
        GetDlgItemText(IDC_ADMIN_NAME, m_strName);
    *text = m_strName;
    return TRUE;
}

void CUserPropertiesAdmin::TakeCombos()
{
    if (auto* locations = Bound(m_ctlLocations)) {
        const int at = locations->GetCurSel();
        if (at != CB_ERR) {
            m_nLocationId = static_cast<int>(locations->GetItemData(at));
            locations->GetLBText(at, m_strLocationName);
        }
    }
    if (auto* profiles = Bound(m_ctlProfiles)) {
        const int at = profiles->GetCurSel();
        m_nAdminProfileId = at != CB_ERR ? static_cast<int>(profiles->GetItemData(at)) : m_nStoredAdminProfileId;
    }
    m_bLocked = IsDlgButtonChecked(IDC_ADMIN_ACTIVE) ? FALSE : TRUE;
    if (auto* faxTypes = Bound(m_ctlFaxType)) {
        const int at = faxTypes->GetCurSel();
        if (at != CB_ERR)
            m_nFaxType = static_cast<int>(faxTypes->GetItemData(at));
    }
}

BOOL CUserPropertiesAdmin::RefuseName(UINT captionId, const CString& text)
{
    SheetBox().ShowInfoIdText(captionId, text);
    FocusControl(IDC_ADMIN_NAME);
    return FALSE;
}

BOOL CUserPropertiesAdmin::OnKillActive()
{
    BOOL result = CUserPropertyPage::OnKillActive();
    TakeCombos();
    if (result) {
        CString trimmed = m_strName;
        trimmed.Trim(L" ");
        if (m_strName.IsEmpty()) {
            result = RefuseName(IDS_USER_PROPERTIES_CAPTION, LoadText(IDS_USER_NAME_EMPTY));
        } else if (trimmed.IsEmpty()) {
            result = RefuseName(IDS_INPUT_ERROR, LoadText(IDS_USER_NAME_BLANK));
        } else if (!HasNoReservedNameChars(m_strName)) {
            result = RefuseName(IDS_INPUT_ERROR, LoadText(IDS_USER_NAME_RESERVED_CHARS));
        } else if (m_pAccess) {
            CWaitCursor wait;
            UINT messageId = 0;
            if (!m_pAccess->IsUserNameUnique(m_strName.GetString(), 0, m_nUserId, &messageId)) {
                CString text;
                text.FormatMessage(IDS_USER_NAME_TAKEN, m_strName.GetString());
                UpdateData(FALSE);
                result = RefuseName(IDS_INPUT_ERROR, text);
            }
        }
    }
    // The other pages of the sheet see the fax type at once.
    if (m_pUser)
        m_pUser->FaxType = m_nFaxType;
    return result;
}

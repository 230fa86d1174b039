/*
 * Edits a user's URL keys on working copies, which reach the user data only in SaveUserData. One
 * key is shown at a time: ShowKey moves it from m_keys to the page members and controls, and
 * StoreShownKey moves the members back. Each change of key or count therefore first reads the
 * controls, then stores the shown key, and only then shows another. CurrentKey counts from 1, with
 * 0 for no key. The count field is checked again before any action that depends on it.
 */
#include "clientcfg/pages/urlkeyproperties.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/keycountfield.h"
#include "console/consoleids.h"
#include "console/controls/filedialogex.h"
#include "platform/mfc/ui/dataexchange.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUrlKeyProperties, CUserPropertyPage)
ON_CBN_SELCHANGE(IDC_URLKEY_KEYS, &CUrlKeyProperties::OnKeySelected)
ON_CBN_SELCHANGE(IDC_URLKEY_IMAGES, &CUrlKeyProperties::OnImageSelected)
ON_BN_CLICKED(IDC_URLKEY_IMPORT, &CUrlKeyProperties::OnImportImage)
ON_BN_CLICKED(IDC_URLKEY_DELETE_IMAGE, &CUrlKeyProperties::OnDeleteImage)
ON_BN_CLICKED(IDC_URLKEY_BROWSE, &CUrlKeyProperties::OnBrowse)
END_MESSAGE_MAP()

namespace {
const wchar_t* const kUrlKeySection = L"UrlKeyProperties";
constexpr int kUrlKeyCountEditMax = 9999;
} // namespace

CUrlKeyProperties::CUrlKeyProperties() : CUserPropertyPage(IDD_URL_KEYS)
{
    DeclareDialogButtons({IDC_URLKEY_IMPORT, IDC_URLKEY_DELETE_IMAGE, IDC_URLKEY_BROWSE});
    DeclareItemPickers({IDC_URLKEY_KEYS});
}

BOOL CUrlKeyProperties::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    return LoadUserData(user, dynamic_cast<CAccessCDS*>(access));
}

BOOL CUrlKeyProperties::SaveToUserData(CUserData* user)
{
    if (user) m_pUser = user;
    return SaveUserData();
}

BOOL CUrlKeyProperties::LoadUserData(CUserData* user, CAccessCDS* store)
{
    m_pUser = user;
    m_pStore = store;
    if (!user) return FALSE;
    m_nKeyCount = user->UrlKeyCount;
    // The list's real length wins over the stored count: a count of 5 with 3 entries loads 3 keys,
    // so the loop never reads past the end.
    if (static_cast<size_t>(m_nKeyCount) != user->UrlKeys.size()) m_nKeyCount = static_cast<int>(user->UrlKeys.size());
    m_keys.clear();
    for (int i = 0; i < m_nKeyCount; ++i) {
        const auto& key = user->UrlKeys[static_cast<size_t>(i)];
        // A null entry becomes a default key, so the code that dereferences m_keys needs no null
        // check.
        m_keys.push_back(std::make_unique<CUrlSetting>(key ? *key : CUrlSetting()));
    }
    return TRUE;
}

BOOL CUrlKeyProperties::SaveUserData()
{
    if (!m_pUser) return FALSE;
    if (m_nKeyCount != m_pUser->UrlKeyCount) m_pUser->SetUrlKeyCount(m_nKeyCount);
    // The page keeps its copies, so that a later Apply of the same sheet saves later edits too.
    if (!m_keys.empty()) {
        m_pUser->UrlKeys.clear();
        for (const auto& k : m_keys) m_pUser->UrlKeys.push_back(std::make_unique<CUrlSetting>(*k));
    }
    return TRUE;
}

void CUrlKeyProperties::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_URLKEY_KEYS, m_ctlKeys);
    DDX_Control(pDX, IDC_URLKEY_IMAGES, m_images.Combo);
    DDX_Control(pDX, IDC_URLKEY_DELETE_IMAGE, m_images.DeleteButton);
    DDX_Text(pDX, IDC_URLKEY_COMMAND, m_strCommandLine);
    // The length check follows the exchange of its own field, because a DDV failure puts the focus
    // on the control exchanged last.
    DDV_MaxChars(pDX, m_strCommandLine, kNameKeyTextMax);
    DDX_Text(pDX, IDC_URLKEY_TITLE, m_strTitle);
    DDV_MaxChars(pDX, m_strTitle, kNameKeyTextMax);
    DDX_Text(pDX, IDC_URLKEY_FOLDER, m_strFolder);
    DDV_MaxChars(pDX, m_strFolder, kNameKeyTextMax);
}

BOOL CUrlKeyProperties::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    // Bind comes before ResizeKeys, which ends in ShowKey and there updates the image list. It
    // passes on the store and user, so the page needs its data before it is created.
    m_images.Bind(this, IDC_URLKEY_DELETE_IMAGE, m_pStore, m_pUser);
    // The field accepts 0 to 9999; the limit kMaxUrlKeys is enforced in OnCountChanged.
    CKeyCountField::Attach(this, IDC_URLKEY_COUNT, 0, kUrlKeyCountEditMax, [this](int value) { OnCountChanged(value); });
    CKeyCountField::Show(this, IDC_URLKEY_COUNT, m_nKeyCount);
    ResizeKeys(m_nKeyCount);
    EnableControl(IDC_URLKEY_IMPORT, m_images.MayWrite());
    return TRUE;
}

void CUrlKeyProperties::ShowKey(int key)
{
    if (key < 1 || key > static_cast<int>(m_keys.size())) {
        m_strCommandLine.Empty();
        m_strTitle.Empty();
        m_strFolder.Empty();
        m_images.ImageName.Empty();
    } else {
        const CUrlSetting& k = *m_keys[static_cast<size_t>(key - 1)];
        m_strCommandLine = k.CommandLine;
        m_strTitle = k.Title;
        m_strFolder = k.CurrentDirectory;
        m_images.ImageName = k.UserBitmap;
    }
    m_images.Update(FALSE);
    UpdateData(FALSE);
}

void CUrlKeyProperties::StoreShownKey()
{
    // Copies from the members, not the controls, so callers must have read the controls before.
    // With CurrentKey 0 there is nothing to store.
    if (CurrentKey < 1 || CurrentKey > static_cast<int>(m_keys.size())) return;
    CUrlSetting& k = *m_keys[static_cast<size_t>(CurrentKey - 1)];
    k.CommandLine = m_strCommandLine;
    k.CurrentDirectory = m_strFolder;
    k.Title = m_strTitle;
    // Only a different name marks the image as changed and resets its number; storing an unedited
    // key leaves both alone.
    if (m_images.ImageName.Compare(k.UserBitmap) != 0) {
        k.UserBitmap = m_images.ImageName;
        k.ImageChanged = 1;
        k.ImageNumber = 0;
    }
}

void CUrlKeyProperties::OnKeySelected()
{
    // CurrentKey still names the key that was shown before, so its edits are saved before the new
    // selection replaces it.
    m_images.Update(TRUE);
    UpdateData(TRUE);
    StoreShownKey();
    CurrentKey = m_ctlKeys.GetCurSel() + 1;
    ShowKey(CurrentKey);
}

void CUrlKeyProperties::OnImageSelected()
{
    m_images.Update(TRUE);
}

void CUrlKeyProperties::ResizeKeys(int count)
{
    // The surplus keys go at once.
    m_keys.resize(static_cast<size_t>(std::max(count, 0)));
    for (auto& key : m_keys)
        if (!key) key = std::make_unique<CUrlSetting>();
    // Read before ResetContent, which clears the selection.
    const int previous = m_ctlKeys.GetCurSel();
    m_nKeyCount = count;
    m_ctlKeys.ResetContent();
    for (int n = 1; n <= count; ++n) {
        CString text;
        text.FormatMessage(IDS_URL_KEY_ENTRY, n);
        text.Remove(L'&');
        m_ctlKeys.AddString(text.GetString());
    }
    // Keeps the selected entry if it still exists, else CurrentKey, else the first. Going from 5
    // keys to 3 with key 5 shown, index 4 and key 5 both fall outside, so key 1 is shown. When the
    // page opens, the list is empty and CurrentKey decides.
    const int select = previous >= 0 && previous < count ? previous : (CurrentKey >= 1 && CurrentKey <= count ? CurrentKey - 1 : 0);
    if (count > 0) m_ctlKeys.SetCurSel(select);
    CurrentKey = count > 0 ? select + 1 : 0;
    ShowKey(CurrentKey);
}

void CUrlKeyProperties::OnCountChanged(int count)
{
    // The busy flag stops a nested call while a count is being refused or applied.
    if (m_bCountBusy || count == m_nKeyCount) return;
    m_bCountBusy = TRUE;
    m_bCountRejected = FALSE;
    if (count < 0 || count > ClientCfg::kMaxUrlKeys) {
        m_bCountRejected = TRUE;
        CKeyCountField::Refuse(this, IDC_URLKEY_COUNT, m_nKeyCount, IDS_URL_KEY_COUNT_RANGE, ClientCfg::kMaxUrlKeys);
    } else {
        // The shown key is stored while it still exists at its old place; ResizeKeys then reloads
        // the members.
        m_images.Update(TRUE);
        UpdateData(TRUE);
        StoreShownKey();
        ResizeKeys(count);
    }
    m_bCountBusy = FALSE;
}

BOOL CUrlKeyProperties::CommitCount()
{
    // Cleared here because OnCountChanged returns early for an unchanged count and would leave an
    // old refusal standing.
    m_bCountRejected = FALSE;
    OnCountChanged(CKeyCountField::Read(this, IDC_URLKEY_COUNT));
    return !m_bCountRejected;
}

BOOL CUrlKeyProperties::OnKillActive()
{
    // A refused count keeps the user on the page. It is checked first, since applying it can
    // change which key is shown.
    if (!CommitCount() || !CUserPropertyPage::OnKillActive()) return FALSE;
    m_images.Update(TRUE);
    StoreShownKey();
    return TRUE;
}

void CUrlKeyProperties::OnImportImage()
{
    if (CommitCount() && m_images.Import(kUrlKeySection)) SetModified(TRUE);
}

void CUrlKeyProperties::OnDeleteImage()
{
    if (CommitCount() && m_images.Delete()) SetModified(TRUE);
}

void CUrlKeyProperties::OnBrowse()
{
    if (!CommitCount()) return;
    // Reads the other fields first; otherwise the UpdateData(FALSE) after the choice would
    // overwrite text typed but not yet read.
    m_images.Update(TRUE);
    UpdateData(TRUE);
    CString filter;
    filter.LoadString(IDS_PROGRAM_FILE_FILTER);
    // The folder of installed programs stands for the program files folder.
    const CString folder(L"/usr/bin");
    CFileDialogEx dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.GetString(), this,
                         folder.GetString());
    if (dialog.DoModal() != IDOK) return;
    m_strCommandLine = dialog.GetPathName();
    UpdateData(FALSE);
    SetModified(TRUE);
}

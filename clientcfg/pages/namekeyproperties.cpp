#include "clientcfg/pages/namekeyproperties.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/clientpageprofile.h"
#include "clientcfg/pages/keycountfield.h"
#include "console/consoleids.h"
#include "console/controls/filedialogex.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/spinbuttonctrl.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QFileInfo>

BEGIN_MESSAGE_MAP(CNameKeyProperties, CUserPropertyPage)
ON_CBN_SELCHANGE(IDC_NAMEKEY_KEYS, &CNameKeyProperties::OnKeySelected)
ON_CBN_SELCHANGE(IDC_NAMEKEY_IMAGES, &CNameKeyProperties::OnImageSelected)
ON_BN_CLICKED(IDC_NAMEKEY_IMPORT, &CNameKeyProperties::OnImportImage)
ON_BN_CLICKED(IDC_NAMEKEY_DELETE_IMAGE, &CNameKeyProperties::OnDeleteImage)
ON_BN_CLICKED(IDC_NAMEKEY_PICKER, &CNameKeyProperties::OnPicker)
END_MESSAGE_MAP()

namespace {
const wchar_t* const kBitmaps = L"Bitmaps";
const wchar_t* const kNameKeySection = L"NameKeyProperties";
const wchar_t* const kLastImageDir = L"LastImageDir";
} // namespace

CNameKeyProperties::CNameKeyProperties() : CUserPropertyPage(IDD_NAME_KEYS) {}

BOOL CNameKeyProperties::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    return LoadUserData(user, dynamic_cast<CAccessCDS*>(access), nullptr);
}

BOOL CNameKeyProperties::SaveToUserData(CUserData* user)
{
    if (user) m_pUser = user;
    return SaveUserData();
}

BOOL CNameKeyProperties::LoadUserData(CUserData* user, CAccessCDS* store, KeyList* external)
{
    m_pUser = user;
    m_pStore = store;
    m_pExternal = external;
    if (!user) return FALSE;
    m_keys.clear();
    const KeyList& source = external ? *external : user->NameKeys;
    const size_t count = external ? external->size() : std::min(source.size(), static_cast<size_t>(std::max(user->NameKeyCount, 0)));
    m_nKeyCount = static_cast<int>(count);
    for (size_t i = 0; i < count; ++i)
        m_keys.push_back(std::make_unique<CNameKeySetting>(source[i] ? *source[i] : CNameKeySetting()));
    return TRUE;
}

BOOL CNameKeyProperties::SaveUserData()
{
    if (!m_pUser) return FALSE;
    const auto copies = [this](KeyList& target) {
        target.clear();
        for (const auto& k : m_keys) target.push_back(std::make_unique<CNameKeySetting>(*k));
    };
    if (m_pExternal) {
        copies(*m_pExternal);
        return TRUE;
    }
    if (m_nKeyCount != m_pUser->NameKeyCount) m_pUser->SetNameKeyCount(m_nKeyCount);
    // Keys behind the count stay in the list; the count says how many the client uses.
    if (!m_keys.empty()) copies(m_pUser->NameKeys);
    return TRUE;
}

BOOL CNameKeyProperties::MayWriteFiles() const
{
    return m_pStore && m_pUser && m_pStore->HasRight(RIGHT_CHANGE_USER);
}

void CNameKeyProperties::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAMEKEY_KEYS, m_ctlKeys);
    DDX_Control(pDX, IDC_NAMEKEY_IMAGES, m_ctlImages);
    DDX_Control(pDX, IDC_NAMEKEY_DELETE_IMAGE, m_btnDeleteImage);
    DDX_Control(pDX, IDC_NAMEKEY_PICKER, m_btnPicker);
    DDX_Text(pDX, IDC_NAMEKEY_NUMBER, m_strDialNumber);
    DDV_MaxChars(pDX, m_strDialNumber, kNameKeyTextMax);
    DDX_Check(pDX, IDC_NAMEKEY_DELETE_BEFORE, m_bDeleteBeforeDial);
    DDX_Check(pDX, IDC_NAMEKEY_DIAL_AT_ONCE, m_bDialImmediately);
    DDX_Check(pDX, IDC_NAMEKEY_DIRECT_CALL, m_bDirectCall);
    DDX_Text(pDX, IDC_NAMEKEY_TITLE, m_strTitle);
    DDV_MaxChars(pDX, m_strTitle, kNameKeyTextMax);
}

int CNameKeyProperties::LastKeyWithNumber() const
{
    for (int i = std::min(m_nKeyCount, static_cast<int>(m_keys.size())); i > 0; --i)
        if (!m_keys[static_cast<size_t>(i - 1)]->DialNumber.IsEmpty()) return i;
    return 0;
}

void CNameKeyProperties::ShowCount(int count)
{
    CKeyCountField::Show(this, IDC_NAMEKEY_COUNT, count);
}

BOOL CNameKeyProperties::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    m_btnPicker.SetIcon(LoadResourceIcon(IDI_DIRECTORY_PICKER));
    m_btnDeleteImage.SetIcon(LoadResourceIcon(IDI_FILE_DELETE));
    CKeyCountField::Attach(this, IDC_NAMEKEY_COUNT, 0, kNameKeyCountEditMax, [this](int value) { OnCountChanged(value); });
    ShowCount(m_nKeyCount);
    m_nKeysInUse = LastKeyWithNumber();
    if (CurrentKey < 1 || CurrentKey > m_nKeyCount) CurrentKey = 1;
    FillKeyCombo(CurrentKey - 1);
    if (static_cast<int>(m_keys.size()) >= CurrentKey && CurrentKey >= 1) ShowKey(CurrentKey);
    else UpdateImageData(FALSE);
    if (SingleKey) {
        for (int id : {IDC_NAMEKEY_KEYS, IDC_NAMEKEY_COUNT}) EnableControl(id, FALSE);
    }
    const BOOL write = MayWriteFiles();
    EnableControl(IDC_NAMEKEY_IMPORT, write);
    // The picker comes with the directory component.
    EnableControl(IDC_NAMEKEY_PICKER, FALSE);
    return TRUE;
}

void CNameKeyProperties::FillKeyCombo(int select)
{
    m_ctlKeys.ResetContent();
    for (int n = 1; n <= m_nKeyCount; ++n) {
        CString text;
        text.FormatMessage(IDS_KEY_ENTRY, n);
        text.Remove(L'&');
        m_ctlKeys.AddString(text.GetString());
    }
    if (m_nKeyCount > 0) m_ctlKeys.SetCurSel(select >= 0 && select < m_nKeyCount ? select : 0);
}

void CNameKeyProperties::ShowKey(int key)
{
    const CNameKeySetting& k = *m_keys[static_cast<size_t>(key - 1)];
    m_strDialNumber = k.DialNumber;
    m_bDeleteBeforeDial = k.DeleteBeforeDial;
    m_bDialImmediately = k.DialImmediately;
    m_bDirectCall = k.DirectCall;
    m_strTitle = k.Title;
    m_strImageName = k.UserBitmap;
    UpdateImageData(FALSE);
}

void CNameKeyProperties::UpdateImageData(BOOL read)
{
    if (read) {
        m_bIsServerImage = 0;
        m_strImageName.Empty();
        const int index = m_ctlImages.GetCurSel();
        if (const auto* record = index < 0 ? nullptr : static_cast<const FileRecord*>(m_ctlImages.GetItemDataPtr(index))) {
            m_strImageName = record->Name;
            m_bIsServerImage = record->Scope == kStandardFileScope;
        }
    } else {
        m_serverImages.clear();
        m_userImages.clear();
        m_bIsServerImage = 0;
        if (m_pStore) {
            FileListFilter server{CString(), kBitmaps, 0};
            m_pStore->GetFileList(&m_serverImages, &server);
            if (m_pUser) {
                FileListFilter own{CString(), kBitmaps, m_pUser->UserID};
                m_pStore->GetFileList(&m_userImages, &own);
            }
        }
        CString none, suffix;
        none.LoadString(IDS_NO_IMAGE);
        suffix.LoadString(IDS_STANDARD_SUFFIX);
        m_ctlImages.ResetContent();
        m_ctlImages.SetItemDataPtr(m_ctlImages.AddString(none.GetString()), nullptr);
        int selected = -1;
        for (FileRecord& f : m_userImages) {
            const int index = m_ctlImages.AddString(f.Name.GetString());
            m_ctlImages.SetItemDataPtr(index, &f);
            if (selected < 0 && f.Name.CompareNoCase(m_strImageName) == 0) selected = index;
        }
        for (FileRecord& f : m_serverImages) {
            if (m_ctlImages.FindStringExact(-1, f.Name.GetString()) >= 0) continue;
            const int index = m_ctlImages.AddString((f.Name + L" " + suffix).GetString());
            m_ctlImages.SetItemDataPtr(index, &f);
            if (selected < 0 && f.Name.CompareNoCase(m_strImageName) == 0) {
                selected = index;
                m_bIsServerImage = 1;
            }
        }
        if (selected < 0) {
            selected = 0;
            m_strImageName.Empty();
        }
        m_ctlImages.SetCurSel(selected);
    }
    const BOOL own = !m_bIsServerImage && !m_strImageName.IsEmpty();
    m_btnDeleteImage.SetIcon(LoadResourceIcon(own ? IDI_FILE_DELETE : IDI_FILE_DELETE_OFF));
    EnableControl(IDC_NAMEKEY_DELETE_IMAGE, own && MayWriteFiles());
    UpdateData(read);
}

void CNameKeyProperties::StoreShownKey()
{
    if (CurrentKey < 1 || CurrentKey > static_cast<int>(m_keys.size())) return;
    CNameKeySetting& k = *m_keys[static_cast<size_t>(CurrentKey - 1)];
    if (m_strDialNumber.Compare(k.DialNumber) != 0) {
        k.DialNumber = m_strDialNumber;
        // A number typed by hand is no longer the number of a user.
        k.UserID = 0;
    }
    k.DeleteBeforeDial = m_bDeleteBeforeDial;
    k.DialImmediately = m_bDialImmediately;
    k.DirectCall = m_bDirectCall;
    k.Title = m_strTitle;
    if (m_strImageName.Compare(k.UserBitmap) != 0) {
        k.UserBitmap = m_strImageName;
        k.ImageChanged = 1;
        k.ImageNumber = 0;
    }
}

void CNameKeyProperties::OnKeySelected()
{
    UpdateImageData(TRUE);
    StoreShownKey();
    const int selected = m_ctlKeys.GetCurSel();
    CurrentKey = selected + 1;
    if (selected < 0 || static_cast<int>(m_keys.size()) < CurrentKey) {
        m_strDialNumber.Empty();
        m_strTitle.Empty();
        UpdateData(FALSE);
        return;
    }
    ShowKey(CurrentKey);
}

void CNameKeyProperties::OnImageSelected()
{
    UpdateImageData(TRUE);
}

void CNameKeyProperties::ResizeKeys(int count)
{
    for (int i = static_cast<int>(m_keys.size()); i < count; ++i) {
        auto key = std::make_unique<CNameKeySetting>();
        key->HotKey->Command = ClientCfg::kNameKeyCommandBase + i;
        m_keys.push_back(std::move(key));
    }
    const int previous = m_ctlKeys.GetCurSel();
    m_nKeyCount = count;
    FillKeyCombo(previous < count ? previous : 0);
    OnKeySelected();
}

void CNameKeyProperties::OnCountChanged(int count)
{
    if (m_bCountBusy || count == m_nKeyCount) return;
    m_bCountBusy = TRUE;
    UpdateData(TRUE);
    if (!m_strDialNumber.IsEmpty() || !m_strTitle.IsEmpty()) m_nKeysInUse = std::max(m_nKeysInUse, CurrentKey);
    m_bCountRejected = FALSE;
    if (count < 0 || count > ClientCfg::kMaxNameKeys) {
        ShowCount(m_nKeyCount);
        m_bCountRejected = TRUE;
        CString text;
        text.FormatMessage(IDS_KEY_COUNT_RANGE, ClientCfg::kMaxNameKeys);
        SheetBox().ShowWarningIdText(IDS_APP_TITLE, text);
        FocusControl(IDC_NAMEKEY_COUNT);
    } else if (count < m_nKeysInUse) {
        CString text;
        text.FormatMessage(IDS_KEYS_IN_USE, m_nKeysInUse);
        if (SheetBox().AskYesNoIdText(IDS_APP_TITLE, text, TRUE)) {
            ResizeKeys(count);
            m_nKeysInUse = std::min(m_nKeysInUse, count);
        } else {
            ShowCount(m_nKeyCount);
            m_bCountRejected = TRUE;
            FocusControl(IDC_NAMEKEY_COUNT);
        }
    } else {
        ResizeKeys(count);
    }
    m_bCountBusy = FALSE;
}

BOOL CNameKeyProperties::CommitCount()
{
    m_bCountRejected = FALSE;
    OnCountChanged(CKeyCountField::Read(this, IDC_NAMEKEY_COUNT));
    return !m_bCountRejected;
}

BOOL CNameKeyProperties::OnKillActive()
{
    if (!CommitCount() || !CUserPropertyPage::OnKillActive()) return FALSE;
    UpdateImageData(TRUE);
    if (!SingleKey) {
        ResizeKeys(m_nKeyCount);
        CurrentKey = m_ctlKeys.GetCurSel() + 1;
    }
    StoreShownKey();
    return TRUE;
}

void CNameKeyProperties::OnImportImage()
{
    if (!CommitCount() || !MayWriteFiles()) return;
    UpdateImageData(TRUE);
    const CClientPageProfile profile(kNameKeySection);
    CString folder = profile.GetString(kLastImageDir);
    if (folder.IsEmpty()) GetDocumentsFolder(&folder);
    CString filter;
    filter.LoadString(IDS_IMAGE_FILE_FILTER);
    CFileDialogEx dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.GetString(), this,
                         folder.GetString());
    if (dialog.DoModal() != IDOK || dialog.GetFileExt().CompareNoCase(L"bmp") != 0) return;
    const QFileInfo chosen(dialog.GetPathName().q());
    profile.WriteString(kLastImageDir, CString(chosen.absolutePath()));
    FileRecord upload;
    upload.Scope = kUserFileScope;
    upload.Category = kBitmaps;
    upload.UserID = m_pUser->UserID;
    upload.Name = CString(chosen.fileName());
    upload.LocalPath = CString(chosen.absoluteFilePath());
    BOOL uploaded = FALSE;
    {
        CWaitCursor wait;
        uploaded = m_pStore->UploadFile(&upload, TRUE);
    }
    if (!uploaded) {
        SheetBox().ShowWarningIdText(IDS_APP_TITLE, m_pStore->GetLastErrorText());
        return;
    }
    m_strImageName = upload.Name;
    UpdateImageData(FALSE);
}

void CNameKeyProperties::OnDeleteImage()
{
    if (!CommitCount() || !MayWriteFiles()) return;
    const int index = m_ctlImages.GetCurSel();
    const auto* record = index < 0 ? nullptr : static_cast<const FileRecord*>(m_ctlImages.GetItemDataPtr(index));
    if (!record || m_bIsServerImage || m_strImageName.IsEmpty()) return;
    CString question;
    question.FormatMessage(IDS_CONFIRM_DELETE_FILE, m_strImageName.GetString());
    if (!SheetBox().AskYesNoIdText(IDS_APP_TITLE, question, TRUE)) return;
    if (!m_pStore->DeleteFile(record)) {
        SheetBox().ShowWarningIdText(IDS_APP_TITLE, m_pStore->GetLastErrorText());
        return;
    }
    m_strImageName.Empty();
    UpdateImageData(FALSE);
}

void CNameKeyProperties::OnPicker()
{
}

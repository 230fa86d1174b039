/*
 * Edits a user's name keys on copies: LoadUserData clones them from the user or from an external
 * list, and SaveUserData clones them back to the same place. The controls show one key at a time
 * through page members, so StoreShownKey has to run before another key is shown or the page is
 * left. CurrentKey counts from 1 while m_keys counts from 0. The list may be longer than
 * m_nKeyCount, which says how many of its keys are in use.
 */
#include "clientcfg/pages/namekeyproperties.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/clientpageprofile.h"
#include "clientcfg/pages/keycountfield.h"
#include "console/consoleids.h"
#include "console/directorypickercall.h"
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
#include <QGuiApplication>

BEGIN_MESSAGE_MAP(CNameKeyProperties, CUserPropertyPage)
ON_CBN_SELCHANGE(IDC_NAMEKEY_KEYS, &CNameKeyProperties::OnKeySelected)
ON_CBN_SELCHANGE(IDC_NAMEKEY_IMAGES, &CNameKeyProperties::OnImageSelected)
ON_BN_CLICKED(IDC_NAMEKEY_IMPORT, &CNameKeyProperties::OnImportImage)
ON_BN_CLICKED(IDC_NAMEKEY_DELETE_IMAGE, &CNameKeyProperties::OnDeleteImage)
ON_BN_CLICKED(IDC_NAMEKEY_PICKER, &CNameKeyProperties::OnPicker)
END_MESSAGE_MAP()

namespace {
const wchar_t* const kNameKeySection = L"NameKeyProperties";
} // namespace

CNameKeyProperties::CNameKeyProperties() : CUserPropertyPage(IDD_NAME_KEYS)
{
    DeclareDialogButtons({IDC_NAMEKEY_IMPORT, IDC_NAMEKEY_DELETE_IMAGE, IDC_NAMEKEY_PICKER});
    DeclareItemPickers({IDC_NAMEKEY_KEYS});
}

// An access server that is not a CAccessCDS gives a null store; the page still loads, but OnPicker
// then does nothing.
BOOL CNameKeyProperties::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    return LoadUserData(user, dynamic_cast<CAccessCDS*>(access), nullptr);
}

// A null user keeps the one given at loading.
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
    // An external list is taken whole. From the user, the smaller of list length and NameKeyCount
    // counts: 12 entries with a count of 8 load 8 keys, 6 entries with a count of 10 load 6, and a
    // negative count loads none.
    const size_t count = external ? external->size() : std::min(source.size(), static_cast<size_t>(std::max(user->NameKeyCount, 0)));
    m_nKeyCount = static_cast<int>(count);
    // An empty slot becomes a default key, because the rest of the page dereferences the entries
    // without a check.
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
    // An external list takes precedence: the user's own keys and count are then left alone. Its
    // elements are replaced, so pointers to the old ones do not survive a save.
    if (m_pExternal) {
        copies(*m_pExternal);
        return TRUE;
    }
    if (m_nKeyCount != m_pUser->NameKeyCount) m_pUser->SetNameKeyCount(m_nKeyCount);
    // Keys behind the count stay in the list; the count says how many the client uses.
    if (!m_keys.empty()) copies(m_pUser->NameKeys);
    return TRUE;
}

void CNameKeyProperties::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAMEKEY_KEYS, m_ctlKeys);
    DDX_Control(pDX, IDC_NAMEKEY_IMAGES, m_images.Combo);
    DDX_Control(pDX, IDC_NAMEKEY_DELETE_IMAGE, m_images.DeleteButton);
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
    // Searches backwards and returns a place counted from 1, or 0 when no key has a number: with
    // numbers in keys 1 and 5 of 8 it returns 5. The smaller of count and list length keeps the
    // index inside the list.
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
    m_images.Bind(this, IDC_NAMEKEY_DELETE_IMAGE, m_pStore, m_pUser);
    CKeyCountField::Attach(this, IDC_NAMEKEY_COUNT, 0, kNameKeyCountEditMax, [this](int value) { OnCountChanged(value); });
    ShowCount(m_nKeyCount);
    m_nKeysInUse = LastKeyWithNumber();
    // A key chosen by the caller before the dialog opens is kept if it exists. With no keys at all
    // CurrentKey still becomes 1, hence the test of the list size before ShowKey.
    if (CurrentKey < 1 || CurrentKey > m_nKeyCount) CurrentKey = 1;
    FillKeyCombo(CurrentKey - 1);
    if (static_cast<int>(m_keys.size()) >= CurrentKey && CurrentKey >= 1) ShowKey(CurrentKey);
    else UpdateImageData(FALSE);
    // The caller has fixed the key to edit, so neither another key nor another count may be
    // chosen.
    if (SingleKey) {
        for (int id : {IDC_NAMEKEY_KEYS, IDC_NAMEKEY_COUNT}) EnableControl(id, FALSE);
    }
    EnableControl(IDC_NAMEKEY_IMPORT, m_images.MayWrite());
    return TRUE;
}

void CNameKeyProperties::FillKeyCombo(int select)
{
    m_ctlKeys.ResetContent();
    for (int n = 1; n <= m_nKeyCount; ++n) {
        CString text;
        text.FormatMessage(IDS_KEY_ENTRY, n);
        // A combo box would show the mnemonic mark as a plain character.
        text.Remove(L'&');
        m_ctlKeys.AddString(text.GetString());
    }
    if (m_nKeyCount > 0) m_ctlKeys.SetCurSel(select >= 0 && select < m_nKeyCount ? select : 0);
}

// The key must lie between 1 and the size of m_keys; callers check this first.
void CNameKeyProperties::ShowKey(int key)
{
    const CNameKeySetting& k = *m_keys[static_cast<size_t>(key - 1)];
    m_strDialNumber = k.DialNumber;
    m_bDeleteBeforeDial = k.DeleteBeforeDial;
    m_bDialImmediately = k.DialImmediately;
    m_bDirectCall = k.DirectCall;
    m_strTitle = k.Title;
    m_images.ImageName = k.UserBitmap;
    UpdateImageData(FALSE);
}

void CNameKeyProperties::UpdateImageData(BOOL read)
{
    m_images.Update(read);
    UpdateData(read);
}

void CNameKeyProperties::StoreShownKey()
{
    // CurrentKey is 0 after the combo had no selection; there is then no key to store into.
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
    // Only a different name marks the image as changed and drops its number, so storing an
    // untouched key keeps both.
    if (m_images.ImageName.Compare(k.UserBitmap) != 0) {
        k.UserBitmap = m_images.ImageName;
        k.ImageChanged = 1;
        k.ImageNumber = 0;
    }
}

// When this runs the combo already has the new selection, but the fields and CurrentKey still
// belong to the old key. With key 3 shown and index 4 picked, the fields go into key 3 first, then
// CurrentKey becomes 5 and key 5 is shown.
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

// Only lengthens the list; a count at or below its size changes nothing. The command follows the
// index from 0, so the ninth key gets the base plus 8.
void CNameKeyProperties::AppendKeys(int count)
{
    for (int i = static_cast<int>(m_keys.size()); i < count; ++i) {
        auto key = std::make_unique<CNameKeySetting>();
        key->HotKey->Command = ClientCfg::kNameKeyCommandBase + i;
        m_keys.push_back(std::move(key));
    }
}

// The position counts from 0 and must not be negative. With 4 keys, position 6 lengthens list and
// count to 7. The page keeps ownership of the returned key.
CNameKeySetting* CNameKeyProperties::ImportKey(int position)
{
    if (position >= static_cast<int>(m_keys.size())) {
        AppendKeys(position + 1);
        m_nKeyCount = static_cast<int>(m_keys.size());
    }
    return m_keys[static_cast<size_t>(position)].get();
}

// The fields are filled from the list without being read first, so imported values replace what
// was shown. Without a window only m_nKeysInUse is renewed.
void CNameKeyProperties::RefreshKeys()
{
    m_nKeysInUse = LastKeyWithNumber();
    if (!GetSafeHwnd()) return;
    ShowCount(m_nKeyCount);
    if (CurrentKey < 1 || CurrentKey > m_nKeyCount) CurrentKey = 1;
    FillKeyCombo(CurrentKey - 1);
    if (CurrentKey <= static_cast<int>(m_keys.size())) ShowKey(CurrentKey);
}

void CNameKeyProperties::ReplaceKeys(KeyList keys)
{
    m_keys = std::move(keys);
    RefreshKeys();
}

// Shrinking from 8 to 5 lowers only the count; keys 6 to 8 stay in the list and return if it is
// raised again. The selection is read before FillKeyCombo empties the box, and OnKeySelected is
// called by hand because setting a selection in code sends no change message.
void CNameKeyProperties::ResizeKeys(int count)
{
    AppendKeys(count);
    const int previous = m_ctlKeys.GetCurSel();
    m_nKeyCount = count;
    FillKeyCombo(previous < count ? previous : 0);
    OnKeySelected();
}

void CNameKeyProperties::OnCountChanged(int count)
{
    // The busy flag stops a second change from starting while this one runs, for example during
    // the question below.
    if (m_bCountBusy || count == m_nKeyCount) return;
    m_bCountBusy = TRUE;
    UpdateData(TRUE);
    // Text typed into the shown key is not in the list yet but counts as use: with 3 keys in use
    // and a title typed into key 6, the figure becomes 6.
    if (!m_strDialNumber.IsEmpty() || !m_strTitle.IsEmpty()) m_nKeysInUse = std::max(m_nKeysInUse, CurrentKey);
    m_bCountRejected = FALSE;
    if (count < 0 || count > ClientCfg::kMaxNameKeys) {
        m_bCountRejected = TRUE;
        CKeyCountField::Refuse(this, IDC_NAMEKEY_COUNT, m_nKeyCount, IDS_KEY_COUNT_RANGE, ClientCfg::kMaxNameKeys);
    } else if (count < m_nKeysInUse) {
        CString text;
        text.FormatMessage(IDS_KEYS_IN_USE, m_nKeysInUse);
        // With 6 keys in use and 4 asked for, Yes shrinks to 4 and No restores the old count and
        // marks the new one as refused.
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

// The flag is cleared here because OnCountChanged returns early for an unchanged count without
// touching it.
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
    // Resizing to the same count makes the list at least that long and stores the shown key. A
    // single key skips this, as its number comes from the caller and not from the combo.
    if (!SingleKey) {
        ResizeKeys(m_nKeyCount);
        CurrentKey = m_ctlKeys.GetCurSel() + 1;
    }
    StoreShownKey();
    return TRUE;
}

void CNameKeyProperties::OnImportImage()
{
    if (!CommitCount() || !m_images.Import(kNameKeySection)) return;
    UpdateData(FALSE);
    SetModified(TRUE);
}

void CNameKeyProperties::OnDeleteImage()
{
    if (!CommitCount() || !m_images.Delete()) return;
    UpdateData(FALSE);
    SetModified(TRUE);
}

void CNameKeyProperties::OnPicker()
{
    // The modifier keys are read before CommitCount, whose question could outlast the key press.
    const bool wide = QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (!CommitCount() || !m_pUser || !m_pStore) return;
    CString name, number;
    if (!CDirectoryPickerCall::Pick(m_pStore, m_pUser->UserID, wide, &name, &number)) return;
    // Reading the fields first keeps switches the user has just changed when they are written back
    // below.
    UpdateData(TRUE);
    // The key's user is not taken over: storing the key clears it, as the number changed.
    m_strDialNumber = number;
    m_strTitle = name;
    UpdateData(FALSE);
    SetModified(TRUE);
}

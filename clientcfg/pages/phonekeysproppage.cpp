/*
 * Shows a phone's programmable keys as buttons and lets a click edit one of them. The control id
 * is turned into a key code, the code is looked up in the phone's settings, and a modal sheet is
 * run on the kind and value found. The key-type page calls back into this page to add or remove
 * the line-key and name-key pages while the sheet is open. Only OK writes to the phone; afterwards
 * the button labels are rebuilt from it.
 */
#include "clientcfg/pages/phonekeysproppage.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/phonekeyfunctiontable.h"
#include "platform/mfc/ui/uidefs.h"

CPhoneKeysPropPage::CPhoneKeysPropPage(UINT templateId, UINT bitmap, UINT firstKey, UINT keyCount, UINT firstModuleKey,
                                       UINT moduleKeyCount, const CString& title, int moduleNumber, int featureMask,
                                       int firstKeyCode)
    : CBasePropertyPage(templateId), m_nFirstKey(firstKey), m_nKeyCount(keyCount), m_nFirstModuleKey(firstModuleKey),
      m_nModuleKeyCount(moduleKeyCount), m_nModuleNumber(moduleNumber), m_nBitmap(bitmap), m_nFeatureMask(featureMask),
      m_strTitle(title), m_nFirstKeyCode(firstKeyCode)
{
    m_psp.strTitle = title;
    // Without this flag the sheet ignores strTitle and takes the tab's text from the dialog
    // template.
    m_psp.dwFlags |= PSP_USETITLE;
}

CPhoneKeysPropPage::~CPhoneKeysPropPage() = default;

// Keeps bare pointers and owns none of them, so the phone and both lists must outlive the page.
void CPhoneKeysPropPage::Init(CUserData* user, CAccessCDS* store, CPhoneSetting* phone,
                              CNameKeyProperties::KeyList* nameKeys, CLineKeyProperties::KeyList* lineKeys)
{
    m_pUser = user;
    m_pStore = store;
    m_pPhone = phone;
    m_pNameKeys = nameKeys;
    m_pLineKeys = lineKeys;
    // Without a phone the key-type page gets no lists and no owner.
    if (!phone) return;
    m_keyTypePage.SetLists(nameKeys, lineKeys, this);
    for (int* single : {&m_lineKeyPage.SingleKey, &m_nameKeyPage.SingleKey}) *single = 1;
    m_lineKeyPage.CurrentKey = 1;
    m_nameKeyPage.CurrentKey = 1;
}

// Built on first use and then kept for every key. The two flags record which optional pages are in
// this sheet, so they are reset together with its creation.
CPropertySheet& CPhoneKeysPropPage::KeySheet()
{
    if (!m_keySheet) {
        m_keySheet = std::make_unique<CPropertySheet>(IDS_PHONE_KEY_SHEET, this);
        m_keySheet->AddPage(&m_keyTypePage);
        m_bLinePageShown = m_bNamePageShown = FALSE;
    }
    return *m_keySheet;
}

// A phone key counts up from the first code: the fifth button gives 104, or 112 where the first
// code is 108. A module key combines a marker bit, the module number and a position from 1: the
// third key of module 2 gives 0x100 | (2 << 9) | 3 = 1283. Positions must stay below 256 or they
// would run into the marker bit.
int CPhoneKeysPropPage::KeyCodeOfControl(UINT controlId) const
{
    // Testing the lower bound first keeps the unsigned subtraction from wrapping around.
    if (controlId >= m_nFirstKey && controlId - m_nFirstKey < m_nKeyCount)
        return m_nFirstKeyCode + static_cast<int>(controlId - m_nFirstKey);
    if (controlId >= m_nFirstModuleKey && controlId - m_nFirstModuleKey < m_nModuleKeyCount)
        return kFirstModuleKeyCode | (m_nModuleNumber << kModuleShift) | static_cast<int>(controlId - m_nFirstModuleKey + 1);
    return 0;
}

BOOL CPhoneKeysPropPage::FindKeySetting(int keyCode, int& kind, int& value, CProgKeySetting** entry) const
{
    kind = value = 0;
    if (entry) *entry = nullptr;
    if (!m_pPhone) return FALSE;
    for (int p = 0; p < m_pPhone->NumberOfProgKeys; ++p) {
        CProgKeySetting* key = m_pPhone->GetProgKey(p);
        if (!key || key->ItspKeyCode != keyCode) continue;
        kind = key->SortOfKey;
        value = key->Mapping;
        // Points into the phone's own settings, so writing through it changes the phone.
        if (entry) *entry = key;
        return TRUE;
    }
    return FALSE;
}

CString CPhoneKeysPropPage::EntryText(UINT textId, int number, const CString& title)
{
    CString text;
    text.FormatMessage(textId, number);
    if (!title.IsEmpty()) text += L", " + title;
    return text;
}

CString CPhoneKeysPropPage::GetKeyLabel(UINT controlId) const
{
    int kind = 0, value = 0;
    CString label;
    if (!FindKeySetting(KeyCodeOfControl(controlId), kind, value)) {
        label.LoadString(IDS_NO_KEY_FUNCTION);
        return label;
    }
    // Stored values count from 0 and shown numbers from 1: value 2 reads as key 3. A value outside
    // the list gives an empty label, and an empty slot in the list gives the number without a
    // title.
    const auto entry = [value](UINT textId, const auto* keys) {
        if (!keys || value < 0 || value >= static_cast<int>(keys->size())) return CString();
        const auto& key = (*keys)[static_cast<size_t>(value)];
        return EntryText(textId, value + 1, key ? key->Title : CString());
    };
    switch (kind) {
    case CPhoneKeyFunctionTable::kFunctionKind: {
        UINT textId = IDS_NO_KEY_FUNCTION;
        // The loop runs on after a match, so the last row with this code supplies the text. It
        // looks at all rows, not just those the phone's mask offers.
        for (const PhoneKeyFunction& f : CPhoneKeyFunctionTable::Rows())
            if (f.Code == value) textId = f.TextId;
        label.LoadString(textId);
        return label;
    }
    case CPhoneKeyFunctionTable::kLineKeyKind:
        return entry(IDS_LINE_KEY_ENTRY, m_pLineKeys);
    case CPhoneKeyFunctionTable::kNameKeyKind:
        return entry(IDS_KEY_ENTRY, m_pNameKeys);
    default:
        return CString();
    }
}

// The button written to and the key read from may differ: with an offset of 16, the first button
// shows the label of the seventeenth control. Ids without a button are skipped.
void CPhoneKeysPropPage::LabelKeys(UINT first, UINT count, UINT offset)
{
    for (UINT id = first; id < first + count; ++id) {
        if (!GetDlgItem(static_cast<int>(id))) continue;
        // The entry texts' mnemonics mean nothing on a key.
        CString label = GetKeyLabel(id + offset);
        label.Remove(L'&');
        SetDlgItemText(static_cast<int>(id), label.GetString());
    }
}

void CPhoneKeysPropPage::UpdateKeyLabels()
{
    LabelKeys(m_nFirstKey, m_nKeyCount, 0);
    LabelKeys(m_nFirstModuleKey, m_nModuleKeyCount, 0);
}

void CPhoneKeysPropPage::ShowPicture(const CBitmap& bitmap)
{
    // Subclassing is done once per window, because attaching a control object that already has a
    // window fails.
    if (!m_ctlPicture.GetSafeHwnd() && GetDlgItem(IDC_PHONE_PICTURE)) m_ctlPicture.SubclassDlgItem(IDC_PHONE_PICTURE, this);
    // Only the handle is passed, so the bitmap has to live in a member for as long as it is shown.
    m_ctlPicture.SetBitmap(bitmap.GetSafeHandle());
}

BOOL CPhoneKeysPropPage::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    KeySheet();
    // The dialog can be created again for the same page object, and loading into a bitmap that
    // still holds one is not allowed.
    m_picture.DeleteObject();
    if (m_nBitmap) m_picture.LoadBitmap(m_nBitmap);
    ShowPicture(m_picture);
    return TRUE;
}

BOOL CPhoneKeysPropPage::OnSetActive()
{
    // Labels depend on the phone and on both key lists, which are shared by pointer and may have
    // changed while another page was in front.
    UpdateKeyLabels();
    return CBasePropertyPage::OnSetActive();
}

template <typename SingleKeyPage>
void CPhoneKeysPropPage::ShowSingleKeyPage(SingleKeyPage& page, BOOL& shown, BOOL show)
{
    // The flag prevents adding a page twice or removing an absent one. CurrentKey, which counts
    // from 1, is set only on the change from hidden to shown, so a page already in the sheet has
    // to be hidden first to move to another key.
    if (show && !shown) {
        page.CurrentKey = m_keyTypePage.Value + 1;
        page.SingleKey = 1;
        KeySheet().AddPage(&page);
        shown = TRUE;
    } else if (!show && shown) {
        KeySheet().RemovePage(&page);
        shown = FALSE;
    }
}

void CPhoneKeysPropPage::ShowLineKeyPage(BOOL show)
{
    ShowSingleKeyPage(m_lineKeyPage, m_bLinePageShown, show);
}

void CPhoneKeysPropPage::ShowNameKeyPage(BOOL show)
{
    ShowSingleKeyPage(m_nameKeyPage, m_bNamePageShown, show);
}

LRESULT CPhoneKeysPropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && EditKey(LOWORD(wParam))) return 0;
    return CBasePropertyPage::WindowProc(message, wParam, lParam);
}

BOOL CPhoneKeysPropPage::EditKey(UINT controlId)
{
    const int keyCode = KeyCodeOfControl(controlId);
    if (keyCode == 0) return FALSE;
    int kind = 0, value = 0;
    CProgKeySetting* entry = nullptr;
    // The entry found here is used again after the sheet closes, so nothing may rebuild the
    // phone's key settings while it is open.
    FindKeySetting(keyCode, kind, value, &entry);
    m_keyTypePage.Prepare(m_nFeatureMask, kind, value);
    m_lineKeyPage.LoadUserData(m_pUser, CString(), m_pLineKeys);
    m_nameKeyPage.LoadUserData(m_pUser, m_pStore, m_pNameKeys);
    // The sheet is reused, so pages left from the previous key are taken out; the key-type page
    // adds the right one again when it initialises.
    ShowLineKeyPage(FALSE);
    ShowNameKeyPage(FALSE);
    // Cancel still returns TRUE, since the click did belong to a key; the chosen kind and value
    // are dropped.
    if (KeySheet().DoModal() != IDOK) return TRUE;
    StoreKey(keyCode, entry, m_keyTypePage.Kind, m_keyTypePage.Value);
    m_lineKeyPage.SaveUserData();
    m_nameKeyPage.SaveUserData();
    UpdateKeyLabels();
    return TRUE;
}

// Three outcomes: an existing setting with a new kind is overwritten in place, an existing one
// with kind 0 is removed, and a key without a setting gets one appended unless the kind is 0.
void CPhoneKeysPropPage::StoreKey(int keyCode, CProgKeySetting* entry, int kind, int value)
{
    if (!m_pPhone) return;
    if (entry && kind != 0) {
        entry->SortOfKey = kind;
        entry->Mapping = value;
        return;
    }
    const int count = m_pPhone->NumberOfProgKeys;
    if (entry) {
        // Kind 0 takes the key's setting away; the keys after it move up.
        int p = 0;
        while (p < count && m_pPhone->GetProgKey(p) != entry) ++p;
        // Copies from front to back, so each setting is read before it is overwritten. Removing
        // index 1 of 5 copies 2 to 1, 3 to 2 and 4 to 3, and the count then drops to 4.
        for (; p + 1 < count; ++p) m_pPhone->GetProgKey(p)->Copy(m_pPhone->GetProgKey(p + 1));
        m_pPhone->SetProgKeyCount(count - 1);
        return;
    }
    if (kind == 0) return;
    m_pPhone->SetProgKeyCount(count + 1);
    // The old count is the index of the slot just added: with 4 settings before, the new one is at
    // index 4.
    CProgKeySetting* key = m_pPhone->GetProgKey(count);
    key->ItspKeyCode = keyCode;
    key->SortOfKey = kind;
    key->Mapping = value;
}

/*
 * Edits a working copy of a user's line keys and writes it back on save. LoadUserData clones the
 * keys from the user or an external list, OnInitDialog fills the combos, and ShowKey puts one key
 * into the controls. StoreShownKey takes the controls back into the key at CurrentKey, which
 * counts from 1, before another is selected or the page is left. SaveUserData copies m_keys
 * without reading the controls, so the shown key has to be stored first. Number entries carry an
 * index into m_filterNumbers or m_lineNumbers, because their text also holds names.
 */
#include "clientcfg/pages/linekeyproperties.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/keycountfield.h"
#include "console/consoleids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QComboBox>
#include <QRegularExpression>

BEGIN_MESSAGE_MAP(CLineKeyProperties, CUserPropertyPage)
ON_CBN_SELCHANGE(IDC_LINEKEY_KEYS, &CLineKeyProperties::OnKeySelected)
ON_BN_CLICKED(IDC_LINEKEY_EXCLUSIVE, &CLineKeyProperties::OnExclusiveClicked)
ON_BN_CLICKED(IDC_LINEKEY_TIMEOUT_ON, &CLineKeyProperties::OnTimeoutClicked)
END_MESSAGE_MAP()

namespace {
const wchar_t* const kOwnExtensions = CLineKeySetting::kFilterOwnExtensions;
const wchar_t* const kGroupCalls = CLineKeySetting::kFilterGroupCalls;
constexpr int kLineKeyCountEditMax = 9999;
} // namespace

CLineKeyProperties::CLineKeyProperties() : CUserPropertyPage(IDD_LINE_KEYS)
{
    DeclareItemPickers({IDC_LINEKEY_KEYS});
}

// Needs at least one digit: "204" passes, while "20 4", "+204" and an empty text fail.
BOOL CLineKeyProperties::IsLineNumber(const CString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text.q()).hasMatch();
}

BOOL CLineKeyProperties::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    return LoadUserData(user, CString(), nullptr);
}

BOOL CLineKeyProperties::SaveToUserData(CUserData* user)
{
    // A user given here replaces the loaded one, so the keys can go into another record than they
    // came from.
    if (user) m_pUser = user;
    SaveUserData();
    return TRUE;
}

// A given external list supplies the keys here and receives them in SaveUserData. Its address is
// kept, so it has to live until then. The key count comes from the user in either case.
BOOL CLineKeyProperties::LoadUserData(CUserData* user, const CString& extraNumbers, KeyList* external)
{
    m_pUser = user;
    m_pExternal = external;
    m_extraNumbers.clear();
    // "201, 202,,203" gives 201, 202 and 203: pieces are trimmed and blank ones dropped.
    for (const QString& piece : extraNumbers.q().split(u','))
        if (!piece.trimmed().isEmpty()) m_extraNumbers << piece.trimmed();
    if (!user) return FALSE;
    m_nKeyCount = user->LineKeyCount;
    // The list wins over a stored count that disagrees with it: a count of 8 with 5 keys becomes
    // 5.
    if (static_cast<size_t>(m_nKeyCount) != user->LineKeys.size()) m_nKeyCount = static_cast<int>(user->LineKeys.size());
    const KeyList& source = external ? *external : user->LineKeys;
    m_keys.clear();
    // Bounded by the source too: an external list of 3 keys with a count of 5 gives 3 working
    // keys, which is why other methods test CurrentKey against m_keys.size() before using it.
    for (int i = 0; i < m_nKeyCount && i < static_cast<int>(source.size()); ++i)
        m_keys.push_back(std::make_unique<CLineKeySetting>(*source[static_cast<size_t>(i)]));
    return TRUE;
}

// Takes ownership of the new keys and shows the current one from them, overwriting what the
// controls held. The key count stays as it is.
void CLineKeyProperties::ReplaceKeys(KeyList keys)
{
    m_keys = std::move(keys);
    if (GetSafeHwnd() && !Inactive && CurrentKey >= 1 && CurrentKey <= static_cast<int>(m_keys.size())) ShowKey(CurrentKey);
}

int CLineKeyProperties::SaveUserData()
{
    if (Inactive || !m_pUser) return 0;
    // Clones the keys, so the page keeps its own objects and can go on editing after a save.
    const auto copies = [this](KeyList& target) {
        target.clear();
        for (const auto& k : m_keys) target.push_back(std::make_unique<CLineKeySetting>(*k));
    };
    // With an external list the user's own count and keys stay untouched.
    if (m_pExternal) {
        copies(*m_pExternal);
        return 1;
    }
    m_pUser->LineKeyCount = m_nKeyCount;
    if (!m_keys.empty()) copies(m_pUser->LineKeys);
    return 1;
}

void CLineKeyProperties::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINEKEY_KEYS, m_ctlKeys);
    DDX_Control(pDX, IDC_LINEKEY_FILTER, m_ctlFilter);
    DDX_Control(pDX, IDC_LINEKEY_NUMBER_LIST, m_ctlNumberList);
    DDX_Control(pDX, IDC_LINEKEY_NUMBER_EDIT, m_ctlNumberEdit);
    DDX_Text(pDX, IDC_LINEKEY_TITLE, m_strTitle);
    // By MFC's rule a check directly follows the exchange of the control it belongs to, so that a
    // failure leads back to that field.
    DDV_MaxChars(pDX, m_strTitle, kNameKeyTextMax);
    DDX_Check(pDX, IDC_LINEKEY_OPTION1, m_bOption1);
    DDX_Check(pDX, IDC_LINEKEY_TIMEOUT_ON, m_bTimeoutEnabled);
    DDX_Text(pDX, IDC_LINEKEY_TIMEOUT, m_nTimeout);
    DDV_MinMaxInt(pDX, m_nTimeout, kMinLineKeyTimeout, kMaxLineKeyTimeout);
    DDX_Check(pDX, IDC_LINEKEY_EXCLUSIVE, m_bOption2);
}

int CLineKeyProperties::NumberComboId() const
{
    return m_nEdit ? IDC_LINEKEY_NUMBER_EDIT : IDC_LINEKEY_NUMBER_LIST;
}

// An entry's index is its key number minus 1. A select of -1, or one past the end such as 5 with 4
// keys, falls back to the first key.
void CLineKeyProperties::FillKeyCombo(int select)
{
    m_ctlKeys.ResetContent();
    for (int n = 1; n <= m_nKeyCount; ++n) {
        CString text;
        text.FormatMessage(IDS_LINE_KEY_ENTRY, n);
        text.Remove(L'&');
        m_ctlKeys.AddString(text.GetString());
    }
    if (m_nKeyCount > 0) m_ctlKeys.SetCurSel(select >= 0 && select < m_nKeyCount ? select : 0);
}

BOOL CLineKeyProperties::OnInitDialog()
{
    CUserPropertyPage::OnInitDialog();
    // The editable number box takes the place of the select-only one on an editable page.
    if (CWnd* list = GetDlgItem(IDC_LINEKEY_NUMBER_LIST)) list->ShowWindow(m_nEdit ? SW_HIDE : SW_SHOW);
    if (CWnd* edit = GetDlgItem(IDC_LINEKEY_NUMBER_EDIT)) edit->ShowWindow(m_nEdit ? SW_SHOW : SW_HIDE);
    // One of the two number boxes is visible, chosen by m_nEdit; ShowKey chooses in the same way,
    // so both work on the box filled here.
    CComboBox& numbers = m_nEdit ? m_ctlNumberEdit : m_ctlNumberList;
    m_filterNumbers.clear();
    m_lineNumbers.clear();
    // Inactive starts as 1 and is cleared here if the requested key exists. Key 9 of 8 leaves the
    // page inactive, and so does key 1 when there are no keys.
    if (CurrentKey <= m_nKeyCount) Inactive = 0;
    FillKeyCombo(-1);
    CKeyCountField::Attach(this, IDC_LINEKEY_COUNT, 0, kLineKeyCountEditMax, [this](int value) { OnCountChanged(value); });
    CKeyCountField::Show(this, IDC_LINEKEY_COUNT, m_nKeyCount);

    const auto addFilter = [this](UINT id) {
        CString text;
        text.LoadString(id);
        const int index = m_ctlFilter.AddString(text.GetString());
        // These entries have no number behind them, so they hold -1 and are recognised by the
        // positions kept below.
        m_ctlFilter.SetItemData(index, static_cast<DWORD_PTR>(-1));
        return index;
    };
    m_allCallsEntry = addFilter(IDS_FILTER_ALL_CALLS);
    m_ownExtensionsEntry = m_pUser && m_pUser->OwnNumberCount > 1 ? addFilter(IDS_FILTER_OWN_EXTENSIONS) : -1;
    m_groupCallsEntry = addFilter(IDS_FILTER_GROUP_CALLS);
    if (m_pUser) {
        std::vector<_InternalNumberDef> own;
        m_pUser->GetNonFaxInternalNumbers(&own);
        // The number leads the text, because SelectPrefixed finds entries by it. The item data is
        // the index of the number just appended.
        for (const _InternalNumberDef& n : own) {
            CString text = n.Number;
            if (!m_pUser->Name.IsEmpty()) text += L", " + m_pUser->Name;
            if (!n.PublicNumbers.empty() && !m_pUser->Name.IsEmpty()) text += L", " + n.PublicNumbers.front().Number;
            m_filterNumbers << n.Number.q();
            m_lineNumbers << n.Number.q();
            m_ctlFilter.SetItemData(m_ctlFilter.AddString(text.GetString()), m_filterNumbers.size() - 1);
            numbers.SetItemData(numbers.AddString(text.GetString()), m_lineNumbers.size() - 1);
        }
        CString substitute;
        substitute.LoadString(IDS_SUBSTITUTED_SUFFIX);
        // Substituted numbers go into the number box alone: a key can use one, but the call filter
        // does not offer it.
        for (const _SubstitutedNumberDef& s : m_pUser->SubstitutedNumbers) {
            CString text = s.InternalNumber + L", " + s.OwnerName;
            if (!s.PublicNumbers.IsEmpty()) text += L", " + s.PublicNumbers;
            text += L" " + substitute;
            m_lineNumbers << s.InternalNumber.q();
            numbers.SetItemData(numbers.AddString(text.GetString()), m_lineNumbers.size() - 1);
        }
        // Count and list may differ in length, so both bound the loop; value(i) gives an empty
        // text where none is stored.
        for (int i = 0; i < m_pUser->GroupNumberCount && i < m_pUser->GroupNumbers.size(); ++i) {
            const QString text = m_pUser->GroupNumbers[i] + QStringLiteral(", ") + m_pUser->GroupNumberTexts.value(i);
            m_filterNumbers << m_pUser->GroupNumbers[i];
            m_lineNumbers << m_pUser->GroupNumbers[i];
            m_ctlFilter.SetItemData(m_ctlFilter.AddString(CString(text).GetString()), m_filterNumbers.size() - 1);
            numbers.SetItemData(numbers.AddString(CString(text).GetString()), m_lineNumbers.size() - 1);
        }
    }
    for (const QString& extra : std::as_const(m_extraNumbers)) {
        m_lineNumbers << extra;
        numbers.SetItemData(numbers.AddString(CString(extra).GetString()), m_lineNumbers.size() - 1);
    }

    // The requested key is not among the listed ones, so it gets an entry of its own to be named
    // by, before the child widgets are disabled and the message is shown.
    if (Inactive) {
        CString text;
        text.FormatMessage(IDS_LINE_KEY_ENTRY, CurrentKey);
        text.Remove(L'&');
        m_ctlKeys.SetCurSel(m_ctlKeys.AddString(text.GetString()));
        m_ctlFilter.SetCurSel(m_allCallsEntry);
        numbers.SetCurSel(0);
        for (QWidget* child : GetWidget()->findChildren<QWidget*>()) child->setEnabled(false);
        SheetBox().ShowInfo(IDS_APP_TITLE, IDS_LINE_KEY_INACTIVE);
        return TRUE;
    }
    if (CurrentKey < 1 || CurrentKey > m_nKeyCount) CurrentKey = 1;
    m_ctlKeys.SetCurSel(CurrentKey - 1);
    if (CurrentKey <= static_cast<int>(m_keys.size())) ShowKey(CurrentKey);
    if (SingleKey) {
        EnableControl(IDC_LINEKEY_KEYS, FALSE);
        if (!m_nEdit) EnableControl(IDC_LINEKEY_COUNT, FALSE);
    }
    return TRUE;
}

// Selects nothing itself; it answers an index or -1. The comma is tried first so that 20 finds
// "20, ..." and not "201, ...". The bare number is the fallback for entries without a name, such
// as the extra numbers.
int CLineKeyProperties::SelectPrefixed(CComboBox& combo, const CString& value)
{
    int found = combo.FindString(-1, (value + L",").GetString());
    if (found < 0) found = combo.FindString(-1, value.GetString());
    return found;
}

void CLineKeyProperties::ShowKey(int key)
{
    // The key counts from 1 and is not checked here; callers make sure that m_keys holds it.
    const CLineKeySetting& k = *m_keys[static_cast<size_t>(key - 1)];
    m_strTitle = k.Title;
    m_bOption1 = k.Option1;
    m_bTimeoutEnabled = k.TimeoutEnabled;
    m_nTimeout = k.Timeout;
    m_bOption2 = k.Option2;
    int filter = m_allCallsEntry;
    // A stored filter is one of two keywords or a number. One that matches no entry is shown as
    // all calls.
    if (k.CallFilter.CompareNoCase(kOwnExtensions) == 0 && m_ownExtensionsEntry >= 0) filter = m_ownExtensionsEntry;
    else if (k.CallFilter.CompareNoCase(kGroupCalls) == 0) filter = m_groupCallsEntry;
    else if (!k.CallFilter.IsEmpty()) {
        const int found = SelectPrefixed(m_ctlFilter, k.CallFilter);
        if (found >= 0) filter = found;
    }
    m_ctlFilter.SetCurSel(filter);
    CComboBox& numbers = m_nEdit ? m_ctlNumberEdit : m_ctlNumberList;
    if (!k.ForeignNumber) {
        numbers.SetCurSel(HeldEntry(k, numbers));
    } else if (m_nEdit) {
        // In Qt, dropping the index of an editable box empties its text, so this has to come
        // before the number is set.
        numbers.SetCurSel(-1);
        numbers.Combo()->setEditText(k.Number.q());
    } else {
        CString foreign;
        foreign.LoadString(IDS_FOREIGN_NUMBER);
        numbers.SetCurSel(-1);
        // A box that only selects cannot show a number outside its list, so the placeholder shows
        // it and the box is disabled.
        numbers.Combo()->setPlaceholderText((k.Number + L", " + foreign).q());
        numbers.EnableWindow(FALSE);
    }
    UpdateData(FALSE);
    EnableControl(IDC_LINEKEY_TIMEOUT, m_bTimeoutEnabled);
}

int CLineKeyProperties::HeldEntry(const CLineKeySetting& k, CComboBox& numbers)
{
    if (k.ForeignNumber) return -1;
    const int found = SelectPrefixed(numbers, k.Number);
    return found >= 0 ? found : 0;
}

CString CLineKeyProperties::KeptOrListed(const CLineKeySetting& k, int selected, CComboBox& numbers) const
{
    // The entry that shows the number the key holds now, left selected, keeps that number (also
    // one that is empty or no longer listed, which shows as the first entry).
    if (selected == HeldEntry(k, numbers))
        return k.Number;
    // Another entry was picked: its data leads to the bare number, without the names in its text.
    return CString(m_lineNumbers.value(static_cast<int>(numbers.GetItemData(selected))));
}

// Title, switches and time-out come from the members, so UpdateData(TRUE) has to run first. FALSE
// means that a typed number was refused, and then no key has been changed.
BOOL CLineKeyProperties::StoreShownKey(BOOL clearOtherMarks)
{
    if (Inactive || CurrentKey < 1 || CurrentKey > static_cast<int>(m_keys.size())) return TRUE;
    CLineKeySetting& k = *m_keys[static_cast<size_t>(CurrentKey - 1)];
    CString number;
    int foreign = k.ForeignNumber;
    if (m_nEdit) {
        const QComboBox* combo = m_ctlNumberEdit.Combo();
        const int selected = combo->currentIndex();
        const QString typed = combo->currentText();
        // Typing over an entry can leave the index where it was, so the text has to match as well
        // before the entry counts as selected.
        if (selected >= 0 && combo->itemText(selected) == typed) {
            number = KeptOrListed(k, selected, m_ctlNumberEdit);
            foreign = 0;
        } else if (typed.trimmed().isEmpty() && k.Number.IsEmpty()) {
            // A key without a number, left empty (there may be no number to list), keeps none.
            number.Empty();
            foreign = 0;
        } else {
            number = CString(typed.trimmed());
            if (!IsLineNumber(number)) {
                SheetBox().ShowWarning(IDS_APP_TITLE, IDS_NUMBER_DIGITS_ONLY);
                return FALSE;
            }
            // Typing 204 while 204 is listed counts as picking it; a number not in m_lineNumbers
            // makes the key foreign.
            foreign = m_lineNumbers.contains(number.q()) ? 0 : 1;
        }
    } else if (!k.ForeignNumber) {
        const int selected = m_ctlNumberList.GetCurSel();
        if (selected >= 0) number = KeptOrListed(k, selected, m_ctlNumberList);
    } else {
        number = k.Number;
    }
    // The shown key's mark is cleared along with the others and set again below, so one key is
    // left with it.
    if (clearOtherMarks && m_bOption2)
        for (auto& other : m_keys) other->Option2 = 0;
    k.Title = m_strTitle;
    k.Option1 = m_bOption1;
    k.TimeoutEnabled = m_bTimeoutEnabled;
    k.Timeout = m_nTimeout;
    k.Option2 = m_bOption2;
    const int filter = m_ctlFilter.GetCurSel();
    // A negative selection is caught first, because m_ownExtensionsEntry is also -1 when that
    // filter is not offered.
    if (filter == m_allCallsEntry || filter < 0) k.CallFilter.Empty();
    else if (filter == m_ownExtensionsEntry) k.CallFilter = kOwnExtensions;
    else if (filter == m_groupCallsEntry) k.CallFilter = kGroupCalls;
    else k.CallFilter = CString(m_filterNumbers.value(static_cast<int>(m_ctlFilter.GetItemData(filter))));
    k.Number = number;
    k.ForeignNumber = foreign;
    return TRUE;
}

void CLineKeyProperties::OnKeySelected()
{
    if (Inactive) return;
    const int selected = m_ctlKeys.GetCurSel();
    // The combo already stands on the new key while the controls still hold the old one. If the
    // old one cannot be stored, the combo goes back to it.
    if (!UpdateData(TRUE) || !StoreShownKey(TRUE)) {
        m_ctlKeys.SetCurSel(CurrentKey - 1);
        return;
    }
    CurrentKey = selected + 1;
    if (CurrentKey >= 1 && CurrentKey <= static_cast<int>(m_keys.size())) ShowKey(CurrentKey);
}

void CLineKeyProperties::OnExclusiveClicked()
{
    // Runs for ticking and unticking alike; the new state of the shown key arrives later through
    // StoreShownKey.
    for (auto& k : m_keys) k->Option2 = 0;
}

void CLineKeyProperties::OnTimeoutClicked()
{
    EnableControl(IDC_LINEKEY_TIMEOUT, IsDlgButtonChecked(IDC_LINEKEY_TIMEOUT_ON) != 0);
}

// Adds keys but removes none: going from 8 to 5 keeps the last three in m_keys, so a return to 8
// on the open page shows them with their settings.
void CLineKeyProperties::ResizeKeys(int count)
{
    while (static_cast<int>(m_keys.size()) < count) m_keys.push_back(std::make_unique<CLineKeySetting>());
    const int previous = m_ctlKeys.GetCurSel();
    m_nKeyCount = count;
    FillKeyCombo(previous);
    // previous counts from 0: with a count of 5, index 5 was the sixth key, which is no longer
    // offered. The combo has fallen back to the first entry, so CurrentKey and the controls
    // follow.
    if (previous >= count) {
        CurrentKey = 1;
        ShowKey(1);
    }
}

void CLineKeyProperties::OnCountChanged(int count)
{
    if (Inactive || m_bCountBusy || count == m_nKeyCount) return;
    // Bars a nested call while Refuse has its message box open.
    m_bCountBusy = TRUE;
    m_bCountRejected = FALSE;
    // The spin lets 0 and numbers above the limit through, so the range is enforced here.
    if (count <= 0 || count > ClientCfg::kMaxLineKeys) {
        m_bCountRejected = TRUE;
        CKeyCountField::Refuse(this, IDC_LINEKEY_COUNT, m_nKeyCount, IDS_LINE_KEY_COUNT_RANGE, ClientCfg::kMaxLineKeys);
    } else {
        ResizeKeys(count);
    }
    m_bCountBusy = FALSE;
}

BOOL CLineKeyProperties::CommitCount()
{
    // Reset here too, because OnCountChanged returns early for an unchanged count and would leave
    // an earlier refusal standing.
    m_bCountRejected = FALSE;
    OnCountChanged(CKeyCountField::Read(this, IDC_LINEKEY_COUNT));
    return !m_bCountRejected;
}

BOOL CLineKeyProperties::OnKillActive()
{
    if (Inactive) return TRUE;
    // The count goes first, since ResizeKeys may show key 1 and refill the controls. The base call
    // then reads the controls into the members that StoreShownKey uses.
    if (!CommitCount() || !CUserPropertyPage::OnKillActive()) return FALSE;
    return StoreShownKey(TRUE);
}

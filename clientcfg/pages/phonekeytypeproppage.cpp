/*
 * Lets the user pick what a key does and, for a line or name key, which one. The owner calls
 * Prepare before the sheet opens and reads Kind and Value after OK; in between, each selection
 * updates these two at once. A chosen function row is turned into kind and value by the function
 * table, then the owner adds or removes the matching settings page, and the index list is
 * refilled. Initial copies of kind and value are kept so that switching rows can return to the
 * starting key.
 */
#include "clientcfg/pages/phonekeytypeproppage.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/phonekeyfunctiontable.h"
#include "clientcfg/pages/phonekeysproppage.h"
#include "platform/mfc/ui/dataexchange.h"

BEGIN_MESSAGE_MAP(CPhoneKeytypePropPage, CBasePropertyPage)
ON_CBN_SELCHANGE(IDC_PHONE_KEY_FUNCTION, &CPhoneKeytypePropPage::OnKeyTypeChanged)
ON_CBN_SELCHANGE(IDC_PHONE_KEY_INDEX, &CPhoneKeytypePropPage::OnKeyIndexChanged)
END_MESSAGE_MAP()

CPhoneKeytypePropPage::CPhoneKeytypePropPage() : CBasePropertyPage(IDD_PHONE_KEY_TYPE) {}

// The lists and the owner are borrowed. Without an owner, ChooseRow and OnKeyIndexChanged do
// nothing.
void CPhoneKeytypePropPage::SetLists(CNameKeyProperties::KeyList* nameKeys, CLineKeyProperties::KeyList* lineKeys,
                                     CPhoneKeysPropPage* owner)
{
    m_pNameKeys = nameKeys;
    m_pLineKeys = lineKeys;
    m_pOwner = owner;
}

// Touches no control, because the dialog does not exist yet; OnInitDialog turns these values into
// selections.
void CPhoneKeytypePropPage::Prepare(int featureMask, int kind, int value)
{
    FeatureMask = featureMask;
    Kind = kind;
    Value = value;
}

void CPhoneKeytypePropPage::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PHONE_KEY_FUNCTION, m_ctlFunction);
    DDX_Control(pDX, IDC_PHONE_KEY_INDEX, m_ctlKeyIndex);
}

BOOL CPhoneKeytypePropPage::OnInitDialog()
{
    CBasePropertyPage::OnInitDialog();
    // Taken before any choice overwrites Kind and Value, as ChooseRow works from these copies.
    InitialKind = Kind;
    InitialValue = Value;
    m_ctlFunction.ResetContent();
    for (int row : CPhoneKeyFunctionTable::OfferedRows(FeatureMask)) {
        CString text;
        text.LoadString(CPhoneKeyFunctionTable::Rows()[static_cast<size_t>(row)].TextId);
        // The row number travels as item data, because rows hidden by the feature mask make list
        // positions differ from table rows.
        m_ctlFunction.SetItemData(m_ctlFunction.AddString(text.GetString()), static_cast<DWORD_PTR>(row));
    }
    m_ctlKeyIndex.EnableWindow(FALSE);
    const int preselected = CPhoneKeyFunctionTable::PreselectedRow(FeatureMask, Kind, Value);
    if (preselected >= 0) {
        CString text;
        text.LoadString(CPhoneKeyFunctionTable::Rows()[static_cast<size_t>(preselected)].TextId);
        m_ctlFunction.SelectString(-1, text.GetString());
        // Selecting from code sends no change notification, so the handler is called directly;
        // this is what adds the line-key or name-key page for a key that already is one.
        OnKeyTypeChanged();
    } else {
        // The kind stays as it was until a row is chosen.
        m_ctlFunction.SetCurSel(0);
    }
    return TRUE;
}

void CPhoneKeytypePropPage::OnKeyTypeChanged()
{
    const int selection = m_ctlFunction.GetCurSel();
    // GetCurSel returns -1 when nothing is selected.
    if (selection < 0) return;
    ChooseRow(static_cast<int>(m_ctlFunction.GetItemData(selection)));
}

void CPhoneKeytypePropPage::ChooseRow(int row)
{
    if (!m_pOwner) return;
    // Uses the initial pair, not the current one: a key that opened as a line key with value 2,
    // was moved to 5 in the index list and then has the line-key row chosen again goes back to 2.
    const CPhoneKeyFunctionTable::Choice choice = CPhoneKeyFunctionTable::Choose(row, InitialKind, InitialValue);
    Kind = choice.Kind;
    Value = choice.Value;
    // Hide first, so that a page shown again opens at the key's value.
    if (Kind != CPhoneKeyFunctionTable::kLineKeyKind) m_pOwner->ShowLineKeyPage(FALSE);
    if (Kind != CPhoneKeyFunctionTable::kNameKeyKind) m_pOwner->ShowNameKeyPage(FALSE);
    if (Kind == CPhoneKeyFunctionTable::kLineKeyKind) m_pOwner->ShowLineKeyPage(TRUE);
    if (Kind == CPhoneKeyFunctionTable::kNameKeyKind) m_pOwner->ShowNameKeyPage(TRUE);
    FillKeyIndexList();
}

// A list position is used directly as the key's value, so entries must stay in key order; a
// sorting combo box would break this. Only the text counts from 1.
void CPhoneKeytypePropPage::FillKeyIndexList()
{
    m_ctlKeyIndex.ResetContent();
    const auto fill = [this](UINT textId, const auto& keys) {
        int number = 1;
        for (const auto& key : keys) {
            CString text = CPhoneKeysPropPage::EntryText(textId, number++, key ? key->Title : CString());
            text.Remove(L'&');
            m_ctlKeyIndex.AddString(text.GetString());
        }
        // A value past the end of the list leaves the box without a selection.
        m_ctlKeyIndex.SetCurSel(Value);
        m_ctlKeyIndex.EnableWindow(TRUE);
    };
    if (Kind == CPhoneKeyFunctionTable::kLineKeyKind && m_pLineKeys) fill(IDS_LINE_KEY_ENTRY, *m_pLineKeys);
    else if (Kind == CPhoneKeyFunctionTable::kNameKeyKind && m_pNameKeys) fill(IDS_KEY_ENTRY, *m_pNameKeys);
    else m_ctlKeyIndex.EnableWindow(FALSE);
}

void CPhoneKeytypePropPage::OnKeyIndexChanged()
{
    const int selection = m_ctlKeyIndex.GetCurSel();
    if (selection < 0 || !m_pOwner) return;
    // Position and value both count from 0, so no conversion is needed; the page shown below adds
    // 1 for its CurrentKey.
    Value = selection;
    // Shown again, the page opens at the chosen key.
    if (Kind == CPhoneKeyFunctionTable::kLineKeyKind) {
        m_pOwner->ShowLineKeyPage(FALSE);
        m_pOwner->ShowLineKeyPage(TRUE);
    } else if (Kind == CPhoneKeyFunctionTable::kNameKeyKind) {
        m_pOwner->ShowNameKeyPage(FALSE);
        m_pOwner->ShowNameKeyPage(TRUE);
    }
}

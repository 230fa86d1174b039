/*
 * Lets the user choose or type the public number for the internal number picked earlier. Each
 * activation rebuilds the combo from the wizard's current number, and m_choice then follows the
 * combo so that UpdateButtons can decide which way on is open. Next hands the number to the
 * wizard, while Finish appends a chosen number to m_target's list. Both normalise the text and put
 * it through CheckPublicNumber first, except when a changed mapping keeps its number.
 */
#include "directory/addnumbermappingwizardmappingpage.h"

#include "console/controls/publicnumberselectiondlg.h"
#include "console/msgbox.h"
#include "console/util/siphelpers.h"
#include "directory/addnumbermappingwizard.h"
#include "console/consoleids.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"
#include "store/accesscds.h"

CAddNumberMappingWizardMappingPage::CAddNumberMappingWizardMappingPage(CAddNumberMappingWizard* wizard)
    : CPropertyPage(IDD_NUMBER_MAPPING_MAPPING, 0, IDS_NM_MAPPING_TITLE, IDS_NM_MAPPING_SUBTITLE), m_wizard(wizard)
{
    m_placeholder.LoadString(IDS_NM_NO_PUBLIC_NUMBER);
}

void CAddNumberMappingWizardMappingPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NM_PUBLIC_COMBO, m_combo);
}

// The placeholder is an ordinary combo item, so its text comes back like a typed number and has to
// be ruled out by comparison. Blanks alone do not count as a choice either.
BOOL CAddNumberMappingWizardMappingPage::IsChosen(const CString& text) const
{
    CString t = text;
    t.Trim();
    return !t.IsEmpty() && t != m_placeholder;
}

void CAddNumberMappingWizardMappingPage::Refill()
{
    SetDlgItemText(IDC_NM_INTERNAL_TEXT, m_wizard->m_currentNumber.GetString());
    m_combo.ResetContent();
    // The placeholder goes in first because the fallback below selects index 0 to mean no public
    // number.
    m_combo.AddString(m_placeholder.GetString());
    const QString internal = m_wizard->m_currentNumber.q();
    for (const CString& n : m_wizard->m_publicNumbers)
        if (IsSipUri(n))
            m_combo.AddString(n.GetString());
    int selected = -1;
    // The ending is compared on the raw text, but the entry is added normalised. For the internal
    // number 123, the public number 5550123 is offered and 5551234 is not; the first match becomes
    // the preselection.
    for (const CString& n : m_wizard->m_publicNumbers) {
        if (IsSipUri(n) || n.GetLength() < internal.size() || !n.q().endsWith(internal, Qt::CaseInsensitive))
            continue;
        CString normalized;
        NormalizePhoneNumber(&normalized, n);
        const int index = m_combo.AddString(normalized.GetString());
        if (selected < 0)
            selected = index;
    }
    // A mapping being changed starts from its present public number instead of the first match,
    // and that number is added when the list lacks it, so that it can be kept.
    if (m_wizard->m_mode == CAddNumberMappingWizard::ChangeMapping) {
        selected = m_combo.FindStringExact(-1, m_wizard->m_selectedMapping.PublicNumber.GetString());
        if (selected < 0 && !m_wizard->m_selectedMapping.PublicNumber.IsEmpty())
            selected = m_combo.AddString(m_wizard->m_selectedMapping.PublicNumber.GetString());
    }
    m_combo.SetCurSel(selected < 0 ? 0 : selected);
    ReadCombo();
}

BOOL CAddNumberMappingWizardMappingPage::OnSetActive()
{
    const BOOL result = CPropertyPage::OnSetActive();
    Refill();
    m_activated = true;
    UpdateButtons();
    return result;
}

void CAddNumberMappingWizardMappingPage::ReadCombo()
{
    GetDlgItemText(IDC_NM_PUBLIC_COMBO, m_choice);
    // A selection change reports before the edit part shows the new item.
    if (const int index = m_combo.GetCurSel(); index >= 0) {
        CString item;
        m_combo.GetLBText(index, item);
        if (m_choice.IsEmpty())
            m_choice = item;
    }
}

void CAddNumberMappingWizardMappingPage::UpdateButtons()
{
    CPropertySheet* sheet = GetSheet();
    if (!sheet)
        return;
    const bool chosen = IsChosen(m_choice);
    // A new mapping needs a public number, so Next waits for a choice. PageNumber may finish
    // without one, and Finish then adds no public number. The remaining modes exist for the public
    // number and keep Finish disabled until there is one.
    switch (m_wizard->m_mode) {
    case CAddNumberMappingWizard::NewMapping:
        sheet->SetWizardButtons(chosen ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
        break;
    case CAddNumberMappingWizard::PageNumber:
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        break;
    default:
        sheet->SetWizardButtons(chosen ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
        break;
    }
}

BOOL CAddNumberMappingWizardMappingPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_NM_PUBLIC_COMBO && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        if (code == CBN_SELCHANGE) {
            CString item;
            if (const int index = m_combo.GetCurSel(); index >= 0)
                m_combo.GetLBText(index, item);
            m_choice = item;
        } else {
            GetDlgItemText(IDC_NM_PUBLIC_COMBO, m_choice);
        }
        UpdateButtons();
        return TRUE;
    }
    if (id == IDC_NM_SELECT_PUBLIC && code == BN_CLICKED) {
        CPublicNumberSelectionDlg dialog(this);
        dialog.m_pAccess = m_wizard->m_access;
        if (dialog.DoModal() == IDOK) {
            // m_choice and the buttons are updated directly here, so they do not depend on the
            // combo reporting a change of its text.
            SetDlgItemText(IDC_NM_PUBLIC_COMBO, dialog.GetResult().GetString());
            m_choice = dialog.GetResult();
            UpdateButtons();
        }
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CAddNumberMappingWizardMappingPage::OnKillActive()
{
    GetDlgItemText(IDC_NM_PUBLIC_COMBO, m_choice);
    m_wizard->m_chosenPublicNumber = IsChosen(m_choice) ? m_choice : CString();
    return CPropertyPage::OnKillActive();
}

BOOL CAddNumberMappingWizardMappingPage::CheckPublicNumber(const CString& number)
{
    CAccessCDS* access = m_wizard->m_access;
    if (!access || number.IsEmpty())
        return TRUE;
    // The trunk test comes first, so a number that fails both tests is reported as missing from
    // the trunk.
    UINT refusal = 0;
    if (!access->IsPublicNumberConfiguredOnTrunk(number))
        refusal = IDS_NM_NOT_ON_TRUNK;
    else if (access->PublicNumberHasOwner(number))
        refusal = IDS_NM_PUBLIC_OWNED;
    if (!refusal)
        return TRUE;
    CMsgBox(GetSafeHwnd()).ShowError(IDS_INPUT_ERROR, refusal);
    m_combo.SetFocus();
    m_combo.SetEditSel(0, -1);
    return FALSE;
}

LRESULT CAddNumberMappingWizardMappingPage::OnWizardNext()
{
    GetDlgItemText(IDC_NM_PUBLIC_COMBO, m_choice);
    CString number;
    if (IsChosen(m_choice))
        NormalizePhoneNumber(&number, m_choice);
    if (!CheckPublicNumber(number))
        return IDD_NUMBER_MAPPING_MAPPING;
    m_wizard->m_chosenPublicNumber = number;
    return CPropertyPage::OnWizardNext();
}

BOOL CAddNumberMappingWizardMappingPage::OnWizardFinish()
{
    _InternalNumberDef* target = m_wizard->m_target;
    if (!target)
        return CPropertyPage::OnWizardFinish();
    GetDlgItemText(IDC_NM_PUBLIC_COMBO, m_choice);
    m_wizard->m_chosenPublicNumber = m_choice;
    CString number;
    NormalizePhoneNumber(&number, m_choice);
    if (m_wizard->m_mode == CAddNumberMappingWizard::ChangeMapping) {
        CString old;
        NormalizePhoneNumber(&old, m_wizard->m_selectedMapping.PublicNumber);
        // Both sides are normalised, so a different spelling alone is no change. The kept number
        // goes back as stored with its own PublicNumberID and skips CheckPublicNumber, whose owner
        // test would be asked about a number this mapping already holds.
        if (IsChosen(m_choice) && number == old) {
            target->PublicNumbers.push_back({number, 0, target->InternalNumberID, m_wizard->m_selectedMapping.PublicNumberID,
                                             NUMBER_STATE_STORED});
            return CPropertyPage::OnWizardFinish();
        }
    }
    if (!IsChosen(m_choice))
        return CPropertyPage::OnWizardFinish();
    if (!CheckPublicNumber(number))
        return FALSE;
    // Id 0 goes with NUMBER_STATE_NEW, in contrast to the kept number above, which carries its id.
    // A refusal has already returned FALSE by now, which keeps the wizard open with nothing
    // appended.
    target->PublicNumbers.push_back({number, 0, target->InternalNumberID, 0, NUMBER_STATE_NEW});
    return CPropertyPage::OnWizardFinish();
}

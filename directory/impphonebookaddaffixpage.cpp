/*
 * Lets the administrator switch the affix on and type its text. A binding table set up in the
 * constructor ties both controls to the wizard's shared choices, which take the new values when
 * the page is left. Until then each command from either control works out again whether Next is
 * offered.
 */
#include "directory/impphonebookaddaffixpage.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"

CImpPhonebookAddAffixPage::CImpPhonebookAddAffixPage(CImportPhonebookWizard* wizard) : CBasePropertyPage(IDD_IMPORT_PHONEBOOK_AFFIX), m_wizard(wizard)
{
    Construct(IDD_IMPORT_PHONEBOOK_AFFIX, 0, IDS_IMPORT_AFFIX_TITLE, IDS_IMPORT_AFFIX_SUBTITLE);
    m_table.Check(IDC_IMPORT_USE_AFFIX, &PhonebookImportChoices::UseAffix, "UseAffix")
        .Text(IDC_IMPORT_AFFIX, &PhonebookImportChoices::Affix, "Affix", PHONEBOOK_AFFIX_LIMIT);
    BindFields(&m_table, &m_wizard->m_choices);
}

BOOL CImpPhonebookAddAffixPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    UpdateButtons();
    return active;
}

BOOL CImpPhonebookAddAffixPage::OnKillActive()
{
    // UpdateData comes first: when the exchange fails, the page refuses to be left.
    return UpdateData(TRUE) && CBasePropertyPage::OnKillActive();
}

BOOL CImpPhonebookAddAffixPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CBasePropertyPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    if (id == IDC_IMPORT_USE_AFFIX || id == IDC_IMPORT_AFFIX)
        UpdateButtons();
    return handled;
}

// Asks the controls, not the choices, which still hold the earlier values while the page is open.
// Unticked, an empty text does not hold up Next.
void CImpPhonebookAddAffixPage::UpdateButtons()
{
    CString affix;
    if (CWnd* edit = GetDlgItem(IDC_IMPORT_AFFIX))
        edit->GetWindowText(affix);
    const BOOL on = IsDlgButtonChecked(IDC_IMPORT_USE_AFFIX);
    if (CWnd* edit = GetDlgItem(IDC_IMPORT_AFFIX))
        edit->EnableWindow(on);
    // A switched-on affix needs a text.
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(on && affix.IsEmpty() ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT);
}

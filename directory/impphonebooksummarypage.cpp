/*
 * Sums up the chosen rows, the file and the choices, then runs the import when Next is pressed.
 * The texts are built anew whenever the page becomes active, since the administrator may have gone
 * back and changed something. The phonebook is read at the same moment, so it must have been shown
 * before the run starts.
 */
#include "directory/impphonebooksummarypage.h"

#include "directory/directoryids.h"
#include "directory/importphonebookwizard.h"
#include "platform/mfc/ui/propertysheet.h"

CImpPhonebookSummaryPage::CImpPhonebookSummaryPage(CImportPhonebookWizard* wizard)
    : CBasePropertyPage(IDD_IMPORT_PHONEBOOK_SUMMARY), m_wizard(wizard)
{
    Construct(IDD_IMPORT_PHONEBOOK_SUMMARY, 0, IDS_IMPORT_SUMMARY_TITLE, IDS_IMPORT_SUMMARY_SUBTITLE);
}

BOOL CImpPhonebookSummaryPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    // The progress facility shows the run's progress in its own window.
    for (int id : {IDC_IMPORT_PROGRESS, IDC_IMPORT_PROGRESS_TEXT})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_HIDE);
    return result;
}

BOOL CImpPhonebookSummaryPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    CString summary;
    summary.FormatMessage(IDS_PHONEBOOK_IMPORT_SUMMARY, static_cast<int>(m_wizard->m_chosen.size()),
                          static_cast<int>(m_wizard->Reader().Rows().size()));
    SetDlgItemText(IDC_IMPORT_SUMMARY, (summary + m_wizard->m_path).GetString());
    const PhonebookImportChoices& c = m_wizard->m_choices;
    CString choices;
    if (c.DeleteAll)
        choices += LoadText(IDS_PHONEBOOK_SUMMARY_DELETE) + L"\n";
    if (c.UseAffix) {
        CString affix;
        affix.FormatMessage(IDS_PHONEBOOK_SUMMARY_AFFIX, c.Affix.GetString());
        choices += affix;
    }
    // Added with or without an affix: with deletion on and the affix off, an empty line stands
    // between the deletion text and the mode.
    choices += L"\n";
    // Indexed by Mode, so the order must follow the mode values: 0 is update, 1 rename, 2 skip. A
    // value outside 0 to 2 adds no text.
    constexpr UINT modes[] = {IDS_PHONEBOOK_MODE_UPDATE, IDS_PHONEBOOK_MODE_RENAME, IDS_PHONEBOOK_MODE_SKIP};
    if (c.Mode >= 0 && c.Mode < static_cast<int>(std::size(modes)))
        choices += LoadText(modes[c.Mode]);
    SetDlgItemText(IDC_IMPORT_CHOICES, choices.GetString());
    // The phonebook the import is summed up over: an entry another console changes from now on is
    // left as that console left it.
    m_wizard->ReadShownPhonebook();
    return active;
}

LRESULT CImpPhonebookSummaryPage::OnWizardNext()
{
    // Returns when the run is over, so the outcome is in place before the base class lets the
    // wizard move on to the completion page.
    m_wizard->RunImport(GetSheet() ? GetSheet()->GetWidget() : GetWidget());
    return CBasePropertyPage::OnWizardNext();
}

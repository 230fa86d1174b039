/*
 * Lists the rows of the accepted file and turns the check marks into the wizard's list of chosen
 * rows. The file page raises a flag when it accepts a file, and this page refills its list only
 * then. Leaving the page rebuilds the choice from scratch.
 */
#include "directory/impphonebooklistselectionpage.h"

#include "directory/directoryids.h"
#include "directory/importphonebookwizard.h"
#include "platform/mfc/ui/listcolumnfit.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"

CImpPhonebookListSelectionPage::CImpPhonebookListSelectionPage(CImportPhonebookWizard* wizard)
    : CBasePropertyPage(IDD_IMPORT_PHONEBOOK_LIST), m_wizard(wizard)
{
    Construct(IDD_IMPORT_PHONEBOOK_LIST, 0, IDS_IMPORT_LIST_TITLE, IDS_IMPORT_LIST_SUBTITLE);
}

BOOL CImpPhonebookListSelectionPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_IMPORT_ROWS, this);
    m_list.SetUp();
    return result;
}

BOOL CImpPhonebookListSelectionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    // Without a newly accepted file the list is kept, so going back and forth does not lose the
    // check marks.
    if (m_wizard->m_listChanged) {
        m_wizard->m_listChanged = FALSE;
        Fill();
    }
    return active;
}

void CImpPhonebookListSelectionPage::Fill()
{
    CWaitCursor wait;
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    // In the file's order, as the administrator knows the file.
    const std::vector<ExportListItem>& rows = m_wizard->Reader().Rows();
    // The item data is the row's index in the reader, which still finds the row wherever it stands
    // in the list.
    for (size_t i = 0; i < rows.size(); ++i)
        m_list.AddRow(rows[i].Name, rows[i].Number, rows[i].Description, rows[i].Hidden, static_cast<LPARAM>(i));
    m_list.SetRedraw(TRUE);
    FitListColumnsToContents(m_list);
}

BOOL CImpPhonebookListSelectionPage::OnKillActive()
{
    // Cleared first, or a second visit would add rows twice. If the list shows rows 2, 0, 1 and 0
    // is unchecked, the result is 2, 1.
    m_wizard->m_chosen.clear();
    const int count = m_list.GetItemCount();
    for (int i = 0; i < count; ++i)
        if (m_list.GetCheck(i))
            m_wizard->m_chosen.push_back(static_cast<int>(m_list.GetItemData(i)));
    return CBasePropertyPage::OnKillActive();
}

/*
 * Loads the phonebook into a check list, from which the summary page counts and the wizard writes.
 * Reading happens once in OnInitDialog, so the indexes kept in the rows continue to match the
 * wizard's entries when the user moves between pages.
 */
#include "directory/expphonebooklistselectionpage.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/listcolumnfit.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"

CExpPhonebookListSelectionPage::CExpPhonebookListSelectionPage(CExportPhonebookWizard* wizard)
    : CBasePropertyPage(IDD_EXPORT_PHONEBOOK_LIST), m_wizard(wizard)
{
    Construct(IDD_EXPORT_PHONEBOOK_LIST, 0, IDS_EXPORT_LIST_TITLE, IDS_EXPORT_LIST_SUBTITLE);
    m_table.Check(IDC_EXPORT_DESCRIPTIONS, &PhonebookExportChoices::Descriptions, "Descriptions");
    BindFields(&m_table, &m_wizard->m_choices);
}

BOOL CExpPhonebookListSelectionPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_EXPORT_ROWS, this);
    m_list.SetUp();
    CWaitCursor wait;
    // The result is not needed here: the wizard remembers a failure, and Write then refuses to
    // export.
    m_wizard->ReadEntries();
    m_list.SetRedraw(FALSE);
    // The entries stand in the reverse of the store's order, each checked.
    const std::vector<PhonebookImportRow>& entries = m_wizard->Entries();
    // Testing before the decrement lets the unsigned index end properly: three entries give 2, 1,
    // 0, and none skips the loop.
    for (size_t i = entries.size(); i-- > 0;)
        m_list.AddRow(entries[i].Name, entries[i].Number, entries[i].Description, entries[i].Hide, static_cast<LPARAM>(i));
    m_list.SetRedraw(TRUE);
    FitListColumnsToContents(m_list);
    return result;
}

BOOL CExpPhonebookListSelectionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return active;
}

BOOL CExpPhonebookListSelectionPage::OnKillActive()
{
    // Descriptions is stored before the page is left; a failed transfer keeps the page active.
    return UpdateData(TRUE) && CBasePropertyPage::OnKillActive();
}

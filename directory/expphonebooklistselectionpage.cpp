#include "directory/expphonebooklistselectionpage.h"

#include "directory/directoryids.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"

namespace {
constexpr int ListImage = 3;
constexpr UINT Columns[] = {IDS_COLUMN_NAME, IDS_COLUMN_NUMBER_EXPORT, IDS_COLUMN_DESCRIPTION_EXPORT, IDS_COLUMN_VISIBILITY};
constexpr int ColumnWidth = 120;
} // namespace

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
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    int column = 0;
    for (UINT id : Columns)
        m_list.InsertColumn(column++, LoadText(id).GetString(), LVCFMT_LEFT, ColumnWidth);
    CWaitCursor wait;
    m_wizard->ReadEntries();
    m_list.SetRedraw(FALSE);
    // The entries stand in the reverse of the store's order, each checked.
    const std::vector<PhonebookImportRow>& entries = m_wizard->Entries();
    int at = 0;
    for (size_t i = entries.size(); i-- > 0;) {
        const PhonebookImportRow& e = entries[i];
        const int item = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, at++, e.Name.GetString(), 0, 0, ListImage,
                                           static_cast<LPARAM>(i));
        m_list.SetItemText(item, 1, e.Number.GetString());
        m_list.SetItemText(item, 2, e.Description.GetString());
        m_list.SetItemText(item, 3, (e.Hide ? m_wizard->m_hiddenText : m_wizard->m_shownText).GetString());
        m_list.SetCheck(item, TRUE);
    }
    m_list.SetRedraw(TRUE);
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
    return UpdateData(TRUE) && CBasePropertyPage::OnKillActive();
}

#include "directory/impphonebooklistselectionpage.h"

#include "directory/directoryids.h"
#include "directory/importphonebookwizard.h"
#include "platform/mfc/ui/listviewwidget.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"

namespace {
constexpr int ListImage = 3;
constexpr UINT Columns[] = {IDS_COLUMN_NAME, IDS_COLUMN_NUMBER_EXPORT, IDS_COLUMN_DESCRIPTION_EXPORT, IDS_COLUMN_VISIBILITY};
constexpr int ColumnWidth = 120;
} // namespace

CImpPhonebookListSelectionPage::CImpPhonebookListSelectionPage(CImportPhonebookWizard* wizard)
    : CBasePropertyPage(IDD_IMPORT_PHONEBOOK_LIST), m_wizard(wizard)
{
    Construct(IDD_IMPORT_PHONEBOOK_LIST, 0, IDS_IMPORT_LIST_TITLE, IDS_IMPORT_LIST_SUBTITLE);
}

BOOL CImpPhonebookListSelectionPage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_IMPORT_ROWS, this);
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    int column = 0;
    for (UINT id : Columns)
        m_list.InsertColumn(column++, LoadText(id).GetString(), LVCFMT_LEFT, ColumnWidth);
    return result;
}

BOOL CImpPhonebookListSelectionPage::OnSetActive()
{
    const BOOL active = CBasePropertyPage::OnSetActive();
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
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
    // Each row of the file goes in at the top, so the list shows the file from its end.
    const std::vector<ExportListItem>& rows = m_wizard->Reader().Rows();
    int at = 0;
    for (size_t i = rows.size(); i-- > 0;) {
        const ExportListItem& r = rows[i];
        const int item = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, at++, r.Name.GetString(), 0, 0, ListImage,
                                           static_cast<LPARAM>(i));
        m_list.SetItemText(item, 1, r.Number.GetString());
        m_list.SetItemText(item, 2, r.Description.GetString());
        m_list.SetItemText(item, 3, (r.Hidden ? m_wizard->m_hiddenText : m_wizard->m_shownText).GetString());
        m_list.SetCheck(item, TRUE);
    }
    m_list.SetRedraw(TRUE);
}

BOOL CImpPhonebookListSelectionPage::OnKillActive()
{
    m_wizard->m_chosen.clear();
    const int count = m_list.GetItemCount();
    for (int i = 0; i < count; ++i)
        if (m_list.GetCheck(i))
            m_wizard->m_chosen.push_back(static_cast<int>(m_list.GetItemData(i)));
    return CBasePropertyPage::OnKillActive();
}

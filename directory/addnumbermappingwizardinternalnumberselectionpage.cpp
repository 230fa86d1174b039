/*
 * Offers the caller's internal numbers in a combo and points the wizard at the entry chosen. The
 * item data carries each entry's address, which Next stores as m_target, and the mapping page
 * later adds the public number through that pointer.
 */
#include "directory/addnumbermappingwizardinternalnumberselectionpage.h"

#include "directory/addnumbermappingwizard.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/propertysheet.h"

CAddNumberMappingWizardInternalNumberSelectionPage::CAddNumberMappingWizardInternalNumberSelectionPage(CAddNumberMappingWizard* wizard)
    : CPropertyPage(IDD_NUMBER_MAPPING_NUMBER_SELECTION, 0, IDS_NM_SELECTION_TITLE, IDS_NM_SELECTION_SUBTITLE), m_wizard(wizard)
{
}

void CAddNumberMappingWizardInternalNumberSelectionPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NM_NUMBER_COMBO, m_numbers);
}

BOOL CAddNumberMappingWizardInternalNumberSelectionPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (!m_wizard->m_internalNumbers)
        return TRUE;
    const bool change = m_wizard->m_mode == CAddNumberMappingWizard::ChangeMapping;
    for (_InternalNumberDef& n : *m_wizard->m_internalNumbers) {
        if (change ? n.Number != m_wizard->m_selectedMapping.InternalNumber : (n.State & NUMBER_STATE_REMOVED) != 0)
            continue;
        const int index = m_numbers.AddString(n.Number.GetString());
        // This is the address of an element in the caller's vector, so the vector must not grow or
        // be reordered until the wizard has finished.
        m_numbers.SetItemDataPtr(index, &n);
        if (change)
            break;
    }
    if (m_numbers.GetCount() > 0)
        m_numbers.SetCurSel(0);
    return TRUE;
}

BOOL CAddNumberMappingWizardInternalNumberSelectionPage::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

LRESULT CAddNumberMappingWizardInternalNumberSelectionPage::OnWizardNext()
{
    const int index = m_numbers.GetCurSel();
    // An empty combo gives a null target and an empty number, and the mapping page's Finish then
    // adds nothing.
    m_wizard->m_target = index < 0 ? nullptr : static_cast<_InternalNumberDef*>(m_numbers.GetItemDataPtr(index));
    m_wizard->m_currentNumber = m_wizard->m_target ? m_wizard->m_target->Number : CString();
    return CPropertyPage::OnWizardNext();
}

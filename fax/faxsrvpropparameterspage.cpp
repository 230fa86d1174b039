#include "fax/faxsrvpropparameterspage.h"

#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"

CFaxSrvPropParametersPage::CFaxSrvPropParametersPage() : CFaxSettingsPage(IDD_FAX_PARAMETERS)
{
    m_table.Carried(&FaxServerSettingsRecord::Bps, "Bps").Carried(&FaxServerSettingsRecord::DBLevel, "DBLevel");
}

BOOL CFaxSrvPropParametersPage::OnInitDialog()
{
    const BOOL result = CFaxSettingsPage::OnInitDialog();
    Enable(IDC_FAX_BPS, true);
    Enable(IDC_FAX_DBLEVEL, true);
    return result;
}

void CFaxSrvPropParametersPage::DoDataExchange(CDataExchange* pDX)
{
    CFaxSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAX_BPS, m_bps);
    DDX_Control(pDX, IDC_FAX_DBLEVEL, m_level);
    CComboBox* bps = &m_bps;
    CComboBox* level = &m_level;
    if (!pDX->m_bSaveAndValidate) {
        for (int i = 0; i < bps->GetCount(); ++i)
            bps->SetItemData(i, static_cast<DWORD_PTR>(i * BpsStep));
        for (int i = 0; i < level->GetCount(); ++i)
            level->SetItemData(i, static_cast<DWORD_PTR>(static_cast<INT_PTR>(-i)));
        // An index past the list leaves no item selected.
        bps->SetCurSel(m_values.Bps / BpsStep);
        level->SetCurSel(-m_values.DBLevel);
        return;
    }
    // A list without a selection leaves its value as it was.
    if (bps->GetCurSel() >= 0)
        m_values.Bps = static_cast<int>(bps->GetItemData(bps->GetCurSel()));
    if (level->GetCurSel() >= 0)
        m_values.DBLevel = static_cast<int>(static_cast<INT_PTR>(level->GetItemData(level->GetCurSel())));
}

#include "fax/faxsrvpropparameterspage.h"

#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"

#include <climits>

namespace {
// A list whose item i stands for the value i x Step; without a selection the value stays as it is,
// and a value past the list, or between two of its items, selects none.
template <int Step>
void DDX_StepIndex(CDataExchange* pDX, int id, int& value)
{
    // In 64 bits: the smallest int divided by -1 has no int quotient.
    const qint64 stored = value;
    int index = stored % Step == 0 && stored / Step >= 0 && stored / Step <= INT_MAX ? static_cast<int>(stored / Step) : -1;
    DDX_CBIndex(pDX, id, index);
    if (pDX->m_bSaveAndValidate && index >= 0)
        value = index * Step;
}
} // namespace

CFaxSrvPropParametersPage::CFaxSrvPropParametersPage() : CFaxSettingsPage(IDD_FAX_PARAMETERS)
{
    m_table.Field<int>(IDC_FAX_BPS, &FaxServerSettingsRecord::Bps, "Bps", &DDX_StepIndex<BpsStep>)
        .Field<int>(IDC_FAX_DBLEVEL, &FaxServerSettingsRecord::DBLevel, "DBLevel", &DDX_StepIndex<-1>);
}

BOOL CFaxSrvPropParametersPage::OnInitDialog()
{
    const BOOL result = CFaxSettingsPage::OnInitDialog();
    Enable(IDC_FAX_BPS, true);
    Enable(IDC_FAX_DBLEVEL, true);
    return result;
}

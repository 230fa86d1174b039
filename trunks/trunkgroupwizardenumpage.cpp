/*
 * Fills the DTMF combo box, then moves its index and the realm text between the controls and the
 * members.
 */
#include "trunks/trunkgroupwizardenumpage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

CTrunkGroupWizardEnumPage::CTrunkGroupWizardEnumPage(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardPage(wizard, IDD_TGW_ENUM, IDS_TGW_ENUM_TITLE, IDS_TGW_ENUM_SUB)
{
}

BOOL CTrunkGroupWizardEnumPage::OnInitDialog()
{
    // The entries must exist before the base call, whose data exchange selects one of them by the
    // index in m_dtmf.
    FillDtmfCombo(this, IDC_TGW_DTMF);
    return CTrunkGroupWizardPage::OnInitDialog();
}

void CTrunkGroupWizardEnumPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkGroupWizardPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_TGW_DTMF, m_dtmf);
    DDX_Text(pDX, IDC_TGW_REALM, m_realm);
}

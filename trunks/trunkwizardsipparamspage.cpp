/*
 * Exchanges the account fields of a SIP provider trunk and shows the provider's name above them.
 */
#include "trunks/trunkwizardsipparamspage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkids.h"
#include "trunks/trunkwizard.h"

CTrunkWizardSIPParamsPage::CTrunkWizardSIPParamsPage(CTrunkWizard* wizard)
    : CTrunkWizardPage(wizard, IDD_TW_SIP, IDS_TW_SIP_TITLE, IDS_TW_SIP_SUB)
{
}

BOOL CTrunkWizardSIPParamsPage::OnSetActive()
{
    // Fetched on each activation, as the group page may have changed meanwhile. DoDataExchange
    // leaves the name out, so it is written to its control directly.
    m_providerName = m_wizard->m_group.m_providerSettingsName;
    const BOOL result = CTrunkWizardPage::OnSetActive();
    SetDlgItemText(IDC_TW_PROVIDER, m_providerName.GetString());
    return result;
}

void CTrunkWizardSIPParamsPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TW_SIP_USER_ID, m_userId);
    DDX_Text(pDX, IDC_TW_SIP_USER_NAME, m_userName);
    DDX_Text(pDX, IDC_TW_SIP_PASSWORD, m_password);
}

/*
 * Moves one text field between the host page's control and m_host; reading, checking and moving
 * are left to the base classes.
 */
#include "trunks/trunkwizardhostpage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkids.h"

CTrunkWizardHostPage::CTrunkWizardHostPage(CTrunkWizard* wizard)
    : CTrunkWizardPage(wizard, IDD_TW_HOST, IDS_TW_HOST_TITLE, IDS_TW_HOST_SUB)
{
}

void CTrunkWizardHostPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TW_HOST, m_host);
}

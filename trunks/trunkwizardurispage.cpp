/*
 * Carries the user part and the domain of a SIP URI between two controls and their members,
 * without checking either here.
 */
#include "trunks/trunkwizardurispage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkids.h"

CTrunkWizardUrisPage::CTrunkWizardUrisPage(CTrunkWizard* wizard)
    : CTrunkWizardPage(wizard, IDD_TW_URIS, IDS_TW_URIS_TITLE, IDS_TW_URIS_SUB)
{
}

void CTrunkWizardUrisPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TW_URI_USER, m_userPart);
    DDX_Text(pDX, IDC_TW_URI_DOMAIN, m_domain);
}

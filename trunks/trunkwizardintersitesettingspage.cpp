/*
 * Binds a radio group and two check boxes to m_sync, m_send and m_receive. DDX_Radio counts the
 * buttons from 0, so their order on the template gives m_sync its meaning.
 */
#include "trunks/trunkwizardintersitesettingspage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkids.h"

CTrunkWizardIntersiteSettingsPage::CTrunkWizardIntersiteSettingsPage(CTrunkWizard* wizard)
    : CTrunkWizardPage(wizard, IDD_TW_SITE_SETTINGS, IDS_TW_SITE_SETTINGS_TITLE, IDS_TW_SITE_SETTINGS_SUB)
{
}

void CTrunkWizardIntersiteSettingsPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_TW_SYNC, m_sync);
    DDX_Check(pDX, IDC_TW_TRANSPORT_2, m_send);
    DDX_Check(pDX, IDC_TW_TRANSPORT_3, m_receive);
}

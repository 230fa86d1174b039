/*
 * Exchanges the STUN switch, server and port, while the switch page enables the two fields and
 * withholds Next until a server is named or STUN is off.
 */
#include "trunks/trunkgroupwizardstunpage.h"

#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

CTrunkGroupWizardStunPage::CTrunkGroupWizardStunPage(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardSwitchPage(wizard, IDD_TGW_STUN, IDS_TGW_STUN_TITLE, IDS_TGW_STUN_SUB, IDC_TGW_STUN, IDC_TGW_STUN_SERVER,
                                  {IDC_TGW_STUN_SERVER, IDC_TGW_STUN_PORT})
{
}

void CTrunkGroupWizardStunPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkGroupWizardSwitchPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TGW_STUN, m_stun);
    DDX_Text(pDX, IDC_TGW_STUN_SERVER, m_server);
    DDX_Text(pDX, IDC_TGW_STUN_PORT, m_port);
    DDV_MaxChars(pDX, m_port, kPortChars);
    int value = 0;
    // DDX_Check above has just updated m_stun, so the check box as now shown decides, which is why
    // this test comes last.
    if (pDX->m_bSaveAndValidate && m_stun && CheckNumberInRange(m_port, &value, 0, kPortMax) != NUMBER_IN_RANGE)
        RefuseInput(pDX, IDC_TGW_STUN_PORT, IDS_PORT_INVALID);
}

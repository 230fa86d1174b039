/*
 * Exchanges the registrar switch, the registrar's name and port, and the interval. The switch page
 * beneath it enables the three fields and withholds Next while the registrar is on without a name.
 */
#include "trunks/trunkgroupwizardsippage.h"

#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/spinbuttonctrl.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

CTrunkGroupWizardSipPage::CTrunkGroupWizardSipPage(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardSwitchPage(wizard, IDD_TGW_SIP, IDS_TGW_SIP_TITLE, IDS_TGW_SIP_SUB, IDC_TGW_REGISTRAR, IDC_TGW_REGISTRAR_NAME,
                                  {IDC_TGW_REGISTRAR_NAME, IDC_TGW_REGISTRAR_PORT, IDC_TGW_INTERVAL})
{
}

BOOL CTrunkGroupWizardSipPage::OnInitDialog()
{
    const BOOL result = CTrunkGroupWizardSwitchPage::OnInitDialog();
    CSpinButtonCtrl spin;
    // The spin control is wrapped just long enough to set its range, then detached before the
    // local object goes out of scope. The upper limit is the same kIntervalMax that the check on
    // saving uses, so the arrows cannot reach a value refused later.
    if (spin.SubclassSpin(IDC_TGW_INTERVAL_SPIN, this)) {
        spin.SetRange32(0, kIntervalMax);
        spin.Detach();
    }
    return result;
}

void CTrunkGroupWizardSipPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkGroupWizardSwitchPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TGW_REGISTRAR, m_registrar);
    DDX_Text(pDX, IDC_TGW_REGISTRAR_NAME, m_registrarName);
    DDX_Text(pDX, IDC_TGW_REGISTRAR_PORT, m_port);
    DDV_MaxChars(pDX, m_port, kPortChars);
    DDX_Text(pDX, IDC_TGW_INTERVAL, m_interval);
    DDV_MaxChars(pDX, m_interval, kIntervalChars);
    // With the registrar off its fields are disabled, so a bad number left in them must not hold
    // the page. DDX_Check has already run, so m_registrar is current when saving.
    if (!pDX->m_bSaveAndValidate || !m_registrar)
        return;
    int value = 0;
    if (CheckNumberInRange(m_port, &value, 0, kPortMax) != NUMBER_IN_RANGE)
        RefuseInput(pDX, IDC_TGW_REGISTRAR_PORT, IDS_PORT_INVALID);
    if (CheckNumberInRange(m_interval, &value, 0, kIntervalMax) != NUMBER_IN_RANGE)
        RefuseInput(pDX, IDC_TGW_INTERVAL, IDS_INTERVAL_INVALID);
}

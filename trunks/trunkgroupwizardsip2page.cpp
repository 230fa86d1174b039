/*
 * Collects the SIP proxy with its port, the realm and the DTMF mode. Next is offered only while
 * the proxy field holds more than blanks, which OnCommand has checked again at each edit. The port
 * is checked when the data exchange saves.
 */
#include "trunks/trunkgroupwizardsip2page.h"

#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkgrouppagehelpers.h"
#include "trunks/trunkids.h"

CTrunkGroupWizardSip2Page::CTrunkGroupWizardSip2Page(CTrunkGroupWizard* wizard)
    : CTrunkGroupWizardPage(wizard, IDD_TGW_SIP2, IDS_TGW_SIP2_TITLE, IDS_TGW_SIP2_SUB)
{
}

BOOL CTrunkGroupWizardSip2Page::OnInitDialog()
{
    // Filled first, because the exchange in the base call selects an entry by index.
    FillDtmfCombo(this, IDC_TGW_DTMF);
    return CTrunkGroupWizardPage::OnInitDialog();
}

DWORD CTrunkGroupWizardSip2Page::Buttons()
{
    // Read from the control, since m_proxy follows the typing only after a saving exchange.
    CString proxy;
    GetDlgItemText(IDC_TGW_PROXY, proxy);
    proxy.Trim();
    return proxy.IsEmpty() ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT;
}

BOOL CTrunkGroupWizardSip2Page::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CTrunkGroupWizardPage::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == IDC_TGW_PROXY && HIWORD(wParam) == EN_CHANGE)
        UpdateButtons();
    return result;
}

void CTrunkGroupWizardSip2Page::DoDataExchange(CDataExchange* pDX)
{
    CTrunkGroupWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TGW_PROXY, m_proxy);
    DDX_Text(pDX, IDC_TGW_REALM, m_realm);
    DDX_CBIndex(pDX, IDC_TGW_DTMF, m_dtmf);
    DDX_Text(pDX, IDC_TGW_PROXY_PORT, m_port);
    DDV_MaxChars(pDX, m_port, kPortChars);
    int value = 0;
    // The parsed number is not used further: m_port keeps the text, and a number outside 0 to
    // kPortMax is refused.
    if (pDX->m_bSaveAndValidate && CheckNumberInRange(m_port, &value, 0, kPortMax) != NUMBER_IN_RANGE)
        RefuseInput(pDX, IDC_TGW_PROXY_PORT, IDS_PORT_INVALID);
}

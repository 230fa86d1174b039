/*
 * Fills the list with the counts from 1 to FAX_WIZARD_MAX_COUNT and stores the chosen one when the
 * wizard finishes.
 */
#include "fax/faxchannelwizardcountpage.h"

#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"

CFaxChannelWizardCountPage::CFaxChannelWizardCountPage(CFaxChannelWizard* wizard)
    : CFaxChannelWizardPage(wizard, IDD_FAX_WIZARD_COUNT, IDS_FAX_WIZARD_COUNT_TITLE, IDS_FAX_WIZARD_COUNT_SUBTITLE)
{
}

void CFaxChannelWizardCountPage::DoDataExchange(CDataExchange* pDX)
{
    CFaxChannelWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAX_WIZARD_COUNT, m_count);
}

BOOL CFaxChannelWizardCountPage::OnSetActive()
{
    const BOOL result = CFaxChannelWizardPage::OnSetActive();
    // The page can be activated again after Back, and without the reset the counts would then be
    // listed twice.
    m_count.ResetContent();
    for (int n = 1; n <= FAX_WIZARD_MAX_COUNT; ++n) {
        CString text;
        text.Format(L"%d", n);
        // The number is tied to the index AddString returns, so OnWizardFinish reads it without
        // parsing the text.
        m_count.SetItemData(m_count.AddString(text), static_cast<DWORD_PTR>(n));
    }
    m_count.SetCurSel(0);
    return result;
}

BOOL CFaxChannelWizardCountPage::OnWizardFinish()
{
    // GetCurSel is negative when nothing is selected; Count then keeps its earlier value, 1 at
    // first.
    if (m_count.GetCurSel() >= 0)
        m_wizard->Values().Count = static_cast<int>(m_count.GetItemData(m_count.GetCurSel()));
    return CFaxChannelWizardPage::OnWizardFinish();
}

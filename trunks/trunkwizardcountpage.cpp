/*
 * Limits the up-down control to the allowed numbers and exchanges the edit field with m_value; the
 * ids passed to the constructor let one class serve several pages.
 */
#include "trunks/trunkwizardcountpage.h"

#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/spinbuttonctrl.h"
#include "trunks/trunkids.h"

CTrunkWizardCountPage::CTrunkWizardCountPage(CTrunkWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId,
                                             int editId, int spinId)
    : CTrunkWizardPage(wizard, templateId, titleId, subtitleId), m_editId(editId), m_spinId(spinId)
{
}

BOOL CTrunkWizardCountPage::OnInitDialog()
{
    CSpinButtonCtrl spin;
    if (spin.Attach(GetDlgItemWidget(m_spinId))) {
        spin.SetRange32(0, kWizardNumberMax);
        // The local wrapper must let go of the control, which belongs to the dialog.
        spin.Detach();
    }
    return CTrunkWizardPage::OnInitDialog();
}

void CTrunkWizardCountPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, m_editId, m_value);
}

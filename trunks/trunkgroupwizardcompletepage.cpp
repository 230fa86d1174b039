/*
 * Switches the sheet's Cancel button off when the closing page becomes active and on again when
 * the page is left.
 */
#include "trunks/trunkgroupwizardcompletepage.h"

#include "platform/mfc/ui/propertysheet.h"
#include "trunks/trunkids.h"

#include <QAbstractButton>

CTrunkGroupWizardCompletePage::CTrunkGroupWizardCompletePage()
    : CWizardWelcomePage(IDD_TGW_COMPLETE, IDC_COMPLETE_TITLE, IDC_COMPLETE_ICON, QStyle::SP_MessageBoxWarning)
{
}

BOOL CTrunkGroupWizardCompletePage::OnSetActive()
{
    const BOOL result = CWizardWelcomePage::OnSetActive();
    EnableCancel(false);
    return result;
}

BOOL CTrunkGroupWizardCompletePage::OnKillActive()
{
    EnableCancel(true);
    return CWizardWelcomePage::OnKillActive();
}

void CTrunkGroupWizardCompletePage::EnableCancel(bool enable)
{
    // The button belongs to the sheet, not to the page, so a state left behind would carry over to
    // the page shown next. Without a sheet or button nothing happens.
    if (CPropertySheet* sheet = GetSheet())
        if (QAbstractButton* cancel = sheet->GetButton(PSBTN_CANCEL))
            cancel->setEnabled(enable);
}

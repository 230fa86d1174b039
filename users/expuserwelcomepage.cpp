/*
 * Dresses the opening page with the shared title font and icon and offers Next alone, as no page
 * comes before it.
 */
#include "users/expuserwelcomepage.h"

#include "platform/mfc/ui/propertysheet.h"
#include "users/expuserpagelook.h"
#include "users/userids.h"

CExpUserWelcomePage::CExpUserWelcomePage() : CBasePropertyPage(IDD_EXPUSER_WELCOME)
{
    Construct(IDD_EXPUSER_WELCOME);
    // Construct gets no title or subtitle here, so the header area is hidden.
    m_psp.dwFlags |= PSP_HIDEHEADER;
}

BOOL CExpUserWelcomePage::OnInitDialog()
{
    const BOOL result = CBasePropertyPage::OnInitDialog();
    ExpUserPageLook::SetTitleFont(GetDlgItemWidget(IDC_EXPUSER_WELCOME_TITLE));
    ExpUserPageLook::SetInformationIcon(GetDlgItemWidget(IDC_EXPUSER_ICON));
    return result;
}

BOOL CExpUserWelcomePage::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_NEXT);
    return CBasePropertyPage::OnSetActive();
}

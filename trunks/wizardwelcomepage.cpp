/*
 * Shows title and icon once the base initialisation has run; title id 0 hides the header, and
 * without a sequence Next goes to the neighbouring page.
 */
#include "trunks/wizardwelcomepage.h"

CWizardWelcomePage::CWizardWelcomePage(UINT templateId, int titleId, int iconId, QStyle::StandardPixmap icon)
    : CWizardStepPage(templateId, 0, 0), m_titleId(titleId), m_iconId(iconId), m_icon(icon)
{
}

BOOL CWizardWelcomePage::OnInitDialog()
{
    const BOOL result = CWizardStepPage::OnInitDialog();
    ShowTitle(m_titleId);
    ShowIcon(m_iconId, m_icon);
    return result;
}

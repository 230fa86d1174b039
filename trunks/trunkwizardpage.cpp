/*
 * Puts reading and checking before a wizard page's move: a failed exchange or check answers -1,
 * which keeps the page, and the sequence is not asked.
 */
#include "trunks/trunkwizardpage.h"

#include "trunks/trunkwizard.h"

CTrunkWizardPage::CTrunkWizardPage(CTrunkWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId)
    : CWizardStepPage(templateId, titleId, subtitleId, wizard, BothBySequence), m_wizard(wizard)
{
}

LRESULT CTrunkWizardPage::OnWizardNext()
{
    if (!UpdateData(TRUE) || !CheckBeforeNext())
        return -1;
    return CWizardStepPage::OnWizardNext();
}

LRESULT CTrunkWizardPage::BackAfterReading()
{
    // The result is not used, so Back moves on even when the exchange fails.
    UpdateData(TRUE);
    return CWizardStepPage::OnWizardBack();
}

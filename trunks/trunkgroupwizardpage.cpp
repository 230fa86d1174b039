/*
 * Passes template, texts and move rule on to the step page and keeps the wizard pointer for
 * derived pages.
 */
#include "trunks/trunkgroupwizardpage.h"

#include "trunks/trunkgroupwizard.h"

CTrunkGroupWizardPage::CTrunkGroupWizardPage(CTrunkGroupWizard* wizard, UINT templateId, UINT titleId,
                                             UINT subtitleId, Moves moves)
    : CWizardStepPage(templateId, titleId, subtitleId, wizard, moves), m_wizard(wizard)
{
}

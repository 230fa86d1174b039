/*
 * Exchanges m_value with the radio group that starts at m_radioId; the value is the chosen
 * button's place counted from 0, or -1 when none is chosen.
 */
#include "trunks/trunkwizardradiopage.h"

#include "platform/mfc/ui/dataexchange.h"

CTrunkWizardRadioPage::CTrunkWizardRadioPage(CTrunkWizard* wizard, UINT templateId, UINT titleId, UINT subtitleId,
                                             int radioId, int value)
    : CTrunkWizardPage(wizard, templateId, titleId, subtitleId), m_value(value), m_radioId(radioId)
{
}

void CTrunkWizardRadioPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    DDX_Radio(pDX, m_radioId, m_value);
}

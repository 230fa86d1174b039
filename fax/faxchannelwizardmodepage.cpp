/*
 * Binds the two mode check boxes to the wizard's values; Next is allowed whatever is ticked, as
 * the base Buttons applies.
 */
#include "fax/faxchannelwizardmodepage.h"

#include "fax/faxids.h"

CFaxChannelWizardModePage::CFaxChannelWizardModePage(CFaxChannelWizard* wizard)
    : CFaxChannelWizardPage(wizard, IDD_FAX_WIZARD_MODE, IDS_FAX_WIZARD_MODE_TITLE, IDS_FAX_WIZARD_MODE_SUBTITLE)
{
    m_table.Check(IDC_FAX_CHANNEL_RECEIVE, &FaxChannelWizardValues::Receive, "Receive")
        .Check(IDC_FAX_CHANNEL_SEND, &FaxChannelWizardValues::Send, "Send");
}

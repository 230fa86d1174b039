/*
 * Binds the default number field and allows Next only while it is blank or the store knows the
 * number as an internal one.
 */
#include "fax/faxchannelwizarddefaultnumberpage.h"

#include "fax/faxids.h"
#include "store/accesscds.h"

namespace {
constexpr int kNumberChars = 128;
} // namespace

CFaxChannelWizardDefaultNumberPage::CFaxChannelWizardDefaultNumberPage(CFaxChannelWizard* wizard)
    : CFaxChannelWizardPage(wizard, IDD_FAX_WIZARD_DEFAULT, IDS_FAX_WIZARD_DEFAULT_TITLE, IDS_FAX_WIZARD_DEFAULT_SUBTITLE)
{
    m_table.Text(IDC_FAX_CHANNEL_DEFAULT, &FaxChannelWizardValues::DefaultNumber, "DefaultNumber", kNumberChars);
}

DWORD CFaxChannelWizardDefaultNumberPage::Buttons()
{
    // The trim works on a copy: spaces alone count as empty, while the wizard's value stays as
    // typed.
    CString number = m_wizard->Values().DefaultNumber;
    number.Trim();
    if (number.IsEmpty())
        return PSWIZB_BACK | PSWIZB_NEXT;
    CAccessCDS* access = m_wizard->Access();
    // Without store access a number cannot be checked, so Next stays off.
    return access && access->IsExistingInternalNumber(&number) ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK;
}

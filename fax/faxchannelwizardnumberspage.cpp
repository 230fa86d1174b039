/*
 * Binds the choice and the reserved number list; the choice decides whether the list can be edited
 * and whether Next needs it filled.
 */
#include "fax/faxchannelwizardnumberspage.h"

#include "fax/faxids.h"
#include "fax/faxnumberfilter.h"
#include "platform/mfc/ui/dataexchange.h"

namespace {
constexpr int kWizardNumbersChars = 128;
} // namespace

CFaxChannelWizardNumbersPage::CFaxChannelWizardNumbersPage(CFaxChannelWizard* wizard)
    : CFaxChannelWizardPage(wizard, IDD_FAX_WIZARD_NUMBERS, IDS_FAX_WIZARD_NUMBERS_TITLE, IDS_FAX_WIZARD_NUMBERS_SUBTITLE)
{
    m_table.Radio(IDC_FAX_CHANNEL_RESERVED_CHOICE, &FaxChannelWizardValues::NumbersChoice, "NumbersChoice")
        .Text(IDC_FAX_CHANNEL_RESERVED, &FaxChannelWizardValues::ReservedNumbers, "ReservedNumbers", kWizardNumbersChars);
}

void CFaxChannelWizardNumbersPage::DoDataExchange(CDataExchange* pDX)
{
    CFaxChannelWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAX_CHANNEL_RESERVED, m_reserved);
}

void CFaxChannelWizardNumbersPage::OnTextChanged(int controlId)
{
    // OnCommand calls this before its UpdateData, so the value stored is what the filter leaves in
    // the edit.
    if (controlId == IDC_FAX_CHANNEL_RESERVED)
        FilterNumberListEdit(m_reserved);
}

DWORD CFaxChannelWizardNumbersPage::Buttons()
{
    const FaxChannelWizardValues& v = m_wizard->Values();
    // Buttons runs on activation and after each edit or click, which makes the edit follow the
    // radio choice at once.
    m_reserved.EnableWindow(v.NumbersChoice == 0 ? TRUE : FALSE);
    CString numbers = v.ReservedNumbers;
    numbers.Trim();
    // With choice 0, a list of two spaces trims to empty and leaves only Back; with choice 1 the
    // list is not looked at.
    return v.NumbersChoice == 1 || !numbers.IsEmpty() ? (PSWIZB_BACK | PSWIZB_NEXT) : PSWIZB_BACK;
}

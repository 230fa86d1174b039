/*
 * Edits the currency and the price of one charging unit on a settings page. The currency goes
 * through the field table, while the amount is held as a number and edited as text: LoadMembers
 * formats it into m_strCharge, and DoDataExchange parses that text back when it no longer matches
 * the held amount.
 */
#include "server/pbxserverchargesdialog.h"

#include "server/serverids.h"

namespace {
constexpr int kCurrencyChars = 5;
}

CPbxServerChargesDialog::CPbxServerChargesDialog() : CServerSettingsPage(IDD_SERVER_CHARGES)
{
    using R = ServerSettingsRecord;
    m_table.Text(IDC_CHARGES_CURRENCY, &R::ChargingUnitCurrency, "ChargingUnitCurrency", kCurrencyChars)
        .Carried(&R::ChargingUnitValue, "ChargingUnitValue");
    m_ctlCharge.SetDigits(kIntegerDigits, kFractionDigits);
}

void CPbxServerChargesDialog::LoadMembers()
{
    // A held 0.12345678 becomes the text for 0.1234568, so parsing untouched text would lose
    // digits.
    m_strCharge = CMaskedNumberEdit::Format(m_values.ChargingUnitValue, kFractionDigits);
}

BOOL CPbxServerChargesDialog::OnInitDialog()
{
    const BOOL result = CServerSettingsPage::OnInitDialog();
    ShowInformationIcon(this, IDC_CHARGES_ICON);
    return result;
}

void CPbxServerChargesDialog::DoDataExchange(CDataExchange* pDX)
{
    CServerSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHARGES_VALUE, m_ctlCharge);
    DDX_Text(pDX, IDC_CHARGES_VALUE, m_strCharge);
    // The text shows the amount rounded to the page's places: while it still shows the held amount,
    // that amount stays as it is.
    if (pDX->m_bSaveAndValidate && m_strCharge != CMaskedNumberEdit::Format(m_values.ChargingUnitValue, kFractionDigits))
        m_values.ChargingUnitValue = CMaskedNumberEdit::Parse(m_strCharge);
}

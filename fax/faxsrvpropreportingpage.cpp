/*
 * Edits the choices offered to fax clients and the confirmations sent by e-mail or printed. The
 * binding table handles the plain fields, and the printer list fills and returns its name and
 * gateway separately. Enabling follows what the controls show at the moment, while the checks on
 * saving use the record after the exchange has filled it.
 */
#include "fax/faxsrvpropreportingpage.h"

#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"

namespace {
constexpr int kAddressChars = 128;
} // namespace

CFaxSrvPropReportingPage::CFaxSrvPropReportingPage() : CFaxSettingsPage(IDD_FAX_REPORTING)
{
    using R = FaxServerSettingsRecord;
    // The attachment format alone goes through a getter and setter pair, as its list works with an
    // index and not with a record member directly.
    m_table.Check(IDC_FAX_ALLOW_KEEP_SENT, &R::TxConfAllowKeepInSentFaxesFolder, "TxConfAllowKeepInSentFaxesFolder")
        .Check(IDC_FAX_ALLOW_KEEP_FAILED, &R::TxConfAllowKeepInErrorFaxesFolder, "TxConfAllowKeepInErrorFaxesFolder")
        .Check(IDC_FAX_ALLOW_ATTACH, &R::TxConfAllowAttachEntireFax, "TxConfAllowAttachEntireFax")
        .Check(IDC_FAX_CONFIRM_EMAIL, &R::TxConfAllToEmailEnabled, "TxConfAllToEmailEnabled")
        .Text(IDC_FAX_CONFIRM_ADDRESS, &R::TxConfAllToEmailAddress, "TxConfAllToEmailAddress", kAddressChars)
        .ComboIndex(IDC_FAX_CONFIRM_EMAIL_MODE, &R::TxConfAllToEmailMode, "TxConfAllToEmailMode")
        .Field<int>(IDC_FAX_CONFIRM_FORMAT, &R::AttachmentFormatIndex, &R::SetAttachmentFormatIndex, "TxConfAllToEmailAttachmentFormat", &DDX_CBIndex)
        .Check(IDC_FAX_CONFIRM_PRINTER, &R::TxConfAllToPrinterEnabled, "TxConfAllToPrinterEnabled")
        .ComboIndex(IDC_FAX_CONFIRM_PRINTER_MODE, &R::TxConfAllToPrinterMode, "TxConfAllToPrinterMode")
        .Carried(&R::TxConfAllToPrinterName, "TxConfAllToPrinterName")
        .Carried(&R::TxConfAllToPrinterGateway, "TxConfAllToPrinterGateway");
}

BOOL CFaxSrvPropReportingPage::OnInitDialog()
{
    const BOOL result = CFaxSettingsPage::OnInitDialog();
    m_printer.Fill(m_access, m_values.TxConfAllToPrinterName, m_values.TxConfAllToPrinterGateway);
    NameFieldByButton(this, IDC_FAX_CONFIRM_EMAIL, IDC_FAX_CONFIRM_ADDRESS);
    ApplyEnabling();
    return result;
}

// Reads the buttons and the mode list directly, so a click takes effect whether or not the record
// has been updated. The attachment format needs both e-mail confirmation and a mode other than the
// first item; mode starts at 0, which leaves the format disabled if nothing is read.
void CFaxSrvPropReportingPage::ApplyEnabling()
{
    const bool email = IsDlgButtonChecked(IDC_FAX_CONFIRM_EMAIL) != 0;
    const bool printer = IsDlgButtonChecked(IDC_FAX_CONFIRM_PRINTER) != 0;
    int mode = 0;
    CDataExchange dx(this, TRUE);
    DDX_CBIndex(&dx, IDC_FAX_CONFIRM_EMAIL_MODE, mode);
    Enable(IDC_FAX_CONFIRM_ADDRESS, email);
    Enable(IDC_FAX_CONFIRM_EMAIL_MODE, email);
    Enable(IDC_FAX_CONFIRM_FORMAT, email && mode != 0);
    Enable(IDC_FAX_CONFIRM_PRINTER_NAME, printer);
    Enable(IDC_FAX_CONFIRM_PRINTER_MODE, printer);
}

BOOL CFaxSrvPropReportingPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CFaxSettingsPage::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // Check boxes report a click, the mode list a change of selection; each is matched with its
    // own notification code.
    if ((code == BN_CLICKED && (id == IDC_FAX_CONFIRM_EMAIL || id == IDC_FAX_CONFIRM_PRINTER)) ||
        (code == CBN_SELCHANGE && id == IDC_FAX_CONFIRM_EMAIL_MODE))
        ApplyEnabling();
    return result;
}

void CFaxSrvPropReportingPage::DoDataExchange(CDataExchange* pDX)
{
    CFaxSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAX_CONFIRM_PRINTER_NAME, m_printer);
    if (!pDX->m_bSaveAndValidate)
        return;
    // Must come before the checks, which read the printer name from the record.
    m_printer.Take(&m_values.TxConfAllToPrinterName, &m_values.TxConfAllToPrinterGateway);
    // Trimmed copies serve the checks alone: an address of blanks counts as empty, and the record
    // keeps the text as typed.
    CString address = m_values.TxConfAllToEmailAddress;
    CString printer = m_values.TxConfAllToPrinterName;
    address.Trim();
    printer.Trim();
    const bool email = m_values.TxConfAllToEmailEnabled != 0;
    const bool print = m_values.TxConfAllToPrinterEnabled != 0;
    // The case of both being empty is tested first, so that it gets its own message. With both
    // boxes ticked and just the printer missing, the first two tests pass and the third refuses.
    if (print && email && address.IsEmpty() && printer.IsEmpty())
        Refuse(pDX, IDC_FAX_CONFIRM_ADDRESS, IDS_FAX_CAPTION, IDS_FAX_CONFIRM_BOTH_EMPTY);
    if (email && address.IsEmpty())
        Refuse(pDX, IDC_FAX_CONFIRM_ADDRESS, IDS_FAX_CAPTION, IDS_FAX_CONFIRM_ADDRESS_EMPTY);
    if (print && printer.IsEmpty())
        Refuse(pDX, IDC_FAX_CONFIRM_PRINTER_NAME, IDS_FAX_CAPTION, IDS_FAX_CONFIRM_PRINTER_EMPTY);
}

/*
 * Edits which faxes are kept and how sent and failed faxes are reported by mail and printer.
 * SetData copies the stored settings into members, OnInitDialog then applies the server's
 * restrictions and fills the printer lists, and EnableControls keeps dependent controls in step
 * with the boxes. Printer names and gateways take another path: they live in m_settings, are read
 * from the combos in OnKillActive, and are copied from there by WriteFields. m_bNoPrinters links
 * these steps, marking that the printer combos hold nothing that may be stored.
 */
#include "users/userpropertiesfaxclientreporting.h"

#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesFaxClientReporting, CUserFaxClientPage)
ON_BN_CLICKED(IDC_FAXCLIENT_OK_MAIL, &CUserPropertiesFaxClientReporting::OnStateChanged)
ON_BN_CLICKED(IDC_FAXCLIENT_OK_PRINTER, &CUserPropertiesFaxClientReporting::OnStateChanged)
ON_BN_CLICKED(IDC_FAXCLIENT_FAIL_MAIL, &CUserPropertiesFaxClientReporting::OnStateChanged)
ON_BN_CLICKED(IDC_FAXCLIENT_FAIL_PRINTER, &CUserPropertiesFaxClientReporting::OnStateChanged)
ON_CBN_SELCHANGE(IDC_FAXCLIENT_OK_MAIL_MODE, &CUserPropertiesFaxClientReporting::OnStateChanged)
ON_CBN_SELCHANGE(IDC_FAXCLIENT_FAIL_MAIL_MODE, &CUserPropertiesFaxClientReporting::OnStateChanged)
END_MESSAGE_MAP()

namespace {
// Modes and formats beyond the three choices load as the first.
int Choice(int value)
{
    // 0, 1 and 2 pass unchanged; -1 or 3 becomes 0, so the result is an index within three
    // entries.
    return value >= 0 && value <= 2 ? value : 0;
}
// Position in the mode combo of the entry that OnInitDialog removes when attachBoth is 0. It is
// compared with a mode, not with one of the format members.
constexpr int kBothFormats = 2;
} // namespace

CUserPropertiesFaxClientReporting::CUserPropertiesFaxClientReporting() : CUserFaxClientPage(IDD_FAX_CLIENT_REPORTING) {}

BOOL CUserPropertiesFaxClientReporting::SetData(CUserData* user, CAccessServer* access)
{
    CUserFaxClientPage::SetData(user, access);
    // Without settings the members keep the defaults from their declarations: boxes off and first
    // choices.
    if (!m_bHasSettings)
        return TRUE;
    const FaxClientSettingsRecord& s = m_settings;
    // Flags are reduced to TRUE or FALSE, the two states a plain check box shows.
    m_bKeepSent = s.KeepSent ? TRUE : FALSE;
    m_bKeepFailed = s.KeepFailed ? TRUE : FALSE;
    m_bOkMail = s.SucceedConfirmationToEmailEnabled ? TRUE : FALSE;
    m_nOkMailMode = Choice(s.SucceedConfirmationToEmailMode);
    m_nOkMailFormat = Choice(s.SucceedConfirmationToEmailAttachmentFormat);
    m_bOkPrinter = s.SucceedConfirmationToPrinterEnabled ? TRUE : FALSE;
    m_nOkPrinterMode = Choice(s.SucceedConfirmationToPrinterMode);
    m_bFailMail = s.FailedNotificationToEmailEnabled ? TRUE : FALSE;
    m_nFailMailMode = Choice(s.FailedNotificationToEmailMode);
    m_nFailMailFormat = Choice(s.FailedNotificationToEmailAttachmentFormat);
    m_bFailPrinter = s.FailedNotificationToPrinterEnabled ? TRUE : FALSE;
    m_nFailPrinterMode = Choice(s.FailedNotificationToPrinterMode);
    return TRUE;
}

void CUserPropertiesFaxClientReporting::WriteFields(FaxClientSettingsRecord& s) const
{
    s.KeepSent = m_bKeepSent;
    s.KeepFailed = m_bKeepFailed;
    s.SucceedConfirmationToEmailEnabled = m_bOkMail;
    s.SucceedConfirmationToEmailMode = m_nOkMailMode;
    s.SucceedConfirmationToEmailAttachmentFormat = m_nOkMailFormat;
    s.SucceedConfirmationToPrinterEnabled = m_bOkPrinter;
    s.SucceedConfirmationToPrinterMode = m_nOkPrinterMode;
    // Printer names and gateways have no page members of their own. They come from m_settings,
    // where OnKillActive left them.
    s.SucceedConfirmationPrinterName = m_settings.SucceedConfirmationPrinterName;
    s.SucceedConfirmationPrinterGateway = m_settings.SucceedConfirmationPrinterGateway;
    s.FailedNotificationToEmailEnabled = m_bFailMail;
    s.FailedNotificationToEmailMode = m_nFailMailMode;
    s.FailedNotificationToEmailAttachmentFormat = m_nFailMailFormat;
    s.FailedNotificationToPrinterEnabled = m_bFailPrinter;
    s.FailedNotificationToPrinterMode = m_nFailPrinterMode;
    s.FailedNotificationPrinterName = m_settings.FailedNotificationPrinterName;
    s.FailedNotificationPrinterGateway = m_settings.FailedNotificationPrinterGateway;
}

void CUserPropertiesFaxClientReporting::DoDataExchange(CDataExchange* pDX)
{
    CUserFaxClientPage::DoDataExchange(pDX);
    // Only these three combos need control objects, because their entries are changed or read
    // directly; the others are reached by id.
    DDX_Control(pDX, IDC_FAXCLIENT_OK_MAIL_MODE, m_ctlOkMailMode);
    DDX_Control(pDX, IDC_FAXCLIENT_OK_PRINTER_NAME, m_ctlOkPrinter);
    DDX_Control(pDX, IDC_FAXCLIENT_FAIL_PRINTER_NAME, m_ctlFailPrinter);
    DDX_Check(pDX, IDC_FAXCLIENT_KEEP_SENT, m_bKeepSent);
    DDX_Check(pDX, IDC_FAXCLIENT_KEEP_FAILED, m_bKeepFailed);
    DDX_Check(pDX, IDC_FAXCLIENT_OK_MAIL, m_bOkMail);
    DDX_CBIndex(pDX, IDC_FAXCLIENT_OK_MAIL_MODE, m_nOkMailMode);
    DDX_CBIndex(pDX, IDC_FAXCLIENT_OK_MAIL_FORMAT, m_nOkMailFormat);
    DDX_Check(pDX, IDC_FAXCLIENT_OK_PRINTER, m_bOkPrinter);
    DDX_CBIndex(pDX, IDC_FAXCLIENT_OK_PRINTER_MODE, m_nOkPrinterMode);
    DDX_Check(pDX, IDC_FAXCLIENT_FAIL_MAIL, m_bFailMail);
    DDX_CBIndex(pDX, IDC_FAXCLIENT_FAIL_MAIL_MODE, m_nFailMailMode);
    DDX_CBIndex(pDX, IDC_FAXCLIENT_FAIL_MAIL_FORMAT, m_nFailMailFormat);
    DDX_Check(pDX, IDC_FAXCLIENT_FAIL_PRINTER, m_bFailPrinter);
    DDX_CBIndex(pDX, IDC_FAXCLIENT_FAIL_PRINTER_MODE, m_nFailPrinterMode);
}

void CUserPropertiesFaxClientReporting::ReadRestrictions(int* keepFailed, int* keepSent, int* attachBoth)
{
    // Without a store the outputs stay untouched, so the caller has to set them beforehand.
    if (CAccessCDS* cds = Cds())
        cds->GetTransmitReportingRestrictions(keepFailed, keepSent, attachBoth);
}

BOOL CUserPropertiesFaxClientReporting::ServerTypeOne() const
{
    // Without an access server the answer is FALSE, and the page takes the path with printers.
    return m_pAccess && m_pAccess->IsServerTypeOne();
}

BOOL CUserPropertiesFaxClientReporting::OnInitDialog()
{
    CUserFaxClientPage::OnInitDialog();
    // 1 means unrestricted, so a page without a store restricts nothing.
    int keepFailed = 1, keepSent = 1, attachBoth = 1;
    if (Cds())
        ReadRestrictions(&keepFailed, &keepSent, &attachBoth);
    // A forbidden option is cleared as well as disabled, so a stored tick does not remain behind a
    // grey box.
    if (!keepSent) {
        m_bKeepSent = FALSE;
        EnableControl(IDC_FAXCLIENT_KEEP_SENT, FALSE);
    }
    if (!keepFailed) {
        m_bKeepFailed = FALSE;
        EnableControl(IDC_FAXCLIENT_KEEP_FAILED, FALSE);
    }
    // Once entry 2 is gone, a stored mode 2 would point past the list, so it falls back to 1.
    if (!attachBoth) {
        m_ctlOkMailMode.DeleteString(kBothFormats);
        if (m_nOkMailMode == kBothFormats)
            m_nOkMailMode = 1;
    }
    // This server type gets no printer reports: boxes, lists and stored names are cleared.
    // EnableControls skips the printer controls for it, so what is disabled here stays disabled.
    if (ServerTypeOne()) {
        m_bOkPrinter = m_bFailPrinter = FALSE;
        m_ctlOkPrinter.ResetContent();
        m_ctlFailPrinter.ResetContent();
        m_settings.SucceedConfirmationPrinterName.Empty();
        m_settings.FailedNotificationPrinterName.Empty();
        for (int id : {IDC_FAXCLIENT_OK_PRINTER, IDC_FAXCLIENT_FAIL_PRINTER, IDC_FAXCLIENT_OK_PRINTER_MODE,
                       IDC_FAXCLIENT_FAIL_PRINTER_MODE, IDC_FAXCLIENT_OK_PRINTER_NAME, IDC_FAXCLIENT_FAIL_PRINTER_NAME})
            EnableControl(id, FALSE);
        // Makes OnKillActive empty the names and gateways rather than read the cleared combos.
        m_bNoPrinters = TRUE;
    } else {
        m_printers.clear();
        if (CAccessCDS* cds = Cds())
            cds->GetFaxPrinters(&m_printers);
        // Reached with an empty list and also without a store. The combos then show a notice as
        // their only entry, and m_bNoPrinters keeps that text from being saved as a printer name.
        if (m_printers.empty()) {
            m_bNoPrinters = TRUE;
            m_bOkPrinter = m_bFailPrinter = FALSE;
            for (CComboBox* combo : {&m_ctlOkPrinter, &m_ctlFailPrinter}) {
                combo->AddString(LoadText(IDS_FAXCLIENT_NO_PRINTERS).GetString());
                combo->SetCurSel(0);
            }
        } else {
            // Each entry carries its index in m_printers, so TakePrinter finds the right record
            // even if the combo's order differs from the vector's.
            for (CComboBox* combo : {&m_ctlOkPrinter, &m_ctlFailPrinter})
                for (std::size_t i = 0; i < m_printers.size(); ++i)
                    combo->SetItemData(combo->AddString(m_printers[i].Text.GetString()), static_cast<DWORD_PTR>(i));
            SelectText(m_ctlOkPrinter, m_settings.SucceedConfirmationPrinterName);
            SelectText(m_ctlFailPrinter, m_settings.FailedNotificationPrinterName);
        }
    }
    // Has to come before EnableControls, which starts by reading the controls. Otherwise a box
    // still ticked on screen would set a member cleared above, such as m_bKeepSent, back to TRUE.
    UpdateData(FALSE);
    EnableControls();
    return TRUE;
}

void CUserPropertiesFaxClientReporting::EnableControls()
{
    // The rules below work on members, so the current clicks and selections are fetched first.
    UpdateData(TRUE);
    EnableControl(IDC_FAXCLIENT_OK_MAIL, TRUE);
    EnableControl(IDC_FAXCLIENT_FAIL_MAIL, TRUE);
    EnableControl(IDC_FAXCLIENT_OK_MAIL_MODE, m_bOkMail);
    // The format matters only with mail on and a mode other than 0: with mode 0 it is disabled,
    // with 1 or 2 enabled.
    EnableControl(IDC_FAXCLIENT_OK_MAIL_FORMAT, m_bOkMail && m_nOkMailMode != 0);
    EnableControl(IDC_FAXCLIENT_FAIL_MAIL_MODE, m_bFailMail);
    EnableControl(IDC_FAXCLIENT_FAIL_MAIL_FORMAT, m_bFailMail && m_nFailMailMode != 0);
    // With printers available, the box itself is enabled and its tick decides about name and mode.
    // Without them all six controls are disabled.
    if (!m_pAccess || !ServerTypeOne()) {
        EnableControl(IDC_FAXCLIENT_OK_PRINTER, !m_bNoPrinters);
        EnableControl(IDC_FAXCLIENT_FAIL_PRINTER, !m_bNoPrinters);
        EnableControl(IDC_FAXCLIENT_OK_PRINTER_NAME, m_bOkPrinter && !m_bNoPrinters);
        EnableControl(IDC_FAXCLIENT_OK_PRINTER_MODE, m_bOkPrinter && !m_bNoPrinters);
        EnableControl(IDC_FAXCLIENT_FAIL_PRINTER_NAME, m_bFailPrinter && !m_bNoPrinters);
        EnableControl(IDC_FAXCLIENT_FAIL_PRINTER_MODE, m_bFailPrinter && !m_bNoPrinters);
    }
}

void CUserPropertiesFaxClientReporting::OnStateChanged()
{
    // One handler serves the boxes and both mode combos, since EnableControls works everything out
    // afresh.
    EnableControls();
}

BOOL CUserPropertiesFaxClientReporting::OnSetActive()
{
    // The base's answer is kept and returned; the refresh of the controls does not affect it.
    const BOOL result = CUserFaxClientPage::OnSetActive();
    EnableControls();
    return result;
}

void CUserPropertiesFaxClientReporting::TakePrinter(CComboBox& combo, CString* name, CString* gateway) const
{
    const int at = combo.GetCurSel();
    combo.GetLBText(at, *name);
    // With nothing selected the index becomes the vector's size, which fails the test below, and
    // the gateway is left as the caller set it.
    const auto index = at == CB_ERR ? m_printers.size() : static_cast<std::size_t>(combo.GetItemData(at));
    // The gateway is taken from the record's Description, while the name is the text shown in the
    // combo.
    if (index < m_printers.size())
        *gateway = m_printers[index].Description;
}

BOOL CUserPropertiesFaxClientReporting::OnKillActive()
{
    if (!CUserFaxClientPage::OnKillActive())
        return FALSE;
    // Emptied first because TakePrinter writes a gateway only when it finds a record; the previous
    // printer's gateway could otherwise stay beside a new name.
    m_settings.SucceedConfirmationPrinterGateway.Empty();
    m_settings.FailedNotificationPrinterGateway.Empty();
    if (m_bNoPrinters) {
        m_settings.SucceedConfirmationPrinterName.Empty();
        m_settings.FailedNotificationPrinterName.Empty();
    } else {
        TakePrinter(m_ctlOkPrinter, &m_settings.SucceedConfirmationPrinterName, &m_settings.SucceedConfirmationPrinterGateway);
        TakePrinter(m_ctlFailPrinter, &m_settings.FailedNotificationPrinterName, &m_settings.FailedNotificationPrinterGateway);
    }
    return TRUE;
}

std::vector<FaxFieldControl> CUserPropertiesFaxClientReporting::FieldControls() const
{
    // Pairs each settings field with a control. A gateway has no control of its own and is paired
    // with the combo of its printer's name.
    return {{"KeepSent", IDC_FAXCLIENT_KEEP_SENT},
            {"KeepFailed", IDC_FAXCLIENT_KEEP_FAILED},
            {"SucceedConfirmationToEmailEnabled", IDC_FAXCLIENT_OK_MAIL},
            {"SucceedConfirmationToEmailMode", IDC_FAXCLIENT_OK_MAIL_MODE},
            {"SucceedConfirmationToEmailAttachmentFormat", IDC_FAXCLIENT_OK_MAIL_FORMAT},
            {"SucceedConfirmationToPrinterEnabled", IDC_FAXCLIENT_OK_PRINTER},
            {"SucceedConfirmationToPrinterMode", IDC_FAXCLIENT_OK_PRINTER_MODE},
            {"SucceedConfirmationPrinterName", IDC_FAXCLIENT_OK_PRINTER_NAME},
            {"SucceedConfirmationPrinterGateway", IDC_FAXCLIENT_OK_PRINTER_NAME},
            {"FailedNotificationToEmailEnabled", IDC_FAXCLIENT_FAIL_MAIL},
            {"FailedNotificationToEmailMode", IDC_FAXCLIENT_FAIL_MAIL_MODE},
            {"FailedNotificationToEmailAttachmentFormat", IDC_FAXCLIENT_FAIL_MAIL_FORMAT},
            {"FailedNotificationToPrinterEnabled", IDC_FAXCLIENT_FAIL_PRINTER},
            {"FailedNotificationToPrinterMode", IDC_FAXCLIENT_FAIL_PRINTER_MODE},
            {"FailedNotificationPrinterName", IDC_FAXCLIENT_FAIL_PRINTER_NAME},
            {"FailedNotificationPrinterGateway", IDC_FAXCLIENT_FAIL_PRINTER_NAME}};
}

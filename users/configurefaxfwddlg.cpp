/*
 * Edits a list of fax forwardings of three types: to the fax client, to mail addresses and to
 * printers. The caller hands the list over with SetForwardings before the dialog opens, and
 * OnInitDialog spreads it over a check box and two lists. While the dialog is open those controls
 * hold the state; adding and removing touches only their rows. OnOK builds m_forwardings again
 * from them, and GetForwardings appends the result to the caller's list.
 */
#include "users/configurefaxfwddlg.h"

#include "console/msgbox.h"
#include "console/util/stringhelpers.h"
#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/userids.h"

// Typing an address, choosing a printer and selecting a row all lead to EnableButtons, so the four
// buttons follow what can be done at the moment.
BEGIN_MESSAGE_MAP(CConfigureFaxFwdDlg, CDialog)
ON_BN_CLICKED(IDC_FAXFWD_ADD_MAIL, &CConfigureFaxFwdDlg::OnAddMail)
ON_BN_CLICKED(IDC_FAXFWD_REMOVE_MAIL, &CConfigureFaxFwdDlg::OnRemoveMail)
ON_BN_CLICKED(IDC_FAXFWD_ADD_PRINTER, &CConfigureFaxFwdDlg::OnAddPrinter)
ON_BN_CLICKED(IDC_FAXFWD_REMOVE_PRINTER, &CConfigureFaxFwdDlg::OnRemovePrinter)
ON_EN_CHANGE(IDC_FAXFWD_ADDRESS, &CConfigureFaxFwdDlg::OnStateChanged)
ON_CBN_SELCHANGE(IDC_FAXFWD_PRINTER, &CConfigureFaxFwdDlg::OnStateChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_FAXFWD_MAILS, &CConfigureFaxFwdDlg::OnListChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_FAXFWD_PRINTERS, &CConfigureFaxFwdDlg::OnListChanged)
END_MESSAGE_MAP()

namespace {
// Format names as stored in Data. Their order must agree with FormatIndex and with the entries of
// the format box, since one index is used for all three.
constexpr const wchar_t* kFormats[] = {L"TIFF", L"PDF", L"TIFF+PDF"};
constexpr short kToFaxClient = 0;
constexpr short kToMail = 1;
constexpr short kToPrinter = 2;
} // namespace

CConfigureFaxFwdDlg::CConfigureFaxFwdDlg(CWnd* parent) : CDialog(IDD_CONFIGURE_FAX_FWD, parent) {}

// Stands for "no forwarding set up": delivery to the fax client, with -1 as the ID, as in the
// entries OnOK builds.
_FaxForwardingDef CConfigureFaxFwdDlg::DefaultForwarding()
{
    _FaxForwardingDef d;
    d.FaxForwardingID = -1;
    d.Type = kToFaxClient;
    return d;
}

// Compares exactly; an empty or unknown name counts as TIFF, index 0.
int CConfigureFaxFwdDlg::FormatIndex(const CString& data)
{
    return data == L"PDF" ? 1 : data == L"TIFF+PDF" ? 2 : 0;
}

// The pointer is kept and used when the dialog opens, so it must still be valid then; with null
// the printer box is not filled. An empty list becomes the fax client default, which shows as a
// ticked box.
void CConfigureFaxFwdDlg::SetForwardings(const std::vector<_FaxForwardingDef>& forwardings, CAccessCDS* access)
{
    m_pAccess = access;
    m_forwardings = forwardings;
    if (m_forwardings.empty())
        m_forwardings.push_back(DefaultForwarding());
}

void CConfigureFaxFwdDlg::GetForwardings(std::vector<_FaxForwardingDef>* out)
{
    // OK with the box unticked and both lists empty leaves no entries; the default is put back
    // here, so the caller gets at least one.
    if (m_forwardings.empty())
        m_forwardings.push_back(DefaultForwarding());
    out->insert(out->end(), m_forwardings.begin(), m_forwardings.end());
}

void CConfigureFaxFwdDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The controls are bound first, because OnInitDialog uses these members right after its base
    // call.
    DDX_Control(pDX, IDC_FAXFWD_MAILS, m_ctlMails);
    DDX_Control(pDX, IDC_FAXFWD_PRINTERS, m_ctlPrinters);
    DDX_Control(pDX, IDC_FAXFWD_FORMAT, m_ctlFormat);
    DDX_Control(pDX, IDC_FAXFWD_PRINTER, m_ctlPrinter);
    DDX_Check(pDX, IDC_FAXFWD_CLIENT, m_bFaxClient);
    DDX_Text(pDX, IDC_FAXFWD_ADDRESS, m_strAddress);
    DDV_MaxChars(pDX, m_strAddress, AddressLimit);
    DDX_CBIndex(pDX, IDC_FAXFWD_FORMAT, m_nFormat);
}

BOOL CConfigureFaxFwdDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    RECT r{};
    m_ctlMails.GetClientRect(&r);
    // Half the width of the mail list; the printer list takes the same width for its columns.
    const int half = (r.right - r.left) / 2;
    m_ctlMails.SetExtendedStyle(m_ctlMails.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_ctlMails.InsertColumn(0, LoadText(IDS_FAXFWD_COLUMN_ADDRESS).GetString(), LVCFMT_LEFT, half);
    m_ctlMails.InsertColumn(1, LoadText(IDS_FAXFWD_COLUMN_FORMAT).GetString(), LVCFMT_LEFT, half);
    m_ctlPrinters.SetExtendedStyle(m_ctlPrinters.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_ctlPrinters.InsertColumn(0, LoadText(IDS_FAXFWD_COLUMN_PRINTER).GetString(), LVCFMT_LEFT, half);
    m_ctlPrinters.InsertColumn(1, LoadText(IDS_FAXFWD_COLUMN_GATEWAY).GetString(), LVCFMT_LEFT, half);
    {
        CWaitCursor wait;
        if (m_pAccess && m_pAccess->GetFaxPrinters(&m_printers)) {
            // Item data holds the index into m_printers, so OnAddPrinter finds the record without
            // relying on the row's position in the box.
            for (std::size_t i = 0; i < m_printers.size(); ++i)
                m_ctlPrinter.SetItemData(m_ctlPrinter.AddString(m_printers[i].Text.GetString()), static_cast<DWORD_PTR>(i));
            m_ctlPrinter.SetCurSel(0);
        }
    }
    for (const _FaxForwardingDef& f : m_forwardings) {
        if (f.Type == kToFaxClient) {
            m_bFaxClient = TRUE;
        } else if (f.Type == kToMail) {
            const int format = FormatIndex(f.Data);
            CString text;
            m_ctlFormat.GetLBText(format, text);
            const int row = m_ctlMails.InsertItem(m_ctlMails.GetItemCount(), f.Address.GetString());
            m_ctlMails.SetItemText(row, 1, text.GetString());
            // Stored one higher than the index, so that 0 can mean "no format": PDF has index 1
            // and is stored as 2. OnAddMail does the same and OnOK takes the one off again.
            m_ctlMails.SetItemData(row, static_cast<DWORD_PTR>(format + 1));
        } else if (f.Type == kToPrinter) {
            // For a printer Address holds the name and Data the text of the gateway column; OnOK
            // reads both back from the row.
            const int row = m_ctlPrinters.InsertItem(m_ctlPrinters.GetItemCount(), f.Address.GetString());
            m_ctlPrinters.SetItemText(row, 1, f.Data.GetString());
        }
    }
    // Brings m_bFaxClient, set in the loop above, into the check box; the button states are worked
    // out after that.
    UpdateData(FALSE);
    EnableButtons();
    return TRUE;
}

void CConfigureFaxFwdDlg::EnableButtons()
{
    // Read from the control, as m_strAddress is only brought up to date by an exchange. An address
    // of blanks leaves Add disabled.
    CString address;
    GetDlgItemText(IDC_FAXFWD_ADDRESS, address);
    address.Trim();
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on ? TRUE : FALSE);
    };
    enable(IDC_FAXFWD_ADD_MAIL, !address.IsEmpty());
    enable(IDC_FAXFWD_REMOVE_MAIL, m_ctlMails.GetSelectedCount() > 0);
    enable(IDC_FAXFWD_ADD_PRINTER, m_ctlPrinter.GetCurSel() != CB_ERR);
    enable(IDC_FAXFWD_REMOVE_PRINTER, m_ctlPrinters.GetSelectedCount() > 0);
}

void CConfigureFaxFwdDlg::OnStateChanged()
{
    EnableButtons();
}

void CConfigureFaxFwdDlg::OnListChanged(NMHDR*, LRESULT* result)
{
    EnableButtons();
    // 0 is the usual answer to a list notification.
    if (result)
        *result = 0;
}

void CConfigureFaxFwdDlg::OnAddMail()
{
    // Brings in the address and the format chosen for the new row; if the exchange fails, nothing
    // is added.
    if (!UpdateData(TRUE))
        return;
    CString address = m_strAddress;
    address.Trim();
    if (address.IsEmpty())
        return;
    if (!IsValidEmailAddress(address)) {
        CMsgBox(GetSafeHwnd()).ShowError(IDS_APP_TITLE, IDS_FAXFWD_ADDRESS_INVALID);
        if (CWnd* edit = GetDlgItem(IDC_FAXFWD_ADDRESS)) {
            edit->SetFocus();
            // From 0 to -1 selects the whole text, so the user can type over the refused address.
            edit->SendMessage(EM_SETSEL, 0, -1);
        }
        return;
    }
    CString text;
    m_ctlFormat.GetLBText(m_nFormat, text);
    const int row = m_ctlMails.InsertItem(m_ctlMails.GetItemCount(), address.GetString());
    m_ctlMails.SetItemText(row, 1, text.GetString());
    m_ctlMails.SetItemData(row, static_cast<DWORD_PTR>(m_nFormat + 1));
    EnableButtons();
}

void CConfigureFaxFwdDlg::OnAddPrinter()
{
    const int at = m_ctlPrinter.GetCurSel();
    if (at == CB_ERR)
        return;
    CString name;
    m_ctlPrinter.GetLBText(at, name);
    const auto index = static_cast<std::size_t>(m_ctlPrinter.GetItemData(at));
    const int row = m_ctlPrinters.InsertItem(m_ctlPrinters.GetItemCount(), name.GetString());
    // The gateway text comes from the printer's record; an index outside m_printers gives an empty
    // column instead of reading past the end.
    m_ctlPrinters.SetItemText(row, 1, index < m_printers.size() ? m_printers[index].Description.GetString() : L"");
    EnableButtons();
}

void CConfigureFaxFwdDlg::RemoveSelected(CListCtrl& list)
{
    // Runs from the bottom up, because deleting a row moves the later ones up. With rows 1 and 2
    // selected, going downwards would delete row 1, find the old row 2 in its place and step past
    // it.
    for (int row = list.GetItemCount() - 1; row >= 0; --row)
        if (list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
            list.DeleteItem(row);
}

void CConfigureFaxFwdDlg::OnRemoveMail()
{
    RemoveSelected(m_ctlMails);
    EnableButtons();
}

void CConfigureFaxFwdDlg::OnRemovePrinter()
{
    RemoveSelected(m_ctlPrinters);
    EnableButtons();
}

void CConfigureFaxFwdDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Cleared only after the controls were read, so a failed exchange keeps the previous entries.
    // The new order is fax client, mail rows, printer rows, whatever the order was before.
    m_forwardings.clear();
    if (m_bFaxClient)
        m_forwardings.push_back(DefaultForwarding());
    for (int row = 0; row < m_ctlMails.GetItemCount(); ++row) {
        _FaxForwardingDef f;
        f.FaxForwardingID = -1;
        f.Type = kToMail;
        const auto format = static_cast<std::size_t>(m_ctlMails.GetItemData(row));
        // Takes the one off again: stored 2 gives kFormats[1], "PDF". A value outside 1 to 3 falls
        // back to "TIFF" and cannot index past the table.
        f.Data = kFormats[format >= 1 && format <= 3 ? format - 1 : 0];
        f.Address = m_ctlMails.GetItemText(row, 0);
        m_forwardings.push_back(f);
    }
    for (int row = 0; row < m_ctlPrinters.GetItemCount(); ++row) {
        _FaxForwardingDef f;
        f.FaxForwardingID = -1;
        f.Type = kToPrinter;
        f.Address = m_ctlPrinters.GetItemText(row, 0);
        f.Data = m_ctlPrinters.GetItemText(row, 1);
        m_forwardings.push_back(f);
    }
    // Closes the dialog last, while the rows read above still exist.
    CDialog::OnOK();
}

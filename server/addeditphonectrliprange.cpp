/*
 * Runs the dialog for one address range, the host that serves it and an optional standby host. The
 * caller's begin and end texts are turned into addresses when the dialog opens and written back as
 * dotted text on OK. In between, each change of the first address pulls the last one into the same
 * network. OK goes through only when the host names that are checked carry a domain, and the
 * completed names are what the caller reads.
 */
#include "server/addeditphonectrliprange.h"

#include "console/msgbox.h"
#include "console/util/hostaddress.h"
#include "server/serverids.h"

#include "platform/mfc/ui/edit.h"
#include "platform/mfc/ui/waitcursor.h"


namespace {

constexpr int kHostChars = 256;
constexpr BYTE kByteMax = 255;


// The value starts at 0, so a text from which the parser stores nothing shows as 0.0.0.0.
DWORD Parsed(const CString& text)
{
    DWORD value = 0;
    ParseDottedQuad(text, &value);
    return value;
}

} // namespace

BEGIN_MESSAGE_MAP(CAddEditPhoneCtrlIPRange, CDialog)
ON_EN_CHANGE(IDC_RANGE_BEGIN, &CAddEditPhoneCtrlIPRange::OnBeginChanged)
END_MESSAGE_MAP()

CAddEditPhoneCtrlIPRange::CAddEditPhoneCtrlIPRange(CWnd*, int mode, BOOL standbyDisabled, CWnd* parent)
    : CDialog(IDD_PHONECTRL_RANGE, parent), m_nMode(mode), m_bStandbyDisabled(standbyDisabled)
{
}

void CAddEditPhoneCtrlIPRange::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RANGE_BEGIN, m_ctlBegin);
    DDX_Control(pDX, IDC_RANGE_END, m_ctlEnd);
    DDX_Text(pDX, IDC_RANGE_HOST, m_strHost);
    DDV_MaxChars(pDX, m_strHost, kHostChars);
    DDX_Text(pDX, IDC_RANGE_STANDBY_HOST, m_strStandbyHost);
    DDV_MaxChars(pDX, m_strStandbyHost, kHostChars);
}

BOOL CAddEditPhoneCtrlIPRange::OnInitDialog()
{
    // Setting the addresses can raise the change notification while the end is still unfilled. The
    // flag holds the handler off, and the explicit call below then aligns and locks the end once.
    m_bFilling = true;
    CDialog::OnInitDialog();
    m_ctlBegin.SetAddress(Parsed(m_strBegin));
    m_ctlEnd.SetAddress(Parsed(m_strEnd));
    m_bFilling = false;
    OnBeginChanged();
    if (CWnd* standby = GetDlgItem(IDC_RANGE_STANDBY_HOST)) standby->EnableWindow(!m_bStandbyDisabled);
    return TRUE;
}

void CAddEditPhoneCtrlIPRange::OnBeginChanged()
{
    if (m_bFilling || !m_ctlBegin.GetSafeHwnd() || !m_ctlEnd.GetSafeHwnd()) return;
    BYTE b0 = 0, b1 = 0, b2 = 0, b3 = 0, e0 = 0, e1 = 0, e2 = 0, e3 = 0;
    m_ctlBegin.GetAddress(b0, b1, b2, b3);
    m_ctlEnd.GetAddress(e0, e1, e2, e3);
    // A range stays within the network of its first address: the last one takes its first two parts.
    m_bFilling = true;
    m_ctlEnd.SetFieldRange(0, 0, kByteMax);
    m_ctlEnd.SetFieldRange(1, 0, kByteMax);
    m_ctlEnd.SetAddress(b0, b1, e2, e3);
    m_ctlEnd.SetFieldRange(0, b0, b0);
    m_ctlEnd.SetFieldRange(1, b1, b1);
    m_bFilling = false;
}

BOOL CAddEditPhoneCtrlIPRange::QualifyHost(CString* host)
{
    if (host->Find(L'.') >= 0) return TRUE;
    CWaitCursor wait;
    const QString full = GetCanonicalHostName(host->q());
    if (full.isEmpty() || !full.contains(QLatin1Char('.'))) return FALSE;
    *host = CString(full);
    return TRUE;
}

void CAddEditPhoneCtrlIPRange::OnOK()
{
    if (!UpdateData(TRUE)) return;
    const auto refuse = [this](int id) {
        CMsgBox(GetSafeHwnd()).ShowError(IDS_PHONECTRL_CAPTION, IDS_PHONECTRL_HOST_UNKNOWN);
        if (auto* edit = static_cast<CEdit*>(GetDlgItem(id))) {
            edit->SetFocus();
            edit->SetSel(0, -1);
        }
    };
    if (!QualifyHost(&m_strHost)) {
        refuse(IDC_RANGE_HOST);
        return;
    }
    // The standby host may stay empty, and it is not checked at all when its field is disabled.
    if (!m_bStandbyDisabled && !m_strStandbyHost.IsEmpty() && !QualifyHost(&m_strStandbyHost)) {
        refuse(IDC_RANGE_STANDBY_HOST);
        return;
    }
    DWORD begin = 0, end = 0;
    m_ctlBegin.GetAddress(begin);
    m_ctlEnd.GetAddress(end);
    m_strBegin = FormatDottedQuad(begin);
    m_strEnd = FormatDottedQuad(end);
    UpdateData(FALSE);
    EndDialog(IDOK);
}

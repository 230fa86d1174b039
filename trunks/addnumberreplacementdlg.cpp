/*
 * Edits a number and its replacement, with an optional reverse flag. OK is enabled only while the
 * number holds more than blanks, and accepting gives both strings a lower-case SIP scheme before
 * the dialog closes.
 */
#include "trunks/addnumberreplacementdlg.h"

#include "platform/mfc/ui/dataexchange.h"
#include "trunks/trunkids.h"

CAddNumberReplacementDlg::CAddNumberReplacementDlg(CWnd* parent) : CDialog(IDD_ADD_NUMBER_REPLACEMENT, parent) {}

// Only the three scheme letters change: "SIP:Bob" becomes "sip:Bob", while text without the prefix
// comes back as it was.
CString CAddNumberReplacementDlg::LowerSipScheme(const CString& text)
{
    QString t = text.q();
    if (t.toLower().startsWith(QLatin1String("sip:")))
        t.replace(0, 3, QStringLiteral("sip"));
    return CString(t);
}

void CAddNumberReplacementDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_REPLACE_NUMBER, m_number);
    DDX_Text(pDX, IDC_REPLACE_REPLACEMENT, m_replacement);
    // With the box hidden, the exchange leaves m_reverse at the value it already had.
    if (!m_hideReverse)
        DDX_Check(pDX, IDC_REPLACE_REVERSE, m_reverse);
}

BOOL CAddNumberReplacementDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* reverse = GetDlgItem(IDC_REPLACE_REVERSE); reverse && m_hideReverse) {
        reverse->ShowWindow(SW_HIDE);
        reverse->EnableWindow(FALSE);
    }
    for (int id : {IDC_REPLACE_NUMBER, IDC_REPLACE_REPLACEMENT})
        if (CWnd* edit = GetDlgItem(id))
            edit->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(kReplacementChars));
    UpdateOk();
    return TRUE;
}

void CAddNumberReplacementDlg::UpdateOk()
{
    // A pair without a number to replace would only add an empty row.
    CString number;
    GetDlgItemText(IDC_REPLACE_NUMBER, number);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(number.q().trimmed().isEmpty() ? FALSE : TRUE);
}

BOOL CAddNumberReplacementDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_REPLACE_NUMBER && HIWORD(wParam) == EN_CHANGE)
        UpdateOk();
    return CDialog::OnCommand(wParam, lParam);
}

void CAddNumberReplacementDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_number = LowerSipScheme(m_number);
    m_replacement = LowerSipScheme(m_replacement);
    // Closes directly because CDialog::OnOK would run UpdateData again and overwrite the
    // lower-cased strings with the raw control text.
    EndDialog(IDOK);
}

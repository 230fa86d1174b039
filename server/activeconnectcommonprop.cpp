/*
 * Lets the user switch automatic refresh on and choose its cycle. The owner sets m_nRefreshCycle
 * before the dialog opens; OnInitDialog splits it into a check box and a text, and OnKillActive
 * checks these and joins them into the one number again for the owner to read.
 */
#include "server/activeconnectcommonprop.h"

#include "console/msgbox.h"
#include "server/serverids.h"


#include <QSpinBox>

BEGIN_MESSAGE_MAP(CActiveConnectCommonProp, CBasePropertyPage)
ON_BN_CLICKED(IDC_REFRESH_ON, &CActiveConnectCommonProp::OnRefreshOn)
END_MESSAGE_MAP()

CActiveConnectCommonProp::CActiveConnectCommonProp() : CBasePropertyPage(IDD_ACTIVE_CONNECTIONS_PROP) {}

void CActiveConnectCommonProp::DoDataExchange(CDataExchange* pDX)
{
    CBasePropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_REFRESH_ON, m_bRefreshOn);
    DDX_Text(pDX, IDC_REFRESH_CYCLE, m_strCycle);
}

BOOL CActiveConnectCommonProp::OnInitDialog()
{
    // Both members are filled before the base call, whose data exchange copies them into the
    // controls.
    m_bRefreshOn = m_nRefreshCycle != 0;
    // With refresh off the field still holds 5, ready for when the box is ticked.
    const int shown = m_nRefreshCycle == 0 ? kMinimumCycle : m_nRefreshCycle;
    m_strCycle.Format(L"%d", shown);
    CBasePropertyPage::OnInitDialog();
    m_ctlSpin.SubclassSpin(IDC_REFRESH_CYCLE_SPIN, this);
    // The spin box takes any typed number: the range is checked when the page is left, with a word.
    if (QSpinBox* spin = m_ctlSpin.Spin()) {
        spin->setRange(0, 999);
        spin->setValue(shown);
    }
    UpdateControls();
    return TRUE;
}

void CActiveConnectCommonProp::UpdateControls()
{
    // Brings the members up to date with the controls before they are tested.
    UpdateData(TRUE);
    if (CWnd* edit = GetDlgItem(IDC_REFRESH_CYCLE)) edit->EnableWindow(m_bRefreshOn);
    if (m_bRefreshOn && m_strCycle.Trim().IsEmpty()) {
        m_strCycle.Format(L"%d", kMinimumCycle);
        SetDlgItemText(IDC_REFRESH_CYCLE, m_strCycle.GetString());
    }
}

void CActiveConnectCommonProp::OnRefreshOn()
{
    UpdateControls();
    SetModified(TRUE);
}

BOOL CActiveConnectCommonProp::OnKillActive()
{
    if (!CBasePropertyPage::OnKillActive()) return FALSE;
    // With refresh off the text is not checked, so a number out of range can't hold the user on
    // the page.
    if (!m_bRefreshOn) {
        m_nRefreshCycle = 0;
        return TRUE;
    }
    bool number = false;
    // 4, 101 and text that is no whole number are refused, and m_nRefreshCycle then keeps its
    // former value.
    const int cycle = m_strCycle.q().trimmed().toInt(&number);
    if (!number || cycle < kMinimumCycle || cycle > kMaximumCycle) {
        CString text;
        text.FormatMessage(IDS_REFRESH_RANGE, kMinimumCycle, kMaximumCycle);
        CString title;
        GetWindowText(title);
        CMsgBox(GetSafeHwnd()).ShowInfoStr(title, text);
        if (CWnd* edit = GetDlgItem(IDC_REFRESH_CYCLE)) edit->SetFocus();
        return FALSE;
    }
    m_nRefreshCycle = cycle;
    return TRUE;
}

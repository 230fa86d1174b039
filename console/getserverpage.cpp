/*
 * Runs a wizard page that settles on one computer name and writes it to the caller's buffer when
 * the wizard finishes. The handlers for the two choices and the combo box all end in
 * SetButtonsByName, which judges the name from GetNameToFinish and switches Finish and the hint.
 * OnWizardFinish applies the same limits again before it copies, so a refused name leaves the
 * buffer untouched.
 */
#include "console/getserverpage.h"

#include "console/coreids.h"
#include "console/pbxserverids.h"
#include "platform/components/serverlistsource.h"
#include "platform/mfc/ui/button.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/waitcursor.h"

#include <QSysInfo>
#include <algorithm>

namespace {
// This computer, as the store directory names it.
CString ThisComputerName()
{
    return CString(QSysInfo::machineHostName());
}
} // namespace

BEGIN_MESSAGE_MAP(CGetServerPage, CPropertyPage)
ON_BN_CLICKED(IDC_THIS_COMPUTER, &CGetServerPage::OnThisComputer)
ON_BN_CLICKED(IDC_OTHER_COMPUTER, &CGetServerPage::OnOtherComputer)
ON_CBN_EDITCHANGE(IDC_SERVER_COMBO, &CGetServerPage::OnComboEditChange)
ON_CBN_SELCHANGE(IDC_SERVER_COMBO, &CGetServerPage::OnComboSelChange)
END_MESSAGE_MAP()

CGetServerPage::CGetServerPage(wchar_t* nameBuffer, int capacity)
    : CPropertyPage(IDD_GET_SERVER, 0, IDS_GET_SERVER_TITLE, IDS_GET_SERVER_SUBTITLE), m_buffer(nameBuffer),
      m_capacity(capacity)
{
}

void CGetServerPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SERVER_COMBO, m_combo);
    DDX_CBString(pDX, IDC_SERVER_COMBO, m_chosenName);
}

BOOL CGetServerPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The choice is set before OnThisComputer runs, because SetButtonsByName reads the button to
    // decide which name counts.
    CheckDlgButton(IDC_THIS_COMPUTER, BST_CHECKED);
    CheckDlgButton(IDC_OTHER_COMPUTER, BST_UNCHECKED);
    OnThisComputer();
    return TRUE;
}

void CGetServerPage::OnThisComputer()
{
    if (CWnd* combo = GetDlgItem(IDC_SERVER_COMBO)) combo->EnableWindow(FALSE);
    SetButtonsByName();
}

void CGetServerPage::OnOtherComputer()
{
    if (CWnd* combo = GetDlgItem(IDC_SERVER_COMBO)) combo->EnableWindow(TRUE);
    FillCombo();
    OnComboEditChange();
}

// The one taken off leaves room for the terminator: a capacity of 16 allows at most 15 characters.
// A capacity of 0 gives -1, so even an empty name counts as too long.
int CGetServerPage::GetMaxNameLength() const
{
    // A server entry holds kMaxServerNameLength characters; the caller's buffer may hold fewer.
    return std::min(kMaxServerNameLength, m_capacity - 1);
}

CString CGetServerPage::GetNameToFinish() const
{
    if (IsDlgButtonChecked(IDC_OTHER_COMPUTER) != BST_CHECKED) return ThisComputerName();
    // Trimming a copy leaves m_chosenName as it was read; a name of blanks only becomes empty and
    // disables Finish.
    CString name = m_chosenName;
    return name.Trim();
}

void CGetServerPage::SetButtonsByName()
{
    const CString name = GetNameToFinish();
    const bool tooLong = name.GetLength() > GetMaxNameLength();
    // The hint says why Finish stays disabled; the name is refused here, not after the wizard.
    if (CWnd* hint = GetDlgItem(IDC_SERVER_NAME_HINT)) {
        CString text;
        if (tooLong) {
            CString format;
            format.LoadString(IDS_SERVER_NAME_TOO_LONG);
            text.FormatMessage(format.GetString(), GetMaxNameLength());
        }
        hint->SetWindowText(text);
        hint->ShowWindow(tooLong ? SW_SHOW : SW_HIDE);
    }
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(name.IsEmpty() || tooLong ? PSWIZB_DISABLEDFINISH : PSWIZB_FINISH);
}

void CGetServerPage::OnComboEditChange()
{
    UpdateData(TRUE);
    SetButtonsByName();
}

void CGetServerPage::OnComboSelChange()
{
    UpdateData(TRUE);
    const int selected = m_combo.GetCurSel();
    // The row's text replaces what UpdateData just read from the control, so this must come
    // second; with no row selected the read text stands.
    if (selected >= 0) m_combo.GetLBText(selected, m_chosenName);
    SetButtonsByName();
}

BOOL CGetServerPage::OnSetActive()
{
    const BOOL active = CPropertyPage::OnSetActive();
    SetButtonsByName();
    return active;
}

BOOL CGetServerPage::OnWizardFinish()
{
    UpdateData(TRUE);
    // The name is remembered among the recent servers by the caller, once its node was made.
    const CString name = GetNameToFinish();
    if (name.IsEmpty() || name.GetLength() > GetMaxNameLength()) {
        SetButtonsByName();
        return FALSE;
    }
    // The extra one copies the terminator: 15 characters write 16, which the length check above
    // has made sure will fit.
    std::copy_n(name.GetString(), name.GetLength() + 1, m_buffer);
    return CPropertyPage::OnWizardFinish();
}

void CGetServerPage::FillCombo()
{
    // The source is read only while the list is empty; if it gave nothing, the next click asks
    // again.
    if (m_combo.GetCount() > 0) return;
    CWaitCursor wait;
    const CServerListSource source;
    // The source counts its items from 1.
    for (int i = 1; i <= source.GetCount(); ++i) {
        const std::wstring name = source.GetItem(i).toStdWString();
        m_combo.AddString(name.c_str());
    }
    if (!m_chosenName.IsEmpty()) m_combo.SetWindowText(m_chosenName);
    if (m_combo.GetCount() > 0) m_combo.ShowDropDown(TRUE);
}

/*
 * Edits whether a fax list refreshes itself and how often. The switch goes through the base
 * class's table, but the cycle is moved and checked by hand in DoDataExchange, since its range
 * matters only while the switch is on. ApplySwitch follows the check box, once at opening and
 * again on every click, enabling the edit and supplying a usable cycle.
 */
#include "fax/faxchannelspropgeneralpage.h"

#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"

CFaxChannelsPropGeneralPage::CFaxChannelsPropGeneralPage(UINT templateId) : CRecordPage<FaxRefreshValues>(templateId)
{
    m_table.Check(IDC_FAX_REFRESH_ON, &FaxRefreshValues::On, "On")
        .Spin(IDC_FAX_REFRESH_SPIN, FAX_CYCLE_MIN, FAX_CYCLE_MAX)
        .Carried(&FaxRefreshValues::Cycle, "Cycle");
}

BOOL CFaxChannelsPropGeneralPage::OnInitDialog()
{
    // A cycle of 0 stands for no refresh. It is turned into switch off plus the shortest cycle
    // before the base class runs, so that the controls are first filled with these values.
    if (m_values.Cycle == 0) {
        m_values.On = FALSE;
        m_values.Cycle = FAX_CYCLE_MIN;
    }
    const BOOL result = CRecordPage<FaxRefreshValues>::OnInitDialog();
    ApplySwitch();
    return result;
}

void CFaxChannelsPropGeneralPage::ApplySwitch()
{
    // Asks the button itself, because m_values.On may not have taken up the click yet.
    const BOOL on = IsDlgButtonChecked(IDC_FAX_REFRESH_ON) ? TRUE : FALSE;
    if (CWnd* cycle = GetDlgItem(IDC_FAX_REFRESH_CYCLE))
        cycle->EnableWindow(on);
    // Switched on without a cycle: the shortest one.
    CString text;
    GetDlgItemText(IDC_FAX_REFRESH_CYCLE, text);
    // toInt gives 0 for empty or non-numeric text too, so these are also replaced. A 3 stays as
    // typed, and the range check deals with it on saving.
    if (on && text.q().trimmed().toInt() == 0) {
        text.Format(L"%d", FAX_CYCLE_MIN);
        SetDlgItemText(IDC_FAX_REFRESH_CYCLE, text.GetString());
    }
}

BOOL CFaxChannelsPropGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CRecordPage<FaxRefreshValues>::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FAX_REFRESH_ON)
        ApplySwitch();
    return result;
}

void CFaxChannelsPropGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<FaxRefreshValues>::DoDataExchange(pDX);
    CString text;
    if (!pDX->m_bSaveAndValidate) {
        text.Format(L"%d", m_values.Cycle);
        DDX_Text(pDX, IDC_FAX_REFRESH_CYCLE, text);
        return;
    }
    DDX_Text(pDX, IDC_FAX_REFRESH_CYCLE, text);
    // With the switch off, the text is neither checked nor stored, and m_values.Cycle keeps its
    // former number.
    if (!m_values.On)
        return;
    bool ok = false;
    const int cycle = text.q().trimmed().toInt(&ok);
    // Both limits are themselves allowed; text that is no number fails through ok.
    if (!ok || cycle < FAX_CYCLE_MIN || cycle > FAX_CYCLE_MAX) {
        CString message, title;
        message.FormatMessage(LoadText(IDS_FAX_CYCLE_RANGE).GetString(), FAX_CYCLE_MIN, FAX_CYCLE_MAX);
        GetWindowText(title);
        MessageBox(message.GetString(), title.GetString(), MB_OK | MB_ICONINFORMATION);
        pDX->PrepareEditCtrl(IDC_FAX_REFRESH_CYCLE);
        if (CWnd* edit = GetDlgItem(IDC_FAX_REFRESH_CYCLE))
            edit->SetFocus();
        // Fail throws, as in MFC, so a refused number does not reach m_values.
        pDX->Fail();
    }
    m_values.Cycle = cycle;
}

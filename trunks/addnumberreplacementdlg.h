#pragma once
// CAddNumberReplacementDlg: one line-out number replacement, a number (or SIP address) and what
// replaces it. When adding, the pair can be asked for the other way round too.
#include "platform/mfc/ui/dialog.h"

class CAddNumberReplacementDlg : public CDialog {
public:
    explicit CAddNumberReplacementDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // A SIP address's scheme in lower case ("SIP:123" gives "sip:123"); the rest keeps its case.
    static CString LowerSipScheme(const CString& text);

    CString m_number;
    CString m_replacement;
    BOOL m_reverse = FALSE;
    // Set when editing: no reverse pair then.
    BOOL m_hideReverse = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateOk();
};

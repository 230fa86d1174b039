#pragma once
// CDeactivateSystemDlg: asks from when a reporting client is refused (today or a chosen day) and
// confirms it; the caller reads the option and the date after IDOK.
#include "platform/mfc/coledatetime.h"
#include "platform/mfc/ui/datetimectrl.h"
#include "platform/mfc/ui/dialog.h"

class CDeactivateSystemDlg : public CDialog {
public:
    explicit CDeactivateSystemDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CString m_strName;   // set before DoModal
    int m_nOption = 0;   // 0 = from today, 1 = from m_date
    COleDateTime m_date; // now until chosen

protected:
    void OnOptionClicked();
    void OnDateChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateSummary();
    void UpdateControls();
    // The chosen day for option 1, else today.
    COleDateTime EffectiveDate() const;

    CDateTimeCtrl m_ctlDate;
};

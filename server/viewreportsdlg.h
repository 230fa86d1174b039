#pragma once
// CViewReportsDlg: the reports the server made, with their documents' send dates and periods,
// sorted by any column; sends a report's documents again or has a report made at once.
#include "console/controls/sortlistctrl.h"
#include "store/reportingrecords.h"

#include "platform/mfc/ui/dialog.h"

#include <list>

class CAccessCDS;

class CViewReportsDlg : public CDialog {
public:
    explicit CViewReportsDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Set before DoModal; without one the list stays empty and the commands do nothing.
    CAccessCDS* m_pAccess = nullptr;

protected:
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnResend();
    void OnCreateNow();
    DECLARE_MESSAGE_MAP()

private:
    static int CompareRows(LPARAM a, LPARAM b, LPARAM self);
    void SortList();
    void UpdateCommands();
    // Information 1028 on success, else the store's text as an error.
    void ShowOutcome(BOOL ok);

    CSortListCtrl m_ctlList;
    std::list<ReportRecord> m_reports;
    int m_nSortColumn = 0;
    BOOL m_bSortAscending = TRUE;
};

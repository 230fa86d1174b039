#pragma once
// CViewRegisteredSystemsDlg: the reporting clients the server knows, sorted by any column; sets or
// removes a client's deactivation date. F5 in the list reads the clients again.
#include "console/controls/sortlistctrl.h"
#include "store/reportingrecords.h"

#include "platform/mfc/ui/dialog.h"

#include <memory>
#include <vector>

class CAccessCDS;

class CViewRegisteredSystemsDlg : public CDialog {
public:
    explicit CViewRegisteredSystemsDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Set before DoModal; without one the list stays empty and the command does nothing.
    CAccessCDS* m_pAccess = nullptr;

protected:
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnKeyDown(NMHDR* header, LRESULT* result);
    void OnDeactivation();
    DECLARE_MESSAGE_MAP()

private:
    static int CompareRows(LPARAM a, LPARAM b, LPARAM self);
    void Load();
    void SortList();
    void WriteRow(int row, const ReportingClientRecord& client);
    void UpdateCommands();
    ReportingClientRecord* SelectedClient(int* row) const;

    CSortListCtrl m_ctlList;
    std::vector<std::unique_ptr<ReportingClientRecord>> m_clients;
    int m_nSortColumn = 0;
    BOOL m_bSortAscending = TRUE;
};

#pragma once
// CNewPublishedGroupDlg: picks groups to publish over a link from those not yet published; OK adds
// the selected ones to the caller's set.
#include "platform/mfc/ui/dialog.h"
#include "platform/mfc/ui/listctrl.h"
#include "store/valuelistrecord.h"

#include <set>
#include <vector>

class CNewPublishedGroupDlg : public CDialog {
public:
    CNewPublishedGroupDlg(std::set<int>* published, const std::vector<ValueListRecord>* groups, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    CListCtrl& List() { return m_list; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    std::set<int>* m_published;
    const std::vector<ValueListRecord>* m_groups;
    CListCtrl m_list;
};

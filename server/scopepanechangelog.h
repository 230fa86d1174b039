#pragma once
// CScopePaneChangeLog: the change log node of a server. Its children are the latest twelve
// periods of the change log; a refresh keeps the periods still there, drops those gone and adds
// the new ones.
#include "console/serverchildfolder.h"
#include "store/changelogrecords.h"

#include <vector>

class CAccessCDS;
class CScopePaneChangeLogPeriod;

class CScopePaneChangeLog : public CServerChildFolder {
public:
    // How many periods the node shows.
    static constexpr int ShownPeriods = 12;
    // The kind this node is of, as its folder registers it.
    static const CNodeKind& Kind();
    CScopePaneChangeLog(SnapinRootState* root, CPBXServer* server);

    void CreateChildren() override;
    UINT ReloadResultData(FolderInsertion* out) override;
    // The status bar counts the periods listed.
    BOOL GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items) override;

private:
    CAccessCDS* Access() const;

    // A refresh in steps: each call of ReloadResultData hands one removal or insertion over.
    bool m_reconciling = false;
    std::vector<CScopePaneChangeLogPeriod*> m_leaving;
    std::vector<ChangeLogPeriodRecord> m_arriving;
    CScopePaneChangeLogPeriod* m_removed = nullptr;
};

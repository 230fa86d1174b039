/*
 * Keeps the change log node's period children in step with the server. CreateChildren fills the
 * list from the server's latest periods. ReloadResultData later compares a fresh read with the
 * children and hands the differences over one call at a time, keeping its place in m_reconciling,
 * m_leaving, m_arriving and m_removed between calls.
 */
#include "server/scopepanechangelog.h"

#include "console/componentdata.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "server/scopepanechangelogperiod.h"
#include "server/serverids.h"
#include "server/serverimages.h"
#include "store/accesscds.h"
#include "platform/com/unknwn.h"

const CNodeKind& CScopePaneChangeLog::Kind()
{
    // The GUID in childKinds is the nodeType of CScopePaneChangeLogPeriod::Kind(); the two must
    // stay equal.
    static const CNodeKind kind{.nodeType = MakeGuid("f8e555ba-4c00-11d3-80bc-00105a653379"),
                                .nameId = IDS_CHANGE_LOG,
                                .closedImage = kChangeLogClosedImage,
                                .openImage = kChangeLogOpenImage,
                                .rowImage = kChangeLogClosedImage,
                                .helpId = IDS_CHANGE_LOG,
                                .columns = {{IDS_CHANGE_LOG_PERIODS, 150}},
                                .childKinds = {MakeGuid("f8e555bb-4c00-11d3-80bc-00105a653379")},
                                .serverSlot = CPBXServer::SlotChangeLog,
                                .createServerChild = &MakeServerChild<CScopePaneChangeLog>};
    return kind;
}

CScopePaneChangeLog::CScopePaneChangeLog(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
    m_canHaveChildren = TRUE;
}

CAccessCDS* CScopePaneChangeLog::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

// Without an access object, or when the read fails, no period is added.
void CScopePaneChangeLog::CreateChildren()
{
    CServerChildFolder::CreateChildren();
    CAccessCDS* access = Access();
    if (!access)
        return;
    std::vector<ChangeLogPeriodRecord> periods;
    if (!access->GetChangeLogPeriods(&periods, ShownPeriods))
        return;
    for (const ChangeLogPeriodRecord& p : periods)
        AddChild(new CScopePaneChangeLogPeriod(m_root, m_server, p));
}

// Works as a state machine: ReloadAgain asks for another call until both lists are empty. With one
// period gone and two new, the first call reads and reports the removal, the second frees that
// node and inserts a period, the third inserts the other, and the fourth asks for sorting and ends
// the refresh.
UINT CScopePaneChangeLog::ReloadResultData(FolderInsertion* out)
{
    // A child the console has taken out of the tree by now.
    if (m_removed) {
        RemoveChild(m_removed);
        m_removed->ReleaseData();
        delete m_removed;
        m_removed = nullptr;
    }
    if (!m_reconciling) {
        CAccessCDS* access = Access();
        if (!access)
            return FolderFlags::ReloadSelectNode;
        BeginWaitCursor();
        std::vector<ChangeLogPeriodRecord> periods;
        const BOOL read = access->GetChangeLogPeriods(&periods, ShownPeriods);
        EndWaitCursor();
        if (!read)
            return FolderFlags::ReloadSelectNode;
        if (!m_childrenCreated) {
            // Not expanded yet: the first expansion reads the periods.
            return FolderFlags::ReloadSelectNode;
        }
        m_leaving.clear();
        const CFolderChildList children = GetChildList();
        for (int i = 0; i < children.GetCount(); ++i) {
            auto* node = dynamic_cast<CScopePaneChangeLogPeriod*>(children.GetAt(i));
            if (!node)
                continue;
            // Both dates must match. A period whose end has changed therefore counts as one gone
            // and one new.
            auto same = std::find_if(periods.begin(), periods.end(), [&](const ChangeLogPeriodRecord& p) {
                return p.Begin == node->Period().Begin && p.End == node->Period().End;
            });
            if (same == periods.end()) {
                m_leaving.push_back(node);
                continue;
            }
            // A kept node takes over the fresh record, which also rebuilds its texts; its filter
            // stays as it was.
            node->SetPeriod(*same);
            if (CComponentData* snapin = m_root ? m_root->m_owner : nullptr; snapin && node->m_scopeItem)
                snapin->UpdateScopeItem(node);
            // Matched records are struck out, so what remains in periods after the loop is what
            // has to be added.
            periods.erase(same);
        }
        m_arriving = periods;
        m_reconciling = true;
    }
    if (!m_leaving.empty()) {
        CScopePaneChangeLogPeriod* node = m_leaving.back();
        m_leaving.pop_back();
        // The node is deleted on the next call, not here, because the console still has to take
        // its item out through `out`.
        m_removed = node;
        if (node->m_scopeItem && out) {
            out->object = node;
            return FolderFlags::ReloadDeleteChild | FolderFlags::ReloadAgain;
        }
        // A node without a scope item has nothing to take out of the console, so this step only
        // asks for the next call.
        return FolderFlags::ReloadAgain;
    }
    if (!m_arriving.empty()) {
        auto* node = new CScopePaneChangeLogPeriod(m_root, m_server, m_arriving.front());
        m_arriving.erase(m_arriving.begin());
        AddChild(node);
        if (out)
            out->object = node;
        return FolderFlags::ReloadInsertChild | FolderFlags::ReloadAgain;
    }
    // Cleared so that the next refresh reads the periods again.
    m_reconciling = false;
    return FolderFlags::ReloadSortChildren | FolderFlags::ReloadSelectNode;
}

BOOL CScopePaneChangeLog::GetStatusText(CString* text, int countOrItemFlag, const LPARAM*)
{
    return ChildrenStatusText(text, countOrItemFlag);
}

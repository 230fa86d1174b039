/*
 * Deletes the selected profile nodes from the store and, if removeNodes is set, from the tree.
 * DeleteProfileNodes narrows the selection, stops if a sheet is open, asks once for all and then
 * deletes node by node through the callbacks in how. ReportFailedDeletion's answer decides whether
 * a failure ends the loop; nodes deleted before it stay deleted.
 */
#include "directory/profilenodedeletion.h"

#include "console/componentdata.h"
#include "console/coreids.h"
#include "console/snapinrootstate.h"
#include "directory/directoryids.h"
#include "platform/mfc/ui/uidefs.h"

#include <vector>

UINT DeleteProfileNodes(CFolder* parent, int count, LPARAM* items, const ProfileNodeDeletion& how, bool removeNodes)
{
    if (!parent || count <= 0 || !items)
        return 0;
    std::vector<CFolder*> nodes;
    // Items that are not live children of parent are dropped, so the question counts only the
    // nodes that will be tried.
    for (int i = 0; i < count; ++i)
        if (auto* node = CFolder::FindLive(reinterpret_cast<const void*>(items[i])); node && node->GetParent() == parent)
            nodes.push_back(node);
    if (nodes.empty())
        return 0;
    bool open = false;
    // The callback stands before the ||, so it runs for every node even after an open sheet was
    // found.
    for (CFolder* node : nodes)
        open = how.sheetOpen(node) || open;
    if (open) {
        parent->ShowErrorWithDetail(how.captionId, IDS_PROFILE_SHEET_OPEN, nullptr, 0);
        return 0;
    }
    CString question;
    if (nodes.size() == 1)
        question.FormatMessage(how.confirmOneId, how.name(nodes[0]).GetString());
    else
        question.FormatMessage(how.confirmManyId, static_cast<int>(nodes.size()));
    if (!parent->AskYesNoIdText(how.captionId, question, TRUE))
        return 0;
    bool report = true, deleted = false;
    for (CFolder* node : nodes) {
        parent->BeginWaitCursor();
        const bool ok = how.deleteInStore(node);
        parent->EndWaitCursor();
        if (ok) {
            deleted = true;
            if (removeNodes) {
                SnapinRootState* root = parent->GetRoot();
                if (root && root->m_owner && node->m_scopeItem)
                    root->m_owner->DeleteScopeItem(node->m_scopeItem);
                delete node; // leaves its parent's child list
            }
            continue;
        }
        if (!report)
            continue;
        CString text;
        text.FormatMessage(how.failedId, how.name(node).GetString());
        text += L"\n" + how.lastError(node);
        const int answer = ReportFailedDeletion(parent, how.captionId, text, nodes.size() > 1);
        if (answer == IDCANCEL || answer == IDOK)
            break;
        // Yes goes on and reports the next failure too; No goes on without further reports.
        report = answer != IDNO;
    }
    // One successful deletion is enough for the flag, even if other nodes failed.
    return deleted && !removeNodes ? FolderFlags::DeleteNodeMayGo : 0;
}

int ReportFailedDeletion(CFolder* node, UINT captionId, CString text, bool several)
{
    if (!several) {
        node->ShowMessageBox(text, LoadText(captionId), MB_OK | MB_ICONERROR);
        return IDOK;
    }
    text += LoadText(IDS_DELETE_GO_ON);
    return node->ShowMessageBox(text, LoadText(captionId), MB_YESNOCANCEL | MB_ICONERROR);
}

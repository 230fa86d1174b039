#pragma once
// Deleting profile nodes (feature and rights profiles) selected in their parent's list: refused
// while one of them has an open sheet, confirmed once, then each deleted in the store; a failure
// is reported with the store's text and, when several are deleted, the choice to go on.
#include "console/folder.h"

#include <functional>

struct ProfileNodeDeletion {
    UINT captionId = 0;
    UINT confirmOneId = 0;     // formatted with the profile's name
    UINT confirmManyId = 0;    // formatted with the count
    UINT failedId = 0;         // formatted with the profile's name
    std::function<CString(CFolder*)> name;
    std::function<bool(CFolder*)> sheetOpen;       // brings an open sheet to the front
    std::function<bool(CFolder*)> deleteInStore;   // false with the store's text in lastError
    std::function<CString(CFolder*)> lastError;    // the node's failure as the administrator reads it
};

// items are the selected child nodes of parent. With removeNodes each deleted node leaves the tree
// and the console here (a selection of several, where the console would take every selected node);
// without it the console takes the one node away on FolderFlags::DeleteNodeMayGo.
UINT DeleteProfileNodes(CFolder* parent, int count, LPARAM* items, const ProfileNodeDeletion& how, bool removeNodes);

// Reports a deletion that failed: the text (with the store's) alone for one item; for several,
// with the question whether to go on. The answer: IDOK, or IDYES / IDNO (no further reports) /
// IDCANCEL (stop).
int ReportFailedDeletion(CFolder* node, UINT captionId, CString text, bool several);

/*
 * Answers what the console asks about a node from its kind. The constructor copies the kind's
 * columns and loads its name once; images, node type and help id are read from the kind at each
 * call.
 */
#include "console/serverchildfolder.h"

CServerChildFolder::CServerChildFolder(SnapinRootState* root, CPBXServer* server, const CNodeKind& kind)
    : CFolder(root), CServerFolderAccess(server), m_kind(kind)
{
    for (const auto& [titleId, width] : kind.columns) {
        FolderColumn column;
        column.titleId = titleId;
        column.width = width;
        m_columns.push_back(column);
    }
    m_displayName.LoadString(kind.nameId);
}

const GUID& CServerChildFolder::GetNodeType()
{
    return m_kind.nodeType;
}

void CServerChildFolder::GetScopeImages(int* closedImage, int* openImage)
{
    if (closedImage) *closedImage = m_kind.closedImage;
    if (openImage) *openImage = m_kind.openImage;
}

BOOL CServerChildFolder::GetScopeRowText(int column, LPCWSTR* text)
{
    // Only column 0 has a text. The pointer handed out leads into m_displayName, so it holds only
    // until that string changes or the node goes.
    if (column != 0 || !text) return FALSE;
    *text = m_displayName.GetString();
    return TRUE;
}

int CServerChildFolder::GetScopeRowImage()
{
    return m_kind.rowImage;
}

BOOL CServerChildFolder::GetColumnTable(int* count, FolderColumn** table)
{
    // The caller gets the node's own array, not a copy, and must not free it.
    if (!count || !table) return FALSE;
    *count = static_cast<int>(m_columns.size());
    *table = m_columns.data();
    return TRUE;
}

UINT CServerChildFolder::GetHelpId(LPARAM)
{
    // A kind whose help id is 0 uses its name's id instead.
    return m_kind.helpId ? m_kind.helpId : m_kind.nameId;
}

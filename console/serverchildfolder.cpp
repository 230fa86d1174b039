#include "console/serverchildfolder.h"

CServerChildFolder::CServerChildFolder(SnapinRootState* root, CPBXServer* server, const Look& look,
                                       std::initializer_list<std::pair<UINT, int>> columns)
    : CFolder(root), CServerFolderAccess(server), m_look(look)
{
    for (const auto& [titleId, width] : columns) {
        FolderColumn column;
        column.titleId = titleId;
        column.width = width;
        m_columns.push_back(column);
    }
    m_displayName.LoadString(look.nameId);
}

const GUID& CServerChildFolder::GetNodeType()
{
    return m_look.nodeType;
}

void CServerChildFolder::GetScopeImages(int* closedImage, int* openImage)
{
    if (closedImage) *closedImage = m_look.closedImage;
    if (openImage) *openImage = m_look.openImage;
}

BOOL CServerChildFolder::GetScopeRowText(int column, LPCWSTR* text)
{
    if (column != 0 || !text) return FALSE;
    *text = m_displayName.GetString();
    return TRUE;
}

int CServerChildFolder::GetScopeRowImage()
{
    return m_look.rowImage;
}

BOOL CServerChildFolder::GetColumnTable(int* count, FolderColumn** table)
{
    if (!count || !table) return FALSE;
    *count = static_cast<int>(m_columns.size());
    *table = m_columns.data();
    return TRUE;
}

UINT CServerChildFolder::GetHelpId(LPARAM)
{
    return m_look.helpId ? m_look.helpId : m_look.nameId;
}

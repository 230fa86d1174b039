#include "console/pbxserver.h"

#include "console/coreids.h"
#include "console/snapinrootstate.h"

namespace {
constexpr int kImageClosed = 4;
constexpr int kImageOpen = 5;
constexpr int kRowImage = 2;
constexpr UINT IDS_REMOVE_SERVER_TITLE = 8158;
constexpr UINT IDS_REMOVE_SERVER_TEXT = 8159;
} // namespace

CPBXServer::CPBXServer(SnapinRootState* root, LPCWSTR serverName) : CFolder(root)
{
    m_displayName = serverName ? CString(serverName) : CString();
    if (root) m_viewVariant = root->GetViewMode();
}

CPBXServer::~CPBXServer()
{
    if (m_root) m_root->DetachServerNode(this);
}

const GUID& CPBXServer::GetNodeType()
{
    return NODETYPE_SERVER;
}

void CPBXServer::GetScopeImages(int* closedImage, int* openImage)
{
    if (closedImage) *closedImage = kImageClosed;
    if (openImage) *openImage = kImageOpen;
}

int CPBXServer::GetScopeRowImage()
{
    return kRowImage;
}

BOOL CPBXServer::GetScopeRowText(int column, LPCWSTR* text)
{
    if (column != 0 || !text) return FALSE;
    *text = m_displayName.GetString();
    return TRUE;
}

DWORD CPBXServer::GetScopeVerbs()
{
    return FolderFlags::VerbDelete;
}

UINT CPBXServer::OnDelete(int count, LPARAM*)
{
    if (count == 1 && !AskYesNo(IDS_REMOVE_SERVER_TITLE, IDS_REMOVE_SERVER_TEXT, nullptr, TRUE)) return 0;
    BeginWaitCursor();
    if (m_root) m_root->RemoveServer(this);
    ReleaseData();
    EndWaitCursor();
    return FolderFlags::DeleteNodeMayGo;
}

BOOL CPBXServer::ApplyViewMode(int mode)
{
    if (mode == m_viewVariant) return FALSE;
    m_viewVariant = mode;
    return TRUE;
}

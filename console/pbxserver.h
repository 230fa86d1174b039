#pragma once
// CPBXServer: the node of one administered server below the static root. This form shows the
// server's name and can be added and removed; connecting and its children come with the store.
#include "console/folder.h"

class CAccessServer;

class CPBXServer : public CFolder {
public:
    CPBXServer(SnapinRootState* root, LPCWSTR serverName);
    ~CPBXServer() override;

    const GUID& GetNodeType() override;
    void GetScopeImages(int* closedImage, int* openImage) override;
    int GetScopeRowImage() override;
    BOOL GetScopeRowText(int column, LPCWSTR* text) override;
    DWORD GetScopeVerbs() override;
    UINT OnDelete(int count, LPARAM* items) override;

    // The root's view commands hand every server node the new view variant.
    BOOL ApplyViewMode(int mode);
    const CString& GetServerName() const { return m_displayName; }
    // The store connection; none in this form of the node.
    CAccessServer* GetAccessServer() const { return m_access; }

private:
    int m_viewVariant = 0;
    CAccessServer* m_access = nullptr;
};

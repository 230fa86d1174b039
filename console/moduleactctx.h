#pragma once
// CModuleActCtx: the module's activation context. Qt gives every window the desktop's style, so
// there is no context to create; the object stays for the code that holds and asks for it.
#include "platform/mfc/ui/uidefs.h"

class CModuleActCtx {
public:
    CModuleActCtx(HMODULE module, int resourceId) : m_hModule(module), m_nResourceId(resourceId) {}
    // Always INVALID_HANDLE_VALUE: no context exists.
    HANDLE GetHandle() const { return INVALID_HANDLE_VALUE; }
    void Release() {}
    HMODULE GetModule() const { return m_hModule; }
    int GetResourceId() const { return m_nResourceId; }

private:
    HMODULE m_hModule;
    int m_nResourceId;
};

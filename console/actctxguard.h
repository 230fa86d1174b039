#pragma once
// CActCtxGuard: the scope in which the module's message boxes, dialogs and wizards run. On this
// platform the module's look is Qt's own, so the guard only marks the scope while the option
// "XPStyleSupport" is on.
#include "platform/win/wintypes.h"

class CActCtxGuard {
public:
    explicit CActCtxGuard(HANDLE context);
    ~CActCtxGuard();
    CActCtxGuard(const CActCtxGuard&) = delete;
    CActCtxGuard& operator=(const CActCtxGuard&) = delete;

    // How many guards are active on this thread (tests check that boxes run inside one).
    static int ActiveDepth();

private:
    bool m_activated = false;
};

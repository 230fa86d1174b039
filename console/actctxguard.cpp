/*
 * Counts, per thread, the nested guard scopes opened while the visual style option is on.
 */
#include "console/actctxguard.h"

#include "console/quadreloptions.h"

namespace {
thread_local int t_depth = 0;
}

CActCtxGuard::CActCtxGuard(HANDLE context)
{
    (void)context;
    if (QuadrelOptions::Get().visualStyles) {
        m_activated = true;
        ++t_depth;
    }
}

CActCtxGuard::~CActCtxGuard()
{
    // Goes by its own flag, since the option may change during the scope and unbalance the count.
    if (m_activated) --t_depth;
}

int CActCtxGuard::ActiveDepth()
{
    return t_depth;
}

/*
 * Keeps one runner for the whole process: Set replaces it, Run calls it, and while it is empty Run
 * answers FALSE.
 */
#include "users/usernumberswizardhook.h"

CUserNumbersWizardHook::Runner& CUserNumbersWizardHook::Current()
{
    static Runner runner;
    return runner;
}

void CUserNumbersWizardHook::Set(Runner runner) { Current() = std::move(runner); }

bool CUserNumbersWizardHook::IsSet() { return static_cast<bool>(Current()); }

BOOL CUserNumbersWizardHook::Run(CWnd* parent, UserNumbersWizardRun& run)
{
    return Current() ? Current()(parent, run) : FALSE;
}

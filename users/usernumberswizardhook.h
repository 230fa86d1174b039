#pragma once
// CUserNumbersWizardHook: the numbers pages add numbers through the directory's number-mapping
// wizard. The directory links the users area, not the other way round, so the directory hands its
// runner in here when its node kinds register.
#include "platform/mfc/cstring.h"
#include "store/userrecords.h"

#include <functional>
#include <vector>

class CAccessCDS;
class CWnd;

// One run of the wizard over a page's working copy.
struct UserNumbersWizardRun {
    enum Mode { NewNumber = 2, NewRange = 3, NewPublicNumber = 4 };
    int mode = NewNumber;
    UINT titleId = 0;
    CAccessCDS* access = nullptr;
    // The page's numbers: a range is appended, a public number goes to the record chosen from them.
    std::vector<_InternalNumberDef>* numbers = nullptr;
    BOOL fax = FALSE;
    // A new number: the record the wizard gives its public numbers, and after Finish the number
    // typed and whether it is visible.
    _InternalNumberDef* target = nullptr;
    CString number;
    BOOL visible = TRUE;
};

class CUserNumbersWizardHook {
public:
    // TRUE when the wizard ended with Finish.
    using Runner = std::function<BOOL(CWnd* parent, UserNumbersWizardRun& run)>;

    static void Set(Runner runner);
    static bool IsSet();
    // FALSE without a runner.
    static BOOL Run(CWnd* parent, UserNumbersWizardRun& run);

private:
    static Runner& Current();
};

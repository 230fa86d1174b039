#pragma once
// CWizardSequence: the wizard that knows which page follows or precedes a page (by template id;
// the page itself: stay).
#include "platform/win/wintypes.h"

class CWizardSequence {
public:
    virtual ~CWizardSequence() = default;
    virtual UINT Next(UINT current) const = 0;
    virtual UINT Back(UINT current) const = 0;
};

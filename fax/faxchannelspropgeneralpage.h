#pragma once
// CFaxChannelsPropGeneralPage: how often a fax list refreshes itself (5 to 100 seconds, or not
// at all). The channels node and the active documents node show it with their own template.
#include "console/recordpage.h"

struct FaxRefreshValues {
    int On = TRUE;
    int Cycle = 5;
};

class CFaxChannelsPropGeneralPage : public CRecordPage<FaxRefreshValues> {
public:
    explicit CFaxChannelsPropGeneralPage(UINT templateId);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ApplySwitch();
};

#pragma once
// CPBXServerPropInternalNumbersPage: the server's internal number range and the limit of
// conference rooms (no limit: 0x7FFFFFFF in the record).
#include "server/serversettingspage.h"

class CPBXServerPropInternalNumbersPage : public CServerSettingsPage {
public:
    static constexpr int kNoLimit = 0x7FFFFFFF;

    CPBXServerPropInternalNumbersPage();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnLimitClicked();
    DECLARE_MESSAGE_MAP()

private:
    void EnableLimit();
};

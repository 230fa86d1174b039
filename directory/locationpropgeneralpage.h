#pragma once
// CLocationPropGeneralPage: name, description, whether the location is the server's default, and
// the limit of calls between locations. The default can only be moved by making another location
// the default; without the right to change locations the sheet's OK is disabled.
#include "console/recordpage.h"
#include "directory/locationvalues.h"

class CLocationPropGeneralPage : public CRecordPage<LocationValues> {
public:
    static constexpr int NameLimit = 30;
    static constexpr int DescriptionLimit = 256;

    explicit CLocationPropGeneralPage(BOOL canWrite);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableLimit();
    BOOL m_canWrite;
};

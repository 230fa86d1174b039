#pragma once
// CLocationPropTimePage: the time zone of a location, chosen among the computer's zones; also the
// last page of the new-location wizard.
#include "console/recordpage.h"
#include "directory/locationvalues.h"
#include "platform/mfc/ui/combobox.h"

class CLocationPropTimePage : public CRecordPage<LocationValues> {
public:
    // The sheet's page; the wizard's takes its own template and header texts.
    CLocationPropTimePage();
    CLocationPropTimePage(UINT templateId, UINT headerTitleId, UINT headerSubTitleId);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CComboBox m_zones;
};

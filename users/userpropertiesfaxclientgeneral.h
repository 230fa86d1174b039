#pragma once
// CUserPropertiesFaxClientGeneral: how often the fax client refreshes, in steps of 30 seconds.
#include "platform/mfc/ui/sliderctrl.h"
#include "users/userfaxclientpage.h"

class CUserPropertiesFaxClientGeneral : public CUserFaxClientPage {
public:
    static constexpr int StepMs = 30000;
    CUserPropertiesFaxClientGeneral();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL OnInitDialog() override;

protected:
    std::vector<FaxFieldControl> FieldControls() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    void WriteFields(FaxClientSettingsRecord& settings) const override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    DECLARE_MESSAGE_MAP()

private:
    void ShowLabel();
    int m_nRefresh = 1;
    // The slider shows the stored value: a move from now on is the administrator's.
    bool m_shown = false;
    CSliderCtrl m_ctlRefresh;
};

#pragma once
// CUserPropertiesFaxClientSendOptions: priority, cover page, the letterheads of the first and the
// following pages (files of the server's file store), and how often a failed fax is sent again.
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/sliderctrl.h"
#include "users/userfaxclientpage.h"

#include <QStringList>

class CUserPropertiesFaxClientSendOptions : public CUserFaxClientPage {
public:
    static constexpr int IntervalStep = 30;
    CUserPropertiesFaxClientSendOptions();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    std::vector<FaxFieldControl> FieldControls() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    void WriteFields(FaxClientSettingsRecord& settings) const override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    // The names of the letterheads of the server and of the user.
    virtual QStringList ReadLetterheads();
    DECLARE_MESSAGE_MAP()

private:
    void ShowLabels();
    int m_nPriority = 0;
    int m_bCover = FALSE;
    int m_nRedialMode = 0;
    int m_nAttempts = 1;
    int m_nInterval = 1;
    CComboBox m_ctlFirst;
    CComboBox m_ctlFollowing;
    CSliderCtrl m_ctlAttempts;
    CSliderCtrl m_ctlInterval;
};

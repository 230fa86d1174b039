#pragma once
// CUserPropertiesFaxClientText: the font and the margins of faxes the client makes from text.
#include "users/userfaxclientpage.h"

class CUserPropertiesFaxClientText : public CUserFaxClientPage {
public:
    CUserPropertiesFaxClientText();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL OnInitDialog() override;
    void OnReset() override;

protected:
    std::vector<FaxFieldControl> FieldControls() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    void WriteFields(FaxClientSettingsRecord& settings) const override;
    void OnFont();
    void OnDefaults();
    DECLARE_MESSAGE_MAP()

private:
    void ShowFont();
    // Margins in the edits: the stored hundredths as decimals.
    double m_margins[4] = {0, 0, 0, 0};
};

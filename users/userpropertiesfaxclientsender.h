#pragma once
// CUserPropertiesFaxClientSender: the sender data the fax client puts on a fax, and the number it
// is sent from (the own number, or one of the user's fax numbers).
#include "platform/mfc/ui/combobox.h"
#include "users/userfaxclientpage.h"

#include <QStringList>

class CUserPropertiesFaxClientSender : public CUserFaxClientPage {
public:
    static constexpr int TextLimit = 128;
    CUserPropertiesFaxClientSender();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

protected:
    std::vector<FaxFieldControl> FieldControls() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    void WriteFields(FaxClientSettingsRecord& settings) const override;

private:
    QStringList m_faxNumbers;
    CComboBox m_ctlNumber;
};

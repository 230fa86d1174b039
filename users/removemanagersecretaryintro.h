#pragma once
// CRemoveManagerSecretaryIntro: the first page of the wizard that dissolves a manager/secretary
// pair: the two users' names.
#include "platform/mfc/ui/propertypage.h"

class CRemoveManagerSecretaryIntro : public CPropertyPage {
public:
    CRemoveManagerSecretaryIntro();
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    CString m_managerName;
    CString m_secretaryName;
};

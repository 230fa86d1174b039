#pragma once
// CUserPropertiesDialogAdmin: the general client switches on the administrator's form.
#include "clientcfg/pages/userpropertiesdialog.h"

class CUserPropertiesDialogAdmin : public CUserPropertiesDialog {
public:
    CUserPropertiesDialogAdmin();
};

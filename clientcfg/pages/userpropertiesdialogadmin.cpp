/*
 * Supplies the administrator's template; all behaviour comes from the base class.
 */
#include "clientcfg/pages/userpropertiesdialogadmin.h"

#include "users/userids.h"

CUserPropertiesDialogAdmin::CUserPropertiesDialogAdmin() : CUserPropertiesDialog(IDD_CLIENT_GENERAL_ADMIN) {}

#include "server/pbxserverphonecontroller.h"

#include "server/serverids.h"

CPBXServerPhoneController::CPBXServerPhoneController() : CBasePropertyPage(IDD_SERVER_PHONE_CONTROLLER) {}

void CPBXServerPhoneController::LoadControllerSettings(const PBXPhoneCtrlConfig* config, CAccessCDS* access)
{
    m_access = access;
    if (config) m_config = *config;
    m_bChanged = FALSE;
}

void CPBXServerPhoneController::SaveControllerSettings(PBXPhoneCtrlConfig* config)
{
    if (config) *config = m_config;
}

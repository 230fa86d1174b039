#include "server/pbxserverphone.h"

#include "server/serverids.h"

CPBXServerPhone::CPBXServerPhone() : CBasePropertyPage(IDD_SERVER_FIRMWARE) {}

void CPBXServerPhone::LoadFirmwareSettings(const FirmwareSettingsRecord* settings, CAccessCDS* access)
{
    m_access = access;
    if (settings) m_settings = *settings;
}

void CPBXServerPhone::SaveFirmwareSettings(FirmwareSettingsRecord* settings)
{
    if (settings) *settings = m_settings;
}

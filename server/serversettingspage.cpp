#include "server/serversettingspage.h"

CServerSettingsPage::CServerSettingsPage(UINT templateId) : CRecordPage<ServerSettingsRecord>(templateId) {}

void CServerSettingsPage::LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access)
{
    m_access = access;
    if (record) Load(*record);
}

bool CServerSettingsPage::SaveConfig(ServerSettingsRecord* record)
{
    return record && Save(*record);
}

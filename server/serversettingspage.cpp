#include "server/serversettingspage.h"

CServerSettingsPage::CServerSettingsPage(UINT templateId) : CBasePropertyPage(templateId) {}

void CServerSettingsPage::LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access)
{
    m_access = access;
    if (record) CopyFields(*record, m_values);
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CServerSettingsPage::SaveConfig(ServerSettingsRecord* record)
{
    if (!record) return;
    if (GetSafeHwnd()) UpdateData(TRUE);
    CopyFields(m_values, *record);
}

#include "server/serversettingspage.h"

CServerSettingsPage::CServerSettingsPage(UINT templateId) : CBasePropertyPage(templateId) {}

void CServerSettingsPage::LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access)
{
    m_access = access;
    if (record) CopyFields(*record, m_values);
    if (GetSafeHwnd()) {
        m_filling = true;
        UpdateData(FALSE);
        m_filling = false;
    }
}

BOOL CServerSettingsPage::OnInitDialog()
{
    m_filling = true;
    const BOOL result = CBasePropertyPage::OnInitDialog();
    m_filling = false;
    return result;
}

BOOL CServerSettingsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD code = HIWORD(wParam);
    if (!m_filling && (code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE || code == CBN_EDITCHANGE))
        SetModified(TRUE);
    return CBasePropertyPage::OnCommand(wParam, lParam);
}

void CServerSettingsPage::SaveConfig(ServerSettingsRecord* record)
{
    if (!record) return;
    if (GetSafeHwnd()) UpdateData(TRUE);
    CopyFields(m_values, *record);
}

#include "server/pbxserverfallbackdialog.h"

#include "server/serverids.h"

CPBXServerFallbackDialog::CPBXServerFallbackDialog() : CBasePropertyPage(IDD_SERVER_STANDBY) {}

void CPBXServerFallbackDialog::SetServer(const CString& serverName, CAccessCDS* access)
{
    m_serverName = serverName;
    m_access = access;
}

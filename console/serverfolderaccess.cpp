/*
 * Asks the server node at each call; no connection is kept here.
 */
#include "console/serverfolderaccess.h"

#include "console/pbxserver.h"

CAccessServer* CServerFolderAccess::GetAccessServer() const
{
    return m_server ? m_server->GetAccessServer() : nullptr;
}

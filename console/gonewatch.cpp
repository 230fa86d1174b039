/*
 * Compares a store connection's count of refusals for gone records with the count taken at
 * construction, so the watch must be made before the work it covers.
 */
#include "console/gonewatch.h"

#include "console/folder.h"
#include "console/pbxserver.h"
#include "console/serverfolderaccess.h"
#include "store/accesscds.h"

namespace {

// Null for a node without a server, which makes SawGone answer false.
CAccessCDS* AccessOf(CFolder* node)
{
    if (auto* server = dynamic_cast<CPBXServer*>(node)) return server->GetAccessCDS();
    auto* below = dynamic_cast<CServerFolderAccess*>(node);
    return below && below->GetServer() ? below->GetServer()->GetAccessCDS() : nullptr;
}

} // namespace

CGoneWatch::CGoneWatch(CFolder* node) : m_access(AccessOf(node))
{
    if (m_access) m_count = m_access->GoneRefusals();
}

bool CGoneWatch::SawGone() const
{
    return m_access && m_access->GoneRefusals() != m_count;
}

bool CGoneWatch::ReadAgainIfGone(CFolder* list) const
{
    if (!SawGone()) return false;
    if (list) list->ReadListAgain();
    return true;
}

// The node kinds of the users folder.
#include "console/nodekindregistry.h"
#include "console/subsystemnodekinds.h"
#include "users/userfolder.h"

void RegisterUserNodeKinds(CNodeKindRegistry& registry)
{
    registry.Register(CUserFolder::Kind());
}

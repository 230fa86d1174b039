// The node kinds of the trunks folder.
#include "console/nodekindregistry.h"
#include "console/subsystemnodekinds.h"
#include "trunks/scopepaneroutingtable.h"
#include "trunks/scopepanetrunkgroup.h"
#include "trunks/scopepanetrunkgroups.h"

// Each node class supplies its own kind through a static Kind(), so this function only hands them
// on to the caller's registry.
void RegisterTrunkNodeKinds(CNodeKindRegistry& registry)
{
    registry.Register(CScopePaneTrunkGroups::Kind());
    registry.Register(CScopePaneTrunkGroup::Kind());
    registry.Register(CScopePaneRoutingTable::Kind());
}

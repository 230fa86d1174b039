// The node kinds of the fax folder.
#include "console/nodekindregistry.h"
#include "console/subsystemnodekinds.h"
#include "fax/scopepanefax.h"

void RegisterFaxNodeKinds(CNodeKindRegistry& registry)
{
    registry.Register(CScopePaneFax::Kind());
}

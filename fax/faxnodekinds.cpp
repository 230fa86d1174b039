// The node kinds of the fax folder.
#include "console/nodekindregistry.h"
#include "console/subsystemnodekinds.h"
#include "fax/scopepanefax.h"
#include "fax/scopepanefaxactivedocs.h"
#include "fax/scopepanefaxarchivedocs.h"
#include "fax/scopepanefaxchannels.h"
#include "fax/scopepanefaxforwardings.h"

// Each node class supplies its own kind through a static Kind(), so no node object is needed here.
// A further fax node class needs its own Register line.
void RegisterFaxNodeKinds(CNodeKindRegistry& registry)
{
    registry.Register(CScopePaneFax::Kind());
    registry.Register(CScopePaneFaxChannels::Kind());
    registry.Register(CScopePaneFaxActiveDocs::Kind());
    registry.Register(CScopePaneFaxArchiveDocs::Kind());
    registry.Register(CScopePaneFaxForwardings::Kind());
}

// The node kinds of the server folder, and the server node's own kind with its property sheet.
#include "console/coreids.h"
#include "console/nodekindregistry.h"
#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "console/subsystemnodekinds.h"
#include "server/activeconnects.h"
#include "server/scopepanechangelog.h"
#include "server/scopepanechangelogperiod.h"
#include "server/serversheetdef.h"

void RegisterServerNodeKinds(CNodeKindRegistry& registry)
{
    static const CNodeKind serverKind{
        .nodeType = NODETYPE_SERVER,
        .nameId = IDS_SERVER_NAME_PREFIX,
        .makeSheet = [](CFolder* node) { return MakeServerSheetDef(static_cast<CPBXServer*>(node)); }};
    registry.Register(serverKind);
    registry.Register(CScopePaneChangeLog::Kind());
    registry.Register(CScopePaneChangeLogPeriod::Kind());
    registry.Register(CActiveConnects::Kind());
}

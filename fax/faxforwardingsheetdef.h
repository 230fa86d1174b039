#pragma once
// The sheet of a fax forwardings row: the user's fax numbers page over the user as stored when
// the sheet opens; a save writes the whole user.
#include "console/sheetdef.h"

class CScopePaneFaxForwardings;

SheetDef MakeFaxForwardingSheetDef(CScopePaneFaxForwardings* node);

#pragma once
// The property sheet of a trunk-group node: the pages of the group's kind, read from the store when
// the sheet opens and saved once per Apply.
#include "console/sheetdef.h"

class CScopePaneTrunkGroup;

SheetDef MakeTrunkGroupSheetDef(CScopePaneTrunkGroup* node);

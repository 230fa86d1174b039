#pragma once
// The property sheet of one trunk of a trunk-group node: the pages of the trunk's kind, read from
// the store when the sheet opens and saved once per Apply (the number ranges first, then the
// trunk, then its group when the group was changed from the sheet).
#include "console/sheetdef.h"

class CScopePaneTrunkGroup;
struct TrunkResultItem;

SheetDef MakeTrunkSheetDef(CScopePaneTrunkGroup* node, TrunkResultItem* item);

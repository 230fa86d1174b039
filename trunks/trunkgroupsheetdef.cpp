#include "trunks/trunkgroupsheetdef.h"

#include "trunks/scopepanetrunkgroup.h"

SheetDef MakeTrunkGroupSheetDef(CScopePaneTrunkGroup*)
{
    return SheetDef();
}

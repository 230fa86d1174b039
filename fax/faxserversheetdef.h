#pragma once
// The fax server's property sheet: seven pages over one settings record, read when the sheet
// opens and saved whole at every Apply and OK.
#include "console/sheetdef.h"

class CScopePaneFax;

SheetDef MakeFaxServerSheetDef(CScopePaneFax* node);

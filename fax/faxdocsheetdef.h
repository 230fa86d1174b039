#pragma once
// A fax document's sheet: its general, send-options (for the states that have them) and status
// pages, read only, over the document as it is stored when the sheet opens.
#include "console/sheetdef.h"

class CAccessCDS;

SheetDef MakeFaxDocSheetDef(CAccessCDS* access, int jobId);

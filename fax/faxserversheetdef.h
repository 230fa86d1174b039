#pragma once
// The fax server's property sheet: seven pages over one settings record, read when the sheet
// opens and saved whole at every Apply and OK.
#include "console/sheetdef.h"

#include "platform/mfc/cstring.h"

class CAccessCDS;
class CScopePaneFax;

SheetDef MakeFaxServerSheetDef(CScopePaneFax* node);
// A failure's text with the store's text below it, for the fax sheets.
CString FaxFailureText(UINT textId, CAccessCDS* access);

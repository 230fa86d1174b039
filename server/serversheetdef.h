#pragma once
// The server node's property sheet as data: its pages in sheet order with the condition each is
// offered under, how the settings are read when the sheet opens and how the pages' values are
// saved back in one pass.
#include "console/sheetdef.h"

class CPBXServer;

SheetDef MakeServerSheetDef(CPBXServer* server);
// The template id of a page after the first four, by CPBXServer::LaterPage.
UINT ServerLaterPageTemplate(int laterPage);

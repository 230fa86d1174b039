#pragma once
// The server node's property sheet as data: its pages in sheet order with the condition each is
// offered under, how the settings are read when the sheet opens and how the pages' values are
// saved back in one pass.
#include "console/sheetspec.h"

class CPBXServer;

SheetSpec MakeServerSheetSpec(CPBXServer* server);
// The template id of a page after the first four, by CPBXServer::LaterPage.
UINT ServerLaterPageTemplate(int laterPage);

#pragma once
// A fax channel's property sheet: its general and numbers pages over the channel as it is stored
// when the sheet opens.
#include "console/sheetdef.h"

class CScopePaneFaxChannels;

SheetDef MakeFaxChannelSheetDef(CScopePaneFaxChannels* node, int channelId);

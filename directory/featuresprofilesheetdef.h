#pragma once
// The property sheet of a feature profile: general page and features page.
#include "console/sheetdef.h"

class CScopePaneFeaturesProfile;

SheetDef MakeFeaturesProfileSheetDef(CScopePaneFeaturesProfile* node);

#pragma once
// The property sheet of a rights profile: general page and rules page.
#include "console/sheetdef.h"

class CScopePaneRightProfile;

SheetDef MakeRightsProfileSheetDef(CScopePaneRightProfile* node);

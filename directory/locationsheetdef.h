#pragma once
// The property sheet of a location: general, numbers and time pages over the location read anew.
#include "console/sheetdef.h"

class CScopePaneLocation;

SheetDef MakeLocationSheetDef(CScopePaneLocation* node);

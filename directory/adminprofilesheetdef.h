#pragma once
// The property sheet of an administration profile: general page and members page.
#include "console/sheetdef.h"

class CScopePaneAdminProfile;

SheetDef MakeAdminProfileSheetDef(CScopePaneAdminProfile* node);

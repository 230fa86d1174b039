#pragma once
// The console sheet of a user: the main page and the relations, manager/secretary, rights and
// devices pages over one user record read when the sheet opens. Every Apply saves the record.
#include "console/sheetdef.h"

class CUserFolder;
struct UserCacheEntry;

SheetDef MakeUserSheetDef(CUserFolder* folder, UserCacheEntry* entry);

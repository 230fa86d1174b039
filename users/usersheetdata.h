#pragma once
// UserSheetData: what a user's sheet edits: the user record its pages write back into, the
// server's access object and the users node that opened it. A sheet opened from the context menu
// owns a record read for it; one opened from the main page edits the console sheet's record.
#include "console/sheetdef.h"

#include <memory>

class CAccessCDS;
class CUserData;
class CUserFolder;

struct UserSheetData : SheetData {
    CUserData* user = nullptr;
    CAccessCDS* access = nullptr;
    CUserFolder* folder = nullptr;
    std::unique_ptr<CUserData> owned;
};

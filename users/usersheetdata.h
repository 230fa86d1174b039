#pragma once
// UserSheetData: what a user's sheet edits: the user record its pages write back into, the
// server's access object and the users node that opened it. A modal sheet's pages edit a copy of
// its opener's record (owned), handed back when it saves; the console sheet edits the record it read.
#include "console/sheetdef.h"

#include <memory>

class CAccessCDS;
class CUserData;
class CUserFolder;

struct UserSheetData : SheetData {
    CUserData* user = nullptr;
    CAccessCDS* access = nullptr;
    CUserFolder* folder = nullptr;
    // A modal sheet's copy of its opener's record, which `user` points to.
    std::unique_ptr<CUserData> owned;
};

#pragma once
// UserConsoleSheet: a user's open console sheet, kept in the user's cache entry: the node that
// opened it, the block the console hands back with each property change ({node, entry, item id})
// and the controller that runs the pages over one user record.
#include "console/folder.h"
#include "console/sheetcontroller.h"
#include "console/usercacheentry.h"

#include <memory>

class CUserFolder;

struct UserConsoleSheet : UserSheetRecord {
    CUserFolder* folder = nullptr;
    FolderResultRecord block;
    std::unique_ptr<CSheetController> controller;
};

#pragma once
// What the test snap-in module shares with the tests that load it: its class ids, commands and
// the record of what the host asked of it (read through the exported TestSnapinProbe()).
#include "platform/mmc/mmcinterfaces.h"

#include <string>
#include <vector>

inline constexpr CLSID CLSID_TestSnapin = MakeGuid("6d1c8a20-5b7e-4f43-9a61-0c2e7f3b9d11");
inline constexpr CLSID CLSID_TestSnapinAbout = MakeGuid("6d1c8a21-5b7e-4f43-9a61-0c2e7f3b9d11");
inline constexpr GUID kTestRootType = MakeGuid("6d1c8a30-5b7e-4f43-9a61-0c2e7f3b9d11");
inline constexpr GUID kTestFolderType = MakeGuid("6d1c8a31-5b7e-4f43-9a61-0c2e7f3b9d11");
inline constexpr GUID kTestLeafType = MakeGuid("6d1c8a32-5b7e-4f43-9a61-0c2e7f3b9d11");

// Context menu commands.
enum TestCommand : long {
    kCmdReset = 100,
    kCmdGrayed = 101,
    kCmdChecked = 102,
    kCmdMore = 200, // sub-menu
    kCmdInner = 201,
    kCmdTask = 300,
    kCmdNew = 400,
    kCmdCustomView = 500,
    kCmdMakeDirty = 600,
    kCmdAddFirst = 700,
    kCmdDeleteFirst = 701,
    kCmdReverseChildren = 702,
    kCmdClearChildren = 703,
};
// Toolbar buttons.
enum TestButton : int { kBtnItemA = 1, kBtnItemB = 2, kBtnFolder = 3 };

struct TestSnapinProbe {
    int rowsPerFolder = 5;             // result items a folder shows
    int nameColumnWidth = 160;         // the width the name column is inserted with
    std::vector<std::wstring> expanded; // display names, one entry per MMCN_EXPAND
    std::vector<std::wstring> events;   // "command:100", "delete:3", "property-change:…", "apply:…"
    std::vector<long> lastDeleted;      // item values of the last MMCN_DELETE
    bool dirty = false;
    std::string state = "initial";      // what the snap-in persists
    int pagesReleased = 0;
    // The console's property-change notification as the pages call it.
    HRESULT (*notify)(LONG_PTR handle, LPARAM param) = nullptr;
    bool pageApplyReturned = false;
};
using TestSnapinProbeFn = TestSnapinProbe* (*)();

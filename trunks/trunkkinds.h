#pragma once
// The kinds of trunk group as rows of the page tables, and which pages a trunk group and a trunk
// of each kind get (template ids in the order the pages are added; 0 ends a row).
#include "platform/win/wintypes.h"

constexpr int kTrunkKindRows = 6;
constexpr int kTrunkGroupPageColumns = 6;
constexpr int kTrunkPageColumns = 8;

// The row of a kind (2, 1, 16, 4, 8, 32 give 0 to 5); -1 for any other value: no pages.
int TrunkKindToRow(int kind);

extern const UINT TrunkGroupPageTable[kTrunkKindRows][kTrunkGroupPageColumns];
extern const UINT TrunkPageTable[kTrunkKindRows][kTrunkPageColumns];

// The page at (row of kind, index), 0 when there is none (also for an index outside the row).
UINT TrunkGroupPageAt(int kind, int index);
UINT TrunkPageAt(int kind, int index);
// How many pages a row has (up to its first 0).
int TrunkGroupPageCount(int kind);

#pragma once
// The sheet of one phonebook entry: its general page, read from the node's row when the sheet
// opens and saved through the node.
#include "console/sheetspec.h"

class CPhonebookFolder;
struct PhonebookRow;

SheetSpec MakePhonebookEntrySheetSpec(CPhonebookFolder* node, PhonebookRow* row);

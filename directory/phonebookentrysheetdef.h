#pragma once
// The sheet of one phonebook entry: its general page, read from the node's row when the sheet
// opens and saved through the node.
#include "console/sheetdef.h"

class CPhonebookFolder;
struct PhonebookRow;

SheetDef MakePhonebookEntrySheetDef(CPhonebookFolder* node, PhonebookRow* row);

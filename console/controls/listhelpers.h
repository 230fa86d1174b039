#pragma once
// Helpers on list and combo controls that pages of every subsystem share.
#include "platform/mfc/carray.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/uidefs.h"

class CComboBox;
class CDataExchange;
class CListCtrl;

// Empties out, then appends the index of every selected row in display order.
void GetSelectedListItems(CListCtrl* list, CArray<int>* out);
// Clears the selected state of every selected row.
void DeselectAllListItems(CListCtrl* list);
// The first item whose data equals data (made the current one when select), -1 when none.
int FindComboItemByData(CComboBox* combo, DWORD_PTR data, BOOL select);
// Inserts text before the first item with data 0 whose text is greater (case-sensitive), passing
// over items with other data; at the end otherwise. Answers the insert's result.
int InsertComboStringSorted(CComboBox* combo, const CString& text);
// A combo box whose items carry IDs: the item whose data is the value is selected (none when no
// item has it); taking it gives the selection's data, 0 without a selection.
void DDX_CBItemData(CDataExchange* pDX, int id, int& value);
// The same, but taking it without a selection keeps the value: an unknown ID is never replaced.
void DDX_CBItemDataKeep(CDataExchange* pDX, int id, int& value);

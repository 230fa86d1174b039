#pragma once
// A public number with the internal number it reaches and that number's owner.
#include "platform/mfc/cstring.h"
#include "store/listedrow.h"

struct NumberMappingRecord {
    int PublicNumberID = 0;
    CString PublicNumber;
    // 0 and empty when the public number reaches no internal number.
    int InternalNumberID = 0;
    CString InternalNumber;
    // The owner: a group wins over a user; 0 and empty for none.
    int UserID = 0;
    int GroupID = 0;
    CString UserOrGroupName;
    // The trunks that carry the public number, as one text.
    CString Trunks;
    ListedRow Listed;   // the view's row the list read
    // The list shows a stored text of the row cut at a NUL character (CAccessCDS::CutTextsTaken).
    bool Cut = false;
};

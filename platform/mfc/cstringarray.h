#pragma once
// CStringArray: a growable array of CString.
#include "platform/mfc/carray.h"
#include "platform/mfc/cstring.h"

class CStringArray : public CArray<CString, const CString&> {
};

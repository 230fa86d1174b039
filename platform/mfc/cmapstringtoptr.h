#pragma once
// CMapStringToPtr: CString keys (exact, case-sensitive) to untyped pointers the caller owns.
#include "platform/mfc/cmap.h"
#include "platform/mfc/cstring.h"

class CMapStringToPtr : public CMap<CString, const CString&, void*, void*> {
};

#pragma once
// CMapStringToString: CString keys (exact, case-sensitive) to CString values.
#include "platform/mfc/cmap.h"
#include "platform/mfc/cstring.h"

class CMapStringToString : public CMap<CString, const CString&, CString, const CString&> {
};

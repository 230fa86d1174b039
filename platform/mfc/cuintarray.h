#pragma once
// CUIntArray: a growable array of UINT.
#include "platform/mfc/carray.h"

class CUIntArray : public CArray<UINT, UINT> {
};

#pragma once
// CPtrArray: a growable array of untyped pointers the caller owns.
#include "platform/mfc/carray.h"

class CPtrArray : public CArray<void*, void*> {
};

#pragma once
// CDWordArray: a growable array of DWORD.
#include "platform/mfc/carray.h"

class CDWordArray : public CArray<DWORD, DWORD> {
};

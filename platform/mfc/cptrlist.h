#pragma once
// CPtrList: a linked list of untyped pointers the caller owns.
#include "platform/mfc/clist.h"

class CPtrList : public CList<void*, void*> {
};

#pragma once
// CStringList: a linked list of CString walked by POSITION.
#include "platform/mfc/clist.h"
#include "platform/mfc/cstring.h"

class CStringList : public CList<CString, const CString&> {
};

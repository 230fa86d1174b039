#pragma once
// CMapPtrToPtr: untyped pointer keys to untyped pointers; the caller owns both.
#include "platform/mfc/cmap.h"

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
};

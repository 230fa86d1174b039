/*
 * Gives the list of GUIDs a class of its own.
 */
#pragma once
#include "platform/storeclient/cmzlist.h"

namespace ZConfigStore {

class CMZGuidList : public CMZList<GUID> {};

} // namespace ZConfigStore

/*
 * Gives the list of integers a class of its own.
 */
#pragma once
#include "platform/storeclient/cmzlist.h"

namespace ZConfigStore {

class CMZIntList : public CMZList<int> {};

} // namespace ZConfigStore

/*
 * Gives the list of unsigned int a class of its own.
 */
#pragma once
#include "platform/storeclient/cmzlist.h"

namespace ZConfigStore {

class CMZUIntList : public CMZList<unsigned int> {};

} // namespace ZConfigStore

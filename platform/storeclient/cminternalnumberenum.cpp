#include "platform/storeclient/cminternalnumberenum.h"

namespace ZConfigStore::ZUsers {

void CMInternalNumberEnum::ExecuteNumberFilter(const wchar_t* number, const CMOrderByList& order)
{
    ExecuteFieldFilter(CMInternalNumberEntry::Number, number ? QVariant(FromWide(number)) : QVariant(), order);
}

} // namespace ZConfigStore::ZUsers

/*
 * Finds a phone model's firmware by passing its PhoneID to the general field filter, a null one as
 * an invalid QVariant.
 */
#include "platform/storeclient/cmfirmwareenum.h"

namespace ZConfigStore::ZAdmin {

void CMFirmwareEnum::ExecutePhoneIDFilter(const wchar_t* phoneId, const CMOrderByList& order)
{
    ExecuteFieldFilter(CMFirmwareEntry::PhoneID, phoneId ? QVariant(FromWide(phoneId)) : QVariant(), order);
}

} // namespace ZConfigStore::ZAdmin

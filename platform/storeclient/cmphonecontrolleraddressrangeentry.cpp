/*
 * Builds the definition of the phone_controller_ranges table once, on the first call, and returns
 * the same object from then on. The columns stand in the order of the header's Field enum, which
 * also names the key here, so a new column goes into both at the same place.
 */
#include "platform/storeclient/cmphonecontrolleraddressrangeentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMPhoneControllerAddressRangeEntry::Definition()
{
    static const CMZTableDef def{
        "CMPhoneControllerAddressRangeEntry",
        "phone_controller_ranges",
        {
            {"PhoneControllerAddressRangeID", CMZFieldType::Int, false, {}, true},
            {"PhoneControllerID", CMZFieldType::Int, false},
            {"BeginAddress", CMZFieldType::Text},
            {"EndAddress", CMZFieldType::Text},
            {"PhoneMgr", CMZFieldType::Text},
            {"FallbackPhoneMgr", CMZFieldType::Text},
            {"Flags", CMZFieldType::Int, false, 0},
        },
        {PhoneControllerAddressRangeID},
        -1,
        CMRoleServerProperties,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin

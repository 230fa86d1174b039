/*
 * Builds the definition of the phone_controllers table once, with its columns in the order of the
 * header's Field enum. The address ranges hang on as a child collection, tied to their controller
 * by their own PhoneControllerID; their definition is given as a function address, not called
 * here.
 */
#include "platform/storeclient/cmphonecontrollerentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMPhoneControllerEntry::Definition()
{
    static const CMZTableDef def{
        "CMPhoneControllerEntry",
        "phone_controllers",
        {
            {"PhoneControllerID", CMZFieldType::Int, false, {}, true},
            {"Period", CMZFieldType::Int, false, 3600},
            {"RescanInterval", CMZFieldType::Int, false, 30},
            {"StartTime", CMZFieldType::DateTime},
            {"State", CMZFieldType::Int, false, 0},
        },
        {PhoneControllerID},
        -1,
        CMRoleServerProperties,
        {{"PhoneControllerAddressRangeEntryCollection", &CMPhoneControllerAddressRangeEntry::Definition,
          CMPhoneControllerAddressRangeEntry::PhoneControllerID}},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin

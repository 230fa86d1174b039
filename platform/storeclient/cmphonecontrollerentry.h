#pragma once
// The phone controller: how often it scans its address ranges for phones, from when on, and the
// state the telephone server reports for it.
#include "platform/storeclient/cmphonecontrolleraddressrangeentry.h"

namespace ZConfigStore::ZAdmin {

class CMPhoneControllerEntry : public CMZEntry {
public:
    enum Field { PhoneControllerID, Period, RescanInterval, StartTime, State };
    enum Children { AddressRanges };
    static const CMZTableDef& Definition();
    CMPhoneControllerEntry() : CMZEntry(Definition()) {}
    explicit CMPhoneControllerEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PhoneControllerID, PhoneControllerID)
    CMZ_INT(Period, Period)
    CMZ_INT(RescanInterval, RescanInterval)
    CMZ_DATETIME(StartTime, StartTime)
    CMZ_INT(State, State)
    CMPhoneControllerAddressRangeEntryCollection get_PhoneControllerAddressRangeEntryCollection() const
    {
        return CMPhoneControllerAddressRangeEntryCollection(Child(AddressRanges));
    }
};

CMZ_DECLARE_COLLECTIONS(CMPhoneController)

} // namespace ZConfigStore::ZAdmin

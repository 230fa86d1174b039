#pragma once
// An address range the phone controller scans for phones, with the managers it hands them to.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

class CMPhoneControllerAddressRangeEntry : public CMZEntry {
public:
    enum Field { PhoneControllerAddressRangeID, PhoneControllerID, BeginAddress, EndAddress, PhoneMgr, FallbackPhoneMgr, Flags };
    static const CMZTableDef& Definition();
    CMPhoneControllerAddressRangeEntry() : CMZEntry(Definition()) {}
    explicit CMPhoneControllerAddressRangeEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PhoneControllerAddressRangeID, PhoneControllerAddressRangeID)
    CMZ_INT(PhoneControllerID, PhoneControllerID)
    CMZ_TEXT(BeginAddress, BeginAddress)
    CMZ_TEXT(EndAddress, EndAddress)
    CMZ_TEXT(PhoneMgr, PhoneMgr)
    CMZ_TEXT(FallbackPhoneMgr, FallbackPhoneMgr)
    CMZ_INT(Flags, Flags)
};

CMZ_DECLARE_COLLECTIONS(CMPhoneControllerAddressRange)

} // namespace ZConfigStore::ZAdmin

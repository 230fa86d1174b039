#pragma once
// A number range of a trunk (port): an E.164 range (country and area code, head number and the
// tails from start to end) or a SIP URI (user part in the head number, domain in the realm).
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

enum CMPortNumberRangeType { CMPortNumberRangeE164 = 0, CMPortNumberRangeSIP = 1 };

class CMPortNumberRangeEntry : public CMZEntry {
public:
    enum Field { PortNumberRangeID, PortID, NumberType, CountryCode, AreaCode, HeadNumber, TailNumberStart, TailNumberEnd, Realm };
    static const CMZTableDef& Definition();
    CMPortNumberRangeEntry() : CMZEntry(Definition()) {}
    explicit CMPortNumberRangeEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PortNumberRangeID, PortNumberRangeID)
    CMZ_INT(PortID, PortID)
    CMZ_INT(NumberType, NumberType)
    CMZ_TEXT(CountryCode, CountryCode)
    CMZ_TEXT(AreaCode, AreaCode)
    CMZ_TEXT(HeadNumber, HeadNumber)
    CMZ_TEXT(TailNumberStart, TailNumberStart)
    CMZ_TEXT(TailNumberEnd, TailNumberEnd)
    CMZ_TEXT(Realm, Realm)
};

CMZ_DECLARE_COLLECTIONS(CMPortNumberRange)

} // namespace ZConfigStore::ZPortBundle

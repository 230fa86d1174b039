#pragma once
// A location: the dialling context of a place, its public access prefixes, the internal number
// that takes undeliverable calls, its time zone (the platform's zone key name) and the limit of
// calls between locations (none: no limit).
#include "platform/storeclient/cmpublicaccessprefixentry.h"

namespace ZConfigStore::ZLocations {

class CMLocationEntry : public CMZEntry {
public:
    enum Field {
        LocationID, Name, Description, DefaultPublicAccessPrefix, CountryCode, AreaCode, InternationalCallPrefix,
        LongDistCallPrefix, InternalNumberIDForUndeliverableCalls, SystemTimeZoneID, MaxInterlocationCalls
    };
    enum Children { PublicAccessPrefixes };
    static const CMZTableDef& Definition();
    CMLocationEntry() : CMZEntry(Definition()) {}
    explicit CMLocationEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(LocationID, LocationID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Description, Description)
    CMZ_TEXT(DefaultPublicAccessPrefix, DefaultPublicAccessPrefix)
    CMZ_TEXT(CountryCode, CountryCode)
    CMZ_TEXT(AreaCode, AreaCode)
    CMZ_TEXT(InternationalCallPrefix, InternationalCallPrefix)
    CMZ_TEXT(LongDistCallPrefix, LongDistCallPrefix)
    CMZ_INT(InternalNumberIDForUndeliverableCalls, InternalNumberIDForUndeliverableCalls)
    CMZ_TEXT(SystemTimeZoneID, SystemTimeZoneID)
    CMZ_INT(MaxInterlocationCalls, MaxInterlocationCalls)
    CMPublicAccessPrefixEntryCollection get_PublicAccessPrefixEntryCollection() const
    {
        return CMPublicAccessPrefixEntryCollection(Child(PublicAccessPrefixes));
    }
};

CMZ_DECLARE_COLLECTIONS(CMLocation)

} // namespace ZConfigStore::ZLocations

#pragma once
// A row of the number ranges' administration view: a trunk's number range with its trunk, trunk
// group and location. A caller may remove and add rows to describe a change of ranges and ask the
// admin facade which public numbers that change would abandon; the view itself is never written.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZPortBundle {

class CMNumberRangeAdminViewEntry : public CMZEntry {
public:
    enum Field {
        PortNumberRangeID, NumberType, CountryCode, AreaCode, HeadNumber, TailNumberStart, TailNumberEnd, Realm, PortID,
        PortName, PortBundleID, PortBundleName, LocationID
    };
    static const CMZTableDef& Definition();
    CMNumberRangeAdminViewEntry() : CMZEntry(Definition()) {}
    explicit CMNumberRangeAdminViewEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(PortNumberRangeID, PortNumberRangeID)
    CMZ_INT(NumberType, NumberType)
    CMZ_TEXT(CountryCode, CountryCode)
    CMZ_TEXT(AreaCode, AreaCode)
    CMZ_TEXT(HeadNumber, HeadNumber)
    CMZ_TEXT(TailNumberStart, TailNumberStart)
    CMZ_TEXT(TailNumberEnd, TailNumberEnd)
    CMZ_TEXT(Realm, Realm)
    CMZ_INT(PortID, PortID)
    CMZ_TEXT(PortName, PortName)
    CMZ_INT(PortBundleID, PortBundleID)
    CMZ_TEXT(PortBundleName, PortBundleName)
    CMZ_INT(LocationID, LocationID)
};

CMZ_DECLARE_COLLECTIONS(CMNumberRangeAdminView)
// The name the facade hands the view out under.
using CMNumberRangeAdminView1PrimaryCollection = CMNumberRangeAdminViewPrimaryCollection;

} // namespace ZConfigStore::ZPortBundle

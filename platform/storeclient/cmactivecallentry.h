#pragma once
// A call in progress as the telephone server reports it. Start is when it began; Duration is in
// units of 100 ns. Read only for the console.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

class CMActiveCallEntry : public CMZEntry {
public:
    enum Field {
        CallID, OriginationNumber, CalledNumber, DestinationNumber, OriginationName, CalledName, DestinationName,
        OriginationDeviceName, DestinationDeviceName, ProjectNumber, Charges, Start, Duration, CallStatus,
    };
    static const CMZTableDef& Definition();
    CMActiveCallEntry() : CMZEntry(Definition()) {}
    explicit CMActiveCallEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(CallID, CallID)
    CMZ_TEXT(OriginationNumber, OriginationNumber)
    CMZ_TEXT(CalledNumber, CalledNumber)
    CMZ_TEXT(DestinationNumber, DestinationNumber)
    CMZ_TEXT(OriginationName, OriginationName)
    CMZ_TEXT(CalledName, CalledName)
    CMZ_TEXT(DestinationName, DestinationName)
    CMZ_TEXT(OriginationDeviceName, OriginationDeviceName)
    CMZ_TEXT(DestinationDeviceName, DestinationDeviceName)
    CMZ_TEXT(ProjectNumber, ProjectNumber)
    CMZ_TEXT(Charges, Charges)
    CMZ_DATETIME(Start, Start)
    CMZ_INT64(Duration, Duration)
    CMZ_INT(CallStatus, CallStatus)
};

CMZ_DECLARE_COLLECTIONS(CMActiveCall)

} // namespace ZConfigStore::ZAdmin

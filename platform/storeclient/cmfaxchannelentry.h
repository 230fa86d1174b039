#pragma once
// A fax channel: what the console sets, and the live state (Status, StatusString) the fax service
// writes. Names are unique without regard to case.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZFaxServer {

class CMFaxChannelEntry : public CMZEntry {
public:
    enum Field { ChannelID, Name, Status, StatusString, Description, SendMode, ReceiveMode, StationID, ReservationMode, ReservedNumbers, DefaultNumbers };
    static const CMZTableDef& Definition();
    CMFaxChannelEntry() : CMZEntry(Definition()) {}
    explicit CMFaxChannelEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(ChannelID, ChannelID)
    CMZ_TEXT(Name, Name)
    CMZ_INT(Status, Status)
    CMZ_TEXT(StatusString, StatusString)
    CMZ_TEXT(Description, Description)
    CMZ_BOOL(SendMode, SendMode)
    CMZ_BOOL(ReceiveMode, ReceiveMode)
    CMZ_TEXT(StationID, StationID)
    CMZ_INT(ReservationMode, ReservationMode)
    CMZ_TEXT(ReservedNumbers, ReservedNumbers)
    CMZ_TEXT(DefaultNumbers, DefaultNumbers)
};

CMZ_DECLARE_COLLECTIONS(CMFaxChannel)

} // namespace ZConfigStore::ZFaxServer

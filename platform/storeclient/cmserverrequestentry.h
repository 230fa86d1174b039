#pragma once
// A request of an administrator to the telephone server: log a user's devices or a trunk off, or
// switch the standby pair over. The server carries it out; the row stays as the record of who asked
// for what and when. Written by the admin facade's operations, read only through entries.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

enum CMServerRequestKind {
    CMServerRequestLogoffUser = 1,     // TargetID: the UserID
    CMServerRequestLogoffTrunk = 2,    // TargetID: the trunk's PortID
    CMServerRequestStandbySwitch = 3,  // Argument: 1 this server becomes the active one, 0 the partner
    CMServerRequestResendReport = 4,   // TargetGuid: the report document
    CMServerRequestCreateReport = 5,   // Argument: the report type; TargetGuid: the reseller; the period
};

class CMServerRequestEntry : public CMZEntry {
public:
    enum Field { RequestID, Kind, TargetID, Argument, RequestedAt, RequestedBy };
    static const CMZTableDef& Definition();
    CMServerRequestEntry() : CMZEntry(Definition()) {}
    explicit CMServerRequestEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(RequestID, RequestID)
    CMZ_INT(Kind, Kind)
    CMZ_INT(TargetID, TargetID)
    CMZ_INT(Argument, Argument)
    CMZ_DATETIME(RequestedAt, RequestedAt)
    // The AdminUserID of the administrator who asked; null once that administrator was removed.
    CMZ_INT(RequestedBy, RequestedBy)
};

CMZ_DECLARE_COLLECTIONS(CMServerRequest)

} // namespace ZConfigStore::ZAdmin

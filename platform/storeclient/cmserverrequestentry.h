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
    CMServerRequestFaxJob = 4,         // TargetID: the JobID; Argument: the action; Text: the reason
    CMServerRequestFaxChannel = 5,     // TargetID: the ChannelID; Argument: the action; Text as given
    CMServerRequestFaxSettings = 6,    // Argument: the notice's value
    CMServerRequestResendReport = 7,   // TargetGuid: the report document
    CMServerRequestCreateReport = 8,   // Argument: the report type; TargetGuid: the reseller; the period
};

class CMServerRequestEntry : public CMZEntry {
public:
    enum Field { RequestID, Kind, TargetID, Argument, RequestedAt, RequestedBy, Text };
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
    CMZ_TEXT(Text, Text)
};

// Records a request inside the caller's transaction, as the session's administrator, now; the new
// RequestID. The caller has checked the right the kind needs.
int RecordServerRequest(const std::shared_ptr<CMSession>& session, CMServerRequestKind kind, const QVariant& target,
                        const QVariant& argument, const QVariant& text = QVariant(QMetaType::fromType<QString>()));

CMZ_DECLARE_COLLECTIONS(CMServerRequest)

} // namespace ZConfigStore::ZAdmin

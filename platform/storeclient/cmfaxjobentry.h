/*
 * Typed row class for a fax document: who owns it, its sender and recipient, its retry settings
 * and the progress of its delivery. The accessors reach the row data held by CMZEntry through the
 * Field positions, and Definition() supplies the table those positions refer to.
 */
#pragma once
// A document of the fax service's queue or archive, as the service writes it. The console only
// removes one (its delete command).
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZFaxServer {

class CMFaxJobEntry : public CMZEntry {
public:
    // Counted from 0, so JobID is 0 and CalledNumber 25. Definition() gives its key as JobID from
    // this list, so the order here and the field order there must change together.
    enum Field { JobID, OwnerType, OwnerID, Description, SendReceiveTime, SenderName, SenderFaxNumber, SenderStationID, RecipientName, RecipientFaxNumber, RecipientStationID, Priority, RetryLimit, RetryInterval, ScheduledTime, Status, StatusString, PageDelivered, TotalTries, TotalTime, LastTime, LastFaxRate, DestinationType, Destination, RecipientEmail, CalledNumber };
    static const CMZTableDef& Definition();
    CMFaxJobEntry() : CMZEntry(Definition()) {}
    explicit CMFaxJobEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(JobID, JobID)
    CMZ_INT(OwnerType, OwnerType)
    CMZ_INT(OwnerID, OwnerID)
    CMZ_TEXT(Description, Description)
    CMZ_DATETIME(SendReceiveTime, SendReceiveTime)
    CMZ_TEXT(SenderName, SenderName)
    CMZ_TEXT(SenderFaxNumber, SenderFaxNumber)
    CMZ_TEXT(SenderStationID, SenderStationID)
    CMZ_TEXT(RecipientName, RecipientName)
    CMZ_TEXT(RecipientFaxNumber, RecipientFaxNumber)
    CMZ_TEXT(RecipientStationID, RecipientStationID)
    CMZ_INT(Priority, Priority)
    CMZ_INT(RetryLimit, RetryLimit)
    CMZ_INT(RetryInterval, RetryInterval)
    CMZ_DATETIME(ScheduledTime, ScheduledTime)
    CMZ_INT(Status, Status)
    CMZ_TEXT(StatusString, StatusString)
    CMZ_INT(PageDelivered, PageDelivered)
    CMZ_INT(TotalTries, TotalTries)
    CMZ_INT(TotalTime, TotalTime)
    CMZ_INT(LastTime, LastTime)
    CMZ_INT(LastFaxRate, LastFaxRate)
    CMZ_INT(DestinationType, DestinationType)
    CMZ_TEXT(Destination, Destination)
    CMZ_TEXT(RecipientEmail, RecipientEmail)
    CMZ_TEXT(CalledNumber, CalledNumber)
};

// Takes the class name without "Entry" and forms the names of this row's collection types from it.
CMZ_DECLARE_COLLECTIONS(CMFaxJob)

} // namespace ZConfigStore::ZFaxServer

/*
 * Typed row class for one forwarding: UserID ties it to its user and Position holds its place in
 * the order.
 */
#pragma once
// Where a user's received faxes go, in order.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMFaxForwardingEntry : public CMZEntry {
public:
    // The values are column positions, and Definition() also names the key by one of them, so they
    // must keep its field order.
    enum Field { FaxForwardingID, UserID, Position, Type, Data, Address };
    static const CMZTableDef& Definition();
    CMFaxForwardingEntry() : CMZEntry(Definition()) {}
    explicit CMFaxForwardingEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(FaxForwardingID, FaxForwardingID)
    CMZ_INT(UserID, UserID)
    CMZ_INT(Position, Position)
    CMZ_INT(Type, Type)
    CMZ_TEXT(Data, Data)
    CMZ_TEXT(Address, Address)
};

CMZ_DECLARE_COLLECTIONS(CMFaxForwarding)

} // namespace ZConfigStore::ZUsers

#pragma once
// One fax number of a user with its public numbers (";" between) and where the user's faxes go.
// A view: read only.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZFaxServer {

class CMFaxFwdTableViewEntry : public CMZEntry {
public:
    enum Field { InternalNumberID, UserID, Number, PublicNumbers, Name, FaxClientForwarding, EmailForwardings, PrinterForwardings };
    static const CMZTableDef& Definition();
    CMFaxFwdTableViewEntry() : CMZEntry(Definition()) {}
    explicit CMFaxFwdTableViewEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(InternalNumberID, InternalNumberID)
    CMZ_INT(UserID, UserID)
    CMZ_TEXT(Number, Number)
    CMZ_TEXT(PublicNumbers, PublicNumbers)
    CMZ_TEXT(Name, Name)
    CMZ_BOOL(FaxClientForwarding, FaxClientForwarding)
    CMZ_TEXT(EmailForwardings, EmailForwardings)
    CMZ_TEXT(PrinterForwardings, PrinterForwardings)
};

CMZ_DECLARE_COLLECTIONS(CMFaxFwdTableView)

} // namespace ZConfigStore::ZFaxServer

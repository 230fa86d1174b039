#pragma once
// A mailbox the mail server publishes: its ID, the account it belongs to and its display name.
// Read only for the console.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

class CMMailboxEntry : public CMZEntry {
public:
    enum Field { MailboxID, Account, DisplayName };
    static const CMZTableDef& Definition();
    CMMailboxEntry() : CMZEntry(Definition()) {}
    explicit CMMailboxEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_TEXT(MailboxID, MailboxID)
    CMZ_TEXT(Account, Account)
    CMZ_TEXT(DisplayName, DisplayName)
};

CMZ_DECLARE_COLLECTIONS(CMMailbox)

} // namespace ZConfigStore::ZAdmin

/*
 * Describes the mailboxes table to the entry class through one definition, built at the first call
 * and then shared, with its fields in the order of enum Field.
 */
#include "platform/storeclient/cmmailboxentry.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMMailboxEntry::Definition()
{
    using T = CMZFieldType;
    static const CMZTableDef def{
        "CMMailboxEntry",
        "mailboxes",
        {
            {"MailboxID", T::Text, false},
            {"Account", T::Text, false},
            {"DisplayName", T::Text},
        },
        {MailboxID},
        Account,
        -1,
        {},
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin

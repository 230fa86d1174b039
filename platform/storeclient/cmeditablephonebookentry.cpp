/*
 * Describes the phonebook_entries table, with separate roles for viewing and changing it.
 */
#include "platform/storeclient/cmeditablephonebookentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZAdmin {

const CMZTableDef& CMEditablePhonebookEntry::Definition()
{
    using T = CMZFieldType;
    // Name and Number default to an empty text, while Description has no default. The designated
    // initializers must follow the member order of CMZTableDef, and the columns the order of the
    // Field enum.
    static const CMZTableDef def{
        .typeName = "CMEditablePhonebookEntry",
        .table = "phonebook_entries",
        .fields =
            {
                {"EntryID", T::Int, false, {}, true},
                {"Name", T::Text, false, QString()},
                {"Number", T::Text, false, QString()},
                {"Description", T::Text},
                {"Hide", T::Bool, false, false},
            },
        .primaryKey = {EntryID},
        .nameField = Name,
        .writeRole = CMRolePhonebookChange,
        .children = {},
        .viewRole = CMRolePhonebook,
    };
    return def;
}

} // namespace ZConfigStore::ZAdmin

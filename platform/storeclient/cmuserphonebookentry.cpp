/*
 * Describes the user_phonebook_entries table for the generic entry code, in one definition built
 * on first use and shared by the entries.
 */
#include "platform/storeclient/cmuserphonebookentry.h"
#include "platform/storeclient/cmroles.h"

namespace ZConfigStore::ZUsers {

const CMZTableDef& CMUserPhonebookEntry::Definition()
{
    using T = CMZFieldType;
    // The key and the name field are given as Field enum values, so reordering the fields without
    // the enum would point them at other columns.
    static const CMZTableDef def{
        .typeName = "CMUserPhonebookEntry",
        .table = "user_phonebook_entries",
        .fields =
            {
                {"EntryID", T::Int, false, {}, true},
                {"UserID", T::Int, false, 0},
                {"Name", T::Text, false, QString()},
                {"Number", T::Text, false, QString()},
                {"Description", T::Text},
            },
        .primaryKey = {EntryID},
        .nameField = Name,
        .writeRole = CMRoleDirectoryImport,
        .children = {},
        .viewRole = CMRoleDirectoryExport,
    };
    return def;
}

} // namespace ZConfigStore::ZUsers

#pragma once
// An entry of a user's own phonebook: the names and numbers that user keeps beside the server's
// directory, imported and exported as a phonebook CSV file.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMUserPhonebookEntry : public CMZEntry {
public:
    enum Field { EntryID, UserID, Name, Number, Description };
    static const CMZTableDef& Definition();
    CMUserPhonebookEntry() : CMZEntry(Definition()) {}
    explicit CMUserPhonebookEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(EntryID, EntryID)
    CMZ_INT(UserID, UserID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Number, Number)
    CMZ_TEXT(Description, Description)
};

CMZ_DECLARE_COLLECTIONS(CMUserPhonebook)

} // namespace ZConfigStore::ZUsers

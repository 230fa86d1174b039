#pragma once
// An entry of the server's editable phonebook, which every telephone shows besides the users: a
// name, a number, a description and whether the entry is hidden.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZAdmin {

class CMEditablePhonebookEntry : public CMZEntry {
public:
    enum Field { EntryID, Name, Number, Description, Hide };
    static const CMZTableDef& Definition();
    CMEditablePhonebookEntry() : CMZEntry(Definition()) {}
    explicit CMEditablePhonebookEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(EntryID, EntryID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Number, Number)
    CMZ_TEXT(Description, Description)
    CMZ_BOOL(Hide, Hide)
};

CMZ_DECLARE_COLLECTIONS(CMEditablePhonebook)

} // namespace ZConfigStore::ZAdmin

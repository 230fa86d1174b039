#pragma once
// One file of the server's file store, without its content (lists never read it): name, category,
// scope, owning user (null for a server file), flags, size and last change in UTC.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZFiles {

class CMFileListEntry : public CMZEntry {
public:
    enum Field {
        FileID, Name, Description, Scope, Category, Culture, UserID, Private, SystemFile, Hidden, FileSize, LastModificationUTC,
    };
    static const CMZTableDef& Definition();
    CMFileListEntry() : CMZEntry(Definition()) {}
    explicit CMFileListEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_GUID(FileID, FileID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Description, Description)
    CMZ_INT(Scope, Scope)
    CMZ_TEXT(Category, Category)
    CMZ_TEXT(Culture, Culture)
    CMZ_INT(UserID, UserID)
    CMZ_BOOL(Private, Private)
    CMZ_BOOL(SystemFile, SystemFile)
    CMZ_BOOL(Hidden, Hidden)
    CMZ_INT64(FileSize, FileSize)
    CMZ_DATETIME(LastModificationUTC, LastModificationUTC)
    CMZDateTime get_LastModificationLocal() const { return get_LastModificationUTC().ToLocalTime(); }
    BOOL get_IsLastModificationNull() const { return get_IsLastModificationUTCNull(); }
};

CMZ_DECLARE_COLLECTIONS(CMFileList)

} // namespace ZConfigStore::ZFiles

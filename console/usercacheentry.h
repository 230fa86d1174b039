#pragma once
// UserCacheEntry: one user row shared by the user lists of a server (the server node's cache),
// with the users node's record of that user's open property sheet.
struct UserListRecord;
class CBasePropertyPage;

// The users node's record of a user's open sheet; only the first page is read by the server node.
struct UserSheetRecord {
    virtual ~UserSheetRecord() = default;
    CBasePropertyPage* firstPage = nullptr;
};

struct UserCacheEntry {
    UserListRecord* row = nullptr;
    UserSheetRecord* sheet = nullptr; // owned once the users node has stored it
    long long extra = 0;              // kept for the users node
    int refCount = 0;
};

#pragma once
// CGroupMember: one member of a group while its sheet or the new-group wizard edits it.
#include "platform/mfc/cstring.h"

class CGroupMember {
public:
    CGroupMember() = default;
    CGroupMember(const CString& name, int userId) : Name(name), UserID(userId) {}
    CGroupMember(const wchar_t* name, int userId) : Name(name ? name : L""), UserID(userId) {}

    CString Name;
    int UserID = 0;
    // Place in the calling order; written only for a member marked changed or new.
    int Position = 0;
    // The place the store held when the sheet read the member (-1: not read, a new member): what
    // another console's move meanwhile is told by.
    int ReadPosition = -1;
    BOOL New = FALSE;
    BOOL Deleted = FALSE;
    BOOL Changed = FALSE;
    // Its place rewritten by a change of the calling type alone (not moved): the group's entry
    // says it, the member's says nothing.
    BOOL Renumbered = FALSE;
};

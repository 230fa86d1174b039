#pragma once
// IUserMemberList: a node that lists the users of one profile through operations of its own
// (an administration profile's members). The users node's walks keep it current after a user was
// deleted or saved with another profile.
#include "platform/win/wintypes.h"

class IUserMemberList {
public:
    // The profile whose members the node lists.
    virtual int MemberListID() const = 0;
    virtual bool ListsUser(int userId) = 0;
    // Takes the user's row away: its console item when the node's pane shows it, else 0.
    virtual LONG_PTR RemoveUserMember(int userId) = 0;
    // The next listing reads the members again.
    virtual void MembersChanged() = 0;

protected:
    ~IUserMemberList() = default;
};

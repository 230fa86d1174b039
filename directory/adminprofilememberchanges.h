#pragma once
// CAdminProfileMemberChanges: the members of an administration profile as its members page edits
// them: each stored member unchanged or marked for removal, each member added on the page. A
// stored member removed and added again is unchanged again (nothing is written twice).
#include "store/profilerecords.h"
#include "store/serveradminrecords.h"

#include <list>

class CAdminProfileMemberChanges {
public:
    using Change = AdminProfileMemberChange;
    void Load(const std::list<AdminProfileMemberRecord*>& members);
    // Listed and not marked for removal: accounts by name (exact), users by ID.
    bool IsMember(int id, int kind, const CString& name) const;
    // The entry to show as a new row, or null when the member is listed already.
    Change* AddMember(int id, int kind, const CString& name);
    // A stored member is marked for removal, one added on the page goes; false when not listed.
    bool RemoveMember(const Change* entry);
    const std::list<Change>& Changes() const { return m_changes; }
    std::list<Change>& Changes() { return m_changes; }
    bool HasChanges() const;

private:
    Change* Find(int id, int kind, const CString& name);
    std::list<Change> m_changes;
};

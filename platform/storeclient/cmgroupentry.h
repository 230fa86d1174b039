/*
 * Wraps one group's data with typed accessors and hands out its three child collections, each
 * fetched from the entry by its position in the definition's child list.
 */
#pragma once
// A group of users with its numbers, substituted numbers and memberships.
#include "platform/storeclient/cmzcollection.h"
#include "platform/storeclient/cminternalnumberentry.h"
#include "platform/storeclient/cmmembershipentry.h"
#include "platform/storeclient/cmsubstitutednumberentry.h"

namespace ZConfigStore::ZUsers {

class CMGroupEntry : public CMZEntry {
public:
    enum Field { GroupID, Name, Comment, IsEveryoneGroup, CallingType, InternalName, CallingTimeout, AllowMemCalls };
    // These are positions in the child list of Definition and have to keep its order:
    // InternalNumbers is 0, the child linked through CMInternalNumberEntry::GroupID. Swapping two
    // would wrap one child's rows in another's collection type.
    enum Children { InternalNumbers, SubstitutedNumbers, Memberships };
    static const CMZTableDef& Definition();
    CMGroupEntry() : CMZEntry(Definition()) {}
    explicit CMGroupEntry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(GroupID, GroupID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Comment, Comment)
    CMZ_BOOL(IsEveryoneGroup, IsEveryoneGroup)
    CMZ_INT(CallingType, CallingType)
    CMZ_TEXT(InternalName, InternalName)
    CMZ_INT(CallingTimeout, CallingTimeout)
    CMZ_BOOL(AllowMemCalls, AllowMemCalls)
    CMInternalNumberEntryCollection get_InternalNumberEntryCollection() const
    {
        return CMInternalNumberEntryCollection(Child(InternalNumbers));
    }
    CMSubstitutedNumberEntryCollection get_SubstitutedNumberEntryCollection() const
    {
        return CMSubstitutedNumberEntryCollection(Child(SubstitutedNumbers));
    }
    CMMembershipEntryCollection get_MembershipEntryCollection() const { return CMMembershipEntryCollection(Child(Memberships)); }
};

// CMGroupEnum builds on the CMGroupPrimaryCollection declared by this.
CMZ_DECLARE_COLLECTIONS(CMGroup)

} // namespace ZConfigStore::ZUsers

#pragma once
// The users of the telephone server: filters, single look-ups and the value lists of parties,
// profiles and locations.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cmuserentry.h"
#include "platform/storeclient/cmvaluelistcollection.h"

namespace ZConfigStore::ZUsers {

// The lists getValueLists can produce; several may be asked for at once.
enum CMValueLists {
    CMValueListGroupID = 2,
    CMValueListProfileID = 4,
    CMValueListLocationID = 8,
    CMValueListUserID = 16,
    CMValueListAdminProfileID = 32,
    CMValueListFeatureProfileID = 64,
    CMValueListLocationDefaultPAP = 128,
    CMValueListExternalUsers = 512,
    CMValueListExternalGroups = 1024,
};

class CMUserEnum : public CMZEnumT<CMUserEntry, CMUserPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    CMValueListCollection getValueLists(int selector) const;
    // The user whose automatic log-in phone this is; a CMException when there is none.
    void AddUserToEnumByAutoLoginPhone(const wchar_t* phone);
    // The user with the ID; a CMException when there is none.
    void AddUserToEnumByUserID(int userId);
    // The users with these IDs, in one query.
    void ExecuteUserIDsFilter(const QList<int>& userIds);
    // The users whose name is this one without regard to case (as the store keeps names unique).
    void ExecuteFoldedNameFilter(const wchar_t* name);
    // The users whose SIP user ID is this one, without regard to case (the whole ID compared).
    void ExecuteSipUserIdFilter(const wchar_t* sipUserId);
    // The users that own at least one fax number.
    void ExecuteFaxNumberOwnerFilter(const CMOrderByList& order);
    // TRUE when no user has exactly this short name (the enumerator is left as it was).
    BOOL IsShortNameFree(const wchar_t* shortName) const;

private:
    void RequireOne(const QString& what);
};

} // namespace ZConfigStore::ZUsers

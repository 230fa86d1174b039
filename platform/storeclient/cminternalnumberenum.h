#pragma once
// The internal numbers of the server's users and groups.
#include "platform/storeclient/cmzenum.h"
#include "platform/storeclient/cminternalnumberentry.h"
#include <QStringList>

namespace ZConfigStore::ZUsers {

class CMInternalNumberEnum : public CMZEnumT<CMInternalNumberEntry, CMInternalNumberPrimaryCollection> {
public:
    using CMZEnumT::CMZEnumT;
    // The entries with exactly this number: wildcard characters in it match only themselves.
    void ExecuteNumberFilter(const wchar_t* number, const CMOrderByList& order = CMOrderByList());
    // The entries with these keys, in one query.
    void ExecuteIDsFilter(const QList<int>& ids);
    // The entries with any of these numbers (exact, or without regard to letter case), in one query.
    void ExecuteNumbersFilter(const QStringList& numbers, bool ignoreCase = false);
    // What a user's record refers to, each in one query: the numbers it stands in for, the numbers
    // it may intrude on, and the numbers of the groups it belongs to.
    void ExecuteSubstitutedNumbersOf(int ownerId, bool ofGroup = false);
    void ExecuteIntrusionNumbersOf(int userId);
    void ExecuteGroupNumbersOf(int userId);
    // TRUE when no internal number is exactly this one yet (an empty text never is new).
    BOOL CheckNewInternalNumber(const wchar_t* number);
    // The first number from start on (start itself included, its width kept with leading zeros)
    // that no internal number has; one digit wider once every number of that width is taken.
    // An empty text for a start that is not digits only. The enumerator's collection stays.
    wchar_t* GetNextInternalNumberPTR(const wchar_t* start) const;
};

} // namespace ZConfigStore::ZUsers

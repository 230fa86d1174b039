/*
 * Gives typed access to the rows of the users' view and adds filters to its sortable collection.
 * The collection classes are written out here instead of coming from CMZ_DECLARE_COLLECTIONS,
 * since the sortable one has methods of its own. The primary collection names that sortable class
 * as a template argument, which ties the filters to the view's rows.
 */
#pragma once
// A row of the users' administration view: the user with its joined numbers, forwardings, devices and accounts.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMUserAdminView1Entry : public CMZEntry {
public:
    // Has to keep the order of the field rows in Definition; the filters below depend on these
    // numbers as much as the accessors do.
    enum Field {
        UserID, Name, Comment, ShortName, AdminProfileID, AdminProfileName, LocationID, Location, ProfileID, Profile,
        FeatureProfileID, FeatureProfileDisplayName, InternalNumbers, PublicNumbers, SubstitutedNumbers, H323Alias,
        SIPUserID, FaxType, DefaultFwd, DefaultFwdNum, FwdOnBusy, FwdOnBusyNumber, FwdOnNoAnswer, FwdOnNoAnswerNumber,
        FwdOnNoAnswerTimeout, Locked, ConferenceUser, FileSize, LoginTime, LoginDeviceType, Devices, NTAccounts,
        InternalFaxNumbers, PublicFaxNumbers, FaxForwarding
    };
    // Returns one shared object, built on the first call.
    static const CMZTableDef& Definition();
    CMUserAdminView1Entry() : CMZEntry(Definition()) {}
    // Takes over a pointer to existing row data, where the default constructor starts from the
    // definition alone.
    explicit CMUserAdminView1Entry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    // Profile, Location and the like are display texts beside their keys: ProfileID goes with
    // Profile, LocationID with Location.
    CMZ_INT(UserID, UserID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Comment, Comment)
    CMZ_TEXT(ShortName, ShortName)
    CMZ_INT(AdminProfileID, AdminProfileID)
    CMZ_TEXT(AdminProfileName, AdminProfileName)
    CMZ_INT(LocationID, LocationID)
    CMZ_TEXT(Location, Location)
    CMZ_INT(ProfileID, ProfileID)
    CMZ_TEXT(Profile, Profile)
    CMZ_INT(FeatureProfileID, FeatureProfileID)
    CMZ_TEXT(FeatureProfileDisplayName, FeatureProfileDisplayName)
    CMZ_TEXT(InternalNumbers, InternalNumbers)
    CMZ_TEXT(PublicNumbers, PublicNumbers)
    CMZ_TEXT(SubstitutedNumbers, SubstitutedNumbers)
    CMZ_TEXT(H323Alias, H323Alias)
    CMZ_TEXT(SIPUserID, SIPUserID)
    CMZ_INT(FaxType, FaxType)
    CMZ_INT(DefaultFwd, DefaultFwd)
    CMZ_TEXT(DefaultFwdNum, DefaultFwdNum)
    CMZ_INT(FwdOnBusy, FwdOnBusy)
    CMZ_TEXT(FwdOnBusyNumber, FwdOnBusyNumber)
    CMZ_INT(FwdOnNoAnswer, FwdOnNoAnswer)
    CMZ_TEXT(FwdOnNoAnswerNumber, FwdOnNoAnswerNumber)
    CMZ_INT(FwdOnNoAnswerTimeout, FwdOnNoAnswerTimeout)
    CMZ_BOOL(Locked, Locked)
    CMZ_BOOL(ConferenceUser, ConferenceUser)
    CMZ_INT64(FileSize, FileSize)
    CMZ_DATETIME(LoginTime, LoginTime)
    CMZ_INT(LoginDeviceType, LoginDeviceType)
    CMZ_TEXT(Devices, Devices)
    CMZ_TEXT(NTAccounts, NTAccounts)
    CMZ_TEXT(InternalFaxNumbers, InternalFaxNumbers)
    CMZ_TEXT(PublicFaxNumbers, PublicFaxNumbers)
    CMZ_TEXT(FaxForwarding, FaxForwarding)
};

// Adds no data members, so the inherited constructors are enough. Each filter hands one Field
// number and one value to FilterEquals.
class CMUserAdminView1EntrySortableCollection : public ZConfigStore::CMZSortableCollectionT<CMUserAdminView1Entry> {
public:
    using CMZSortableCollectionT<CMUserAdminView1Entry>::CMZSortableCollectionT;
    // Keeps the users of the administration profile with that name (exact).
    void FilterAdminProfileName(const wchar_t* name)
    {
        // A null name becomes an invalid QVariant, not an empty string, so "no name given" and "an
        // empty name" reach FilterEquals as different values.
        FilterEquals(CMUserAdminView1Entry::AdminProfileName, name ? QVariant(CMObject::FromWide(name)) : QVariant());
    }
    // Keeps the users whose location, rights profile or feature profile has this key: keys, not
    // names, since two profiles may share a display name.
    void FilterLocationID(int id) { FilterEquals(CMUserAdminView1Entry::LocationID, id); }
    // Filters on ProfileID (8), not on the text Profile (9).
    void FilterProfileID(int id) { FilterEquals(CMUserAdminView1Entry::ProfileID, id); }
    // Works on the key because FeatureProfileDisplayName need not be unique.
    void FilterFeatureProfileID(int id) { FilterEquals(CMUserAdminView1Entry::FeatureProfileID, id); }
};
// Must be given the sortable class above as its second argument; with another one, callers would
// lose the filters.
class CMUserAdminView1PrimaryCollection
    : public ZConfigStore::CMZPrimaryCollectionT<CMUserAdminView1Entry, CMUserAdminView1EntrySortableCollection> {
public:
    using CMZPrimaryCollectionT<CMUserAdminView1Entry, CMUserAdminView1EntrySortableCollection>::CMZPrimaryCollectionT;
};

} // namespace ZConfigStore::ZUsers

#pragma once
// A row of the users' administration view: the user with the name of its administration profile.
#include "platform/storeclient/cmzcollection.h"

namespace ZConfigStore::ZUsers {

class CMUserAdminView1Entry : public CMZEntry {
public:
    enum Field { UserID, Name, Comment, AdminProfileID, AdminProfileName, LocationID, ProfileID, FeatureProfileID };
    static const CMZTableDef& Definition();
    CMUserAdminView1Entry() : CMZEntry(Definition()) {}
    explicit CMUserAdminView1Entry(std::shared_ptr<CMZEntryData> d) : CMZEntry(std::move(d)) {}

    CMZ_INT(UserID, UserID)
    CMZ_TEXT(Name, Name)
    CMZ_TEXT(Comment, Comment)
    CMZ_INT(AdminProfileID, AdminProfileID)
    CMZ_TEXT(AdminProfileName, AdminProfileName)
    CMZ_INT(LocationID, LocationID)
    CMZ_INT(ProfileID, ProfileID)
    CMZ_INT(FeatureProfileID, FeatureProfileID)
};

class CMUserAdminView1EntrySortableCollection : public ZConfigStore::CMZSortableCollectionT<CMUserAdminView1Entry> {
public:
    using CMZSortableCollectionT<CMUserAdminView1Entry>::CMZSortableCollectionT;
    // Keeps the users of the administration profile with that name (exact).
    void FilterAdminProfileName(const wchar_t* name)
    {
        FilterEquals(CMUserAdminView1Entry::AdminProfileName, name ? QVariant(CMObject::FromWide(name)) : QVariant());
    }
};
class CMUserAdminView1PrimaryCollection
    : public ZConfigStore::CMZPrimaryCollectionT<CMUserAdminView1Entry, CMUserAdminView1EntrySortableCollection> {
public:
    using CMZPrimaryCollectionT<CMUserAdminView1Entry, CMUserAdminView1EntrySortableCollection>::CMZPrimaryCollectionT;
};

} // namespace ZConfigStore::ZUsers
